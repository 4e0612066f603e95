/*
 * Pins the behaviour of CAreaGrid and CAreaGridSmart: column widths, hit tests, selection,
 * scrolling, image memory and drawn pixels. The input tests run on fixtures that hold a grid,
 * settable modifier keys and an owner recording the callbacks; they feed pointer, wheel and tick
 * calls straight to the grid and then read its state and the record. The drawing tests give the
 * grid callbacks for text and colours, draw it and read pixels back. Their expected numbers rest
 * on one layout, with rows 45 apart and 35 taken by the header and by the scrollbar, so changing a
 * layout constant breaks many of them at once.
 */
#include "gui/widgets/AreaGrid.h"
#include "gui/widgets/AreaGridSmart.h"
#include "gui/widgets/AreaScrollbar.h"

#include "gui/widgets/GuardedScreen.h"
#include "support/CaptionContrast.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

using widget_test::GuardedScreen;
using widget_test::WidgetServices;

namespace {

// The queries are set through static calls and so belong to the whole process; one object of this
// type holds them for one test. The lambdas keep its address, so it must not be copied or moved
// while they are set, and the destructor takes them out before the flags are gone.
struct Modifiers
{
    Modifiers()
    {
        CAreaServices::SetModifierQuery([this] { return shift; }, [this] { return control; });
    }
    ~Modifiers() { CAreaServices::SetModifierQuery(nullptr, nullptr); }
    // The lambdas read the flags at the moment they are called, so a test can change one between
    // two presses without setting the queries again.
    bool shift = false;
    bool control = false;
};

// Collects what the grid reports. The handlers are static and get the object back as a void
// pointer, which they cast unchecked, so the pointer registered with them must be an Owner.
struct Owner
{
    std::vector<std::pair<int, int>> presses;
    std::vector<std::pair<int, int>> doubleClicks;
    int selectionChanges = 0;
    static void Press(void* o, CAreaGrid*, std::int32_t c, std::int32_t r)
    {
        static_cast<Owner*>(o)->presses.emplace_back(c, r);
    }
    static void Double(void* o, CAreaGrid*, std::int32_t c, std::int32_t r)
    {
        static_cast<Owner*>(o)->doubleClicks.emplace_back(c, r);
    }
    static void Changed(void* o, CAreaGrid*) { ++static_cast<Owner*>(o)->selectionChanges; }
};

// A point in the middle of a cell, for a grid scrolled to the top.
CPoint CellPoint(const CAreaGrid& grid, int column, int row)
{
    // For the first of seven columns x is 3 + 0 + 51 / 2 = 28, and row 2 gives y = 35 + 2 + 90 +
    // 20 = 147, which lies 20 pixels into that row. The row is not checked, so a test can also ask
    // for a point past the last row or below the grid's edge.
    const CRect rect = grid.GetColumnRect(static_cast<std::uint32_t>(column));
    return CPoint(3 + rect.GetX() + rect.GetWidth() / 2, grid.GetScrollbarWidth() + 2 + row * 45 + 20);
}

class Grid : public ::testing::Test
{
protected:
    Grid()
    {
        grid.SetVisible(true);
        // This size leaves a canvas of 363 by 206: 400 - 35 - 2 across and 250 - 35 - 9 down. That
        // is four whole rows and 26 pixels of a fifth, the base of most numbers in the tests
        // below.
        grid.SetSize(400, 250);
        grid.SetOnCellPress(&owner, &Owner::Press);
        grid.SetOnCellDoubleClick(&owner, &Owner::Double);
        grid.SetOnSelectionChange(&owner, &Owner::Changed);
    }
    // Leaves the pointer down, so a move that follows is a drag until Release is called. The flag
    // starts false to show that the grid itself sets it.
    void Press(const CPoint& p)
    {
        bool handled = false;
        grid.OnPointerDown(p, 1, handled);
        EXPECT_TRUE(handled);
    }
    // Lets go at the grid's origin, wherever the press was: a pressed grid has to handle the
    // release at any point.
    void Release()
    {
        bool handled = false;
        grid.OnPointerUp(CPoint(0, 0), handled);
        EXPECT_TRUE(handled);
    }
    // Gives far more ticks than a glide needs. One row of 45 arrives in four: 33, 42, 44 and then
    // the snap to 45.
    void Glide()
    {
        for (int i = 0; i < 100; ++i)
            grid.OnTick(0.04);
    }

