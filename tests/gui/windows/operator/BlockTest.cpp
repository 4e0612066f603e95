// The grid cell block: its content rectangle, the column choice and
// rectangle split of its child grid, its state colours, its label and the
// grid notifications it follows.
#include "GridTestRig.h"

#include "gui/windows/operator/Block.h"
#include "gui/windows/operator/BlockLayout.h"
#include "proxy/ProxyStagorin.h"

#include <gtest/gtest.h>

namespace {

using grid_test::GridRig;

// Checks how a grid cell block lays out, colours, labels and refreshes itself, starting with the
// two layout helpers it relies on for placing children. The helpers run on tables of numbers
// alone; the other tests use a block with number 5 on the fixture dashboard's grid. This subclass
// replaces the re-reading of the item with a counter, so a test can see when the base class asks
// for it. Notices reach a block only while it is shown, so tests about them make the root visible
// first.
class CountingBlock : public CBlock
{
public:
    CountingBlock(CArea2* parent, CProxyStagorin* hub, CPrxDashboardGrid* grid)
        : CBlock(parent, hub, 5, CColourRgba(112, 112, 255, 255), "Fixture", grid)
    {
    }
    using CBlock::Refresh;
    void Refresh() override { ++refreshes; }
    // Never reset, so a test keeps the count it starts from and compares against that.
    int refreshes = 0;
};

TEST(BlockLayout, SplitRectGivesTheSparePixelsToTheLastParts)
{
    struct Case
    {
        int direction;
        CRect rect;
        std::int32_t n;
        std::vector<std::int32_t> lengths;
    };
    // Direction 1 divides the width and 0 the height. 11 in 4 parts is 2 each with 3 left over,
    // and these go to the last three parts: 2, 3, 3, 3. A count of 0 is treated as one part.
    const Case cases[] = {
        {1, CRect(5, 7, 10, 20), 3, {3, 3, 4}},
        {0, CRect(0, 0, 20, 10), 3, {3, 3, 4}},
        {1, CRect(0, 0, 11, 4), 4, {2, 3, 3, 3}},
        {1, CRect(0, 0, 12, 4), 4, {3, 3, 3, 3}},
        {1, CRect(2, 3, 9, 9), 1, {9}},
        {1, CRect(2, 3, 9, 9), 0, {9}},
    };
    for (const Case& c : cases) {
        std::vector<CRect> parts;
        block_layout::SplitRect(c.direction, c.rect, c.n, parts);
        ASSERT_EQ(parts.size(), c.lengths.size()) << c.n;
        std::int32_t start = c.direction == 1 ? c.rect.GetX() : c.rect.GetY();
        for (std::size_t i = 0; i < parts.size(); ++i) {
            const CRect& part = parts[i];
            EXPECT_EQ(c.direction == 1 ? part.GetWidth() : part.GetHeight(), c.lengths[i]) << c.n << " part " << i;
            EXPECT_EQ(c.direction == 1 ? part.GetX() : part.GetY(), start) << "parts follow each other";
            // Across the split, a part keeps the full size of the rectangle.
            EXPECT_EQ(c.direction == 1 ? part.GetHeight() : part.GetWidth(),
                      c.direction == 1 ? c.rect.GetHeight() : c.rect.GetWidth());
            start += c.direction == 1 ? part.GetWidth() : part.GetHeight();
        }
    }
}

TEST(BlockLayout, ColumnsFollowTheShapeOfTheRectangle)
{
    struct Case
    {
        std::int32_t n;
        float ratio;
        std::int32_t columns;
    };
    // The chosen column count is the one whose columns divided by rows come closest to the ratio,
    // with rows rounded up. For 10 in a square, 4 columns give 4 / 3 = 1.33 and 3 give 3 / 4 =
    // 0.75, which is nearer to 1.0. No items still give one column.
    const Case cases[] = {
        // One row 3.0, two columns 1.0 (closer to 1.74), one column 0.33 (not closer).
        {3, 113.0f / 65.0f, 2},
        {10, 1.0f, 3},
        {1, 1.74f, 1},
        {0, 1.0f, 1},
        // 16: 8 columns give 8 / 2 = 4.0, 6 give 6 / 3 = 2.0, 5 give 5 / 4 = 1.25 (farther).
        {16, 113.0f / 65.0f, 6},
        {4, 0.2f, 1},
        {8, 8.0f, 8},
    };
    for (const Case& c : cases)
        EXPECT_EQ(block_layout::ChooseColumns(c.n, c.ratio), c.columns) << c.n << " in " << c.ratio;
}

class BlockFixture : public ::testing::Test
{
protected:
    BlockFixture()
        : root(nullptr, false, 400, 300)
        , grid(*rig.hub.GetDashboardFixture())
    {
        block = new CountingBlock(&root, &rig.hub, &grid);
        root.AddChild(block);
    }

