// A member hands its cells to its fixture's stacks on every change of the
// image; the cells whose pixel stayed are left alone, and every cell still
// shows what the layers draw over it.
#include "MatrixRig.h"

#include "engine/fixtures/AttributeSources.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

using namespace matrixtest;

namespace {

constexpr int32_t kStaticFill = 0;
constexpr int32_t kGradientRadial = 3;
constexpr int32_t kRainbowLinear = 11;

// An 8 x 8 panel under an 8 x 8 grid, a red layer over all of it and a blue
// one over its right half.
class MemberCells : public ::testing::Test
{
protected:
    void SetUp() override
    {
        rig.matrix->SetWidth(8);
        rig.matrix->SetHeight(8);
        panel = rig.Patch(kPanel8);
        ASSERT_NE(panel, nullptr);
        ASSERT_EQ(panel->GetSubCount(), 64);
        member = rig.matrix->AddMember(panel->GetLabel(), false);
        ASSERT_NE(member, nullptr);
        whole = rig.AddLayer(kStaticFill, CColourRgba(255, 0, 0));
        half = rig.AddLayer(kStaticFill, CColourRgba(0, 0, 255));
        half->SetWidth(4);
        half->SetPosition(CPoint(4, 0));
        rig.Tick();
    }

    // Every cell's three channels against the colours of the left and right halves.
    void ExpectCells(const CColourRgba& left, const CColourRgba& right, const std::string& when)
    {
        const uint32_t start = panel->GetAddress().GetStartChannel();
        for (uint32_t cell = 0; cell < 64; ++cell) {
            const CColourRgba& wanted = member->GetCellPosition(cell).GetX() < 4 ? left : right;
            EXPECT_EQ(rig.Level(start + 3 * cell), wanted.GetRed()) << when << ", cell " << cell;
            EXPECT_EQ(rig.Level(start + 3 * cell + 1), wanted.GetGreen()) << when << ", cell " << cell;
            EXPECT_EQ(rig.Level(start + 3 * cell + 2), wanted.GetBlue()) << when << ", cell " << cell;
        }
    }

    // The cell's stack of Colour RGB (whose queue holds the member's contribution).
    const CAttributeSources* Stack(uint32_t cell) const
    {
        return panel->GetSub(static_cast<int32_t>(cell))->GetStacks().Find(14);
    }

    uint32_t CellAt(int32_t x, int32_t y) const
    {
        for (uint32_t cell = 0; cell < 64; ++cell)
            if (member->GetCellPosition(cell).GetX() == x && member->GetCellPosition(cell).GetY() == y)
                return cell;
        return 64;
    }

