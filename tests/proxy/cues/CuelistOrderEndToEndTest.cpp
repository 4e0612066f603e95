// The order of removals and moves the cue mirrors send, over the real
// engine thread: cues picked in any order leave exactly, a block of
// cuelists moved towards an end stays a block and stops there, and one undo
// puts everything back. Then the cuelist selection's clear, select-all,
// next and previous, and the cue-target selection's next and previous over
// the mirrored targets.
#include "CueEngineRig.h"

#include "engine/selection/SelectionSlots.h"
#include "proxy/cues/PrxCueTarget.h"
#include "proxy/selection/PrxSelectionCueTarget.h"
#include "proxy/selection/PrxSelectionCuelist.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace cuetest;

namespace {

// Cuelists "L0" .. "L<lists-1>"; the first holds cues "C0" .. "C<cues-1>"
// and targets "T0" .. "T<targets-1>".
std::string Show(int lists, int cues, int targets)
{
    std::string text = "<show><cuelists>";
    for (int l = 0; l < lists; ++l) {
        text += "<cuelist label=\"L" + std::to_string(l) + "\"><targets>";
        // Only the first cuelist gets targets and cues, as both inner loops ask for l == 0; the
        // others are bare labels. Show(2, 0, 3) thus gives L0 with T0 to T2 and an empty L1, which
        // the target test uses as its cuelist without targets.
        for (int t = 0; l == 0 && t < targets; ++t)
            text += "<target>T" + std::to_string(t) + "</target>";
        text += "</targets><cues>";
        // Numbers run one ahead of labels: C0 is cue 1.0 and C7 is cue 8.0. The tests compare
        // labels, so an expected text names original positions.
        for (int c = 0; l == 0 && c < cues; ++c)
            text += "<cue number=\"" + std::to_string(c + 1) + ".0\" label=\"C" + std::to_string(c) + "\"/>";
        text += "</cues></cuelist>";
    }
    return text + "</cuelists></show>";
}

// Joins the labels in mirror order with single spaces, so that one string comparison checks which
// cues are there and their order. An empty cuelist gives an empty string.
std::string CueLabels(const CPrxCuelist& list)
{
    std::string text;
    for (uint32_t c = 0; c < list.GetCount(); ++c)
        text += (c ? " " : "") + list.GetCue(c)->GetLabel();
    return text;
}

std::string CuelistLabels(CPrxCueManager& cues)
{
    std::string text;
    for (int32_t l = 0; l < cues.GetCount(); ++l)
        text += (l ? " " : "") + cues.GetCuelist(l)->GetLabel();
    return text;
}

class CuelistOrderEndToEndTest : public CueEngineRig
{
protected:
    // The callback supplies the cuelist selection's slot, because that selection steps through the
    // engine. Any other slot it is asked about gets an empty CPartSlot.
    CuelistOrderEndToEndTest()
        : CueEngineRig([](EPartSlot slot, CEngine& owner) {
              if (slot == EPartSlot::SelectionCuelist)
                  return MakeSelectionCuelistSlot(owner);
              return CPartSlot{};
          })
    {
    }

    // A failed ASSERT in here returns from Load only; the calling test goes on with whatever was
    // mirrored.
    void Load(int lists, int cueCount, int targets)
    {
        Ask(Show(lists, cueCount, targets));
        ASSERT_TRUE(Agrees()) << DescribeMirror(cues);
    }

    // Applies the edit, waits until the engine and the mirror show the
    // change, and returns what the engine's description then reads.
    void Edit(const std::function<void()>& edit)
    {
        // Must be read before the edit: Settle is given the old description to tell when the
        // change has come through.
        const std::string before = Ask().first;
        edit();
        Settle(before, false);
    }

