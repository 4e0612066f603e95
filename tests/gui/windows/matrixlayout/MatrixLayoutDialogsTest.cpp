// The dialogs of the matrix layout page over the program's matrix on the
// real engine thread: the member dialog's lists, buttons and keys, the
// arranging methods and what the arranger makes of them, and the typing
// rules of the move dialog.
#include "MatrixLayoutRig.h"

#include "gui/widgets/AreaButtonSoft.h"
#include "gui/widgets/AreaGridSmart.h"
#include "gui/widgets/AreaLabel.h"
#include "gui/widgets/AreaUpDownTriple.h"
#include "gui/windows/matrixlayout/DialogArrange.h"
#include "gui/windows/matrixlayout/DialogMatrixMember.h"
#include "gui/windows/matrixlayout/DialogMove.h"
#include "gui/windows/matrixlayout/MatrixArranger.h"
#include "proxy/selection/PrxSelectionFixture.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <utility>
#include <vector>

using namespace matrixlayout_test;

namespace {

// Eight cells in one line: the turned bar test counts on it standing 1 x 8 after a turn of 90
// degrees.
inline constexpr const char* kBar8 = "\"Test Layout\" \"Bar 8\" \"RGB\" \"-1\"";

// Records how the last dialog it held closed.
class Opener : public CArea2
{
public:
    explicit Opener(CArea2* parent) : CArea2(parent, false, 1280, 800) {}
    // The tests below expect 1 when a dialog is confirmed and 2 when it is cancelled with Escape.
    void OnDialogClosed(CArea2*, int32_t result) override
    {
        ++closed;
        lastResult = result;
    }
    // Counted as well as the result, so a test can tell that a dialog is still open or that it
    // closed exactly once.
    int closed = 0;
    int32_t lastResult = 0;
};

// Drives the dialogs as a user would, by simulated presses and keys, over a matrix that the engine
// thread changes. Such changes arrive later, so tests wait with Until before they read the matrix;
// reading straight after a click would race the engine. Dialogs are opened from one Opener, which
// keeps the result of the last one closed.
class MatrixLayoutDialogsTest : public ::testing::Test
{
protected:
    MatrixLayoutDialogsTest()
    {
        rig.root.SetVisible(true);
        opener = new Opener(&rig.root);
        rig.root.AddChild(opener);
    }

    template <class Dialog>
    Dialog* Open(Dialog* dialog)
    {
        // The frame that follows lets the dialog settle before a test reads its buttons or lists.
        opener->OpenDialog(dialog, false);
        rig.Frames(1);
        return dialog;
    }
    // Press and release with no tick between them, so a button sees a short click, never a long
    // press.
    static void Click(CAreaButton* button)
    {
        button->SimulatePress();
        button->SimulateRelease();
    }
    static void Key(CArea2& area, int key)
    {
        bool handled = false;
        area.OnKeyDown(key, handled);
        area.OnKeyUp(key, handled);
    }
    std::vector<std::pair<int32_t, int32_t>> Places()
    {
        // In member order, not sorted by place, so a comparison also proves which member went
        // where.
        std::vector<std::pair<int32_t, int32_t>> places;
        for (uint32_t i = 0; i < rig.matrix.GetMemberCount(); ++i)
            places.emplace_back(rig.Member(int32_t(i)).GetX(), rig.Member(int32_t(i)).GetY());
        return places;
    }
    bool Arranged(uint32_t method, const std::vector<std::pair<int32_t, int32_t>>& wanted)
    {
        CMatrixArranger arranger;
        arranger.SetMatrix(&rig.matrix);
        arranger.Arrange(method);
        // True once every member stands where wanted, including those the arranger should leave
        // alone; a wrong result shows as a failed wait.
        return rig.Until([&] { return Places() == wanted; });
    }

    // Counts from 0 in patch order, so Fixture(0) is the first one patched.
    CPrxFixture* Fixture(int index) const { return rig.hub.GetFixtureManager()->GetFixture(index, false); }

