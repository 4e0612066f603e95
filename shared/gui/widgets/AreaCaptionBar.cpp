/*
 * Draws an upright caption bar whose panel and text are made lying down and then turned. Layout
 * builds and tints the panel, so it has to run before Draw has a face to show; a new caption runs
 * it again. Draw lays the panel over black, shortens the caption with FitCaption and takes the
 * letter colour from LetterColour, which judges contrast on the panel's middle pixel.
 */
#include "gui/widgets/AreaCaptionBar.h"

#include "gui/AreaServices.h"
#include "gui/glyphs/GlyphManager.h"
#include "utils/colour/ColourContrast.h"
#include "utils/text/CompareNoCase.h"
#include "utils/text/Utf8Text.h"

CAreaCaptionBar::CAreaCaptionBar(CArea2* parent, bool flipped) : CArea2(parent, true, 50, 200), m_flipped(flipped)
{
    SetName("CAreaCaptionBar");
    StoreDimColour(GetBackgroundColour());
    SetFontSize(18);
}

CAreaCaptionBar* CAreaCaptionBar::CreateInto(CArea2* parent, bool flipped)
{
    auto* bar = new CAreaCaptionBar(parent, flipped);
    if (parent)
        parent->AddChild(bar);
    return bar;
}

void CAreaCaptionBar::SetCaption(const std::string& text, bool translate, bool upperCase)
{
    std::string caption;
    if (translate) {
        caption = CAreaServices::Translate(text, upperCase);
    } else {
        caption = text;
        if (upperCase)
            for (char& c : caption)
                c = UpperCaseAscii(c);
    }
    if (caption == m_caption)
        return;
    m_caption = caption;
    Layout();
}

void CAreaCaptionBar::SetFlipped(bool flipped)
{
    if (flipped == m_flipped)
        return;
    m_flipped = flipped;
    Invalidate();
}

void CAreaCaptionBar::SetTextColour(const CColourRgba& colour)
{
    StoreTextColour(colour);
    Refresh(false);
}

void CAreaCaptionBar::SetBackgroundColour(const CColourRgba& colour)
{
    StoreBackgroundColour(colour);
    // SetDimColour does nothing here, so the dim colour follows the background through this call
    // and the one in the constructor.
    CArea2::StoreDimColour(colour);
    Invalidate();
}

void CAreaCaptionBar::Layout()
{
    ++m_layouts;
    Invalidate();
    if (HoldsNoImages())
        return;
    const std::int32_t width = GetWidth();
    const std::int32_t height = GetHeight();
    // Height and width are swapped because the panel is made lying down; the turn below brings a
    // 200 x 50 image to the bar's 50 x 200.
    if (CGlyphManager* glyphs = CAreaServices::GetGlyphManager())
        glyphs->GetCaptionPanelImage(m_panel, height, width);
    else
        m_panel.Resize(0, 0, true);
    m_panel.Fill(GetTextColour(), true);
    m_panel.Rotate(m_flipped ? 90 : 270);
}

void CAreaCaptionBar::ReleaseImages()
{
    CArea2::ReleaseImages();
    m_panel = CQuorvixImage();
}

std::size_t CAreaCaptionBar::GetImageBytes() const
{
    return CArea2::GetImageBytes() + BytesOf(m_panel);
}

std::string CAreaCaptionBar::FitCaption() const
{
    std::string text = m_caption;
    std::int32_t width = 0;
    std::int32_t height = 0;
    MeasureText(text, width, height);
    // The text runs along the bar's height, so that is the limit. The loop also ends when
    // ShortenTextInMiddle returns false, and the result may then still be too wide.
    while (width > GetHeight() && ShortenTextInMiddle(text))
        MeasureText(text, width, height);
    return text;
}

CColourRgba CAreaCaptionBar::FaceColour() const
{
    const CColourRgba black(0, 0, 0, 255);
    // Without a panel, as after ReleaseImages, the bar shows plain black.
    if (m_panel.GetWidth() == 0 || m_panel.GetHeight() == 0)
        return black;
    return BlendedOver(m_panel.GetPixelXY(m_panel.GetWidth() / 2, m_panel.GetHeight() / 2), black);
}

CColourRgba CAreaCaptionBar::LetterColour() const
{
    return ReadableOn(GetBackgroundColour(), FaceColour(), kLeastCaptionContrast);
}

void CAreaCaptionBar::Draw(CBaseImage& target)
{
    const std::int32_t width = GetWidth();
    const std::int32_t height = GetHeight();
    target.FillRows(CColourRgba(0, 0, 0, 255), false);
    target.BlendImage(m_panel);
    const std::string text = FitCaption();
    // A bar of 20 or less either way leaves no room, and the casts below would turn a negative
    // size into a huge one.
    if (text.empty() || height - 20 <= 0 || width - 20 <= 0)
        return;
    CQuorvixImage box{std::uint32_t(height - 20), std::uint32_t(width - 20)};
    box.Fill(CColourRgba(0u), false);
    DrawTextWithFontOnColour(box, text, CColourRgba(0u), LetterColour(), "helvetica-normal", GetFontSize(),
                             CPoint(box.GetWidth() / 2, box.GetHeight() / 2), 2, 2);
    // For a 50 x 200 bar the box is 180 x 30 and turns to 30 x 180, leaving 10 pixels free on each
    // side.
    box.Rotate(270);
    target.BlendImageAt(CPoint(10, 10), box);
}
