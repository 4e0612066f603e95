/*
 * Checks an area that shows a picture or a named glyph, with fitting on or off. Fitting decides
 * whether the area starts at the picture's size and whether the picture is later scaled to the
 * area or drawn at its own size. The tests build areas through the factories, then render them
 * alone or inside a parent and read pixels to see where the picture ends and the ground begins.
 * The last one looks at the buffer of a child lying over the picture.
 */
#include "gui/widgets/AreaImage.h"

#include "WidgetTestSupport.h"
#include "gui/TextureAdapter.h"

#include <gtest/gtest.h>

using widget_test::InstalledResources;

namespace {

class AreaImageTest : public ::testing::Test
{
protected:
    InstalledResources m_resources;
    CArea2 m_root{nullptr, false, 400, 300};
};

TEST_F(AreaImageTest, GlyphAtTwiceTheSizeFittedOrNot)
{
    // The areas in this test are not added to the root, so the unique_ptr is what frees them.
    std::unique_ptr<CAreaImage> fitted(CAreaImage::CAreaImageOfGlyph(&m_root, "display", "check", 1));
    EXPECT_EQ(fitted->GetWidth(), 64);
    EXPECT_EQ(fitted->GetHeight(), 64);
    EXPECT_EQ(fitted->GetBackgroundColour().GetValue(), 0u);
    std::unique_ptr<CAreaImage> plain(CAreaImage::CAreaImageOfGlyph(&m_root, "display", "check", 0));
    // Unfitted, the area keeps a width of 100 although the image inside it is 64 wide.
    EXPECT_EQ(plain->GetWidth(), 100);
    EXPECT_EQ(plain->GetImage().GetWidth(), 64);
    // An unknown glyph name must still yield an area, since the pointer is used unchecked; its
    // size is zero.
    std::unique_ptr<CAreaImage> missing(CAreaImage::CAreaImageOfGlyph(&m_root, "display", "nothing", 1));
    EXPECT_EQ(missing->GetWidth(), 0);
    EXPECT_EQ(missing->GetHeight(), 0);
}

// A glyph's transparent parts show the ground of the area it stands in, fitted
// or not: no box of another colour around the drawing.
TEST_F(AreaImageTest, AGlyphShowsItsParentsGroundAroundIt)
{
    const CColourRgba ground(40, 80, 120, 255);
    CArea2 parent(nullptr, false, 200, 100);
    parent.SetBackgroundColour(ground);
    parent.SetVisible(true);
    for (std::int32_t fit : {1, 0}) {
        SCOPED_TRACE(fit);
        CAreaImage* glyph = CAreaImage::CAreaImageOfGlyph(&parent, "display", "check", fit);
        parent.AddChild(glyph);
        // Gives both passes the same box, columns and rows 10 to 73, which the corner checks below
        // rely on; an unfitted glyph would otherwise keep its own width of 100.
        glyph->SetRect(CRect(10, 10, 64, 64));
        CQuorvixImage screen(200, 100);
        CTextureAdapter view(screen);
        parent.Render(view, CPoint(), true);
        // The check's corners are empty, its stroke crosses the middle row.
        for (const auto& [x, y] : {std::pair{10u, 10u}, {73u, 10u}, {10u, 73u}, {73u, 73u}})
            EXPECT_EQ(screen.GetPixelXY(x, y), ground) << x << "," << y;
        int drawn = 0;
        // Row 42 is 10 + 64 / 2, the middle of the glyph's box.
        for (std::uint32_t x = 10; x < 74; ++x)
            drawn += screen.GetPixelXY(x, 42) != ground ? 1 : 0;
        EXPECT_GT(drawn, 4);
        // Removed before the next pass, so that the parent never holds the fitted and the unfitted
        // glyph together.
        parent.DeleteChild(glyph);
    }
}

TEST_F(AreaImageTest, FittedPicturesAreScaledAndOthersCopied)
{
    CQuorvixImage picture(2, 2);
    picture.Fill(CColourRgba(200, 10, 10, 255), false);
    picture.SetPixelXY(1, 1, CColourRgba(10, 10, 200, 255));
    std::unique_ptr<CAreaImage> area(CAreaImage::CAreaImageOfImage(&m_root, picture, 1));
    EXPECT_EQ(area->GetBackgroundColour(), CColourRgba(48, 48, 48, 255));
    EXPECT_EQ(area->GetWidth(), 2);
    // The 2 x 2 picture grows tenfold, so the area's corners must show the picture's corner
    // pixels: (19, 19) comes from (1, 1).
    area->SetSize(20, 20);
    CQuorvixImage scaled = widget_test::RenderAlone(*area);
    EXPECT_EQ(scaled.GetPixelXY(0, 0), CColourRgba(200, 10, 10, 255));
    EXPECT_EQ(scaled.GetPixelXY(19, 19), CColourRgba(10, 10, 200, 255));

    // Unfitted, the picture is drawn at its own size over the ground: its
    // transparent pixels leave the ground, its opaque ones replace it.
    picture.SetPixelXY(0, 1, CColourRgba(0u));
    std::unique_ptr<CAreaImage> copied(CAreaImage::CAreaImageOfImage(&m_root, picture, 0));
    CQuorvixImage image = widget_test::RenderAlone(*copied);
    EXPECT_EQ(image.GetPixelXY(1, 1), CColourRgba(10, 10, 200, 255));
    EXPECT_EQ(image.GetPixelXY(0, 1), CColourRgba(48, 48, 48, 255));
    // The first pixel diagonally beyond the 2 x 2 picture, so only the ground can be there.
    EXPECT_EQ(image.GetPixelXY(2, 2), CColourRgba(48, 48, 48, 255));

    // A new picture gives its size, fit or not.
    CQuorvixImage other(7, 5);
    copied->SetImage(other);
    EXPECT_EQ(copied->GetWidth(), 7);
    EXPECT_EQ(copied->GetHeight(), 5);
}

TEST_F(AreaImageTest, BufferedChildrenShowThePictureUnderThem)
{
    CQuorvixImage picture(20, 20);
    picture.Fill(CColourRgba(1, 2, 3, 255), false);
    picture.SetPixelXY(5, 6, CColourRgba(200, 0, 0, 255));
    CAreaImage* area = CAreaImage::CAreaImageOfImage(&m_root, picture, 1);
    m_root.AddChild(area);
    auto* child = new CArea2(area, true, 10, 10);
    // Puts the child's pixel (0, 0) over the picture's single red pixel at (5, 6); its pixel (1,
    // 0) then lies over (6, 6), which has the fill colour.
    child->SetX(5);
    child->SetY(6);
    area->AddChild(child);
    // Has to come before the child's own image is read, as this test runs no render pass.
    child->Refresh(true);
    EXPECT_EQ(child->GetOwnImage().GetPixelXY(0, 0), CColourRgba(200, 0, 0, 255));
    EXPECT_EQ(child->GetOwnImage().GetPixelXY(1, 0), CColourRgba(1, 2, 3, 255));
}

} // namespace
