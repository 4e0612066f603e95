// The playback grid editor and run view over the real engine thread and
// the hub's mirrors: the kind they show and its option, their keys, the
// enable states following the playback selection, what the editor's
// buttons and cells change in the engine (each an undo step as promised)
// and what the run view's cells send.
#include "PlaybackWindowsRig.h"

#include "gui/widgets/AreaButtonSoft.h"
#include "gui/widgets/AreaCaptionBar.h"
#include "gui/widgets/AreaLabel.h"
#include "gui/windows/playbacks/AreaPlaybackCell.h"
#include "gui/windows/playbacks/DialogPlaybackAssignment.h"
#include "gui/windows/playbacks/DialogPlaybackBundle.h"
#include "gui/windows/playbacks/ViewPlaybackRun.h"
#include "gui/windows/playbacks/WindowPlaybackGridEdit.h"

#include "support/TestFiles.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace playbackwindows_test;

namespace {

// Shared ground for most tests below: one rig per test and, when ShowEditor is called, one editor
// on its hub. The editor is declared after the rig, so it is destroyed first, while the hub it was
// given still exists. Keep that order when adding members.
class WindowPlaybackGridTest : public ::testing::Test
{
protected:
    // Builds a window without a parent, sized 1000 by 400 and already visible, and hands ownership
    // to the caller. Nothing here ticks it: a test that needs it to follow the mirrors ticks it
    // itself, as the run view tests do.
    template <class Window>
    std::unique_ptr<Window> Make()
    {
        auto window = std::make_unique<Window>(nullptr, &rig.hub);
        window->SetRect(CRect(0, 0, 1000, 400));
        window->SetVisible(true);
        return window;
    }

    // Makes the editor and installs its tick, 0.04 s a call, as the rig's frame callback, so that
    // it refreshes while a test waits on the engine. The lambda reads the member when it is
    // called, so a test that resets the editor has to clear or replace rig.frame before more
    // frames run.
    void ShowEditor()
    {
        editor = Make<CWindowPlaybackGridEdit>();
        rig.frame = [this] { editor->Tick(0.04); };
    }

    // Asks the engine to select the playbacks and waits for the mirror.
    void Select(const std::vector<CPrxPlayback*>& playbacks, const std::vector<std::string>& expected)
    {
        // Names read kind.bank.position, counted from zero, and the comparison includes their
        // order. A failed ASSERT here returns from this helper alone, which is why callers wrap it
        // in ASSERT_NO_FATAL_FAILURE to stop the test as well.
        rig.selection.SetList(playbacks);
        ASSERT_TRUE(rig.FramesUntil([&] { return rig.Selected() == expected; })) << rig.Selected().size();
    }

    // Sends a key down and its key up with no frame between them, so a key bound to a button
    // clicks it. Both flags start false, so a true one means that the window itself claimed that
    // half of the stroke.
    void Key(CArea2& window, int key, bool* downHandled = nullptr, bool* upHandled = nullptr)
    {
        bool down = false;
        bool up = false;
        window.KeyDown(key, down);
        window.KeyUp(key, up);
        if (downHandled)
            *downHandled = down;
        if (upHandled)
            *upHandled = up;
    }

    // A fader playback is one of kind 0, with bank and position counted from zero. Its cell in the
    // grid is bank * 8 + position: Fader(1, 4) is shown by cell 12.
    CPrxPlayback* Fader(int32_t bank, int32_t position) { return rig.manager.GetPlayback(0, bank, position); }