    MatrixLayoutRig rig;
    Opener* opener = nullptr;
};

// ---------------------------------------------------------------------------
// Arranging

TEST_F(MatrixLayoutDialogsTest, SingleCellMembersFillTheGridRowByRowOrTurning)
{
    // 32 single cells fill the 8 x 4 grid exactly, so no member is left over in any method.
    ASSERT_TRUE(rig.Size(8, 4));
    ASSERT_TRUE(rig.AddAll({{kDimmer, 32}}));
    std::vector<std::pair<int32_t, int32_t>> rows;
    std::vector<std::pair<int32_t, int32_t>> turning;
    std::vector<std::pair<int32_t, int32_t>> columns;
    std::vector<std::pair<int32_t, int32_t>> turningRight;
    // Member 13, for example, is expected at (5, 1) by rows, (2, 1) turning, (5, 1) turning from
    // the right and (3, 1) by columns.
    for (int32_t k = 0; k < 32; ++k) {
        const int32_t y = k / 8;
        rows.emplace_back(k % 8, y);
        turning.emplace_back(y % 2 == 0 ? k % 8 : 7 - k % 8, y);
        turningRight.emplace_back(y % 2 == 0 ? 7 - k % 8 : k % 8, y);
        columns.emplace_back(k / 4, k % 4);
    }
    // Each wanted list differs from the one before it. Two calls in a row with the same result
    // would let the second wait pass on the old places.
    ASSERT_TRUE(Arranged(0, rows));
    ASSERT_TRUE(Arranged(2, turning));
    // Member 8 stands right below member 7, and the second row runs back to x = 0.
    EXPECT_EQ(Places()[8], std::make_pair(7, 1));
    EXPECT_EQ(Places()[15], std::make_pair(0, 1));
    ASSERT_TRUE(Arranged(1, columns));
    ASSERT_TRUE(Arranged(3, turningRight));
    // Other methods and an empty grid do nothing.
    const size_t undos = rig.hub.GetUndoCount();
    CMatrixArranger arranger;
    arranger.SetMatrix(&rig.matrix);
    arranger.Arrange(4);
    // Time for a change to arrive if one had been sent; the undo count must then be the same.
    rig.Frames(5);
    EXPECT_EQ(rig.hub.GetUndoCount(), undos);
}

TEST_F(MatrixLayoutDialogsTest, ATurnedBarStepsByItsTurnedSizeAndSurplusMembersStay)
{
    ASSERT_TRUE(rig.Size(4, 8));
    // Members 0 and 1 are the bars, 2 to 4 the dimmers.
    ASSERT_TRUE(rig.AddAll({{kBar8, 2}, {kDimmer, 3}}));
    ASSERT_TRUE(rig.Place(0, 0, 0, 90));
    // The last member is parked at (3, 3) first, so that staying put can be told from being
    // placed.
    ASSERT_TRUE(rig.Place(4, 3, 3));
    // The first bar stands 1 x 8: four columns of one cell hold four members.
    ASSERT_TRUE(Arranged(0, {{0, 0}, {1, 0}, {2, 0}, {3, 0}, {3, 3}}));
    // The places hold only the corner, so the cells are checked too: the bar must still cover all
    // of column 0, and so keep its turn.
    for (int32_t y = 0; y < 8; ++y)
        EXPECT_TRUE(rig.Member(0).ContainsCell(CPoint(0, y))) << y;
    EXPECT_EQ(rig.Member(0).GetRotation(), 90);
}

TEST_F(MatrixLayoutDialogsTest, TheArrangeDialogEndsWithTheMethodPressedOrCancelled)
{
    auto* dialog = Open(new CDialogArrange(opener));
    EXPECT_EQ(dialog->GetMethod(), CDialogArrange::kNone);
    Click(dialog->GetMethodButton(2));
    // The result is read only after a frame has run since the press.
    rig.Frames(1);
    EXPECT_EQ(opener->lastResult, 1);
    auto* second = Open(new CDialogArrange(opener));
    Key(*second, SDLK_ESCAPE);
    rig.Frames(1);
    EXPECT_EQ(opener->lastResult, 2);
    // One close for each dialog, so neither reported twice.
    EXPECT_EQ(opener->closed, 2);
}

// ---------------------------------------------------------------------------
// Moving

TEST_F(MatrixLayoutDialogsTest, DigitsMakeEntriesOfThreeAndAPauseStartsAgain)
{
    auto* dialog = Open(new CDialogMove(opener));
    for (int key : {SDLK_1, SDLK_2, SDLK_3})
        Key(*dialog, key);
    EXPECT_EQ(dialog->GetX(), 123u);
    // The entry 123 is full, so 4 begins a new one instead of making 1234; 5 then joins it to make
    // 45.
    Key(*dialog, SDLK_4);
    EXPECT_EQ(dialog->GetX(), 4u);
    Key(*dialog, SDLK_5);
    EXPECT_EQ(dialog->GetX(), 45u);
    // 1.2 seconds without a key in all, after which 7 replaces 45 instead of making 457.
    dialog->OnTick(0.6);
    dialog->OnTick(0.6);
    Key(*dialog, SDLK_7);
    EXPECT_EQ(dialog->GetX(), 7u);
    // Limited to 1024.
    for (int key : {SDLK_9, SDLK_9, SDLK_9, SDLK_9})
        Key(*dialog, key);
    EXPECT_LE(dialog->GetX(), 1024u);

    // Return in X goes on to Y; Y takes digits by the same rule, 0 included.
    Key(*dialog, SDLK_RETURN);
    EXPECT_TRUE(dialog->IsYFocused());
    EXPECT_EQ(opener->closed, 0);
    for (int key : {SDLK_0, SDLK_0})
        Key(*dialog, key);
    EXPECT_EQ(dialog->GetY(), 0u);
    // The pause is needed: 3 would otherwise be the third digit of the entry 00, and the two zeros
    // after it would start a new one and leave 0 instead of 300.
    dialog->OnTick(1.1);
    for (int key : {SDLK_3, SDLK_0, SDLK_0})
        Key(*dialog, key);
    EXPECT_EQ(dialog->GetY(), 300u);
    // In Y, Return closes the dialog, where in X it only moved on.
    Key(*dialog, SDLK_RETURN);
    rig.Frames(1);
    EXPECT_EQ(opener->closed, 1);
    EXPECT_EQ(opener->lastResult, 1);
}

TEST_F(MatrixLayoutDialogsTest, TheSetCaptionNamesTheNumbers)
{
    auto* dialog = Open(new CDialogMove(opener));
    EXPECT_EQ(dialog->GetXLabel()->GetText(), "Move X");
    // Only the first word of the caption reaches the labels, in place of Move.
    dialog->SetCaption("SET POSITION MEMBERS");
    EXPECT_EQ(dialog->GetXLabel()->GetText(), "SET X");
    EXPECT_EQ(dialog->GetYLabel()->GetText(), "SET Y");
    // Values set from code do not pass through the three digit rule, so 5000 arrives whole and is
    // cut to 1024.
    dialog->SetValues(5000, 3);
    EXPECT_EQ(dialog->GetX(), 1024u);
    Key(*dialog, SDLK_TAB);
    EXPECT_TRUE(dialog->IsYFocused());
    Key(*dialog, SDLK_LEFT);
    EXPECT_FALSE(dialog->IsYFocused());
    Key(*dialog, SDLK_ESCAPE);
    rig.Frames(1);
    EXPECT_EQ(opener->lastResult, 2);
}

// ---------------------------------------------------------------------------
// The member dialog

TEST_F(MatrixLayoutDialogsTest, MemberDialogButtonsFollowBothSelections)
{
    ASSERT_TRUE(rig.Size(16, 8));
    ASSERT_TRUE(rig.Patch({{kBar4x2, 2}}));
    auto* dialog = Open(new CDialogMatrixMember(opener, &rig.hub));
    EXPECT_FALSE(dialog->GetOkButton()->IsEnabled());
    EXPECT_FALSE(dialog->GetAddButton()->IsEnabled());
    EXPECT_FALSE(dialog->GetAddClassButton()->IsEnabled());
    EXPECT_FALSE(dialog->GetRemoveButton()->IsEnabled());
    EXPECT_EQ(dialog->GetFixturesGrid()->GetRowCount(), 2u);
    // Two bars of 4 x 2 cells give 2 * 8 = 16 subs.
    EXPECT_EQ(dialog->GetSubsGrid()->GetRowCount(), 16u);
    // Enter does nothing while OK is off.
    Key(*dialog, SDLK_RETURN);
    rig.Frames(1);
    EXPECT_EQ(opener->closed, 0);

    ASSERT_TRUE(rig.Select({Fixture(1)}));
    // The selection comes back through the engine, so the button is waited for here, while Add can
    // then be read at once.
    ASSERT_TRUE(rig.Until([&] { return dialog->GetOkButton()->IsEnabled(); }));
    EXPECT_TRUE(dialog->GetAddButton()->IsEnabled());
    Click(dialog->GetAddButton());
    ASSERT_TRUE(rig.Until([&] { return rig.matrix.GetMemberCount() == 1; }));
    // Waited for separately, as a changed member count does not prove that the dialog has
    // refreshed its buttons.
    ASSERT_TRUE(rig.Until([&] { return dialog->GetRemoveButton()->IsEnabled(); }));
    EXPECT_EQ(dialog->GetMembersGrid()->GetRowCount(), 1u);
    Key(*dialog, SDLK_RETURN);
    rig.Frames(1);
    EXPECT_EQ(opener->closed, 1);
    EXPECT_EQ(opener->lastResult, 1);
}

TEST_F(MatrixLayoutDialogsTest, AddByClassTakesEveryFixtureAndSubOfTheClassInListOrder)
{
    ASSERT_TRUE(rig.Size(16, 8));
    // A dimmer between two bars: the bars' cells are of a class of their
    // own, neither the bars' nor the dimmer's.
    ASSERT_TRUE(rig.Patch({{kDimmerBar, 1}, {kDimmer, 1}, {kDimmerBar, 1}}));
    auto* dialog = Open(new CDialogMatrixMember(opener, &rig.hub));
    // A cell of the second bar is picked on purpose: the first bar's cells must still come first,
    // which shows that the order is the list's and not the selection's.
    ASSERT_TRUE(rig.Select({Fixture(2)->GetSub(1)}));
    ASSERT_TRUE(rig.Until([&] { return dialog->GetAddClassButton()->IsEnabled(); }));
    const size_t undos = rig.hub.GetUndoCount();
    Click(dialog->GetAddClassButton());
    // Every cell of the first bar, then of the second, in list order.
    std::vector<std::string> wanted;
    // Fixture 1, the dimmer, is left out.
    for (int fixture : {0, 2}) {
        CPrxFixture* bar = Fixture(fixture);
        for (int32_t s = 0; s < bar->GetSubCount(); ++s)
            wanted.push_back(bar->GetSub(s)->GetLabel());
    }
    // The count alone is not enough, as a member can be there before its name; the last member's
    // name is the one waited for.
    ASSERT_TRUE(rig.Until([&] {
        return rig.matrix.GetMemberCount() == wanted.size() &&
               !rig.Member(int32_t(wanted.size() - 1)).GetFixtureName().empty();
    })) << rig.matrix.GetMemberCount() << " of " << wanted.size();
    for (size_t i = 0; i < wanted.size(); ++i)
        EXPECT_EQ(rig.Member(int32_t(i)).GetFixtureName(), wanted[i]) << i;
    // However many members are added, a single undo takes them back.
    EXPECT_EQ(rig.hub.GetUndoCount(), undos + 1);

    // With a whole bar picked, the bars alone.
    ASSERT_TRUE(rig.Select({Fixture(0)}));
    ASSERT_TRUE(rig.Until([&] { return dialog->GetAddClassButton()->IsEnabled(); }));
    Click(dialog->GetAddClassButton());
    ASSERT_TRUE(rig.Until([&] {
        // The new members are appended, so the two bars follow the cells already there.
        return rig.matrix.GetMemberCount() == wanted.size() + 2 &&
               !rig.Member(int32_t(wanted.size() + 1)).GetFixtureName().empty();
    }));
    EXPECT_EQ(rig.Member(int32_t(wanted.size())).GetFixtureName(), Fixture(0)->GetLabel());
    EXPECT_EQ(rig.Member(int32_t(wanted.size() + 1)).GetFixtureName(), Fixture(2)->GetLabel());
}

TEST_F(MatrixLayoutDialogsTest, ADoubleClickedFixtureSelectsItsOwnSubsWithLayersPresent)
{
    ASSERT_TRUE(rig.Size(16, 8));
    // The layer is made before anything is patched, so that it is present when the dialog maps its
    // rows to fixtures.
    rig.matrix.AddLayer();
    ASSERT_TRUE(rig.Until([&] { return rig.matrix.GetLayerCount() == 1; }));
    ASSERT_TRUE(rig.Patch({{kDimmer, 1}, {kBar4x2, 1}}));
    auto* dialog = Open(new CDialogMatrixMember(opener, &rig.hub));
    EXPECT_EQ(dialog->FixtureAt(0), Fixture(0));
    EXPECT_EQ(dialog->FixtureAt(1), Fixture(1));
    CAreaGrid& fixtures = *dialog->GetFixturesGrid();
    // The middle of the second row.
    const CPoint point(5, fixtures.GetHeaderHeight() + fixtures.GetRowHeight() * 3 / 2);
    int32_t column = -1;
    int32_t row = -1;
    fixtures.CellAtPoint(point, column, row);
    // Confirms the aim first, so a failure below is about the double click and not about the
    // point.
    ASSERT_EQ(row, 1);
    bool handled = false;
    fixtures.OnDoubleClick(point, 1, handled);
    CPrxSelectionFixture& selection = *rig.hub.GetSelectionFixture();
    ASSERT_TRUE(rig.Until([&] {
        // The count is checked before the entries, so the loop reads only entries that exist. The
        // bar itself must not be among them, and the order must be that of its subs.
        if (selection.GetCount() != 8)
            return false;
        for (uint32_t i = 0; i < 8; ++i)
            if (selection.GetFixture(i) != Fixture(1)->GetSub(int32_t(i)))
                return false;
        return true;
    }));
}

TEST_F(MatrixLayoutDialogsTest, UpAndDownStepThroughMembersAndStopAtTheEnds)
{
    ASSERT_TRUE(rig.Size(16, 8));
    ASSERT_TRUE(rig.AddAll({{kDimmer, 3}}));
    auto* dialog = Open(new CDialogMatrixMember(opener, &rig.hub));
    rig.selection.Set(&rig.Member(0));
    // Up on the first member keeps it selected and does not wrap round to the last.
    Key(*dialog, SDLK_UP);
    EXPECT_EQ(rig.selection.GetItem(0), &rig.Member(0));
    Key(*dialog, SDLK_DOWN);
    Key(*dialog, SDLK_DOWN);
    EXPECT_EQ(rig.selection.GetItem(0), &rig.Member(2));
    Key(*dialog, SDLK_DOWN);
    EXPECT_EQ(rig.selection.GetItem(0), &rig.Member(2));
    // Each step replaces the selection instead of adding to it.
    EXPECT_EQ(rig.selection.GetCount(), 1u);
}

TEST_F(MatrixLayoutDialogsTest, RemoveTakesTheSelectedMembersAndALongPressAllInOneStep)
{
    ASSERT_TRUE(rig.Size(16, 8));
    ASSERT_TRUE(rig.AddAll({{kDimmer, 4}}));
    auto* dialog = Open(new CDialogMatrixMember(opener, &rig.hub));
    rig.selection.SetList({&rig.Member(1), &rig.Member(2)});
    Click(dialog->GetRemoveButton());
    ASSERT_TRUE(rig.Until([&] { return rig.matrix.GetMemberCount() == 2; }));
    // Taken after the first removal, so the final count covers the long press alone.
    const size_t undos = rig.hub.GetUndoCount();
    dialog->GetRemoveButton()->SimulatePress();
    // Held for 20 * 0.04 = 0.8 seconds before the release, which is what sets this apart from
    // Click.
    for (int i = 0; i < 20; ++i)
        rig.root.Tick(0.04);
    dialog->GetRemoveButton()->SimulateRelease();
    ASSERT_TRUE(rig.Until([&] { return rig.matrix.GetMemberCount() == 0; }));
    EXPECT_EQ(rig.hub.GetUndoCount(), undos + 1);
}

} // namespace
