// Column widths from what the columns show: the columns a window fixes give
// up what they do not need before the spread column loses its room, and no
// column is ever left with none.
#include "gui/widgets/GridColumns.h"
#include "gui/widgets/AreaGrid.h"

#include "gui/widgets/GuardedScreen.h"

#include <gtest/gtest.h>

#include <numeric>
#include <string>
#include <vector>

using widget_test::WidgetServices;

namespace {

// Each case goes through Widths once and is held to three rules: the exact widths, a sum within
// the inner width, and a lower bound for every column where the needs fit.
TEST(GridColumns, WidthsShareTheGridAsTheColumnsNeed)
{
    struct Case
    {
        const char* what;
        // The spread column's entry is a 0 that says nothing about its width. The list may be
        // shorter than needed, as in the case of a column beyond the wanted ones.
        std::vector<std::int32_t> wanted;
        std::vector<std::int32_t> needed;
        std::uint32_t spread;
        std::int32_t inner;
        std::vector<std::int32_t> widths;
    };
    // Second case traced: the needs sum to 520, so 180 of the 700 are spare and are shared over
    // the fixed columns' slack of 270. Slack 60 gets 40 (120 + 40 = 160), slack 80 gets 53, slack
    // 100 gets 66 and slack 10 gets 6; the 3 pixels lost to rounding down go to the spread column,
    // 50 + 3 = 53. Fourth case: 30 cannot hold three rooms of 12, so a need of 100 out of 400 gets
    // 7, a need of 200 gets 15, and the spread column takes the other 8.
    const Case cases[] = {
        {"room for all: the spread column takes the rest", {0, 60, 60, 180}, {40, 50, 50, 100}, 0, 500,
         {200, 60, 60, 180}},
        // 740 wanted of 700: the patch view at 1024 gave its label column nothing.
        {"too narrow: the slack of the fixed columns goes first", {0, 60, 60, 80, 180, 180, 180},
         {50, 50, 50, 70, 120, 100, 80}, 0, 700, {53, 56, 56, 76, 160, 153, 146}},
        // The 12 around each title kept, 164 of the texts' 364 shared.
        {"the needs do not fit: shares in proportion to the texts", {0, 100, 200}, {100, 100, 200}, 0, 200,
         {53, 51, 96}},
        {"narrower than the rooms: shares in proportion to the needs", {0, 100, 200}, {100, 100, 200}, 0, 30,
         {8, 7, 15}},
        {"a fixed column keeps its width where there is room", {0, 60}, {30, 73}, 0, 300, {240, 60}},
        {"a spread column in the middle", {30, 0, 80}, {20, 60, 40}, 1, 400, {30, 290, 80}},
        {"a column beyond the wanted ones wants its need", {0}, {10, 40}, 0, 100, {60, 40}},
        {"no width at all", {0, 60}, {10, 10}, 0, 0, {0, 0}},
    };
    for (const Case& c : cases) {
        const std::vector<std::int32_t> widths = grid_columns::Widths(c.wanted, c.needed, c.spread, c.inner);
        EXPECT_EQ(widths, c.widths) << c.what;
        EXPECT_LE(std::accumulate(widths.begin(), widths.end(), 0), std::max(c.inner, 0)) << c.what;
        // When the needs do not fit, some column has to fall below its own, so the lower bound
        // below holds only from the sum of the needs upward.
        if (c.inner < std::accumulate(c.needed.begin(), c.needed.end(), 0))
            continue;
        // A fixed column may stay under its need if the window fixed it so: wanted 60 with a need
        // of 73 is bounded by 60. The spread column's 0 must not enter the minimum, or its bound
        // would vanish.
        for (std::size_t i = 0; i < widths.size(); ++i)
            EXPECT_GE(widths[i], std::min(c.needed[i], i < c.wanted.size() && i != c.spread ? c.wanted[i] : c.needed[i]))
                << c.what << ", column " << i;
    }
}

struct Table
{
    std::vector<std::vector<std::string>> rows;
    // The owner is the pointer handed to SetCellCallback, so it must be a Table, and the grid's
    // row and column counts must match rows, which is indexed directly.
    static void Cell(void* owner, CAreaGrid*, std::int32_t column, std::int32_t row, std::string& text, CColourRgba&,
                     bool&, std::vector<CQuorvixImage>&)
    {
        text = static_cast<Table*>(owner)->rows[std::size_t(row)][std::size_t(column)];
    }
    static void Header(void*, CAreaGrid*, std::int32_t column, std::string& text)
    {
        text = column == 0 ? "Label" : column == 1 ? "Universe" : "Manufacturer";
    }
};

TEST(GridColumns, AGridTooNarrowForItsFixedColumnsStillShowsItsLabels)
{
    WidgetServices services;
    CAreaGrid grid(nullptr, true);
    grid.SetVisible(true);
    Table table{{{"Front wash left", "1", "Generic"}, {"S2", "12", "Quillon Lumen"}}};
    grid.SetColumnCount(3);
    grid.SetCellCallback(&table, &Table::Cell);
    grid.SetHeaderCallback(&table, &Table::Header);
    grid.SetRowCount(2);
    grid.SetSize(360, 200);

    std::int32_t width = 0;
    std::int32_t height = 0;
    grid.MeasureText("Front wash left", width, height);
    // A cell needs its text plus 13 pixels and a header its text plus 12; the widest of them
    // decides the column.
    EXPECT_EQ(grid_columns::NeededWidth(grid, 0), 5 + width + 8) << "the widest cell";
    grid.MeasureText("Universe", width, height);
    EXPECT_EQ(grid_columns::NeededWidth(grid, 1), width + 12) << "the header is wider than the numbers";

    // The old layout: fixed columns of 120 and 180 left the label none.
    ASSERT_GE(360 - grid.GetScrollbarWidth() - 2,
              grid_columns::NeededWidth(grid, 0) + grid_columns::NeededWidth(grid, 1) +
                  grid_columns::NeededWidth(grid, 2));
    // The assertion above makes sure that the three needs fit into the grid; without that, the
    // minimum widths checked below could not be asked of Fit.
    grid_columns::Fit(grid, {0, 120, 180}, 0);
    EXPECT_FALSE(grid.HasFixedColumns());
    for (std::uint32_t c = 0; c < 3; ++c)
        EXPECT_GE(grid.GetColumnRect(c).GetWidth(), grid_columns::NeededWidth(grid, c)) << c;
    EXPECT_EQ(grid.GetColumnRect(2).GetRight(), grid.GetWidth() - grid.GetScrollbarWidth() - 2)
        << "the columns fill the grid";

    // Wide enough: the fixed columns keep their widths.
    grid.SetSize(800, 200);
    // The widths follow the grid's size at the time of the call, so Fit runs again after the
    // resize.
    grid_columns::Fit(grid, {0, 120, 180}, 0);
    EXPECT_EQ(grid.GetColumnWidth(1), 120);
    EXPECT_EQ(grid.GetColumnWidth(0), 800 - grid.GetScrollbarWidth() - 2 - 300);
}

} // namespace
