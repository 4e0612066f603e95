// The map of the matrix grid and the mapper area over the program's matrix
// on the real engine thread: the grid's geometry (with the sizes that leave
// no room for a grid), the outline and fill of every kind of cell drawn
// pixel by pixel, repainting only what changed, picking members, the
// coordinates under the pointer and the scrollbars.
#include "MatrixLayoutRig.h"

#include "engine/vocabulary/Notification.h"
#include "gui/widgets/AreaScrollbar.h"
#include "gui/windows/matrixlayout/MatrixMap.h"
#include "gui/windows/matrixlayout/MatrixMapper.h"
#include "engine/Macro.h"
#include "proxy/Observer.h"
#include "utils/argument/Argument.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace matrixlayout_test;

namespace {

class CCountingObserver : public CObserver
{
public:
    void OnNotify(CSubject*, uint32_t notification) override { heard.push_back(notification); }
    std::vector<uint32_t> heard;
};

struct GeometryCase
{
    int32_t matrixWidth, matrixHeight, imageWidth, imageHeight, zoom;
    int32_t size, columns, rows, left, top;
};

TEST(MatrixMapTest, GridGeometryFollowsTheLimitingSideAndNeverDividesByZero)
{
    const GeometryCase cases[] = {
        {10, 10, 600, 600, 1, 60, 10, 10, 0, 0},
        {10, 10, 600, 600, 2, 120, 5, 5, 0, 0},
        // Height-limited: ten columns, not thirteen, from x 0 (800 mod 10).
        {10, 10, 800, 600, 1, 60, 10, 10, 0, 0},
        // Width-limited: the rows are those that fit.
        {20, 5, 600, 600, 1, 30, 20, 5, 0, 0},
        {7, 3, 600, 600, 1, 85, 7, 3, 2, 0},
        // A side shorter than the zoom still shows one cell.
        {3, 3, 600, 600, 6, 600, 1, 1, 0, 0},
        {12, 2, 600, 300, 6, 300, 2, 1, 0, 0},
        // An image smaller than the cells it must show: cells of one pixel.
        {100, 100, 5, 5, 1, 1, 100, 100, 2, 2},
        {1000, 10, 7, 600, 1, 1, 1000, 10, 3, 0},
    };
    MatrixLayoutRig rig;
    for (const GeometryCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.matrixWidth << "x" << c.matrixHeight << " in " << c.imageWidth << "x"
                                        << c.imageHeight << " at zoom " << c.zoom);
        ASSERT_TRUE(rig.Size(c.matrixWidth, c.matrixHeight));
        CMatrixMap map(&rig.matrix, &rig.selection);
        map.SetWidth(c.imageWidth);
        map.SetHeight(c.imageHeight);
        for (int32_t z = 1; z < c.zoom; ++z)
            map.ZoomIn();
        EXPECT_EQ(map.GetCellSize(), c.size);
        EXPECT_EQ(map.GetColumnCount(), c.columns);
        EXPECT_EQ(map.GetRowCount(), c.rows);
        EXPECT_EQ(map.GetCellRect(0, 0).GetX(), c.left);
        EXPECT_EQ(map.GetCellRect(0, 0).GetY(), c.top);
        EXPECT_EQ(map.GetCellRect(1, 1).GetX(), c.left + c.size);
        // Drawing and picking stay inside the image.
        map.Render(false);
        map.SelectAt(0, 0);
        map.SelectAt(c.imageWidth, c.imageHeight);
    }
}

