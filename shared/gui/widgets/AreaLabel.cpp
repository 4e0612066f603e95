/*
 * Draws one text by one of three routes chosen in Draw: in the label's own font size, as wrapped
 * lines from FitLines, or as a single line in the area font. The setters here store a changed
 * value and invalidate. Anchors and line breaks are worked out afresh on each draw, so no setter
 * has a stored layout to update.
 */
#include "gui/widgets/AreaLabel.h"

#include "gui/AreaServices.h"
#include "gui/widgets/AreaButtonSoft.h"
#include "utils/text/Utf8Text.h"

#include <vector>

CAreaLabel::CAreaLabel(CArea2* parent, bool buffered, bool fillBackground)
    : CArea2(parent, buffered, 100, 15), m_fillBackground(fillBackground)
{
    SetName("CAreaLabel");
}

CAreaLabel* CAreaLabel::CreateInto(CArea2* parent, bool buffered, bool fillBackground)
{
    auto* label = new CAreaLabel(parent, buffered, fillBackground);
    if (parent)
        parent->AddChild(label);
    return label;
}

void CAreaLabel::SetText(const std::string& text, bool translate, bool upperCase)
{
    // The translated text is what gets compared and stored; upperCase has no effect when translate
    // is off.
    const std::string value = translate ? CAreaServices::Translate(text, upperCase) : text;
    if (value == m_text)
        return;
    m_text = value;
    Invalidate();
}

void CAreaLabel::SetAlignment(std::int32_t alignment)
{
    if (alignment == m_alignment)
        return;
    m_alignment = alignment;
    Invalidate();
}

void CAreaLabel::SetLabelFontSize(std::int32_t size)
{
    if (size == m_fontSize)
        return;
    m_fontSize = size;
    Invalidate();
}

void CAreaLabel::SetLabelFontName(const std::string& name)
{
    if (name == m_fontName)
        return;
    m_fontName = name;
    Invalidate();
}

std::vector<std::string> CAreaLabel::FitLines(const std::string& text, std::int32_t width, TTF_Font* font,
                                              std::int32_t& lineHeight)
{
    std::vector<std::string> lines = CAreaButtonSoft::WrapLines(text, width, font, lineHeight);
    for (std::string& line : lines) {
        std::int32_t measured = 0;
        std::int32_t height = 0;
        MeasureTextWithFont(line, measured, height, font);
        // The loop also ends when ShortenTextInMiddle returns false, so a line may stay wider than
        // the width.
        while (measured > width && ShortenTextInMiddle(line))
            MeasureTextWithFont(line, measured, height, font);
    }
    return lines;
}

void CAreaLabel::OnPointerDown(const CPoint& point, int button, bool& handled)
{
    if (!m_press)
        return;
    m_press(m_pressOwner, this);
    handled = true;
}

void CAreaLabel::Draw(CBaseImage& target)
{
    const std::int32_t width = GetWidth();
    const std::int32_t height = GetHeight();
    // An empty text or a side of 10 or less ends the draw before the background fill too.
    if (m_text.empty() || width <= 10 || height <= 10)
        return;
    if (m_fillBackground)
        target.FillRows(GetBackgroundColour(), false);

    // At a width of 100 the anchor is 0, 50 or 4 for codes 0, 2 and 5, and 95 for any other.
    std::int32_t anchorX;
    switch (m_alignment) {
    case 0:
        anchorX = 0;
        break;
    case 2:
        anchorX = width / 2;
        break;
    case 5:
        anchorX = 4;
        break;
    default:
        anchorX = width - 5;
        break;
    }
    // Code 5 sits a little below the middle here and a little above it on the plain single-line
    // route: height 20 gives 11 and 9 against 10.
    const std::int32_t anchorY =
        m_alignment == 5 ? static_cast<std::int32_t>(height / 1.77) : height / 2;
    const CColourRgba& colour = GetDimColour();

    // A set size takes precedence over word wrap, and a font name without a size has no effect.
    if (m_fontSize != 0) {
        if (m_fontName.empty())
            DrawTextAtSize(target, m_text, colour, m_fontSize, CPoint(anchorX, anchorY), m_alignment, 2);
        else
            DrawTextWithFont(target, m_text, colour, m_fontName, m_fontSize, CPoint(anchorX, anchorY), m_alignment, 2);
    } else if (m_wordWrap) {
        std::int32_t lineHeight = 0;
        const std::vector<std::string> lines = FitLines(m_text, width, GetFont(), lineHeight);
        const std::int32_t count = static_cast<std::int32_t>(lines.size());
        // Centres the block of lines on anchorY: three lines of height 12 around 30 fall at 18, 30
        // and 42.
        const std::int32_t first = static_cast<std::int32_t>(anchorY - lineHeight * (count - 1) / 2.0);
        for (std::int32_t i = 0; i < count; ++i)
            DrawText(target, lines[std::size_t(i)], colour, CPoint(anchorX, first + i * lineHeight), m_alignment, 2);
    } else {
        const std::int32_t y = m_alignment == 5 ? static_cast<std::int32_t>(height / 2.2) : height / 2;
        DrawText(target, m_text, colour, CPoint(anchorX, y), m_alignment, 2);
    }

    // Comes last so that the stipple goes over the text as well.
    if (!IsEnabled())
        StippleBackground(target);
}
