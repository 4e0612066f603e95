// The cell layouts of every mapping code and rotation, and the columns a
// member may take, as pure arithmetic.
#include "engine/matrix/MatrixCellLayout.h"
#include "utils/fixtures/PersonalityVocabulary.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

using Cells = std::vector<std::pair<int, int>>;

// Returns the positions in the order of the cell index, so a comparison checks the order of the
// cells as well as the places they cover.
Cells Layout(uint32_t mapping, int32_t rotation, int32_t x, int32_t y, uint32_t width, uint32_t count)
{
    Cells cells;
    // The shape holds only the width and the number of cells; the rows follow from these two.
    const SMatrixCellShape shape{width, count};
    for (uint32_t c = 0; c < count; ++c) {
        const CPoint at = MatrixCellPosition(mapping, rotation, x, y, shape, c);
        cells.emplace_back(at.GetX(), at.GetY());
    }
    return cells;
}

// The table below fills the fields by position, so a field added or moved here shifts the meaning
// of every row.
struct LayoutCase
{
    // Printed when a case fails, since all cases run in one loop.
    const char* name;
    uint32_t mapping;
    int32_t rotation;
    int32_t x;
    int32_t y;
    // The width of the fixture before it is turned: a 4 x 2 bar keeps 4 here at 90 degrees too.
    uint32_t width;
    uint32_t count;
    // One position for each cell index, so its length must equal "count".
    Cells expected;
};