    Rig rig;
    std::unique_ptr<CWindowPlaybackGridEdit> editor;
};

TEST_F(WindowPlaybackGridTest, StoredButtonsKindShowsButtonsAndTabSwitchesOnceClearingTheSelection)
{
    // The first argument is the number of fader banks, and the pairs give a position in the first
    // bank and the cuelist it runs. Positions left out start without a cuelist.
    ASSERT_TRUE(rig.Load(2, {{0, "Chase01"}}));
    Rig::UpperCaseTranslator();
    rig.hub.GetOptions()->SetTabPlay(1);
    // The option has to be back in the hub's mirror before the editor is built, since its kind is
    // checked right after ShowEditor with no frames run in between.
    ASSERT_TRUE(rig.FramesUntil([&] { return rig.hub.GetOptions()->GetTabPlay() == 1; }));
    // Tapped hands over what was recorded under this number and empties the record. The result is
    // dropped here so that the later check counts the messages of the Tab switch and not the
    // SetTabPlay above.
    rig.Tapped(239);
    ShowEditor();
    EXPECT_EQ(editor->GetKind(), 1);
    EXPECT_EQ(editor->GetCaptionBar()->GetCaption(), "PLAYBACK BUTTONS");
    EXPECT_EQ(editor->GetButton(CWindowPlaybackGrid::kKindSwitch)->GetText(), "Go Faders");
    EXPECT_EQ(editor->GetCell(1)->GetShownLabel(), "Look") << "button bank 1, position 2";

    // A selected button playback gives the kind switch something to empty; without it the count of
    // zero below would prove nothing.
    ASSERT_NO_FATAL_FAILURE(Select({rig.manager.GetPlayback(1, 0, 1)}, {"1.0.1"}));
    bool down = false;
    bool up = false;
    Key(*editor, SDLK_TAB, &down, &up);
    EXPECT_TRUE(down);
    EXPECT_TRUE(up);
    EXPECT_EQ(editor->GetKind(), 0);
    EXPECT_EQ(editor->GetCaptionBar()->GetCaption(), "PLAYBACK FADERS");
    EXPECT_EQ(editor->GetButton(CWindowPlaybackGrid::kKindSwitch)->GetText(), "Go Buttons");
    // Read with no frame run since the key, so the editor has to empty the selection itself
    // instead of waiting for the engine's answer. The engine's side is checked after Settle.
    EXPECT_EQ(rig.selection.GetCount(), 0u) << "emptied at once";
    EXPECT_EQ(editor->GetCell(0)->GetShownLabel(), "Chase01");
    rig.Settle();
    EXPECT_EQ(rig.Tapped(239), std::vector<std::string>{"63/239 0"}) << "sent with the switch, once";
    EXPECT_EQ(rig.hub.GetOptions()->GetTabPlay(), 0u);
    EXPECT_EQ(rig.Selected().size(), 0u);

    // The run view built or shown afterwards, and the editor of a next
    // start, show the kind chosen; destroying a window sends nothing.
    auto run = Make<CViewPlaybackRun>();
    EXPECT_EQ(run->GetKind(), 0);
    editor.reset();
    // The callback still points at the editor just destroyed, so it is cleared before anything can
    // run a frame. ShowEditor then installs a new one.
    rig.frame = nullptr;
    ShowEditor();
    EXPECT_EQ(editor->GetKind(), 0);
    run.reset();
    rig.Settle();
    EXPECT_TRUE(rig.Tapped(239).empty());
}

// Stands outside the fixture because it needs two rigs, one after the other, on the same data
// folder. The inner block ends the first engine before its option file is read and the second rig
// starts.
TEST(WindowPlaybackGridRestartTest, ARestartedDeskShowsTheKindLastChosen)
{
    TemporaryFolder data("grid-restart");
    {
        Rig rig(data.Path().string());
        ASSERT_TRUE(rig.Load(1));
        auto editor = std::make_unique<CWindowPlaybackGridEdit>(nullptr, &rig.hub);
        editor->SetVisible(true);
        ASSERT_EQ(editor->GetKind(), 0);
        bool down = false;
        bool up = false;
        editor->KeyDown(SDLK_TAB, down);
        editor->KeyUp(SDLK_TAB, up);
        ASSERT_EQ(editor->GetKind(), 1);
        // Waiting for the mirror proves that the engine has taken the new kind. Leaving the block
        // earlier could stop the engine before the option reached it, and the file would then hold
        // the old value.
        ASSERT_TRUE(rig.FramesUntil([&] { return rig.hub.GetOptions()->GetTabPlay() == 1; }));
    }
    // The engine kept the option in its file as it stopped.
    EXPECT_NE(ReadWholeFile(data / "options.xml").find("<tab_play>1</tab_play>"), std::string::npos)
        << ReadWholeFile(data / "options.xml");
    Rig rig(data.Path().string());
    ASSERT_TRUE(rig.Load(1));
    auto editor = std::make_unique<CWindowPlaybackGridEdit>(nullptr, &rig.hub);
    editor->SetVisible(true);
    rig.frame = [&] { editor->Tick(0.04); };
    // Polled, not checked at once: the stored option reaches the editor by way of the hub's
    // mirror, so the new editor may show the other kind for its first frames.
    EXPECT_TRUE(rig.FramesUntil([&] { return editor->GetKind() == 1; }));
    EXPECT_EQ(editor->GetButton(CWindowPlaybackGrid::kKindSwitch)->GetText(), "Go Faders");
}

TEST_F(WindowPlaybackGridTest, AnOpenRunViewFollowsTheKindTheEditorChose)
{
    ASSERT_TRUE(rig.Load(1));
    ShowEditor();
    auto run = Make<CViewPlaybackRun>();
    ASSERT_EQ(run->GetKind(), 0);
    Key(*editor, SDLK_TAB);
    // The rig's frame callback ticks the editor alone, so the condition ticks the run view by
    // hand. Without that tick the view would get no chance to notice the changed option.
    EXPECT_TRUE(rig.FramesUntil([&] {
        run->Tick(0.04);
        return run->GetKind() == 1;
    }));
    // Switching back and forth before the engine answers ends on the last choice.
    Key(*editor, SDLK_TAB);
    // With the first Tab above, three switches go out with no frame between them: from kind 1 to
    // 0, to 1 and to 0 again.
    Key(*editor, SDLK_TAB);
    Key(*editor, SDLK_TAB);
    // Lets the answers to all three switches arrive before the kind is read. An answer to an
    // earlier switch that overrode a later choice would show up here as kind 1.
    rig.Settle();
    EXPECT_EQ(editor->GetKind(), 0);
    EXPECT_EQ(rig.hub.GetOptions()->GetTabPlay(), 0u);
}

TEST_F(WindowPlaybackGridTest, EscapeGoesBackOnePageAndSendsNothingElse)
{
    ASSERT_TRUE(rig.Load(1));
    CPrxDashboardDisplay& display = *rig.hub.GetDashboardDisplay();
    // The pages are pushed one at a time, each awaited in the mirror, so that page 15 surely lies
    // beneath 16 and is where going back must land.
    display.PushPage(15);
    ASSERT_TRUE(rig.FramesUntil([&] { return display.GetPage() == 15; }));
    display.PushPage(16);
    ASSERT_TRUE(rig.FramesUntil([&] { return display.GetPage() == 16; }));
    auto run = Make<CViewPlaybackRun>();
    // Empties the record of the kind option's messages, so that the check below sees what Escape
    // sends and nothing from the setup.
    rig.Tapped(239);
    bool down = false;
    bool up = false;
    Key(*run, SDLK_ESCAPE, &down, &up);
    EXPECT_TRUE(down);
    // Escape acts on the key down; its key up is left unclaimed, unlike Tab, which claims both
    // halves because it holds a button down in between.
    EXPECT_FALSE(up);
    EXPECT_EQ(run->GetDialogResult(), 1);
    EXPECT_TRUE(rig.FramesUntil([&] { return display.GetPage() == 15; }));
    EXPECT_EQ(rig.hub.GetUndoCount(), 0u);
    EXPECT_TRUE(rig.Tapped(239).empty());
    // The arrows are taken and do nothing; other keys pass on.
    for (int key : {SDLK_LEFT, SDLK_RIGHT, SDLK_UP, SDLK_DOWN, SDLK_F1, SDLK_a}) {
        Key(*run, key, &down, &up);
        // Arrows are claimed on the way down, so they go no further, yet like the other keys here
        // their release is not. F1 and a stand for keys the view does not know.
        const bool arrow = key != SDLK_F1 && key != SDLK_a;
        EXPECT_EQ(down, arrow) << key;
        EXPECT_FALSE(up) << key;
    }
}

TEST_F(WindowPlaybackGridTest, KeysPressTheirButtonsUntilReleased)
{
    ASSERT_TRUE(rig.Load(1, {{0, "Chase01"}}));
    ShowEditor();
    ASSERT_NO_FATAL_FAILURE(Select({Fader(0, 0)}, {"0.0.0"}));
    // Return and Insert share the Assign button. One selected playback is set up beforehand
    // because Assign and Set Bundle are disabled without a selection.
    const struct
    {
        int key;
        CWindowPlaybackGrid::EButton button;
    } keys[] = {
        {SDLK_RETURN, CWindowPlaybackGrid::kAssign}, {SDLK_INSERT, CWindowPlaybackGrid::kAssign},
        {SDLK_b, CWindowPlaybackGrid::kSetBundle},   {SDLK_DELETE, CWindowPlaybackGrid::kClear},
        {SDLK_TAB, CWindowPlaybackGrid::kKindSwitch},
    };
    for (const auto& k : keys) {
        bool handled = false;
        editor->KeyDown(k.key, handled);
        EXPECT_TRUE(handled) << k.key;
        EXPECT_TRUE(editor->GetButton(k.button)->IsPressed()) << k.key;
        // Released without acting, so that the next key finds things as they were.
        editor->GetButton(k.button)->SetPressed(false);
        handled = false;
        editor->KeyUp(k.key, handled);
        EXPECT_TRUE(handled) << k.key;
    }
    // Tab was among the keys, so a kind still at 0 shows that releasing a key after its button was
    // let go does not click it. The key s, tested next, also relies on the fader selection being
    // intact.
    EXPECT_EQ(editor->GetKind(), 0) << "no click came";
    // s holds the selected playback, and again lets it go.
    Key(*editor, SDLK_s);
    EXPECT_EQ(editor->GetHeld(), Fader(0, 0));
    EXPECT_TRUE(editor->GetButton(CWindowPlaybackGrid::kSwap)->IsOn());
    Key(*editor, SDLK_s);
    EXPECT_EQ(editor->GetHeld(), nullptr);
    EXPECT_FALSE(editor->GetButton(CWindowPlaybackGrid::kSwap)->IsOn());
}

// Walks through selections of none, one, several, one and none, so that each button has to be
// switched off again as well as on. Assign and Set Bundle need at least one playback, Edit and
// Swap exactly one, and Clear is enabled throughout, since a long press of it works without regard
// to the selection.
TEST_F(WindowPlaybackGridTest, EnableStatesFollowTheSelectionOnEveryRefresh)
{
    ASSERT_TRUE(rig.Load(2, {{0, "Chase01"}, {1, "Look"}}));
    ShowEditor();
    const struct
    {
        std::vector<CPrxPlayback*> selected;
        std::vector<std::string> names;
        bool assign;
        bool edit;
    } cases[] = {
        {{}, {}, false, false},
        {{Fader(0, 0)}, {"0.0.0"}, true, true},
        {{Fader(0, 0), Fader(1, 4)}, {"0.0.0", "0.1.4"}, true, false},
        {{Fader(1, 4)}, {"0.1.4"}, true, true},
        {{}, {}, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.names.size()) + " selected");
        ASSERT_NO_FATAL_FAILURE(Select(c.selected, c.names));
        EXPECT_TRUE(editor->GetButton(CWindowPlaybackGrid::kClear)->IsEnabled());
        EXPECT_EQ(editor->GetButton(CWindowPlaybackGrid::kAssign)->IsEnabled(), c.assign);
        EXPECT_EQ(editor->GetButton(CWindowPlaybackGrid::kSetBundle)->IsEnabled(), c.assign);
        EXPECT_EQ(editor->GetButton(CWindowPlaybackGrid::kEdit)->IsEnabled(), c.edit);
        EXPECT_EQ(editor->GetButton(CWindowPlaybackGrid::kSwap)->IsEnabled(), c.edit);
        EXPECT_FALSE(editor->GetButton(CWindowPlaybackGrid::kBankSafe)->IsEnabled()) << "no bank safe state";
        // Compares each cell with the shared selection. With two banks loaded, cells 16 to 63 have
        // no playback, and for them the expected value is false.
        for (const CAreaPlaybackCell* cell : editor->GetCells())
            EXPECT_EQ(cell->IsSelected(), cell->GetPlayback() && rig.selection.Contains(cell->GetPlayback()))
                << cell->GetNumber();
    }
}

