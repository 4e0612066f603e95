/*
 * Checks the frame that a bezel draws around its content from eight skin pieces, four corners and
 * four borders. Each test puts a bezel of 100 x 60 into a root area, renders it alone to an image
 * and counts or reads pixels there. The first uses plain coloured pieces, so each one can be found
 * by its colour; the next two use the installed resources for the bevel and the rounded corners.
 * The last starts without skins and then tries sizes too small for the frame. The pieces come
 * through the skin manager set in CAreaServices, which the tests share.
 */
#include "gui/widgets/AreaBezel.h"

#include "WidgetTestSupport.h"
#include "gui/glyphs/GlyphFiles.h"
#include "support/TestFiles.h"

#include <gtest/gtest.h>

using widget_test::InstalledResources;

namespace {

TEST(AreaBezelTest, TwelvePixelCornersAndFourPixelBorders)
{
    // Pieces of plain colours: corners 12 x 12, every border 4 pixels deep.
    TemporaryFolder folder("bezel-");
    const auto skin = folder / "skin";
    const struct
    {
        const char* name;
        int width;
        int height;
        // The red value, 1 to 8, is the number by which the count function below finds the piece
        // in the rendered image.
        CColourRgba colour;
    } pieces[] = {
        {"bezel_corner_top_left", 12, 12, CColourRgba(1, 0, 0, 255)},
        {"bezel_corner_top_right", 12, 12, CColourRgba(2, 0, 0, 255)},
        {"bezel_corner_bottom_right", 12, 12, CColourRgba(3, 0, 0, 255)},
        {"bezel_corner_bottom_left", 12, 12, CColourRgba(4, 0, 0, 255)},
        {"bezel_border_top", 16, 4, CColourRgba(5, 0, 0, 255)},
        {"bezel_border_bottom", 16, 4, CColourRgba(6, 0, 0, 255)},
        {"bezel_border_left", 4, 16, CColourRgba(7, 0, 0, 255)},
        {"bezel_border_right", 4, 16, CColourRgba(8, 0, 0, 255)},
    };
    for (const auto& piece : pieces)
        ASSERT_TRUE(glyph_test::WritePlainPng(skin / (std::string(piece.name) + ".png"), piece.width, piece.height,
                                              piece.colour));
    CSkinManager skins;
    skins.Load(folder.Path().string());
    // Has to come before the bezel is made: without a skin manager the content rectangle would be
    // the whole area.
    CAreaServices::SetSkinManager(&skins);
    CArea2 root(nullptr, false, 400, 300);
    auto* bezel = new CAreaBezel(&root, 100, 60);
    root.AddChild(bezel);
    // The corners set the inset, not the 4 pixel borders: 100 - 2 * 12 = 76 wide and 60 - 2 * 12 =
    // 36 high.
    EXPECT_EQ(bezel->GetContentRect(), CRect(12, 12, 76, 36));
    const CQuorvixImage image = widget_test::RenderAlone(*bezel);
    // The manager is a local of this test, so the shared pointer is cleared before it goes out of
    // scope.
    CAreaServices::SetSkinManager(nullptr);
    const auto count = [&image](int index, const CRect& rect) {
        return widget_test::CountColour(image, CColourRgba(std::uint8_t(index), 0, 0, 255), rect);
    };
    // A whole corner is 12 * 12 = 144 pixels. The far ones start at 100 - 12 = 88 across and 60 -
    // 12 = 48 down.
    EXPECT_EQ(count(1, CRect(0, 0, 12, 12)), 144);
    EXPECT_EQ(count(2, CRect(88, 0, 12, 12)), 144);
    EXPECT_EQ(count(3, CRect(88, 48, 12, 12)), 144);
    EXPECT_EQ(count(4, CRect(0, 48, 12, 12)), 144);
    // Top into (12, 0, 76, 4), left into (0, 12, 4, 36); bottom and right
    // start where their corners start.
    EXPECT_EQ(count(5, CRect(0, 0, 100, 60)), 76 * 4);
    // The same 304 pixels as in the whole image, so none of the top border lies outside this
    // strip.
    EXPECT_EQ(count(5, CRect(12, 0, 76, 4)), 76 * 4);
    EXPECT_EQ(count(7, CRect(0, 12, 4, 36)), 4 * 36);
    // The bottom border fills rows 48 to 51, not the outermost rows 56 to 59; the right one
    // likewise fills columns 88 to 91.
    EXPECT_EQ(count(6, CRect(12, 48, 76, 4)), 76 * 4);
    EXPECT_EQ(count(8, CRect(88, 12, 4, 36)), 4 * 36);
    // What is left must be the black screen: 6000 - 576 - 608 - 288 = 4528 pixels. A gap or an
    // overlap between pieces would change the number.
    EXPECT_EQ(widget_test::CountColour(image, CColourRgba(0, 0, 0, 255), CRect(0, 0, 100, 60)),
              6000 - 4 * 144 - 2 * 76 * 4 - 2 * 4 * 36);
}

TEST(AreaBezelTest, ShippedPiecesFrameTheContent)
{
    InstalledResources resources;
    CArea2 root(nullptr, false, 400, 300);
    auto* bezel = new CAreaBezel(&root, 100, 60);
    root.AddChild(bezel);
    EXPECT_EQ(bezel->GetName(), "CAreaBezel");
    EXPECT_TRUE(bezel->IsBuffered());
    EXPECT_EQ(bezel->GetBackgroundColour(), CColourRgba(0, 0, 0, 255));
    EXPECT_EQ(bezel->GetContentRect(), CRect(12, 12, 76, 36));

    const CQuorvixImage image = widget_test::RenderAlone(*bezel);
    // The frame is bevelled: each border a light outer line, a body and a
    // shadow line into the black screen; the borders stretched along the
    // edges, the bottom and right ones starting where their corners start.
    const auto grey = [](int level) { return CColourRgba(std::uint8_t(level), std::uint8_t(level), std::uint8_t(level), 255); };
    // Listed from the top or left inwards. The top and left borders are 1 + 2 + 1 = 4 pixels deep;
    // the bottom and right ones have 8 black pixels before their 1 + 2 + 1 and so are as deep as a
    // corner, 12.
    const struct
    {
        CRect rect;
        int level;
    } bands[] = {
        {CRect(12, 0, 76, 1), 0x6c},  {CRect(12, 1, 76, 2), 0x4a},  {CRect(12, 3, 76, 1), 0x14},
        {CRect(0, 12, 1, 36), 0x6c},  {CRect(1, 12, 2, 36), 0x4a},  {CRect(3, 12, 1, 36), 0x14},
        {CRect(12, 48, 76, 8), 0},    {CRect(12, 56, 76, 1), 0x24}, {CRect(12, 57, 76, 2), 0x3c},
        {CRect(12, 59, 76, 1), 0x30}, {CRect(88, 12, 8, 36), 0},    {CRect(96, 12, 1, 36), 0x24},
        {CRect(97, 12, 2, 36), 0x3c}, {CRect(99, 12, 1, 36), 0x30}, {CRect(12, 12, 76, 36), 0},
    };
    // The count must equal the area of the band, so a single pixel of another grey fails.
    for (const auto& band : bands)
        EXPECT_EQ(widget_test::CountColour(image, grey(band.level), band.rect),
                  band.rect.GetWidth() * band.rect.GetHeight())
            << band.rect.GetX() << "," << band.rect.GetY() << " " << band.rect.GetWidth() << "x"
            << band.rect.GetHeight();
    // Inside the corner's ring the screen is black too.
    EXPECT_EQ(image.GetPixelXY(11, 11), grey(0));
    // The outer edge is lighter above than below.
    EXPECT_GT(image.GetPixelXY(50, 0).GetRed(), image.GetPixelXY(50, 59).GetRed());
}

TEST(AreaBezelTest, RoundedCornersShowTheGroundBehindTheBezel)
{
    InstalledResources resources;
    CArea2 root(nullptr, false, 400, 300);
    // Set on the root and not on the bezel, whose own background is black, so a corner in this
    // colour can only show what lies behind.
    const CColourRgba ground(30, 60, 90, 255);
    root.SetBackgroundColour(ground);
    auto* bezel = new CAreaBezel(&root, 100, 60);
    root.AddChild(bezel);
    bezel->Refresh(true);
    const CQuorvixImage image = widget_test::RenderAlone(*bezel);
    // The four outermost pixels, up to 99 and 59. Naming the first pair gives the list its type;
    // the other braces follow it.
    for (const auto& [x, y] : {std::pair{0u, 0u}, {99u, 0u}, {0u, 59u}, {99u, 59u}})
        EXPECT_EQ(image.GetPixelXY(x, y), ground) << x << "," << y;
    // Every pixel is opaque: nothing of the bezel is left see-through.
    for (std::uint32_t y = 0; y < 60; ++y)
        for (std::uint32_t x = 0; x < 100; ++x)
            ASSERT_EQ(image.GetPixelXY(x, y).GetAlpha(), 255) << x << "," << y;
    // The middle of the content stays black: the ground shows at the corners but does not come
    // through the screen.
    EXPECT_EQ(image.GetPixelXY(50, 30), CColourRgba(0, 0, 0, 255));
}

TEST(AreaBezelTest, WithoutSkinsPlainBlackAndSmallSizesDrawNothingAmiss)
{
    CArea2 root(nullptr, false, 400, 300);
    auto* bezel = new CAreaBezel(&root, 100, 60);
    root.AddChild(bezel);
    EXPECT_EQ(bezel->GetContentRect(), CRect(0, 0, 100, 60));
    const CQuorvixImage image = widget_test::RenderAlone(*bezel);
    EXPECT_EQ(widget_test::CountColour(image, CColourRgba(0, 0, 0, 255), CRect(0, 0, 100, 60)), 6000);
    // Installed only now, with the bezel already made, so the layouts below are the first that
    // have pieces to work with.
    InstalledResources resources;
    // Two corners need 24 pixels. Sides of 0, 1 and 12 cannot hold both, 24 leaves nothing for a
    // border and 25 leaves one pixel.
    for (int side : {0, 1, 12, 24, 25}) {
        bezel->SetSize(side, side);
        bezel->Layout();
        EXPECT_EQ(bezel->GetBezelImage().GetWidth(), side);
    }
}

} // namespace
