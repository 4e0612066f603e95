#include "gui/PaintedRegion.h"
#include "gui/TextureAdapter.h"
#include "utils/image/QuorvixImage.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

std::string Text(const CRect& rect)
{
    return std::to_string(rect.GetX()) + "," + std::to_string(rect.GetY()) + " " + std::to_string(rect.GetWidth()) +
           "x" + std::to_string(rect.GetHeight());
}

// The rectangles held, sorted, as text.
std::string Held(const CPaintedRegion& region)
{
    std::vector<std::string> texts;
    for (const CRect& rect : region.GetRectangles())
        texts.push_back(Text(rect));
    std::sort(texts.begin(), texts.end());
    std::string all;
    for (const std::string& text : texts)
        all += (all.empty() ? "" : " | ") + text;
    return all;
}

// Whether every pixel of the rectangle lies in some rectangle of the region.
bool Covers(const CPaintedRegion& region, const CRect& rect)
{
    for (int y = rect.GetY(); y < rect.GetY() + rect.GetHeight(); ++y)
        for (int x = rect.GetX(); x < rect.GetX() + rect.GetWidth(); ++x) {
            const bool inside = std::any_of(region.GetRectangles().begin(), region.GetRectangles().end(),
                                            [&](const CRect& held) { return held.Contains(CPoint(x, y)); });
            if (!inside)
                return false;
        }
    return true;
}

// A rectangle costs its pixels and kRowCost (8) for each of its rows.
TEST(PaintedRegion, KeepsRectanglesFarApartApartAndJoinsThoseThatCostNothingToJoin)
{
    struct Case
    {
        const char* name;
        std::vector<CRect> added;
        const char* held;
    };
    const std::vector<Case> cases = {
        {"nothing", {}, ""},
        {"empty rectangles are ignored", {CRect(5, 5, 0, 4), CRect(5, 5, 4, 0), CRect(5, 5, -3, 2)}, ""},
        {"two lamps in opposite corners", {CRect(0, 0, 10, 10), CRect(990, 750, 10, 10)},
         "0,0 10x10 | 990,750 10x10"},
        {"a child inside the area painted before it", {CRect(0, 0, 100, 50), CRect(10, 10, 5, 5)}, "0,0 100x50"},
        {"an area around one painted before it", {CRect(10, 10, 5, 5), CRect(0, 0, 100, 50)}, "0,0 100x50"},
        {"neighbours sharing an edge", {CRect(0, 0, 10, 10), CRect(10, 0, 10, 10)}, "0,0 20x10"},
        // 21 x 10 and ten rows (290) against twice 10 x 10 and ten rows (360).
        {"neighbours a pixel apart", {CRect(0, 0, 10, 10), CRect(11, 0, 10, 10)}, "0,0 21x10"},
        // 29 x 10 and ten rows (370) against 360.
        {"neighbours 9 pixels apart", {CRect(0, 0, 10, 10), CRect(19, 0, 10, 10)}, "0,0 10x10 | 19,0 10x10"},
        {"neighbours 8 pixels apart", {CRect(0, 0, 10, 10), CRect(18, 0, 10, 10)}, "0,0 28x10"},
        {"a cross stays two", {CRect(0, 10, 30, 2), CRect(10, 0, 2, 30)}, "0,10 30x2 | 10,0 2x30"},
        {"a lamp below another stays apart", {CRect(0, 0, 10, 10), CRect(0, 12, 10, 10)}, "0,0 10x10 | 0,12 10x10"},
        // The level bars of colour tiles side by side, as a played show's
        // rainbow moves them (taken from the desk): a few pixels wide, 343
        // rows high, a few pixels apart within a tile and 14 from one tile
        // to the next. Each tile's bars travel as one rectangle of 343 rows;
        // the tiles stay apart.
        {"the bars of four tiles side by side",
         {CRect(520, 71, 3, 343), CRect(528, 71, 3, 343), CRect(536, 71, 4, 343), CRect(541, 71, 2, 343),
          CRect(557, 71, 3, 343), CRect(565, 71, 3, 343), CRect(573, 71, 4, 343), CRect(578, 71, 2, 343),
          CRect(594, 71, 3, 343), CRect(602, 71, 3, 343), CRect(610, 71, 4, 343), CRect(615, 71, 2, 343),
          CRect(631, 71, 3, 343), CRect(639, 71, 3, 343), CRect(647, 71, 4, 343), CRect(652, 71, 2, 343)},
         "520,71 23x343 | 557,71 23x343 | 594,71 23x343 | 631,71 23x343"},
        // A tile's bars far from the next tile's stay apart from them.
        {"the bars of two tiles far apart",
         {CRect(520, 71, 3, 343), CRect(528, 71, 3, 343), CRect(720, 71, 3, 343), CRect(728, 71, 3, 343)},
         "520,71 11x343 | 720,71 11x343"},
        // The third joins the first, which then lines up with the second.
        {"a join that makes another join",
         {CRect(0, 0, 10, 10), CRect(20, 0, 10, 10), CRect(10, 0, 10, 10)},
         "0,0 30x10"},
    };
    for (const Case& c : cases) {
        CPaintedRegion region;
        for (const CRect& rect : c.added)
            region.Add(rect);
        EXPECT_EQ(Held(region), c.held) << c.name;
        EXPECT_EQ(region.IsEmpty(), std::string(c.held).empty()) << c.name;
        for (const CRect& rect : c.added) {
            if (rect.GetWidth() > 0 && rect.GetHeight() > 0) {
                EXPECT_TRUE(Covers(region, rect)) << c.name << ": " << Text(rect);
            }
        }
    }
}