TEST_F(WindowPlaybackGridTest, CellsSelectPlainlyToggleWithCtrlAndTakeARangeWithShift)
{
    ASSERT_TRUE(rig.Load(3, {{0, "Chase01"}}));
    ShowEditor();
    bool shift = false;
    bool control = false;
    // Replaces the keyboard's modifier state with two local flags, so that the test can hold Shift
    // or Ctrl without real key events.
    CAreaServices::SetModifierQuery([&] { return shift; }, [&] { return control; });
    auto press = [&](int32_t number) {
        CAreaPlaybackCell* cell = editor->GetCell(number);
        bool handled = false;
        cell->OnPointerDown(CPoint(2, 2), 1, handled);
        EXPECT_TRUE(handled);
        cell->OnPointerUp(CPoint(2, 2), handled);
    };
    // Cell 9 is bank 1, position 1 (9 = 1 * 8 + 1), hence the name 0.1.1.
    press(9);
    EXPECT_TRUE(rig.FramesUntil([&] { return rig.Selected() == std::vector<std::string>{"0.1.1"}; }));
    control = true;
    press(0);
    EXPECT_TRUE(rig.FramesUntil([&] { return rig.Selected() == std::vector<std::string>{"0.1.1", "0.0.0"}; }));
    // A second Ctrl press on a selected cell takes it out again. It also makes cell 9 the last one
    // pressed, which is where the Shift range below starts.
    press(9);
    EXPECT_TRUE(rig.FramesUntil([&] { return rig.Selected() == std::vector<std::string>{"0.0.0"}; }));
    control = false;
    shift = true;
    // From the last press (cell 9) back to cell 6: 9, 8, 7, 6.
    press(6);
    // The range replaces the selection, so 0.0.0 is gone, and it is listed from its starting cell:
    // 9 is 0.1.1, 8 is 0.1.0, 7 is 0.0.7 and 6 is 0.0.6. It runs on across the border between the
    // two banks.
    EXPECT_TRUE(rig.FramesUntil([&] {
        return rig.Selected() == std::vector<std::string>{"0.1.1", "0.1.0", "0.0.7", "0.0.6"};
    })) << rig.Selected().size();
    // A cell of a bank that does not exist empties the selection.
    shift = false;
    // Cell 40 would be bank 5, position 0, but banks 0 to 2 are all that was loaded. The press is
    // still handled, as the helper checks, and the selection is read at once, without waiting for
    // the engine.
    press(40);
    EXPECT_EQ(rig.selection.GetCount(), 0u);
    EXPECT_EQ(editor->GetCell(40)->GetPlayback(), nullptr);
}

