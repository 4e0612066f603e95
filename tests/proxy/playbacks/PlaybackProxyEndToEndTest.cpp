// The playback proxies over the real engine thread and the hub, with the
// program's cue manager and playback manager: after a load every mirror
// equals the engine's banks and playbacks, and each undoable edit, undone
// and redone, leaves the engine's "playbacks" section as it was before and
// after that edit.
#include "../MirrorRig.h"
#include "PlaybackSetUp.h"

#include "engine/cues/CueManager.h"
#include "engine/cues/CueManagerSlot.h"
#include "engine/options/OptionsSlot.h"
#include "engine/playbacks/Playback.h"
#include "engine/playbacks/PlaybackBank.h"
#include "engine/playbacks/PlaybackManager.h"
#include "engine/playbacks/PlaybackManagerSlot.h"
#include "engine/selection/SelectionSlots.h"
#include "proxy/playbacks/PrxCuelistLookup.h"
#include "proxy/playbacks/PrxPlayback.h"
#include "proxy/playbacks/PrxPlaybackBank.h"
#include "proxy/playbacks/PrxPlaybackManager.h"
#include "proxy/WatchSet.h"
#include "proxy/selection/PrxSelectionPlayback.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

using namespace proxytest;

namespace {

// Six significant digits without trailing zeros, so 0.750000 becomes "0.75" on both sides. Even
// the longest result of this format fits easily into 32 characters.
std::string Number(double value)
{
    char text[32];
    std::snprintf(text, sizeof text, "%g", value);
    return text;
}

// One playback as both sides hold it, when it differs from a new one.
template <typename Playback>
std::string DescribePlayback(const Playback& playback, int32_t position)
{
    // Defaults come from a new playback of the same kind, not from constants here, so the text
    // stays right if they change.
    const CBasePlayback fresh(playback.GetKind());
    std::string text;
    if (!playback.GetLabel().empty())
        text += " '" + playback.GetLabel() + "'";
    if (playback.GetBundle() != 0)
        text += " b" + std::to_string(playback.GetBundle());
    if (playback.GetFaderStart())
        text += " fs";
    if (playback.GetBackground())
        text += " bg";
    // A change to either function prints both, so the pair can be read without knowing the
    // defaults.
    if (playback.GetFunctionPrimary() != fresh.GetFunctionPrimary() ||
        playback.GetFunctionSecondary() != fresh.GetFunctionSecondary())
        text += " f" + std::to_string(playback.GetFunctionPrimary()) + "/" +
                std::to_string(playback.GetFunctionSecondary());
    if (playback.GetSpeed() != fresh.GetSpeed())
        text += " s" + Number(playback.GetSpeed());
    if (playback.GetAttack() != fresh.GetAttack())
        text += " a" + Number(playback.GetAttack());
    // Position 0 of the bank "Front" in LoadShow reads " 0: 'Intro' b2 fs" when nothing else
    // differs. A playback like a new one gives no text at all, position included, which keeps
    // failure messages short.
    return text.empty() ? std::string() : " " + std::to_string(position) + ":" + text;
}

// Works on the engine's manager and on its mirror alike, so equal texts mean equal banks as far as
// described. Each bank takes one line, "F" for kind 0 and "B" for kind 1, as in "F3 'Top'". The
// state and the cuelist pointer are not part of it and need checks of their own.
template <typename Manager>
std::string Describe(const Manager& manager)
{
    std::string text;
    for (int32_t kind : {0, 1})
        for (int32_t index = 0; index < manager.GetBankCount(kind); ++index) {
            const auto* bank = manager.GetBank(kind, index);
            text += (kind == 0 ? "F" : "B") + std::to_string(index) + " '" + bank->GetLabel() + "'";
            for (int32_t position = 0; position < 8; ++position)
                text += DescribePlayback(*bank->GetPlayback(position), position);
            text += "\n";
        }
    return text;
}

// On the engine thread: the playbacks section and a description of the
// banks; SetLabel first reads its text as the section; Add makes a cuelist
// of its label.
std::optional<std::pair<std::string, std::string>> PlaybackSection(CEngine& engine, const CMacro& macro)
{
    std::optional<std::string> section = playbacktest::SetUpPlaybacks(engine, macro);
    if (!section)
        return std::nullopt;
    // Both texts are taken in the same call, so the section and the description belong to the same
    // engine state.
    return std::make_pair(std::move(*section), Describe(*engine.GetPlaybackManager()));
}

// Stands where the cue-manager proxy will, for the labels of the cuelists
// the test makes; the cuelist proxies are never read, so the labels'
// addresses stand for them.
class CLabelLookup : public CPrxCuelistLookup
{
public:
    // Gives the address of the stored string, not of the argument, so the same label leads to the
    // same pointer on every call. An unknown label gives null.
    CPrxCuelist* Of(const std::string& label) const
    {
        for (const std::string& own : m_labels)
            if (own == label)
                return reinterpret_cast<CPrxCuelist*>(const_cast<std::string*>(&own));
        return nullptr;
    }
    CPrxCuelist* FindCuelist(const std::string& label) const override { return Of(label); }
    std::string LabelOfCuelist(const CPrxCuelist* cuelist) const override
    {
        // Compares addresses and never looks behind the pointer, since no cuelist object exists
        // there. A null or unknown pointer gives an empty label.
        for (const std::string& own : m_labels)
            if (reinterpret_cast<const CPrxCuelist*>(&own) == cuelist)
                return own;
        return std::string();
    }

private:
    // Being const, the list never grows or moves its strings, whose addresses serve as cuelist
    // pointers. The labels must match the cuelists that LoadShow adds.
    const std::vector<std::string> m_labels = {"Intro", "Chase", "Wash"};
};

// Joins an engine on its own thread to a hub whose playback manager is the mirror under test. The
// rig gets one function to read the engine and one to describe the mirror. That second function
// uses the manager reference, which is bound only after the ThreadRig base is built, so it must
// not run before then.
class PlaybackProxyEndToEndTest : public ::testing::Test, public ThreadRig
{
protected:
    PlaybackProxyEndToEndTest()
        : ThreadRig(
              [](EPartSlot slot, CEngine& owner) {
                  switch (slot) {
                  case EPartSlot::Options:
                      return MakeOptionsSlot(owner);
                  case EPartSlot::CueManager:
                      return MakeCueManagerSlot(owner);
                  case EPartSlot::PlaybackManager:
                      return MakePlaybackManagerSlot(owner);
                  case EPartSlot::SelectionPlayback:
                      return MakeSelectionPlaybackSlot(owner);
                  // Parts not listed stay empty, so the engine runs only with options, cues,
                  // playbacks and the playback selection.
                  default:
                      return CPartSlot{};
                  }
              },
              PlaybackSection, [this] { return Describe(manager); }, std::chrono::seconds(20))
        , manager(*hub.GetPlaybackManager())
    {
        // Has to come before any load, so that the mirrors can find a cuelist for the labels they
        // receive.
        manager.SetCuelistLookup(&cuelists);
    }