    // The order of these members matters. The services and modifier queries are set up before the
    // grid, and as members are destroyed in reverse, they and the owner, whose address the grid
    // was given, outlive it.
    WidgetServices services;
    Modifiers modifiers;
    Owner owner;
    CAreaGrid grid{nullptr, true};
};

TEST_F(Grid, EqualColumnsShareTheWidthAndTheLastTakesTheRest)
{
    struct Case
    {
        std::uint32_t columns;
        std::int32_t width;
        std::int32_t lastWidth;
    };
    // With seven columns the first six end at 6 * 51 = 306 and the last, 54 wide, ends at 360; the
    // hit tests below use these edges. A column's rectangle is 44 high, one less than the distance
    // between rows.
    for (const Case& c : {Case{7, 51, 54}, Case{3, 119, 119}, Case{1, 359, 359}}) {
        grid.SetColumnCount(c.columns);
        for (std::uint32_t i = 0; i + 1 < c.columns; ++i)
            EXPECT_EQ(grid.GetColumnRect(i), CRect(std::int32_t(i) * c.width, 0, c.width, 44)) << c.columns;
        EXPECT_EQ(grid.GetColumnRect(c.columns - 1).GetWidth(), c.lastWidth) << c.columns;
        // An index past the last column is answered with the last column's rectangle, not an empty
        // one.
        EXPECT_EQ(grid.GetColumnRect(99), grid.GetColumnRect(c.columns - 1)) << "past the last column";
    }
    // Counts are brought into the range 1 to 32, so there is a column to draw and to hit even
    // after a count of 0.
    grid.SetColumnCount(0);
    EXPECT_EQ(grid.GetColumnCount(), 1u);
    grid.SetColumnCount(40);
    EXPECT_EQ(grid.GetColumnCount(), 32u);
}

TEST_F(Grid, StoredWidthsPlaceColumnsAndTheLastFillsTheGrid)
{
    // Until this call the columns share the width equally and stored widths do not place them.
    grid.SetFixedColumns(false);
    grid.SetColumnCount(3);
    grid.SetColumnWidth(0, 100);
    grid.SetColumnWidth(1, 80);
    EXPECT_EQ(grid.GetColumnRect(1), CRect(100, 0, 80, 44));
    // The last column starts at 100 + 80 = 180 and fills the rest of the 363 pixels, whatever
    // width is stored for it.
    EXPECT_EQ(grid.GetColumnRect(2), CRect(180, 0, 183, 44));
    // A column without a stored width reports 50.
    EXPECT_EQ(grid.GetColumnWidth(5), 50);
    EXPECT_EQ(grid.GetSpreadColumnWidth(1, 2), 132) << "400 - 35 - 100 over two";
    // Index 3 lies past the three columns in use, yet its width is stored and column 2 gets a
    // default entry of 50 before it. Both count when columns 0 and 1 share the rest: 400 - 35 - 10
    // - 50 = 305, halved and truncated to 152.
    grid.SetColumnWidth(3, 10);
    EXPECT_EQ(grid.GetSpreadColumnWidth(0, 1), (400 - 35 - 10 - 50) / 2) << "the filler entry of column 2 counts";
}

TEST_F(Grid, HitTestsOnEdgesHeaderAndPastTheEnd)
{
    grid.SetColumnCount(7); // 51 wide, last 54
    grid.SetRowCount(3);
    struct Case
    {
        int x, y, column, row;
    };
    // x is shifted by -3, y by -(35 + 2).
    const Case cases[] = {
        {3 + 51, 37 + 1, 0, 0},       // right edge of column 0 belongs to it
        {3 + 52, 37 + 1, 1, 0},       // one further: column 1
        {3 + 1, 37 + 45, 0, 0},       // bottom edge of row 0
        {3 + 1, 37 + 46, 0, 1},
        {3 + 1, 36, 0, -1},           // header
        {3 + 1, 37 + 45 * 10, 0, 9},  // far past the last row
        {3 + 306 + 54, 40, 6, 0},     // right edge of the last column
        {3 + 306 + 55, 40, 7, 0},     // past it: the last width repeats
        {3 + 306 + 54 * 3, 40, 8, 0},
    };
    // The outputs start at -5, which no case expects, so a result that was not written shows.
    // Right and bottom edges belong to the cell they close: a shifted y of 450 is still row 9.
    // Past the last column the count goes on in steps of its width: shifted x 468 is 108 past the
    // edge at 360, two widths of 54, hence column 8. Callers must therefore compare the result
    // with the real counts themselves.
    for (const Case& c : cases) {
        std::int32_t column = -5, row = -5;
        grid.CellAtPoint(CPoint(c.x, c.y), column, row);
        EXPECT_EQ(column, c.column) << c.x << "," << c.y;
        EXPECT_EQ(row, c.row) << c.x << "," << c.y;
    }
}

// A column squeezed to no width (a label column on a narrow grid) takes no
// point, and the columns after it are still hit.
TEST_F(Grid, AColumnOfNoWidthLeavesTheLaterColumnsReachable)
{
    grid.SetFixedColumns(false);
    grid.SetColumnCount(4);
    grid.SetColumnWidth(0, 40);
    grid.SetColumnWidth(1, 0);
    grid.SetColumnWidth(2, 80);
    grid.SetRowCount(2);
    struct Case
    {
        int x, column;
    };
    // Column 0 covers shifted x up to 40 and column 2 goes from 41 to 120, so column 1 has no
    // pixel between them. A search that stopped at the empty column would miss columns 2 and 3.
    for (const Case& c : {Case{3 + 20, 0}, Case{3 + 40, 0}, Case{3 + 41, 2}, Case{3 + 120, 2}, Case{3 + 121, 3}}) {
        std::int32_t column = -5, row = -5;
        grid.CellAtPoint(CPoint(c.x, 40), column, row);
        EXPECT_EQ(column, c.column) << c.x;
        EXPECT_EQ(row, 0) << c.x;
    }
}

TEST_F(Grid, PressesSelectCellsAndCallTheOwnerOnlyForRows)
{
    grid.SetColumnCount(3);
    grid.SetRowCount(4);
    // A y of 20 lies above the first row at 37. The press still selects the top cell of its
    // column, but the owner is not called.
    Press(CPoint(CellPoint(grid, 1, 0).GetX(), 20)); // header
    EXPECT_TRUE(owner.presses.empty());
    EXPECT_EQ(grid.GetSelection(), CRect(1, 0, 1, 1));
    Release();
    // The row equal to the count is still selected as one cell. The row after it keeps its
    // position but gets a selection of no width and no height. The owner is called for both, so a
    // handler must check the row before using it as an index.
    Press(CellPoint(grid, 2, 4)); // the row count itself
    EXPECT_EQ(owner.presses.back(), std::make_pair(2, 4));
    EXPECT_EQ(grid.GetSelection(), CRect(2, 4, 1, 1));
    Release();
    Press(CellPoint(grid, 0, 5)); // beyond
    EXPECT_EQ(owner.presses.back(), std::make_pair(0, 5));
    EXPECT_EQ(grid.GetSelection(), CRect(0, 5, 0, 0));
    Release();
}

TEST_F(Grid, ShiftPressesSpanFromTheSelectionsCorner)
{
    grid.SetRowCount(20);
    // Makes room for row 7, whose point lies at y = 37 + 315 + 20 = 372, below the fixture's usual
    // 250.
    grid.SetSize(400, 600);
    grid.SetSelection(CRect(0, 2, 1, 2));
    modifiers.shift = true;
    Press(CellPoint(grid, 0, 7));
    Release();
    // Rows 2 to 7 make six. The next press spans from row 2 the other way, rows 0 to 2, so the
    // corner stays where the selection began and does not follow the last press.
    EXPECT_EQ(grid.GetSelection(), CRect(0, 2, 1, 6));
    Press(CellPoint(grid, 0, 0));
    Release();
    EXPECT_EQ(grid.GetSelection(), CRect(0, 0, 1, 3));
}

TEST_F(Grid, DraggingSpansPressAndPointerCellsWithoutScrolling)
{
    grid.SetColumnCount(3);
    grid.SetRowCount(10);
    Press(CellPoint(grid, 2, 3));
    grid.OnPointerMove(CellPoint(grid, 0, 1));
    // The selection is the box around the pressed cell and the one under the pointer: columns 0 to
    // 2 and rows 1 to 3, given as position and size. The pressed cell stays a corner, so the next
    // move gives columns 1 to 2 and rows 0 to 3.
    EXPECT_EQ(grid.GetSelection(), CRect(0, 1, 3, 3));
    grid.OnPointerMove(CPoint(CellPoint(grid, 1, 0).GetX(), 10)); // over the header: row 0
    EXPECT_EQ(grid.GetSelection(), CRect(1, 0, 2, 4));
    // Dragging over the header clamps the row to 0 and must not scroll the list.
    EXPECT_EQ(grid.GetScrollOffset(), 0);
    Release();
    grid.OnPointerMove(CellPoint(grid, 0, 0));
    EXPECT_EQ(grid.GetSelection(), CRect(1, 0, 2, 4)) << "no drag after the release";
    Press(CPoint(10, 10));
    grid.OnPointerMove(CPoint(200, 10));
    // A drag that starts and stays in the header touches no row, so its height is 0.
    EXPECT_EQ(grid.GetSelection().GetHeight(), 0) << "header to header";
}

TEST_F(Grid, DoubleClicksSelectAColumnOrReachTheOwner)
{
    grid.SetColumnCount(3);
    grid.SetRowCount(12);
    bool handled = false;
    // In the header a double click takes the whole column, all 12 rows, and stays within the grid.
    // On a row it is passed to the owner, as the second half of the test shows.
    grid.OnDoubleClick(CPoint(CellPoint(grid, 1, 0).GetX(), 10), 1, handled);
    EXPECT_TRUE(handled);
    EXPECT_EQ(grid.GetSelection(), CRect(1, 0, 1, 12));
    EXPECT_TRUE(owner.doubleClicks.empty());
    grid.OnDoubleClick(CellPoint(grid, 2, 2), 1, handled);
    ASSERT_EQ(owner.doubleClicks.size(), 1u);
    EXPECT_EQ(owner.doubleClicks[0], std::make_pair(2, 2));
}

TEST_F(Grid, SelectionChangesAreToldOnceAndEqualSelectionsNotAtAll)
{
    grid.SetRowCount(5);
    grid.SetSelection(CRect(0, 1, 1, 1));
    // Setting the same rectangle again must not call the owner, or a handler that sets the
    // selection back would keep calling itself.
    grid.SetSelection(CRect(0, 1, 1, 1));
    EXPECT_EQ(owner.selectionChanges, 1);
    grid.SetSelection(CRect(0, 5, 1, 1));
    EXPECT_EQ(grid.GetSelection(), CRect(0, 5, 1, 1)) << "the row count itself stays";
}

TEST_F(Grid, RowCountsAreCutAndTheVisibleRowsFollowTheHeight)
{
    // Up to the watch-set limit: a big show's 100 bars of 32 cells list whole.
    grid.SetRowCount(3200);
    EXPECT_EQ(grid.GetRowCount(), 3200u);
    grid.SetRowCount(10000);
    EXPECT_EQ(grid.GetRowCount(), 8192u);
    // Canvas 250 - 35 - 9 = 206: four whole rows.
    EXPECT_EQ(grid.GetVisibleRowCount(), 4u);
    // The scrollbar counts in rows and not in pixels: its total is the cut row count and its page
    // the number of whole rows.
    EXPECT_EQ(grid.GetScrollbar()->GetTotal(), 8192u);
    EXPECT_EQ(grid.GetScrollbar()->GetPage(), 4u);
    grid.SetRowCount(0);
    EXPECT_EQ(grid.GetRowCount(), 0u);
}

TEST_F(Grid, TheWheelStepsOneRowAndStopsAtBothEnds)
{
    grid.SetRowCount(10);
    bool handled = false;
    grid.OnWheel(CPoint(50, 50), 1, handled);
    EXPECT_TRUE(handled);
    EXPECT_EQ(grid.GetScrollTarget(), 0) << "at the top";
    // A negative wheel step moves down the list. It changes the target at once, while the offset
    // follows with the ticks, which is why the test glides before reading the offset.
    grid.OnWheel(CPoint(50, 50), -1, handled);
    EXPECT_EQ(grid.GetScrollTarget(), 45);
    Glide();
    EXPECT_EQ(grid.GetScrollOffset(), 45);
    // Jumps without gliding, so the offset can be read with no tick in between.
    grid.ScrollToEnd();
    const std::int32_t end = grid.GetScrollOffset();
    EXPECT_EQ(end, 10 * 45 - 206);
    // The offset 244 is 5.4 rows, which alone would truncate to 5. At the end the position has to
    // be the total less the page, 10 - 4 = 6, or the bar would stop short of its track's end.
    EXPECT_EQ(grid.GetScrollbar()->GetPosition(), 6u) << "scrolled to the end";
    grid.OnWheel(CPoint(50, 50), -1, handled);
    Glide();
    EXPECT_EQ(grid.GetScrollOffset(), end) << "at the end";
    grid.OnWheel(CPoint(50, 50), 1, handled);
    Glide();
    EXPECT_LT(grid.GetScrollOffset(), end);
}

TEST_F(Grid, GlidingCoversThreeQuartersPerTickAndSnapsAtOne)
{
    grid.SetRowCount(100);
    grid.ScrollToRow(20, false); // first = 20 - 2 = 18: 810
    EXPECT_EQ(grid.GetScrollTarget(), 18 * 45);
    std::vector<std::int32_t> offsets;
    for (int i = 0; i < 12; ++i) {
        grid.OnTick(0.04);
        offsets.push_back(grid.GetScrollOffset());
    }
    // 810 * 0.75 = 607; then 607 + 152 (202.5 -> 151.5 truncated 151)...
    std::int32_t expected = 0;
    // Repeats the grid's rule in whole pixels: 607, 759, 797, 806, 809, then 810. Each step is
    // truncated, so a distance of 1 would give a step of 0 and stay at 809 for good; the snap at a
    // distance of 1 ends the glide on the sixth tick.
    for (std::size_t i = 0; i < offsets.size(); ++i) {
        const std::int32_t d = 810 - expected;
        expected = (d == 1 || d == -1) ? 810 : expected + static_cast<std::int32_t>(0.75 * d);
        EXPECT_EQ(offsets[i], expected) << "tick " << i;
    }
    EXPECT_EQ(offsets[0], 607);
    EXPECT_EQ(offsets.back(), 810);
}

// A grid at its target rests from ticks; a new target, a jump and a let go
// press have it glide again from the next tick on.
TEST_F(Grid, AGridAtItsTargetRestsUntilItHasSomewhereToGlide)
{
    grid.SetRowCount(100);
    grid.Tick(0.04);
    EXPECT_TRUE(grid.IsSubtreeResting());
    grid.ScrollToRow(20, false);
    EXPECT_FALSE(grid.IsSubtreeResting());
    // The way to 810 takes six ticks, so the grid stands at its target well before the loop ends.
    for (int i = 0; i < 12; ++i)
        grid.Tick(0.04);
    EXPECT_EQ(grid.GetScrollOffset(), 18 * 45);
    grid.Tick(0.04);
    EXPECT_TRUE(grid.IsSubtreeResting());

    // The scrollbar jumps the rows; the grid has then reached its target.
    grid.ScrollToRow(60, true);
    grid.Tick(0.04);
    EXPECT_EQ(grid.GetScrollOffset(), 58 * 45);
    EXPECT_TRUE(grid.IsSubtreeResting());

    // Sets a target 900 pixels up, from row 58 to row 38, and then holds the pointer down. The
    // press only suspends the glide; the target is kept, and the release lets the grid go on to
    // it.
    grid.ScrollToRow(40, false);
    Press(CellPoint(grid, 0, 1));
    grid.Tick(0.04);
    EXPECT_EQ(grid.GetScrollOffset(), 58 * 45) << "no gliding while pressed";
    Release();
    grid.Tick(0.04);
    EXPECT_LT(grid.GetScrollOffset(), 58 * 45);
    for (int i = 0; i < 20; ++i)
        grid.Tick(0.04);
    EXPECT_EQ(grid.GetScrollOffset(), 38 * 45);
    EXPECT_TRUE(grid.IsSubtreeResting());
}

TEST_F(Grid, ScrollingShortListsStaysAtTheTop)
{
    grid.SetRowCount(2);
    // Two rows take 90 of the canvas's 206 pixels, so the furthest offset would be negative and
    // has to be held at 0. The first row asked for, 1 - 2 = -1, is held there too.
    grid.ScrollToRow(1, true);
    EXPECT_EQ(grid.GetScrollOffset(), 0);
    grid.ScrollToEnd();
    EXPECT_EQ(grid.GetScrollOffset(), 0);
    EXPECT_EQ(grid.GetScrollbar()->GetPosition(), 0u);
}

TEST_F(Grid, RowsShownAfterScrollingTenRows)
{
    grid.SetRowCount(100);
    grid.ScrollToRow(12, true); // first 12 - 4 / 2 = 10
    EXPECT_EQ(grid.GetScrollOffset(), 450);
    // At offset 450 row 9 ends right at the top edge. Row 14 starts at 630 - 450 = 180 and shows
    // 26 of its 45 pixels, but a row cut by the edge does not count as visible.
    EXPECT_FALSE(grid.IsRowVisible(9));
    for (int r = 10; r < 14; ++r)
        EXPECT_TRUE(grid.IsRowVisible(r)) << r;
    EXPECT_FALSE(grid.IsRowVisible(14));
    EXPECT_EQ(grid.GetScrollbar()->GetPosition(), 10u);
}

TEST_F(Grid, TheScrollbarMovesTheRowsAtOnce)
{
    grid.SetRowCount(100);
    // The sign is that of the wheel: -1 goes one row down. Offset and target move together, so no
    // later tick pulls the rows back.
    grid.GetScrollbar()->Step(-1);
    EXPECT_EQ(grid.GetScrollOffset(), 45);
    EXPECT_EQ(grid.GetScrollTarget(), 45);
}

TEST_F(Grid, ALongListHoldsImagesOnlyForTheRowsItShows)
{
    grid.SetSize(1900, 1000);
    grid.SetRowCount(8);
    const std::size_t few = grid.GetRowImagePixelCount();
    grid.SetRowCount(8192);
    const std::size_t many = grid.GetRowImagePixelCount();
    EXPECT_EQ(many, few);
    // Canvas and 21 + 2 row images, about 15 MB; one image per row would be 8192 x 1863 x 45 pixels (687 MB).
    EXPECT_LT(many * 4, std::size_t(20) << 20);
    // Writes the figure into the test report, so a change in size can be seen while the test still
    // passes.
    RecordProperty("row_image_bytes", std::to_string(many * 4));
}

struct Item
{
    int id;
};

// Answers the typed grid's questions with six items, while the fixture gives the grid ten rows, so
// rows 6 to 9 have no item. ItemAt hands out pointers into the vector, so it must not grow or
// shrink while the grid may still hold them.
struct SmartOwner
{
    std::vector<Item> items{{0}, {1}, {2}, {3}, {4}, {5}};
    std::vector<int> emptyRows;
    std::vector<std::pair<int, std::vector<int>>> calls;
    int asked = 0;
    float progress = 0;
    static std::int32_t Count(void* o, CAreaGridSmart<Item>*)
    {
        return std::int32_t(static_cast<SmartOwner*>(o)->items.size());
    }
    static Item* ItemAt(void* o, CAreaGridSmart<Item>*, std::int32_t row)
    {
        auto* self = static_cast<SmartOwner*>(o);
        ++self->asked;
        // The grid has to keep to the rows that Count reports. These checks fail the test if it
        // asks for one outside them, even when the choice it then sends looks right.
        EXPECT_GE(row, 0);
        EXPECT_LT(row, std::int32_t(self->items.size()));
        // Rows listed here lie inside the count but have no item, which the grid learns from a
        // null pointer.
        for (int e : self->emptyRows)
            if (e == row)
                return nullptr;
        return &self->items[std::size_t(row)];
    }
    static void Chosen(void* o, CAreaGridSmart<Item>* grid, std::int32_t reason)
    {
        // Copies the ids at once, since the list belongs to the grid and another press may change
        // it before the test compares.
        std::vector<int> ids;
        for (Item* item : grid->m_chosenItems)
            ids.push_back(item->id);
        static_cast<SmartOwner*>(o)->calls.emplace_back(reason, ids);
    }
    static void Cell(void* o, CAreaGridSmart<Item>*, std::int32_t, std::int32_t, std::string& text,
                     CColourRgba& colour, bool&, std::vector<CQuorvixImage>&, float& progress)
    {
        // The progress comes from the owner, so a test can draw the same cell with and without a
        // bar. The colour set here is the one the bar is drawn in.
        text = "x";
        colour = CColourRgba(0, 200, 0, 255);
        progress = static_cast<SmartOwner*>(o)->progress;
    }
};

class SmartGrid : public ::testing::Test
{
protected:
    SmartGrid()
    {
        grid.SetVisible(true);
        grid.SetSize(400, 600);
        grid.SetRowCount(10);
        // Each callback has an owner pointer of its own and here all four get the same object. The
        // typed cell callback itself stays unset until the progress bar test sets it.
        grid.m_countOwner = grid.m_itemOwner = grid.m_chosenOwner = grid.m_typedCellOwner = &owner;
        grid.m_count = &SmartOwner::Count;
        grid.m_item = &SmartOwner::ItemAt;
        grid.m_chosen = &SmartOwner::Chosen;
    }
    void Press(int row)
    {
        bool handled = false;
        grid.OnPointerDown(CellPoint(grid, 0, row), 1, handled);
        EXPECT_TRUE(handled);
        grid.OnPointerUp(CPoint(0, 0), handled);
        // The flag is still true from the press, so finding it false proves that the release
        // writes it. The typed grid does not claim the release, unlike the plain grid in the
        // fixture above.
        EXPECT_FALSE(handled);
    }