TEST_F(WindowPlaybackGridTest, ClearIsOneUndoStepPerPlaybackAndALongClearOneForTheKind)
{
    ASSERT_TRUE(rig.Load(2, {{0, "Chase01"}, {1, "Look"}, {2, "Chase01"}}));
    ShowEditor();
    ASSERT_NO_FATAL_FAILURE(Select({Fader(0, 0), Fader(0, 2)}, {"0.0.0", "0.0.2"}));
    Rig::Click(editor->GetButton(CWindowPlaybackGrid::kClear));
    EXPECT_TRUE(rig.FramesUntil([&] { return Fader(0, 0)->GetLabel().empty() && Fader(0, 2)->GetLabel().empty(); }));
    EXPECT_EQ(Fader(0, 1)->GetLabel(), "Look");
    EXPECT_EQ(rig.hub.GetUndoCount(), 2u);
    EXPECT_TRUE(rig.FramesUntil([&] { return editor->GetCell(0)->GetShownLabel().empty(); }));
    // The last step is undone first, so the playback at position 2 comes back while the one at
    // position 0 is still empty. One combined step would have restored both.
    rig.hub.Undo();
    EXPECT_TRUE(rig.FramesUntil([&] { return Fader(0, 2)->GetLabel() == "Chase01"; }));
    EXPECT_TRUE(Fader(0, 0)->GetLabel().empty()) << "each playback is its own step";
    rig.hub.Undo();
    EXPECT_TRUE(rig.FramesUntil([&] { return Fader(0, 0)->GetLabel() == "Chase01"; }));

    // Held for 0.6 s: every fader playback empties in one step; the
    // selected button playback is not touched.
    ASSERT_NO_FATAL_FAILURE(Select({rig.manager.GetPlayback(1, 0, 1)}, {"1.0.1"}));
    // The earlier clears and undos have left their mark on the history, so the long clear is
    // measured against the count at this point, not against zero.
    const size_t steps = rig.hub.GetUndoCount();
    CAreaButtonSoft* clear = editor->GetButton(CWindowPlaybackGrid::kClear);
    clear->SimulatePress();
    // Ticking the button while it is pressed makes time pass for it, so the release afterwards
    // counts as the end of a long press. What is cleared then depends on the kind shown, faders
    // here, and not on the selection.
    clear->Tick(0.6);
    clear->SimulateRelease();
    EXPECT_TRUE(rig.FramesUntil([&] {
        return Fader(0, 0)->GetLabel().empty() && Fader(0, 1)->GetLabel().empty() && Fader(0, 2)->GetLabel().empty();
    }));
    EXPECT_EQ(rig.manager.GetPlayback(1, 0, 1)->GetLabel(), "Look");
    EXPECT_EQ(rig.hub.GetUndoCount(), steps + 1);
    rig.hub.Undo();
    EXPECT_TRUE(rig.FramesUntil([&] {
        return Fader(0, 0)->GetLabel() == "Chase01" && Fader(0, 1)->GetLabel() == "Look" &&
               Fader(0, 2)->GetLabel() == "Chase01";
    }));
    EXPECT_TRUE(rig.FramesUntil([&] { return editor->GetCell(1)->GetShownLabel() == "Look"; }));
}

TEST_F(WindowPlaybackGridTest, EditShowsThePlaybackWindowPageForTheSelectedPlayback)
{
    ASSERT_TRUE(rig.Load(2, {{4, "Look"}}));
    CPrxDashboardDisplay& display = *rig.hub.GetDashboardDisplay();
    display.PushPage(15);
    ASSERT_TRUE(rig.FramesUntil([&] { return display.GetPage() == 15; }));
    ShowEditor();
    ASSERT_NO_FATAL_FAILURE(Select({Fader(1, 4)}, {"0.1.4"}));
    ASSERT_TRUE(editor->GetButton(CWindowPlaybackGrid::kEdit)->IsEnabled());
    Rig::Click(editor->GetButton(CWindowPlaybackGrid::kEdit));
    // Selection index 4 is the position within the bank, not the cell number, which would be 12
    // for Fader(1, 4). The bank is not part of what is compared.
    EXPECT_TRUE(rig.FramesUntil([&] {
        return display.GetPage() == 17 && display.GetSelectionKind() == 0 && display.GetSelectionIndex() == 4;
    })) << display.GetPage();
    // Changing the page is navigation, not an edit, and so must leave no undo step.
    EXPECT_EQ(rig.hub.GetUndoCount(), 0u);
}

