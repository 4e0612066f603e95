// The leaves of the cue mirror, change and target proxies, against an
// engine the test plays: their notification tables, the times a change
// fetches, and the watch sets that windows fill from the cue mirror.
#include "CueProxyRig.h"

#include "engine/vocabulary/Notification.h"
#include "proxy/WatchSet.h"

#include <gtest/gtest.h>

using namespace cuetest;

namespace {

constexpr int32_t kChange = EObjectType::CueChange;
constexpr int32_t kTarget = EObjectType::CueTarget;

// The text of a posted read: type and command, then the address, whose leading @ the caller
// supplies. Nothing follows because these reads carry no value.
std::string Ask(int32_t type, int32_t command, const std::string& at)
{
    return std::to_string(type) + "/" + std::to_string(command) + at;
}

// Two of the notifications ask for nothing and five for a single field, while 0 and 17 ask for all
// six fields in a fixed order. No reply is played between the cases, so each meets the same
// mirror.
TEST(PrxCueChange, NotificationsAskForWhatChangedTimesIncluded)
{
    struct Case
    {
        uint32_t notification;
        std::vector<int32_t> commands;
    };
    const std::vector<Case> cases = {
        {NOTIFY_MODIFIED, {}},
        {NOTIFY_RELEASE, {}},
        {NOTIFY_ARGUMENT, {ECommand::GetArgument}},
        {78, {145}},
        {NOTIFY_DELAY, {ECommand::GetDelay}},
        {NOTIFY_FADE_IN, {ECommand::GetFadeIn}},
        {NOTIFY_FADE_OUT, {ECommand::GetFadeOut}},
        {0, {ECommand::GetAttribute, ECommand::GetArgument, 145, ECommand::GetDelay, ECommand::GetFadeIn,
             ECommand::GetFadeOut}},
        {17, {ECommand::GetAttribute, ECommand::GetArgument, 145, ECommand::GetDelay, ECommand::GetFadeIn,
              ECommand::GetFadeOut}},
    };
    CueRig rig;
    rig.Build(1, 1, 1, 1);
    // The count reply makes change 0, which the notifications address. Taking the posted lines
    // then throws away the requests made while the mirror was built, or the first case would find
    // them among its own.
    rig.FromEngine(Reply(EObjectType::CueStream, ECommand::GetCount, {0, 0, 0}, Number(1)));
    rig.Posted();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.notification);
        rig.FromEngine(Note(kChange, {0, 0, 0, 0}, c.notification));
        std::vector<std::string> expected;
        for (int32_t command : c.commands)
            expected.push_back(Ask(kChange, command, "@0.0.0.0"));
        EXPECT_EQ(rig.Posted(), expected);
    }
}

TEST(PrxCueChange, TimeRepliesAreKeptAndNotified)
{
    CueRig rig;
    rig.Build(1, 1, 1, 1);
    rig.FromEngine(Reply(EObjectType::CueStream, ECommand::GetCount, {0, 0, 0}, Number(1)));
    CPrxCueChange& change = *rig.StreamAt(0, 0, 0).GetChange(0);
    CHeard heard;
    heard.Observe(&change);
    struct Case
    {
        int32_t command;
        uint32_t notification;
        std::function<CTime()> read;
    };
    const std::vector<Case> cases = {
        {ECommand::GetDelay, NOTIFY_DELAY, [&] { return change.GetDelay(); }},
        {ECommand::GetFadeIn, NOTIFY_FADE_IN, [&] { return change.GetFadeIn(); }},
        {ECommand::GetFadeOut, NOTIFY_FADE_OUT, [&] { return change.GetFadeOut(); }},
    };
    // Each case gets its own number of seconds, 1, 2 and 3, so a reply kept under the wrong time
    // shows in the getter.
    int seconds = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        rig.FromEngine(Reply(kChange, c.command, {0, 0, 0, 0}, Time(seconds)));
        EXPECT_TRUE(c.read().Equals(CTime(0, 0, seconds)));
        EXPECT_EQ(heard.Take(), std::vector<uint32_t>{c.notification});
        // The same time again must stay silent, since observers hear of changed values, not of
        // replies.
        rig.FromEngine(Reply(kChange, c.command, {0, 0, 0, 0}, Time(seconds)));
        EXPECT_TRUE(heard.Take().empty());
        ++seconds;
    }
    // The times are no part of the digest.
    CPrxCueChange fresh(nullptr);
    EXPECT_TRUE(change.GetDigest().Equals(fresh.GetDigest()));
}

