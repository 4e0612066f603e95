// The playback window over the real engine thread and the hub's mirrors:
// which playback it shows (the display's choice in the bank the bank
// dashboard shows), what its faders, run buttons, keys and properties send,
// and that it lets go of a playback whose bank goes while it is shown.
#include "PlaybackWindowsRig.h"

#include "gui/widgets/AreaButtonSoft.h"
#include "gui/widgets/AreaCaptionBar.h"
#include "gui/widgets/AreaFaderSoft.h"
#include "gui/widgets/AreaGrid.h"
#include "gui/windows/playbacks/DialogPlaybackAssignment.h"
#include "gui/windows/playbacks/DialogPlaybackBundle.h"
#include "gui/windows/playbacks/DialogPlaybackFunction.h"
#include "gui/windows/playbacks/PreviewCuelist.h"
#include "gui/windows/playbacks/WindowPlayback.h"
#include "proxy/Observer.h"
#include "proxy/cues/PrxCuelist.h"
#include "proxy/dashboards/PrxDashboardPlayback.h"
#include "proxy/selection/PrxSelectionCuelist.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace playbackwindows_test;

namespace {

// Tests follow one order: rig.Load, then Show, then Choose, after which window->GetPlayback() is
// the mirror at the chosen place. A change travels to the engine and back, so a test waits for it
// with FramesUntil; that something does not change can't be waited for, so such checks come after
// Settle.
class WindowPlaybackTest : public ::testing::Test
{
protected:
    // Gives the window a fixed size and lays it out at once, because the tests read fader tracks,
    // grid columns and the preview's edges as pixel positions.
    void Show()
    {
        window = std::make_unique<CWindowPlayback>(nullptr, &rig.hub);
        window->SetRect(CRect(0, 0, 1000, 400));
        window->SetVisible(true);
        window->Layout();
        // Lets the window take part in the frames the rig runs while a test waits. The lambda
        // captures this and looks up the window member at each call, so the window has to exist
        // whenever frames run after Show.
        rig.frame = [this] { window->Tick(0.04); };
    }

    // The display chooses the fader at the position in the bank: the fader
    // bank dashboard pages up, one bank at a time, each page waited for, so
    // that no press is spent on a bank index the mirror has not caught up
    // with.
    void Choose(int32_t bank, int32_t position)
    {
        CPrxDashboardBank& faders = *rig.hub.GetDashboardFaderBank();
        // Paging is done with button 0 alone. From bank 0 to bank 2 that makes two presses, the
        // first waiting until the index is no longer 0, the second until it is no longer 1. The
        // limit of 40 turns a bank that does not come up into a failed assertion below instead of
        // an endless loop.
        for (int i = 0; i < 40 && faders.GetBankIndex() != bank; ++i) {
            const int32_t shown = faders.GetBankIndex();
            faders.SetPressed(0, true);
            faders.SetPressed(0, false);
            // A fatal assertion in a helper returns from the helper alone, so callers wrap Choose
            // in ASSERT_NO_FATAL_FAILURE; otherwise a test would go on with the wrong playback or
            // with none.
            ASSERT_TRUE(rig.FramesUntil([&] { return faders.GetBankIndex() != shown; })) << shown;
        }
        ASSERT_EQ(faders.GetBankIndex(), bank);
        CPrxDashboardDisplay& display = *rig.hub.GetDashboardDisplay();
        display.SetSelection(0, position);
        // Waiting for the display alone is not enough: the window has to hold the very mirror the
        // manager has at that bank and position, since the tests dereference GetPlayback() right
        // after this returns.
        ASSERT_TRUE(rig.FramesUntil([&] {
            return display.GetSelectionKind() == 0 && display.GetSelectionIndex() == position &&
                   window->GetPlayback() == rig.manager.GetPlayback(0, bank, position);
        }));
    }

    // Runs frames until the cuelist's mirror has arrived. The result of the wait is dropped, so a
    // label that does not turn up gives null, which then fails the caller's comparison.
    CPrxCuelist* Cuelist(const std::string& label)
    {
        rig.FramesUntil([&] { return rig.hub.GetCueManager()->FindCuelist(label) != nullptr; });
        return rig.hub.GetCueManager()->FindCuelist(label);
    }

