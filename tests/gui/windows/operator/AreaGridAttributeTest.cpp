// The attribute grid: its column widths, the column count's limits and
// what a value cell shows (a green number, a 20-pixel bar for the narrow
// features, a black tile in a frame of the cell's fill).
#include "GridTestRig.h"

#include "gui/windows/operator/AreaGridAttribute.h"
#include "proxy/personality/PrxPersReference.h"

#include <gtest/gtest.h>

namespace {

using grid_test::GridRig;

// Places an attribute grid of 800 x 400 under a root area and checks its column widths and the
// pixels of one value cell. The grid asks a callback what a cell shows, and the callback answers
// from a CellAnswer held by the test fixture. A test therefore changes the answer first and then
// calls Cell, which draws a cell into an image of its own and hands it back for pixel checks.
struct CellAnswer
{
    std::int32_t feature = 3;
    CArgument value;
    // Only a number above zero replaces the value, so -1 leaves the value to be drawn.
    std::int32_t number = -1;
    bool highlighted = false;
};

class AreaGridAttributeTest : public ::testing::Test
{
protected:
    AreaGridAttributeTest()
        : root(nullptr, false, 1280, 800)
    {
        grid = new CAreaGridAttribute(&root, &rig.hub, false);
        root.AddChild(grid);
        grid->SetRect(CRect(0, 0, 800, 400));
        // The lambda captures nothing and gets the answer through the owner pointer, so a change
        // to it counts from the next drawing on. It ignores the cell's position: every cell gets
        // the same answer.
        grid->SetAttributeCellCallback(&answer, [](void* owner, CAreaGridAttribute*, std::int32_t, std::int32_t,
                                                   std::int32_t& feature, CArgument& value, bool& highlighted,
                                                   CPrxPersReference&, std::int32_t& number) {
            const auto* wanted = static_cast<CellAnswer*>(owner);
            feature = wanted->feature;
            value = wanted->value;
            number = wanted->number;
            highlighted = wanted->highlighted;
        });
    }

    CQuorvixImage Cell(std::uint32_t width = 34, std::uint32_t height = 44)
    {
        CQuorvixImage image(width, height);
        // The image starts in the grid's background, so a pixel that the cell leaves alone
        // compares equal to the fill. The default width of 34 is that of a value column.
        image.Fill(grid->GetBackgroundColour(), false);
        grid->DrawCell(1, 0, image);
        return image;
    }

    // Members are built in this order, so the resources are installed before the rig and the areas
    // exist.
    widget_test::InstalledResources resources;
    GridRig rig;
    CArea2 root;
    CAreaGridAttribute* grid = nullptr;
    CellAnswer answer;
};

TEST_F(AreaGridAttributeTest, ValueColumnsAreAsWideAsTheIconsAndColumn0TakesTheRest)
{
    ASSERT_EQ(grid->GetIconSize(), 35);
    grid->SetColumnCount(5);
    // Four value columns take 4 * 34 = 136 of the 800 pixels and column 0 gets 625, which leaves
    // 39 outside the columns.
    EXPECT_EQ(grid->GetColumnWidth(0), 625);
    for (std::uint32_t c = 1; c < 5; ++c)
        EXPECT_EQ(grid->GetColumnWidth(c), 34);
    // The count is held between 1 and 32: 40 becomes 32, and 0 becomes 1.
    grid->SetColumnCount(40);
    EXPECT_EQ(grid->GetColumnCount(), 32u);
    grid->SetColumnCount(0);
    EXPECT_EQ(grid->GetColumnCount(), 1u);

    grid->SetColumnCount(3);
    grid->SetColumnWidth(1, 77);
    // 500 is the largest width at which a resize leaves the widths alone, so the 77 set by hand
    // survives.
    grid->SetRect(CRect(0, 0, 500, 300));
    EXPECT_EQ(grid->GetColumnWidth(1), 77) << "at 500 pixels or less the widths stay";
}

TEST_F(AreaGridAttributeTest, ANumberAboveZeroShowsInGreenInsteadOfTheValue)
{
    answer.number = 3;
    answer.value = CArgument::CArgumentOfFloat(1.0f);
    const CQuorvixImage image = Cell();
    int green = 0;
    const std::uint32_t width = image.GetWidth();
    const std::uint32_t height = image.GetHeight();
    // Skips the two-pixel frame. Adding 2 on the left avoids height - 2, which would wrap for an
    // unsigned height below 2.
    for (std::uint32_t y = 2; y + 2 < height; ++y)
        for (std::uint32_t x = 2; x + 2 < width; ++x) {
            const CColourRgba pixel = image.GetPixelXY(x, y);
            if (pixel.GetGreen() > 128 && pixel.GetRed() < 64 && pixel.GetBlue() < 64)
                ++green;
        }
    EXPECT_GT(green, 5) << "a green digit";
    EXPECT_EQ(image.GetPixelXY(0, 0), grid->GetBackgroundColour()) << "the frame of the fill";
}

TEST_F(AreaGridAttributeTest, AnUnknownValueLeavesABlackTileInATwoPixelFrame)
{
    const CQuorvixImage image = Cell();
    EXPECT_EQ(image.GetPixelXY(1, 1), grid->GetBackgroundColour());
    EXPECT_EQ(image.GetPixelXY(2, 2), CColourRgba(0, 0, 0, 255));
    // The tile of a 34 x 44 cell runs from 2 to 31 across and from 2 to 41 down, so this is its
    // last pixel and 32,42 is already frame.
    EXPECT_EQ(image.GetPixelXY(31, 41), CColourRgba(0, 0, 0, 255));
    EXPECT_EQ(image.GetPixelXY(32, 42), grid->GetBackgroundColour());
    answer.highlighted = true;
    EXPECT_EQ(Cell().GetPixelXY(0, 0), grid->GetHighlightColour());
}

TEST_F(AreaGridAttributeTest, TheDimmerBarIs20PixelsWideInTheMiddleOfTheCell)
{
    answer.feature = 3;
    answer.value = CArgument::CArgumentOfFloat(1.0f);
    // In a cell 60 wide, columns 10 and 49 lie outside a 20-pixel tile but inside one that leaves
    // only a two-pixel frame, so they tell the two apart.
    const CQuorvixImage image = Cell(60, 44);
    // The tile 20 wide, centred: columns 20 to 39; the fill shows beside it.
    EXPECT_EQ(image.GetPixelXY(10, 20), grid->GetBackgroundColour());
    EXPECT_EQ(image.GetPixelXY(49, 20), grid->GetBackgroundColour());
    EXPECT_NE(image.GetPixelXY(30, 30), grid->GetBackgroundColour()) << "the bar";
    EXPECT_TRUE(CAreaGridAttribute::IsNarrowFeature(3));
    EXPECT_FALSE(CAreaGridAttribute::IsNarrowFeature(14));
}

} // namespace
