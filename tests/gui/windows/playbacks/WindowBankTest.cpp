// The bank window over the real engine thread with the program's options,
// cue manager and playback manager and the hub's proxies: its enable
// states follow the bank lists and the selections, each button is one undo
// step of the engine's banks, and the window lets go of what it watches
// when it is hidden.
#include "../../../proxy/MirrorRig.h"
#include "../../../proxy/playbacks/PlaybackSetUp.h"

#include "engine/cues/CueManager.h"
#include "engine/cues/CueManagerSlot.h"
#include "engine/options/OptionsSlot.h"
#include "engine/playbacks/PlaybackManager.h"
#include "engine/playbacks/PlaybackManagerSlot.h"
#include "engine/selection/SelectionSlots.h"
#include "gui/AreaServices.h"
#include "gui/dialogs/DialogString.h"
#include "gui/widgets/AreaButtonSoft.h"
#include "gui/widgets/AreaGrid.h"
#include "gui/widgets/WidgetTestSupport.h"
#include "gui/windows/playbacks/WindowBank.h"
#include "proxy/options/PrxOptions.h"
#include "proxy/playbacks/PrxPlayback.h"
#include "proxy/playbacks/PrxPlaybackBank.h"
#include "proxy/playbacks/PrxPlaybackManager.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>
#include <vector>

using namespace proxytest;

namespace {

// Odd fader banks hold Intro at playback 0 and even ones Chase, and each also has Intro at 3.
// `Banks(2)` thus gives F1 with Intro and Intro, and F2 with Chase and Intro. The button banks are
// the same for any count: B1 with Chase at 1, and an empty B2.
std::string Banks(int faders)
{
    std::string text = "<playbacks><faders>";
    for (int i = 1; i <= faders; ++i)
        text += "<bank label=\"F" + std::to_string(i) + "\"><playback index=\"0\">" +
                (i % 2 ? "Intro" : "Chase") + "</playback><playback index=\"3\">Intro</playback></bank>";
    return text + "</faders><buttons><bank label=\"B1\"><playback index=\"1\">Chase</playback></bank>"
                  "<bank label=\"B2\" /></buttons></playbacks>";
}

// Runs the window against mirrors that change only once the engine has answered, so tests wait
// with `FramesUntil` for an expected state and use `Settle` where nothing should change. Each test
// starts with `SetUpBanks`, which makes the window only after the banks have arrived.
class WindowBankTest : public ::testing::Test
{
protected:
    WindowBankTest()
        : engine(
              [this](EPartSlot slot, CEngine& owner) {
                  switch (slot) {
                  case EPartSlot::Options: return MakeOptionsSlot(owner);
                  case EPartSlot::CueManager: return MakeCueManagerSlot(owner);
                  case EPartSlot::PlaybackManager: return MakePlaybackManagerSlot(owner);
                  case EPartSlot::SelectionPlayback: return MakeSelectionPlaybackSlot(owner);
                  // Makes cuelists and loads the playbacks section.
                  case EPartSlot::UniverseManager:
                      return OwnPart(setUp, owner, playbacktest::SetUpPlaybacksAnswer);
                  default: return CPartSlot{};
                  }
              },
              true)
        , hub(&engine, ProxyFactory())
        , manager(*hub.GetPlaybackManager())
    {
        engine.SetProxy(&hub);
    }
    // The window goes first, while the proxies it watches still exist. The engine is then cut off
    // from the hub before the hub is destroyed. The translator is shared by the whole program, so
    // it is cleared for the next test.
    ~WindowBankTest() override
    {
        window.reset();
        engine.SetProxy(nullptr);
        CAreaServices::SetTranslator(nullptr);
    }

    // Needs at least one fader bank, since it looks up bank `faders - 1`. The cuelists are posted
    // before the banks, whose playbacks name them by label. Its assertion only leaves this
    // function, which is why callers wrap it in `ASSERT_NO_FATAL_FAILURE`.
    void SetUpBanks(int faders)
    {
        for (const char* label : {"Intro", "Chase"})
            Post(ECommand::Add, label);
        Post(ECommand::SetLabel, Banks(faders));
        // The counts alone are not enough to wait for: labels and playbacks are mirrored too, and
        // the tests read them right away.
        ASSERT_TRUE(FramesUntil([&] {
            return manager.GetBankCount(0) == faders && manager.GetBankCount(1) == 2 &&
                   manager.GetBank(0, faders - 1)->GetLabel() == "F" + std::to_string(faders) &&
                   manager.GetPlayback(0, 0, 3) && manager.GetPlayback(0, 0, 3)->GetLabel() == "Intro";
        })) << manager.GetBankCount(0) << " fader banks";
        // Undo counts in the tests start from zero here, without the set-up.
        hub.ClearHistory();
        window = std::make_unique<CWindowBank>(nullptr, &hub);
        window->SetRect(CRect(0, 0, 1000, 500));
        window->SetVisible(true);
        window->OnVisibilityChanged();
    }