    // One full key stroke. Both flags are cleared first, so true afterwards means that the window
    // itself took the press or the release.
    void Key(int key, bool& down, bool& up)
    {
        down = false;
        up = false;
        window->KeyDown(key, down);
        window->KeyUp(key, up);
    }

    // Declared before the window so that it is destroyed after it: the window was given a pointer
    // to the rig's hub.
    Rig rig;
    std::unique_ptr<CWindowPlayback> window;
};

TEST_F(WindowPlaybackTest, WithoutAChosenPlaybackOnlyCloseAndTheRunButtonsWork)
{
    ASSERT_TRUE(rig.Load(2, {{0, "Chase01"}}));
    Show();
    EXPECT_EQ(window->GetCaptionBar()->GetCaption(), "Playback Settings");
    for (auto button : {CWindowPlayback::kAssign, CWindowPlayback::kSetBundle, CWindowPlayback::kBankSafe,
                        CWindowPlayback::kClear, CWindowPlayback::kEditCuelist})
        EXPECT_FALSE(window->GetButton(button)->IsEnabled()) << button;
    EXPECT_TRUE(window->GetRunButton(CWindowPlayback::kStop)->IsEnabled());
    // CellText takes the column first, then the row. Without a playback the value column is empty,
    // while the names in column 0 stay.
    EXPECT_EQ(window->CellText(1, 0), "");
    EXPECT_EQ(window->CellText(0, 3), "Button Secundair");
    bool down = false;
    bool up = false;
    Key(SDLK_f, down, up);
    // The key is taken even though there is no playback whose fader start it could toggle; the
    // undo count of 0 then shows that no command came of it.
    EXPECT_TRUE(down);
    rig.Settle();
    EXPECT_EQ(rig.hub.GetUndoCount(), 0u);
    EXPECT_TRUE(rig.Tapped(490).empty()) << "no dashboard, nothing pressed";
}

TEST_F(WindowPlaybackTest, TheDisplaysChoiceInTheShownBankIsThePlaybackShown)
{
    ASSERT_TRUE(rig.Load(3, {{0, "Chase01"}}));
    Show();
    ASSERT_NO_FATAL_FAILURE(Choose(1, 2));
    // The caption counts bank and position from 1: bank 1, position 2 reads as 2.3.
    EXPECT_EQ(window->GetCaptionBar()->GetCaption(), "Playback 2.3");
    // The dashboard item is looked up by position alone, because the bank dashboard holds the
    // items of the bank it currently shows.
    EXPECT_EQ(window->GetDashboard(), rig.hub.GetDashboardFaderBank()->GetItem(2));
    EXPECT_TRUE(window->GetButton(CWindowPlayback::kAssign)->IsEnabled());
    EXPECT_TRUE(window->GetButton(CWindowPlayback::kSetBundle)->IsEnabled());
    EXPECT_FALSE(window->GetButton(CWindowPlayback::kBankSafe)->IsEnabled()) << "no bank safe state";
    EXPECT_FALSE(window->GetButton(CWindowPlayback::kEditCuelist)->IsEnabled()) << "no cuelist";
    // Paging the bank dashboard shows the playback at the same place of the next bank.
    ASSERT_NO_FATAL_FAILURE(Choose(2, 2));
    EXPECT_EQ(window->GetCaptionBar()->GetCaption(), "Playback 3.3");
    // Hidden, it forgets both.
    window->SetVisible(false);
    EXPECT_EQ(window->GetPlayback(), nullptr);
    EXPECT_EQ(window->GetDashboard(), nullptr);
}

TEST_F(WindowPlaybackTest, FadersSendTheirLevelsAndRunButtonsTheirPressesAndReleases)
{
    ASSERT_TRUE(rig.Load(2, {{3, "Chase01"}}));
    Show();
    ASSERT_NO_FATAL_FAILURE(Choose(0, 3));
    // Reading the tap also empties it. Whatever was sent under 138 while choosing is thrown away
    // here, so the exact list compared below holds just what the pointer caused.
    rig.Tapped(138);
    CAreaFaderSoft* speed = window->GetFader(CWindowPlayback::kSpeed);
    int32_t start = 0;
    int32_t end = 0;
    speed->GetTrackRange(start, end);
    // The middle is found by integer division. With an odd track length it would lie half a pixel
    // off and the level would not come out as exactly 0.5000.
    ASSERT_EQ((end - start) % 2, 0);
    bool handled = false;
    // The middle of the track is speed 0: level 0.5; the bottom -1: level 0.
    speed->OnPointerDown(CPoint(10, (start + end) / 2), 1, handled);
    speed->OnPointerUp(CPoint(10, (start + end) / 2), handled);
    speed->OnPointerDown(CPoint(10, end), 1, handled);
    speed->OnPointerUp(CPoint(10, end), handled);
    CAreaFaderSoft* attack = window->GetFader(CWindowPlayback::kAttack);
    // The top of a track is level 1, the opposite end from the 0 sent by the speed fader at its
    // bottom.
    attack->OnPointerDown(CPoint(10, start), 1, handled);
    attack->OnPointerUp(CPoint(10, start), handled);
    rig.Settle();
    // Three presses and three releases give three messages: a release at the place of the press
    // adds none. The 3 after the @ is the chosen position, the next number the fader (1 speed, 2
    // attack), the last the level.
    EXPECT_EQ(rig.Tapped(138), (std::vector<std::string>{"123/138@3 1 0.5000", "123/138@3 1 0.0000",
                                                          "123/138@3 2 1.0000"}));

    for (auto button : {CWindowPlayback::kRight, CWindowPlayback::kLeft, CWindowPlayback::kStop}) {
        // Stop is disabled while the dashboard reports stopped, and a disabled button takes no
        // press. Enabling each button by hand makes the messages independent of the state the
        // engine has reached.
        window->GetRunButton(button)->SetEnabled(true);
        Rig::Click(window->GetRunButton(button));
    }
    bool down = false;
    bool up = false;
    Key(SDLK_RIGHT, down, up);
    EXPECT_TRUE(down && up);
    // Backspace does press Stop, as the last two messages below show, yet it reports itself as not
    // taken, so both flags stay false.
    Key(SDLK_BACKSPACE, down, up);
    EXPECT_FALSE(down || up) << "Backspace goes on to the areas behind";
    rig.Settle();
    // The number before On and Off is the run button: 1 right, 2 left, 3 stop. The first six
    // messages come from the three clicks, the next two from the right arrow key and the last two
    // from Backspace.
    EXPECT_EQ(rig.Tapped(490), (std::vector<std::string>{"123/490@3 1 On", "123/490@3 1 Off", "123/490@3 2 On",
                                                          "123/490@3 2 Off", "123/490@3 3 On", "123/490@3 3 Off",
                                                          "123/490@3 1 On", "123/490@3 1 Off", "123/490@3 3 On",
                                                          "123/490@3 3 Off"}));
}

TEST_F(WindowPlaybackTest, StopIsDisabledWhileTheDashboardReportsStopped)
{
    ASSERT_TRUE(rig.Load(1, {{0, "Chase01"}}));
    Show();
    ASSERT_NO_FATAL_FAILURE(Choose(0, 0));
    CPrxDashboardPlayback& dashboard = *window->GetDashboard();
    // State 3 is stopped. It comes from the engine some frames after the choice, so the button
    // checks have to wait for it.
    ASSERT_TRUE(rig.FramesUntil([&] { return dashboard.GetState() == 3; })) << dashboard.GetState();
    EXPECT_FALSE(window->GetRunButton(CWindowPlayback::kStop)->IsEnabled());
    EXPECT_TRUE(window->GetRunButton(CWindowPlayback::kRight)->IsEnabled());
    EXPECT_TRUE(window->GetButton(CWindowPlayback::kEditCuelist)->IsEnabled());
    EXPECT_TRUE(window->GetButton(CWindowPlayback::kClear)->IsEnabled());
    EXPECT_EQ(window->GetPreview()->GetCuelist(), Cuelist("Chase01")) << "the preview shows the dashboard's cuelist";
    // Taking the cuelist away moves the dashboard out of state 3, which has to free Stop again and
    // disable Edit Cuelist. Each effect gets its own wait because they need not show up in the
    // same frame.
    window->GetPlayback()->AssignCuelist(nullptr);
    EXPECT_TRUE(rig.FramesUntil([&] { return dashboard.GetState() != 3; }));
    EXPECT_TRUE(rig.FramesUntil([&] { return window->GetRunButton(CWindowPlayback::kStop)->IsEnabled(); }));
    EXPECT_TRUE(rig.FramesUntil([&] { return !window->GetButton(CWindowPlayback::kEditCuelist)->IsEnabled(); }));
    EXPECT_EQ(window->GetPreview()->GetCuelist(), nullptr);
    // The preview sits between the properties and the button column.
    const CRect preview = window->GetPreview()->GetRect();
    // A gap of 4 pixels is kept on both sides, so the preview's width is whatever the grid and the
    // button column leave between them.
    EXPECT_EQ(preview.GetX(), window->GetGrid()->GetX() + window->GetGrid()->GetWidth() + 4);
    EXPECT_EQ(preview.GetX() + preview.GetWidth(), window->GetButton(CWindowPlayback::kAssign)->GetX() - 4);
    EXPECT_EQ(preview.GetHeight(), window->GetHeight());
}

TEST_F(WindowPlaybackTest, PropertiesShowAndToggleWhatThePlaybackStores)
{
    ASSERT_TRUE(rig.Load(1, {{1, "Look"}}));
    Show();
    ASSERT_NO_FATAL_FAILURE(Choose(0, 1));
    CPrxPlayback& playback = *window->GetPlayback();
    // The rows stand in the grid's order, and other tests address them by these numbers. Go+ and
    // Flash are the functions a playback has here before anything is set: 2 for the secondary
    // button and 0 for the primary one.
    const struct
    {
        int32_t row;
        const char* name;
        const char* value;
    } rows[] = {{0, "Bundle", "None"},
                {1, "Background", "No"},
                {2, "Fader Start", "No"},
                {3, "Button Secundair", "Go+"},
                {4, "Button Primair", "Flash"}};
    for (const auto& r : rows) {
        EXPECT_EQ(window->CellText(0, r.row), r.name);
        EXPECT_EQ(window->CellText(1, r.row), r.value);
    }
    // Set on the proxy, past the window's own dialog, to show that the cell follows the stored
    // value whoever changes it.
    playback.SetBundle(7);
    EXPECT_TRUE(rig.FramesUntil([&] { return window->CellText(1, 0) == "7"; }));

    // A double click on the Background value toggles it, on its name nothing.
    CAreaGrid& grid = *window->GetGrid();
    // Row 1, below the title band.
    const int32_t y = grid.GetScrollbarWidth() + 2 + grid.GetRowHeight() + grid.GetRowHeight() / 2;
    const int32_t nameX = 3 + grid.GetColumnRect(0).GetWidth() / 2;
    // Skips the 3 pixels at the left edge and the whole name column, then goes half way into the
    // value column: with columns of 200 and 100 pixels that is 253, while nameX is 103.
    const int32_t valueX = 3 + grid.GetColumnRect(0).GetWidth() + grid.GetColumnRect(1).GetWidth() / 2;
    bool handled = false;
    grid.OnDoubleClick(CPoint(nameX, y), 1, handled);
    rig.Settle();
    EXPECT_FALSE(playback.GetBackground());
    grid.OnDoubleClick(CPoint(valueX, y), 1, handled);
    EXPECT_TRUE(rig.FramesUntil([&] { return playback.GetBackground(); }));
    EXPECT_EQ(window->CellText(1, 1), "Yes");

    // "f" toggles fader start each time, one undo step each.
    const size_t steps = rig.hub.GetUndoCount();
    bool down = false;
    bool up = false;
    Key(SDLK_f, down, up);
    // The mirror has to show the first toggle before the key is pressed again, since the second
    // press is expected to undo what the first one stored.
    EXPECT_TRUE(rig.FramesUntil([&] { return playback.GetFaderStart(); }));
    EXPECT_EQ(window->CellText(1, 2), "Yes");
    Key(SDLK_f, down, up);
    EXPECT_TRUE(rig.FramesUntil([&] { return !playback.GetFaderStart(); }));
    EXPECT_EQ(rig.hub.GetUndoCount(), steps + 2);
}

TEST_F(WindowPlaybackTest, OnlyTheListedKeysAreTakenSoFunctionKeysReachTheTabs)
{
    ASSERT_TRUE(rig.Load(1, {{0, "Chase01"}}));
    Show();
    ASSERT_NO_FATAL_FAILURE(Choose(0, 0));
    for (int key : {SDLK_F1, SDLK_F6, SDLK_F12, SDLK_a, SDLK_TAB, SDLK_SPACE}) {
        bool down = true;
        bool up = true;
        Key(key, down, up);
        EXPECT_FALSE(down) << key;
        EXPECT_FALSE(up) << key;
    }
    // Just the press is sent. A release would count as a click and open a dialog or leave the
    // page, and the keys after it would then meet a different window.
    for (int key : {SDLK_RETURN, SDLK_ESCAPE, SDLK_b, SDLK_DELETE, SDLK_INSERT, SDLK_LEFT}) {
        bool down = false;
        window->KeyDown(key, down);
        EXPECT_TRUE(down) << key;
        // Let go without a click.
        for (auto button : {CWindowPlayback::kEditCuelist, CWindowPlayback::kClose, CWindowPlayback::kSetBundle,
                            CWindowPlayback::kClear, CWindowPlayback::kAssign})
            window->GetButton(button)->SetPressed(false);
        window->GetRunButton(CWindowPlayback::kLeft)->SetPressed(false);
    }
}

TEST_F(WindowPlaybackTest, EditCuelistSelectsItAndShowsTheCuelistPageAndCloseGoesBack)
{
    ASSERT_TRUE(rig.Load(1, {{2, "Look"}}));
    Show();
    CPrxDashboardDisplay& display = *rig.hub.GetDashboardDisplay();
    // A page is put on the stack first so that Close has something to leave; the change away from
    // 17 at the end is what proves that it worked.
    display.PushPage(17);
    ASSERT_TRUE(rig.FramesUntil([&] { return display.GetPage() == 17; }));
    ASSERT_NO_FATAL_FAILURE(Choose(0, 2));
    ASSERT_TRUE(rig.FramesUntil([&] { return window->GetButton(CWindowPlayback::kEditCuelist)->IsEnabled(); }));
    bool down = false;
    bool up = false;
    Key(SDLK_RETURN, down, up);
    CPrxSelectionCuelist& cuelists = *rig.hub.GetSelectionCuelist();
    // Page 7 is the cuelist page. The page and the selection are separate mirrors, so one
    // condition covers both and does not depend on which arrives first.
    EXPECT_TRUE(rig.FramesUntil([&] {
        return display.GetPage() == 7 && cuelists.GetCount() == 1 && cuelists.GetItem(0) == Cuelist("Look");
    }));
    display.PopPage();
    ASSERT_TRUE(rig.FramesUntil([&] { return display.GetPage() == 17; }));
    Key(SDLK_ESCAPE, down, up);
    EXPECT_TRUE(rig.FramesUntil([&] { return display.GetPage() != 17; }));
    // Changing pages and selecting a cuelist are not undo steps, so the whole round trip leaves
    // the count at 0.
    EXPECT_EQ(rig.hub.GetUndoCount(), 0u);
}

// Tells whether the window still held a playback as it was released.
class ReleaseWitness : public CObserver
{
public:
    // Takes the unique_ptr itself by reference, because the witness is built before Show, when
    // there is no window yet. By the time a release is heard the pointer has to be filled, since
    // OnNotify dereferences it.
    explicit ReleaseWitness(const std::unique_ptr<CWindowPlayback>& window) : m_window(window) {}
    void OnNotify(CSubject* subject, uint32_t notification) override
    {
        if (notification != NOTIFY_RELEASE)
            return;
        released = true;
        Unobserve(subject);
        // Compares addresses as CSubject pointers, the type the notification arrives with. A
        // window that has already let go gives null, which cannot equal the subject.
        heldWhenReleased = static_cast<CSubject*>(m_window->GetPlayback()) == subject;
    }
    bool released = false;
    bool heldWhenReleased = false;

private:
    const std::unique_ptr<CWindowPlayback>& m_window;
};

TEST_F(WindowPlaybackTest, APlaybackReleasedWhileShownIsDroppedAtOnce)
{
    ASSERT_TRUE(rig.Load(3, {{1, "Chase01"}}));
    // The witness hears the release after the window, which came later.
    ReleaseWitness witness(window);
    // Taken from the manager before the window exists, so that the witness can observe it first.
    // After the release this pointer is stale, and the test compares new mirrors from the manager
    // instead.
    CPrxPlayback* shown = rig.manager.GetPlayback(0, 0, 1);
    witness.Observe(shown);
    Show();
    ASSERT_NO_FATAL_FAILURE(Choose(0, 1));
    ASSERT_EQ(window->GetPlayback(), shown);
    // Removing a bank takes the bank mirrors from the front: the shown one goes.
    rig.manager.RemoveBanks({rig.manager.GetBank(0, 2)});
    ASSERT_TRUE(rig.FramesUntil([&] { return rig.manager.GetBankCount(0) == 2 && witness.released; }));
    EXPECT_FALSE(witness.heldWhenReleased);
    // The place is then shown again with the mirror that stands there now.
    EXPECT_TRUE(rig.FramesUntil([&] {
        return window->GetPlayback() == rig.manager.GetPlayback(0, 0, 1) && window->CellText(1, 3) == "Go+";
    }));
    EXPECT_EQ(window->GetCaptionBar()->GetCaption(), "Playback 1.2");
}

TEST_F(WindowPlaybackTest, TheBundleAndFunctionDialogsChangeThePlaybackOnOk)
{
    ASSERT_TRUE(rig.Load(1, {{4, "Chase01"}}));
    Show();
    ASSERT_NO_FATAL_FAILURE(Choose(0, 4));
    CPrxPlayback& playback = *window->GetPlayback();
    CAreaGrid& grid = *window->GetGrid();
    const int32_t valueX = 3 + grid.GetColumnRect(0).GetWidth() + grid.GetColumnRect(1).GetWidth() / 2;
    // The middle of a row below the title band. The row number is also the kind the function
    // dialog reports: row 3 opens kind 3, row 4 kind 4.
    auto rowY = [&](int32_t row) {
        return grid.GetScrollbarWidth() + 2 + row * grid.GetRowHeight() + grid.GetRowHeight() / 2;
    };
    bool handled = false;

    // "Button Primair": the function dialog of kind 4, preset with Flash; Solo and Ok.
    grid.OnDoubleClick(CPoint(valueX, rowY(4)), 1, handled);
    CDialogPlaybackFunction* function = window->GetFunctionDialog();
    ASSERT_NE(function, nullptr);
    EXPECT_EQ(function->GetKind(), 4u);
    EXPECT_EQ(function->GetFunction(), 0u);
    function->OnPress(1);
    Rig::Click(function->GetOk());
    // Ok leaves the dialog in place until the window's next tick, which drops it. The function
    // pointer must not be used after this line.
    window->Tick(0.04);
    EXPECT_EQ(window->GetFunctionDialog(), nullptr);
    EXPECT_TRUE(rig.FramesUntil([&] { return playback.GetFunctionPrimary() == 1; }));
    EXPECT_EQ(window->CellText(1, 4), "Solo");
    EXPECT_EQ(playback.GetFunctionSecondary(), 2) << "the other button keeps Go+";

    // "Button Secundair", cancelled: nothing changes.
    grid.OnDoubleClick(CPoint(valueX, rowY(3)), 1, handled);
    ASSERT_NE(window->GetFunctionDialog(), nullptr);
    EXPECT_EQ(window->GetFunctionDialog()->GetKind(), 3u);
    EXPECT_EQ(window->GetFunctionDialog()->GetFunction(), 2u);
    // Picks another function before Cancel; without a changed choice, an unchanged playback would
    // prove nothing.
    window->GetFunctionDialog()->OnPress(4);
    Rig::Click(window->GetFunctionDialog()->GetCancel());
    window->Tick(0.04);
    rig.Settle();
    EXPECT_EQ(playback.GetFunctionSecondary(), 2);

    // "Bundle" and Set Bundle open the bundle dialog: 7 and Ok.
    grid.OnDoubleClick(CPoint(valueX, rowY(0)), 1, handled);
    ASSERT_NE(window->GetBundleDialog(), nullptr);
    Rig::Click(window->GetBundleDialog()->GetBundleButton(7));
    Rig::Click(window->GetBundleDialog()->GetOk());
    window->Tick(0.04);
    EXPECT_TRUE(rig.FramesUntil([&] { return window->CellText(1, 0) == "7"; }));
    bool down = false;
    bool up = false;
    Key(SDLK_b, down, up);
    ASSERT_NE(window->GetBundleDialog(), nullptr);
    Rig::Click(window->GetBundleDialog()->GetNone());
    Rig::Click(window->GetBundleDialog()->GetOk());
    window->Tick(0.04);
    EXPECT_TRUE(rig.FramesUntil([&] { return window->CellText(1, 0) == "None"; }));
}

TEST_F(WindowPlaybackTest, AssignGivesThePickAndWithNothingPickedTheEmptyLabel)
{
    ASSERT_TRUE(rig.Load(1, {{6, "Chase01"}}));
    Show();
    ASSERT_NO_FATAL_FAILURE(Choose(0, 6));
    CPrxPlayback& playback = *window->GetPlayback();
    bool down = false;
    bool up = false;
    Key(SDLK_INSERT, down, up);
    CDialogPlaybackAssignment* dialog = window->GetAssignmentDialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(window->GetModalChild(), dialog);
    // Hands the dialog a pick directly, without going through its list. "Look" is on no playback
    // in this load, so the label can change to it only through this assignment.
    dialog->OnPick(2, {Cuelist("Look")});
    Rig::Click(dialog->GetOk());
    window->Tick(0.04);
    EXPECT_EQ(window->GetAssignmentDialog(), nullptr);
    EXPECT_TRUE(rig.FramesUntil([&] { return playback.GetLabel() == "Look"; }));

    // Clear confirms with no cuelist: the playback gets the empty label.
    Rig::Click(window->GetButton(CWindowPlayback::kAssign));
    ASSERT_NE(window->GetAssignmentDialog(), nullptr);
    Rig::Click(window->GetAssignmentDialog()->GetClear());
    window->Tick(0.04);
    EXPECT_TRUE(rig.FramesUntil([&] { return playback.GetLabel().empty(); }));
    // One undo step for the assignment and one for the clearing.
    EXPECT_EQ(rig.hub.GetUndoCount(), 2u);
    EXPECT_TRUE(rig.FramesUntil([&] { return !window->GetButton(CWindowPlayback::kEditCuelist)->IsEnabled(); }));
}

// Bank Safe has no state to switch: whatever the window shows and however
// it was refreshed, the button stays disabled, and a press does nothing.
TEST_F(WindowPlaybackTest, BankSafeStaysDisabledInEveryState)
{
    ASSERT_TRUE(rig.Load(2, {{0, "Chase01"}, {1, "Look"}}));
    Show();
    CAreaButtonSoft* safe = window->GetButton(CWindowPlayback::kBankSafe);
    EXPECT_FALSE(safe->IsEnabled()) << "nothing chosen";
    // Refreshing sets the buttons' states anew, which is where Bank Safe could be enabled by
    // mistake along with the others.
    window->Refresh();
    EXPECT_FALSE(safe->IsEnabled()) << "nothing chosen, refreshed";

    ASSERT_NO_FATAL_FAILURE(Choose(0, 0));
    EXPECT_FALSE(safe->IsEnabled()) << "a playback with a cuelist";
    ASSERT_TRUE(rig.FramesUntil([&] { return window->GetDashboard()->GetState() == 3; }));
    EXPECT_FALSE(safe->IsEnabled()) << "a stopped playback";
    // Position 2 got no cuelist from the load, unlike 0 and 1.
    ASSERT_NO_FATAL_FAILURE(Choose(0, 2));
    EXPECT_FALSE(safe->IsEnabled()) << "an empty playback";
    ASSERT_NO_FATAL_FAILURE(Choose(1, 1));
    EXPECT_FALSE(safe->IsEnabled()) << "a playback of the next bank";

    // A dialog opened and cancelled over the playback.
    Rig::Click(window->GetButton(CWindowPlayback::kSetBundle));
    ASSERT_NE(window->GetBundleDialog(), nullptr);
    Rig::Click(window->GetBundleDialog()->GetCancel());
    window->Tick(0.04);
    EXPECT_FALSE(safe->IsEnabled()) << "after a dialog";

    // Hidden and shown again.
    window->SetVisible(false);
    EXPECT_FALSE(safe->IsEnabled()) << "hidden";
    window->SetVisible(true);
    // The display kept its choice while the window was hidden, so the playback comes back without
    // another Choose.
    ASSERT_TRUE(rig.FramesUntil([&] { return window->GetPlayback() != nullptr; }));
    EXPECT_FALSE(safe->IsEnabled()) << "shown again";

    // A press (the button is disabled, so it takes none) changes nothing.
    const size_t steps = rig.hub.GetUndoCount();
    // Lets earlier traffic finish and empties the tap, so that an empty tap after the click speaks
    // for the click alone.
    rig.Settle();
    rig.Tapped(490);
    Rig::Click(safe);
    rig.Settle();
    EXPECT_EQ(rig.hub.GetUndoCount(), steps);
    EXPECT_TRUE(rig.Tapped(490).empty());
    EXPECT_EQ(window->GetModalChild(), nullptr);
    EXPECT_FALSE(safe->IsEnabled());
}

// The bundle dialog over a playback in no bundle: 5 and Ok reach the
// engine as the bundle command for that playback alone, whose undo gives
// "None" back; an Ok that changes nothing sends nothing.
TEST_F(WindowPlaybackTest, TheBundleDialogSendsTheBundleCommandAndItsUndoRestoresNone)
{
    ASSERT_TRUE(rig.Load(3, {}));
    Show();
    ASSERT_NO_FATAL_FAILURE(Choose(2, 5));
    CPrxPlayback& playback = *window->GetPlayback();
    ASSERT_EQ(playback.GetBundle(), 0);
    rig.Settle();
    // Empties the tap of bundle messages, so that the next reading holds the dialog's command and
    // nothing older.
    rig.Tapped(267);
    const size_t steps = rig.hub.GetUndoCount();

    Rig::Click(window->GetButton(CWindowPlayback::kSetBundle));
    CDialogPlaybackBundle* dialog = window->GetBundleDialog();
    ASSERT_NE(dialog, nullptr);
    // Bundle 0 stands for no bundle and is shown by the None button, which goes off as soon as a
    // number is chosen.
    EXPECT_EQ(dialog->GetBundle(), 0u);
    EXPECT_TRUE(dialog->GetNone()->IsOn());
    bool handled = false;
    dialog->OnKeyDown(SDLK_5, handled);
    dialog->OnKeyUp(SDLK_5, handled);
    EXPECT_EQ(dialog->GetBundle(), 5u);
    EXPECT_FALSE(dialog->GetNone()->IsOn());
    Rig::Click(dialog->GetOk());
    window->Tick(0.04);
    EXPECT_EQ(window->GetBundleDialog(), nullptr);
    ASSERT_TRUE(rig.FramesUntil([&] { return playback.GetBundle() == 5; }));
    rig.Settle();
    // Playback faders are object type 64; the bank travels in index 0.
    EXPECT_EQ(rig.Tapped(267), std::vector<std::string>{"64/267@2 5"});
    EXPECT_EQ(rig.hub.GetUndoCount(), steps + 1);
    const std::string section = rig.Section();
    EXPECT_NE(section.find("<playback index=\"5\" bundle=\"5\""), std::string::npos) << section;
    // The first and the last occurrence coincide only if there is no more than one. With none at
    // all both searches would give npos and be equal too, so the check before this one is needed.
    EXPECT_EQ(section.find("bundle="), section.rfind("bundle=")) << "one playback in a bundle: " << section;

    rig.hub.Undo();
    ASSERT_TRUE(rig.FramesUntil([&] { return playback.GetBundle() == 0; }));
    rig.Settle();
    // The undo travels as an ordinary bundle command carrying the old value 0, again for the
    // playback in bank 2.
    EXPECT_EQ(rig.Tapped(267), std::vector<std::string>{"64/267@2 0"});
    EXPECT_EQ(rig.Section().find("bundle="), std::string::npos);
    EXPECT_EQ(window->CellText(1, 0), "None");

    // Opened again and confirmed as it stands: nothing goes out.
    Rig::Click(window->GetButton(CWindowPlayback::kSetBundle));
    ASSERT_NE(window->GetBundleDialog(), nullptr);
    EXPECT_TRUE(window->GetBundleDialog()->GetNone()->IsOn());
    Rig::Click(window->GetBundleDialog()->GetOk());
    window->Tick(0.04);
    EXPECT_EQ(window->GetBundleDialog(), nullptr);
    rig.Settle();
    EXPECT_TRUE(rig.Tapped(267).empty());
    EXPECT_EQ(rig.hub.GetUndoCount(), steps);
    // A new command would have discarded the redo step, so its survival is a second proof that Ok
    // sent nothing.
    EXPECT_EQ(rig.hub.GetRedoCount(), 1u) << "the redo step of the undone bundle is kept";
}

} // namespace