    widget_test::InstalledResources resources;
    GridRig rig;
    CArea2 root;
    // Refers to the grid inside the rig's hub, so the rig has to be declared, and thereby built,
    // before it.
    CPrxDashboardGrid& grid;
    CountingBlock* block = nullptr;
};

TEST_F(BlockFixture, TheContentRectangleFollowsTheBlocksSize)
{
    struct Case
    {
        std::int32_t w;
        std::int32_t h;
        CRect content;
    };
    // The sizes stand on both sides of the steps in the label's height: the content starts at 25
    // for a height of 91, at 21 for 90 and 61, and at 16 for 60. Two pixels stay free below it: 92
    // - 25 - 65 = 2.
    const Case cases[] = {
        {117, 92, CRect(2, 25, 113, 65)}, {40, 50, CRect(3, 13, 34, 35)}, {117, 91, CRect(2, 25, 113, 64)},
        {117, 90, CRect(2, 21, 113, 67)}, {117, 61, CRect(2, 21, 113, 38)}, {117, 60, CRect(2, 16, 113, 42)},
        {41, 51, CRect(2, 16, 37, 33)},
    };
    for (const Case& c : cases) {
        block->SetSize(c.w, c.h);
        EXPECT_EQ(block->GetContentRect(), c.content) << c.w << " x " << c.h;
    }
}

TEST_F(BlockFixture, ChildrenTakeTheCellsRowByRow)
{
    block->SetSize(117, 92);
    std::vector<CArea2*> children;
    for (int i = 0; i < 3; ++i) {
        // The starting size of 10 x 10 matches none of the expected rectangles, so the sizes
        // checked must come from Layout.
        children.push_back(new CArea2(block, false, 10, 10));
        block->AddChild(children.back());
    }
    block->Layout();
    // 113 x 65 in 2 columns of 56 and 57, 2 rows of 32 and 33; the fourth cell stays empty.
    EXPECT_EQ(children[0]->GetRect(), CRect(2, 25, 56, 32));
    EXPECT_EQ(children[1]->GetRect(), CRect(58, 25, 57, 32));
    EXPECT_EQ(children[2]->GetRect(), CRect(2, 57, 56, 33));
    block->DeleteChild(children[1]);
    block->DeleteChild(children[2]);
    // Three children made two columns; with one left, the columns and rows have to be chosen anew.
    block->Layout();
    EXPECT_EQ(children[0]->GetRect(), CRect(2, 25, 113, 65)) << "one child fills the content rectangle";
}

TEST_F(BlockFixture, TheStateColoursFollowTheFlags)
{
    struct Case
    {
        bool active;
        bool on;
        CColourRgba colour;
    };
    const CColourRgba accent(112, 112, 255, 255);
    // On counts only together with active: on alone stays grey, and active alone shows the accent
    // at half strength.
    const Case cases[] = {
        {false, false, CColourRgba(48, 48, 48, 255)},
        {false, true, CColourRgba(48, 48, 48, 255)},
        {true, false, accent.Scaled(0.5f)},
        {true, true, accent},
    };
    for (const Case& c : cases) {
        block->SetActive(c.active);
        block->SetOn(c.on);
        EXPECT_EQ(block->GetTextColour(), c.colour) << c.active << c.on;
        EXPECT_EQ(block->GetDimColour(), block->GetBackgroundColour()) << "the label stands dark on the panel";
    }
}

TEST_F(BlockFixture, TheLabelIsShortenedInTheMiddleUntilItFits)
{
    block->SetSize(60, 50);
    const std::string longLabel = "A very long fixture label for a narrow block";
    block->SetLabel(longLabel);
    const std::string shown = block->GetShownLabel();
    std::int32_t width = 0;
    std::int32_t height = 0;
    block->MeasureText(shown, width, height);
    // The text may use the block's width of 60 less 6 pixels.
    EXPECT_LE(width, 54);
    EXPECT_NE(shown.find("..."), std::string::npos);
    EXPECT_EQ(shown.substr(0, 3), longLabel.substr(0, 3)) << "the start stays";
    EXPECT_EQ(shown.back(), longLabel.back()) << "the end stays";
    // Too narrow for the label however short it gets, so the shortening must end by its length and
    // not by its fit.
    block->SetSize(12, 50);
    block->SetLabel("Spot 12345");
    EXPECT_LT(block->GetShownLabel().size(), 7u) << "shortening stops below 7 bytes";
    block->SetSize(117, 92);
    block->SetLabel("Spot");
    EXPECT_EQ(block->GetShownLabel(), "Spot") << "a label that fits stays whole";
}

TEST_F(BlockFixture, PageChangesAndFullRefreshesRereadTheItemOnlyWhileShown)
{
    root.SetVisible(true);
    // Becoming visible has already refreshed the block, so later counts are measured from here.
    const int shown = block->refreshes;
    EXPECT_GE(shown, 1) << "a block that becomes visible re-reads its item";
    block->OnNotify(&grid, 171);
    block->OnNotify(&grid, 0);
    EXPECT_EQ(block->refreshes, shown + 2);
    block->OnNotify(&grid, 1000 + 5);
    block->OnNotify(&grid, 38);
    EXPECT_EQ(block->refreshes, shown + 2) << "other grid notifications do nothing in the base";
    root.SetVisible(false);
    EXPECT_FALSE(block->IsObserving(&grid));
    // The page change goes straight into the grid's proxy while the block is hidden, so a refresh
    // could only come from a block still observing.
    CMacro page = CMacro::InitTypeCommand(grid.GetObjectType(), 386);
    page.SetValue(CArgument::CArgumentOfUnsigned(3));
    grid.OnMacro(page);
    EXPECT_EQ(block->refreshes, shown + 2) << "a hidden block hears nothing";
    // The number follows the grid's page although the block heard no notice of it: page 3 with 64
    // cells a page gives 192 + 5 = 197.
    EXPECT_EQ(block->GetNumber(), 3 * 64 + 5);
}

TEST_F(BlockFixture, APressAndAReleaseGoToTheCellAndStayUnhandled)
{
    root.SetVisible(true);
    bool handled = false;
    block->OnPointerDown(CPoint(3, 3), 1, handled);
    EXPECT_FALSE(handled) << "the window holding the block follows the press too";
    block->OnPointerUp(CPoint(3, 3), handled);
    EXPECT_FALSE(handled);
    const std::vector<std::string> posted = rig.Posted(EObjectType::DashboardFixture);
    // The posts carry the block's number 5, then 1 for the press and 0 for the release. Comparing
    // the whole list also rules out extra posts and a wrong order.
    EXPECT_EQ(posted, (std::vector<std::string>{"490 5 1", "490 5 0"}));
}

} // namespace
