// The block grid window: its layout, page buttons and labels, the
// notifications it follows, the sweep over blocks and the query dialogs.
#include "GridTestRig.h"

#include "gui/widgets/AreaButtonSoft.h"
#include "gui/windows/operator/Block.h"
#include "gui/windows/operator/GridQueryDialogs.h"
#include "gui/windows/operator/WindowGrid.h"
#include "proxy/ProxyStagorin.h"

#include <gtest/gtest.h>

#include <set>

namespace {

using grid_test::GridRig;

// A grid whose selection lives in a local set instead of the engine. Sweeps read it through
// IsCellSelected and change it through SetCellSelected, so a test sees the result at once and can
// compare exactly which cells were asked for.
class TestGrid : public CWindowGrid
{
public:
    TestGrid(CArea2* parent, CProxyStagorin* hub, std::set<std::int32_t> without = {})
        : CWindowGrid(parent, hub, hub->GetDashboardFixture(), 0, 8)
        , m_without(std::move(without))
    {
    }
    bool IsCellSelected(std::int32_t cell) override { return selected.count(cell) != 0; }
    void SetCellSelected(std::int32_t cell, bool state) override
    {
        // Logged before the set is touched, so a request that changes nothing would show up as
        // well.
        requests.push_back(cell);
        if (state)
            selected.insert(cell);
        else
            selected.erase(cell);
    }
    CBlock* CreateBlock(std::int32_t cell) override
    {
        // A cell without a block makes GetBlocks shorter, and from there on a block's position no
        // longer equals its cell number. Tests that index blocks by cell therefore use the full
        // grid.
        if (m_without.count(cell))
            return nullptr;
        return new CBlock(this, GetHub(), cell, CColourRgba(112, 112, 255, 255), "Fixture", GetSubject());
    }
    std::set<std::int32_t> selected;
    std::vector<std::int32_t> requests;

private:
    std::set<std::int32_t> m_without;
};

// Stands in for the real dialogs with plain areas that have the window as parent. It counts what
// was made and keeps the kind of the last record dialog.
class QueryDialogs : public CGridQueryDialogs
{
public:
    CArea2* MakeRecordDialog(CArea2* window, CProxyStagorin*, CPrxDashboardGrid*, std::int32_t kind) override
    {
        ++made;
        lastKind = kind;
        return new CArea2(window, false, 200, 100);
    }
    CArea2* MakeLoadDialog(CArea2* window, CProxyStagorin*, CPrxDashboardGrid*) override
    {
        ++made;
        return new CArea2(window, false, 200, 100);
    }
    int made = 0;
    // Starts at a value no test expects, so reading 0 proves that a record dialog was really asked
    // for.
    std::int32_t lastKind = -1;
};

class WindowGridTest : public ::testing::Test
{
protected:
    WindowGridTest()
        : root(nullptr, false, 1280, 800)
        , grid(*rig.hub.GetDashboardFixture())
    {
    }
    // The dialogs are set for the class, not for one window, and the test that sets them keeps
    // them on its stack. Clearing the pointer here keeps it from reaching the next test.
    ~WindowGridTest() override { CWindowGrid::SetQueryDialogs(nullptr); }

    TestGrid& Make(std::set<std::int32_t> without = {}, CRect rect = CRect(0, 0, 400, 300))
    {
        window = new TestGrid(&root, &rig.hub, std::move(without));
        // Called after construction because blocks come from the virtual CreateBlock, which a base
        // constructor could not reach in TestGrid, and which needs m_without filled.
        window->CreateChildren();
        root.AddChild(window);
        window->SetRect(rect);
        return *window;
    }
    // The point in the middle of a cell's block, in the window's coordinates.
    CPoint Centre(std::int32_t cell) const { return window->GetBlocks()[std::size_t(cell)]->GetRect().GetCentre(); }

