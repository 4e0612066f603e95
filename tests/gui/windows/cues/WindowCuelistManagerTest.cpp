// The cuelist manager over the program's cue manager, selections and
// clipboard on the real engine thread: which buttons work when, where Add
// and paste put cuelists, one rename for several, the icons of a row, moves
// with their undo, the rows that follow the mirrors' notifications, the
// keys (Escape's close code, Down and Up scrolling once the engine has
// answered) and what a saved show holds afterwards.
#include "CuelistWindowsRig.h"

#include "gui/dialogs/DialogRename.h"
#include "gui/widgets/AreaButtonSoft.h"
#include "gui/windows/cues/DialogCueListGenerator.h"
#include "gui/windows/cues/DialogDuration.h"
#include "gui/windows/cues/WindowCuelistManager.h"
#include "gui/TextureAdapter.h"
#include "proxy/clipboard/PrxClipboard.h"
#include "proxy/cues/PrxCueTarget.h"
#include "support/RunCommand.h"
#include "support/TestFiles.h"
#include "utils/time/Time.h"

#include <SDL.h>

#include <memory>

namespace {

using cuelist_windows_test::CuelistWindowsRig;

// Each test drives one manager window through its buttons, keys, commands and grid, then reads the
// result from the proxies in `o`. The engine answers on its own thread, so a change is usually
// waited for with `Until` before it is checked, while a direct check after an action claims that
// the effect is immediate.
class WindowCuelistManagerTest : public ::testing::Test
{
protected:
    WindowCuelistManagerTest()
    {
        // `window` can only be built in the constructor body because it takes the root and the hub
        // of `o`, which must exist by then.
        window = new CWindowCuelistManager(&o.root, &o.rig.hub);
        o.root.AddChild(window);
        window->SetRect(CRect(0, 0, 1000, 400));
        o.root.SetVisible(true);
    }

    // Presses and releases at the same point inside the button. If the button is disabled, the
    // assertion returns from this helper only: the failure is recorded, but the calling test goes
    // on.
    void Click(CAreaButtonSoft* button)
    {
        ASSERT_TRUE(button->IsEnabled()) << button->GetName();
        bool handled = false;
        button->OnPointerDown(CPoint(2, 2), 1, handled);
        button->OnPointerUp(CPoint(2, 2), handled);
    }

    // Returns the text the window hands its grid for one cell, with the column first and the row
    // second. The number of images is written to `icons` only if the caller passes a pointer, so
    // text checks can leave it out.
    std::string Cell(std::int32_t column, std::int32_t row, std::size_t* icons = nullptr)
    {
        std::string text;
        CColourRgba colour;
        bool selected = false;
        std::vector<CQuorvixImage> images;
        window->GetCell(column, row, text, colour, selected, images);
        if (icons)
            *icons = images.size();
        return text;
    }

    ::testing::AssertionResult LabelsAre(const std::vector<std::string>& expected)
    {
        // "*" stands for any label the engine made up.
        const auto matches = [&] {
            // Labels are read again on each call, since the engine may still be adding or moving
            // cuelists. The size check comes first and keeps `expected[i]` within bounds.
            const std::vector<std::string> labels = o.Labels();
            if (labels.size() != expected.size())
                return false;
            // A "*" still demands a label that is not empty. For example {"A", "*"} accepts "A",
            // "B" but rejects "A", "".
            for (std::size_t i = 0; i < labels.size(); ++i)
                if (expected[i] == "*" ? labels[i].empty() : labels[i] != expected[i])
                    return false;
            return true;
        };
        // Returning a result instead of asserting here lets the caller choose between ASSERT and
        // EXPECT and append its own message.
        if (o.Until(matches))
            return ::testing::AssertionSuccess();
        std::string seen;
        for (const std::string& label : o.Labels())
            seen += "\"" + label + "\" ";
        return ::testing::AssertionFailure() << "labels " << seen;
    }

    // Draws the window into an image of its own size. The negative offset cancels the window's
    // position, so its top left corner falls on the image's origin wherever the window lies.
    void Render()
    {
        CQuorvixImage image(std::uint32_t(window->GetWidth()), std::uint32_t(window->GetHeight()));
        CTextureAdapter view(image);
        window->Render(view, CPoint(-window->GetX(), -window->GetY()), true);
    }