    MatrixRig rig;
    CFixture* panel = nullptr;
    CMatrixMember* member = nullptr;
    CMatrixLayer* whole = nullptr;
    CMatrixLayer* half = nullptr;
};

TEST_F(MemberCells, EveryCellFollowsWhicheverLayerMoved)
{
    ExpectCells(CColourRgba(255, 0, 0), CColourRgba(255, 0, 255), "at first");
    // The right half moves, the left half's pixels stay.
    rig.Set(half, 14, CArgument::CArgumentOfColourRgba(CColourRgba(0, 255, 0)));
    rig.Tick();
    ExpectCells(CColourRgba(255, 0, 0), CColourRgba(255, 255, 0), "after the right half moved");
    // Then the layer under every cell: the cells left alone before follow too.
    rig.Set(whole, 14, CArgument::CArgumentOfColourRgba(CColourRgba(0, 0, 255)));
    rig.Tick();
    ExpectCells(CColourRgba(0, 0, 255), CColourRgba(0, 255, 255), "after the whole layer moved");
    rig.Set(whole, 3, CArgument::CArgumentOfFloat(0.0f));
    rig.Set(half, 3, CArgument::CArgumentOfFloat(0.0f));
    rig.Tick();
    ExpectCells(CColourRgba(0, 0, 0), CColourRgba(0, 0, 0), "after both went dark");
}

TEST_F(MemberCells, AnUnmovedCellIsNotMergedAgain)
{
    const uint32_t left = CellAt(0, 0);
    const uint32_t right = CellAt(7, 0);
    ASSERT_LT(left, 64u);
    ASSERT_LT(right, 64u);
    // Stop the merge before the fixtures tick, to see what the member marked.
    rig.Set(half, 14, CArgument::CArgumentOfColourRgba(CColourRgba(0, 255, 0)));
    rig.matrix->Tick(0.025);
    EXPECT_FALSE(Stack(left)->IsChanged());
    EXPECT_TRUE(Stack(right)->IsChanged());
    rig.Tick();
    ExpectCells(CColourRgba(255, 0, 0), CColourRgba(255, 255, 0), "after the merge");
}

TEST_F(MemberCells, ACellWhoseContributionWasTakenGetsItBackAtTheNextChange)
{
    const uint32_t left = CellAt(1, 1);
    ASSERT_LT(left, 64u);
    CFixtureSub* sub = panel->GetSub(static_cast<int32_t>(left));
    sub->RemoveSource(member, CFixtureSub::kAllAttributes);
    rig.Tick();
    EXPECT_TRUE(Stack(left)->GetQueue().empty());
    // Only the right half's pixels change; the left cell's pixel is as it was.
    rig.Set(half, 14, CArgument::CArgumentOfColourRgba(CColourRgba(0, 255, 0)));
    rig.Tick();
    ASSERT_EQ(Stack(left)->GetQueue().size(), 1u);
    EXPECT_EQ(Stack(left)->GetQueue().front().source, member);
    ExpectCells(CColourRgba(255, 0, 0), CColourRgba(255, 255, 0), "after the next change");
}

// A panel of many more cells than a member looks up at once, and one of
// fewer, each turned or not, under layers that give nearly every cell a
// pixel of its own (a rainbow along the rows over a sweep around the
// centre): every cell's stack holds the pixel at the cell's position.
TEST(MatrixMembers, EveryCellOfLargeAndSmallPanelsTakesItsOwnPixel)
{
    struct SCase
    {
        const char* personality;
        int32_t cells;
        int32_t rotation;
    };
    for (const SCase& wanted : {SCase{kPanel16, 128, 0}, SCase{kPanel16, 128, 90}, SCase{kPanel3, 9, 270}}) {
        MatrixRig rig;
        rig.matrix->SetWidth(16);
        rig.matrix->SetHeight(16);
        CFixture* panel = rig.Patch(wanted.personality);
        ASSERT_NE(panel, nullptr);
        ASSERT_EQ(panel->GetSubCount(), wanted.cells);
        CMatrixMember* member = rig.matrix->AddMember(panel->GetLabel(), false);
        ASSERT_NE(member, nullptr);
        member->SetRotation(wanted.rotation);
        member->SetX(1);
        member->SetY(2);
        for (CMatrixLayer* layer : {rig.AddLayer(kGradientRadial, CColourRgba(255, 200, 40)),
                                    rig.AddLayer(kRainbowLinear, CColourRgba(255, 255, 255), 0.5f)}) {
            layer->SetWidth(16);
            layer->SetHeight(16);
        }
        rig.Tick(3);
        std::set<uint32_t> colours;
        for (uint32_t cell = 0; cell < static_cast<uint32_t>(wanted.cells); ++cell) {
            const CPoint at = member->GetCellPosition(cell);
            const CColourRgba pixel = rig.matrix->GetPixel(at.GetX(), at.GetY());
            colours.insert(pixel.GetValue());
            const CAttributeSources* stack = panel->GetSub(static_cast<int32_t>(cell))->GetStacks().FindWithFallback(14);
            ASSERT_NE(stack, nullptr);
            ASSERT_EQ(stack->GetQueue().size(), 1u) << "cell " << cell;
            EXPECT_EQ(stack->GetQueue().front().source, member);
            EXPECT_TRUE(stack->GetQueue().front().value.HoldsSame(CArgument::CArgumentOfColourRgba(pixel)))
                << wanted.rotation << ", cell " << cell;
        }
        // The colours differ from cell to cell: a cell given another's pixel
        // would show.
        EXPECT_GT(colours.size(), static_cast<size_t>(wanted.cells) / 8);
    }
}

} // namespace
