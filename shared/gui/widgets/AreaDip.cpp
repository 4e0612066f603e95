/*
 * Draws ten switches from the bits of one number and flips a bit when its switch is pressed.
 * Layout prepares the panel, slot and knob images for the current size, and Draw places the same
 * slot and knob images for every switch. Both derive the switch width by the same integer division
 * as the press handling, so picture and hit areas agree.
 */
#include "gui/widgets/AreaDip.h"

#include "gui/AreaServices.h"
#include "gui/glyphs/GlyphManager.h"
#include "utils/image/BaseImage.h"

namespace {

// Darkens the colour channels and keeps the alpha. The level must lie between 0 and 1, as the
// product is cut to a byte: 100 at 0.6 gives 60.
CColourRgba Scaled(const CColourRgba& colour, float level)
{
    auto part = [level](std::uint8_t value) { return std::uint8_t(float(value) * level); };
    return CColourRgba(part(colour.GetRed()), part(colour.GetGreen()), part(colour.GetBlue()), colour.GetAlpha());
}

} // namespace

CAreaDip::CAreaDip(CArea2* parent) : CArea2(parent, false, 200, 40)
{
    SetName("CAreaDip");
    SetFontSize(12);
}

void CAreaDip::SetValue(std::uint32_t value)
{
    if (value == m_value)
        return;
    m_value = value;
    Invalidate();
}

void CAreaDip::OnPointerDown(const CPoint& point, int, bool& handled)
{
    // Claimed before the checks, so a press on a disabled row is marked handled too.
    handled = true;
    const std::int32_t cell = GetCellWidth();
    if (!IsEnabled() || cell <= 0 || point.GetX() < 0)
        return;
    // The few pixels right of the tenth switch count as an eleventh.
    const std::int32_t index = point.GetX() / cell;
    if (index > kSwitchCount)
        return;
    // At 200 wide a switch is 20 wide, so a press at x 45 gives index 2 and flips the bit worth 4,
    // which is switch 3. The new value is stored before the owner is told.
    m_value ^= 1u << index;
    Invalidate();
    if (m_callback)
        m_callback(m_owner, this, m_value);
}

void CAreaDip::Layout()
{
    const std::int32_t w = GetWidth();
    const std::int32_t h = GetHeight();
    const std::int32_t cell = w / kSwitchCount;
    if (cell < 6 || h < 8)
        return;
    // At 200 x 40 the switch width is 20, which makes the panel 198 x 40, each slot 16 x 32 and
    // the knob 12 x 16, half the slot's height.
    m_panel = CQuorvixImage::CQuorvixImageOfSize(std::uint32_t(10 * cell - 2), std::uint32_t(h));
    if (CGlyphManager* glyphs = CAreaServices::GetGlyphManager())
        glyphs->GetPanelImage(m_panel, 10 * cell - 2, h, false, false);
    m_panel.Fill(GetTextColour(), true);
    m_slot = CQuorvixImage::CQuorvixImageOfSize(std::uint32_t(cell - 4), std::uint32_t(h - 8));
    m_slot.Fill(Scaled(GetBackgroundColour(), 0.55f), false);
    m_knob = CQuorvixImage::CQuorvixImageOfSize(std::uint32_t(cell - 8), std::uint32_t((h - 8) / 2));
    m_knob.Fill(Scaled(GetTextColour(), 0.6f), false);
}

void CAreaDip::Draw(CBaseImage& view)
{
    const std::int32_t w = GetWidth();
    const std::int32_t h = GetHeight();
    const std::int32_t cell = w / kSwitchCount;
    view.FillRect(GetBackgroundColour(), GetClientRect());
    // The same test as in Layout, which makes no images for such a size.
    if (cell < 6 || h < 8)
        return;
    view.BlendImageAt(CPoint(0, 0), m_panel);
    const CColourRgba line = Scaled(GetTextColour(), 0.6f);
    for (int i = 0; i < kSwitchCount; ++i) {
        const std::int32_t x0 = i * cell;
        const bool on = ((m_value >> i) & 1u) != 0;
        // The separator runs only in the half away from this switch's knob: at height 40 from 20
        // to 37 when on, from 3 to 19 when off.
        if (i >= 1)
            view.DrawLine(x0, on ? h / 2 : 3, x0, on ? h - 3 : h / 2 - 1, line);
        view.BlendImageAt(CPoint(x0 + 2, 4), m_slot);
        // The knob sits at the top of the slot when on and at its bottom when off, at y 4 or 4 +
        // 32 - 16 = 20 for height 40.
        view.CopyImageAt(CPoint(x0 + 4, on ? 4 : 4 + (h - 8) - m_knob.GetHeight()), m_knob, false);
        const CPoint centreTop(x0 + cell / 2, h / 4 + 2);
        const CPoint centreBottom(x0 + cell / 2, std::int32_t(0.75f * float(h)));
        // The caption lying on the knob takes the background colour and the other one the dim
        // colour, so this must follow the knob.
        DrawText(view, "on", on ? GetBackgroundColour() : GetDimColour(), centreTop, 2, 2);
        DrawText(view, std::to_string(i + 1), on ? GetDimColour() : GetBackgroundColour(), centreBottom, 2, 2);
    }
}
