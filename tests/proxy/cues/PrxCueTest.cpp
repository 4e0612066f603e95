// The cue and cue-stream proxies against an engine the test plays: the
// requests of each notification, the replies, the digest comparison that
// spares unchanged streams, feature lists rebuilt upward and the labels of
// streams.
#include "CueProxyRig.h"

#include "engine/vocabulary/Notification.h"
#include "utils/digest/DigestBuilder.h"

#include <gtest/gtest.h>

using namespace cuetest;

namespace {

constexpr int32_t kCue = EObjectType::Cue;
constexpr int32_t kStream = EObjectType::CueStream;
constexpr int32_t kChange = EObjectType::CueChange;

// Spells a request the way Posted() lists one without an argument: type, slash, command, then the
// position with its indexes from the outside in. "@0.0.2" is stream 2 of cue 0 in cuelist 0. The
// caller writes the "@" itself; an empty position adds nothing.
std::string Ask(int32_t type, int32_t command, const std::string& at = "")
{
    return std::to_string(type) + "/" + std::to_string(command) + at;
}

// Works out, apart from the mirror, the digest a stream with these changes must have. Each change
// is digested from its attribute and then the text of its value, and the stream takes those
// digests in list order. The order and the kind of each Add call have to match what the proxies
// do, or the comparisons below would find differences that are not there.
CDigest DigestOfChanges(const std::vector<std::pair<uint32_t, CArgument>>& changes)
{
    CDigestBuilder stream;
    for (const auto& [attribute, value] : changes) {
        CDigestBuilder change;
        change.AddInt(static_cast<int32_t>(attribute));
        change.AddString(value.ToText());
        stream.AddDigest(change.GetDigest());
    }
    return stream.GetDigest();
}

// One request must cover the whole cue, not one per field. The second cue is used so that a
// request addressed to position 0 by mistake would fail.
TEST(PrxCue, NotificationZeroAsksForTheWholeCueAtOnce)
{
    CueRig rig;
    rig.Build(1, 2);
    rig.FromEngine(Note(kCue, {0, 1}, 0));
    EXPECT_EQ(rig.Posted(), std::vector<std::string>{Ask(kCue, ECommand::ccGetInitialInfo, "@0.1")});
}

// A notification carries no value, so the mirror can only ask for it. The rows with -1 prove the
// opposite case: their expected list stays empty, and a request would fail the comparison.
TEST(PrxCue, SingleNotificationsAskForOneValue)
{
    struct Case
    {
        uint32_t notification;
        int32_t command; // -1: nothing
    };
    const std::vector<Case> cases = {
        {NOTIFY_LIST, ECommand::GetCount},       {NOTIFY_MODIFIED, -1},
        {NOTIFY_RELEASE, -1},                    {NOTIFY_STATE, ECommand::GetState},
        {NOTIFY_FADE_IN, ECommand::GetFadeIn},   {NOTIFY_FADE_OUT, ECommand::GetFadeOut},
        {NOTIFY_DELAY, ECommand::GetDelay},      {90, ECommand::GetCondition},
        {91, ECommand::GetWait},                 {NOTIFY_POSITION, ECommand::GetPosition},
        {NOTIFY_LABEL, ECommand::GetLabel},
    };
    CueRig rig;
    rig.Build(1, 1);
    CHeard heard;
    heard.Observe(&rig.CueAt(0, 0));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.notification);
        rig.FromEngine(Note(kCue, {0, 0}, c.notification));
        std::vector<std::string> expected;
        if (c.command >= 0)
            expected.push_back(Ask(kCue, c.command, "@0.0"));
        EXPECT_EQ(rig.Posted(), expected);
    }
    // The engine's release of a cue reaches no observer.
    EXPECT_TRUE(heard.Take().empty());
    // The release row has run by now, yet the cue is still in its cuelist: a release alone does
    // not shorten the mirror.
    EXPECT_EQ(rig.List(0).GetCount(), 1u);
}

