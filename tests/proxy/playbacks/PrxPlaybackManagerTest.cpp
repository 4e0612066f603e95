// The playback-manager and bank proxies against an engine the test plays:
// the bank lists following the engine's counts, the requests each engine
// macro yields, the edits of the bank list with their undo lists, the
// lookups, the watch set and the label list the rename dialog reads.
#include "PlaybackProxyRig.h"

#include "proxy/WatchSet.h"
#include "proxy/selection/PrxSelectionPlayback.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

using namespace playbacktest;

namespace {

using Lines = std::vector<std::string>;

// Remembers what one subject tells it, and whether it was released.
class CHeard : public CObserver
{
public:
    // The subject is dropped and the numbers are kept in order of arrival, so one of these watches
    // one subject, and a test can compare the whole list or just its first entry.
    void OnNotify(CSubject*, uint32_t notification) override { heard.push_back(notification); }
    std::vector<uint32_t> heard;
};

TEST(PrxPlaybackManager, StartsWithOneBankOfEachKindOfEightPlaybacks)
{
    PlaybackRig rig;
    // These two stop the test on failure, because the loop below uses bank 0 of each kind without
    // a null check. Kind 0 is the faders and kind 1 the buttons; kind 2 counts as having no banks.
    ASSERT_EQ(rig.manager.GetBankCount(0), 1);
    ASSERT_EQ(rig.manager.GetBankCount(1), 1);
    EXPECT_EQ(rig.manager.GetBankCount(2), 0);
    for (int32_t kind : {0, 1}) {
        const CPrxPlaybackBank* bank = rig.manager.GetBank(kind, 0);
        EXPECT_EQ(bank->GetKind(), kind);
        EXPECT_EQ(bank->GetIndex(), 0);
        EXPECT_EQ(bank->GetPlayback(8), nullptr);
        EXPECT_EQ(bank->GetPlayback(-1), nullptr);
        for (int32_t position = 0; position < 8; ++position) {
            const CPrxPlayback* playback = bank->GetPlayback(position);
            EXPECT_EQ(playback->GetKind(), kind);
            EXPECT_EQ(playback->GetPosition(), position);
            EXPECT_EQ(playback->GetState(), 4);
            // The one starting value that depends on the kind: a fader starts at 0, a button at
            // full level.
            EXPECT_EQ(playback->GetLevel(), kind == 0 ? 0.0f : 1.0f);
            EXPECT_EQ(playback->GetLabel(), "");
        }
    }
    EXPECT_EQ(rig.manager.GetBank(0, 1), nullptr);
    EXPECT_EQ(rig.manager.GetBank(2, 0), nullptr);
    // The bank is looked up only among those of the kind given, so a fader bank asked for as a
    // button bank gives -1, although it is bank 0 of its own kind.
    EXPECT_EQ(rig.manager.GetBankIndex(1, rig.manager.GetBank(0, 0)), -1);
}

// Going from five banks to three drops the first two, so the bank that was at index 2 now stands
// at index 0 and keeps its object, its label and its observers.
TEST(PrxPlaybackManager, AFewerCountDropsBanksFromTheFront)
{
    PlaybackRig rig;
    rig.Banks(0, 5);
    for (int32_t index = 0; index < 5; ++index)
        rig.BankLabel(0, index, "F" + std::to_string(index));
    // Three separate observers: one on a bank that goes, one on a bank that stays but changes its
    // index, and one on the manager that owns the list.
    CHeard first, third, manager;
    first.Observe(rig.manager.GetBank(0, 0));
    third.Observe(rig.manager.GetBank(0, 2));
    manager.Observe(&rig.manager);

    // Built by hand because the rig's own helper throws away the posted requests, which are what
    // is compared here. The first value is the kind, the second the number of banks.
    CMacro count(EObjectType::PlaybackManager, ECommand::GetCount);
    count.SetValue(Number(0));
    count.SetValue2(Number(3));
    // Every bank left asks for its label and its playbacks' values: each
    // may now stand for another engine bank.
    rig.FromEngine(count);
    // Each bank asks for 1 label and 8 times 13 playback values, 105 lines, so the three banks
    // make 315, in order of index.
    const Lines faders = Joined({BankRefreshOf(0, 0), BankRefreshOf(0, 1), BankRefreshOf(0, 2)});
    EXPECT_EQ(rig.Posted(), faders);
    ASSERT_FALSE(first.heard.empty());
    EXPECT_EQ(first.heard.front(), NOTIFY_RELEASE);
    // Moving from index 2 to 0 is not told to the bank's own observers; only the manager's
    // observers hear that the list changed.
    EXPECT_TRUE(third.heard.empty());
    EXPECT_EQ(rig.manager.GetBank(0, 0)->GetLabel(), "F2");
    EXPECT_EQ(manager.heard, std::vector<uint32_t>{NOTIFY_LIST});

    // The same count again: the labels are asked for, the list is as it was.
    rig.FromEngine(count);
    EXPECT_EQ(rig.Posted(), faders);
    EXPECT_EQ(manager.heard, std::vector<uint32_t>{NOTIFY_LIST});
    // A button count leaves the fader banks alone.
    count.SetValue(Number(1));
    rig.FromEngine(count);
    // The second value is still 3, so the buttons grow from one bank to three. The bank that was
    // already there is asked for again along with the two new ones.
    EXPECT_EQ(rig.Posted(), Joined({BankRefreshOf(1, 0), BankRefreshOf(1, 1), BankRefreshOf(1, 2)}));
    EXPECT_EQ(rig.manager.GetBankCount(0), 3);
    EXPECT_EQ(rig.manager.GetBankCount(1), 3);
}

TEST(PrxPlaybackManager, EachEngineMacroYieldsItsRequests)
{
    // The name is printed when a case fails, the macro is what the engine sends, and the requests
    // are all that the proxies may post in answer, in order.
    struct Case
    {
        const char* name;
        CMacro macro;
        Lines requests;
    };
    // The indexes say whom the notification is for: none for the manager, one for a bank, bank and
    // position for a playback. The number travels as the macro's value.
    auto notify = [](int32_t type, std::vector<int32_t> indexes, uint32_t number) {
        return Reply(type, ECommand::Notify, std::move(indexes), Number(number));
    };
    const Case cases[] = {
        {"manager, any number", notify(60, {}, 0), {"60/1 0", "60/1 1"}},
        {"manager, list", notify(60, {}, 3), {"60/1 0", "60/1 1"}},
        {"manager, modified", notify(60, {}, 4), {}},
        {"manager, release", notify(60, {}, 6), {}},
        {"fader bank", notify(61, {0}, 1100), {"61/15@0"}},
        {"button bank", notify(62, {0}, 0), {"62/15@0"}},
        {"bank, modified", notify(61, {0}, 4), {}},
        {"bank out of range", notify(61, {1}, 0), {}},
        {"playback out of range", notify(64, {0, 8}, 0), {}},
        {"global playbacks are not mirrored", notify(66, {0, 0}, 0), {}},
        {"another object type", notify(63, {0, 0}, 0), {}},
    };
    for (const Case& c : cases) {
        // A fresh rig for each case, so every one starts from a single bank of each kind. That is
        // why bank index 1 counts as out of range above.
        PlaybackRig rig;
        rig.FromEngine(c.macro);
        EXPECT_EQ(rig.Posted(), c.requests) << c.name;
    }
}

TEST(PrxPlaybackManager, BankLabelsArriveAndAreRenamedAsOneUndoStep)
{
    PlaybackRig rig;
    CPrxPlaybackBank& bank = *rig.manager.GetBank(1, 0);
    CHeard heard;
    heard.Observe(&bank);
    rig.BankLabel(1, 0, "Buttons");
    rig.BankLabel(1, 0, "Buttons");
    // The same label arrived twice, and only the first arrival changed anything, so the observers
    // are told once.
    EXPECT_EQ(heard.heard, std::vector<uint32_t>{NOTIFY_LABEL});
    EXPECT_EQ(bank.GetLabel(), "Buttons");

    // The bindings are not const, because the second step below assigns to them again through
    // std::tie. The engine answers neither the rename nor its undo, yet the proxy must still take
    // "Buttons" as the label it holds.
    auto [forward, undo] = rig.Step([&] { bank.SetLabel("Chase"); });
    EXPECT_EQ(forward, Lines{"62/16@0 \"Chase\""});
    EXPECT_EQ(undo, Lines{"62/16@0 \"Buttons\""});
    // The label held: nothing sent, no undo step.
    std::tie(forward, undo) = rig.Step([&] { bank.SetLabel("Buttons"); });
    EXPECT_TRUE(forward.empty());
    EXPECT_TRUE(undo.empty());
}

TEST(PrxPlaybackManager, BankListEditsAndTheirUndoLists)
{
    struct Case
    {
        const char* name;
        // The edit gets the rig as an argument, because the cases are listed before the rig they
        // run on exists; banks must be looked up inside the edit.
        std::function<void(PlaybackRig&)> edit;
        Lines forward;
        Lines undo;
    };
    // Turns indexes into bank pointers before the edit starts, so removing one bank cannot change
    // which others are meant.
    auto banks = [](PlaybackRig& rig, std::vector<int32_t> indexes) {
        std::vector<CPrxPlaybackBank*> list;
        for (int32_t index : indexes)
            list.push_back(rig.manager.GetBank(0, index));
        return list;
    };
    // Removal goes from the highest index down, so that taking out bank 3 leaves index 1 valid;
    // undoing adds from the lowest up for the same reason. A move is undone from where the bank
    // ends: bank 1 moved by 5 would reach 6, stops at the last index 3, and goes back by 1 - 3 =
    // -2. The stop applies at the end only: bank 0 moved by -1 gives -1 for the undo's index.
    const Case cases[] = {
        {"add a fader bank to four", [](PlaybackRig& rig) { rig.manager.AddBank(0); }, {"60/20 0"},
         {"60/28@4 0"}},
        {"add a button bank to one", [](PlaybackRig& rig) { rig.manager.AddBank(1); }, {"60/20 1"},
         {"60/28@1 1"}},
        {"remove banks 1 and 3: undone lowest first",
         [&](PlaybackRig& rig) { rig.manager.RemoveBanks(banks(rig, {1, 3})); },
         {"60/28@3 0", "60/28@1 0"},
         {"60/20@1 0", "61/16@1 \"B1\"", "64/311@1.0 \"\"", "64/311@1.1 \"\"", "64/311@1.2 \"\"", "64/311@1.3 \"\"",
          "64/311@1.4 \"\"", "64/311@1.5 \"\"", "64/311@1.6 \"\"", "64/311@1.7 \"\"", "60/20@3 0", "61/16@3 \"B3\"",
          "64/311@3.0 \"\"", "64/311@3.1 \"\"", "64/311@3.2 \"\"", "64/311@3.3 \"\"", "64/311@3.4 \"\"",
          "64/311@3.5 \"\"", "64/311@3.6 \"\"", "64/311@3.7 \"\""}},
        {"remove bank 0: added at the end and moved to the front",
         [&](PlaybackRig& rig) { rig.manager.RemoveBanks(banks(rig, {0})); },
         {"60/28@0 0"},
         {"60/20@0 0", "60/55@3 0 | -3", "61/16@0 \"B0\"", "64/311@0.0 \"\"", "64/311@0.1 \"\"",
          "64/311@0.2 \"\"", "64/311@0.3 \"\"", "64/311@0.4 \"\"", "64/311@0.5 \"\"", "64/311@0.6 \"\"",
          "64/311@0.7 \"\""}},
        {"remove nothing", [](PlaybackRig& rig) { rig.manager.RemoveBanks({nullptr}); }, {}, {}},
        {"move bank 2 down", [](PlaybackRig& rig) { rig.manager.MoveBank(rig.manager.GetBank(0, 2), 1); },
         {"60/55@2 0 | 1"}, {"60/55@3 0 | -1"}},
        // The undo's index 0 is -1, which the line leaves out.
        {"move the first bank up: an undo the engine ignores",
         [](PlaybackRig& rig) { rig.manager.MoveBank(rig.manager.GetBank(0, 0), -1); }, {"60/55@0 0 | -1"},
         {"60/55 0 | 1"}},
        {"move bank 1 past the end: undone from where it stops",
         [](PlaybackRig& rig) { rig.manager.MoveBank(rig.manager.GetBank(0, 1), 5); }, {"60/55@1 0 | 5"},
         {"60/55@3 0 | -2"}},
        {"move no bank", [](PlaybackRig& rig) { rig.manager.MoveBank(nullptr, 1); }, {}, {}},
    };
    for (const Case& c : cases) {
        PlaybackRig rig;
        // Four fader banks labelled B0 to B3, so that an undo line shows which bank's label it
        // gives back. The buttons stay at one bank, which is why an added button bank is undone at
        // index 1.
        rig.Banks(0, 4);
        for (int32_t index = 0; index < 4; ++index)
            rig.BankLabel(0, index, "B" + std::to_string(index));
        const auto [forward, undo] = rig.Step([&] { c.edit(rig); });
        EXPECT_EQ(forward, c.forward) << c.name;
        EXPECT_EQ(undo, c.undo) << c.name;
    }
}

// The undo of a removal is built from the mirrored values, so the engine's replies are played in
// first. Playback 2 of button bank 1 gets a value for each setting, playback 5 only one that
// equals the default.
TEST(PrxPlaybackManager, RemovedBanksComeBackWithTheirPlaybacksSettings)
{
    PlaybackRig rig;
    rig.Banks(1, 2);
    rig.ToPlayback(1, 1, 2, ECommand::GetLabel, Text("Strobe"));
    rig.ToPlayback(1, 1, 2, 266, Number(3));
    rig.ToPlayback(1, 1, 2, 268, Flag(true));
    rig.ToPlayback(1, 1, 2, 278, Flag(true));
    rig.ToPlayback(1, 1, 2, 584, Number(5));
    rig.ToPlayback(1, 1, 2, 586, Number(7));
    rig.ToPlayback(1, 1, 2, ECommand::GetSpeed, Real(0.75f));
    rig.ToPlayback(1, 1, 2, ECommand::GetAttack, Real(0.25f));
    // Settings equal to a new playback's are not sent.
    rig.ToPlayback(1, 1, 5, 584, Number(0));
    const auto [forward, undo] = rig.Step([&] { rig.manager.RemoveBanks({rig.manager.GetBank(1, 1)}); });
    EXPECT_EQ(forward, Lines{"60/28@1 1"});
    // The bank is added first, since all later lines address it by index. Labels are sent for the
    // bank and its eight playbacks even when empty; other settings only where they differ from a
    // new playback's, so position 5 has its label line alone.
    const Lines expected = {"60/20@1 1",          "62/16@1 \"\"",       "65/311@1.0 \"\"",
                            "65/311@1.1 \"\"",    "65/311@1.2 \"Strobe\"", "65/267@1.2 3",
                            "65/279@1.2 Bool:On",  "65/269@1.2 Bool:On",  "65/585@1.2 5",
                            "65/587@1.2 7",       "65/68@1.2 0.75",     "65/72@1.2 0.25",
                            "65/311@1.3 \"\"",    "65/311@1.4 \"\"",    "65/311@1.5 \"\"",
                            "65/311@1.6 \"\"",    "65/311@1.7 \"\""};
    EXPECT_EQ(undo, expected);
}

// Clearing keeps the banks themselves: no line removes one. Each playback gets a clear request,
// then the bank's label is set to an empty text, making 2 times 9 = 18 lines.
TEST(PrxPlaybackManager, ClearingTheBanksOfAKindEmptiesEveryPlaybackAndLabel)
{
    PlaybackRig rig;
    rig.Banks(0, 2);
    rig.BankLabel(0, 1, "Movers");
    rig.ToPlayback(0, 0, 7, ECommand::GetLabel, Text("Intro"));
    rig.ToPlayback(0, 1, 0, ECommand::GetLabel, Text("Wash"));
    rig.ToPlayback(0, 1, 0, 266, Number(2));
    rig.ToPlayback(0, 1, 0, 268, Flag(true));
    const auto [forward, undo] = rig.Step([&] { rig.manager.ClearBanks(0); });
    Lines expectedForward, expectedUndo;
    for (int32_t bank : {0, 1}) {
        for (int32_t position = 0; position < 8; ++position) {
            const std::string at = "@" + std::to_string(bank) + "." + std::to_string(position);
            expectedForward.push_back("64/12" + at);
            // Only two of the sixteen playbacks hold a label; the others are still given back an
            // empty one.
            std::string label = bank == 0 && position == 7 ? "Intro" : (bank == 1 && position == 0 ? "Wash" : "");
            expectedUndo.push_back("64/311" + at + " \"" + label + "\"");
            // The only playback with settings beside its label, so the undo has two lines more
            // than the forward list: 20 against 18. The undo runs in the same order as the
            // clearing, not in reverse.
            if (bank == 1 && position == 0) {
                expectedUndo.push_back("64/267" + at + " 2");
                expectedUndo.push_back("64/269" + at + " Bool:On");
            }
        }
        expectedForward.push_back("61/16@" + std::to_string(bank) + " \"\"");
        expectedUndo.push_back("61/16@" + std::to_string(bank) + (bank == 1 ? " \"Movers\"" : " \"\""));
    }
    EXPECT_EQ(forward, expectedForward);
    EXPECT_EQ(undo, expectedUndo);
    // Another kind clears nothing.
    EXPECT_EQ(rig.Step([&] { rig.manager.ClearBanks(2); }).first, Lines{});
}

TEST(PrxPlaybackManager, LookupsWatchSetAndLabelList)
{
    PlaybackRig rig;
    rig.Banks(0, 2);
    rig.Banks(1, 3);
    rig.BankLabel(0, 1, "Front");
    rig.BankLabel(1, 2, "Back");
    rig.ToPlayback(1, 2, 6, 266, Number(9));
    EXPECT_TRUE(rig.manager.IsBundleUsed(9));
    EXPECT_TRUE(rig.manager.GetBank(1, 2)->IsBundleUsed(9));
    EXPECT_FALSE(rig.manager.GetBank(1, 1)->IsBundleUsed(9));
    EXPECT_FALSE(rig.manager.IsBundleUsed(8));
    // Every playback starts in bundle 0.
    EXPECT_TRUE(rig.manager.IsBundleUsed(0));

    // The label list runs through the fader banks first and then the button banks: 2 + 3 = 5
    // entries. Entry 1 is therefore fader bank 1, and entry 4 is button bank 4 - 2 = 2.
    EXPECT_EQ(rig.manager.GetLabelCount(), 5u);
    EXPECT_EQ(rig.manager.GetLabelAt(1), "Front");
    EXPECT_EQ(rig.manager.GetLabelAt(4), "Back");
    EXPECT_EQ(rig.manager.GetLabelAt(5), "");
    // The search ignores case but needs the whole label, so a leading part such as "Bac" finds
    // nothing.
    EXPECT_EQ(rig.manager.FindLabelled("BACK"), rig.manager.GetBank(1, 2));
    EXPECT_EQ(rig.manager.FindLabelled("Bac"), nullptr);

    CPrxPlayback* playback = rig.manager.GetPlayback(1, 2, 6);
    ASSERT_NE(playback, nullptr);
    EXPECT_EQ(rig.manager.GetKind(playback), 1);
    EXPECT_EQ(rig.manager.GetBankIndex(playback), 2);
    EXPECT_EQ(rig.manager.GetPosition(playback), 6);
    EXPECT_EQ(rig.manager.GetPlayback(1, 3, 0), nullptr);
    EXPECT_EQ(rig.manager.GetPlayback(0, 0, 8), nullptr);
    EXPECT_EQ(playback->GetBank(), rig.manager.GetBank(1, 2));

    CObserver area;
    // Room for four of the five banks. Faders go in first, so both of them and button banks 0 and
    // 1 fit, and button bank 2 is left out.
    CWatchSet set(4);
    rig.manager.ObserveBanks(&area, nullptr);
    rig.manager.ObserveBanks(&area, &set);
    EXPECT_EQ(set.GetCount(), 4u);
    EXPECT_TRUE(set.Contains(rig.manager.GetBank(0, 0)));
    EXPECT_TRUE(set.Contains(rig.manager.GetBank(1, 1)));
    EXPECT_FALSE(set.Contains(rig.manager.GetBank(1, 2)));
    EXPECT_TRUE(area.IsObserving(rig.manager.GetBank(1, 0)));
    // Refilled after the list shrank: the dropped bank left the set.
    rig.Banks(0, 1);
    CWatchSet all;
    rig.manager.ObserveBanks(&area, &all);
    // One fader bank and three button banks remain.
    EXPECT_EQ(all.GetCount(), 4u);
}

TEST(PrxPlaybackManager, EveryPlaybackOfBothKindsIsWatched)
{
    PlaybackRig rig;
    rig.Banks(0, 2);
    rig.Banks(1, 1);
    CountingObserver area;
    CWatchSet set;
    rig.manager.ObservePlaybacks(&area, nullptr);
    rig.manager.ObservePlaybacks(&area, &set);
    // Two fader banks and one button bank of eight playbacks each: 3 times 8 = 24. The banks
    // themselves are not put in.
    EXPECT_EQ(set.GetCount(), 24u);
    for (int32_t position = 0; position < 8; ++position) {
        EXPECT_TRUE(set.Contains(rig.manager.GetPlayback(0, 1, position))) << position;
        EXPECT_TRUE(set.Contains(rig.manager.GetPlayback(1, 0, position))) << position;
    }
    EXPECT_FALSE(set.Contains(rig.manager.GetBank(0, 0)));
    // A watched playback's bundle reaches the observer.
    rig.ToPlayback(1, 0, 3, 266, Number(7));
    // Counts a single notification number instead of comparing the whole list, so the check holds
    // whatever else the observer has heard; filling the watch twice must not make it arrive twice.
    EXPECT_EQ(std::count(area.heard.begin(), area.heard.end(), 164u), 1);
    // A bank going takes its playbacks out of the set; a refill after the
    // list grew takes in the new ones.
    rig.Banks(0, 1);
    // 24 - 8 = 16 without a refill: released playbacks leave the set by themselves.
    EXPECT_EQ(set.GetCount(), 16u);
    rig.Banks(1, 3);
    rig.manager.ObservePlaybacks(&area, &set);
    // One fader bank and three button banks: 4 times 8 = 32. Playbacks already in the set are not
    // counted again.
    EXPECT_EQ(set.GetCount(), 32u);
    // A small set stops at its limit, fader playbacks first.
    CWatchSet small(5);
    rig.manager.ObservePlaybacks(&area, &small);
    // The five places go to positions 0 to 4 of fader bank 0, so position 5 is the first one left
    // out.
    EXPECT_EQ(small.GetCount(), 5u);
    EXPECT_TRUE(small.Contains(rig.manager.GetPlayback(0, 0, 4)));
    EXPECT_FALSE(small.Contains(rig.manager.GetPlayback(0, 0, 5)));
}

TEST(PrxPlaybackManager, ClearingThePlaybackSelectionEmptiesItsMirrorAtOnce)
{
    // The engine's selection writes down what it is asked.
    KeepingRig rig({{EPartSlot::PlaybackManager, EObjectType::PlaybackManager},
                    {EPartSlot::SelectionPlayback, EObjectType::SelectionPlayback}},
                   palettetest::Line);
    // This rig has no helper for the bank count, so the macro is made here: kind 0, two banks. The
    // entries below name bank 1, which must exist for them to find a playback.
    CMacro banks(EObjectType::PlaybackManager, ECommand::GetCount);
    banks.SetValue(Number(0));
    banks.SetValue2(Number(2));
    rig.FromEngine(banks);
    CPrxSelectionPlayback& selection = *rig.hub.GetSelectionPlayback();
    rig.FromEngine(Reply(EObjectType::SelectionPlayback, ECommand::GetCount, {}, Number(2)));
    for (int32_t entry = 0; entry < 2; ++entry) {
        // Index 0 is the entry in the selection; the other three are kind, bank and position.
        // Entry 0 names fader playback 1.2 and entry 1 names 1.3.
        CMacro answer(EObjectType::SelectionPlayback, ECommand::ccGetIndex);
        answer.SetIndex0(entry);
        answer.SetIndex1(0);
        answer.SetIndex2(1);
        answer.SetIndex3(entry + 2);
        rig.FromEngine(answer);
    }
    ASSERT_EQ(selection.GetItem(1), rig.hub.GetPlaybackManager()->GetPlayback(0, 1, 3));
    // Drops the requests made while setting up, so that the later check sees only the clearing.
    rig.Posted();
    CountingObserver reader;
    reader.Observe(&selection);
    const size_t steps = rig.hub.GetUndoCount();
    selection.Clear();
    // Read in the same frame: already empty, told once.
    EXPECT_EQ(selection.GetCount(), 0u);
    EXPECT_EQ(selection.GetItem(0), nullptr);
    EXPECT_EQ(std::count(reader.heard.begin(), reader.heard.end(), uint32_t(NOTIFY_LIST)), 1);
    EXPECT_EQ(rig.Posted(), (std::vector<std::string>{"149/12"}));
    // Clearing the selection is not an edit to undo: the history is as long as before.
    EXPECT_EQ(rig.hub.GetUndoCount(), steps);
    // An empty selection is cleared at the engine too, without a word to
    // the readers.
    selection.Clear();
    EXPECT_EQ(std::count(reader.heard.begin(), reader.heard.end(), uint32_t(NOTIFY_LIST)), 1);
    EXPECT_EQ(rig.Posted(), (std::vector<std::string>{"149/12"}));
    reader.Unobserve(&selection);
}

TEST(PrxPlaybackManager, ThePlaybackSelectionNamesPlaybacksThroughIt)
{
    PlaybackRig rig;
    rig.Banks(0, 2);
    CPrxSelectionPlayback& selection = *rig.hub.GetSelectionPlayback();
    // The engine's answer names the proxy.
    rig.FromEngine(Reply(EObjectType::SelectionPlayback, ECommand::GetCount, {}, Number(1)));
    CMacro answer(EObjectType::SelectionPlayback, ECommand::ccGetIndex);
    answer.SetIndex0(0);
    answer.SetIndex1(0);
    answer.SetIndex2(1);
    answer.SetIndex3(3);
    rig.FromEngine(answer);
    EXPECT_EQ(selection.GetItem(0), rig.manager.GetPlayback(0, 1, 3));
    // Its bank going makes the entry empty.
    rig.Banks(0, 0);
    // No new answer for the selection is played in; the entry must stop giving the playback once
    // its bank is released.
    EXPECT_EQ(selection.GetItem(0), nullptr);
}

} // namespace

namespace {

TEST(PrxPlaybackManager, TheHistoryKeepsTheLastSixteenEdits)
{
    PlaybackRig rig;
    CPrxPlaybackBank& bank = *rig.manager.GetBank(0, 0);
    // The engine answers each rename, so that the next one differs.
    for (int step = 1; step <= 17; ++step) {
        bank.SetLabel("L" + std::to_string(step));
        rig.BankLabel(0, 0, "L" + std::to_string(step));
    }
    // Seventeen edits were made and sixteen are kept, so the first rename, whose undo would give
    // back the empty starting label, is gone. Undoing rename n gives label n - 1: the newest step
    // yields L16 and the oldest one left, rename 2, yields L1.
    EXPECT_EQ(rig.hub.GetUndoCount(), 16u);
    rig.Posted();
    while (rig.hub.CanUndo())
        rig.hub.Undo();
    const Lines undone = rig.Posted();
    // Each step posts exactly one line, and the size is settled here before the first and last
    // lines are read.
    ASSERT_EQ(undone.size(), 16u);
    EXPECT_EQ(undone.front(), "61/16@0 \"L16\"");
    // The oldest kept step gives back the label before the second rename.
    EXPECT_EQ(undone.back(), "61/16@0 \"L1\"");
}

} // namespace