    WidgetServices services;
    Modifiers modifiers;
    SmartOwner owner;
    CAreaGridSmart<Item> grid{nullptr, true};
};

TEST_F(SmartGrid, PressesChooseAnItemOrClear)
{
    Press(2);
    ASSERT_EQ(owner.calls.size(), 1u);
    // The number sent with the items tells what to do with them: 2 comes with the new list of
    // chosen items, 0 with an empty list when the row has none, and 3 with the single item of a
    // Ctrl press.
    EXPECT_EQ(owner.calls[0], std::make_pair(2, std::vector<int>{2}));
    EXPECT_EQ(grid.GetSelection(), CRect(0, 2, 1, 1));
    EXPECT_EQ(grid.GetAnchorRow(), 2);
    // Row 8 is a row of the grid without an item. The choice is cleared, yet the cell is still
    // selected.
    Press(8); // no item there
    EXPECT_EQ(owner.calls.back(), std::make_pair(0, std::vector<int>{}));
    EXPECT_EQ(grid.GetSelection(), CRect(0, 8, 1, 1));
}

TEST_F(SmartGrid, ShiftRangesRunFromTheAnchorAndCtrlToggles)
{
    Press(2);
    modifiers.shift = true;
    Press(5);
    EXPECT_EQ(owner.calls.back(), std::make_pair(2, std::vector<int>{2, 3, 4, 5}));
    Press(0);
    // The second Shift press gives rows 0 to 5 and not just 0 to 2: rows 3 to 5 of the range
    // before stay in the list.
    EXPECT_EQ(owner.calls.back(), std::make_pair(2, std::vector<int>{0, 1, 2, 3, 4, 5}));
    EXPECT_EQ(grid.GetSelection(), CRect(0, 2, 1, 1)) << "Shift presses leave the cells alone";
    modifiers.shift = false;
    modifiers.control = true;
    Press(4);
    // Row 4 is already in the chosen range, but the call names just the pressed item and not the
    // list that would result.
    EXPECT_EQ(owner.calls.back(), std::make_pair(3, std::vector<int>{4}));
    EXPECT_EQ(grid.GetSelection(), CRect(0, 2, 1, 1));
    EXPECT_FALSE(grid.IsPressed());
    for (const auto& call : owner.calls)
        EXPECT_NE(call.first, 1) << "never sent";
}

TEST_F(SmartGrid, AShiftPressPastTheItemsOrBeforeAnyPress)
{
    modifiers.shift = true;
    Press(2);
    EXPECT_EQ(owner.calls.back(), std::make_pair(2, std::vector<int>{0, 1, 2})) << "no anchor: from row 0";
    modifiers.shift = false;
    Press(8);
    modifiers.shift = true;
    Press(3);
    // The press on row 8 found no item, so the range starts from the last row that has one, row 5.
    // It is sent in ascending order although the second press lies above the first.
    EXPECT_EQ(owner.calls.back(), std::make_pair(2, std::vector<int>{3, 4, 5})) << "from the last item";
}

TEST_F(SmartGrid, AnUpwardDragChoosesRowsInAscendingOrder)
{
    bool handled = false;
    grid.OnPointerDown(CellPoint(grid, 0, 3), 1, handled);
    grid.OnPointerMove(CellPoint(grid, 0, 1));
    // The drag went from row 3 up to row 1, but the items are listed from the top, so a receiver
    // can rely on the order of the rows.
    EXPECT_EQ(owner.calls.back(), std::make_pair(2, std::vector<int>{1, 2, 3}));
    EXPECT_EQ(grid.GetSelection(), CRect(0, 1, 1, 3));
    owner.emptyRows = {2};
    // The drag now spans rows 3 to 9, and the items end at row 5. The range has to be cut before
    // the items are fetched, as ItemAt fails the test for row 6 and beyond.
    grid.OnPointerMove(CellPoint(grid, 0, 9));
    EXPECT_EQ(owner.calls.back(), std::make_pair(2, std::vector<int>{3, 4, 5})) << "only rows with items";
}

TEST_F(SmartGrid, TheProgressBarRunsAlongTheBottomOfTheCell)
{
    grid.m_typedCell = &SmartOwner::Cell;
    owner.progress = 0.5f;
    CQuorvixImage cell(200, 44);
    cell.Fill(CColourRgba(0, 0, 0, 255), false);
    grid.DrawCell(0, 0, cell);
    const CColourRgba bar(0, 200, 0, 255);
    // Half of 200 pixels is 100, so the bar covers x from 0 to 99, and it is five pixels high, y
    // from 39 to 43. The two checks that follow sit one pixel outside its right and top edges.
    EXPECT_EQ(cell.GetPixelXY(0, 39), bar);
    EXPECT_EQ(cell.GetPixelXY(99, 43), bar);
    EXPECT_NE(cell.GetPixelXY(100, 43), bar);
    EXPECT_NE(cell.GetPixelXY(50, 38), bar);
    // With no progress not even the first pixel of the bar may be drawn. The cell is filled again
    // first, or the old bar would still be there.
    owner.progress = 0;
    cell.Fill(CColourRgba(0, 0, 0, 255), false);
    grid.DrawCell(0, 0, cell);
    EXPECT_NE(cell.GetPixelXY(0, 43), bar);
}

TEST(GridDrawing, StaysInsideItsRectangleAndShowsItsRows)
{
    WidgetServices services;
    GuardedScreen screen(400, 250);
    auto* grid = new CAreaGrid(nullptr, true);
    grid->SetColumnCount(3);
    grid->SetCellCallback(nullptr, [](void*, CAreaGrid*, std::int32_t c, std::int32_t r, std::string& text,
                                      CColourRgba&, bool& highlighted, std::vector<CQuorvixImage>&) {
        text = "Cell " + std::to_string(c) + "/" + std::to_string(r);
        highlighted = r == 1;
    });
    grid->SetHeaderCallback(nullptr, [](void*, CAreaGrid*, std::int32_t c, std::string& text) {
        text = "Column " + std::to_string(c);
    });
    screen.Place(grid);
    grid->SetRowCount(30);
    grid->SetBackgroundColour(CColourRgba(10, 10, 10, 255));
    grid->SetTextColour(CColourRgba(200, 100, 0, 255));
    screen.Render();
    // Counts the pixels around the grid that drawing has changed. It is checked again after the
    // scroll, when other rows are cut by the bottom edge.
    EXPECT_EQ(screen.TouchedGuardPixels(*grid), 0);
    // Row 1 is highlighted: filled opaquely with the text colour's red, green
    // and blue times 0.6 (truncated), whatever lies below the grid.
    const CColourRgba plain = screen.screen.GetPixelXY(7 + 3 + 3 + 2, 7 + 35 + 3 + 2);
    const CColourRgba fill = screen.screen.GetPixelXY(7 + 3 + 3 + 2, 7 + 35 + 3 + 45 + 2);
    EXPECT_EQ(plain, CColourRgba(10, 10, 10, 255));
    EXPECT_EQ(fill, CColourRgba(120, 60, 0, 255));
    grid->ScrollToRow(25, true);
    screen.Render();
    EXPECT_EQ(screen.TouchedGuardPixels(*grid), 0);
}

TEST(GridDrawing, AHiddenGridHoldsNoPicturesAndLooksTheSameWhenShownAgain)
{
    WidgetServices services;
    GuardedScreen screen(400, 250);
    auto* grid = new CAreaGrid(nullptr, true);
    grid->SetColumnCount(2);
    grid->SetCellCallback(nullptr, [](void*, CAreaGrid*, std::int32_t c, std::int32_t r, std::string& text,
                                      CColourRgba&, bool& highlighted, std::vector<CQuorvixImage>&) {
        text = "Cell " + std::to_string(c) + "/" + std::to_string(r);
        highlighted = r == 2;
    });
    grid->SetHeaderCallback(nullptr, [](void*, CAreaGrid*, std::int32_t c, std::string& text) {
        text = "Column " + std::to_string(c);
    });
    screen.Place(grid);
    grid->SetRowCount(30);
    grid->SetTextColour(CColourRgba(200, 100, 0, 255));
    // Layout alone must not allocate images: they are made when the grid is first drawn.
    EXPECT_EQ(grid->GetRowImagePixelCount(), 0u) << "laid out but not drawn yet";
    EXPECT_EQ(grid->GetFrameImagePixelCount(), 0u) << "laid out but not drawn yet";

    screen.Render();
    // Takes a copy, as the same screen is drawn on again for the comparison below.
    const CQuorvixImage shown = screen.screen;
    // The canvas, 363 x 206, and one row image of its width, 45 high.
    EXPECT_EQ(grid->GetRowImagePixelCount(), std::size_t(363) * 206 + std::size_t(363) * 45);
    EXPECT_GT(grid->GetFrameImagePixelCount(), 0u);

    grid->SetVisible(false);
    EXPECT_EQ(grid->GetRowImagePixelCount(), 0u);
    EXPECT_EQ(grid->GetFrameImagePixelCount(), 0u);
    // Laid out again while hidden (its window resized or recoloured), it still holds none.
    grid->SetTextColour(CColourRgba(200, 100, 0, 255));
    // The colour set again above is the old one, so the layout may be redone but the picture
    // compared later has to be the same.
    grid->Layout();
    EXPECT_EQ(grid->GetRowImagePixelCount(), 0u);
    EXPECT_EQ(grid->GetFrameImagePixelCount(), 0u);

    grid->SetVisible(true);
    // Wipes the first picture from the screen. Without this a grid that drew nothing when shown
    // again would still pass the comparison.
    screen.screen.Fill(GuardedScreen::Guard(), false);
    screen.Render();
    EXPECT_FALSE(screen.screen.Differs(shown)) << "shown again, the grid draws the same pixels";
    // Scrolled, every row drawn comes from the one row image: rows far down look as the same rows drawn from the top.
    grid->ScrollToRow(20, true);
    screen.Render();
    // The count is the same as before the scroll, 74778 pixels for the canvas and 16335 for the
    // row, so rows far down the list bring no images of their own.
    EXPECT_EQ(grid->GetRowImagePixelCount(), std::size_t(363) * 206 + std::size_t(363) * 45);
}

TEST(GridDrawing, TheHighlightScalesTheColourAndKeepsItsAlpha)
{
    WidgetServices services;
    CAreaGrid grid(nullptr, true);
    // Red, green and blue are multiplied by 0.6 and truncated, not rounded: 208 gives 124.8 and so
    // 124, 128 gives 76, and 1 gives 0. The alpha passes unchanged, so a translucent text colour
    // has a translucent highlight.
    const struct
    {
        CColourRgba text;
        CColourRgba highlight;
    } cases[] = {
        {CColourRgba(208, 208, 208, 255), CColourRgba(124, 124, 124, 255)},
        {CColourRgba(255, 128, 1, 255), CColourRgba(153, 76, 0, 255)},
        {CColourRgba(100, 50, 25, 128), CColourRgba(60, 30, 15, 128)},
    };
    for (const auto& c : cases) {
        grid.SetTextColour(c.text);
        EXPECT_EQ(grid.GetHighlightColour(), c.highlight);
    }
}

} // namespace

