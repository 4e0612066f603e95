/*
 * Draws a row of equal segments and turns a press into a selection. Layout() prepares the panel
 * and the two highlight images in the current colours, and Draw() puts them together with the
 * captions, picking the highlight by the selected segment's place in the row. Presses and drawing
 * both divide the area by GetSegmentWidth(), so they agree on the borders. A press calls the
 * owner's callback, while SetSelection() changes the selection silently.
 */
#include "gui/widgets/AreaRadio.h"

#include "gui/AreaServices.h"
#include "gui/glyphs/GlyphManager.h"
#include "utils/image/BaseImage.h"
#include "utils/text/Utf8Text.h"

#include <algorithm>

CAreaRadio::CAreaRadio(CArea2* parent, std::uint32_t count) : CArea2(parent, false, 200, 40), m_items(count)
{
}

void CAreaRadio::SetItemText(std::uint32_t index, const std::string& text)
{
    if (index < m_items.size())
        m_items[index] = text;
}

void CAreaRadio::SetSelection(std::uint32_t index)
{
    // An index equal to the count matches no segment in Draw(), which is how nothing gets
    // highlighted.
    const std::uint32_t selected = std::min(index, GetCount());
    if (selected == m_selected)
        return;
    m_selected = selected;
    Invalidate();
}

void CAreaRadio::SetOnChange(void* owner, Callback function)
{
    m_changeOwner = owner;
    m_change = function;
}

std::int32_t CAreaRadio::GetSegmentWidth() const
{
    return m_items.empty() ? 0 : GetWidth() / static_cast<std::int32_t>(m_items.size());
}

std::string CAreaRadio::FitCaption(const std::string& caption, std::int32_t width) const
{
    std::string text = caption;
    std::int32_t w = 0;
    std::int32_t h = 0;
    MeasureText(text, w, h);
    while (w > width && ShortenTextInMiddle(text))
        MeasureText(text, w, h);
    return text;
}

void CAreaRadio::SetTextColour(const CColourRgba& colour)
{
    CArea2::SetTextColour(colour);
    // The prepared images have the text colour painted in, so they must be built again.
    Layout();
}

void CAreaRadio::OnPointerDown(const CPoint& point, int, bool& handled)
{
    // Set before the checks, so that a press on a disabled selector is consumed as well.
    handled = true;
    const std::int32_t w = GetSegmentWidth();
    if (!IsEnabled() || w <= 0 || point.GetX() < 0)
        return;
    // With 3 items on a width of 200 a segment is 66 wide, and a press at 199 gives 199 / 66 = 3,
    // cut to 2. The subtraction cannot wrap: w is 0 without items, and that case has returned
    // above.
    const std::uint32_t index = std::min<std::uint32_t>(static_cast<std::uint32_t>(point.GetX() / w), GetCount() - 1);
    if (index == m_selected)
        return;
    m_selected = index;
    Invalidate();
    // The new selection is stored by now, so the callback can read it with GetSelection().
    if (m_change)
        m_change(m_changeOwner, this);
}

void CAreaRadio::Layout()
{
    const std::int32_t w = GetSegmentWidth();
    CGlyphManager* glyphs = CAreaServices::GetGlyphManager();
    if (w <= 0 || !glyphs || HoldsNoImages())
        return;
    const std::int32_t height = GetHeight();
    glyphs->GetPanelImage(m_backgroundPanel, w * static_cast<std::int32_t>(GetCount()), height, false, false);
    m_backgroundPanel.Fill(GetTextColour(), true);

    CQuorvixImage caption;
    // Requested with its sides swapped, because the quarter turn below swaps them back: for a
    // segment of 66 by 40 it asks for 36 by 64 and ends up with 64 by 36.
    glyphs->GetCaptionPanelImage(caption, height - 4, w - 2);
    caption.Rotate(270);
    caption.Fill(GetTextColour(), true);
    m_selectionEnd = CQuorvixImage(caption.GetWidth(), caption.GetHeight());
    m_selectionEnd.Fill(GetBackgroundColour(), false);
    m_selectionEnd.BlendImageAt(CPoint(0, 0), caption);
    m_selectionEnd.FlattenAlpha();

    // A height of 4 or less would give an image size of zero or, cast to unsigned, a huge one.
    if (height > 4) {
        m_selectionMiddle = CQuorvixImage(static_cast<std::uint32_t>(w), static_cast<std::uint32_t>(height - 4));
        m_selectionMiddle.Fill(GetTextColour().Scaled(0.6f), false);
    }
}

void CAreaRadio::ReleaseImages()
{
    CArea2::ReleaseImages();
    m_backgroundPanel = CQuorvixImage();
    m_selectionEnd = CQuorvixImage();
    m_selectionMiddle = CQuorvixImage();
}

std::size_t CAreaRadio::GetImageBytes() const
{
    return CArea2::GetImageBytes() + BytesOf(m_backgroundPanel) + BytesOf(m_selectionEnd) +
           BytesOf(m_selectionMiddle);
}

void CAreaRadio::Draw(CBaseImage& view)
{
    view.FillRows(GetBackgroundColour(), false);
    view.BlendImageAt(CPoint(0, 0), m_backgroundPanel);
    const std::int32_t w = GetSegmentWidth();
    if (w <= 0)
        return;
    const std::int32_t width = GetWidth();
    const std::int32_t height = GetHeight();
    const std::uint32_t count = GetCount();
    for (std::uint32_t i = 0; i < count; ++i) {
        const std::int32_t x = static_cast<std::int32_t>(i) * w;
        // Shortened for this drawing only; m_items keeps the full text.
        const std::string caption = FitCaption(m_items[i], w);
        if (i > 0)
            view.DrawLine(x, 3, x, height - 3, GetTextColour().Scaled(0.6f));
        const bool selected = i == m_selected;
        if (selected) {
            const std::int32_t y0 = height / 2 - m_selectionEnd.GetHeight() / 2;
            // Tested before the last place, so a single segment, which is both first and last, is
            // drawn here.
            if (i == 0) {
                view.FillRect(GetBackgroundColour(), CRect(0, 0, w / 5, height));
                view.BlendImageAt(CPoint(w - m_selectionEnd.GetWidth(), y0), m_selectionEnd);
            } else if (i == count - 1) {
                view.FillRect(GetBackgroundColour(), CRect(width - w / 5, 0, w / 5, height));
                // Turned on a copy, since m_selectionEnd has to keep its orientation for the first
                // segment.
                CQuorvixImage turned = m_selectionEnd;
                turned.Rotate(180);
                view.BlendImageAt(CPoint(x, y0), turned);
            } else {
                view.BlendImageAt(CPoint(x, y0), m_selectionMiddle);
            }
        }
        DrawText(view, caption, selected ? GetBackgroundColour() : GetDimColour(), CPoint(w / 2 + x, height / 2), 2,
                 2);
    }
}