    void Post(int32_t command, const std::string& text) { playbacktest::PostSetUp(engine, command, text); }

    bool FramesUntil(const std::function<bool()>& done)
    {
        // `SetUpBanks` already plays frames before there is a window.
        return PlayFramesUntil(engine, hub, done, [this] {
            if (window)
                window->Tick(0.04);
        });
    }

    // Lets what was sent reach the engine and its answers come back.
    void Settle()
    {
        // The condition is nothing but the clock, so the result is ignored: 400 ms of frames
        // always pass. This suits checks that something did not happen, which have no state to
        // wait for.
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(400);
        FramesUntil([&] { return std::chrono::steady_clock::now() >= end; });
    }

    std::vector<std::string> Labels(int32_t kind)
    {
        std::vector<std::string> labels;
        for (int32_t i = 0; i < manager.GetBankCount(kind); ++i)
            labels.push_back(manager.GetBank(kind, i)->GetLabel());
        return labels;
    }

    // No `Tick` comes between press and release, so no holding time adds up and the button sees a
    // plain click.
    void Click(CAreaButton* button)
    {
        button->SimulatePress();
        button->SimulateRelease();
    }

    // Handed out by reference, so reading `rename` again after a step shows whether the dialog is
    // still there.
    const CWindowBank::SColumn& Column(int32_t kind) { return window->GetColumn(kind); }

