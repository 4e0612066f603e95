// The group editor over the program's group, fixture and selection proxies
// on the real engine thread: the four ways fixtures join a group, removing
// members (a long press as one undo step), the members listed, the cursor
// keys, the double click on a fixture, a group released under it and the
// sub-fixtures list of a hundred bars.
#include "../operator/OperatorRig.h"

#include "gui/widgets/AreaButtonSoft.h"
#include "gui/widgets/AreaCaptionBar.h"
#include "gui/widgets/AreaScrollbar.h"
#include "gui/windows/groups/WindowGroup.h"
#include "engine/Macro.h"
#include "engine/MacroBatch.h"
#include "engine/vocabulary/Command.h"
#include "engine/vocabulary/ObjectType.h"
#include "proxy/fixtures/PrxFixture.h"
#include "proxy/groups/PrxSelectionGroupMember.h"

#include <SDL.h>

namespace {

using operator_test::OperatorRig;

// Every test runs against one rig and one editor window. A test patches fixtures, lets Edit put a
// group in the window, then presses buttons or keys and waits through o.Until for the engine's
// answer to reach the proxies.
class WindowGroupTest : public ::testing::Test
{
protected:
    // The two references are bound from the rig's hub, so the rig has to exist before them.
    WindowGroupTest()
        : members(*o.rig.hub.GetSelectionGroupMember())
        , groupSelection(*o.rig.hub.GetSelectionGroup())
    {
        window = new CWindowGroup(&o.root, &o.rig.hub);
        o.root.AddChild(window);
        window->SetRect(CRect(0, 0, 1200, 500));
    }

    // Shows the editor on group 0 (selected in the engine).
    CPrxGroup* Edit(const std::vector<CPrxFixtureSub*>& initial = {})
    {
        // A group that cannot be made, or a window that does not take it up, comes back as null.
        // ASSERT macros need a void function, so the callers check the pointer themselves.
        CPrxGroup* group = o.MakeGroup(0, initial);
        if (!group)
            return nullptr;
        // The window is not handed the group. It picks it up from the group selection, which is
        // why the result has to be waited for.
        groupSelection.Set(group);
        o.root.SetVisible(true);
        if (!o.Until([&] { return window->GetGroup() == group; }))
            return nullptr;
        return group;
    }

    // The labels come in member order, so comparing two such lists also checks order and
    // duplicates.
    static std::vector<std::string> Labels(CPrxGroup* group)
    {
        std::vector<std::string> labels;
        for (std::uint32_t i = 0; i < group->GetCount(); ++i)
            labels.push_back(group->GetMember(std::int32_t(i))->GetLabel());
        return labels;
    }
    // Waits until the group's members carry exactly these labels.
    ::testing::AssertionResult HasMembers(CPrxGroup* group, const std::vector<std::string>& expected)
    {
        // The labels are read afresh on each poll. On a timeout they are read once more for the
        // message, which therefore shows the last state and not the first mismatch.
        if (o.Until([&] { return Labels(group) == expected; }))
            return ::testing::AssertionSuccess();
        std::string seen;
        for (const std::string& label : Labels(group))
            seen += "\"" + label + "\" ";
        return ::testing::AssertionFailure() << "members " << seen;
    }

    void Click(CAreaButtonSoft* button)
    {
        // A failed ASSERT leaves only this helper. The calling test carries on and will usually
        // report its own missing result as well.
        ASSERT_TRUE(button->IsEnabled());
        bool handled = false;
        // Press and release follow each other without a Tick between them, which keeps this a
        // short press. The long press on the remove button is driven by hand in its own test.
        button->OnPointerDown(CPoint(2, 2), 1, handled);
        button->OnPointerUp(CPoint(2, 2), handled);
    }

