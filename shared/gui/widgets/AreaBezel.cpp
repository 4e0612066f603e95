/*
 * Composes a frame from eight skin images into one picture the size of the area, which Draw then
 * blends onto the target. Layout builds that picture, and ReleaseImages drops it until Layout
 * builds it again. GetContentRect asks the skin itself for the corner width, so it doesn't depend
 * on Layout having run.
 */
#include "gui/widgets/AreaBezel.h"

#include "gui/AreaServices.h"
#include "gui/glyphs/SkinManager.h"

namespace {

CQuorvixImage SkinImage(const char* name)
{
    if (const CSkinManager* skin = CAreaServices::GetSkinManager())
        return skin->GetImage(name, 32);
    return CQuorvixImage();
}

} // namespace

CAreaBezel::CAreaBezel(CArea2* parent, std::int32_t width, std::int32_t height) : CArea2(parent, true, width, height)
{
    SetName("CAreaBezel");
    SetBackgroundColour(CColourRgba(0, 0, 0, 255));
}

void CAreaBezel::Layout()
{
    if (HoldsNoImages())
        return;
    const CQuorvixImage topLeft = SkinImage("bezel_corner_top_left");
    const CQuorvixImage topRight = SkinImage("bezel_corner_top_right");
    const CQuorvixImage bottomRight = SkinImage("bezel_corner_bottom_right");
    const CQuorvixImage bottomLeft = SkinImage("bezel_corner_bottom_left");
    const CQuorvixImage top = SkinImage("bezel_border_top");
    const CQuorvixImage bottom = SkinImage("bezel_border_bottom");
    const CQuorvixImage left = SkinImage("bezel_border_left");
    const CQuorvixImage right = SkinImage("bezel_border_right");
    // The top-left corner's size stands for all four corners when the pieces are placed, so the
    // corner images of a skin need to be equally large.
    const std::int32_t cw = topLeft.GetWidth();
    const std::int32_t ch = topLeft.GetHeight();
    const std::int32_t width = GetWidth();
    const std::int32_t height = GetHeight();

    m_bezel.Resize(std::uint32_t(std::max(width, 0)), std::uint32_t(std::max(height, 0)), true);
    m_bezel.Fill(CColourRgba(0, 0, 0, 255), false);
    // The corners are copied over the black and not blended with it, so their transparent outer
    // pixels are still there when Draw blends the bezel.
    m_bezel.CopyImageAt(CPoint(0, 0), topLeft, false);
    m_bezel.CopyImageAt(CPoint(width - cw, 0), topRight, false);
    m_bezel.CopyImageAt(CPoint(width - cw, height - ch), bottomRight, false);
    m_bezel.CopyImageAt(CPoint(0, height - ch), bottomLeft, false);

    // An area narrower than two corners gives a negative length, for example 20 - 2 * 12 = -4, and
    // its border is left out, as is a border whose image is empty.
    const auto stretch = [this](const CQuorvixImage& border, const CRect& rect) {
        if (rect.GetWidth() > 0 && rect.GetHeight() > 0 && border.GetWidth() > 0 && border.GetHeight() > 0)
            m_bezel.StretchImageIntoRect(border, rect);
    };
    // With a width of 200 and corners 12 wide, the top border starts at 12 and is 176 long, ending
    // where the right corner begins at 188.
    stretch(top, CRect(cw, 0, width - 2 * cw, top.GetHeight()));
    stretch(bottom, CRect(cw, height - ch, width - 2 * cw, bottom.GetHeight()));
    stretch(left, CRect(0, ch, left.GetWidth(), height - 2 * ch));
    stretch(right, CRect(width - cw, ch, right.GetWidth(), height - 2 * ch));
}

void CAreaBezel::ReleaseImages()
{
    CArea2::ReleaseImages();
    m_bezel = CQuorvixImage();
}

// An image member added to this class must be counted here and dropped in ReleaseImages.
std::size_t CAreaBezel::GetImageBytes() const
{
    return CArea2::GetImageBytes() + BytesOf(m_bezel);
}

void CAreaBezel::Draw(CBaseImage& target)
{
    // Blended, so that the rounded outer corners show what lies behind the
    // bezel instead of the window's black.
    target.BlendImage(m_bezel);
}

CRect CAreaBezel::GetContentRect() const
{
    CRect content = GetClientRect();
    content.Inset(SkinImage("bezel_corner_top_left").GetWidth());
    return content;
}