    widget_test::InstalledResources resources;
    // Declared before the engine, which nulls it when it destroys the part.
    CSectionProbe* setUp = nullptr;
    TestEngine engine;
    TestHub hub;
    // Refers into `hub`, so it has to be declared after it.
    CPrxPlaybackManager& manager;
    std::unique_ptr<CWindowBank> window;
};

TEST_F(WindowBankTest, EnableStatesFollowTheListsAndTheSelections)
{
    ASSERT_NO_FATAL_FAILURE(SetUpBanks(4));
    const auto& faders = Column(0);
    const auto& buttons = Column(1);
    EXPECT_EQ(faders.grid->GetRowCount(), 4u);
    EXPECT_EQ(buttons.grid->GetRowCount(), 2u);
    EXPECT_EQ(faders.add->GetText(), "Add");
    // Nothing selected: Remove may go (it removes nothing), Change may not.
    EXPECT_TRUE(faders.remove->IsEnabled());
    EXPECT_FALSE(faders.change->IsEnabled());
    EXPECT_FALSE(faders.up->IsEnabled());

    // A selection is column, first row, width and height in cells: `CRect(1, 1, 1, 2)` is the
    // label column of rows 1 and 2. Change needs the label column, as the first two cases show for
    // the same row. Up and Down need a single row with room to move.
    const struct
    {
        CRect selection;
        bool remove;
        bool change;
        bool up;
        bool down;
    } cases[] = {
        {CRect(0, 0, 1, 1), true, false, false, true},   // the number of the first bank
        {CRect(1, 0, 1, 1), true, true, false, true},    // its label
        {CRect(1, 3, 1, 1), true, true, true, false},    // the last bank
        {CRect(1, 1, 1, 2), true, true, false, false},   // two rows
        {CRect(0, 0, 2, 4), false, false, false, false}, // every bank: never all of them
    };
    for (const auto& c : cases) {
        faders.grid->SetSelection(c.selection);
        window->UpdateStates();
        SCOPED_TRACE(std::to_string(c.selection.GetY()) + " +" + std::to_string(c.selection.GetHeight()));
        EXPECT_EQ(faders.remove->IsEnabled(), c.remove);
        EXPECT_EQ(faders.change->IsEnabled(), c.change);
        EXPECT_EQ(faders.up->IsEnabled(), c.up);
        EXPECT_EQ(faders.down->IsEnabled(), c.down);
    }
    // The button column's arrows are never disabled.
    buttons.grid->SetSelection(CRect(1, 0, 1, 1));
    window->UpdateStates();
    EXPECT_TRUE(buttons.up->IsEnabled());
    EXPECT_TRUE(buttons.down->IsEnabled());
    // A selection of every bank: Remove is off, and clicked anyway it keeps one.
    buttons.grid->SetSelection(CRect(0, 0, 2, 2));
    window->UpdateStates();
    EXPECT_FALSE(buttons.remove->IsEnabled());
    // Enabled by hand to reach the handler's own limit. With both banks selected it removes B1 and
    // keeps the last, B2.
    buttons.remove->SetEnabled(true);
    Click(buttons.remove);
    EXPECT_TRUE(FramesUntil([&] { return manager.GetBankCount(1) == 1; }));
    EXPECT_EQ(Labels(1), std::vector<std::string>{"B2"});
    EXPECT_FALSE(buttons.remove->IsEnabled()) << "one bank left";
}

// Starts one short of the limit, so a single Insert both adds a bank and must switch Add off.
TEST_F(WindowBankTest, AddStopsAtThirtyTwoAndInsertAddsOneFaderBank)
{
    ASSERT_NO_FATAL_FAILURE(SetUpBanks(31));
    EXPECT_TRUE(Column(0).add->IsEnabled());
    bool down = false;
    window->KeyDown(SDLK_INSERT, down);
    EXPECT_TRUE(down);
    EXPECT_EQ(manager.GetBankCount(0), 31) << "a key acts on its release";
    bool up = false;
    window->KeyUp(SDLK_INSERT, up);
    EXPECT_TRUE(FramesUntil([&] { return manager.GetBankCount(0) == 32; }));
    EXPECT_FALSE(Column(0).add->IsEnabled());
    EXPECT_EQ(Column(0).grid->GetRowCount(), 32u);
    EXPECT_EQ(hub.GetUndoCount(), 1u);
}

TEST_F(WindowBankTest, RemovingBanksTwoToFourIsOneUndoStep)
{
    ASSERT_NO_FATAL_FAILURE(SetUpBanks(5));
    // Rows count from 0, so rows 1 to 3 are F2, F3 and F4.
    Column(0).grid->SetSelection(CRect(1, 1, 1, 3));
    window->UpdateStates();
    Click(Column(0).remove);
    EXPECT_TRUE(FramesUntil([&] { return Labels(0) == std::vector<std::string>{"F1", "F5"}; }));
    EXPECT_EQ(Column(0).grid->GetSelection().GetHeight(), 0) << "the selection is cleared";
    EXPECT_EQ(hub.GetUndoCount(), 1u);
    hub.Undo();
    EXPECT_TRUE(FramesUntil([&] { return Labels(0) == std::vector<std::string>{"F1", "F2", "F3", "F4", "F5"}; }));
    // The removed banks came back with their playbacks.
    EXPECT_TRUE(FramesUntil([&] { return manager.GetPlayback(0, 1, 0)->GetLabel() == "Chase"; }));
}

TEST_F(WindowBankTest, ARenameOfThreeRowsLabelsThemAllAndHidingDiscardsTheDialog)
{
    ASSERT_NO_FATAL_FAILURE(SetUpBanks(4));
    Column(0).grid->SetSelection(CRect(1, 1, 1, 3));
    window->UpdateStates();
    Click(Column(0).change);
    CDialogString* dialog = Column(0).rename;
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(window->GetModalChild(), dialog);
    // The dialog opens with the label of the first selected row.
    EXPECT_EQ(dialog->GetText(), "F2");
    dialog->SetText("Songs");
    dialog->SetDialogResult(1);
    // The result is picked up on the window's next tick, which closes the dialog and sends the
    // labels.
    window->Tick(0.04);
    EXPECT_EQ(Column(0).rename, nullptr);
    EXPECT_TRUE(FramesUntil([&] { return Labels(0) == std::vector<std::string>{"F1", "Songs", "Songs", "Songs"}; }));
    EXPECT_EQ(hub.GetUndoCount(), 3u) << "one step per bank";

    // A double click on the button grid's label renames a button bank; hidden, the dialog goes unconfirmed.
    Column(1).grid->SetSelection(CRect(1, 0, 1, 1));
    bool handled = false;
    Column(1).grid->OnDoubleClick(CPoint(60, 60), 1, handled);
    ASSERT_NE(Column(1).rename, nullptr);
    Column(1).rename->SetText("Gone");
    window->SetVisible(false);
    window->OnVisibilityChanged();
    EXPECT_EQ(Column(1).rename, nullptr);
    EXPECT_EQ(window->GetModalChild(), nullptr);
    // Gives a wrongly sent label time to reach the engine and come back before the labels are
    // compared.
    Settle();
    EXPECT_EQ(Labels(1), (std::vector<std::string>{"B1", "B2"}));
}

// The arrow keys work the fader column's buttons: down presses, release moves the bank.
TEST_F(WindowBankTest, UpAndDownMoveTheBankWithTheSelection)
{
    ASSERT_NO_FATAL_FAILURE(SetUpBanks(3));
    Column(0).grid->SetSelection(CRect(1, 1, 1, 1));
    window->UpdateStates();
    ASSERT_TRUE(Column(0).up->IsEnabled());
    bool handled = false;
    window->KeyDown(SDLK_UP, handled);
    EXPECT_TRUE(handled) << "an arrow on the window goes no further";
    EXPECT_TRUE(Column(0).up->IsPressed());
    handled = false;
    window->KeyUp(SDLK_UP, handled);
    EXPECT_TRUE(handled);
    EXPECT_TRUE(FramesUntil([&] { return Labels(0) == std::vector<std::string>{"F2", "F1", "F3"}; }));
    EXPECT_EQ(Column(0).grid->GetSelection().GetY(), 0);
    // Both clicks come before any frame is played, so the selection has to move with the click and
    // not with the engine's answer. F2 goes from row 0 to 1 to 2; a second click still on row 0
    // would move F1 instead.
    Click(Column(0).down);
    Click(Column(0).down);
    EXPECT_TRUE(FramesUntil([&] { return Labels(0) == std::vector<std::string>{"F1", "F3", "F2"}; }));
    EXPECT_EQ(Column(0).grid->GetSelection().GetY(), 2);
    EXPECT_FALSE(Column(0).down->IsEnabled());

    // The button column's up on the first bank: the engine keeps it first,
    // the selection moves off the list.
    Column(1).grid->SetSelection(CRect(1, 0, 1, 1));
    Click(Column(1).up);
    Settle();
    EXPECT_EQ(Labels(1), (std::vector<std::string>{"B1", "B2"}));
    EXPECT_TRUE(window->SelectedBanks(1).empty());
}

TEST_F(WindowBankTest, HoldingRemoveClearsEveryPlaybackOfTheKindAndOneUndoRestoresThem)
{
    ASSERT_NO_FATAL_FAILURE(SetUpBanks(2));
    Column(0).grid->SetSelection(CRect(1, 0, 1, 1));
    window->UpdateStates();
    CAreaButtonSoft* remove = Column(0).remove;
    remove->SimulatePress();
    // Ticking 0.6 seconds while pressed turns the press into a hold, which clears playbacks where
    // a click would remove the selected bank.
    remove->Tick(0.6);
    remove->SimulateRelease();
    EXPECT_TRUE(FramesUntil([&] {
        return manager.GetPlayback(0, 0, 0)->GetLabel().empty() && manager.GetPlayback(0, 1, 3)->GetLabel().empty();
    }));
    EXPECT_EQ(manager.GetBankCount(0), 2) << "nothing removed";
    EXPECT_EQ(manager.GetPlayback(1, 0, 1)->GetLabel(), "Chase") << "the button banks keep theirs";
    EXPECT_EQ(hub.GetUndoCount(), 1u);
    hub.Undo();
    // Bank 1 is F2, an even one, so Chase returns at playback 0 and Intro at 3.
    EXPECT_TRUE(FramesUntil([&] {
        return manager.GetPlayback(0, 0, 0)->GetLabel() == "Intro" && manager.GetPlayback(0, 1, 0)->GetLabel() == "Chase" &&
               manager.GetPlayback(0, 1, 3)->GetLabel() == "Intro";
    }));
    EXPECT_EQ(Labels(0), (std::vector<std::string>{"F1", "F2"}));
}

TEST_F(WindowBankTest, ALanguageChangeRecaptionsAtOnce)
{
    ASSERT_NO_FATAL_FAILURE(SetUpBanks(1));
    bool german = false;
    CAreaServices::SetTranslator([&](const std::string& text, bool upper) {
        std::string out = text;
        if (german && text == "Add")
            out = "Neu";
        if (german && text == "Fader Banks")
            out = "Faderbänke";
        if (upper)
            for (char& c : out)
                c = char(std::toupper(static_cast<unsigned char>(c)));
        return out;
    });
    german = true;
    // The translator already answers in German here, so an unchanged caption shows that option 119
    // does not trigger new captions; 120 does.
    hub.GetOptions()->Notify(119);
    EXPECT_EQ(Column(0).add->GetText(), "Add") << "another option";
    hub.GetOptions()->Notify(120);
    EXPECT_EQ(Column(0).add->GetText(), "Neu");
    EXPECT_EQ(Column(1).add->GetText(), "Neu");
    // The translator has no other word for this one and returns it as it came.
    EXPECT_EQ(Column(0).remove->GetText(), "Remove");
}

} // namespace