    // `o.cues` holds the cuelists of the show, while `o.cuelists` is the current selection; the
    // two names are easy to confuse.
    CuelistWindowsRig o;
    CWindowCuelistManager* window = nullptr;
};

TEST_F(WindowCuelistManagerTest, ButtonsFollowTheListAndTheFirstSelectedCuelist)
{
    o.rig.RunFrames(5);
    ASSERT_EQ(o.cues.GetCount(), 0);
    EXPECT_TRUE(window->GetAddButton()->IsEnabled());
    // These five need at least one cuelist in the list. Add and the wizard work on an empty list
    // too.
    for (CAreaButtonSoft* button : {window->GetRemoveButton(), window->GetRenameButton(), window->GetEditButton(),
                                    window->GetUpButton(), window->GetDownButton()})
        EXPECT_FALSE(button->IsEnabled()) << "without cuelists: " << button->GetName();
    EXPECT_TRUE(window->GetWizardButton()->IsEnabled());

    ASSERT_TRUE(o.AddCuelists({"A", "B", "C"}));
    struct Case
    {
        std::vector<int32_t> selected;
        bool rename, edit, up, down;
    };
    // The order of the selection matters. With {2, 0} the first selected is the last row, so Up
    // works and Down does not; {0, 2} holds the same cuelists but gives the opposite. Edit works
    // only with exactly one selected, Rename with one or more.
    const Case cases[] = {
        {{}, false, false, false, false},
        {{0}, true, true, false, true},
        {{1}, true, true, true, true},
        {{2}, true, true, true, false},
        {{2, 0}, true, false, true, false},
        {{0, 2}, true, false, false, true},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(o.SelectCuelists(c.selected));
        o.rig.RunFrames(2);
        // The text names the failing case. `front()` must not be called on an empty vector, hence
        // the "-" for the empty selection.
        const std::string at = "selection of " + std::to_string(c.selected.size()) + " first " +
                               (c.selected.empty() ? "-" : std::to_string(c.selected.front()));
        // Remove is expected to work in every case, including the one with nothing selected.
        EXPECT_TRUE(window->GetRemoveButton()->IsEnabled()) << at;
        EXPECT_EQ(window->GetRenameButton()->IsEnabled(), c.rename) << at;
        EXPECT_EQ(window->GetEditButton()->IsEnabled(), c.edit) << at;
        EXPECT_EQ(window->GetUpButton()->IsEnabled(), c.up) << at;
        EXPECT_EQ(window->GetDownButton()->IsEnabled(), c.down) << at;
    }
    EXPECT_EQ(window->GetGrid()->GetRowCount(), 3u);
}

TEST_F(WindowCuelistManagerTest, AddStopsAt256Cuelists)
{
    std::vector<std::string> labels;
    // 255 labels leave room for exactly one more: Add still works, and the click below brings the
    // count to the limit of 256.
    for (int i = 0; i < 255; ++i)
        labels.push_back("L" + std::to_string(i));
    ASSERT_TRUE(o.AddCuelists(labels));
    EXPECT_TRUE(window->GetAddButton()->IsEnabled()) << "255";
    Click(window->GetAddButton());
    ASSERT_TRUE(o.Until([&] { return o.cues.GetCount() == 256; }));
    ASSERT_TRUE(o.Until([&] { return !window->GetAddButton()->IsEnabled(); }));
    bool handled = false;
    window->OnKeyDown(SDLK_INSERT, handled);
    window->OnKeyUp(SDLK_INSERT, handled);
    EXPECT_TRUE(handled);
    // That nothing happens cannot be waited for with `Until`, because the count is 256 already and
    // the condition would hold at once. A fixed run of frames gives a wrongly added cuelist time
    // to show up.
    o.rig.RunFrames(20);
    EXPECT_EQ(o.cues.GetCount(), 256) << "Insert works the disabled button: nothing";
}

TEST_F(WindowCuelistManagerTest, AddPutsTheNewCuelistAfterTheFirstSelectedOrAtTheEnd)
{
    ASSERT_TRUE(o.AddCuelists({"A", "B", "C", "D", "E"}));
    // Index 3 is "D", so the new cuelist goes to index 4 and pushes "E" to 5. Once the selection
    // is cleared, the next one goes behind all six.
    ASSERT_TRUE(o.SelectCuelists({3}));
    Click(window->GetAddButton());
    ASSERT_TRUE(LabelsAre({"A", "B", "C", "D", "*", "E"})) << "at index 4";
    ASSERT_TRUE(o.SelectCuelists({}));
    Click(window->GetAddButton());
    EXPECT_TRUE(LabelsAre({"A", "B", "C", "D", "*", "E", "*"})) << "at the end";
}

TEST_F(WindowCuelistManagerTest, CopiesArePastedInClipboardOrderAndCutRemoves)
{
    ASSERT_TRUE(o.AddCuelists({"A", "B", "C"}));
    CPrxClipboard* clipboard = CPrxClipboard::Get();
    ASSERT_NE(clipboard, nullptr);
    // Selected in reverse on purpose: the clipboard has to follow the order of selection, C then
    // A, and not the order of the rows.
    ASSERT_TRUE(o.SelectCuelists({2, 0}));
    bool handled = false;
    // Command 5 copies, 6 pastes and 4 cuts. The clipboard is checked right after the copy without
    // waiting, so it must be filled before the command returns.
    window->OnCommand(5, handled);
    EXPECT_TRUE(handled);
    ASSERT_EQ(clipboard->GetCount(), 2u);
    EXPECT_EQ(clipboard->GetItem(0).GetCuelist().GetLabel(), "C");
    EXPECT_EQ(clipboard->GetItem(1).GetCuelist().GetLabel(), "A");

    // With nothing selected the copies go to the end, at indexes 3 and 4, and leave the three
    // originals where they are.
    ASSERT_TRUE(o.SelectCuelists({}));
    window->OnCommand(6, handled);
    ASSERT_TRUE(LabelsAre({"A", "B", "C", "*", "*"}));
    const std::vector<std::string> labels = o.Labels();
    EXPECT_EQ(labels[0], "A");
    EXPECT_EQ(labels[2], "C");
    // The engine makes a pasted label unique; the copy of C comes first.
    EXPECT_NE(labels[3].find("C"), std::string::npos) << labels[3];
    EXPECT_NE(labels[4].find("A"), std::string::npos) << labels[4];

    // Index 1 is "B". Cutting it takes the count from 5 to 4, replaces both earlier clipboard
    // items with this one and moves "C" up to index 1.
    ASSERT_TRUE(o.SelectCuelists({1}));
    window->OnCommand(4, handled);
    ASSERT_TRUE(o.Until([&] { return o.cues.GetCount() == 4; }));
    EXPECT_EQ(clipboard->GetCount(), 1u);
    EXPECT_EQ(clipboard->GetItem(0).GetCuelist().GetLabel(), "B");
    EXPECT_EQ(o.Labels()[1], "C") << "B cut";
}

TEST_F(WindowCuelistManagerTest, SelectAllAsksTheEngineForEveryCuelist)
{
    ASSERT_TRUE(o.AddCuelists({"A", "B", "C"}));
    bool handled = false;
    window->OnCommand(10, handled);
    EXPECT_TRUE(handled);
    // The command is reported as handled at once, but the selection reaches 3 only after the
    // engine has answered, so it is waited for.
    EXPECT_TRUE(o.Until([&] { return o.cuelists.GetCount() == 3; }));
}

TEST_F(WindowCuelistManagerTest, RenameOpensOneDialogForAllSelectedCuelists)
{
    ASSERT_TRUE(o.AddCuelists({"A", "B", "C", "D"}));
    ASSERT_TRUE(o.SelectCuelists({0, 1, 3}));
    Click(window->GetRenameButton());
    CDialogRename* dialog = window->GetRenameDialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(window->GetModalChild(), dialog);
    EXPECT_EQ(dialog->GetKind(), CDialogRename::kCuelist);
    dialog->SetNewLabel("Wash");
    // One label is planned for each selected cuelist, not for each of the four in the list.
    EXPECT_EQ(dialog->PlanLabels().size(), 3u);
    dialog->Apply();
    const std::vector<std::string> planned = dialog->PlanLabels();
    ASSERT_TRUE(o.Until([&] { return o.Labels()[0] != "A"; }));
    // The plan is indexed by selection and the list by row. Rows 0, 1 and 3 were selected, so
    // `planned[2]` belongs to row 3, and row 2 must keep "C".
    EXPECT_TRUE(o.Until([&] {
        const std::vector<std::string> now = o.Labels();
        return now[0] == planned[0] && now[1] == planned[1] && now[2] == "C" && now[3] == planned[2];
    }));
}

TEST_F(WindowCuelistManagerTest, DoubleClickOnTheLabelSelectsAndOpensTheRenameDialog)
{
    ASSERT_TRUE(o.AddCuelists({"A", "B"}));
    // Turns a cell into a point a few pixels inside it. The vertical part is the header plus whole
    // rows and leaves out any scrolling, so it holds while the grid is at its top.
    const auto doubleClick = [&](std::int32_t column, std::int32_t row) {
        const CRect cell = window->GetGrid()->GetColumnRect(std::uint32_t(column));
        const CPoint point(cell.GetX() + 13,
                           window->GetGrid()->GetHeaderHeight() + row * window->GetGrid()->GetRowHeight() + 3);
        bool handled = false;
        window->GetGrid()->OnDoubleClick(point, 1, handled);
    };
    doubleClick(2, 1);
    ASSERT_TRUE(o.Until([&] { return o.cuelists.GetCount() == 1 && o.cuelists.GetItem(0) == o.cues.GetCuelist(1); }));
    EXPECT_EQ(window->GetModalChild(), nullptr) << "other columns only select";
    doubleClick(0, 0);
    ASSERT_NE(window->GetRenameDialog(), nullptr);
    EXPECT_TRUE(o.Until([&] { return o.cuelists.GetItem(0) == o.cues.GetCuelist(0); }));
    // Row 7 lies far below the two rows; the dialog opened for row 0 has to stay open.
    doubleClick(0, 7);
    EXPECT_TRUE(window->GetRenameDialog() != nullptr) << "a row without cuelist does nothing";
}

TEST_F(WindowCuelistManagerTest, DoubleClickOnReleaseThenOkSetsTheReleaseTimeOfThatCuelist)
{
    ASSERT_TRUE(o.AddCuelists({"A", "B", "C"}));
    CTime before;
    before.SetFromSeconds(4);
    // A release time of 4 seconds differs from the default, so the dialog can be shown to open
    // with this cuelist's value and not with an empty one.
    o.cues.GetCuelist(1)->SetReleaseTime(before);
    ASSERT_TRUE(o.Until([&] { return !o.cues.GetCuelist(1)->GetReleaseTime().Differs(before); }));
    // Another cuelist is selected first, so the double click on row 1 has to change the selection
    // as well.
    ASSERT_TRUE(o.SelectCuelists({0}));
    const CRect cell = window->GetGrid()->GetColumnRect(5);
    const CPoint point(cell.GetX() + 13, window->GetGrid()->GetHeaderHeight() + window->GetGrid()->GetRowHeight() + 3);
    bool handled = false;
    std::int32_t column = -1;
    std::int32_t row = -1;
    // Confirms that the computed point hits column 5 of row 1, so a changed grid layout fails here
    // and not later as a missing dialog.
    window->GetGrid()->CellAtPoint(point, column, row);
    ASSERT_EQ(column, 5) << cell.GetX() << " " << cell.GetWidth();
    ASSERT_EQ(row, 1);
    window->GetGrid()->OnDoubleClick(point, 1, handled);
    auto* dialog = dynamic_cast<CDialogDuration*>(window->GetDurationDialog());
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(window->GetModalChild(), dialog);
    EXPECT_FALSE(dialog->GetDuration().Differs(before)) << "opens with that cuelist's release time";
    ASSERT_TRUE(o.Until([&] { return o.cuelists.GetCount() == 1 && o.cuelists.GetItem(0) == o.cues.GetCuelist(1); }))
        << "the cuelist becomes the only selected one";
    CTime after;
    after.SetFromSeconds(7.5);
    dialog->SetDuration(after);
    dialog->GetOkButton()->OnPointerDown(CPoint(2, 2), 1, handled);
    dialog->GetOkButton()->OnPointerUp(CPoint(2, 2), handled);
    // The dialog is expected to be gone after one tick of the window following Ok.
    window->Tick(0.04);
    EXPECT_EQ(window->GetDurationDialog(), nullptr);
    EXPECT_TRUE(o.Until([&] { return !o.cues.GetCuelist(1)->GetReleaseTime().Differs(after); }));
    // Cuelist 0 was the selected one before the double click, so it would show a time applied to
    // the old selection.
    EXPECT_FALSE(o.cues.GetCuelist(0)->GetReleaseTime().Differs(CTime())) << "the others keep theirs";
}

TEST_F(WindowCuelistManagerTest, RowsShowCountsLoopReleaseAndIconsOfTargetsThatNameAFixture)
{
    ASSERT_TRUE(o.Patch({{testpersonalities::kSpot16, 1}}));
    ASSERT_TRUE(o.AddCuelists({"A"}));
    CPrxCuelist* list = o.cues.GetCuelist(0);
    list->AddTarget(o.Patched(0)->GetLabel());
    ASSERT_TRUE(o.Until([&] { return list->GetCountTarget() == 1; }));
    // No patched fixture has this label. The cuelist ends up with two targets but only one icon.
    list->AddTarget("Nobody");
    list->AddCue(false);
    list->AddCue(false);
    list->SetRepeat(1);
    // 62.5 seconds is one minute and 2.5 seconds. Being under an hour, the cell's text must
    // contain no "h".
    CTime release;
    release.SetFromSeconds(62.5);
    list->SetReleaseTime(release);
    // The four changes travel to the engine and back, so all are awaited together before any cell
    // is read.
    ASSERT_TRUE(o.Until([&] {
        return list->GetCountTarget() == 2 && list->GetCount() == 2 && list->GetRepeat() == 1 &&
               !list->GetReleaseTime().Differs(release);
    }));
    std::size_t icons = 0;
    EXPECT_EQ(Cell(0, 0), "A");
    EXPECT_EQ(Cell(1, 0), "2");
    Cell(3, 0, &icons);
    EXPECT_EQ(icons, 1u) << "none for the target naming no fixture";
    EXPECT_EQ(Cell(4, 0), "Bounce");
    EXPECT_EQ(Cell(5, 0), release.ToText(false, true, true));
    EXPECT_EQ(Cell(5, 0).find("h"), std::string::npos);
    EXPECT_EQ(Cell(0, 1), "") << "past the last row";

    // Every loop-mode change redraws the grid.
    Render();
    // Drawing has to leave the grid clean first; otherwise the dirty check below would prove
    // nothing about the loop mode.
    ASSERT_FALSE(window->GetGrid()->IsDirty());
    list->SetRepeat(3);
    ASSERT_TRUE(o.Until([&] { return list->GetRepeat() == 3; }));
    EXPECT_TRUE(window->GetGrid()->IsDirty());
    EXPECT_EQ(Cell(4, 0), "Off");
}

TEST_F(WindowCuelistManagerTest, ASelectedRowIsMarkedAndDrawnInTheBackgroundColour)
{
    ASSERT_TRUE(o.AddCuelists({"A", "B"}));
    ASSERT_TRUE(o.SelectCuelists({1}));
    std::string text;
    CColourRgba colour;
    bool selected = false;
    std::vector<CQuorvixImage> icons;
    window->GetCell(0, 1, text, colour, selected, icons);
    EXPECT_TRUE(selected);
    EXPECT_EQ(colour, window->GetBackgroundColour());
    // The same variables are passed again, so `GetCell` must overwrite the `true` and the colour
    // left from the selected row.
    window->GetCell(0, 0, text, colour, selected, icons);
    EXPECT_FALSE(selected);
    EXPECT_EQ(colour, window->GetTextColour());
}

TEST_F(WindowCuelistManagerTest, MovingTwoCuelistsDownMovesTheBlockAndOneUndoRestoresIt)
{
    ASSERT_TRUE(o.AddCuelists({"A", "B", "C", "D", "E"}));
    // The count is taken after the cuelists are added, so the comparison below covers the move
    // alone.
    const std::size_t undos = o.rig.hub.GetUndoCount();
    ASSERT_TRUE(o.SelectCuelists({2, 3}));
    Click(window->GetDownButton());
    ASSERT_TRUE(LabelsAre({"A", "B", "E", "C", "D"})) << "cuelists 2 and 3 land at 3 and 4";
    EXPECT_EQ(o.rig.hub.GetUndoCount(), undos + 1);
    o.rig.hub.Undo();
    ASSERT_TRUE(LabelsAre({"A", "B", "C", "D", "E"}));

    // "B" and "C" move from 1 and 2 to 0 and 1, and "A", which stood above the block, ends up
    // below it at 2.
    ASSERT_TRUE(o.SelectCuelists({1, 2}));
    Click(window->GetUpButton());
    EXPECT_TRUE(LabelsAre({"B", "C", "A", "D", "E"}));
}

TEST_F(WindowCuelistManagerTest, RemoveTakesTheSelectedAndALongPressEveryCuelist)
{
    ASSERT_TRUE(o.AddCuelists({"A", "B", "C"}));
    ASSERT_TRUE(o.SelectCuelists({2, 0}));
    Click(window->GetRemoveButton());
    ASSERT_TRUE(LabelsAre({"B"}));
    ASSERT_TRUE(o.AddCuelists({"C", "D"}));
    // Delete held past the long press.
    bool handled = false;
    // The key goes down here and comes up only after the loop, which makes it a long press. The
    // loop stops as soon as the list is empty and gives up after 60 rounds.
    window->OnKeyDown(SDLK_DELETE, handled);
    EXPECT_TRUE(handled);
    for (int i = 0; i < 60 && o.cues.GetCount() > 0; ++i)
        o.Until([&] { return true; });
    window->OnKeyUp(SDLK_DELETE, handled);
    ASSERT_TRUE(o.Until([&] { return o.cues.GetCount() == 0; }));
    // A single undo brings back all three, so the long press must not record one step for each
    // cuelist.
    o.rig.hub.Undo();
    EXPECT_TRUE(LabelsAre({"B", "C", "D"})) << "one undo step";
}

TEST_F(WindowCuelistManagerTest, EscapeClosesWithCode13)
{
    struct Seen
    {
        int calls = 0;
        std::int32_t code = 0;
    } seen;
    // The callback captures nothing and reaches `seen` through the owner pointer. No frame is run
    // before the checks, so the close must be reported from within the key press, and once only.
    window->SetOnClose(&seen, [](void* owner, CWindow* closed) {
        auto* s = static_cast<Seen*>(owner);
        ++s->calls;
        s->code = closed->GetCloseResult();
    });
    bool handled = false;
    window->OnKeyDown(SDLK_ESCAPE, handled);
    EXPECT_TRUE(handled);
    EXPECT_EQ(seen.calls, 1);
    EXPECT_EQ(seen.code, 13);
}

TEST_F(WindowCuelistManagerTest, DownAndUpScrollToTheSelectionTheEngineAnswers)
{
    std::vector<std::string> labels;
    for (int i = 0; i < 80; ++i)
        labels.push_back("L" + std::to_string(i));
    ASSERT_TRUE(o.AddCuelists(labels));
    ASSERT_TRUE(o.SelectCuelists({40}));
    CAreaGrid* grid = window->GetGrid();
    // Gives the scroll target a known start, away from the selected row 40, so that a later change
    // can only come from the keys.
    grid->ScrollToTop();
    const std::int32_t before = grid->GetScrollTarget();
    bool handled = false;
    window->OnKeyDown(SDLK_DOWN, handled);
    EXPECT_TRUE(handled);
    EXPECT_EQ(grid->GetScrollTarget(), before) << "nothing before the engine answers";
    ASSERT_TRUE(o.Until([&] { return o.cuelists.GetItem(0) == o.cues.GetCuelist(41); }));
    o.rig.RunFrames(2);
    const std::int32_t visible = std::int32_t(grid->GetVisibleRowCount());
    ASSERT_GT(visible, 0);
    // The target is the row minus half the visible rows, rounded down, times the row height. With
    // 9 visible rows that is 41 - 4 = 37 rows.
    EXPECT_EQ(grid->GetScrollTarget(), (41 - visible / 2) * grid->GetRowHeight()) << "row 41 in the middle";
    // Both presses are sent before any answer is awaited, and each must count: 41 goes to 39, not
    // to 40.
    window->OnKeyDown(SDLK_UP, handled);
    window->OnKeyDown(SDLK_UP, handled);
    ASSERT_TRUE(o.Until([&] { return o.cuelists.GetItem(0) == o.cues.GetCuelist(39); }));
    o.rig.RunFrames(2);
    EXPECT_EQ(grid->GetScrollTarget(), (39 - visible / 2) * grid->GetRowHeight());
}

TEST_F(WindowCuelistManagerTest, WizardOpensTheGeneratorWhichHidingDeletes)
{
    bool handled = false;
    window->OnKeyDown(SDLK_w, handled);
    window->OnKeyUp(SDLK_w, handled);
    ASSERT_NE(window->GetGeneratorDialog(), nullptr);
    EXPECT_EQ(window->GetModalChild(), window->GetGeneratorDialog());
    EXPECT_EQ(window->GetGeneratorDialog()->GetPage(), CDialogCueListGenerator::kPageStart);
    // Hiding the window must clear both pointers, so that neither refers to the deleted dialog
    // afterwards.
    window->SetVisible(false);
    EXPECT_EQ(window->GetGeneratorDialog(), nullptr);
    EXPECT_EQ(window->GetModalChild(), nullptr);
}

TEST_F(WindowCuelistManagerTest, TheSavedShowHoldsLoopChaseAndReleaseTime)
{
    if (!RunCommand(std::string("command -v xmllint >/dev/null 2>&1")))
        GTEST_SKIP() << "xmllint is not installed";
    ASSERT_TRUE(o.AddCuelists({"A", "B"}));
    CPrxCuelist* list = o.cues.GetCuelist(1);
    // Loop mode and chase are set directly on the proxy; only the release time goes through the
    // window.
    list->SetRepeat(2);
    list->SetChase(true);
    // The release time through the manager: its cell, the dialog, Ok.
    CTime release;
    release.SetFromSeconds(3.5);
    const CRect cell = window->GetGrid()->GetColumnRect(5);
    bool handled = false;
    window->GetGrid()->OnDoubleClick(
        CPoint(cell.GetX() + 13, window->GetGrid()->GetHeaderHeight() + window->GetGrid()->GetRowHeight() + 3), 1,
        handled);
    auto* dialog = dynamic_cast<CDialogDuration*>(window->GetDurationDialog());
    ASSERT_NE(dialog, nullptr);
    dialog->SetDuration(release);
    ASSERT_TRUE(o.Until([&] { return o.cuelists.GetCount() == 1 && o.cuelists.GetItem(0) == list; }));
    dialog->GetOkButton()->OnPointerDown(CPoint(2, 2), 1, handled);
    dialog->GetOkButton()->OnPointerUp(CPoint(2, 2), handled);
    // The show must not be saved before all three values are back from the engine, or the file
    // could hold older ones.
    ASSERT_TRUE(o.Until(
        [&] { return list->GetRepeat() == 2 && list->GetChase() && !list->GetReleaseTime().Differs(release); }));
    EXPECT_EQ(Cell(4, 1), "Random");
    TemporaryFolder folder("cuelist-manager-");
    const std::string path = (folder.Path() / "show.xml").string();
    ASSERT_TRUE(o.SaveCuelists(path));
    // The expression is put between single quotes for the shell, so it must not contain any
    // itself. Trailing newlines are removed to allow an exact comparison.
    const auto query = [&](const std::string& xpath) {
        std::string out;
        RunCommand("xmllint --xpath '" + xpath + "' '" + path + "'", &out);
        while (!out.empty() && out.back() == '\n')
            out.pop_back();
        return out;
    };
    // XPath counts from 1, so `*[2]` is the cuelist at index 1 and `*[1]` the untouched one.
    EXPECT_EQ(query("string(/show/cuelists/*[2]/@repeat)"), "Random");
    EXPECT_EQ(query("string(/show/cuelists/*[2]/@chase)"), "true");
    EXPECT_EQ(query("string(/show/cuelists/*[2]/@release_time)"), release.ToStorageText());
    // An absent attribute would read as an empty string, so this also requires that the default
    // "false" is written out.
    EXPECT_EQ(query("string(/show/cuelists/*[1]/@chase)"), "false");
}

} // namespace