namespace {

// Every highlighted row reads at 4.5:1 as the screen shows it, whatever
// colour its source gives it, opaque or translucent, in the colours every
// list uses and in a translucent text colour of the grid's own (whose
// highlight is translucent too).
struct HighlightLook
{
    const char* name;
    CColourRgba text;
    CColourRgba background;
};

class HighlightedRows : public ::testing::TestWithParam<HighlightLook>
{
};

TEST_P(HighlightedRows, ReadAtFourAndAHalfToOneInEveryRowColour)
{
    struct Row
    {
        const char* name;
        // Empty for the grid's dim colour, the one a source leaves.
        std::optional<CColourRgba> colour;
    };
    std::vector<Row> rows = {
        {"dim", std::nullopt},
        {"text", GetParam().text},
        {"background", GetParam().background},
        {"orange", CColourRgba(255, 128, 0, 255)},
        {"red", CColourRgba(255, 0, 0, 255)},
        {"dark red", CColourRgba(128, 0, 0, 255)},
        {"yellow", CColourRgba(255, 255, 0, 255)},
        {"green", CColourRgba(0, 255, 0, 255)},
        {"blue", CColourRgba(0, 0, 255, 255)},
        {"white", CColourRgba(255, 255, 255, 255)},
        {"black", CColourRgba(0, 0, 0, 255)},
        {"grey of the highlight", CColourRgba(124, 124, 124, 255)},
        // Translucent colours: their alpha counts once, as the text is drawn.
        {"translucent white", CColourRgba(255, 255, 255, 128)},
        {"translucent black", CColourRgba(0, 0, 0, 160)},
        {"translucent orange", CColourRgba(255, 128, 0, 100)},
        {"faint text", CColourRgba(GetParam().text.GetRed(), GetParam().text.GetGreen(), GetParam().text.GetBlue(), 90)},
        // Drawn, this one's letters come out 18 on the grey highlight
        // (4.49:1), not the 17 a blend by its alpha alone would give.
        {"almost opaque black", CColourRgba(0, 0, 0, 220)},
        {"almost opaque white", CColourRgba(255, 255, 255, 230)},
        {"mid green", CColourRgba(0, 170, 0, 255)},
        {"sky blue", CColourRgba(0, 170, 255, 255)},
        {"translucent mid green", CColourRgba(0, 170, 0, 120)},
        // On a translucent highlight the grid's background shows through
        // the fill: white no longer reads on these there.
        {"lavender", CColourRgba(204, 170, 255, 255)},
        {"light blue", CColourRgba(102, 170, 255, 100)},
    };
    WidgetServices services;
    // Room for all rows at once: 23 rows of 45 are 1035, and with 44 for the header and margins
    // the height is 1079. A row that did not fit would not be measured.
    GuardedScreen screen(400, 45 * int(rows.size()) + 35 + 9);
    auto* grid = new CAreaGrid(nullptr, false);
    grid->SetSize(400, 45 * int(rows.size()) + 35 + 9);
    grid->SetColumnCount(1);
    // The grid is given the address of the vector and the callback reads it while drawing, so the
    // vector has to stay as it is until the screen is rendered.
    grid->SetCellCallback(&rows, [](void* owner, CAreaGrid*, std::int32_t, std::int32_t r, std::string& text,
                                    CColourRgba& colour, bool& highlighted, std::vector<CQuorvixImage>&) {
        const Row& row = (*static_cast<const std::vector<Row>*>(owner))[std::size_t(r)];
        text = "Mobile Booth";
        // Without a colour of its own the row leaves the argument untouched, and the grid's dim
        // colour, filled in beforehand, is used.
        if (row.colour)
            colour = *row.colour;
        highlighted = true;
    });
    grid->SetDetailCallback(nullptr, [](void*, CAreaGrid*, std::int32_t, std::int32_t, std::string& text,
                                        CColourRgba&) { text = "10.0.0.50"; });
    screen.Place(grid);
    grid->SetRowCount(std::uint32_t(rows.size()));
    grid->SetBackgroundColour(GetParam().background);
    grid->SetTextColour(GetParam().text);
    screen.Render();
    // Stops here unless every row is whole on screen, because the loop finds the rows by index and
    // would otherwise measure empty ground.
    ASSERT_EQ(grid->GetVisibleRowCount(), rows.size());
    const CQuorvixImage shown = caption_contrast::AsShown(screen.screen);
    const CRect cell = grid->GetColumnRect(0);
    for (std::size_t r = 0; r < rows.size(); ++r) {
        SCOPED_TRACE(rows[r].name);
        const std::int32_t x = GuardedScreen::kGuard + 3 + cell.GetX();
        // Nothing is scrolled, so row r starts r * 45 below the first. The two strips cover 2 to
        // 20 and 23 to 41 of the cell's 44 pixels, which keeps the label and the second line apart
        // and leaves the cell's edges out.
        const std::int32_t y = GuardedScreen::kGuard + grid->GetHeaderHeight() + 3 + std::int32_t(r) * 45;
        // The label in the upper half of the cell, the second line in the lower.
        for (const CRect& half : {CRect(x + 3, y + 2, cell.GetWidth() - 6, 19),
                                  CRect(x + 3, y + 23, cell.GetWidth() - 6, 19)}) {
            const caption_contrast::SMeasured measured = caption_contrast::Measure(shown, half);
            EXPECT_GE(measured.Ratio(), caption_contrast::kLeast)
                << int(measured.text.GetRed()) << "," << int(measured.text.GetGreen()) << ","
                << int(measured.text.GetBlue()) << " on " << int(measured.ground.GetRed()) << ","
                << int(measured.ground.GetGreen()) << "," << int(measured.ground.GetBlue());
        }
        // A row in a state colour still shows it: either its text keeps the
        // colour or the highlight takes it.
        const CColourRgba colour = rows[r].colour.value_or(grid->GetDimColour());
        // Asks the grid for the colours it picks, as good contrast alone would also be met by
        // turning all text black or white and losing the state colour.
        const CAreaGrid::SCellColours drawn = grid->GetCellColours(colour, grid->GetDimColour(), true);
        // The fill is compared without its alpha, as a fill taken from the row may differ from the
        // row's colour there. Rows in the grid's own dim, text or background colour carry no state
        // and must keep the shared highlight.
        if (colour != grid->GetDimColour() && colour != grid->GetTextColour() && colour != grid->GetBackgroundColour())
            EXPECT_TRUE(drawn.text == colour || (drawn.ownFill && drawn.fill.GetRed() == colour.GetRed() &&
                                                 drawn.fill.GetGreen() == colour.GetGreen() &&
                                                 drawn.fill.GetBlue() == colour.GetBlue()));
        else
            EXPECT_FALSE(drawn.ownFill);
    }
}

// The last argument names each run after its look instead of by number. GoogleTest needs these
// names to be unique and made of letters, digits and underscores, so a new look must not have
// spaces in its name.
INSTANTIATE_TEST_SUITE_P(
    Grid, HighlightedRows,
    ::testing::Values(HighlightLook{"Grey", CColourRgba(208, 208, 208, 255), CColourRgba(48, 48, 48, 255)},
                      HighlightLook{"Amber", CColourRgba(255, 170, 0, 255), CColourRgba(20, 20, 20, 255)},
                      HighlightLook{"TranslucentText", CColourRgba(208, 208, 208, 160), CColourRgba(48, 48, 48, 255)},
                      HighlightLook{"TranslucentWhite", CColourRgba(255, 255, 255, 200), CColourRgba(0, 0, 0, 255)}),
    [](const ::testing::TestParamInfo<HighlightLook>& info) { return std::string(info.param.name); });

// The grid tells where it drew each highlighted cell and the lines on it:
// the cell's pixels outside those lines are the fill, each line holds ink,
// and rows scrolled away are not told.
TEST(GridDrawing, TheHighlightsShownAreWhereTheHighlightIsDrawn)
{
    WidgetServices services;
    GuardedScreen screen(400, 250);
    auto* grid = new CAreaGrid(nullptr, true);
    grid->SetColumnCount(2);
    grid->SetCellCallback(nullptr, [](void*, CAreaGrid*, std::int32_t c, std::int32_t r, std::string& text,
                                      CColourRgba&, bool& highlighted, std::vector<CQuorvixImage>&) {
        // The second column has neither a label nor a second line, so its highlighted cells have
        // to be reported as well, with no lines on them.
        text = c == 0 ? "Cell " + std::to_string(r) : std::string();
        highlighted = r == 1 || r == 3;
    });
    grid->SetDetailCallback(nullptr, [](void*, CAreaGrid*, std::int32_t c, std::int32_t, std::string& text,
                                        CColourRgba&) { text = c == 0 ? "10.0.0.50" : ""; });
    screen.Place(grid);
    grid->SetRowCount(30);
    grid->SetBackgroundColour(CColourRgba(48, 48, 48, 255));
    grid->SetTextColour(CColourRgba(208, 208, 208, 255));
    grid->SetSelection(CRect(0, 1, 1, 1));
    screen.Render();
    // The highlight of this text colour: 208 * 0.6 = 124.8, truncated.
    const CColourRgba fill(124, 124, 124, 255);
    // A reference to the grid's own list and not a copy, so it is used up before the grid is drawn
    // again and then asked for anew.
    const std::vector<CAreaGrid::SHighlightShown>& shown = grid->GetHighlightsShown();
    ASSERT_EQ(shown.size(), 4u) << "two rows of two cells";
    std::size_t lines = 0;
    for (const CAreaGrid::SHighlightShown& cell : shown) {
        // The grid reports its rectangles in its own coordinates. The screen has a guard margin
        // around the grid, so they are moved by it before pixels are read.
        const CRect on = cell.cell.Translated(CPoint(GuardedScreen::kGuard, GuardedScreen::kGuard));
        const auto inLine = [&](std::int32_t x, std::int32_t y) {
            for (const CRect& line : cell.texts)
                if (line.Translated(CPoint(GuardedScreen::kGuard, GuardedScreen::kGuard)).Contains(CPoint(x, y)))
                    return true;
            return false;
        };
        int other = 0;
        // Two pixels along each side are left out of the count, so what is drawn at the cell's
        // edge does not matter here.
        for (std::int32_t y = on.GetY() + 2; y < on.GetBottom() - 2; ++y)
            for (std::int32_t x = on.GetX() + 2; x < on.GetRight() - 2; ++x)
                if (!inLine(x, y) && screen.screen.GetPixelXY(std::uint32_t(x), std::uint32_t(y)) != fill)
                    ++other;
        EXPECT_EQ(other, 0) << "outside its lines the cell is the highlight";
        for (const CRect& line : cell.texts) {
            ++lines;
            // The right and bottom of a rectangle lie just outside it, so the last pixel inside is
            // one less on both axes.
            EXPECT_TRUE(cell.cell.Contains(line.GetOrigin()) &&
                        cell.cell.Contains(CPoint(line.GetRight() - 1, line.GetBottom() - 1)));
            const CRect onScreen = line.Translated(CPoint(GuardedScreen::kGuard, GuardedScreen::kGuard));
            int ink = 0;
            for (std::int32_t y = onScreen.GetY(); y < onScreen.GetBottom(); ++y)
                for (std::int32_t x = onScreen.GetX(); x < onScreen.GetRight(); ++x)
                    if (screen.screen.GetPixelXY(std::uint32_t(x), std::uint32_t(y)) != fill)
                        ++ink;
            // More than a few stray pixels are asked for, so a rectangle reported beside the text
            // would fail.
            EXPECT_GT(ink, 10);
        }
    }
    EXPECT_EQ(lines, 4u) << "the label and the second line of each first cell";
    // The end of 30 rows is at 30 * 45 - 206 = 1144, where row 25 is the first to show. The list
    // has to be made anew with each drawing, or rows 1 and 3 would remain in it.
    grid->ScrollToEnd();
    screen.Render();
    EXPECT_TRUE(grid->GetHighlightsShown().empty()) << "both rows scrolled away";
}

TEST(GridDrawing, AnUnhighlightedRowKeepsItsColoursAndTheGridsBackground)
{
    WidgetServices services;
    CAreaGrid grid(nullptr, true);
    grid.SetBackgroundColour(CColourRgba(48, 48, 48, 255));
    const CColourRgba orange(255, 128, 0, 255);
    // Without a highlight the colours pass through as given, with no contrast correction even
    // where orange or the dim colour would read poorly on the background.
    const CAreaGrid::SCellColours drawn = grid.GetCellColours(orange, grid.GetDimColour(), false);
    EXPECT_EQ(drawn.fill, grid.GetBackgroundColour());
    EXPECT_EQ(drawn.text, orange);
    EXPECT_EQ(drawn.detail, grid.GetDimColour());
    EXPECT_FALSE(drawn.ownFill);
}

} // namespace