TEST(PaintedRegion, HoldsAtMostItsLimitAndStillCoversEveryPaintedPixel)
{
    CPaintedRegion region;
    std::vector<CRect> added;
    // Tiles of a grid, each a pixel apart from the next: none lines up.
    for (int row = 0; row < 6; ++row)
        for (int column = 0; column < 8; ++column) {
            added.emplace_back(column * 11, row * 11, 10, 10);
            region.Add(added.back());
            ASSERT_LE(region.GetRectangles().size(), CPaintedRegion::kMaxRectangles);
        }
    for (const CRect& rect : added)
        EXPECT_TRUE(Covers(region, rect)) << Text(rect);
    // Never more pixels than the bounding rectangle of it all.
    EXPECT_LE(region.GetPixelCount(), 87 * 65);
    EXPECT_EQ(Text(region.GetBounds()), "0,0 87x65");
}

TEST(PaintedRegion, OverlappingRectanglesThatWouldCostMoreThanTheirBoundsBecomeTheBounds)
{
    CPaintedRegion region;
    // A cross of two bars, then more crossing bars: together they would hold
    // more pixels than the square around them.
    for (int i = 0; i < 8; ++i) {
        region.Add(CRect(0, i * 4, 40, 3));
        region.Add(CRect(i * 4, 0, 3, 40));
    }
    EXPECT_LE(region.GetPixelCount(), 40 * 40);
    EXPECT_TRUE(Covers(region, CRect(0, 0, 40, 31)));
    region.Clear();
    EXPECT_TRUE(region.IsEmpty());
    EXPECT_EQ(Text(region.GetBounds()), "0,0 0x0");
}

// The views report their clips to the region, cut to the image, as they do
// to a single rectangle.
TEST(PaintedRegion, ViewsReportTheirClipsToTheRegionAndTheRectangle)
{
    CQuorvixImage image(100, 80);
    CTextureAdapter whole(image);
    CPaintedRegion region;
    CRect bounds(0, 0, 0, 0);
    whole.ReportPaintingTo(&region);
    whole.ReportPaintingTo(&bounds);
    CTextureAdapter(CRect(2, 3, 4, 5), whole).MarkPainted();
    CTextureAdapter corner(CRect(90, 70, 30, 30), whole);
    corner.MarkPainted();
    CTextureAdapter(CRect(200, 200, 4, 4), whole).MarkPainted();
    EXPECT_EQ(Held(region), "2,3 4x5 | 90,70 10x10");
    EXPECT_EQ(Text(bounds), "2,3 98x77");
}

} // namespace
