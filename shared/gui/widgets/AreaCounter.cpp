/*
 * Keeps a whole number within limits and draws it with leading zeros on a panel. The setters and
 * Step change the stored value and ask for a repaint only when something differs, while Draw
 * formats that stored value afresh. The lower limit is applied by Step, SetMinimum and GetValue,
 * but not by SetValue.
 */
#include "gui/widgets/AreaCounter.h"

#include "gui/AreaServices.h"
#include "gui/glyphs/GlyphManager.h"
#include "utils/image/BaseImage.h"

#include <algorithm>
#include <cstdio>

CAreaCounter::CAreaCounter(CArea2* parent, bool wrap) : CArea2(parent, false), m_wrap(wrap)
{
    SetSize(100, 40);
}

std::uint32_t CAreaCounter::GetValue() const
{
    return std::max(m_value, static_cast<std::uint32_t>(m_minimum));
}

void CAreaCounter::SetValue(std::uint32_t value)
{
    // Compares with the stored value, before the maximum is applied.
    if (value == m_value)
        return;
    m_value = std::min(value, static_cast<std::uint32_t>(m_maximum));
    Invalidate();
}

void CAreaCounter::Step(std::int32_t delta)
{
    // Signed arithmetic throughout, as the wrap rule is written.
    std::int32_t s = static_cast<std::int32_t>(m_value) + delta;
    if (m_wrap) {
        // With limits 1 to 10, 10 + 1 gives 11 and becomes 11 - 10 - 1 + 1 = 1, while 1 - 1 gives
        // 0 and becomes 0 + 10 + 1 - 1 = 10.
        if (s > m_maximum)
            s = s - m_maximum - 1 + m_minimum;
        if (s < m_minimum)
            s = s + m_maximum + 1 - m_minimum;
    }
    // The wrap takes off one range at most, so a large delta still needs this clamp: with 1 to 10,
    // 10 + 15 wraps to 15 and ends at 10.
    s = std::min(std::max(s, m_minimum), m_maximum);
    if (static_cast<std::uint32_t>(s) == m_value)
        return;
    m_value = std::min(static_cast<std::uint32_t>(s), static_cast<std::uint32_t>(m_maximum));
    Invalidate();
}

void CAreaCounter::SetMinimum(std::int32_t minimum)
{
    if (minimum == m_minimum)
        return;
    m_minimum = minimum;
    // Raises a stored value that is now too low; lowering the minimum leaves the value alone.
    if (m_value < static_cast<std::uint32_t>(minimum)) {
        m_value = std::min(static_cast<std::uint32_t>(minimum), static_cast<std::uint32_t>(m_maximum));
        Invalidate();
    }
}

void CAreaCounter::SetMaximum(std::int32_t maximum)
{
    if (maximum == m_maximum)
        return;
    m_maximum = maximum;
    if (m_value > static_cast<std::uint32_t>(maximum)) {
        m_value = static_cast<std::uint32_t>(maximum);
        Invalidate();
    }
}

void CAreaCounter::SetDigits(std::int32_t digits)
{
    if (digits == m_digits)
        return;
    m_digits = digits;
    Invalidate();
}

std::string CAreaCounter::GetValueText() const
{
    // Ten digits and the terminator are the most a 32-bit value needs. The width is a minimum, so
    // 100 with two digits still prints as "100".
    char text[16];
    std::snprintf(text, sizeof text, m_digits == 2 ? "%02u" : "%03u", m_value);
    return text;
}

void CAreaCounter::SetTextColour(const CColourRgba& colour)
{
    CArea2::SetTextColour(colour);
    Refresh(false);
}

void CAreaCounter::Layout()
{
    if (CGlyphManager* glyphs = CAreaServices::GetGlyphManager())
        glyphs->GetPanelImage(m_panelImage, GetWidth(), GetHeight(), false, false);
}

void CAreaCounter::Draw(CBaseImage& view)
{
    view.BlendImageAt(CPoint(0, 0), m_panelImage);
    if (!IsEnabled())
        StippleBackground(view);
    // The digits go on after the stipple, so they are not stippled over. The size is put back to
    // 11 afterwards.
    SetFontSize(24);
    DrawText(view, GetValueText(), GetDimColour(), GetContentRect().GetCentre(), 2, 2);
    SetFontSize(11);
}
