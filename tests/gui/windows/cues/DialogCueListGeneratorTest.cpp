// The cuelist generator over the program's fixtures, fixture selection,
// options and cue manager on the real engine thread: its page flow, the
// members it collects, the attributes common to them, the stored attribute
// a new set of members lacks, the order the engine hears "Finish" in, and
// the value areas.
#include "CuelistWindowsRig.h"

#include "gui/widgets/AreaButtonSoft.h"
#include "gui/windows/cues/AreaControlArgument.h"
#include "gui/windows/cues/DialogCueListGenerator.h"
#include "gui/windows/programmer/DialogProgrammerColour.h"
#include "proxy/cues/PrxCueTarget.h"
#include "proxy/options/PrxOptions.h"
#include "utils/colour/ColourValue.h"

#include <SDL.h>

#include <algorithm>

namespace {

using cuelist_windows_test::CuelistWindowsRig;
using Dialog = CDialogCueListGenerator;

// Attribute ids as the options store them and the dialog lists them. The cases below expect
// kDimmer from both kSpot16 and kHead20, kIris from kSpot16 alone and kCmy from kHead20 alone.
constexpr std::uint32_t kDimmer = 3;
constexpr std::uint32_t kIris = 6;
constexpr std::uint32_t kCmy = 16;

// Each test starts with the dialog already open on an empty patch, so the fixtures, selections and
// options a test sets reach the dialog while it is shown, through the mirrors.
class DialogCueListGeneratorTest : public ::testing::Test
{
protected:
    DialogCueListGeneratorTest() : options(*o.rig.hub.GetOptions())
    {
        dialog = new Dialog(&o.root, &o.rig.hub);
        o.root.OpenDialog(dialog, false);
        o.root.SetVisible(true);
    }

    // The pointer handlers are called directly, without going through the root, so the button's
    // visibility and enabled state are checked here first. A failed ASSERT leaves this helper but
    // not the calling test, which runs on; the button's name in the message tells which click
    // failed.
    void Click(CAreaButtonSoft* button)
    {
        ASSERT_TRUE(button->IsVisible()) << button->GetName();
        ASSERT_TRUE(button->IsEnabled()) << button->GetName();
        bool handled = false;
        button->OnPointerDown(CPoint(2, 2), 1, handled);
        button->OnPointerUp(CPoint(2, 2), handled);
    }

    // Sends the key to the dialog itself, not to the area that has the focus, and expects the
    // dialog to report the key-down as handled. What the key-up reports is not checked.
    void Key(int key)
    {
        bool handled = false;
        dialog->OnKeyDown(key, handled);
        EXPECT_TRUE(handled);
        dialog->OnKeyUp(key, handled);
    }

    // A press on a row of a one-column grid.
    static void PressRow(CAreaGrid* grid, std::int32_t row)
    {
        bool handled = false;
        // Aims 3 pixels below the row's top edge and takes off what is scrolled away. With a
        // header of 20 and rows of 30, row 2 of an unscrolled grid is pressed at y = 20 + 60 + 3 =
        // 83. Row -1 would land above the first row, so an attribute must be listed before its row
        // is pressed.
        const CPoint point(5, grid->GetHeaderHeight() + row * grid->GetRowHeight() + 3 - grid->GetScrollOffset());
        grid->OnPointerDown(point, 1, handled);
        grid->OnPointerUp(point, handled);
    }

    // The position in the dialog's attribute list serves as the grid row, which holds as long as
    // the grid shows that list in order. Gives -1 for an attribute that is not offered, which the
    // tests read as "not listed".
    std::int32_t RowOfAttribute(std::uint32_t attribute) const
    {
        const std::vector<std::uint32_t>& list = dialog->GetAttributeList();
        const auto at = std::find(list.begin(), list.end(), attribute);
        return at == list.end() ? -1 : std::int32_t(at - list.begin());
    }