TEST_F(WindowPlaybackGridTest, DeleteInTheRunViewDoesNothing)
{
    ASSERT_TRUE(rig.Load(1, {{0, "Chase01"}}));
    auto run = Make<CViewPlaybackRun>();
    ASSERT_NO_FATAL_FAILURE(Select({Fader(0, 0)}, {"0.0.0"}));
    bool down = false;
    bool up = false;
    Key(*run, SDLK_DELETE, &down, &up);
    // The run view claims both halves of the key although it does nothing with them, so Delete
    // does not pass on to anything else.
    EXPECT_TRUE(down);
    EXPECT_TRUE(up);
    // Nothing is expected to change, so there is no condition to wait for. Settle gives a wrongly
    // sent clear the time to reach the engine and show in the mirror.
    rig.Settle();
    EXPECT_EQ(Fader(0, 0)->GetLabel(), "Chase01");
    EXPECT_EQ(rig.hub.GetUndoCount(), 0u);
    // Only the kind switch and Edit are shown.
    for (int32_t b = 0; b < CWindowPlaybackGrid::kButtonCount; ++b) {
        const auto button = CWindowPlaybackGrid::EButton(b);
        EXPECT_EQ(run->GetButton(button)->IsVisible(),
                  button == CWindowPlaybackGrid::kKindSwitch || button == CWindowPlaybackGrid::kEdit)
            << b;
    }
}

// The cell number is sent as it is, once as On and once as Off, and the kind shown decides the
// first number of the message: 162 for the faders and 127 for the buttons. The engine's selection
// plays no part here.
TEST_F(WindowPlaybackGridTest, RunViewCellsPressAndReleaseTheGridDashboardCellOfTheirKind)
{
    ASSERT_TRUE(rig.Load(3, {{0, "Chase01"}}));
    auto run = Make<CViewPlaybackRun>();
    // Drops whatever was recorded under 490 so far. The comparisons below are with the complete
    // list, so a leftover message would fail them.
    rig.Tapped(490);
    auto pressAndRelease = [&](int32_t number) {
        bool handled = false;
        run->GetCell(number)->OnPointerDown(CPoint(3, 3), 1, handled);
        run->GetCell(number)->OnPointerUp(CPoint(3, 3), handled);
    };
    pressAndRelease(10);
    rig.Settle();
    EXPECT_EQ(rig.Tapped(490), (std::vector<std::string>{"162/490 10 On", "162/490 10 Off"}));
    // The switch is local to the view at once, so the press that follows goes out for the button
    // kind without a frame in between.
    Key(*run, SDLK_TAB);
    pressAndRelease(1);
    rig.Settle();
    EXPECT_EQ(rig.Tapped(490), (std::vector<std::string>{"127/490 1 On", "127/490 1 Off"}));
}

// Works out the expected geometry from the width with the same whole-number divisions for each
// case, so a change to the margins has to be made here too.
TEST_F(WindowPlaybackGridTest, LayoutFollowsTheWidthAndPlacesEightRowsOfEightCells)
{
    ASSERT_TRUE(rig.Load(1));
    ShowEditor();
    const struct
    {
        int32_t width;
        int32_t bar;
    } widths[] = {{799, 40}, {800, 50}, {1920, 50}, {700, 40}};
    for (const auto& w : widths) {
        SCOPED_TRACE(w.width);
        editor->SetRect(CRect(0, 0, w.width, 400));
        editor->Layout();
        const CRect bar = editor->GetCaptionBar()->GetRect();
        EXPECT_EQ(bar.GetWidth(), w.bar);
        EXPECT_EQ(bar.GetHeight(), 400);
        const int32_t x0 = w.bar + 4;
        const int32_t switchX = editor->GetButton(CWindowPlaybackGrid::kKindSwitch)->GetX();
        EXPECT_EQ(switchX, w.width - 90);
        // At width 800 the bar is 50, x0 is 54 and the switch stands at 710, so a cell column is
        // (710 - 45 - 54 - 4) / 8 = 75 wide. At 799 the narrower bar gives (709 - 45 - 44 - 4) / 8
        // = 77. The remainder is left unused at the right.
        const int32_t cellWidth = (switchX - 45 - x0 - 4) / 8;
        const int32_t cellHeight = (400 - 20) / 8;
        // Row labels use a step of their own, (400 - 23) / 8 = 47, which at this height equals the
        // cells' 380 / 8 = 47. Label 2 thus starts at 21 + 94 = 115, one below its cells. At other
        // heights the two steps can differ.
        EXPECT_EQ(editor->GetRowLabel(2)->GetRect(), CRect(x0, 21 + 2 * ((400 - 23) / 8), 45, (400 - 23) / 8 - 1));
        EXPECT_EQ(editor->GetColumnLabel(3)->GetRect(), CRect(x0 + 45 + 3 * cellWidth, 0, cellWidth - 1, 20));
        EXPECT_EQ(editor->GetCell(0)->GetRect(), CRect(x0 + 45, 20, cellWidth - 1, cellHeight - 1));
        // The last cell guards against errors that add up over the steps. At width 800 it starts
        // at x = 54 + 45 + 7 * 75 = 624 and y = 7 * 47 + 20 = 349.
        EXPECT_EQ(editor->GetCell(63)->GetRect(),
                  CRect(x0 + 45 + 7 * cellWidth, 7 * cellHeight + 20, cellWidth - 1, cellHeight - 1));
    }
    // The buttons from the top: kind switch, Edit, Assign, Clear, Set Bundle, Bank Safe, Swap.
    int32_t y = -1;
    for (auto button : {CWindowPlaybackGrid::kKindSwitch, CWindowPlaybackGrid::kEdit, CWindowPlaybackGrid::kAssign,
                        CWindowPlaybackGrid::kClear, CWindowPlaybackGrid::kSetBundle, CWindowPlaybackGrid::kBankSafe,
                        CWindowPlaybackGrid::kSwap}) {
        EXPECT_GT(editor->GetButton(button)->GetY(), y) << button;
        y = editor->GetButton(button)->GetY();
    }
    // Banks and positions are counted from zero in the code but from one on the labels.
    EXPECT_EQ(editor->GetRowLabel(0)->GetText(), "bank 1");
    EXPECT_EQ(editor->GetColumnLabel(7)->GetText(), "8");
}