TEST(PrxCueTarget, NotificationsAndLabels)
{
    CueRig rig;
    rig.Build(1, 0, 2);
    CPrxCueTarget& target = *rig.List(0).GetTarget(1);
    CHeard heard;
    heard.Observe(&target);
    for (uint32_t quiet : {NOTIFY_MODIFIED, NOTIFY_RELEASE}) {
        rig.FromEngine(Note(kTarget, {0, 1}, quiet));
        EXPECT_TRUE(rig.Posted().empty());
    }
    // None of these three numbers is one of the quiet two, and each leads to the same single read
    // of the label.
    for (uint32_t any : {0u, 3u, 1100u}) {
        rig.FromEngine(Note(kTarget, {0, 1}, any));
        EXPECT_EQ(rig.Posted(), std::vector<std::string>{Ask(kTarget, ECommand::GetLabel, "@0.1")});
    }
    rig.FromEngine(Reply(kTarget, ECommand::GetLabel, {0, 1}, Text("Spot")));
    rig.FromEngine(Reply(kTarget, ECommand::GetLabel, {0, 1}, Text("Spot")));
    rig.FromEngine(Reply(kTarget, ECommand::GetLabel, {0, 1}, Text("spot")));
    // Three replies give two notifications: the second "Spot" changes nothing, while "spot"
    // differs by case alone and counts as a new label.
    EXPECT_EQ(heard.Take(), (std::vector<uint32_t>{NOTIFY_LABEL, NOTIFY_LABEL}));
    EXPECT_EQ(target.GetIndex(), 1);
    EXPECT_EQ(target.GetCuelist(), &rig.List(0));
    // A target's notification marks the cuelist's digest stale too.
    rig.List(0).GetDigest();
    // Both digests are computed first so that neither is stale when "Wash" arrives; without that
    // the last check could pass on staleness left by the earlier labels.
    target.GetDigest();
    rig.FromEngine(Reply(kTarget, ECommand::GetLabel, {0, 1}, Text("Wash")));
    EXPECT_TRUE(rig.List(0).IsStale());
}

// Each fill replaces what the set held, as the counts show: 2 cuelists, then 2 x 4 = 8 targets and
// not 10, then the 3 cues and 4 targets of one cuelist and the 4 streams of one cue.
TEST(PrxCueWatchSets, TheFillsWalkTheCueMirror)
{
    CueRig rig;
    rig.Build(2, 3, 4, 4);
    rig.FromEngine(Reply(EObjectType::CueStream, ECommand::GetCount, {1, 2, 3}, Number(2)));
    rig.FromEngine(Reply(EObjectType::CueStream, ECommand::GetCount, {1, 2, 0}, Number(1)));
    CObserver area;
    CWatchSet set;
    rig.cues.ObserveCuelists(&area, &set);
    EXPECT_EQ(set.GetCount(), 2u);
    rig.cues.ObserveTargets(&area, &set);
    EXPECT_EQ(set.GetCount(), 8u);
    EXPECT_TRUE(set.Contains(rig.List(1).GetTarget(3)));
    rig.List(1).ObserveCues(&area, &set);
    EXPECT_EQ(set.GetCount(), 3u);
    rig.List(1).ObserveTargets(&area, &set);
    EXPECT_EQ(set.GetCount(), 4u);
    rig.CueAt(1, 2).ObserveStreams(&area, &set);
    EXPECT_EQ(set.GetCount(), 4u);
    rig.CueAt(1, 2).ObserveChanges(&area, &set);
    // Stream 3 has two changes, stream 0 has one and the other two have none: 2 + 1 = 3.
    EXPECT_EQ(set.GetCount(), 3u);
    EXPECT_TRUE(set.Contains(rig.StreamAt(1, 2, 3).GetChange(1)));
    // A cuelist that goes takes its subjects out of the set's reach.
    rig.FromEngine(Reply(EObjectType::CueManager, ECommand::GetCount, {}, Number(1)));
    // The cuelist that went held the three changes in the set, so this clears a set whose subjects
    // have been released.
    set.Clear(&area);
}

} // namespace