    void LoadShow()
    {
        // The cuelists come first, because the playbacks of the section below name them by label.
        for (const char* label : {"Intro", "Chase", "Wash"})
            Ask(ECommand::Add, label);
        // Four fader banks and two button banks, with values spread so that most banks hold
        // something to lose. The edits further down count on this order and on these positions.
        const std::string show =
            "<playbacks><faders>"
            "<bank label=\"Front\">"
            "<playback index=\"0\" bundle=\"2\" fader_start=\"true\">Intro</playback>"
            "<playback index=\"3\" background=\"true\" speed=\"0.750000\">Chase</playback>"
            "</bank>"
            "<bank label=\"Side\"><playback index=\"7\" function_button_primair=\"Solo\">Wash</playback></bank>"
            "<bank label=\"Back\"><playback index=\"1\" bundle=\"4\" background=\"true\">Wash</playback></bank>"
            "<bank label=\"Top\"><playback index=\"5\" attack=\"0.250000\">Chase</playback></bank>"
            "</faders><buttons>"
            "<bank label=\"Keys\"><playback index=\"2\" function_button_secundair=\"Release\">Intro</playback></bank>"
            "<bank label=\"More\"/>"
            "</buttons></playbacks>";
        const auto loaded = Ask(ECommand::SetLabel, show);
        // Looks for the last fader bank in the engine's own description, so that a section not
        // taken over fails here and not as a mirror that never catches up.
        ASSERT_NE(loaded.second.find("F3 'Top'"), std::string::npos) << loaded.second;
        // The engine runs on another thread, so the mirror needs some frames to follow. The engine
        // is asked again at each try instead of being compared with an old answer.
        ASSERT_TRUE(FramesUntil([&] { return Describe(manager) == Ask().second; }))
            << Describe(manager) << "\n" << Ask().second;
    }

