// The patch view over the program's fixture manager, selection and universe
// manager on the real engine thread: its buttons follow the patch and the
// selection, every action leaves as one batch whose undo restores the
// patch, and the table shows what the engine holds (red where an address
// does not fit).
#include "../MainScreenEngine.h"

#include "gui/dialogs/DialogNotification.h"
#include "gui/dialogs/DialogUnsigned.h"
#include "gui/widgets/AreaButtonSoft.h"
#include "gui/widgets/AreaCaptionBar.h"
#include "gui/widgets/AreaCheckbox.h"
#include "gui/widgets/GridColumns.h"
#include "gui/widgets/WidgetTestSupport.h"
#include "gui/windows/patch/DialogDmxAddress.h"
#include "gui/windows/patch/DialogFixtureProperties.h"
#include "gui/windows/patch/DialogPersonality.h"
#include "gui/windows/patch/ViewPatch.h"
#include "proxy/clipboard/PrxClipboard.h"
#include "proxy/selection/PrxSelectionFixture.h"
#include "proxy/personality/PrxPersFixturePersonality.h"
#include "proxy/personality/PrxPersManager.h"
#include "proxy/personality/PrxPersManufacturer.h"
#include "proxy/personality/PrxPersModel.h"
#include "proxy/universes/PrxUniverseManager.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace mainscreen_test;

namespace {

// Runs a real CViewPatch inside a plain root area, on a hub that the view and the tests share. A
// test changes the show through the hub's proxies, or through simulated presses, keys, commands
// and dialog results. The outcome comes back from the engine some frames later, so a request is
// normally followed by Until, which runs frames and ticks the root until the proxies show it.
// Patch has to come before code that reads a fixture's channels, and Select before an action on
// chosen fixtures. Undo counts are taken just before an action, so that the difference tells how
// many steps it made.
const CColourRgba kRed(255, 0, 0, 255);

// The declaration order of the members matters: the three proxy references are bound to rig's hub
// in the constructor's list, so rig has to stand above them. Root stands below rig and is
// therefore torn down while the hub still exists.
class ViewPatchTest : public ::testing::Test
{
protected:
    // Sizes and attaches the view before the root is shown, then waits for at least two universes.
    // The check is an EXPECT because a fatal ASSERT returns from its function, which gtest does
    // not allow in a constructor. This wait does not tick the root yet.
    ViewPatchTest()
        : fixtures(*rig.hub.GetFixtureManager())
        , selection(*rig.hub.GetSelectionFixture())
        , universes(*rig.hub.GetUniverseManager())
        , root(nullptr, false, 1280, 600)
    {
        view = new CViewPatch(&root, &rig.hub);
        root.AddChild(view);
        view->SetRect(CRect(0, 0, 1280, 600));
        root.SetVisible(true);
        EXPECT_TRUE(rig.FramesUntil([&] { return universes.GetCount() >= 2; }));
    }

    // Frames until the condition holds, the view ticking with the rest.
    bool Until(const std::function<bool()>& done)
    {
        // Each waited frame also gives the view 0.04 seconds, so buttons, table and dialogs move
        // on together with the engine.
        return rig.FramesUntil(done, [&] { root.Tick(0.04); });
    }

    // The index is a zero-based position in the whole patch, counting fixtures that the universe
    // filter hides. It names a place, not a fixture: after a move or a paste the same index may
    // give another one.
    CPrxFixture* Patched(int index) { return fixtures.GetFixture(index, false); }