    // Takes back exactly one undo step. Callers then compare with the order before the edit, so an
    // edit that had split into several steps would be only partly restored and fail there.
    void UndoOnce()
    {
        const std::string before = Ask().first;
        hub.Undo();
        Settle(before, false);
    }
};

TEST_F(CuelistOrderEndToEndTest, CuesPickedInAnyOrderLeaveExactlyAndComeBackWithOneUndo)
{
    struct Case
    {
        const char* what;
        std::vector<uint32_t> picked;
        const char* left;
    };
    // Positions refer to the whole list. Removing 2 and then 5 one by one would take C6, since
    // everything behind C2 moves up; the expected text has C5 gone in both orders. In the last
    // case the duplicate must not take a neighbour along: only C4 leaves and seven cues remain.
    const Case cases[] = {
        {"5 then 2", {5, 2}, "C0 C1 C3 C4 C6 C7"},
        {"2 then 5", {2, 5}, "C0 C1 C3 C4 C6 C7"},
        {"7, 0 and 3", {7, 0, 3}, "C1 C2 C4 C5 C6"},
        {"the same cue twice", {4, 4}, "C0 C1 C2 C3 C5 C6 C7"},
    };
    Load(1, 8, 0);
    CPrxCuelist& list = *cues.GetCuelist(0);
    const std::string whole = CueLabels(list);
    for (const Case& each : cases) {
        // Looked up anew in each round, after the undo of the round before, so no pointer to a cue
        // that has been removed is used again.
        std::vector<CPrxCue*> picked;
        for (uint32_t position : each.picked)
            picked.push_back(list.GetCue(position));
        Edit([&] { list.RemoveCues(picked); });
        EXPECT_EQ(CueLabels(list), each.left) << each.what;
        UndoOnce();
        EXPECT_EQ(CueLabels(list), whole) << each.what;
        // The labels cover names and order only; this compares the whole mirror with the engine
        // before the next case builds on it.
        ASSERT_TRUE(Agrees()) << each.what;
    }
}

TEST_F(CuelistOrderEndToEndTest, ABlockOfCuelistsMovesTogetherAndStopsAtTheEnd)
{
    struct Case
    {
        const char* what;
        std::vector<int32_t> picked;
        int32_t offset;
        const char* after;
    };
    // The offset is cut to the room the block has. With 2 and 3 down by three, only L4 lies behind
    // them, so they move one place; with 1 and 2 up by two, only L0 lies ahead, so again one. In
    // the case of 2 and 4, L4 is at the end already and L2 passes L3 to stand right before it.
    const Case cases[] = {
        {"2 and 3 down", {2, 3}, 1, "L0 L1 L4 L2 L3"},
        {"3 and 2 down, listed backwards", {3, 2}, 1, "L0 L1 L4 L2 L3"},
        {"2 and 3 up", {2, 3}, -1, "L0 L2 L3 L1 L4"},
        {"3 and 4 down, already at the end", {3, 4}, 1, "L0 L1 L2 L3 L4"},
        {"0 and 1 up, already at the top", {1, 0}, -1, "L0 L1 L2 L3 L4"},
        {"2 and 4 down: 4 stays, 2 closes up", {2, 4}, 1, "L0 L1 L3 L2 L4"},
        {"2 and 3 down by three: stop at the end", {2, 3}, 3, "L0 L1 L4 L2 L3"},
        {"1 and 2 up by two: stop at the top", {1, 2}, -2, "L1 L2 L0 L3 L4"},
    };
    Load(5, 0, 0);
    const std::string whole = CuelistLabels(cues);
    for (const Case& each : cases) {
        std::vector<CPrxCuelist*> picked;
        for (int32_t position : each.picked)
            picked.push_back(cues.GetCuelist(position));
        // Counted before the move, so that a move without effect can be shown to add no undo step.
        const size_t steps = hub.GetUndoCount();
        const std::string before = Ask().first;
        cues.MoveCuelists(picked, each.offset);
        // An expected order equal to the starting one marks a case without movement. It takes its
        // own path because Settle waits for a change, and none comes here.
        if (std::string(each.after) == whole) {
            // Nothing moves: the engine keeps its order and no undo step waits.
            ASSERT_TRUE(Agrees());
            EXPECT_EQ(CuelistLabels(cues), whole) << each.what;
            EXPECT_EQ(Ask().first, before) << each.what;
            EXPECT_EQ(hub.GetUndoCount(), steps) << each.what;
            // Skips the undo as well, since this case left no step to take back.
            continue;
        }
        Settle(before, false);
        EXPECT_EQ(CuelistLabels(cues), each.after) << each.what;
        UndoOnce();
        EXPECT_EQ(CuelistLabels(cues), whole) << each.what;
    }
}

TEST_F(CuelistOrderEndToEndTest, TheCuelistSelectionClearsAtOnceAndStepsThroughTheEngine)
{
    Load(4, 0, 0);
    CPrxSelectionCuelist& selection = *hub.GetSelectionCuelist();
    // A null item is written as "?", so it shows up in the failure text instead of being
    // dereferenced.
    const auto selected = [&] {
        std::string text;
        for (size_t i = 0; i < selection.GetCount(); ++i) {
            const CPrxCuelist* list = selection.GetItem(i);
            text += (i ? " " : "") + (list ? list->GetLabel() : std::string("?"));
        }
        return text;
    };
    // Runs frames until the selection reads as wanted, because the engine's answer arrives over
    // its own thread; false means it never did.
    const auto reaches = [&](const std::string& wanted) {
        return FramesUntil([&] { return selected() == wanted; });
    };

    selection.SelectAll();
    ASSERT_TRUE(reaches("L0 L1 L2 L3")) << selected();
    // Clear empties the mirror before the engine answers, with one NOTIFY_LIST.
    struct CHeard : CObserver
    {
        std::vector<uint32_t> numbers;
        void OnNotify(CSubject*, uint32_t number) override { numbers.push_back(number); }
    } heard;
    // Observed only once the selection is filled, so the notifications of SelectAll are not among
    // those counted.
    heard.Observe(&selection);
    selection.Clear();
    EXPECT_EQ(selection.GetCount(), 0u);
    EXPECT_EQ(heard.numbers, std::vector<uint32_t>{NOTIFY_LIST});
    selection.Clear();
    EXPECT_EQ(heard.numbers.size(), 1u) << "an empty mirror says nothing";
    // Stops listening before more frames run, so what the engine's answers cause is not recorded.
    heard.Unobserve(&selection);
    ASSERT_TRUE(reaches(""));

    struct Step
    {
        void (CPrxSelectionCuelist::*step)();
        const char* after;
    };
    selection.Set(cues.GetCuelist(2));
    ASSERT_TRUE(reaches("L2"));
    // Each step starts where the last one ended: from L2 to L3, past the end to L0, back over the
    // start to L3, then L2. Both wraps are covered with four cuelists.
    const Step steps[] = {
        {&CPrxSelectionCuelist::Next, "L3"},
        {&CPrxSelectionCuelist::Next, "L0"},
        {&CPrxSelectionCuelist::Previous, "L3"},
        {&CPrxSelectionCuelist::Previous, "L2"},
    };
    for (const Step& step : steps) {
        (selection.*step.step)();
        EXPECT_TRUE(reaches(step.after)) << step.after << " got " << selected();
    }
}

TEST_F(CuelistOrderEndToEndTest, TheTargetSelectionStepsThroughTheMirroredTargetsAndWraps)
{
    Load(2, 0, 3);
    CPrxCuelist& list = *cues.GetCuelist(0);
    ASSERT_EQ(list.GetCountTarget(), 3u);
    CPrxSelectionCueTarget& selection = *hub.GetSelectionCueTarget();
    // Any count but one is returned as text, which makes a wrong selection size readable in the
    // failure. The cast relies on the selected item being a CPrxCueTarget.
    const auto only = [&]() -> std::string {
        if (selection.GetCount() != 1)
            return "count " + std::to_string(selection.GetCount());
        return static_cast<CPrxCueTarget*>(selection.GetItem(0))->GetLabel();
    };
    struct Case
    {
        const char* what;
        std::vector<int32_t> before;
        bool next;
        const char* after;
    };
    // With nothing selected, next starts at the first target and previous at the last. In the
    // final case T1 is listed before T0, and the step goes from T1 to T2; a step from T0 would
    // have given T1.
    const Case cases[] = {
        {"next from nothing", {}, true, "T0"},
        {"previous from nothing", {}, false, "T2"},
        {"next from the first", {0}, true, "T1"},
        {"next from the last wraps", {2}, true, "T0"},
        {"previous from the first wraps", {0}, false, "T2"},
        {"previous from the last", {2}, false, "T1"},
        {"next from the first of two", {1, 0}, true, "T2"},
    };
    for (const Case& each : cases) {
        std::vector<CPrxCueTargetItem*> before;
        for (int32_t position : each.before)
            before.push_back(list.GetTarget(static_cast<uint32_t>(position)));
        // Replaces the selection, so no case depends on the one before. The result is read right
        // after the step without running a frame, so the step has to take effect in the mirror
        // itself.
        selection.SetList(before);
        if (each.next)
            selection.SelectNext(&list);
        else
            selection.SelectPrevious(&list);
        EXPECT_EQ(only(), each.after) << each.what;
    }
    // A target of another cuelist counts as none of this one's.
    selection.Set(list.GetTarget(1));
    // L1 has no targets, so there is nothing to step to and T1 of the first cuelist stays
    // selected; a null cuelist leaves it alone too.
    CPrxCuelist& other = *cues.GetCuelist(1);
    selection.SelectNext(&other);
    EXPECT_EQ(only(), "T1") << "a cuelist without targets changes nothing";
    selection.SelectNext(nullptr);
    EXPECT_EQ(only(), "T1");
}

} // namespace