    CPrxPlaybackManager& manager;
    CLabelLookup cuelists;
};

TEST_F(PlaybackProxyEndToEndTest, AfterALoadEveryMirrorEqualsTheEngine)
{
    LoadShow();
    EXPECT_EQ(manager.GetBankCount(0), 4);
    EXPECT_EQ(manager.GetBankCount(1), 2);
    const CPrxPlayback& chase = *manager.GetPlayback(0, 0, 3);
    EXPECT_EQ(chase.GetLabel(), "Chase");
    EXPECT_TRUE(chase.GetBackground());
    // 0.75 has an exact float value, so plain equality holds after the trip through text.
    EXPECT_EQ(chase.GetSpeed(), 0.75f);
    EXPECT_EQ(chase.GetState(), 3);
    // Neither the section nor the engine knows this pointer; the mirror can only have got it by
    // asking the lookup for the label "Chase".
    EXPECT_EQ(chase.GetCuelist(), cuelists.Of("Chase"));
    EXPECT_EQ(manager.GetBank(1, 0)->GetLabel(), "Keys");

    // A second load with fewer banks: the mirror follows again.
    Ask(ECommand::SetLabel, "<playbacks><faders><bank label=\"Only\"/></faders></playbacks>");
    ASSERT_TRUE(FramesUntil([&] { return Describe(manager) == Ask().second; })) << Describe(manager);
    EXPECT_EQ(manager.GetBankCount(0), 1);
    // The second section names no button bank, yet one is expected: that kind goes from two banks
    // to one and not to none.
    EXPECT_EQ(manager.GetBankCount(1), 1);
    EXPECT_EQ(manager.GetBank(0, 0)->GetLabel(), "Only");
}

TEST_F(PlaybackProxyEndToEndTest, EachEditIsUndoneAndRedoneToTheEnginesSectionText)
{
    LoadShow();
    // Banks and playbacks are looked up when an edit runs, not when the table is built, because
    // earlier edits, undos and redos may have replaced the objects.
    auto bank = [this](int32_t kind, int32_t index) { return manager.GetBank(kind, index); };
    auto playback = [this](int32_t kind, int32_t index, int32_t position) {
        return manager.GetPlayback(kind, index, position);
    };
    struct Edit
    {
        const char* name;
        std::function<void()> apply;
    };
    // Each edit starts from the loaded show, since the one before it ends undone. The indexes are
    // therefore those of LoadShow: bank(0, 2) is "Back" in every row. Removals are tried with one
    // bank and with two, also listed in falling order.
    const Edit edits[] = {
        {"add a fader bank", [&] { manager.AddBank(0); }},
        {"add a button bank", [&] { manager.AddBank(1); }},
        {"rename a bank", [&] { bank(0, 1)->SetLabel("Sides"); }},
        {"move a bank up", [&] { manager.MoveBank(bank(0, 2), -1); }},
        {"move a bank down", [&] { manager.MoveBank(bank(0, 0), 1); }},
        {"remove banks 1 and 3", [&] { manager.RemoveBanks({bank(0, 1), bank(0, 3)}); }},
        {"remove bank 0", [&] { manager.RemoveBanks({bank(0, 0)}); }},
        {"remove button bank 0", [&] { manager.RemoveBanks({bank(1, 0)}); }},
        {"remove banks 0 and 2", [&] { manager.RemoveBanks({bank(0, 2), bank(0, 0)}); }},
        {"assign a cuelist", [&] { playback(0, 1, 2)->AssignCuelist(cuelists.Of("Intro")); }},
        {"assign another cuelist", [&] { playback(0, 0, 0)->AssignCuelist(cuelists.Of("Wash")); }},
        {"take the cuelist away", [&] { playback(0, 0, 3)->AssignCuelist(nullptr); }},
        {"clear a playback", [&] { playback(0, 0, 0)->Clear(); }},
        {"clear another playback", [&] { playback(0, 2, 1)->Clear(); }},
        {"fader start", [&] { playback(0, 0, 3)->SetFaderStart(true); }},
        {"background", [&] { playback(0, 0, 0)->SetBackground(true); }},
        {"bundle", [&] { playback(1, 0, 2)->SetBundle(6); }},
        {"primary function", [&] { playback(0, 1, 7)->SetFunctionPrimary(3); }},
        {"secondary function", [&] { playback(1, 0, 2)->SetFunctionSecondary(3); }},
        {"clear the fader banks", [&] { manager.ClearBanks(0); }},
        {"clear the button banks", [&] { manager.ClearBanks(1); }},
    };
    for (const Edit& edit : edits) {
        // The section text before the edit, which both undos must bring back exactly.
        const std::string before = Settle(std::string(), false);
        const size_t steps = hub.GetUndoCount();
        edit.apply();
        // One step for each edit, even when two banks are removed together; otherwise the single
        // Undo below would restore only part of it.
        ASSERT_EQ(hub.GetUndoCount(), steps + 1) << edit.name;
        const std::string after = Settle(before, false);
        // Without a change the undo and redo checks would pass without proving anything, so the
        // test stops here.
        ASSERT_NE(after, before) << edit.name;
        hub.Undo();
        EXPECT_EQ(Settle(before, true), before) << edit.name;
        hub.Redo();
        EXPECT_EQ(Settle(after, true), after) << edit.name;
        // Shows that a redone edit can be undone again, and puts the show back for the next row.
        hub.Undo();
        EXPECT_EQ(Settle(before, true), before) << edit.name;
        // The checks above read the engine's section; this one makes sure that the mirror has
        // followed through all the steps.
        EXPECT_EQ(Describe(manager), Ask().second) << edit.name;
    }
}

} // namespace