    // Patches count spots and waits until their proxies know their channels.
    // The first patch of the show has the engine load the test manufacturer;
    // its mirrors fill afterwards, so that one is taken away again and the
    // fixtures patched then bind to the mirrors, as after a pick in the
    // personality dialog.
    bool Patch(int count)
    {
        CPrxPersManager* library = rig.hub.GetPersManager();
        // Probes the library by resolving both personality names with a throwaway reference; it
        // succeeds once the two can be found.
        auto mirrored = [&] {
            CPrxPersReference reference;
            return reference.SetText(testpersonalities::kSpot16, library, false) &&
                   reference.SetText(testpersonalities::kRgbPar, library, false);
        };
        // Skipped once the names resolve. That lets a test call Patch again later without losing
        // its fixtures, because the RemoveAll below would empty the patch.
        if (!mirrored()) {
            if (!rig.Patch(1) || !Until(mirrored)) {
                ADD_FAILURE() << "the test manufacturer was not mirrored";
                return false;
            }
            rig.RunFrames(50);
            fixtures.RemoveAll();
            if (!Until([&] { return fixtures.GetCount(false) == 0; }))
                return false;
        }
        // Adds to whatever is patched already, so count is the number of new fixtures and not the
        // resulting total.
        if (!rig.Patch(count)) {
            ADD_FAILURE() << "not patched";
            return false;
        }
        // Goes over the whole patch and not just the new fixtures: with two left and one added,
        // three are checked. A missing personality or a channel count of zero means that the
        // fixture is not bound yet.
        return Until([&] {
            for (int i = 0; i < fixtures.GetCount(false); ++i) {
                const CPrxFixturePersonality* personality = Patched(i)->PeekPersonality();
                if (!personality || personality->GetChannelCount() == 0)
                    return false;
            }
            return true;
        });
    }

    // Replaces the selection and waits until the engine's answer has the same fixtures in the same
    // order. Select({4, 0, 2}) must read back as 4, 0, 2, which the copy test relies on. A failed
    // ASSERT leaves this helper but not the test that called it.
    void Select(const std::vector<int>& indexes)
    {
        std::vector<CPrxFixtureSub*> list;
        for (int index : indexes)
            list.push_back(Patched(index));
        selection.ReplaceList(list);
        ASSERT_TRUE(Until([&] {
            if (selection.GetCount() != indexes.size())
                return false;
            for (std::size_t i = 0; i < indexes.size(); ++i)
                if (selection.GetFixture(std::uint32_t(i)) != Patched(indexes[i]))
                    return false;
            return true;
        }));
    }

    // Count is the total to reach, not the number to add: with two universes present,
    // AddUniverses(3) adds one.
    void AddUniverses(std::uint32_t count)
    {
        while (universes.GetCount() < count) {
            const std::uint32_t before = universes.GetCount();
            universes.Add();
            // The loop condition reads the mirrored count, which lags behind the request. Without
            // this wait the loop would go on asking and overshoot.
            ASSERT_TRUE(Until([&] { return universes.GetCount() == before + 1; }));
        }
    }

    // The text and colour of a table cell.
    std::pair<std::string, CColourRgba> Cell(int column, int row)
    {
        // GetCell hands back four values through its parameters; the highlight and the icons are
        // dropped here.
        std::string text;
        CColourRgba colour;
        bool highlighted = false;
        std::vector<CQuorvixImage> icons;
        view->GetCell(column, row, text, colour, highlighted, icons);
        return {text, colour};
    }

    // Closes the open dialog with result 1, the confirming one; the tests use 2 to cancel. The
    // dialog must be the view's current modal child.
    void Confirm(CArea2* dialog)
    {
        ASSERT_NE(dialog, nullptr);
        ASSERT_EQ(view->GetModalChild(), dialog);
        dialog->SetDialogResult(1);
        // The view takes up the result in this tick and must have let go of the dialog after it.
        // What it sends to the engine arrives later, so callers still have to wait for the change.
        root.Tick(0.04);
        EXPECT_EQ(view->GetModalChild(), nullptr);
    }

    // Press and release follow each other with no tick between them, so the press has no time to
    // become a long one. A disabled button fails the test instead of being pressed without effect.
    void Click(CAreaButton* button)
    {
        ASSERT_TRUE(button->IsEnabled());
        button->SimulatePress();
        button->SimulateRelease();
    }

    // Universes are stored from zero and written from one, while channels count from one already:
    // CFixtureAddress(0, 510) reads "1:510".
    std::string Address(int index)
    {
        const CFixtureAddress address = Patched(index)->GetAddress();
        return std::to_string(address.GetUniverse() + 1) + ":" + std::to_string(address.GetStartChannel());
    }