// Codes such as "hlvt" turn about (x, y), so their first cell stays there at every rotation.
// "hrvt" and "cwtl" keep the upper left corner of the turned box there instead: "hrvt 90" starts
// at (11, 13) and ends at (10, 10).
TEST(MatrixCellLayout, EveryCodeAndRotationPlacesItsCells)
{
    using namespace MatrixMapping;
    // To check a row by hand, take cell 5 of the first one: 5 mod 4 = 1 and 5 / 4 = 1 give the
    // offset (1, 1). At 90 degrees (dx, dy) becomes (-dy, dx), so (-1, 1), and from (3, 1) the
    // cell lands on (2, 2). "vthl" counts down the columns first: with 2 rows cell 5 is in column
    // 5 / 2 = 2, row 1.
    const std::vector<LayoutCase> cases = {
        // The worked examples.
        {"hlvt 4x2 at (3,1) turned 90", Hlvt, 90, 3, 1, 4, 8,
         {{3, 1}, {3, 2}, {3, 3}, {3, 4}, {2, 1}, {2, 2}, {2, 3}, {2, 4}}},
        {"vthl 4x2 at (0,0)", Vthl, 0, 0, 0, 4, 8, {{0, 0}, {0, 1}, {1, 0}, {1, 1}, {2, 0}, {2, 1}, {3, 0}, {3, 1}}},
        {"cwtl 3x3 spiral", Cwtl, 0, 0, 0, 3, 9,
         {{0, 0}, {1, 0}, {2, 0}, {2, 1}, {2, 2}, {1, 2}, {0, 2}, {0, 1}, {1, 1}}},
        {"cwtl 3x3 spiral from (5,4)", Cwtl, 0, 5, 4, 3, 9,
         {{5, 4}, {6, 4}, {7, 4}, {7, 5}, {7, 6}, {6, 6}, {5, 6}, {5, 5}, {6, 5}}},
        // Each code at each rotation on a 4 x 2 bar at (10, 10).
        {"hlvt 0", Hlvt, 0, 10, 10, 4, 8, {{10, 10}, {11, 10}, {12, 10}, {13, 10}, {10, 11}, {11, 11}, {12, 11}, {13, 11}}},
        {"hlvt 180", Hlvt, 180, 10, 10, 4, 8, {{10, 10}, {9, 10}, {8, 10}, {7, 10}, {10, 9}, {9, 9}, {8, 9}, {7, 9}}},
        {"hlvt 270", Hlvt, 270, 10, 10, 4, 8, {{10, 10}, {10, 9}, {10, 8}, {10, 7}, {11, 10}, {11, 9}, {11, 8}, {11, 7}}},
        {"unknown as hlvt", Unknown, 0, 10, 10, 4, 8,
         {{10, 10}, {11, 10}, {12, 10}, {13, 10}, {10, 11}, {11, 11}, {12, 11}, {13, 11}}},
        {"hrvt 0", Hrvt, 0, 10, 10, 4, 8, {{13, 10}, {12, 10}, {11, 10}, {10, 10}, {13, 11}, {12, 11}, {11, 11}, {10, 11}}},
        {"hrvt 90", Hrvt, 90, 10, 10, 4, 8, {{11, 13}, {11, 12}, {11, 11}, {11, 10}, {10, 13}, {10, 12}, {10, 11}, {10, 10}}},
        {"hrvt 180", Hrvt, 180, 10, 10, 4, 8, {{10, 11}, {11, 11}, {12, 11}, {13, 11}, {10, 10}, {11, 10}, {12, 10}, {13, 10}}},
        {"hrvt 270", Hrvt, 270, 10, 10, 4, 8, {{10, 10}, {10, 11}, {10, 12}, {10, 13}, {11, 10}, {11, 11}, {11, 12}, {11, 13}}},
        {"vbhr 0", Vbhr, 0, 10, 10, 4, 8, {{10, 10}, {10, 9}, {9, 10}, {9, 9}, {8, 10}, {8, 9}, {7, 10}, {7, 9}}},
        {"vbhr 90", Vbhr, 90, 10, 10, 4, 8, {{10, 10}, {11, 10}, {10, 9}, {11, 9}, {10, 8}, {11, 8}, {10, 7}, {11, 7}}},
        {"vbhr 180", Vbhr, 180, 10, 10, 4, 8, {{10, 10}, {10, 11}, {11, 10}, {11, 11}, {12, 10}, {12, 11}, {13, 10}, {13, 11}}},
        {"vbhr 270", Vbhr, 270, 10, 10, 4, 8, {{10, 10}, {9, 10}, {10, 11}, {9, 11}, {10, 12}, {9, 12}, {10, 13}, {9, 13}}},
        // The decided layout of "vbhl": the mirror of "vbhr".
        {"vbhl 0", Vbhl, 0, 10, 10, 4, 8, {{10, 10}, {10, 9}, {11, 10}, {11, 9}, {12, 10}, {12, 9}, {13, 10}, {13, 9}}},
        {"vbhl 90", Vbhl, 90, 10, 10, 4, 8, {{10, 10}, {11, 10}, {10, 11}, {11, 11}, {10, 12}, {11, 12}, {10, 13}, {11, 13}}},
        {"vbhl 180", Vbhl, 180, 10, 10, 4, 8, {{10, 10}, {10, 11}, {9, 10}, {9, 11}, {8, 10}, {8, 11}, {7, 10}, {7, 11}}},
        {"vbhl 270", Vbhl, 270, 10, 10, 4, 8, {{10, 10}, {9, 10}, {10, 9}, {9, 9}, {10, 8}, {9, 8}, {10, 7}, {9, 7}}},
        {"vthl 90", Vthl, 90, 10, 10, 4, 8, {{10, 10}, {9, 10}, {10, 11}, {9, 11}, {10, 12}, {9, 12}, {10, 13}, {9, 13}}},
        {"vthl 180", Vthl, 180, 10, 10, 4, 8, {{10, 10}, {10, 9}, {9, 10}, {9, 9}, {8, 10}, {8, 9}, {7, 10}, {7, 9}}},
        {"vthl 270", Vthl, 270, 10, 10, 4, 8, {{10, 10}, {11, 10}, {10, 9}, {11, 9}, {10, 8}, {11, 8}, {10, 7}, {11, 7}}},
        // S = 8, half = 4.
        {"cwtl 90", Cwtl, 90, 10, 10, 4, 8, {{11, 10}, {11, 11}, {11, 12}, {11, 13}, {10, 13}, {10, 12}, {10, 11}, {10, 10}}},
        {"cwtl 180", Cwtl, 180, 10, 10, 4, 8, {{13, 11}, {12, 11}, {11, 11}, {10, 11}, {10, 10}, {11, 10}, {12, 10}, {13, 10}}},
        {"cwtl 270", Cwtl, 270, 10, 10, 4, 8, {{10, 13}, {10, 12}, {10, 11}, {10, 10}, {11, 10}, {11, 11}, {11, 12}, {11, 13}}},
        {"cctl 0", Cctl, 0, 10, 10, 4, 8, {{10, 10}, {10, 11}, {11, 12}, {11, 13}, {12, 9}, {12, 8}, {13, 7}, {13, 6}}},
        {"cctl 90", Cctl, 90, 10, 10, 4, 8, {{11, 10}, {10, 10}, {9, 11}, {8, 11}, {12, 12}, {13, 12}, {14, 13}, {15, 13}}},
        {"cctl 180", Cctl, 180, 10, 10, 4, 8, {{13, 11}, {13, 10}, {12, 9}, {12, 8}, {11, 12}, {11, 13}, {10, 14}, {10, 15}}},
        {"cctl 270", Cctl, 270, 10, 10, 4, 8, {{10, 13}, {11, 13}, {12, 12}, {13, 12}, {9, 11}, {8, 11}, {7, 10}, {6, 10}}},
        // The quads; a fifth cell goes to the matrix's cell (0, 0).
        {"cwbr 0", Cwbr, 0, 10, 10, 2, 5, {{11, 11}, {10, 11}, {10, 10}, {11, 10}, {0, 0}}},
        {"cwbr 90", Cwbr, 90, 10, 10, 2, 5, {{10, 11}, {10, 10}, {11, 10}, {11, 11}, {0, 0}}},
        {"cwbr 180", Cwbr, 180, 10, 10, 2, 5, {{10, 10}, {11, 10}, {11, 11}, {10, 11}, {0, 0}}},
        {"cwbr 270", Cwbr, 270, 10, 10, 2, 5, {{11, 10}, {11, 11}, {10, 11}, {10, 10}, {0, 0}}},
        {"cwbl 90", Cwbl, 90, 10, 10, 2, 5, {{10, 10}, {11, 10}, {11, 11}, {10, 11}, {0, 0}}},
        {"cwbl 270", Cwbl, 270, 10, 10, 2, 5, {{11, 11}, {10, 11}, {10, 10}, {11, 10}, {0, 0}}},
        // H = 2: j = -(c mod 2) for the first row, c mod 2 - 1 after it.
        {"cwbl 0", Cwbl, 0, 10, 10, 4, 8, {{10, 10}, {10, 9}, {11, 9}, {11, 10}, {12, 9}, {12, 10}, {13, 9}, {13, 10}}},
        {"cwbl 180", Cwbl, 180, 10, 10, 4, 8, {{10, 10}, {10, 11}, {9, 11}, {9, 10}, {8, 11}, {8, 10}, {7, 11}, {7, 10}}},
        // Codes above 9 keep every cell on the matrix's first cell.
        {"code 12", 12, 0, 10, 10, 4, 8, {{0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}}},
        // A width beyond the cells: H counts as 1 and nothing divides by 0.
        {"vthl width 8 of 4 cells", Vthl, 0, 0, 0, 8, 4, {{0, 0}, {1, 0}, {2, 0}, {3, 0}}},
        {"cctl width 8 of 4 cells", Cctl, 90, 0, 0, 8, 4, {{0, 0}, {-1, 1}, {-2, 2}, {-3, 3}}},
        {"vbhr width 8 of 4 cells", Vbhr, 0, 5, 5, 8, 4, {{5, 5}, {4, 5}, {3, 5}, {2, 5}}},
    };
    // EXPECT and not ASSERT, so one wrong layout does not hide the cases after it.
    for (const LayoutCase& c : cases)
        EXPECT_EQ(Layout(c.mapping, c.rotation, c.x, c.y, c.width, c.count), c.expected) << c.name;
}