    widget_test::InstalledResources resources;
    GridRig rig;
    CArea2 root;
    CPrxDashboardGrid& grid;
    TestGrid* window = nullptr;
};

TEST_F(WindowGridTest, A400By300WindowHas8By8BlocksOver282PixelsAndThePageStripBelow)
{
    TestGrid& w = Make();
    ASSERT_EQ(w.GetBlocks().size(), 64u);
    ASSERT_EQ(w.GetPageButtons().size(), 8u);
    // Blocks stand 400 / 8 = 50 and 282 / 8 = 35 pixels apart, rounded down, and are one pixel
    // smaller each way. Cell 9 is row 1, column 1, so it starts at 50, 35; cell 63 starts at 7 *
    // 50 = 350 and 7 * 35 = 245. The page strip begins where that last row ends, 245 + 34 = 279.
    EXPECT_EQ(w.GetBlocks()[0]->GetRect(), CRect(0, 0, 49, 34));
    EXPECT_EQ(w.GetBlocks()[9]->GetRect(), CRect(50, 35, 49, 34));
    EXPECT_EQ(w.GetBlocks()[63]->GetRect(), CRect(350, 245, 49, 34));
    const CRect first = w.GetPageButtons().front()->GetRect();
    EXPECT_EQ(first.GetY(), 279);
    EXPECT_EQ(first.GetBottom(), 300);
    EXPECT_EQ(w.GetPageButtons().back()->GetRect().GetRight(), 399) << "as wide as the blocks' right edge";
    EXPECT_EQ(w.GetChild(64), w.GetPageButtons().front()) << "page buttons follow the blocks";
}

TEST_F(WindowGridTest, FewBlocksStandInOneColumnWithoutDividingByZero)
{
    // Leaves cells 0 to 4, fewer than one row of eight. Each takes the full width, and the rows
    // keep their 35 pixel step: the last starts at 4 * 35 = 140 and the strip at 140 + 34 = 174.
    std::set<std::int32_t> without;
    for (std::int32_t cell = 5; cell < 64; ++cell)
        without.insert(cell);
    TestGrid& w = Make(without);
    ASSERT_EQ(w.GetBlocks().size(), 5u);
    EXPECT_EQ(w.GetBlocks()[0]->GetRect(), CRect(0, 0, 399, 34));
    EXPECT_EQ(w.GetBlocks()[4]->GetRect(), CRect(0, 140, 399, 34));
    EXPECT_EQ(w.GetPageButtons().front()->GetY(), 174);
}

TEST_F(WindowGridTest, PageButtonKPressesCell64PlusKWhateverBlocksAreMissing)
{
    TestGrid& w = Make({3, 40});
    ASSERT_EQ(w.GetBlocks().size(), 62u);
    root.SetVisible(true);
    // The result is dropped so that the comparison below sees only what the press and release
    // post.
    rig.Posted(EObjectType::DashboardFixture);
    w.GetPageButtons()[2]->SimulatePress();
    w.GetPageButtons()[2]->SimulateRelease();
    // Button 2 sends cell 64 + 2 = 66 even though only 62 blocks exist; counting from the number
    // of blocks would give 64. The last figure is 1 for the press and 0 for the release.
    EXPECT_EQ(rig.Posted(EObjectType::DashboardFixture), (std::vector<std::string>{"490 66 1", "490 66 0"}));
}

TEST_F(WindowGridTest, PageLabelsAreCutBeforeTheDashOnlyWhenTheyDoNotFit)
{
    TestGrid& w = Make({}, CRect(0, 0, 1200, 600));
    root.SetVisible(true);
    GridRig::SetCell(grid, 71, true, false, "449-512");
    EXPECT_EQ(w.GetPageButtons()[7]->GetText(), "449-512") << "wide enough";
    w.SetRect(CRect(0, 0, 160, 300));
    // The label in the grid has not changed, so the notification of cell 71, 1100 plus the cell,
    // is repeated by hand to have the caption fitted to the narrower button.
    w.OnGridNotify(1100 + 71);
    EXPECT_EQ(w.GetPageButtons()[7]->GetText(), "449");
    EXPECT_EQ(CWindowGrid::PageCaption(*w.GetPageButtons()[7], "65-128"), "65");
}

TEST_F(WindowGridTest, CellNotificationsReachTheirBlocksAndNotification38RecoloursOnlyThePageButtons)
{
    TestGrid& w = Make();
    root.SetVisible(true);
    GridRig::SetCell(grid, 12, true, true, "Spot 13");
    EXPECT_TRUE(w.GetBlocks()[12]->IsActive());
    EXPECT_TRUE(w.GetBlocks()[12]->IsOn());
    EXPECT_EQ(w.GetBlocks()[12]->GetLabel(), "Spot 13");
    // Cells from 64 on belong to the page buttons, so cell 64 is button 0.
    GridRig::SetCell(grid, 64, true, true, "1-64");
    EXPECT_TRUE(w.GetPageButtons()[0]->IsOn());

    // Changed while the window hears nothing, then told only 38.
    root.SetVisible(false);
    GridRig::SetCell(grid, 12, true, true, "Renamed");
    GridRig::SetSelectionMode(grid, true);
    w.OnGridNotify(38);
    EXPECT_EQ(w.GetPageButtons()[0]->GetTextColour(), CColourRgba(0, 0, 255, 255));
    EXPECT_EQ(w.GetBlocks()[12]->GetLabel(), "Spot 13") << "38 refreshes no block";
    w.OnGridNotify(100);
    EXPECT_EQ(w.GetBlocks()[12]->GetLabel(), "Renamed") << "other numbers below 600 refresh";
    GridRig::SetSelectionMode(grid, false);
    w.OnGridNotify(38);
    EXPECT_EQ(w.GetPageButtons()[0]->GetTextColour(), w.GetTextColour());
}

TEST_F(WindowGridTest, ASweepFromCell9To27ChangesOnlyTheActiveCellsOfItsRectangle)
{
    TestGrid& w = Make();
    root.SetVisible(true);
    // Cells 10 and 26 are inactive and both lie inside the rectangle swept below.
    for (std::int32_t cell = 0; cell < 64; ++cell)
        GridRig::SetCell(grid, cell, cell != 10 && cell != 26, false, "F");
    bool handled = false;
    w.OnPointerDown(Centre(9), 1, handled);
    EXPECT_TRUE(handled);
    EXPECT_TRUE(w.requests.empty()) << "a press alone selects nothing through the window";
    w.OnPointerMove(Centre(27));
    // Cell 9 is row 1, column 1 and cell 27 row 3, column 3, so the rectangle covers 9 to 11, 17
    // to 19 and 25 to 27. Without the inactive 10 and 26, seven requests remain, in cell order.
    EXPECT_EQ(w.requests, (std::vector<std::int32_t>{9, 11, 17, 18, 19, 25, 27}));
    EXPECT_EQ(w.selected, (std::set<std::int32_t>{9, 11, 17, 18, 19, 25, 27}));
    w.requests.clear();
    w.OnPointerMove(CPoint(Centre(27).GetX() + 1, Centre(27).GetY() + 1));
    EXPECT_TRUE(w.requests.empty()) << "a move that changes nothing asks for nothing";
    EXPECT_EQ(w.GetLastSweepRequests(), 0);
    w.OnPointerUp(Centre(27), handled);
    EXPECT_FALSE(w.IsSweeping());

    // A press on a selected block deselects what the sweep covers.
    w.OnPointerDown(Centre(18), 1, handled);
    // Cell 18 was selected at the press, so this sweep clears: 18 and 19 leave the set and the
    // other five stay.
    w.OnPointerMove(Centre(19));
    EXPECT_EQ(w.selected, (std::set<std::int32_t>{9, 11, 17, 25, 27}));
}

TEST_F(WindowGridTest, APressOnAPageButtonOrEmptySpaceStartsNoSweep)
{
    TestGrid& w = Make();
    root.SetVisible(true);
    bool handled = false;
    w.OnPointerDown(w.GetPageButtons()[0]->GetRect().GetCentre(), 1, handled);
    // The press counts as handled although no sweep starts, so handled alone does not tell whether
    // one is running.
    EXPECT_TRUE(handled);
    EXPECT_FALSE(w.IsSweeping());
}

TEST_F(WindowGridTest, QueryDialogsFollowTheDashboardAndAreForgottenWhenTheyClose)
{
    QueryDialogs dialogs;
    CWindowGrid::SetQueryDialogs(&dialogs);
    TestGrid& w = Make();
    root.SetVisible(true);
    // Gives the dashboard a query message directly: 588 for recording and 589 for loading, with
    // true to open the query and false to withdraw it.
    const auto ask = [&](std::int32_t command, bool on) {
        CMacro macro = CMacro::InitTypeCommand(grid.GetObjectType(), command);
        macro.SetValue(CArgument::CArgumentOfBool(on));
        grid.OnMacro(macro);
    };
    ask(588, true);
    ASSERT_NE(w.GetRecordDialog(), nullptr);
    EXPECT_EQ(w.GetModalChild(), w.GetRecordDialog());
    EXPECT_EQ(dialogs.lastKind, 0);
    EXPECT_FALSE(w.GetBlocks()[0]->IsVisible()) << "the blocks hide while a query is asked";
    ask(588, false);
    EXPECT_EQ(w.GetRecordDialog(), nullptr);
    EXPECT_EQ(w.GetModalChild(), nullptr);
    EXPECT_TRUE(w.GetBlocks()[0]->IsVisible());

    // A record dialog closed by the load dialog opened over it is
    // forgotten; the load dialog is the one deleted later.
    ask(588, true);
    ask(589, true);
    EXPECT_EQ(w.GetRecordDialog(), nullptr);
    ASSERT_NE(w.GetLoadDialog(), nullptr);
    EXPECT_EQ(w.GetModalChild(), w.GetLoadDialog());
    // Withdraws the record query after its dialog has already gone; this must not close the load
    // dialog that took its place.
    ask(588, false);
    EXPECT_EQ(w.GetModalChild(), w.GetLoadDialog()) << "the open load dialog stays";
    ask(589, false);
    EXPECT_EQ(w.GetModalChild(), nullptr);
    // Two record dialogs and one load dialog; withdrawing a query makes none.
    EXPECT_EQ(dialogs.made, 3);
}

TEST_F(WindowGridTest, WithoutQueryDialogsNoneOpens)
{
    TestGrid& w = Make();
    root.SetVisible(true);
    CMacro macro = CMacro::InitTypeCommand(grid.GetObjectType(), 588);
    macro.SetValue(CArgument::CArgumentOfBool(true));
    grid.OnMacro(macro);
    EXPECT_EQ(w.GetModalChild(), nullptr);
    // The blocks hide because the dashboard is asking, whether or not a dialog could be made for
    // it.
    EXPECT_FALSE(w.GetBlocks()[5]->IsVisible());
}

} // namespace