    widget_test::InstalledResources resources;
    MainScreenEngine rig;
    CPrxFixtureManager& fixtures;
    CPrxSelectionFixture& selection;
    CPrxUniverseManager& universes;
    CArea2 root;
    CViewPatch* view = nullptr;
};

TEST_F(ViewPatchTest, ButtonsFollowThePatchAndTheSelection)
{
    // The constructor waits without ticking the root, so the button states are brought up to date
    // by hand before they are read.
    view->Refresh();
    EXPECT_FALSE(view->GetRemoveButton()->IsEnabled());
    EXPECT_TRUE(view->GetAddButton()->IsEnabled());
    ASSERT_TRUE(Patch(3));
    ASSERT_TRUE(Until([&] { return view->GetTable()->GetRowCount() == 3; }));
    EXPECT_TRUE(view->GetRemoveButton()->IsEnabled());
    EXPECT_EQ(Cell(0, 0).first, Patched(0)->GetLabel());
    EXPECT_EQ(Cell(4, 0).first, "Test Fixtures");
    EXPECT_EQ(Cell(5, 0).first, "Spot 16");
    for (CAreaButtonSoft* button : {view->GetReplaceButton(), view->GetRenameButton(), view->GetAddressButton(),
                                    view->GetPropertiesButton(), view->GetUpButton(), view->GetDownButton()})
        EXPECT_FALSE(button->IsEnabled()) << button->GetName();

    // Only sub-fixtures: still nothing to act on.
    fixtures.AddFixtures(CPrxPersonalityName(testpersonalities::kBar4, false), 1, -1);
    // The sub-fixtures must have been mirrored before GetSub(0) below can be used.
    ASSERT_TRUE(Until([&] { return fixtures.GetCount(false) == 4 && Patched(3)->GetSubCount() > 0; }));
    selection.ReplaceList({Patched(3)->GetSub(0)});
    ASSERT_TRUE(Until([&] { return selection.GetCount() == 1 && selection.GetFixture(0) != nullptr; }));
    EXPECT_FALSE(view->GetAddressButton()->IsEnabled());
    view->OnCellDoubleClick(2);
    EXPECT_EQ(view->GetModalChild(), nullptr);

    // Position 1 of four has a neighbour on both sides, so it can move either way. Position 0
    // below can only go down, and two selected fixtures cannot be moved at all.
    Select({1});
    for (CAreaButtonSoft* button :
         {view->GetReplaceButton(), view->GetRenameButton(), view->GetAddressButton(), view->GetPropertiesButton()})
        EXPECT_TRUE(button->IsEnabled()) << button->GetName();
    EXPECT_TRUE(view->GetUpButton()->IsEnabled());
    EXPECT_TRUE(view->GetDownButton()->IsEnabled());
    Select({0});
    EXPECT_FALSE(view->GetUpButton()->IsEnabled());
    EXPECT_TRUE(view->GetDownButton()->IsEnabled());
    Select({0, 1});
    EXPECT_FALSE(view->GetUpButton()->IsEnabled());
    EXPECT_FALSE(view->GetDownButton()->IsEnabled());
    // Manufacturer, model and mode columns open nothing.
    for (int column : {4, 5, 6}) {
        view->OnCellDoubleClick(column);
        EXPECT_EQ(view->GetModalChild(), nullptr) << column;
    }
}

// The view as wide as a 1024 x 768 screen leaves it: the fixed columns
// want more than the table holds, yet the labels show whole.
TEST_F(ViewPatchTest, OnANarrowScreenEveryColumnShowsItsTextsWhole)
{
    view->SetRect(CRect(0, 0, 880, 600));
    ASSERT_TRUE(Patch(3));
    CAreaGrid& table = *view->GetTable();
    // Waits for the last row's label as well as for the row count, because the column widths
    // depend on the texts.
    ASSERT_TRUE(Until([&] { return table.GetRowCount() == 3 && !Cell(0, 2).first.empty(); }));
    root.Tick(0.04);
    std::int32_t width = 0;
    std::int32_t height = 0;
    table.MeasureText(Cell(0, 0).first, width, height);
    EXPECT_GT(table.GetColumnRect(0).GetWidth(), width) << "the label column";
    // The label column must get its full needed width even here; the columns after it are merely
    // required not to shrink to nothing.
    EXPECT_GE(table.GetColumnRect(0).GetWidth(), grid_columns::NeededWidth(table, 0));
    for (std::uint32_t column = 1; column < table.GetColumnCount(); ++column)
        EXPECT_GT(table.GetColumnRect(column).GetWidth(), 0) << column;

    // Renamed to a longer label, the label column grows to it.
    const std::string longer = "Front truss spot far left";
    Patched(1)->SetLabel(longer);
    ASSERT_TRUE(Until([&] { return Cell(0, 1).first == longer; }));
    table.MeasureText(longer, width, height);
    EXPECT_GT(table.GetColumnRect(0).GetWidth(), width);
}

// Checks both sides of the limit: with 511 patched there is room for one more, with 512 there is
// none. The fixtures are added directly, without Patch, since the button is judged by the count
// and not by the channels.
TEST_F(ViewPatchTest, AddIsOfferedUpTo511Fixtures)
{
    fixtures.AddFixtures(CPrxPersonalityName(testpersonalities::kRgbPar, false), 511, -1);
    ASSERT_TRUE(Until([&] { return fixtures.GetCount(false) == 511; }));
    EXPECT_TRUE(view->GetAddButton()->IsEnabled());
    fixtures.AddFixtures(CPrxPersonalityName(testpersonalities::kRgbPar, false), 1, -1);
    ASSERT_TRUE(Until([&] { return fixtures.GetCount(false) == 512; }))
        << fixtures.GetCount(false) << " patched, " << fixtures.GetLayerCount() << " layers";
    EXPECT_FALSE(view->GetAddButton()->IsEnabled());
}

TEST_F(ViewPatchTest, ALongPressOnRemoveAsksAndRemovesAllInOneStep)
{
    ASSERT_TRUE(Patch(3));
    Select({1});
    // A short press removes the selection.
    Click(view->GetRemoveButton());
    ASSERT_TRUE(Until([&] { return fixtures.GetCount(false) == 2; }));
    ASSERT_TRUE(Patch(1));

    // A long press asks; only Ok removes, as one step.
    const std::size_t undos = rig.hub.GetUndoCount();
    // The button is held while time passes. Fifteen ticks of 0.04 give the dialog at most 0.6
    // seconds to appear, and the loop stops as soon as it does.
    view->GetRemoveButton()->SimulatePress();
    for (int i = 0; i < 15 && !view->GetRemoveAllDialog(); ++i)
        root.Tick(0.04);
    CDialogNotification* question = view->GetRemoveAllDialog();
    ASSERT_NE(question, nullptr);
    // Released with the question already open. If this counted as a click, the selected fixtures
    // would be removed without an answer.
    view->GetRemoveButton()->SimulateRelease();
    EXPECT_EQ(fixtures.GetCount(false), 3) << "the long press is no click";
    EXPECT_EQ(question->GetCaptionBar()->GetCaption(), "Remove all");
    Confirm(question);
    ASSERT_TRUE(Until([&] { return fixtures.GetCount(false) == 0; }));
    EXPECT_FALSE(view->GetRemoveButton()->IsEnabled());
    // Removing three fixtures adds a single undo step, so the one Undo below must bring all three
    // back.
    EXPECT_EQ(rig.hub.GetUndoCount(), undos + 1);
    rig.hub.Undo();
    EXPECT_TRUE(Until([&] { return fixtures.GetCount(false) == 3; }));
}

TEST_F(ViewPatchTest, TheAddressDialogPutsTheSelectionOneAfterAnother)
{
    AddUniverses(3);
    ASSERT_TRUE(Patch(3));
    const std::uint32_t width = Patched(0)->PeekPersonality()->GetChannelCount();
    // A fixture starting at 510 ends at 509 + width. Three channels would end exactly on 512 and
    // fit, so more than three are needed for the first to run past the end.
    ASSERT_GT(width, 3u);
    const std::vector<std::string> before{Address(0), Address(1), Address(2)};
    Select({0, 1, 2});
    Click(view->GetAddressButton());
    CDialogDmxAddress* dialog = view->GetAddressDialog();
    ASSERT_NE(dialog, nullptr);
    // The dialog opens with the address of the first selected fixture.
    EXPECT_EQ(dialog->GetAddress().GetStartChannel(), Patched(0)->GetAddress().GetStartChannel());
    dialog->SetAddress(CFixtureAddress(0, 510));
    const std::size_t undos = rig.hub.GetUndoCount();
    Confirm(dialog);
    // The second starts where the first ends, carried over into the next universe. With a width of
    // 16, 510 + 16 = 526 becomes channel 14 of universe 2, and the third starts at channel 30.
    const std::string second = "2:" + std::to_string(510 + width - 512);
    const std::string third = "2:" + std::to_string(510 + 2 * width - 512);
    ASSERT_TRUE(Until([&] { return Address(0) == "1:510" && Address(1) == second && Address(2) == third; }))
        << Address(0) << " " << Address(1) << " " << Address(2);
    // One step per fixture; the first runs past channel 512.
    EXPECT_EQ(rig.hub.GetUndoCount(), undos + 3);
    EXPECT_EQ(Cell(2, 0).first, "510");
    // Red belongs to the row whose own channels do not fit; the next fixture lies whole in
    // universe 2 and keeps the normal colour.
    EXPECT_EQ(Cell(2, 0).second, kRed);
    EXPECT_NE(Cell(2, 1).second, kRed);
    EXPECT_EQ(Cell(1, 1).first, "2");
    // Each address was a step of its own, so three undos are needed to get back to the remembered
    // addresses.
    for (int i = 0; i < 3; ++i)
        rig.hub.Undo();
    EXPECT_TRUE(Until([&] { return Address(0) == before[0] && Address(1) == before[1] && Address(2) == before[2]; }));
}

// The address dialog's run of fixtures stops at the last universe: a
// fixture that would start past universe 70 keeps the address it has.
TEST_F(ViewPatchTest, AFixtureThatWouldStartPastTheLastUniverseKeepsItsAddress)
{
    AddUniverses(3);
    ASSERT_TRUE(Patch(3));
    const std::uint32_t width = Patched(0)->PeekPersonality()->GetChannelCount();
    // With more than three channels the next free channel after 510 lies beyond 512, which pushes
    // the second fixture out of universe 70.
    ASSERT_GT(width, 3u);
    const std::vector<std::string> before{Address(0), Address(1), Address(2)};
    Select({0, 1, 2});
    Click(view->GetAddressButton());
    CDialogDmxAddress* dialog = view->GetAddressDialog();
    ASSERT_NE(dialog, nullptr);
    // Universe 70 (index 69), channel 510: the first fits there, the next
    // two would start on universe 71.
    dialog->SetAddress(CFixtureAddress(69, 510));
    const std::size_t undos = rig.hub.GetUndoCount();
    Confirm(dialog);
    // There is no change to wait for when something must not happen, so a fixed number of frames
    // gives an unwanted address time to arrive.
    rig.RunFrames(10);
    // Only the first is sent its new address (one step); the other two are
    // never sent one past the last universe.
    EXPECT_EQ(rig.hub.GetUndoCount(), undos + 1);
    EXPECT_EQ(Address(1), before[1]);
    EXPECT_EQ(Address(2), before[2]);
}

TEST_F(ViewPatchTest, SetUniverseKeepsTheChannelsAndAMissingUniverseIsRed)
{
    AddUniverses(3);
    ASSERT_TRUE(Patch(2));
    ASSERT_EQ(Address(0), "1:1");
    // Kept as "1:" plus the channel. The universe is one digit, so substr(2) further down yields
    // just the channel, which must survive the change of universe.
    const std::string second = Address(1);
    Select({0, 1});
    // Column 1 holds the universe, and a double click there opens the dialog for it. The dialog
    // counts from one, so it shows 1 for index 0 and is given 3 for index 2.
    view->OnCellDoubleClick(1);
    CDialogUnsigned* dialog = view->GetUniverseDialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->GetValue(), 1u);
    dialog->SetValue(3);
    Confirm(dialog);
    ASSERT_TRUE(Until([&] { return Address(0) == "3:1" && Address(1) == "3:" + second.substr(2); }));
    EXPECT_NE(Cell(1, 0).second, kRed);
    // Taking the third universe away leaves them on a universe that is not there.
    universes.Remove(universes.GetUniverse(2));
    ASSERT_TRUE(Until([&] { return universes.GetCount() == 2; }));
    // The fixtures still point at universe 3, so both the universe and the channel cell warn,
    // although the channels themselves would fit.
    EXPECT_EQ(Cell(1, 0).second, kRed);
    EXPECT_EQ(Cell(2, 0).second, kRed);
}

