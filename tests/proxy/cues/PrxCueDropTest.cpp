// The watchers of a cue's streams and changes: the counts the cue and its
// streams keep of them, and what those watchers hear when the mirror drops
// the cue (or its cuelist) while it still stands in memory, waiting to be
// freed a few a frame.
#include "CueProxyRig.h"

#include "engine/vocabulary/Notification.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <string>

using namespace cuetest;

namespace {

constexpr int32_t kManager = EObjectType::CueManager;
constexpr int32_t kList = EObjectType::CueList;
constexpr int32_t kCue = EObjectType::Cue;
constexpr int32_t kStream = EObjectType::CueStream;

// One cuelist of `cues` cues, each of `streams` streams of `changes`
// changes (and as many targets as streams).
void BuildWithChanges(CueRig& rig, uint32_t cues, uint32_t streams, uint32_t changes, uint32_t lists = 1)
{
    rig.Build(lists, cues, streams, streams);
    for (int32_t l = 0; l < static_cast<int32_t>(lists); ++l)
        for (int32_t c = 0; c < static_cast<int32_t>(cues); ++c)
            for (int32_t s = 0; s < static_cast<int32_t>(streams); ++s)
                rig.FromEngine(Reply(kStream, ECommand::GetCount, {l, c, s}, Number(changes)));
    rig.Posted();
}

// The counts as a walk over every stream and change finds them: the cue's
// count of its parts' watchers, and each stream's of its own and its
// changes'. Empty when they agree.
std::string CountsAgainstAWalk(const CPrxCue& cue)
{
    std::string faults;
    size_t cueTotal = 0;
    for (uint32_t s = 0; s < cue.GetCount(); ++s) {
        const CPrxCueStream& stream = *cue.GetStream(s);
        size_t streamTotal = stream.GetObserverCount();
        for (uint32_t k = 0; k < stream.GetCount(); ++k)
            streamTotal += stream.GetChange(k)->GetObserverCount();
        if (stream.GetWatcherCount() != streamTotal)
            faults += " stream " + std::to_string(s) + " counts " + std::to_string(stream.GetWatcherCount()) +
                      ", walk finds " + std::to_string(streamTotal) + ";";
        cueTotal += streamTotal;
    }
    if (cue.GetPartWatcherCount() != cueTotal)
        faults += " cue counts " + std::to_string(cue.GetPartWatcherCount()) + ", walk finds " +
                  std::to_string(cueTotal) + ";";
    return faults;
}

size_t Releases(const CHeard& heard)
{
    return static_cast<size_t>(std::count(heard.heard.begin(), heard.heard.end(), NOTIFY_RELEASE));
}

// Turns, once, to another subject when it hears of a release.
class CTurning : public CObserver
{
public:
    void OnNotify(CSubject* subject, uint32_t notification) override
    {
        if (notification != NOTIFY_RELEASE)
            return;
        ++released[subject];
        if (turnTo && !turned) {
            turned = true;
            Observe(turnTo);
        }
    }
    std::map<CSubject*, int> released;
    CSubject* turnTo = nullptr;
    bool turned = false;
};

TEST(PartWatchers, TheCuesCountFollowsEveryWayAWatcherComesOrGoes)
{
    CueRig rig;
    BuildWithChanges(rig, 2, 3, 2);
    CPrxCue& cue = rig.CueAt(0, 0);
    CPrxCue& other = rig.CueAt(0, 1);
    auto a = std::make_unique<CHeard>();
    CHeard b;
    const auto change = [&](uint32_t c, uint32_t s, uint32_t k) { return rig.StreamAt(0, c, s).GetChange(k); };

    struct SStep
    {
        const char* what;
        std::function<void()> run;
        size_t cueCount;
        size_t otherCount;
    };
    const SStep steps[] = {
        {"a watches a stream", [&] { a->Observe(&rig.StreamAt(0, 0, 0)); }, 1, 0},
        {"a watches a change twice",
         [&] {
             a->Observe(change(0, 0, 1));
             a->Observe(change(0, 0, 1));
         },
         3, 0},
        {"b attaches by hand to a change of another stream", [&] { change(0, 2, 0)->Attach(&b); }, 4, 0},
        {"b attaches by hand to a stream of the other cue", [&] { rig.StreamAt(0, 1, 2).Attach(&b); }, 4, 1},
        {"a leaves the change it watched twice", [&] { a->Unobserve(change(0, 0, 1)); }, 2, 1},
        {"b detaches by hand from the change", [&] { change(0, 2, 0)->Detach(&b); }, 1, 1},
        {"detaching someone not attached", [&] { change(0, 2, 0)->Detach(&b); }, 1, 1},
        {"b watches the first change of stream 1", [&] { b.Observe(change(0, 1, 0)); }, 2, 1},
        {"the engine takes stream 1's first change",
         [&] { rig.FromEngine(Reply(kStream, ECommand::GetCount, {0, 0, 1}, Number(1))); }, 1, 1},
        {"b watches a change of stream 0, a one of the other cue",
         [&] {
             b.Observe(change(0, 0, 1));
             a->Observe(change(1, 1, 1));
         },
         2, 2},
        {"the engine takes the cue's first stream",
         [&] { rig.FromEngine(Reply(kCue, ECommand::GetCount, {0, 0}, Number(2))); }, 0, 2},
        {"a goes", [&] { a.reset(); }, 0, 1},
        {"b leaves everything",
         [&] {
             b.UnobserveAll();
             rig.StreamAt(0, 1, 2).Detach(&b);
         },
         0, 0},
    };
    for (const SStep& step : steps) {
        SCOPED_TRACE(step.what);
        step.run();
        EXPECT_EQ(CountsAgainstAWalk(cue), "");
        EXPECT_EQ(CountsAgainstAWalk(other), "");
        EXPECT_EQ(cue.GetPartWatcherCount(), step.cueCount);
        EXPECT_EQ(other.GetPartWatcherCount(), step.otherCount);
    }
}

TEST(PartWatchers, AWatcherOfAGoneStreamOrChangeIsToldOnceAndLeavesTheCountsAtZero)
{
    CueRig rig;
    BuildWithChanges(rig, 3, 2, 2);
    CHeard ofStream;
    CHeard ofChange;
    CHeard ofCue;
    CHeard ofSurvivor;
    ofStream.Observe(&rig.StreamAt(0, 0, 1));
    ofChange.Observe(rig.StreamAt(0, 0, 0).GetChange(1));
    ofChange.Observe(rig.StreamAt(0, 1, 1).GetChange(0));
    ofCue.Observe(&rig.CueAt(0, 0));
    ofSurvivor.Observe(rig.StreamAt(0, 2, 0).GetChange(0));

    // The engine's list lost its first two cues: their watchers hear of it
    // in the same frame, though the cues wait to be freed.
    rig.FromEngine(Reply(kList, ECommand::GetCount, {0}, Number(1)));
    ASSERT_EQ(rig.List(0).GetCount(), 1u);
    EXPECT_EQ(rig.cues.GetDroppedCueCount(), 2u);
    EXPECT_EQ(Releases(ofStream), 1u);
    EXPECT_EQ(Releases(ofChange), 2u);
    EXPECT_EQ(Releases(ofCue), 1u);
    EXPECT_EQ(Releases(ofSurvivor), 0u);

    // Freeing them tells no one again.
    const std::vector<uint32_t> stream = ofStream.Take();
    const std::vector<uint32_t> changes = ofChange.Take();
    EXPECT_EQ(rig.cues.FreeDropped(), 0u);
    EXPECT_EQ(rig.cues.GetDroppedCueCount(), 0u);
    EXPECT_TRUE(ofStream.Take().empty());
    EXPECT_TRUE(ofChange.Take().empty());
    EXPECT_EQ(Releases(ofCue), 1u);

    // The survivor's counts still follow its watcher; then the whole
    // cuelist goes and the survivor's watcher hears it once.
    EXPECT_EQ(rig.CueAt(0, 0).GetPartWatcherCount(), 1u);
    EXPECT_EQ(CountsAgainstAWalk(rig.CueAt(0, 0)), "");
    rig.FromEngine(Reply(kManager, ECommand::GetCount, {}, Number(0)));
    EXPECT_EQ(Releases(ofSurvivor), 1u);
    EXPECT_EQ(rig.cues.GetDroppedCueCount(), 1u);
    rig.cues.FreeDropped();
    EXPECT_EQ(Releases(ofSurvivor), 1u);
}

// The release walks a cue's streams and a stream's changes from the last;
// a watcher told of a later part turns to an earlier one nobody watched,
// which the walk has not reached yet.
TEST(DroppedMirror, AWatcherTurningToAnUnwatchedPartNotYetReleasedHearsOfItInTheSameDropOnce)
{
    struct SCase
    {
        const char* what;
        // The part first watched and the part turned to, in cue 0.
        std::function<CSubject*(CueRig&)> watched;
        std::function<CSubject*(CueRig&)> turnTo;
        // The engine's report that drops the cue.
        CMacro drop;
    };
    const auto streamAt = [](uint32_t c, uint32_t s) {
        return [c, s](CueRig& rig) -> CSubject* { return &rig.StreamAt(0, c, s); };
    };
    const auto changeAt = [](uint32_t c, uint32_t s, uint32_t k) {
        return [c, s, k](CueRig& rig) -> CSubject* { return rig.StreamAt(0, c, s).GetChange(k); };
    };
    const auto cueAt = [](uint32_t c) { return [c](CueRig& rig) -> CSubject* { return &rig.CueAt(0, c); }; };
    const CMacro cuesGo = Reply(kList, ECommand::GetCount, {0}, Number(0));
    const CMacro cuelistGoes = Reply(kManager, ECommand::GetCount, {}, Number(0));
    const SCase cases[] = {
        {"from a stream's last change to its first", changeAt(0, 1, 1), changeAt(0, 1, 0), cuesGo},
        {"from the last stream to the first", streamAt(0, 2), streamAt(0, 0), cuesGo},
        {"from the last stream to a change of the first", streamAt(0, 2), changeAt(0, 0, 1), cuesGo},
        {"from a change to the stream that holds it", changeAt(0, 1, 1), streamAt(0, 1), cuesGo},
        {"from the last cue's change to the first cue's", changeAt(1, 2, 0), changeAt(0, 0, 0), cuelistGoes},
        {"from the last cue to a stream of the first", cueAt(1), streamAt(0, 1), cuelistGoes},
    };
    for (const SCase& test : cases) {
        SCOPED_TRACE(test.what);
        CueRig rig;
        BuildWithChanges(rig, 2, 3, 2);
        CSubject* watched = test.watched(rig);
        CSubject* turnTo = test.turnTo(rig);
        CTurning watcher;
        watcher.turnTo = turnTo;
        watcher.Observe(watched);

        rig.FromEngine(test.drop);
        EXPECT_TRUE(watcher.turned);
        EXPECT_EQ(watcher.released[watched], 1);
        EXPECT_EQ(watcher.released[turnTo], 1);
        EXPECT_FALSE(watcher.IsObserving(turnTo));

        // Freed later without a word to anyone.
        while (rig.cues.FreeDropped() > 0) {
        }
        EXPECT_EQ(watcher.released[watched], 1);
        EXPECT_EQ(watcher.released[turnTo], 1);
        EXPECT_EQ(watcher.released.size(), 2u);
    }
}

TEST(DroppedMirror, ACuesChangesCountTowardsAFramesFreeingWhetherMirroredWholeOrKeptAsRecords)
{
    for (const bool onDemand : {false, true}) {
        SCOPED_TRACE(onDemand ? "kept as records" : "mirrored whole");
        CueRig rig;
        rig.cues.SetStreamsOnDemand(onDemand);
        BuildWithChanges(rig, 10, 3, 2, 2);
        ASSERT_EQ(rig.cues.GetCuelist(0)->GetCue(0)->HoldsStreams(), !onDemand);
        // One cue is 1 + 3 streams + 6 changes: ten parts, in either form.
        EXPECT_EQ(rig.cues.GetCuelist(0)->GetCue(0)->CountParts(), 10u);
        rig.FromEngine(Reply(kManager, ECommand::GetCount, {}, Number(0)));
        EXPECT_EQ(rig.cues.GetDroppedCueCount(), 20u);
        EXPECT_EQ(rig.cues.FreeDropped(25), 17u);
        EXPECT_EQ(rig.cues.FreeDropped(0), 16u);
    }
}

TEST(DroppedMirror, DroppedCuesAreFreedAFewAFrameOnTheHubsTick)
{
    CueRig rig;
    BuildWithChanges(rig, 10, 3, 2, 2);
    // One cue is 1 + 3 streams + 6 changes: ten parts.
    CPrxCueChange* lastChange = rig.StreamAt(1, 9, 2).GetChange(1);
    rig.FromEngine(Reply(kManager, ECommand::GetCount, {}, Number(0)));
    EXPECT_EQ(rig.cues.GetCount(), 0);
    EXPECT_EQ(rig.cues.GetDroppedCueCount(), 20u);

    EXPECT_EQ(rig.cues.FreeDropped(25), 17u);
    // At least one cue a call, however small the budget.
    EXPECT_EQ(rig.cues.FreeDropped(0), 16u);

    // Turning to a dropped change after the release: told when it is freed.
    CHeard late;
    late.Observe(lastChange);
    rig.hub.Tick(0.04f);
    EXPECT_EQ(rig.cues.GetDroppedCueCount(), 0u);
    EXPECT_EQ(late.Take(), std::vector<uint32_t>{NOTIFY_RELEASE});

    // A mirror that goes with dropped cues still waiting frees them.
    BuildWithChanges(rig, 5, 3, 2, 1);
    rig.FromEngine(Reply(kList, ECommand::GetCount, {0}, Number(1)));
    EXPECT_EQ(rig.cues.GetDroppedCueCount(), 4u);
}

} // namespace