// The engine never makes a side of 0; a mirror told so by a faulty or
// future engine still draws only the background and hits nothing.
TEST(MatrixMapTest, AnEmptyMatrixOrImageDrawsTheBackgroundAndHitsNothing)
{
    const auto told = [](CPrxMatrix& matrix, int32_t command, uint32_t value) {
        CMacro macro(EObjectType::Matrix, command);
        macro.SetValue(CArgument::CArgumentOfUnsigned(value));
        matrix.Receive(macro);
    };
    constexpr int32_t kWidthAnswer = 519;
    constexpr int32_t kHeightAnswer = 521;
    for (const auto& [width, height] : std::vector<std::pair<uint32_t, uint32_t>>{{0, 4}, {4, 0}, {0, 0}}) {
        SCOPED_TRACE(testing::Message() << width << "x" << height);
        CPrxMatrix matrix(nullptr, nullptr);
        CPrxSelectionMatrixMember selection(&matrix);
        told(matrix, kWidthAnswer, width);
        told(matrix, kHeightAnswer, height);
        ASSERT_EQ(matrix.GetWidth(), int32_t(width));
        ASSERT_EQ(matrix.GetHeight(), int32_t(height));
        CMatrixMap map(&matrix, &selection);
        map.SetWidth(60);
        map.SetHeight(40);
        EXPECT_EQ(map.GetColumnCount(), 0);
        EXPECT_EQ(map.GetRowCount(), 0);
        map.Render(false);
        for (uint32_t y = 0; y < 40; y += 13)
            for (uint32_t x = 0; x < 60; x += 7)
                ASSERT_EQ(map.GetImage().GetPixelXY(x, y), CMatrixMap::kBackground);
        EXPECT_EQ(map.CellAtPoint(CPoint(10, 10)), CPoint(0, 0));
        map.SelectAt(1, 1);
        EXPECT_EQ(selection.GetCount(), 0u);
        EXPECT_EQ(matrix.CountMembersAt(CPoint(0, 0)), 0u);
        EXPECT_EQ(matrix.GetMemberAt(CPoint(0, 0)), nullptr);
    }
    // A map with an image of no size, and one without a matrix.
    CPrxMatrix matrix(nullptr, nullptr);
    told(matrix, kWidthAnswer, 4);
    told(matrix, kHeightAnswer, 4);
    CMatrixMap empty(&matrix, nullptr);
    empty.Render(false);
    EXPECT_EQ(empty.GetImage().GetPixelCount(), 0u);
    EXPECT_EQ(empty.GetColumnCount(), 0);
    CMatrixMap none(nullptr, nullptr);
    none.SetWidth(10);
    none.SetHeight(10);
    none.Render(true);
    none.SelectAt(1, 1);
    EXPECT_EQ(none.GetColumnCount(), 0);
}

TEST(MatrixMapTest, ZoomStopsAtSixAndOneWithoutNotifying)
{
    CMatrixMap map(nullptr, nullptr);
    CCountingObserver observer;
    observer.Observe(&map);
    for (int i = 0; i < 7; ++i)
        map.ZoomIn();
    EXPECT_EQ(map.GetZoom(), 6u);
    EXPECT_EQ(observer.heard, std::vector<uint32_t>(5, CMatrixMap::kNotifyZoom));
    observer.heard.clear();
    for (int i = 0; i < 7; ++i)
        map.ZoomOut();
    EXPECT_EQ(map.GetZoom(), 1u);
    EXPECT_EQ(observer.heard.size(), 5u);
    observer.Unobserve(&map);
}

TEST(MatrixMapTest, OutlineCodesTable)
{
    struct Sides
    {
        bool left, top, right, bottom;
        int32_t code;
    };
    const Sides table[] = {{false, false, false, false, 9}, {true, false, false, false, 1}, {false, true, false, false, 2},
                           {false, false, true, false, 3},  {false, false, false, true, 4}, {true, true, false, false, 5},
                           {false, true, true, false, 6},   {true, false, false, true, 7},  {false, false, true, true, 8},
                           {true, true, true, true, 10},    {true, false, true, false, 11}, {false, true, false, true, 12},
                           {true, true, true, false, 13},   {true, false, true, true, 14},  {true, true, false, true, 15},
                           {false, true, true, true, 16}};
    for (const Sides& s : table)
        EXPECT_EQ(CMatrixMap::OutlineCode(s.left, s.top, s.right, s.bottom), s.code) << s.code;
}