namespace {

// A cell's icons show whole or not at all: where they do not all fit, the
// last ones give way to an ellipsis.
// A list's icons are line drawings in white (a language's letters, a
// source's sign): on the grey highlight white reads at 4.17:1 only, so
// there they take the row's text colour; their coloured parts, and the
// icons of rows not highlighted, keep their colours.
TEST(GridDrawing, WhiteIconsOnAHighlightTakeTheRowsTextColour)
{
    WidgetServices services;
    // High enough for two whole rows, one highlighted and one not, so the same icon can be
    // compared in both.
    GuardedScreen screen(300, 35 + 9 + 2 * 45);
    auto* grid = new CAreaGrid(nullptr, false);
    grid->SetSize(300, 35 + 9 + 2 * 45);
    grid->SetCellCallback(nullptr, [](void*, CAreaGrid*, std::int32_t, std::int32_t r, std::string& text,
                                      CColourRgba&, bool& highlighted, std::vector<CQuorvixImage>& icons) {
        text = "English";
        highlighted = r == 0;
        // Left half white, right half red.
        CQuorvixImage icon(16, 16);
        icon.Fill(CColourRgba(255, 255, 255, 255), false);
        for (std::uint32_t y = 0; y < 16; ++y)
            for (std::uint32_t x = 8; x < 16; ++x)
                icon.SetPixelXY(x, y, CColourRgba(255, 0, 0, 255));
        icons.push_back(icon);
    });
    screen.Place(grid);
    grid->SetRowCount(2);
    grid->SetBackgroundColour(CColourRgba(48, 48, 48, 255));
    grid->SetTextColour(CColourRgba(208, 208, 208, 255));
    screen.Render();
    const CRect cell = grid->GetColumnRect(0);
    // Where the icon starts. It is drawn as high as the cell, so its 16 pixels become 44 and its
    // halves meet at 22; the samples at 10 and 35 lie well inside the white and the red half, away
    // from blended pixels at the seam.
    const std::int32_t x = GuardedScreen::kGuard + 3 + cell.GetX() + 5;
    for (int row = 0; row < 2; ++row) {
        const std::int32_t y = GuardedScreen::kGuard + grid->GetHeaderHeight() + 3 + row * 45 + 22;
        const CColourRgba left = screen.screen.GetPixelXY(std::uint32_t(x + 10), std::uint32_t(y));
        const CColourRgba right = screen.screen.GetPixelXY(std::uint32_t(x + 35), std::uint32_t(y));
        EXPECT_EQ(right, CColourRgba(255, 0, 0, 255)) << "row " << row << ": the coloured part is kept";
        if (row == 0) {
            EXPECT_EQ(left, CColourRgba(0, 0, 0, 255)) << "the row's text is black on the grey highlight";
            // Black on this grey comes to about 5:1, above the limit that white misses.
            EXPECT_GE(caption_contrast::Contrast(left, CColourRgba(124, 124, 124, 255)), caption_contrast::kLeast);
        } else {
            EXPECT_EQ(left, CColourRgba(255, 255, 255, 255)) << "not highlighted: white";
        }
    }
}

TEST(GridDrawing, IconsThatDoNotFitGiveWayToAnEllipsisAndNoneIsCut)
{
    const struct
    {
        int icons;
        int whole;
    } cases[] = {{1, 1}, {2, 2}, {3, 2}, {6, 2}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.icons);
        WidgetServices services;
        GuardedScreen screen(160, 150);
        auto* grid = new CAreaGrid(nullptr, false);
        grid->SetSize(160, 150);
        // The callback captures nothing, and a static variable can be read in a lambda without a
        // capture. It is assigned separately in each round because a static is initialised just
        // once.
        static int count = 0;
        count = c.icons;
        grid->SetCellCallback(nullptr, [](void*, CAreaGrid*, std::int32_t, std::int32_t, std::string&, CColourRgba&,
                                          bool&, std::vector<CQuorvixImage>& icons) {
            for (int i = 0; i < count; ++i) {
                CQuorvixImage icon(8, 8);
                icon.Fill(CColourRgba(255, 255, 255, 255), false);
                icons.push_back(icon);
            }
        });
        screen.Place(grid);
        grid->SetRowCount(1);
        grid->SetBackgroundColour(CColourRgba(10, 10, 10, 255));
        grid->SetTextColour(CColourRgba(200, 100, 0, 255));
        screen.Render();
        EXPECT_EQ(screen.TouchedGuardPixels(*grid), 0);
        const CRect cell = grid->GetColumnRect(0);
        const std::int32_t x0 = GuardedScreen::kGuard + 3 + cell.GetX();
        const std::int32_t y = GuardedScreen::kGuard + grid->GetHeaderHeight() + 3 + cell.GetHeight() / 2;
        // Counts white along the middle line of the cell. The icons are stretched to squares as
        // high as the cell, so two of them give 2 * 44 = 88, and a cut one would add a part of 44.
        // The ellipsis does not count, as the text colour is not white.
        int white = 0;
        for (std::int32_t x = x0; x < x0 + cell.GetWidth(); ++x)
            white += screen.screen.GetPixelXY(std::uint32_t(x), std::uint32_t(y)) == CColourRgba(255, 255, 255, 255);
        EXPECT_EQ(white, c.whole * cell.GetHeight()) << "whole icons only";
    }
}

} // namespace