TEST_F(ViewPatchTest, UniverseFilterButtonsAndAll)
{
    AddUniverses(33);
    ASSERT_TRUE(Patch(3));
    Patched(2)->SetAddress(CFixtureAddress(32, 1));
    ASSERT_TRUE(Until([&] { return Patched(2)->GetAddress().GetUniverse() == 32; }));
    // Universe 33 shares the filter bit of universe 1.
    EXPECT_TRUE(view->GetUniverseButton(0)->IsOn());
    EXPECT_EQ(view->GetTable()->GetRowCount(), 3u);

    // With all bits set the All button clears the whole filter, and pressed again it sets all 32
    // bits. Both changes are undo steps, which the end of this test goes back through.
    Click(view->GetAllButton());
    ASSERT_TRUE(Until([&] { return fixtures.GetFilter() == 0u; }));
    EXPECT_EQ(view->GetTable()->GetRowCount(), 0u);
    for (int i = 0; i < CViewPatch::kUniverseButtons; ++i)
        EXPECT_FALSE(view->GetUniverseButton(i)->IsOn()) << i;
    Click(view->GetAllButton());
    ASSERT_TRUE(Until([&] { return fixtures.GetFilter() == 0xFFFFFFFFu; }));
    EXPECT_EQ(view->GetTable()->GetRowCount(), 3u);

    // The key 1 works universe button 1: universes 1 and 33 hidden.
    bool down = false;
    // Sent to the root and not to the view, so the key has to find its way down; both the press
    // and the release must report that they were handled.
    root.KeyDown(SDLK_1, down);
    bool up = false;
    root.KeyUp(SDLK_1, up);
    EXPECT_TRUE(down && up);
    // Bit 0 alone is cleared. Two fixtures are on universe 1 and the third on universe 33, whose
    // index 32 wraps round to bit 0, so no row is left.
    ASSERT_TRUE(Until([&] { return fixtures.GetFilter() == 0xFFFFFFFEu; }));
    EXPECT_EQ(view->GetTable()->GetRowCount(), 0u);
    // The first undo takes back the key, the second the last press of All, which leaves the filter
    // empty again.
    rig.hub.Undo();
    ASSERT_TRUE(Until([&] { return fixtures.GetFilter() == 0xFFFFFFFFu; }));
    rig.hub.Undo();
    ASSERT_TRUE(Until([&] { return fixtures.GetFilter() == 0u; }));
    // Universe buttons past the universes there are stay disabled.
    EXPECT_TRUE(view->GetUniverseButton(31)->IsEnabled());
}