namespace {

// The playbacks of the selection mirror as "kind.bank.position", "?" for
// an entry not answered yet.
std::string Selected(const CPrxSelectionPlayback& selection, const CPrxPlaybackManager& manager)
{
    // A null item prints as "?", so the text can equal an expected one only when every entry has
    // been answered.
    std::string text;
    for (size_t i = 0; i < selection.GetCount(); ++i) {
        const CPrxPlayback* playback = selection.GetItem(i);
        text += text.empty() ? "" : " ";
        text += playback ? std::to_string(manager.GetKind(playback)) + "." +
                               std::to_string(manager.GetBankIndex(playback)) + "." +
                               std::to_string(manager.GetPosition(playback))
                         : "?";
    }
    return text;
}

TEST_F(PlaybackProxyEndToEndTest, TheSelectionIsClearedAtOnceAndThenAtTheEngine)
{
    // A failed ASSERT inside LoadShow returns only from LoadShow; the wrapper makes it end this
    // test as well.
    ASSERT_NO_FATAL_FAILURE(LoadShow());
    CPrxSelectionPlayback& selection = *hub.GetSelectionPlayback();
    selection.AddList({manager.GetPlayback(0, 0, 3), manager.GetPlayback(0, 2, 1), manager.GetPlayback(1, 0, 2)});
    ASSERT_TRUE(FramesUntil([&] { return Selected(selection, manager) == "0.0.3 0.2.1 1.0.2"; }))
        << Selected(selection, manager);
    selection.Clear();
    // No frames run between the call and this check, so the mirror must have emptied itself
    // without waiting for the engine.
    EXPECT_EQ(selection.GetCount(), 0u);
    // The engine's selection is empty too: one playback added afterwards
    // is the whole selection.
    selection.Add(manager.GetPlayback(0, 1, 7));
    // Had the engine kept the three old playbacks, they would come back here next to "0.1.7" and
    // the wait would fail.
    ASSERT_TRUE(FramesUntil([&] { return Selected(selection, manager) == "0.1.7"; })) << Selected(selection, manager);
    // Neither loading nor selecting may leave an undo step behind.
    EXPECT_EQ(hub.GetUndoCount(), 0u);
}

TEST_F(PlaybackProxyEndToEndTest, EveryWatchedPlaybackTellsItsBundle)
{
    ASSERT_NO_FATAL_FAILURE(LoadShow());
    CountingObserver area;
    CWatchSet set;
    manager.ObservePlaybacks(&area, &set);
    // Four fader banks and two button banks.
    EXPECT_EQ(set.GetCount(), 48u);
    // Lies in the bank "More", which the show leaves empty, so the playback has no bundle of its
    // own before the edit.
    CPrxPlayback* playback = manager.GetPlayback(1, 1, 6);
    playback->SetBundle(11);
    // The new bundle need not be in the mirror straight after the call, so frames run until it is.
    ASSERT_TRUE(FramesUntil([&] { return playback->GetBundle() == 11; }));
    // The show uses only bundles 2 and 4, so 11 can come from nowhere but this edit.
    EXPECT_TRUE(manager.IsBundleUsed(11));
    // Other notifications may have reached the observer too, so the number is searched for
    // anywhere in the list.
    EXPECT_NE(std::find(area.heard.begin(), area.heard.end(), 164u), area.heard.end());
    // Ends the watch while the observer and the playbacks both still exist.
    set.Clear(&area);
}

} // namespace
