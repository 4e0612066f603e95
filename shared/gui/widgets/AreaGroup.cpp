/*
 * Draws a titled frame and turns a press and release into a call to the owner. Layout fetches the
 * frame image for the current size and text colour; Draw only blends it and paints the title over
 * its top edge, so the frame shows only after Layout has run.
 */
#include "gui/widgets/AreaGroup.h"

#include "gui/AreaServices.h"
#include "gui/glyphs/GlyphManager.h"

CAreaGroup::CAreaGroup(CArea2* parent) : CAreaGroup(parent, 200, 300)
{
}

CAreaGroup::CAreaGroup(CArea2* parent, std::int32_t width, std::int32_t height) : CArea2(parent, false, width, height)
{
    SetName("CAreaGroup");
}

CAreaGroup* CAreaGroup::CAreaGroupOfSize(CArea2* parent, std::int32_t width, std::int32_t height)
{
    return new CAreaGroup(parent, width, height);
}

void CAreaGroup::SetTitle(const std::string& text, bool translate)
{
    const std::string title = translate ? CAreaServices::Translate(text, false) : text;
    if (title == m_title)
        return;
    m_title = title;
    Invalidate();
}

void CAreaGroup::SetShowTitle(bool show)
{
    if (show == m_showTitle)
        return;
    m_showTitle = show;
    Invalidate();
}

void CAreaGroup::SetTextColour(const CColourRgba& colour)
{
    // Draw blends the stored frame, whose tint was fixed in Layout, so repainting alone would
    // leave it in the old colour.
    CArea2::SetTextColour(colour);
    Refresh(false);
}

void CAreaGroup::SetBackgroundColour(const CColourRgba& colour)
{
    CArea2::SetBackgroundColour(colour);
    Refresh(false);
}

void CAreaGroup::OnPointerDown(const CPoint& point, int button, bool& handled)
{
    m_pressed = true;
    handled = true;
}

void CAreaGroup::OnPointerUp(const CPoint& point, bool& handled)
{
    // A release with no press before it, or a callback set with a null owner, calls nothing.
    if (m_owner && m_pressed && m_callback)
        m_callback(m_owner, this);
    m_pressed = false;
    handled = true;
}

void CAreaGroup::Layout()
{
    CGlyphManager* glyphs = CAreaServices::GetGlyphManager();
    if (HoldsNoImages())
        return;
    // Four rows shorter than the area, because Draw places the frame 4 down to let the title box
    // rise above its edge.
    m_frame = glyphs ? glyphs->ShareTintedPanel(GetWidth(), GetHeight() - 4, false, false, GetTextColour()) : nullptr;
}

void CAreaGroup::ReleaseImages()
{
    CArea2::ReleaseImages();
    m_frame.reset();
}

std::size_t CAreaGroup::GetImageBytes() const
{
    return CArea2::GetImageBytes() + BytesOf(GetFrame());
}

void CAreaGroup::Draw(CBaseImage& target)
{
    target.BlendImageAt(CPoint(0, 4), GetFrame());
    if (!m_showTitle)
        return;
    std::int32_t titleWidth = 0;
    std::int32_t lineHeight = 0;
    MeasureText(m_title, titleWidth, lineHeight);
    if (titleWidth == 0)
        return;
    // A 40 x 14 title gives the box (8, 0, 42, 16) and is centred in it at (29, 8).
    const CRect box(8, 0, titleWidth + 2, lineHeight + 2);
    target.FillRect(GetBackgroundColour(), box);
    SetDimColour(GetTextColour());
    DrawText(target, m_title, GetDimColour(), CPoint(8 + (titleWidth + 2) / 2, (lineHeight + 2) / 2), 2, 2);
    if (!IsEnabled())
        target.HatchRect(box, GetBackgroundColour(), false);
}

CRect CAreaGroup::GetContentRect() const
{
    // Leaves 6 free at the right and 5 at the bottom: 200 x 300 gives 188 x 281.
    return CRect(6, 14, GetWidth() - 12, GetHeight() - 19);
}