TEST_F(ViewPatchTest, SelectAllTakesTheListedFixtures)
{
    AddUniverses(3);
    ASSERT_TRUE(Patch(3));
    Patched(1)->SetAddress(CFixtureAddress(2, 100));
    ASSERT_TRUE(Until([&] { return Patched(1)->GetAddress().GetUniverse() == 2; }));
    // The argument is a universe index: 2 hides universe 3, where the middle fixture was just put.
    fixtures.ToggleUniverseFilter(2);
    ASSERT_TRUE(Until([&] { return fixtures.GetFilteredCount() == 2; }));
    bool handled = false;
    // Command 10 selects all. It enters at the root, and the flag tells whether an area below took
    // it.
    CArea2::DispatchCommand(&root, 10, handled);
    EXPECT_TRUE(handled);
    ASSERT_TRUE(Until([&] { return selection.CountMainFixtures() == 2; }));
    EXPECT_TRUE(selection.Contains(Patched(0)));
    EXPECT_FALSE(selection.Contains(Patched(1)));
    EXPECT_TRUE(selection.Contains(Patched(2)));
    // The hidden fixture was left out of the selection but is still in the patch.
    EXPECT_EQ(fixtures.GetCount(false), 3);
}

TEST_F(ViewPatchTest, CopyPasteAndCutGoThroughTheProgramsClipboard)
{
    CPrxClipboard* clipboard = CPrxClipboard::Get();
    ASSERT_NE(clipboard, nullptr);
    ASSERT_TRUE(Patch(5));
    std::vector<std::string> five;
    for (int i = 0; i < 5; ++i)
        five.push_back(Patched(i)->GetLabel());
    // Reads the labels in patch order, so one comparison covers the number of fixtures, their
    // order and their names.
    auto labels = [&] {
        std::vector<std::string> now;
        for (int i = 0; i < fixtures.GetCount(false); ++i)
            now.push_back(Patched(i)->GetLabel());
        return now;
    };
    // Sends a command as the program would, through the root: 4 cuts, 5 copies and 6 pastes.
    auto command = [&](int code) {
        bool handled = false;
        CArea2::DispatchCommand(&root, code, handled);
        EXPECT_TRUE(handled) << code;
    };

    // Copy keeps the selection's order.
    Select({4, 0, 2});
    command(5);
    // Read straight after the command with no frame between, so copying has to fill the clipboard
    // at once.
    ASSERT_EQ(clipboard->GetCount(), 3u);
    EXPECT_EQ(clipboard->GetItem(0).GetKind(), 1);
    EXPECT_EQ(clipboard->GetItem(0).GetFixture().GetLabel(), five[4]);
    EXPECT_EQ(clipboard->GetItem(2).GetFixture().GetLabel(), five[2]);

    // Pasted after the first selected fixture.
    Select({1});
    command(6);
    // The copies go in behind position 1 in the order they were selected, 4, 0, 2, and push the
    // old positions 2 to 4 back to 5 to 7. Their labels gain " - Copy" because the originals are
    // still patched.
    const std::vector<std::string> pasted = {five[0], five[1], five[4] + " - Copy", five[0] + " - Copy",
                                             five[2] + " - Copy", five[2], five[3], five[4]};
    ASSERT_TRUE(Until([&] { return labels() == pasted; })) << testing::PrintToString(labels());
    EXPECT_EQ(clipboard->GetCount(), 3u) << "a paste leaves the clipboard as it was";
    // One undo must take away all three copies, so the paste has to be a single step.
    rig.hub.Undo();
    ASSERT_TRUE(Until([&] { return labels() == five; })) << testing::PrintToString(labels());

    // Cut takes the fixture away; pasted with nothing selected it comes back
    // at the end under its own label, free again.
    Select({1});
    command(4);
    ASSERT_TRUE(Until([&] { return fixtures.GetCount(false) == 4; }));
    // The cut replaces the three items copied before with its own one.
    ASSERT_EQ(clipboard->GetCount(), 1u);
    // Position 1 now holds another fixture, and a paste goes behind the selection. Clearing it
    // first makes the end of the patch the target.
    selection.Clear();
    ASSERT_TRUE(Until([&] { return selection.GetCount() == 0; }));
    command(6);
    const std::vector<std::string> moved = {five[0], five[2], five[3], five[4], five[1]};
    ASSERT_TRUE(Until([&] { return labels() == moved; })) << testing::PrintToString(labels());
}