// Each reply is sent twice. The first stores the value and notifies exactly once; the second
// brings the value already held and must stay silent.
TEST(PrxCue, RepliesUpdateTheirFieldOnceAndNotify)
{
    CueRig rig;
    rig.Build(1, 1);
    CPrxCue& cue = rig.CueAt(0, 0);
    // The starting values matter: the rows below send condition 1 and state 2, which differ from 3
    // and 4. A row that sent the value already held would notify nobody and fail.
    EXPECT_EQ(cue.GetCondition(), 3u);
    EXPECT_EQ(cue.GetRunPhase(), 4u);
    CHeard heard;
    heard.Observe(&cue);
    struct Case
    {
        int32_t command;
        CArgument value;
        uint32_t notification;
        // Runs after the reply and reads the cue through the captured reference, so it sees the
        // new value and not the one from when the table was built.
        std::function<bool()> stored;
    };
    const std::vector<Case> cases = {
        {ECommand::GetLabel, Text("Blue"), NOTIFY_LABEL, [&] { return cue.GetLabel() == "Blue"; }},
        {ECommand::GetState, CArgument::CArgumentOfCueState(2), NOTIFY_STATE, [&] { return cue.GetRunPhase() == 2; }},
        {ECommand::GetCondition, CArgument::CArgumentOfCueCondition(1), 90, [&] { return cue.GetCondition() == 1; }},
        {ECommand::GetPosition, Time(3), NOTIFY_POSITION, [&] { return cue.GetPosition().Equals(CTime(0, 0, 3)); }},
        {ECommand::GetWait, Time(4), 91, [&] { return cue.GetWait().Equals(CTime(0, 0, 4)); }},
        {ECommand::GetDelay, Time(5), NOTIFY_DELAY, [&] { return cue.GetDelay().Equals(CTime(0, 0, 5)); }},
        {ECommand::GetFadeIn, Time(6), NOTIFY_FADE_IN, [&] { return cue.GetFadeIn().Equals(CTime(0, 0, 6)); }},
        {ECommand::GetFadeOut, Time(7), NOTIFY_FADE_OUT, [&] { return cue.GetFadeOut().Equals(CTime(0, 0, 7)); }},
        {228, CArgument::CArgumentOfCueNumber(CCueNumber(4, 5)), 265,
         [&] { return cue.GetLink() == CCueNumber(4, 5); }},
        {230, CArgument::CArgumentOfCueNumber(CCueNumber(2, 1)), 266,
         [&] { return cue.GetNumber() == CCueNumber(2, 1); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        rig.FromEngine(Reply(kCue, c.command, {0, 0}, c.value));
        EXPECT_TRUE(c.stored());
        EXPECT_EQ(heard.Take(), std::vector<uint32_t>{c.notification});
        rig.FromEngine(Reply(kCue, c.command, {0, 0}, c.value));
        EXPECT_TRUE(heard.Take().empty());
    }
    // Posted() gathers everything since it was last called, so this covers all rows: a reply with
    // a single value leads to no further request.
    EXPECT_TRUE(rig.Posted().empty());
}

// The count decides how each stream is read. Streams already in the mirror can be compared by
// digest, while those the count has just added have no content yet and start with their own count.
TEST(PrxCue, AStreamCountAsksTheStreamsKeptForTheirDigestAndNewOnesForTheirCount)
{
    CueRig rig;
    rig.Build(1, 1);
    // New streams have nothing to compare: each asks for its count.
    rig.FromEngine(Reply(kCue, ECommand::GetCount, {0, 0}, Number(2)));
    EXPECT_EQ(rig.Posted(),
              (std::vector<std::string>{Ask(kStream, ECommand::GetCount, "@0.0.0"), Ask(kStream, ECommand::GetCount, "@0.0.1")}));
    // One more: the two kept compare their digests, the new one counts.
    rig.FromEngine(Reply(kCue, ECommand::GetCount, {0, 0}, Number(3)));
    EXPECT_EQ(rig.Posted(), (std::vector<std::string>{Ask(kStream, ECommand::ccDigest, "@0.0.0"),
                                                      Ask(kStream, ECommand::ccDigest, "@0.0.1"),
                                                      Ask(kStream, ECommand::GetCount, "@0.0.2")}));
    // Fewer: those left are kept ones, and compare their digests.
    rig.FromEngine(Reply(kCue, ECommand::GetCount, {0, 0}, Number(1)));
    EXPECT_EQ(rig.Posted(), std::vector<std::string>{Ask(kStream, ECommand::ccDigest, "@0.0.0")});
}

// Follows one stream down the levels: its digest differs, so its count is read; the count creates
// changes, which are read whole; a later count makes each change compare its digest, and only a
// change that differs is read again, field by field.
TEST(PrxCueStream, OnlyADifferentDigestReadsTheChangesAndThenEveryChangeComparesItsOwn)
{
    CueRig rig;
    rig.Build(1, 1, 1, 1);
    // An empty stream in the engine too: nothing to read.
    rig.FromEngine(Reply(kStream, ECommand::ccDigest, {0, 0, 0}, CArgument::CArgumentOfDigest(DigestOfChanges({}))));
    EXPECT_TRUE(rig.Posted().empty());

    const CArgument level = CArgument::CArgumentOfFloat(0.5f);
    // The first change differs from a newly made one in attribute and value. The second, 60 with
    // an empty argument, is just what the mirror gives a new change, so it will match without
    // being read.
    const CDigest engine = DigestOfChanges({{3, level}, {60, CArgument()}});
    rig.FromEngine(Reply(kStream, ECommand::ccDigest, {0, 0, 0}, CArgument::CArgumentOfDigest(engine)));
    EXPECT_EQ(rig.Posted(), std::vector<std::string>{Ask(kStream, ECommand::GetCount, "@0.0.0")});
    // New changes have nothing to compare: each reads everything at once.
    rig.FromEngine(Reply(kStream, ECommand::GetCount, {0, 0, 0}, Number(2)));
    EXPECT_EQ(rig.Posted(), (std::vector<std::string>{Ask(kChange, ECommand::ccGetInitialInfo, "@0.0.0.0"),
                                                      Ask(kChange, ECommand::ccGetInitialInfo, "@0.0.0.1")}));
    // The same count again: the changes kept compare their digests.
    rig.FromEngine(Reply(kStream, ECommand::GetCount, {0, 0, 0}, Number(2)));
    EXPECT_EQ(rig.Posted(), (std::vector<std::string>{Ask(kChange, ECommand::ccDigest, "@0.0.0.0"),
                                                      Ask(kChange, ECommand::ccDigest, "@0.0.0.1")}));

    // The second change is a fresh one in the engine too: not fetched.
    CDigestBuilder fresh;
    fresh.AddInt(60);
    fresh.AddString(CArgument().ToText());
    rig.FromEngine(Reply(kChange, ECommand::ccDigest, {0, 0, 0, 1}, CArgument::CArgumentOfDigest(fresh.GetDigest())));
    EXPECT_TRUE(rig.Posted().empty());
    CDigestBuilder first;
    first.AddInt(3);
    first.AddString(level.ToText());
    // The requests for the first information were never answered, so change 0 still holds its
    // starting values and its digest differs from the one for attribute 3 at 0.5. Its fields are
    // now asked for one by one.
    rig.FromEngine(Reply(kChange, ECommand::ccDigest, {0, 0, 0, 0}, CArgument::CArgumentOfDigest(first.GetDigest())));
    EXPECT_EQ(rig.Posted(), (std::vector<std::string>{
                                Ask(kChange, ECommand::GetAttribute, "@0.0.0.0"), Ask(kChange, ECommand::GetArgument, "@0.0.0.0"),
                                Ask(kChange, 145, "@0.0.0.0"), Ask(kChange, ECommand::GetDelay, "@0.0.0.0"),
                                Ask(kChange, ECommand::GetFadeIn, "@0.0.0.0"), Ask(kChange, ECommand::GetFadeOut, "@0.0.0.0")}));
    // Answering two of the six requests is enough, because the digest of a change is made from its
    // attribute and value only.
    rig.FromEngine(Reply(kChange, ECommand::GetAttribute, {0, 0, 0, 0}, Number(3)));
    rig.FromEngine(Reply(kChange, ECommand::GetArgument, {0, 0, 0, 0}, level));

    // Now the stream's digest is the engine's, and a repeated count with an
    // unchanged list still asks every change.
    EXPECT_TRUE(rig.StreamAt(0, 0, 0).GetDigest().Equals(engine));
    rig.FromEngine(Reply(kStream, ECommand::ccDigest, {0, 0, 0}, CArgument::CArgumentOfDigest(engine)));
    EXPECT_TRUE(rig.Posted().empty());
    // A matching stream digest stops the reading, but a count does not look at that digest: both
    // changes are asked again.
    rig.FromEngine(Reply(kStream, ECommand::GetCount, {0, 0, 0}, Number(2)));
    EXPECT_EQ(rig.Posted().size(), 2u);
}

// A change lies two levels below the cue, so a new value has to reach the stream and the cue, or
// either would go on comparing an outdated digest with the engine's.
TEST(PrxCueStream, AChangedValueMakesTheStreamAndCueDigestsStale)
{
    CueRig rig;
    rig.Build(1, 1, 1, 1);
    rig.FromEngine(Reply(kStream, ECommand::GetCount, {0, 0, 0}, Number(1)));
    // The attribute is set before the digests are taken, so that the value is the only thing that
    // differs afterwards.
    rig.FromEngine(Reply(kChange, ECommand::GetAttribute, {0, 0, 0, 0}, Number(3)));
    rig.Posted();
    CPrxCue& cue = rig.CueAt(0, 0);
    const CDigest before = cue.GetDigest();
    const CDigest streamBefore = rig.StreamAt(0, 0, 0).GetDigest();
    rig.FromEngine(Reply(kChange, ECommand::GetArgument, {0, 0, 0, 0}, CArgument::CArgumentOfFloat(0.25f)));
    // The stale marks are checked before GetDigest is called again, since that call has to work
    // the digest out anew.
    EXPECT_TRUE(rig.StreamAt(0, 0, 0).IsStale());
    EXPECT_TRUE(cue.IsStale());
    EXPECT_FALSE(rig.StreamAt(0, 0, 0).GetDigest().Equals(streamBefore));
    EXPECT_FALSE(cue.GetDigest().Equals(before));
    // An engine digest equal to the new one asks for nothing.
    rig.FromEngine(Reply(kCue, ECommand::ccDigest, {0, 0}, CArgument::CArgumentOfDigest(cue.GetDigest())));
    EXPECT_TRUE(rig.Posted().empty());
    // The earlier digest now plays an engine whose cue differs. A cue that differs is read whole
    // with one request, unlike a stream, which asks for its count first.
    rig.FromEngine(Reply(kCue, ECommand::ccDigest, {0, 0}, CArgument::CArgumentOfDigest(before)));
    EXPECT_EQ(rig.Posted(), std::vector<std::string>{Ask(kCue, ECommand::ccGetInitialInfo, "@0.0")});
}

TEST(PrxCueStream, FeatureListsAreRebuiltUpwardAndNeverHold60)
{
    CueRig rig;
    rig.Build(1, 1, 2, 2);
    CHeard onList, onCue, onStream;
    onList.Observe(&rig.List(0));
    onCue.Observe(&rig.CueAt(0, 0));
    onStream.Observe(&rig.StreamAt(0, 0, 0));
    // The count must go first: it creates the changes that the attribute replies then address by
    // position.
    auto fill = [&](int32_t stream, std::vector<uint32_t> attributes) {
        rig.FromEngine(Reply(kStream, ECommand::GetCount, {0, 0, stream}, Number(static_cast<uint32_t>(attributes.size()))));
        for (size_t i = 0; i < attributes.size(); ++i)
            rig.FromEngine(Reply(kChange, ECommand::GetAttribute, {0, 0, stream, static_cast<int32_t>(i)},
                                 Number(attributes[i])));
    };
    // Of 5, 60, 5, 2 the stream lists 5 and 2: the repeated 5 counts once, in its first place, and
    // 60 is left out. Index 2 is then past the end, and GetFeature answers 60 there.
    fill(0, {5, 60, 5, 2});
    const CPrxCueStream& stream = rig.StreamAt(0, 0, 0);
    ASSERT_EQ(stream.GetCountFeature(), 2u);
    EXPECT_EQ(stream.GetFeature(0), 5);
    EXPECT_EQ(stream.GetFeature(1), 2);
    EXPECT_EQ(stream.GetFeature(2), 60);
    fill(1, {2, 7});
    const CPrxCue& cue = rig.CueAt(0, 0);
    // The cue joins the lists in stream order and drops repeats: 5 and 2 from stream 0, then only
    // 7 from stream 1, whose 2 is already there.
    EXPECT_EQ(cue.GetFeatures(), (std::vector<int32_t>{5, 2, 7}));
    EXPECT_EQ(cue.GetFeature(3), 60);

    // A new attribute of a change: the change hears 500, then its stream,
    // cue and cuelist rebuild; the order of the notifications runs upward
    // from the cuelist to the stream.
    CHeard onChange;
    onChange.Observe(rig.StreamAt(0, 0, 0).GetChange(1));
    // Empties what the fills above have notified, so that the next Take of each observer shows
    // only the effect of the one reply that follows.
    onList.Take();
    onCue.Take();
    onStream.Take();
    rig.FromEngine(Reply(kChange, ECommand::GetAttribute, {0, 0, 0, 1}, Number(9)));
    EXPECT_EQ(onChange.Take(), std::vector<uint32_t>{NOTIFY_POSITION});
    EXPECT_EQ(onStream.Take(), std::vector<uint32_t>{NOTIFY_POSITION});
    EXPECT_EQ(onCue.Take(), std::vector<uint32_t>{NOTIFY_POSITION});
    EXPECT_EQ(onList.Take(), std::vector<uint32_t>{NOTIFY_POSITION});
    // Change 1 went from 60 to 9, so stream 0 now gives 5, 9, 2. The 9 stands where its change
    // stands, not at the end, and 7 still follows from stream 1.
    EXPECT_EQ(cue.GetFeatures(), (std::vector<int32_t>{5, 9, 2, 7}));
    // A new value notifies only the change.
    rig.FromEngine(Reply(kChange, ECommand::GetArgument, {0, 0, 0, 1}, CArgument::CArgumentOfFloat(1.0f)));
    EXPECT_EQ(onChange.Take(), std::vector<uint32_t>{NOTIFY_ARGUMENT});
    // Feature lists are made from attributes alone, so a new value gives the stream nothing to
    // rebuild.
    EXPECT_TRUE(onStream.Take().empty());
}

// Streams and targets are matched by position only. With two targets and three streams, stream 0
// has a target without a label, stream 1 a labelled one, and stream 2 none at all. An empty label
// therefore differs from "unknown".
TEST(PrxCueStream, TheLabelIsTheTargetsAtTheStreamsPosition)
{
    CueRig rig;
    rig.Build(1, 1, 2, 3);
    rig.FromEngine(Reply(EObjectType::CueTarget, ECommand::GetLabel, {0, 1}, Text("Wash 2")));
    EXPECT_EQ(rig.StreamAt(0, 0, 1).GetLabel(), "Wash 2");
    EXPECT_EQ(rig.StreamAt(0, 0, 0).GetLabel(), "");
    EXPECT_EQ(rig.StreamAt(0, 0, 2).GetLabel(), "unknown");
    // A stream without a parent must still answer: it has no position, hence -1, and so no target
    // to take a label from.
    CPrxCueStream loose(nullptr);
    EXPECT_EQ(loose.GetLabel(), "unknown");
    EXPECT_EQ(loose.GetIndex(), -1);
}

} // namespace