// A 10 x 10 matrix in a 600 x 600 image: cells of 60 pixels from (0, 0).
class MatrixMapCellsTest : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(rig.Size(10, 10));
        // Member 0 a four-cell bar, 1 a single dimmer, 2 a 3 x 3 panel.
        ASSERT_TRUE(rig.AddAll({{kDimmerBar, 1}, {kDimmer, 1}, {kPanel3, 1}}));
        ASSERT_TRUE(rig.Place(0, 2, 3));
        ASSERT_TRUE(rig.Place(1, 0, 0));
        ASSERT_TRUE(rig.Place(2, 5, 5));
        map.SetWidth(600);
        map.SetHeight(600);
    }

    const CMatrixMapCell& CellOf(int32_t x, int32_t y) const { return map.GetCells()[size_t(y * 10 + x)]; }
    CColourRgba Pixel(int32_t x, int32_t y) const
    {
        return map.GetImage().GetPixelXY(static_cast<uint32_t>(x), static_cast<uint32_t>(y));
    }

    MatrixLayoutRig rig;
    CMatrixMap map{&rig.matrix, &rig.selection};
};

TEST_F(MatrixMapCellsTest, EachKindOfCellGetsItsCodeAndIsDrawnPixelByPixel)
{
    map.Render(false);
    ASSERT_EQ(map.GetCells().size(), 100u);
    EXPECT_EQ(CellOf(0, 0).code, 10);
    EXPECT_EQ(CellOf(0, 0).fill, CMatrixMap::kMember);
    EXPECT_EQ(CellOf(2, 3).code, 15);
    EXPECT_EQ(CellOf(3, 3).code, 12);
    EXPECT_EQ(CellOf(5, 3).code, 16);
    EXPECT_EQ(CellOf(6, 6).code, 9);
    EXPECT_EQ(CellOf(5, 5).code, 5);
    EXPECT_EQ(CellOf(7, 7).code, 8);
    EXPECT_EQ(CellOf(9, 9).code, 0);
    EXPECT_EQ(CellOf(9, 9).fill, CMatrixMap::kEmpty);

    const CColourRgba blue = CMatrixMap::kOutline;
    const CColourRgba back = CMatrixMap::kBackground;
    // The closed box of the single cell at (0, 0): L 0, T 0, R 60, B 60.
    for (int32_t i = 1; i <= 59; ++i) {
        ASSERT_EQ(Pixel(1, i), blue) << i;
        ASSERT_EQ(Pixel(59, i), blue) << i;
        ASSERT_EQ(Pixel(i, 1), blue) << i;
        ASSERT_EQ(Pixel(i, 59), blue) << i;
    }
    EXPECT_EQ(Pixel(0, 30), back);
    EXPECT_EQ(Pixel(30, 0), back);
    EXPECT_EQ(Pixel(30, 30), CMatrixMap::kMember);
    // Fill inset by two of the side plus one: 2 .. 58.
    EXPECT_EQ(Pixel(2, 30), CMatrixMap::kMember);
    EXPECT_EQ(Pixel(58, 30), CMatrixMap::kMember);
    // Code 15 at (2, 3): L 120, T 180: top, left, bottom; the open right side
    // reaches R = 180 into the next cell, whose own drawing comes later.
    EXPECT_EQ(Pixel(121, 200), blue);
    EXPECT_EQ(Pixel(150, 181), blue);
    EXPECT_EQ(Pixel(150, 239), blue);
    EXPECT_EQ(Pixel(178, 200), CMatrixMap::kMember);
    // Between two cells of a member the gap keeps the background.
    EXPECT_EQ(Pixel(179, 200), back);
    EXPECT_EQ(Pixel(181, 200), back);
    // Code 12 at (3, 3): no side lines, top and bottom from L to R + 1.
    EXPECT_EQ(Pixel(182, 200), CMatrixMap::kMember);
    EXPECT_EQ(Pixel(200, 181), blue);
    // Code 16 at (5, 3): L 300, R 360.
    EXPECT_EQ(Pixel(359, 200), blue);
    EXPECT_EQ(Pixel(302, 200), CMatrixMap::kMember);
    // The inner cell of the panel has no line at all.
    for (int32_t i = 362; i <= 418; ++i) {
        ASSERT_EQ(Pixel(i, 362), CMatrixMap::kMember) << i;
        ASSERT_EQ(Pixel(i, 361), back) << i;
    }
    // An empty cell is grey and unlined.
    EXPECT_EQ(Pixel(545, 570), CMatrixMap::kEmpty);
}