namespace {

// The rows on screen are each row's cells blended one by one onto a row of
// the grid's background, and the rows blended one below the other onto the
// background: whatever the grid takes shorter ways to that, on a clear,
// an opaque or a half-clear background, with cells of every kind
// (highlighted, with half-clear icons, selected, with two lines), columns
// equal or set, and a part row at the bottom.
TEST(GridDrawing, RowsLookAsTheirCellsBlendedOneByOne)
{
    const struct
    {
        const char* name;
        CColourRgba background;
        bool fixedColumns;
    } cases[] = {
        {"clear", CColourRgba(0, 0, 0, 0), false},
        {"clear in a colour", CColourRgba(90, 10, 10, 0), true},
        {"opaque", CColourRgba(20, 30, 40, 255), false},
        {"opaque, set columns", CColourRgba(20, 30, 40, 255), true},
        {"half clear", CColourRgba(20, 30, 40, 128), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        WidgetServices services;
        GuardedScreen screen(420, 300);
        auto* grid = new CAreaGrid(nullptr, true);
        grid->SetSize(420, 300);
        grid->SetColumnCount(3);
        if (c.fixedColumns) {
            grid->SetFixedColumns(true);
            grid->SetColumnWidth(0, 90);
            grid->SetColumnWidth(1, 150);
            grid->SetColumnWidth(2, 60);
        }
        grid->SetCellCallback(nullptr, [](void*, CAreaGrid*, std::int32_t column, std::int32_t row, std::string& text,
                                          CColourRgba& colour, bool& highlighted, std::vector<CQuorvixImage>& icons) {
            text = "Cue " + std::to_string(row) + "." + std::to_string(column);
            // The kinds overlap on purpose-made rows: of those in view, row 22 is highlighted, has
            // the half-clear orange and carries an icon, while row 19 is highlighted and has a
            // second line.
            highlighted = row % 3 == 1;
            if (row % 4 == 2)
                colour = CColourRgba(255, 128, 0, 160);
            if (column == 1 && row % 2 == 0) {
                CQuorvixImage icon(8, 8);
                icon.Fill(CColourRgba(255, 255, 255, 100), false);
                icon.SetPixelXY(3, 3, CColourRgba(0, 255, 0, 255));
                icons.push_back(icon);
            }
        });
        grid->SetDetailCallback(nullptr, [](void*, CAreaGrid*, std::int32_t column, std::int32_t row,
                                            std::string& detail, CColourRgba&) {
            if (column == 2 && row % 2 == 1)
                detail = "detail " + std::to_string(row);
        });
        screen.Place(grid);
        grid->SetRowCount(40);
        grid->SetBackgroundColour(c.background);
        grid->SetTextColour(CColourRgba(200, 100, 0, 255));
        grid->SetSelection(CRect(1, 2, 2, 3));
        // Five whole rows fit here, so the first row is 20 - 5 / 2 = 18 and the offset is 810. The
        // grid must draw rows from the middle of the list and not just those at its top.
        grid->ScrollToRow(20, true);

        CQuorvixImage view(420, 300);
        // A colour that no background in the cases uses. If it showed through the rows, the
        // comparison below would count it.
        view.Fill(CColourRgba(7, 7, 7, 255), false);
        grid->Draw(view);

        // The same rows composed as described above.
        const std::int32_t canvasWidth = 420 - grid->GetScrollbarWidth() - 2;
        const std::int32_t canvasHeight = 300 - grid->GetHeaderHeight() - 9;
        const std::int32_t rowHeight = grid->GetRowHeight();
        // The canvas is 300 - 35 - 9 = 256 high, five rows and 31 pixels. Without a part row at
        // the bottom the cut drawing there would go untested.
        ASSERT_NE(canvasHeight % rowHeight, 0) << "a part row at the bottom";
        CQuorvixImage canvas{std::uint32_t(canvasWidth), std::uint32_t(canvasHeight)};
        canvas.Fill(c.background, false);
        std::int32_t y = -grid->GetScrollOffset();
        std::size_t slot = 0;
        for (std::uint32_t r = 0; r < grid->GetRowCount() && y < canvasHeight; ++r, y += rowHeight) {
            // A row that ends right at the top edge passes this test, since 0 is not below 0. At
            // offset 810 that is row 17: it puts nothing on the canvas but uses up a slot.
            if (y + rowHeight < 0)
                continue;
            // Seven slots are allowed here, the five whole rows and two more. Rows 17 to 23 fill
            // them, and row 24 starts at 270, below the canvas, so the limit does not cut off a
            // row in view.
            if (slot++ >= std::size_t(grid->GetVisibleRowCount()) + 2)
                break;
            CQuorvixImage row{std::uint32_t(canvasWidth), std::uint32_t(rowHeight)};
            row.Fill(c.background, false);
            for (std::uint32_t column = 0; column < grid->GetColumnCount(); ++column) {
                const CRect rect = grid->GetColumnRect(column);
                if (rect.GetWidth() <= 0 || rect.GetHeight() <= 0)
                    continue;
                CQuorvixImage cell{std::uint32_t(rect.GetWidth()), std::uint32_t(rect.GetHeight())};
                cell.Fill(c.background, false);
                // Calls the cell callback again after the grid has drawn. That gives the same cell
                // because the callbacks depend on nothing but the row and the column.
                grid->DrawCell(std::int32_t(column), std::int32_t(r), cell);
                row.BlendImageHigherAlphaAt(CPoint(rect.GetX(), 0), cell);
            }
            // Rows lie 3 pixels to the right within the canvas, in addition to the 3 by which the
            // canvas is moved inside the grid.
            canvas.BlendImageAt(CPoint(3, y), row);
        }
        // Compares the canvas area pixel by pixel, from 3 across and 3 below the header. The
        // composed canvas was not blended onto the view, so with a clear background too the grid
        // has to put its pixels there as they are.
        int differing = 0;
        for (std::int32_t py = 0; py < canvasHeight; ++py)
            for (std::int32_t px = 0; px < canvasWidth; ++px)
                differing += view.GetPixelXY(std::uint32_t(3 + px), std::uint32_t(grid->GetHeaderHeight() + 3 + py)) !=
                             canvas.GetPixelXY(std::uint32_t(px), std::uint32_t(py));
        EXPECT_EQ(differing, 0);
        // Guards the test itself: at offset 0 the rows above the canvas would not be covered.
        EXPECT_GT(grid->GetScrollOffset(), 0);
    }
}

} // namespace
