/*
 * Turns pointer and wheel input into a level from 0 to 1 and draws a cap on a track. Input writes
 * m_level and calls the owner back, while drawing reads m_displayedLevel, which SetLevel alone
 * changes, so the cap stays put until the owner answers with SetLevel. CapY and LevelAt convert
 * between level and pixels over the travel from m_top to m_bottom, which SetStyle and Layout fit
 * to the fader's size in style 0.
 */
#include "gui/widgets/AreaFader.h"

#include "gui/AreaServices.h"
#include "gui/glyphs/SkinManager.h"
#include "utils/image/BaseImage.h"

#include <algorithm>

CAreaFader::CAreaFader(CArea2* parent) : CArea2(parent, false, 94, 200)
{
    SetName("CAreaFader");
    if (const CSkinManager* skins = CAreaServices::GetSkinManager())
        m_capImage = skins->GetImageRef(CAreaServices::FaderSkinName("cap"), 32);
    if (m_capImage && m_capImage->GetWidth() > 0)
        SetSize(m_capImage->GetWidth(), 200);
}

std::int32_t CAreaFader::GetCapHeight() const
{
    return m_capImage ? m_capImage->GetHeight() : 0;
}

// Any other style only stores its number and leaves the travel as it is.
void CAreaFader::SetStyle(std::int32_t style)
{
    m_style = style;
    if (style == 0) {
        m_top = 15;
        m_bottom = GetHeight() - GetCapHeight();
        Invalidate();
    }
}

void CAreaFader::SetOnChange(void* owner, Callback function)
{
    m_changeOwner = owner;
    m_change = function;
}

void CAreaFader::SetLevel(float level)
{
    level = std::clamp(level, 0.0f, 1.0f);
    if (level == m_displayedLevel)
        return;
    m_displayedLevel = level;
    Invalidate();
}

std::int32_t CAreaFader::CapY(float level) const
{
    const float d = static_cast<float>(m_bottom - m_top);
    return static_cast<std::int32_t>(static_cast<float>(m_bottom) - d * level);
}

// Both edges are excluded: a cap 20 high at y 50 is hit from 51 to 69.
bool CAreaFader::HitCap(const CPoint& point) const
{
    const std::int32_t y = CapY(m_level);
    return y < point.GetY() && point.GetY() < y + GetCapHeight();
}

float CAreaFader::LevelAt(std::int32_t y) const
{
    const std::int32_t d = m_bottom - m_top;
    if (d <= 0)
        return m_level;
    // The grab offset turns the pointer's y into the cap's top edge. With travel 15 to 115, offset
    // 10 and y 75, held is 65 and the level 1 - 50/100 = 0.5.
    const std::int32_t held = std::min(m_bottom, std::max(m_top, y - m_grabOffset));
    return std::clamp(1.0f - static_cast<float>(held - m_top) / static_cast<float>(d), 0.0f, 1.0f);
}

void CAreaFader::Changed()
{
    if (m_change)
        m_change(m_changeOwner, this);
}

void CAreaFader::OnPointerDown(const CPoint& point, int, bool& handled)
{
    // Set before the branch, since OnPointerMove ignores a fader that is not pressed.
    m_pressed = true;
    if (HitCap(point)) {
        m_grabOffset = point.GetY() - CapY(m_level);
        OnPointerMove(point);
    } else {
        // Off the cap, half its height as offset brings the cap's middle to the pointer; on the
        // cap, the offset keeps the grabbed spot under it.
        m_grabOffset = GetCapHeight() / 2;
        const float level = LevelAt(point.GetY());
        if (level != m_level)
            m_level = level;
        Changed();
    }
    handled = true;
}

void CAreaFader::OnPointerMove(const CPoint& point)
{
    if (!m_pressed)
        return;
    const float level = LevelAt(point.GetY());
    if (level != m_level)
        m_level = level;
    Changed();
}

void CAreaFader::OnPointerUp(const CPoint&, bool& handled)
{
    m_pressed = false;
    handled = true;
}

void CAreaFader::OnWheel(const CPoint&, int amount, bool& handled)
{
    const bool fine = CAreaServices::IsShiftDown() || CAreaServices::IsControlDown();
    const float step = fine ? 1.0f / 3000.0f : 0.01f;
    // An amount of 3 adds 0.03, or 0.001 with Shift or Control held.
    m_level = std::clamp(m_level + static_cast<float>(amount) * step, 0.0f, 1.0f);
    Changed();
    handled = true;
}

void CAreaFader::Layout()
{
    if (m_style != 0)
        return;
    if (!m_trackImage)
        m_trackImage = std::make_unique<CQuorvixImage>();
    CQuorvixImage skin;
    if (const CSkinManager* skins = CAreaServices::GetSkinManager())
        skins->GetImageInto(skin, CAreaServices::FaderSkinName("fader_track"), 32);
    // A height of 200 with a cap of 40 gives a track of 168. A negative result becomes 0 below, as
    // the unsigned cast would make it huge.
    const std::int32_t height = static_cast<std::int32_t>(GetHeight() - 0.8 * GetCapHeight());
    m_trackImage->Resize(skin.GetWidth(), height > 0 ? static_cast<std::uint32_t>(height) : 0u, true);
    if (skin.GetPixelCount() != 0 && m_trackImage->GetPixelCount() != 0)
        m_trackImage->ScaleImageFrom(skin, true);
    m_bottom = GetHeight() - GetCapHeight();
}

void CAreaFader::Draw(CBaseImage& view)
{
    const std::int32_t y = CapY(m_displayedLevel);
    const std::int32_t capWidth = m_capImage ? m_capImage->GetWidth() : 0;
    if (m_trackImage && m_trackImage->GetPixelCount() != 0) {
        view.BlendImageAt(CPoint(GetWidth() / 2 - m_trackImage->GetWidth() / 2,
                                 GetHeight() / 2 - m_trackImage->GetHeight() / 2),
                          *m_trackImage);
        if (m_capImage)
            view.BlendImageAt(CPoint(GetWidth() / 2 - capWidth / 2 + 1, y), *m_capImage);
    } else if (m_capImage) {
        view.BlendImageAt(CPoint(GetWidth() / 2 - capWidth / 2, y), *m_capImage);
    }
}