TEST_F(MatrixMapCellsTest, OverlappingCellsAreOrangeWithTheFirstMembersOutline)
{
    // The dimmer onto the bar's second cell: the bar comes first.
    ASSERT_TRUE(rig.Place(1, 3, 3));
    map.Render(false);
    EXPECT_EQ(CellOf(3, 3).fill, CMatrixMap::kOverlap);
    EXPECT_EQ(CellOf(3, 3).code, 12);
    EXPECT_EQ(CellOf(2, 3).fill, CMatrixMap::kMember);
    EXPECT_EQ(rig.matrix.CountMembersAt(CPoint(3, 3)), 2u);
}

TEST_F(MatrixMapCellsTest, ASelectedMembersFirstCellIsRedAndTheRestTurquoise)
{
    map.Render(false);
    // A press inside the bar's third cell (4, 3).
    map.SelectAt(4 * 60 + 30, 3 * 60 + 30);
    ASSERT_EQ(rig.selection.GetCount(), 1u);
    EXPECT_EQ(rig.selection.GetItem(0), &rig.Member(0));
    map.Render(false);
    EXPECT_EQ(CellOf(2, 3).fill, CMatrixMap::kSelectedFirst);
    EXPECT_EQ(CellOf(3, 3).fill, CMatrixMap::kSelected);
    EXPECT_EQ(CellOf(5, 3).fill, CMatrixMap::kSelected);
    EXPECT_EQ(CellOf(0, 0).fill, CMatrixMap::kMember);
    EXPECT_EQ(Pixel(150, 210), CMatrixMap::kSelectedFirst);
    // Only the bar's four cells changed look.
    EXPECT_EQ(map.GetPaintedCount(), 4u);

    // The shared edge x = 60 between (0, 0) and (1, 0): the left cell, the
    // dimmer, is tried first.
    map.SelectAt(60, 30);
    EXPECT_EQ(rig.selection.GetItem(0), &rig.Member(1));
    // On the edge between the empty (1, 0) and (2, 0): nobody.
    map.SelectAt(120, 30);
    EXPECT_EQ(rig.selection.GetCount(), 0u);
}

TEST_F(MatrixMapCellsTest, ScrollingRepaintsOnlyChangedCellsAndAResizeRepaintsAll)
{
    map.ZoomIn();
    map.Render(false);
    EXPECT_EQ(map.GetPaintedCount(), 25u);
    const std::vector<CMatrixMapCell> before = map.GetCells();
    map.SetScrollX(1);
    map.Render(false);
    size_t changed = 0;
    for (size_t i = 0; i < before.size(); ++i)
        if (before[i] != map.GetCells()[i])
            ++changed;
    EXPECT_GT(changed, 0u);
    EXPECT_LT(changed, 25u);
    EXPECT_EQ(map.GetPaintedCount(), changed);
    map.Render(false);
    EXPECT_EQ(map.GetPaintedCount(), 0u);
    map.SetWidth(599);
    map.Render(false);
    EXPECT_EQ(map.GetPaintedCount(), 25u);
    map.Render(true);
    EXPECT_EQ(map.GetPaintedCount(), 25u);
}

TEST_F(MatrixMapCellsTest, TheCellUnderAPointCountsFromOneAndFollowsTheScroll)
{
    EXPECT_EQ(map.CellAtPoint(CPoint(0, 0)), CPoint(1, 1));
    EXPECT_EQ(map.CellAtPoint(CPoint(599, 599)), CPoint(10, 10));
    EXPECT_EQ(map.CellAtPoint(CPoint(61, 125)), CPoint(2, 3));
    map.SetScrollX(3);
    map.SetScrollY(1);
    EXPECT_EQ(map.CellAtPoint(CPoint(0, 0)), CPoint(4, 2));
}

// ---------------------------------------------------------------------------
// The mapper

class MatrixMapperTest : public MatrixMapCellsTest
{
protected:
    void SetUp() override
    {
        MatrixMapCellsTest::SetUp();
        mapper = new CMatrixMapper(&rig.root, &rig.matrix, &rig.selection);
        // Room for a map image of 600 x 600.
        mapper->SetRect(CRect(0, 0, 600 + 12 + 35, 600 + 19 + 35));
        rig.root.AddChild(mapper);
        rig.root.SetVisible(true);
        rig.Frames(2);
    }

    CMatrixMapper* mapper = nullptr;
};