TEST_F(WindowPlaybackGridTest, SwapExchangesCuelistsAndBundlesInOneUndoStep)
{
    ASSERT_TRUE(rig.Load(2, {{0, "Chase01"}, {5, "Look"}}));
    // A bundle on one side only shows that the swap moves the bundle together with the cuelist: 3
    // has to arrive at position 5 and 0 at position 0.
    Fader(0, 0)->SetBundle(3);
    ASSERT_TRUE(rig.FramesUntil([&] { return Fader(0, 0)->GetBundle() == 3; }));
    ShowEditor();
    ASSERT_NO_FATAL_FAILURE(Select({Fader(0, 0)}, {"0.0.0"}));
    Rig::Click(editor->GetButton(CWindowPlaybackGrid::kSwap));
    EXPECT_EQ(editor->GetHeld(), Fader(0, 0));
    ASSERT_NO_FATAL_FAILURE(Select({Fader(0, 5)}, {"0.0.5"}));
    EXPECT_TRUE(editor->GetButton(CWindowPlaybackGrid::kSwap)->IsOn());
    // Taken after the first click, because setting the bundle has come before it; the exchange
    // itself must add exactly one to this count.
    const size_t steps = rig.hub.GetUndoCount();
    Rig::Click(editor->GetButton(CWindowPlaybackGrid::kSwap));
    // Read before the engine has answered, and again once both playbacks have changed. The second
    // reading catches a step that would be added late, for instance one per playback.
    EXPECT_EQ(rig.hub.GetUndoCount(), steps + 1);
    EXPECT_EQ(editor->GetHeld(), nullptr);
    EXPECT_FALSE(editor->GetButton(CWindowPlaybackGrid::kSwap)->IsOn());
    EXPECT_TRUE(rig.FramesUntil([&] {
        return Fader(0, 0)->GetLabel() == "Look" && Fader(0, 0)->GetBundle() == 0 &&
               Fader(0, 5)->GetLabel() == "Chase01" && Fader(0, 5)->GetBundle() == 3;
    }));
    EXPECT_EQ(rig.hub.GetUndoCount(), steps + 1);
    rig.hub.Undo();
    EXPECT_TRUE(rig.FramesUntil([&] {
        return Fader(0, 0)->GetLabel() == "Chase01" && Fader(0, 0)->GetBundle() == 3 &&
               Fader(0, 5)->GetLabel() == "Look" && Fader(0, 5)->GetBundle() == 0;
    }));
    // Swap with the held playback itself only lets it go.
    Rig::Click(editor->GetButton(CWindowPlaybackGrid::kSwap));
    Rig::Click(editor->GetButton(CWindowPlaybackGrid::kSwap));
    rig.Settle();
    EXPECT_EQ(rig.hub.GetUndoCount(), steps);
    EXPECT_EQ(Fader(0, 5)->GetLabel(), "Look");
}

TEST_F(WindowPlaybackGridTest, CellsFollowTheMirrorsAndLetGoOfRemovedBanks)
{
    ASSERT_TRUE(rig.Load(3, {{0, "Chase01"}}));
    ShowEditor();
    EXPECT_EQ(editor->GetCell(0)->GetShownLabel(), "Chase01");
    EXPECT_EQ(editor->GetCell(0)->GetShownState(), 3) << "assigned and stopped";
    EXPECT_EQ(editor->GetCell(1)->GetPlayback(), Fader(0, 1));
    EXPECT_EQ(editor->GetCell(24)->GetPlayback(), nullptr) << "a fourth bank does not exist";
    // Three banks of eight playbacks are watched, 24 in all; cells without a playback add nothing.
    EXPECT_EQ(editor->GetWatchSet().GetCount(), 24u);
    // The cuelists have a mirror of their own, so the one to be assigned is awaited before its
    // pointer is used.
    ASSERT_TRUE(rig.FramesUntil([&] { return rig.hub.GetCueManager()->FindCuelist("Look") != nullptr; }));
    Fader(0, 1)->AssignCuelist(rig.hub.GetCueManager()->FindCuelist("Look"));
    EXPECT_TRUE(rig.FramesUntil([&] { return editor->GetCell(1)->GetShownLabel() == "Look"; }));

    // Two banks go: the cells of the third row empty, nothing released is read.
    rig.manager.RemoveBanks({rig.manager.GetBank(0, 1), rig.manager.GetBank(0, 2)});
    // The manager loses the banks first and the editor's cells follow on a later refresh, hence
    // two waits. Cell 8 is the first playback of bank 1, the lower of the two removed.
    EXPECT_TRUE(rig.FramesUntil([&] { return rig.manager.GetBankCount(0) == 1; }));
    EXPECT_TRUE(rig.FramesUntil([&] { return editor->GetCell(8)->GetPlayback() == nullptr; }));
    EXPECT_EQ(editor->GetCell(0)->GetPlayback(), Fader(0, 0));
    EXPECT_EQ(editor->GetWatchSet().GetCount(), 8u);
    EXPECT_TRUE(rig.FramesUntil([&] { return editor->GetCell(0)->GetShownLabel() == "Chase01"; }));

    // Hidden, it watches nothing.
    editor->SetVisible(false);
    // Hiding has to drop the watches at once, with no tick needed.
    EXPECT_EQ(editor->GetWatchSet().GetCount(), 0u);
}

