/*
 * Draws a progress bar over the lower half of the area with a text in the upper half. The setters
 * store a new state and ask for a redraw only when it differs from the old one, and Draw() builds
 * the whole bar image anew from that state.
 */
#include "gui/widgets/AreaProgressBar.h"

#include "gui/AreaServices.h"
#include "gui/glyphs/GlyphManager.h"
#include "utils/image/BaseImage.h"

#include <algorithm>
#include <cmath>

CAreaProgressBar::CAreaProgressBar(CArea2* parent)
    : CArea2(parent, false, 200, 80), m_text(CAreaServices::Translate("progress", true))
{
}

void CAreaProgressBar::SetValue(float value)
{
    // NaN is caught first because std::clamp would hand it back, and as NaN equals nothing, the
    // test below would then redraw on every call.
    const float kept = std::isnan(value) ? m_minimum : std::clamp(value, m_minimum, m_maximum);
    if (kept == m_value)
        return;
    m_value = kept;
    Invalidate();
}

void CAreaProgressBar::SetText(const std::string& text)
{
    if (text == m_text)
        return;
    m_text = text;
    Invalidate();
}

std::int32_t CAreaProgressBar::GetFilledWidth() const
{
    return static_cast<std::int32_t>(GetWidth() * m_value);
}

void CAreaProgressBar::Draw(CBaseImage& view)
{
    const std::int32_t half = GetHeight() / 2;
    m_barImage = CQuorvixImage();
    if (CGlyphManager* glyphs = CAreaServices::GetGlyphManager()) {
        glyphs->GetPanelImage(m_barImage, GetWidth(), half, false, false);
        const std::int32_t filled = GetFilledWidth();
        // At the default width of 200 a value of 0.25 fills 50 pixels; at 0 no fill image is
        // requested.
        if (filled > 0 && half > 0) {
            CQuorvixImage fill;
            glyphs->GetFillPanelImage(fill, filled, half, false);
            m_barImage.DrawImageByAlpha(CPoint(0, 0), fill);
        }
    }
    m_barImage.Fill(GetTextColour(), true);
    view.FillRows(GetBackgroundColour(), false);
    view.BlendImageAt(CPoint(0, half), m_barImage);
    if (!m_text.empty())
        DrawText(view, m_text, GetDimColour(), CPoint(GetWidth() / 2, 20), 2, 3);
}