TEST_F(MatrixMapperTest, HoverTextReadsTheCellUnderThePointerAndIsEmptyOutside)
{
    const CRect content = mapper->GetContentRect();
    EXPECT_EQ(content, CRect(6, 14, 647 - 12, 654 - 19));
    mapper->OnPointerMove(CPoint(content.GetX() + 1, content.GetY() + 1));
    EXPECT_EQ(mapper->GetHoverText(), "1:1");
    mapper->OnPointerMove(CPoint(content.GetX() + 130, content.GetY() + 70));
    EXPECT_EQ(mapper->GetHoverText(), "3:2");
    mapper->OnPointerMove(CPoint(2, 2));
    EXPECT_EQ(mapper->GetHoverText(), "");
    // Right of the last column, still inside the content rectangle.
    mapper->OnPointerMove(CPoint(content.GetX() + 610, content.GetY() + 10));
    EXPECT_EQ(mapper->GetHoverText(), "");
    mapper->ZoomIn();
    mapper->GetVerticalScrollbar()->Step(-1);
    mapper->OnPointerMove(CPoint(content.GetX() + 1, content.GetY() + 1));
    EXPECT_EQ(mapper->GetHoverText(), "1:2");
}

TEST_F(MatrixMapperTest, ScrollbarsStepOneCellAndAZoomOutAtTheFarEndPullsBack)
{
    CAreaScrollbar& across = *mapper->GetHorizontalScrollbar();
    EXPECT_FALSE(across.CanScrollForward());
    EXPECT_FALSE(mapper->CanZoomOut());
    mapper->ZoomIn();
    mapper->ZoomIn();
    EXPECT_EQ(mapper->GetMap().GetColumnCount(), 3);
    EXPECT_EQ(across.GetPage(), 3u);
    for (int i = 0; i < 20; ++i)
        across.Step(-1);
    EXPECT_EQ(mapper->GetMap().GetScrollX(), 7);
    across.Step(1);
    EXPECT_EQ(mapper->GetMap().GetScrollX(), 6);
    across.Step(-1);
    mapper->ZoomOut();
    // Five columns now: the far end is 10 - 5.
    EXPECT_EQ(mapper->GetMap().GetScrollX(), 5);
    EXPECT_EQ(across.GetPosition(), 5u);
    for (int i = 0; i < 6; ++i)
        mapper->ZoomIn();
    EXPECT_FALSE(mapper->CanZoomIn());
    bool handled = false;
    mapper->OnWheel(CPoint(100, 100), -2, handled);
    EXPECT_TRUE(handled);
    EXPECT_EQ(mapper->GetMap().GetScrollY(), 2);
}

TEST_F(MatrixMapperTest, APressSelectsTheMemberUnderItAndElsewhereClears)
{
    const CRect content = mapper->GetContentRect();
    bool handled = false;
    mapper->OnPointerDown(CPoint(content.GetX() + 5 * 60 + 30, content.GetY() + 3 * 60 + 30), 1, handled);
    EXPECT_TRUE(handled);
    ASSERT_EQ(rig.selection.GetCount(), 1u);
    EXPECT_EQ(rig.selection.GetItem(0), &rig.Member(0));
    mapper->OnPointerDown(CPoint(2, 2), 1, handled);
    EXPECT_EQ(rig.selection.GetCount(), 0u);
}

TEST_F(MatrixMapperTest, ItWatchesMembersOnlyWhileShownAndRedrawsTheirMoves)
{
    EXPECT_EQ(mapper->GetMemberSet().GetCount(), 3u);
    EXPECT_EQ(mapper->GetFixtureSet().GetCount(), 3u);
    ASSERT_TRUE(rig.Place(1, 9, 9));
    rig.Frames(2);
    mapper->GetMap().Render(false);
    EXPECT_EQ(mapper->GetMap().GetCells()[99].code, 10);
    mapper->SetVisible(false);
    EXPECT_EQ(mapper->GetMemberSet().GetCount(), 0u);
    EXPECT_EQ(mapper->GetFixtureSet().GetCount(), 0u);
    ASSERT_TRUE(rig.AddAll({{kDimmer, 1}}));
    mapper->SetVisible(true);
    EXPECT_EQ(mapper->GetMemberSet().GetCount(), 4u);
}

} // namespace