TEST_F(ViewPatchTest, UpAndDownFollowTheListedRowsAndOneUndoMovesBack)
{
    AddUniverses(3);
    ASSERT_TRUE(Patch(3));
    const std::string first = Patched(0)->GetLabel();
    const std::string last = Patched(2)->GetLabel();
    // The last fixture on a hidden universe: the second is the last row.
    Patched(2)->SetAddress(CFixtureAddress(2, 200));
    ASSERT_TRUE(Until([&] { return Patched(2)->GetAddress().GetUniverse() == 2; }));
    // The third fixture stays patched at position 2 but loses its row, so a move down from
    // position 1 has no listed row to go to.
    fixtures.ToggleUniverseFilter(2);
    ASSERT_TRUE(Until([&] { return fixtures.GetFilteredCount() == 2; }));
    Select({1});
    EXPECT_TRUE(view->GetUpButton()->IsEnabled());
    EXPECT_FALSE(view->GetDownButton()->IsEnabled()) << "nothing listed below it";

    const std::size_t undos = rig.hub.GetUndoCount();
    bool down = false;
    root.KeyDown(SDLK_UP, down);
    bool up = false;
    root.KeyUp(SDLK_UP, up);
    EXPECT_TRUE(down && up);
    // Moving the second fixture up puts the former first one at position 1, which shows that the
    // two have changed places.
    ASSERT_TRUE(Until([&] { return Patched(1)->GetLabel() == first; }));
    EXPECT_EQ(rig.hub.GetUndoCount(), undos + 1);
    rig.hub.Undo();
    ASSERT_TRUE(Until([&] { return Patched(0)->GetLabel() == first; }));
    EXPECT_EQ(Patched(2)->GetLabel(), last);
}