TEST_F(WindowPlaybackGridTest, ABundleGoesToThePlaybacksSelectedWhenItIsConfirmed)
{
    ASSERT_TRUE(rig.Load(2, {{0, "Chase01"}, {1, "Look"}, {2, "Look"}}));
    ShowEditor();
    // Without a selection, b opens nothing.
    Key(*editor, SDLK_b);
    EXPECT_EQ(editor->GetBundleDialog(), nullptr);
    ASSERT_NO_FATAL_FAILURE(Select({Fader(0, 0)}, {"0.0.0"}));
    Key(*editor, SDLK_b);
    CDialogPlaybackBundle* dialog = editor->GetBundleDialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(editor->GetModalChild(), dialog);
    EXPECT_EQ(dialog->GetBundle(), 0u) << "preset from the first selected playback";
    // The selection is changed while the dialog is open. Ok must act on the playbacks selected
    // now, so Fader(0, 0), for which it was opened, keeps bundle 0.
    ASSERT_NO_FATAL_FAILURE(Select({Fader(0, 1), Fader(1, 2)}, {"0.0.1", "0.1.2"}));
    Rig::Click(dialog->GetBundleButton(5));
    Rig::Click(dialog->GetOk());
    // The dialog is expected to be gone after the editor's next tick, so the pointer taken above
    // must not be used beyond this line.
    editor->Tick(0.04);
    EXPECT_EQ(editor->GetBundleDialog(), nullptr);
    EXPECT_TRUE(rig.FramesUntil([&] { return Fader(0, 1)->GetBundle() == 5 && Fader(1, 2)->GetBundle() == 5; }));
    EXPECT_EQ(Fader(0, 0)->GetBundle(), 0);
    EXPECT_EQ(rig.hub.GetUndoCount(), 2u) << "one step per playback";

    // Cancelled, nothing changes.
    Key(*editor, SDLK_b);
    ASSERT_NE(editor->GetBundleDialog(), nullptr);
    Rig::Click(editor->GetBundleDialog()->GetBundleButton(9));
    Rig::Click(editor->GetBundleDialog()->GetCancel());
    editor->Tick(0.04);
    rig.Settle();
    EXPECT_EQ(Fader(0, 1)->GetBundle(), 5);
    // Still the two steps of the confirmed bundle: a choice that is cancelled records nothing.
    EXPECT_EQ(rig.hub.GetUndoCount(), 2u);
}

TEST_F(WindowPlaybackGridTest, ReturnAndInsertAssignTheChosenCuelistToEverySelectedPlaybackInOneStep)
{
    ASSERT_TRUE(rig.Load(2, {{0, "Look"}}));
    ShowEditor();
    for (int key : {SDLK_RETURN, SDLK_INSERT}) {
        Key(*editor, key);
        EXPECT_EQ(editor->GetAssignmentDialog(), nullptr) << "nothing selected: " << key;
    }
    ASSERT_NO_FATAL_FAILURE(Select({Fader(0, 3), Fader(0, 4), Fader(1, 0)}, {"0.0.3", "0.0.4", "0.1.0"}));
    // Return opens the dialog and cancels it, Insert opens a new one and confirms it. One undo
    // step at the end therefore shows both that the three assignments form one step and that the
    // cancelled round added none.
    for (int key : {SDLK_RETURN, SDLK_INSERT}) {
        Key(*editor, key);
        CDialogPlaybackAssignment* dialog = editor->GetAssignmentDialog();
        ASSERT_NE(dialog, nullptr) << key;
        EXPECT_EQ(editor->GetModalChild(), dialog);
        if (key == SDLK_RETURN) {
            Rig::Click(dialog->GetCancel());
            editor->Tick(0.04);
            EXPECT_EQ(editor->GetAssignmentDialog(), nullptr);
            continue;
        }
        ASSERT_TRUE(rig.FramesUntil([&] { return rig.hub.GetCueManager()->FindCuelist("Chase01") != nullptr; }));
        // The pick and Ok in one frame: the pick is assigned.
        dialog->OnPick(2, {rig.hub.GetCueManager()->FindCuelist("Chase01")});
        Rig::Click(dialog->GetOk());
        editor->Tick(0.04);
    }
    EXPECT_TRUE(rig.FramesUntil([&] {
        return Fader(0, 3)->GetLabel() == "Chase01" && Fader(0, 4)->GetLabel() == "Chase01" &&
               Fader(1, 0)->GetLabel() == "Chase01";
    }));
    EXPECT_EQ(rig.hub.GetUndoCount(), 1u);
    // Position 0 was not selected and must keep the cuelist it was loaded with.
    EXPECT_EQ(Fader(0, 0)->GetLabel(), "Look");
    rig.hub.Undo();
    EXPECT_TRUE(rig.FramesUntil([&] {
        return Fader(0, 3)->GetLabel().empty() && Fader(0, 4)->GetLabel().empty() && Fader(1, 0)->GetLabel().empty();
    }));
}

} // namespace