TEST(MatrixCellLayout, RowsCountAtLeastOne)
{
    // 8 cells / width 4 = 2 rows. The extra brackets are needed: without them the preprocessor
    // would split the macro's argument at the comma inside the braces.
    EXPECT_EQ((SMatrixCellShape{4, 8}.Rows()), 2u);
    // 4 / 8 is 0 in whole numbers and is raised to 1, so that layouts can divide by the rows.
    EXPECT_EQ((SMatrixCellShape{8, 4}.Rows()), 1u);
    // A width of 0 must not be divided by; the empty shape counts as one row as well.
    EXPECT_EQ((SMatrixCellShape{0, 0}.Rows()), 1u);
}

// The limits go beyond the grid on purpose: a member may hang over an edge as long as one of its
// columns is still inside.
TEST(MatrixCellLayout, ColumnLimitsLetOneColumnStayOnTheGrid)
{
    struct Case
    {
        // Turning changes which columns the bar covers as seen from x: x to x + 3 at 0, x - 1 to x
        // at 90, x - 3 to x at 180, and x to x + 1 at 270.
        int32_t rotation;
        int64_t lowest;
        int64_t highest;
    };
    // A 4 x 2 bar in a grid 10 wide.
    for (const Case& c : {Case{0, -3, 9}, Case{90, 0, 10}, Case{180, 0, 12}, Case{270, -1, 9}}) {
        // At 0 degrees x = -3 leaves the bar's last column on column 0, and x = 9 its first on
        // column 9. At 180 it reaches to the left, so x = 12 still has 12 - 3 = 9 on the grid.
        const SMatrixColumnLimits limits = MatrixColumnLimits(c.rotation, 10, SMatrixCellShape{4, 8});
        EXPECT_EQ(limits.lowest, c.lowest) << c.rotation;
        EXPECT_EQ(limits.highest, c.highest) << c.rotation;
    }
    // A single cell reaches the last column at every rotation.
    for (int32_t rotation : {0, 90, 180, 270}) {
        // Width 1 and a count of 0, which still makes one row. Nothing reaches past x, so the
        // limits are just the grid's own columns, 0 to 9.
        const SMatrixColumnLimits limits = MatrixColumnLimits(rotation, 10, SMatrixCellShape{1, 0});
        EXPECT_EQ(limits.lowest, 0) << rotation;
        EXPECT_EQ(limits.highest, 9) << rotation;
    }
}

} // namespace