    // Names of the dialog's direct children that are visible, without the unnamed ones and without
    // looking deeper into the tree. Sorting makes the comparison independent of the order in which
    // the children were added.
    std::vector<std::string> Visible() const
    {
        std::vector<std::string> names;
        for (int i = 0; i < dialog->GetChildCount(); ++i)
            if (dialog->GetChild(i)->IsVisible() && dialog->GetChild(i)->GetName() != "")
                names.push_back(dialog->GetChild(i)->GetName());
        std::sort(names.begin(), names.end());
        return names;
    }

    // Brings an expected list into the order Visible() returns, so that the tests can write the
    // names in reading order.
    static std::vector<std::string> Sorted(std::vector<std::string> names)
    {
        std::sort(names.begin(), names.end());
        return names;
    }

    // Waits for this total of cuelists, not for this many new ones; a test that may start with
    // some adds the count it took before.
    bool Generated(std::int32_t count)
    {
        return o.Until([&] { return o.cues.GetCount() == count; });
    }

    // Must stay declared ahead of the options reference, which the constructor binds to an object
    // in this rig's hub.
    CuelistWindowsRig o;
    CPrxOptions& options;
    Dialog* dialog = nullptr;
};

// Walks the page graph: start (2) to chase members (0) to chase parameters (3) and back, then
// start to test members (1) and back. Each step checks the visible children and the texts of both
// lower buttons.
TEST_F(DialogCueListGeneratorTest, PagesFollowChaseTestSequenceNextPreviousAndEscape)
{
    ASSERT_TRUE(o.Patch({{testpersonalities::kSpot16, 2}}));
    ASSERT_TRUE(o.Select({o.Patched(0), o.Patched(1)}));
    // Stored beforehand so that "Finish" on the parameter page is enabled as soon as the page
    // opens; without an attribute it would stay disabled.
    options.SetGeneratorAttribute(kDimmer);
    options.SetGeneratorOrder(0);
    ASSERT_TRUE(o.Until([&] { return options.GetGeneratorAttribute() == kDimmer && options.GetGeneratorOrder() == 0; }));

    const std::vector<std::string> start = Sorted({"CAreaCaptionBar", "Chase", "Test Sequence", "Previous", "Next"});
    const std::vector<std::string> chaseMembers = Sorted({"CAreaCaptionBar", "Members", "Fixtures", "Subs",
                                                          "Class add", "Selection add", "Remove", "Previous", "Next"});
    const std::vector<std::string> parameters =
        Sorted({"CAreaCaptionBar", "Attributes", "Order", "High value", "Low value", "Previous", "Next"});
    // The same as the chase's member page but for "Subs": a test sequence is not offered
    // sub-fixtures.
    const std::vector<std::string> testMembers = Sorted(
        {"CAreaCaptionBar", "Members", "Fixtures", "Class add", "Selection add", "Remove", "Previous", "Next"});
    const auto expectPage = [&](std::int32_t page, const std::vector<std::string>& visible, const char* previous,
                                const char* next, const char* step) {
        EXPECT_EQ(dialog->GetPage(), page) << step;
        EXPECT_EQ(Visible(), visible) << step;
        EXPECT_EQ(dialog->GetPreviousButton()->GetText(), previous) << step;
        EXPECT_EQ(dialog->GetNextButton()->GetText(), next) << step;
        EXPECT_TRUE(dialog->GetPreviousButton()->IsEnabled()) << step;
    };
    expectPage(2, start, "Cancel", "Next", "shown");
    EXPECT_FALSE(dialog->GetNextButton()->IsEnabled()) << "never on the start page";
    Click(dialog->GetChaseButton());
    expectPage(0, chaseMembers, "Previous", "Next", "Chase");
    EXPECT_TRUE(dialog->GetNextButton()->IsEnabled());
    Click(dialog->GetNextButton());
    expectPage(3, parameters, "Previous", "Finish", "Next");
    EXPECT_TRUE(dialog->GetNextButton()->IsEnabled()) << "attribute and order chosen";
    Click(dialog->GetPreviousButton());
    expectPage(0, chaseMembers, "Previous", "Next", "Previous from 3");
    // Escape does what "Previous" does on this page; on the start page, where that button reads
    // "Cancel", it ends the dialog instead.
    Key(SDLK_ESCAPE);
    expectPage(2, start, "Cancel", "Next", "Escape from 0");
    Click(dialog->GetTestButton());
    expectPage(1, testMembers, "Previous", "Finish", "Test Sequence");
    Click(dialog->GetPreviousButton());
    expectPage(2, start, "Cancel", "Next", "Previous from 1");
    // Still 0 after all the steps back, so going back between pages has not ended the dialog. The
    // next Escape gives 2, the result of a cancel.
    EXPECT_EQ(dialog->GetDialogResult(), 0);
    Key(SDLK_ESCAPE);
    EXPECT_EQ(dialog->GetDialogResult(), 2) << "Escape on the start page cancels";
}

TEST_F(DialogCueListGeneratorTest, ShowingAgainStartsOnTheStartPageAndKeepsTheMembers)
{
    ASSERT_TRUE(o.Patch({{testpersonalities::kSpot16, 2}}));
    // Selected against the patch order, so that a list sorted by patch would fail the comparison
    // below.
    ASSERT_TRUE(o.Select({o.Patched(1), o.Patched(0)}));
    Click(dialog->GetChaseButton());
    EXPECT_EQ(dialog->GetMembers(), (std::vector<CPrxFixtureSub*>{o.Patched(1), o.Patched(0)})) << "selection order";
    // Hiding and showing the root stands for the dialog being shown again; the page returns to the
    // start while the two members collected before remain.
    o.root.SetVisible(false);
    o.root.SetVisible(true);
    EXPECT_EQ(dialog->GetPage(), Dialog::kPageStart);
    EXPECT_FALSE(dialog->GetMembersGrid()->IsVisible());
    EXPECT_EQ(dialog->GetMembers().size(), 2u);
}

TEST_F(DialogCueListGeneratorTest, MembersJoinByClassAndSelectionAndLeaveByRemove)
{
    // Patched indexes 0 and 1 are the Spot 16s, 2 and 3 the Head 20s; the member lists below
    // follow from that.
    ASSERT_TRUE(o.Patch({{testpersonalities::kSpot16, 2}, {testpersonalities::kHead20, 2}}));
    ASSERT_TRUE(o.Select({}));
    Click(dialog->GetTestButton());
    EXPECT_TRUE(dialog->GetMembers().empty());
    EXPECT_FALSE(dialog->GetNextButton()->IsEnabled()) << "Finish needs members";
    EXPECT_FALSE(dialog->GetClassAddButton()->IsEnabled()) << "without a selection";
    EXPECT_FALSE(dialog->GetRemoveButton()->IsEnabled());
    ASSERT_TRUE(o.Select({o.Patched(3)}));
    // The button follows the mirrored selection, so its state may lag behind the change by some
    // frames.
    ASSERT_TRUE(o.Until([&] { return dialog->GetClassAddButton()->IsEnabled(); }));
    Click(dialog->GetClassAddButton());
    EXPECT_EQ(dialog->GetMembers(), (std::vector<CPrxFixtureSub*>{o.Patched(2), o.Patched(3)})) << "every Head 20";
    EXPECT_GT(dialog->GetClassAddButton()->GetIcon().GetPixelCount(), 0u) << "the class icon";
    // Fixture 3 is a member already, so adding the selection {3, 0} to {2, 3} appends 0 alone and
    // gives {2, 3, 0}.
    ASSERT_TRUE(o.Select({o.Patched(3), o.Patched(0)}));
    Key(SDLK_INSERT);
    EXPECT_EQ(dialog->GetMembers(), (std::vector<CPrxFixtureSub*>{o.Patched(2), o.Patched(3), o.Patched(0)}))
        << "the selection, without repeats";
    EXPECT_TRUE(dialog->GetNextButton()->IsEnabled());
    // The rows picked in the members grid are a selection of the dialog's own, apart from the
    // engine's fixture selection. Delete takes the picked members out and leaves this selection
    // empty.
    dialog->GetMemberSelection().SetList({o.Patched(3)});
    Key(SDLK_DELETE);
    EXPECT_EQ(dialog->GetMembers(), (std::vector<CPrxFixtureSub*>{o.Patched(2), o.Patched(0)}));
    EXPECT_EQ(dialog->GetMemberSelection().GetCount(), 0u);
    // A long press empties the list.
    bool handled = false;
    // No member is picked now, so an ordinary "Remove" would have nothing to take; the two members
    // left can go by the long press alone.
    dialog->GetRemoveButton()->OnPointerDown(CPoint(2, 2), 1, handled);
    // Forty ticks of 0.1 give the held button four seconds of interface time without the test
    // having to wait for them.
    for (int i = 0; i < 40; ++i)
        o.root.Tick(0.1);
    dialog->GetRemoveButton()->OnPointerUp(CPoint(2, 2), handled);
    EXPECT_TRUE(dialog->GetMembers().empty());
}

TEST_F(DialogCueListGeneratorTest, TestSequenceKeepsTheMembersAndTakesSubFixturesOutOfTheSelection)
{
    ASSERT_TRUE(o.Patch({{testpersonalities::kSpot16, 1}, {testpersonalities::kBar4, 1}}));
    CPrxFixture* bar = o.Patched(1);
    // Sub-fixture 1 is used below, so the bar needs at least two.
    ASSERT_GT(bar->GetSubCount(), 1);
    ASSERT_TRUE(o.Select({o.Patched(0), bar->GetSub(1)}));
    Click(dialog->GetChaseButton());
    ASSERT_EQ(dialog->GetMembers().size(), 2u);
    Click(dialog->GetPreviousButton());
    Click(dialog->GetTestButton());
    EXPECT_EQ(dialog->GetMembers().size(), 2u) << "members stay";
    // Of the fixture and the sub-fixture selected, the fixture alone stays selected, while both
    // remain members. The change goes through the engine, hence the wait.
    EXPECT_TRUE(o.Until([&] { return o.selection.GetCount() == 1 && o.selection.GetFixture(0) == o.Patched(0); }));
}

// Each case selects its fixtures and opens the chase afresh. The second case also shows that
// "Chase" replaces the members of the round before: with fixture 0 still among them, kCmy would
// not be common to all.
TEST_F(DialogCueListGeneratorTest, OnlyAttributesCommonToEveryMemberAreOffered)
{
    ASSERT_TRUE(o.Patch({{testpersonalities::kSpot16, 1}, {testpersonalities::kHead20, 1}}));
    struct Case
    {
        std::vector<int> members;
        bool iris, cmy;
    };
    // Fixture 0 brings kIris and fixture 1 brings kCmy, so the pair in the last case has neither
    // in common and keeps kDimmer.
    for (const Case& c : {Case{{0}, true, false}, Case{{1}, false, true}, Case{{0, 1}, false, false}}) {
        std::vector<CPrxFixtureSub*> list;
        for (int i : c.members)
            list.push_back(o.Patched(i));
        ASSERT_TRUE(o.Select(list));
        Click(dialog->GetChaseButton());
        Click(dialog->GetNextButton());
        ASSERT_EQ(dialog->GetPage(), Dialog::kPageChaseParameters);
        const std::string at = std::to_string(c.members.size()) + " members, first " + std::to_string(c.members[0]);
        EXPECT_GE(RowOfAttribute(kDimmer), 0) << at;
        EXPECT_EQ(RowOfAttribute(kIris) >= 0, c.iris) << at;
        EXPECT_EQ(RowOfAttribute(kCmy) >= 0, c.cmy) << at;
        for (std::uint32_t effect : {0u, 1u, 4u, 7u, 15u})
            EXPECT_LT(RowOfAttribute(effect), 0) << "effect attribute " << effect << ", " << at;
        // RowOfAttribute() and PressRow() together rely on one grid row for each listed attribute.
        EXPECT_EQ(dialog->GetAttributesGrid()->GetRowCount(), dialog->GetAttributeList().size());
        // Two steps back, from the parameters to the members and on to the start page, where the
        // next case finds the "Chase" button.
        Click(dialog->GetPreviousButton());
        Click(dialog->GetPreviousButton());
    }
}

TEST_F(DialogCueListGeneratorTest, AStoredAttributeTheMembersLackIsResetAndFinishWaitsForAnother)
{
    ASSERT_TRUE(o.Patch({{testpersonalities::kSpot16, 1}, {testpersonalities::kHead20, 1}}));
    // kIris is an attribute of fixture 0 but not of fixture 1, so the stored choice is invalid
    // once both are members.
    options.SetGeneratorAttribute(kIris);
    options.SetGeneratorOrder(2);
    ASSERT_TRUE(o.Until([&] { return options.GetGeneratorAttribute() == kIris && options.GetGeneratorOrder() == 2; }));
    ASSERT_TRUE(o.Select({o.Patched(0), o.Patched(1)}));
    Click(dialog->GetChaseButton());
    Click(dialog->GetNextButton());
    // No frame has run since the click, so the dialog must judge the attribute against its own
    // list instead of waiting for the reset to come back from the engine.
    EXPECT_FALSE(dialog->GetNextButton()->IsEnabled()) << "at once, before the engine answers";
    ASSERT_TRUE(o.Until([&] { return options.GetGeneratorAttribute() == Dialog::kNoAttribute; }));
    EXPECT_FALSE(dialog->GetNextButton()->IsEnabled());
    PressRow(dialog->GetAttributesGrid(), RowOfAttribute(kDimmer));
    ASSERT_TRUE(o.Until([&] { return options.GetGeneratorAttribute() == kDimmer; }));
    EXPECT_TRUE(dialog->GetNextButton()->IsEnabled());
    // The row's index is itself the value stored for the order.
    PressRow(dialog->GetOrderGrid(), 4);
    ASSERT_TRUE(o.Until([&] { return options.GetGeneratorOrder() == 4; }));
    // Presses beyond the lists store none.
    PressRow(dialog->GetAttributesGrid(), std::int32_t(dialog->GetAttributeList().size()) + 2);
    // With n attributes the rows are 0 to n - 1 and the press was aimed at row n + 2. It replaces
    // the stored kDimmer with kNoAttribute, and "Finish" is disabled again although an order is
    // still chosen.
    ASSERT_TRUE(o.Until([&] { return options.GetGeneratorAttribute() == Dialog::kNoAttribute; }));
    EXPECT_FALSE(dialog->GetNextButton()->IsEnabled());
}

TEST_F(DialogCueListGeneratorTest, PressesSendAnOptionOnlyWhenItDiffers)
{
    ASSERT_TRUE(o.Patch({{testpersonalities::kSpot16, 1}}));
    options.SetGeneratorAttribute(kDimmer);
    options.SetGeneratorOrder(2);
    ASSERT_TRUE(o.Until([&] { return options.GetGeneratorAttribute() == kDimmer && options.GetGeneratorOrder() == 2; }));
    ASSERT_TRUE(o.Select({o.Patched(0)}));
    Click(dialog->GetChaseButton());
    Click(dialog->GetNextButton());
    // The batches the engine has taken in, once nothing more arrives for 15
    // frames and a quarter of a second: on a loaded machine the engine
    // thread may sit out many quick frames.
    const auto settled = [&] {
        std::uint32_t count = o.rig.engine.GetReceivedBatchCount();
        auto quietSince = std::chrono::steady_clock::now();
        // Both conditions have to be met before the loop ends: 15 quiet frames that took 50 ms go
        // on, and so do 250 ms that saw just 10 frames. A new batch starts both measures again.
        for (int quiet = 0; quiet < 15 || std::chrono::steady_clock::now() - quietSince <
                                                  std::chrono::milliseconds(250);) {
            o.rig.RunFrames(1);
            const std::uint32_t now = o.rig.engine.GetReceivedBatchCount();
            if (now != count)
                quietSince = std::chrono::steady_clock::now();
            quiet = now == count ? quiet + 1 : 0;
            count = now;
        }
        return count;
    };
    // Taken after settling, because opening the pages may itself have sent batches that would
    // otherwise be counted as the presses' own.
    const std::uint32_t before = settled();
    PressRow(dialog->GetOrderGrid(), 2);
    PressRow(dialog->GetAttributesGrid(), RowOfAttribute(kDimmer));
    EXPECT_EQ(settled(), before) << "the stored order and attribute again: nothing sent";
    // The counterpart of the check above: a differing order does raise the count, so an unchanged
    // count really means that nothing was sent.
    PressRow(dialog->GetOrderGrid(), 3);
    ASSERT_TRUE(o.Until([&] { return options.GetGeneratorOrder() == 3; }));
    EXPECT_GT(settled(), before);
}

TEST_F(DialogCueListGeneratorTest, FinishMakesTheMembersTheSelectionBeforeTheEngineGenerates)
{
    ASSERT_TRUE(o.Patch({{testpersonalities::kSpot16, 4}}));
    options.SetGeneratorAttribute(kDimmer);
    options.SetGeneratorOrder(0);
    ASSERT_TRUE(o.Until([&] { return options.GetGeneratorAttribute() == kDimmer && options.GetGeneratorOrder() == 0; }));
    ASSERT_TRUE(o.Select({o.Patched(2), o.Patched(0)}));
    Click(dialog->GetChaseButton());
    // The operator then selects another fixture in the Fixtures grid: the
    // members, not the selection, are what the chase is made of.
    ASSERT_TRUE(o.Select({o.Patched(3)}));
    Click(dialog->GetNextButton());
    // Also the index of the cuelist to come, since it is added at the end: with none there before,
    // the chase is cuelist 0.
    const std::int32_t before = o.cues.GetCount();
    Click(dialog->GetNextButton());
    EXPECT_EQ(dialog->GetDialogResult(), 1);
    ASSERT_TRUE(Generated(before + 1));
    CPrxCuelist* chase = o.cues.GetCuelist(before);
    // The mirror can know how many targets there are before it knows their labels, so the wait
    // includes the labels that are compared next. Two members give two targets and two cues.
    ASSERT_TRUE(o.Until([&] {
        return chase->GetCountTarget() == 2 && chase->GetCount() == 2 && !chase->GetTarget(0)->GetLabel().empty() &&
               !chase->GetTarget(1)->GetLabel().empty();
    }));
    // The targets keep the order in which the members were collected, 2 before 0, and fixture 3,
    // selected later, is not among them.
    EXPECT_EQ(chase->GetTarget(0)->GetLabel(), o.Patched(2)->GetLabel());
    EXPECT_EQ(chase->GetTarget(1)->GetLabel(), o.Patched(0)->GetLabel());
    EXPECT_TRUE(o.Until([&] { return o.selection.GetCount() == 2 && o.selection.GetFixture(0) == o.Patched(2); }));
}

TEST_F(DialogCueListGeneratorTest, FinishOfATestSequenceAsksForATest)
{
    ASSERT_TRUE(o.Patch({{testpersonalities::kSpot16, 1}}));
    ASSERT_TRUE(o.Select({o.Patched(0)}));
    Click(dialog->GetTestButton());
    // "Test Sequence" keeps the member list as it is, empty here, so the selected fixture has to
    // be added by hand before "Finish" is enabled.
    Click(dialog->GetSelectionAddButton());
    // Return stands for the "Finish" button on this page.
    Key(SDLK_RETURN);
    EXPECT_EQ(dialog->GetDialogResult(), 1);
    ASSERT_TRUE(Generated(1));
    // Searching from position 0 makes this a test for the label's beginning; the rest of the label
    // is left open.
    EXPECT_TRUE(o.Until([&] { return o.cues.GetCuelist(0)->GetLabel().rfind("Test", 0) == 0; }))
        << o.cues.GetCuelist(0)->GetLabel();
}

TEST_F(DialogCueListGeneratorTest, ValueAreasStoreNumbersAndFlagsAndOpenTheColourDialog)
{
    ASSERT_TRUE(o.Patch({{testpersonalities::kSpot16, 1}}));
    ASSERT_TRUE(o.Select({o.Patched(0)}));
    Click(dialog->GetChaseButton());
    Click(dialog->GetNextButton());
    // Value 0 belongs to the high value area and value 1 to the low one. The area takes its kind
    // from the stored argument, so the change button is fetched after the new kind has arrived.
    options.SetGeneratorValue(0, CArgument::CArgumentOfBool(false));
    ASSERT_TRUE(o.Until([&] { return dialog->GetHighValue()->GetArgument().GetKind() == ArgumentKind::Bool; }));
    ASSERT_NE(dialog->GetHighValue()->GetChangeButton(), nullptr);
    Click(dialog->GetHighValue()->GetChangeButton());
    ASSERT_TRUE(o.Until([&] { return options.GetGeneratorValue(0).GetBool(); })) << "stored at once";

    CColourValue red;
    red.SetRed(1.0f);
    options.SetGeneratorValue(1, CArgument::CArgumentOfColour(red));
    ASSERT_TRUE(o.Until([&] { return dialog->GetLowValue()->GetArgument().GetKind() == ArgumentKind::Colour; }));
    // Unlike the flag above, a colour is not changed by the press itself: the press opens a
    // dialog, and the new value is stored once that is accepted.
    Click(dialog->GetLowValue()->GetChangeButton());
    CDialogProgrammerColour* colour = dialog->GetColourDialog();
    ASSERT_NE(colour, nullptr);
    EXPECT_EQ(dialog->GetModalChild(), colour);
    EXPECT_EQ(colour->GetColour(), red) << "preset to the stored colour";
    EXPECT_LE(colour->GetHeight(), dialog->GetHeight() - 10);
    CColourValue blue;
    blue.SetBlue(1.0f);
    colour->SetColour(blue);
    // The generator picks up the colour dialog's result in its own Tick, so one tick is given by
    // hand. After it the generator no longer holds the colour dialog, and the pointer must not be
    // used again.
    colour->SetDialogResult(1);
    dialog->Tick(0.04);
    EXPECT_EQ(dialog->GetColourDialog(), nullptr);
    EXPECT_TRUE(o.Until([&] { return options.GetGeneratorValue(1).GetColour() == blue; }));
}

TEST_F(DialogCueListGeneratorTest, DownInTheFixturesGridScrollsOnceTheEngineHasMovedTheSelection)
{
    // Enough fixtures that the selected row can be brought to the middle of the grid, away from
    // both ends of the list.
    ASSERT_TRUE(o.Patch({{testpersonalities::kSpot16, 60}}));
    ASSERT_TRUE(o.Select({o.Patched(30)}));
    Click(dialog->GetChaseButton());
    CAreaGrid* grid = dialog->GetFixturesGrid();
    // Keys in another grid leave the fixture selection alone.
    dialog->SetFocus(dialog->GetMembersGrid());
    Key(SDLK_DOWN);
    // Gives a request sent by mistake the time to be answered; checked at once, the selection
    // would look unchanged in either case.
    o.rig.RunFrames(10);
    EXPECT_EQ(o.selection.GetFixture(0), o.Patched(30));
    dialog->SetFocus(grid);
    // Makes 0 the known starting point, so that a scroll made too early shows in the next check.
    grid->ScrollToTop();
    Key(SDLK_DOWN);
    EXPECT_EQ(grid->GetScrollTarget(), 0) << "nothing before the answer";
    ASSERT_TRUE(o.Until([&] { return o.selection.GetCount() == 1 && o.selection.GetFixture(0) == o.Patched(31); }));
    // The mirror has the new selection by now; these frames let the dialog act on it before the
    // scroll target is read.
    o.rig.RunFrames(2);
    const std::int32_t visible = std::int32_t(grid->GetVisibleRowCount());
    ASSERT_GT(visible, 0);
    // The selected row is brought to the middle. With 9 visible rows, 9 / 2 is 4 in whole numbers,
    // so row 27 comes to the top and row 31 has four rows above it; at a row height of 30 the
    // target is 810.
    EXPECT_EQ(grid->GetScrollTarget(), (31 - visible / 2) * grid->GetRowHeight());
}

} // namespace