namespace {

// Bank Safe has no state to switch: it stays disabled with no selection,
// one or several playbacks selected, a playback held for a swap and the
// other kind shown, and a press of it changes nothing.
TEST_F(WindowPlaybackGridTest, BankSafeStaysDisabledWhateverIsSelectedOrHeld)
{
    ASSERT_TRUE(rig.Load(2, {{0, "Chase01"}, {1, "Look"}}));
    ShowEditor();
    // The same button object is read through the whole test, across changes of selection and kind.
    CAreaButtonSoft* safe = editor->GetButton(CWindowPlaybackGrid::kBankSafe);
    EXPECT_FALSE(safe->IsEnabled()) << "nothing selected";
    ASSERT_NO_FATAL_FAILURE(Select({Fader(0, 0)}, {"0.0.0"}));
    EXPECT_FALSE(safe->IsEnabled()) << "one selected";
    Key(*editor, SDLK_s);
    ASSERT_EQ(editor->GetHeld(), Fader(0, 0));
    EXPECT_FALSE(safe->IsEnabled()) << "one held for a swap";
    // The selection moves on while Fader(0, 0) stays held, so holding and selecting are put to the
    // test independently of each other.
    ASSERT_NO_FATAL_FAILURE(Select({Fader(0, 1), Fader(1, 3)}, {"0.0.1", "0.1.3"}));
    EXPECT_FALSE(safe->IsEnabled()) << "several selected, one held";
    Key(*editor, SDLK_TAB);
    ASSERT_EQ(editor->GetKind(), 1);
    EXPECT_FALSE(safe->IsEnabled()) << "the buttons shown";
    ASSERT_NO_FATAL_FAILURE(Select({rig.manager.GetPlayback(1, 0, 1)}, {"1.0.1"}));
    EXPECT_FALSE(safe->IsEnabled()) << "a button playback selected";

    // Changes still on their way to the engine must have landed before the text is taken, or they
    // would look like an effect of the press below.
    rig.Settle();
    const size_t steps = rig.hub.GetUndoCount();
    const std::string before = rig.Section();
    Rig::Click(safe);
    rig.Settle();
    EXPECT_EQ(rig.hub.GetUndoCount(), steps);
    EXPECT_EQ(rig.Section(), before);
    EXPECT_EQ(editor->GetModalChild(), nullptr);
    EXPECT_FALSE(safe->IsEnabled());
}

// The first fader bank of the engine's section, from its opening tag to
// its end.
std::string FirstFaderBank(const std::string& section)
{
    // If the opening tag is missing, start is npos and the second search finds nothing either, so
    // the result is an empty string. The closing tag itself is not part of the result.
    const size_t start = section.find("<bank label=\"F1\"");
    const size_t end = section.find("</bank>", start);
    return start == std::string::npos || end == std::string::npos ? std::string() : section.substr(start, end - start);
}

// Ok with no cuelist picked, when the first selected playback runs none to
// preset the dialog with, assigns the empty label to every selected
// playback in one undo step: the engine's playbacks run no cuelist but,
// unlike Clear, keep their other settings (here a bundle). Cancel before
// it changes nothing.
TEST_F(WindowPlaybackGridTest, OkWithNothingPickedLeavesEverySelectedPlaybackWithoutACuelist)
{
    ASSERT_TRUE(rig.Load(2, {{1, "Look"}, {2, "Chase01"}}));
    ShowEditor();
    Fader(0, 1)->SetBundle(4);
    ASSERT_TRUE(rig.FramesUntil([&] { return Fader(0, 1)->GetBundle() == 4; }));
    // Setting the bundle belongs to the setup. With the history emptied after it, the counts of 0
    // and 1 below speak for the dialog alone.
    rig.hub.ClearHistory();
    // The order matters: the dialog takes its preset from the first selected playback, and
    // position 0 runs no cuelist. With position 1 first, Ok would assign Look instead of nothing.
    ASSERT_NO_FATAL_FAILURE(Select({Fader(0, 0), Fader(0, 1), Fader(0, 2)}, {"0.0.0", "0.0.1", "0.0.2"}));
    // The engine's whole section as text, kept for exact comparison after the cancel and after the
    // undo. The two checks below make sure that the fader bank really holds cuelists that can be
    // lost.
    const std::string loaded = rig.Section();
    ASSERT_NE(FirstFaderBank(loaded).find(">Look</playback>"), std::string::npos) << loaded;
    ASSERT_NE(FirstFaderBank(loaded).find(">Chase01</playback>"), std::string::npos) << loaded;

    Key(*editor, SDLK_INSERT);
    ASSERT_NE(editor->GetAssignmentDialog(), nullptr);
    EXPECT_EQ(editor->GetAssignmentDialog()->GetCuelist(), nullptr);
    Rig::Click(editor->GetAssignmentDialog()->GetCancel());
    editor->Tick(0.04);
    EXPECT_EQ(editor->GetAssignmentDialog(), nullptr);
    rig.Settle();
    EXPECT_EQ(rig.Section(), loaded) << "cancelled";
    EXPECT_EQ(rig.hub.GetUndoCount(), 0u);

    Key(*editor, SDLK_INSERT);
    CDialogPlaybackAssignment* dialog = editor->GetAssignmentDialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->GetCuelist(), nullptr) << "no preset: the first selected playback runs nothing";
    Rig::Click(dialog->GetOk());
    editor->Tick(0.04);
    EXPECT_EQ(editor->GetAssignmentDialog(), nullptr);
    EXPECT_TRUE(rig.FramesUntil([&] {
        return Fader(0, 0)->GetLabel().empty() && Fader(0, 1)->GetLabel().empty() && Fader(0, 2)->GetLabel().empty();
    }));
    EXPECT_EQ(rig.hub.GetUndoCount(), 1u);
    const std::string emptied = rig.Section();
    // Searched on its own because the button bank also has a Look, which must survive and would
    // hide the result in the whole section.
    const std::string bank = FirstFaderBank(emptied);
    EXPECT_EQ(bank.find("Look"), std::string::npos) << emptied;
    EXPECT_EQ(bank.find("Chase01"), std::string::npos) << emptied;
    // Matches a playback with bundle 4 and nothing between its tags. It also fails if the bank was
    // not found, a case in which the two searches above would pass on an empty string.
    EXPECT_NE(bank.find("bundle=\"4\"></playback>"), std::string::npos) << "the bundle stays: " << emptied;
    EXPECT_EQ(Fader(0, 1)->GetBundle(), 4);
    EXPECT_NE(emptied.find(">Look</playback>"), std::string::npos) << "the button bank keeps its playback: " << emptied;

    rig.hub.Undo();
    EXPECT_TRUE(rig.FramesUntil([&] { return Fader(0, 1)->GetLabel() == "Look" && Fader(0, 2)->GetLabel() == "Chase01"; }));
    // One undo has to bring back all three playbacks, bundle included, to the very text read
    // before the dialog was opened.
    EXPECT_EQ(rig.Section(), loaded);
}

} // namespace