    // Keep the rig declared ahead of the references: members are initialised in declaration order,
    // and both references are taken from its hub.
    OperatorRig o;
    CPrxSelectionGroupMember& members;
    CPrxSelectionGroup& groupSelection;
    CWindowGroup* window = nullptr;
};

TEST_F(WindowGroupTest, WithoutAGroupTheListsAreEmptyAndOnlyCloseWorks)
{
    // Three fixtures are patched, so the empty fixtures list checked below comes from the missing
    // group and not from an empty patch.
    ASSERT_TRUE(o.Patch({{testpersonalities::kSpot16, 3}}));
    o.root.SetVisible(true);
    // The expected state is that nothing appears, so there is no change to wait for and a few
    // frames are run instead.
    o.rig.RunFrames(5);
    EXPECT_EQ(window->GetGroup(), nullptr);
    EXPECT_EQ(window->GetMembersGrid()->GetRowCount(), 0u);
    EXPECT_EQ(window->GetFixturesGrid()->GetRowCount(), 0u);
    EXPECT_EQ(window->GetTitle(), "");
    EXPECT_TRUE(window->GetCloseButton()->IsEnabled());
    for (CAreaButtonSoft* button : {window->GetAddClassButton(), window->GetAddOddButton(), window->GetAddEvenButton(),
                                    window->GetAddSelectionButton(), window->GetRemoveButton()})
        EXPECT_FALSE(button->IsEnabled()) << button->GetName();
}

// Odd and even count from one while Patched counts from zero: of five fixtures, odd takes indexes
// 0, 2 and 4, and even takes 1 and 3.
TEST_F(WindowGroupTest, OddAndEvenAddTheFirstThirdFifthAndTheSecondFourthFixtures)
{
    ASSERT_TRUE(o.Patch({{testpersonalities::kSpot16, 5}}));
    CPrxGroup* group = Edit();
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(window->GetFixturesGrid()->GetRowCount(), 5u);
    EXPECT_TRUE(window->GetAddEvenButton()->IsEnabled());
    const auto label = [&](int i) { return o.Patched(i)->GetLabel(); };
    Click(window->GetAddOddButton());
    EXPECT_TRUE(HasMembers(group, {label(0), label(2), label(4)}));
    group->Clear();
    // The clear has to arrive before the next click, or the even fixtures could join a group that
    // still holds the odd ones.
    ASSERT_TRUE(o.Until([&] { return group->GetCount() == 0; }));
    Click(window->GetAddEvenButton());
    EXPECT_TRUE(HasMembers(group, {label(1), label(3)}));
    EXPECT_EQ(window->GetMembersGrid()->GetRowCount(), 2u);
    EXPECT_TRUE(window->GetRemoveButton()->IsEnabled());
}

TEST_F(WindowGroupTest, EvenNeedsTwoFixturesAndTheSelectionButtonsASelection)
{
    // A single fixture is the boundary case: there is a first one for odd to add but no second one
    // for even.
    ASSERT_TRUE(o.Patch({{testpersonalities::kSpot16, 1}}));
    ASSERT_NE(Edit(), nullptr);
    EXPECT_TRUE(window->GetAddOddButton()->IsEnabled());
    EXPECT_FALSE(window->GetAddEvenButton()->IsEnabled());
    EXPECT_FALSE(window->GetAddSelectionButton()->IsEnabled());
    ASSERT_TRUE(o.Select({o.Patched(0)}));
    // The button follows the selection with a delay, so its state is polled here. The class button
    // is then checked without a further wait.
    ASSERT_TRUE(o.Until([&] { return window->GetAddSelectionButton()->IsEnabled(); }));
    EXPECT_TRUE(window->GetAddClassButton()->IsEnabled());
}

TEST_F(WindowGroupTest, SelectionAndClassJoinTheGroup)
{
    // Indexes 0 and 1 are the spots, 2 and 3 the pars.
    ASSERT_TRUE(o.Patch({{testpersonalities::kSpot16, 2}, {testpersonalities::kRgbPar, 2}}));
    CPrxGroup* group = Edit();
    ASSERT_NE(group, nullptr);
    // Selected against patch order, so that a group filled in patch order would fail the check
    // below.
    ASSERT_TRUE(o.Select({o.Patched(3), o.Patched(0)}));
    // The outcome of this wait is not checked here, because Click asserts that the button is
    // enabled.
    o.Until([&] { return window->GetAddSelectionButton()->IsEnabled(); });
    Click(window->GetAddSelectionButton());
    EXPECT_TRUE(HasMembers(group, {o.Patched(3)->GetLabel(), o.Patched(0)->GetLabel()})) << "in selection order";
    group->Clear();
    ASSERT_TRUE(o.Until([&] { return group->GetCount() == 0; }));
    // Only the first par is selected. Fixture 3 must join through its class alone, and the two
    // spots must stay out.
    ASSERT_TRUE(o.Select({o.Patched(2)}));
    o.Until([&] { return window->GetAddClassButton()->IsEnabled(); });
    Click(window->GetAddClassButton());
    EXPECT_TRUE(HasMembers(group, {o.Patched(2)->GetLabel(), o.Patched(3)->GetLabel()}))
        << "every fixture of the first selected one's class";
}

TEST_F(WindowGroupTest, AMemberNamingNoFixtureIsListedInRedWithoutIcon)
{
    ASSERT_TRUE(o.Patch({{testpersonalities::kSpot16, 2}}));
    CPrxGroup* group = Edit({o.Patched(0)});
    ASSERT_NE(group, nullptr);
    // A member by a label no fixture carries, as a show file may hold one.
    CMacro ghost(EObjectType::Group, ECommand::Add);
    // The first index names the group and the second the member's place. Place 0 is taken by the
    // patched fixture, so the new label is expected at 1.
    ghost.SetIndex0(group->GetIndex());
    ghost.SetIndex1(1);
    ghost.SetValue(CArgument::CArgumentOfString("Ghost"));
    CMacroBatch batch;
    batch.Add(ghost);
    group->Send(batch);
    ASSERT_TRUE(HasMembers(group, {o.Patched(0)->GetLabel(), "Ghost"}));
    const auto cell = [&](int row, CColourRgba& colour, std::vector<CQuorvixImage>& icons) {
        std::string text;
        bool highlighted = false;
        window->GetCell(window->GetMembersGrid(), row, text, colour, highlighted, icons);
        return text;
    };
    CColourRgba colour;
    std::vector<CQuorvixImage> icons;
    cell(0, colour, icons);
    EXPECT_EQ(colour, window->GetTextColour());
    EXPECT_EQ(icons.size(), 1u) << "the class icon";
    // Drops the icon of row 0, so that the empty check below speaks for row 1 alone.
    icons.clear();
    const std::string text = cell(1, colour, icons);
    EXPECT_EQ(text, "Ghost");
    EXPECT_EQ(colour, CColourRgba(255, 0, 0, 255));
    EXPECT_TRUE(icons.empty());
}

TEST_F(WindowGroupTest, CursorKeysStepThroughTheMembersAndStopAtBothEnds)
{
    ASSERT_TRUE(o.Patch({{testpersonalities::kSpot16, 3}}));
    CPrxGroup* group = Edit({o.Patched(0), o.Patched(1), o.Patched(2)});
    ASSERT_NE(group, nullptr);
    // One flag is passed through the whole run of key events and is expected to be still false
    // after them.
    bool handled = false;
    window->OnKeyUp(SDLK_DOWN, handled);
    EXPECT_EQ(members.GetCount(), 0u) << "nothing without a member selected";
    members.Set(group->GetMember(2), false);
    window->OnKeyUp(SDLK_DOWN, handled);
    EXPECT_EQ(members.GetItem(0), group->GetMember(2)) << "the last stays";
    window->OnKeyUp(SDLK_UP, handled);
    EXPECT_EQ(members.GetItem(0), group->GetMember(1));
    // Two steps up from member 1: the first reaches member 0, the second has nowhere to go.
    window->OnKeyUp(SDLK_UP, handled);
    window->OnKeyUp(SDLK_UP, handled);
    EXPECT_EQ(members.GetItem(0), group->GetMember(0)) << "the first stays";
    EXPECT_FALSE(handled) << "the cursor keys are not claimed";

    // A member of another group: cursor down starts at the first.
    CPrxGroup* other = o.MakeGroup(1, {o.Patched(2)});
    ASSERT_NE(other, nullptr);
    // This member names the same fixture as the third member of the edited group. Cursor down
    // still goes to member 0, so the position is found by the member itself and not by its
    // fixture.
    members.Set(other->GetMember(0), false);
    window->OnKeyUp(SDLK_DOWN, handled);
    EXPECT_EQ(members.GetItem(0), group->GetMember(0));
}

TEST_F(WindowGroupTest, RemoveTakesTheSelectedMembersAndALongPressAllInOneUndoStep)
{
    ASSERT_TRUE(o.Patch({{testpersonalities::kSpot16, 4}}));
    CPrxGroup* group = Edit({o.Patched(0), o.Patched(1), o.Patched(2), o.Patched(3)});
    ASSERT_NE(group, nullptr);
    // Members 1 and 3 are not neighbours, so 0 and 2 remain only if each removal hits the member
    // meant, even though places shift as members go.
    members.SetList({group->GetMember(1), group->GetMember(3)});
    Click(window->GetRemoveButton());
    ASSERT_TRUE(HasMembers(group, {o.Patched(0)->GetLabel(), o.Patched(2)->GetLabel()}));

    // Counted after the first removal, so the difference below belongs to the long press alone.
    const std::size_t undos = o.rig.hub.GetUndoCount();
    CAreaButtonSoft* remove = window->GetRemoveButton();
    bool handled = false;
    remove->OnPointerDown(CPoint(2, 2), 1, handled);
    // Time passing while the button is held is what makes the press a long one.
    remove->Tick(0.6);
    remove->OnPointerUp(CPoint(2, 2), handled);
    ASSERT_TRUE(o.Until([&] { return group->GetCount() == 0; }));
    EXPECT_EQ(o.rig.hub.GetUndoCount(), undos + 1);
    // One undo has to bring back both members the long press took, but not the two removed before
    // it.
    o.rig.hub.Undo();
    EXPECT_TRUE(HasMembers(group, {o.Patched(0)->GetLabel(), o.Patched(2)->GetLabel()}));
}

TEST_F(WindowGroupTest, ADoubleClickOnAFixtureSelectsItsSubFixturesInstead)
{
    ASSERT_TRUE(o.Patch({{testpersonalities::kSpot16, 1}, {testpersonalities::kBar4, 1}}));
    ASSERT_NE(Edit(), nullptr);
    // Fixture 0 is selected first, so a double click that added to the selection instead of
    // replacing it would end with more than four entries.
    ASSERT_TRUE(o.Select({o.Patched(0)}));
    CPrxFixture* bar = o.Patched(1);
    ASSERT_EQ(bar->GetSubCount(), 4);
    CAreaGrid* grid = window->GetFixturesGrid();
    // Past the header and row 0, then half a row further, which lands inside row 1, the bar. With
    // a header of 20 and rows of 24 that is 20 + 2 + 24 + 12 = 58.
    const std::int32_t rowY = grid->GetHeaderHeight() + 2 + grid->GetRowHeight() + grid->GetRowHeight() / 2;
    bool handled = false;
    grid->OnDoubleClick(CPoint(20, rowY), 1, handled);
    EXPECT_TRUE(o.Until([&] {
        if (o.selection.GetCount() != 4)
            return false;
        for (std::int32_t i = 0; i < 4; ++i)
            if (o.selection.GetFixture(std::uint32_t(i)) != bar->GetSub(i))
                return false;
        return true;
    })) << "the bar's four cells, in order";
    // The list has two rows, so a point just above the grid's lower edge lies under both.
    grid->OnDoubleClick(CPoint(20, grid->GetHeight() - 12), 1, handled);
    // The count is four already, so waiting for it would succeed at once. Running frames gives an
    // unwanted change time to show.
    o.rig.RunFrames(10);
    EXPECT_EQ(o.selection.GetCount(), 4u) << "below the last row nothing happens";
}

TEST_F(WindowGroupTest, AReleasedGroupLeavesTheEditorEmpty)
{
    ASSERT_TRUE(o.Patch({{testpersonalities::kSpot16, 2}}));
    CPrxGroup* group = Edit({o.Patched(0), o.Patched(1)});
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(window->GetMembersWatch().GetCount(), 2u);
    // The notification is delivered by a direct call, so the window's state can be checked
    // straight away without polling.
    window->OnNotify(group, NOTIFY_RELEASE);
    EXPECT_EQ(window->GetGroup(), nullptr);
    EXPECT_EQ(window->GetMembersWatch().GetCount(), 0u);
    EXPECT_FALSE(window->IsObserving(group));
    EXPECT_EQ(window->GetMembersGrid()->GetRowCount(), 0u);
    // The next group selection sets a new group.
    CPrxGroup* next = o.MakeGroup(1, {o.Patched(1)});
    groupSelection.Set(next);
    EXPECT_TRUE(o.Until([&] { return window->GetGroup() == next; }));
}

TEST_F(WindowGroupTest, CloseReturnOrEscapeLeaveTheEditor)
{
    ASSERT_TRUE(o.Patch({{testpersonalities::kSpot16, 1}}));
    ASSERT_NE(Edit(), nullptr);
    for (int key : {SDLK_RETURN, SDLK_ESCAPE}) {
        // Cleared for each key, so that the result left by Return cannot pass for that of Escape.
        window->SetDialogResult(0);
        bool handled = false;
        window->OnKeyDown(key, handled);
        EXPECT_TRUE(handled);
        EXPECT_TRUE(window->GetCloseButton()->IsPressed());
        // Reset so that the release has to claim the key on its own account.
        handled = false;
        window->OnKeyUp(key, handled);
        EXPECT_TRUE(handled);
        EXPECT_EQ(window->GetDialogResult(), 1) << key;
    }
}

// A hundred bars of 32 cells: the sub-fixtures list holds a row for each of
// the 3,200 cells, in patch order, and scrolls down to the last one.
TEST_F(WindowGroupTest, TheSubFixturesListHoldsEveryCellOfAHundredBarsAndScrollsToTheLast)
{
    constexpr const char* kBar32 = "\"Test Cue Windows\" \"Bar 32\" \"32 Cells\" \"-1\"";
    ASSERT_TRUE(o.Patch({{kBar32, 100}}));
    ASSERT_NE(Edit(), nullptr);
    // 100 bars of 32 cells make 3,200. The row counts below are read only after all of them have
    // reached the proxies.
    ASSERT_TRUE(o.Until([&] { return o.fixtures.GetSubCount() == 3200; })) << o.fixtures.GetSubCount();
    o.rig.RunFrames(3);
    auto* subs = window->GetSubsGrid();
    EXPECT_EQ(window->GetFixturesGrid()->GetRowCount(), 100u);
    ASSERT_EQ(subs->GetRowCount(), 3200u);
    // Both ends of the first bar (0 and 31), the start of the second (32), the start of the bar at
    // index 50 (1600) and the very last cell (3199).
    for (int row : {0, 31, 32, 1600, 3199}) {
        std::string text;
        CColourRgba colour;
        bool highlighted = false;
        std::vector<CQuorvixImage> icons;
        window->GetCell(subs, row, text, colour, highlighted, icons);
        CPrxFixtureSub* cell = o.Patched(row / 32)->GetSub(row % 32);
        ASSERT_NE(cell, nullptr) << row;
        EXPECT_EQ(text, cell->GetLabel()) << row;
        // Two empty labels would also compare equal, so the text must hold something.
        EXPECT_FALSE(text.empty()) << row;
    }
    EXPECT_TRUE(subs->IsRowVisible(0));
    EXPECT_FALSE(subs->IsRowVisible(3199));
    subs->ScrollToRow(3199, true);
    o.rig.RunFrames(3);
    // The canvas shows the content's last pixels: from the offset to the
    // end of the last row is one canvas, whole rows and a part row at most.
    const std::int64_t rowHeight = subs->GetRowHeight();
    const std::int64_t visible = subs->GetVisibleRowCount();
    // The pixels from the scroll offset to the end of the content. With rows of 20 on a canvas of
    // 410, 20 whole rows fit, the offset is 64000 - 410 = 63590, and the 410 shown lie between 400
    // and 420.
    const std::int64_t shown = 3200 * rowHeight - subs->GetScrollOffset();
    EXPECT_GE(shown, visible * rowHeight) << "offset " << subs->GetScrollOffset();
    EXPECT_LT(shown, (visible + 1) * rowHeight) << "offset " << subs->GetScrollOffset();
    EXPECT_TRUE(subs->IsRowVisible(std::int32_t(3200 - visible)));
    EXPECT_FALSE(subs->IsRowVisible(0));
    EXPECT_EQ(subs->GetScrollbar()->GetTotal(), 3200u);
    // The scrollbar counts rows whereas the grid's offset is in pixels, so its end position is the
    // total less the rows that fit.
    EXPECT_EQ(subs->GetScrollbar()->GetPosition(), std::uint32_t(3200 - visible)) << "the scrollbar at its end";
    const std::int32_t end = subs->GetScrollOffset();
    subs->ScrollToEnd();
    EXPECT_EQ(subs->GetScrollOffset(), end) << "nothing lies beyond the last row";
    // The last row as the grid draws it: the last bar's last cell.
    std::string last;
    CColourRgba colour;
    bool highlighted = false;
    std::vector<CQuorvixImage> icons;
    window->GetCell(subs, 3199, last, colour, highlighted, icons);
    // Row 3199 is 99 * 32 + 31, hence bar 99 and cell 31.
    EXPECT_EQ(last, o.Patched(99)->GetSub(31)->GetLabel());
    EXPECT_EQ(icons.size(), 1u) << "the pixel class icon";
}

} // namespace