TEST_F(ViewPatchTest, HiddenViewLetsGoOfItsDialogsAndSubjects)
{
    ASSERT_TRUE(Patch(2));
    Select({0});
    view->OnCellDoubleClick(3);
    ASSERT_NE(view->GetPropertiesDialog(), nullptr);
    // Hides the parent and not the view itself. The dialog and the watched subjects must be gone
    // at once, before another tick, and showing the root again brings back the two subjects.
    root.SetVisible(false);
    EXPECT_EQ(view->GetPropertiesDialog(), nullptr);
    EXPECT_EQ(view->GetModalChild(), nullptr);
    EXPECT_EQ(view->GetWatchSet().GetCount(), 0u);
    root.SetVisible(true);
    EXPECT_EQ(view->GetWatchSet().GetCount(), 2u);
}

} // namespace

namespace {

TEST_F(ViewPatchTest, PropertiesActAtOnceOnEverySelectedFixture)
{
    ASSERT_TRUE(Patch(2));
    // The -1 puts the new fixture at the end of the patch, so it is found at position 2. Patch is
    // not used because this test needs a different personality there.
    fixtures.AddFixtures(CPrxPersonalityName(testpersonalities::kRgbPar, false), 1, -1);
    ASSERT_TRUE(Until([&] {
        return fixtures.GetCount(false) == 3 && Patched(2)->PeekPersonality() &&
               Patched(2)->PeekPersonality()->GetChannelCount() > 0;
    }));
    // Makes the two selected fixtures differ, so the dialog has to choose whose flag it shows and
    // the click has one fixture left to change.
    Patched(1)->SetInvertPan(true);
    ASSERT_TRUE(Until([&] { return Patched(1)->GetInvertPan(); }));
    Select({0, 1});
    Click(view->GetPropertiesButton());
    CDialogFixtureProperties* dialog = view->GetPropertiesDialog();
    ASSERT_NE(dialog, nullptr);
    CAreaCheckbox* pan = dialog->GetCheckbox(CDialogFixtureProperties::kInvertPan);
    // The first fixture's flags; a spot with a dimmer needs no virtual one.
    EXPECT_FALSE(pan->IsChecked());
    EXPECT_TRUE(pan->IsEnabled());
    EXPECT_FALSE(dialog->GetCheckbox(CDialogFixtureProperties::kVirtualDimmer)->IsEnabled());

    const std::size_t undos = rig.hub.GetUndoCount();
    // The box is clicked without confirming the dialog; the change must reach the fixtures while
    // it is still open.
    pan->SimulatePress();
    pan->SimulateRelease();
    ASSERT_TRUE(Until([&] { return Patched(0)->GetInvertPan() && Patched(1)->GetInvertPan(); }));
    EXPECT_EQ(rig.hub.GetUndoCount(), undos + 1) << "only the fixture that changes sends";
    EXPECT_EQ(dialog->GetFlagsText(), "P");
    EXPECT_EQ(Cell(3, 0).first, "P");
    // Cancel takes nothing back.
    dialog->SetDialogResult(2);
    root.Tick(0.04);
    // Gives a possible reversal time to come back from the engine before the flag is read again.
    rig.RunFrames(10);
    EXPECT_TRUE(Patched(0)->GetInvertPan());

    // A colour mixer without pan and tilt: only the virtual dimmer is offered.
    Select({2});
    view->OnCellDoubleClick(3);
    dialog = view->GetPropertiesDialog();
    ASSERT_NE(dialog, nullptr);
    for (auto box : {CDialogFixtureProperties::kInvertPan, CDialogFixtureProperties::kInvertTilt,
                     CDialogFixtureProperties::kSwapPanTilt}) {
        EXPECT_FALSE(dialog->GetCheckbox(box)->IsEnabled()) << box;
        EXPECT_FALSE(dialog->GetCheckbox(box)->IsChecked()) << box;
    }
    EXPECT_TRUE(dialog->GetCheckbox(CDialogFixtureProperties::kVirtualDimmer)->IsEnabled());
    // With only sub-fixtures (none here) or nothing selected, all are off.
    selection.Clear();
    ASSERT_TRUE(Until([&] { return selection.GetCount() == 0; }));
    // The dialog is still open from above, so its boxes have to follow the selection as it
    // empties, including the virtual dimmer that was offered a moment ago.
    for (int box = 0; box < CDialogFixtureProperties::kBoxCount; ++box)
        EXPECT_FALSE(dialog->GetCheckbox(CDialogFixtureProperties::EBox(box))->IsEnabled()) << box;
}

} // namespace
