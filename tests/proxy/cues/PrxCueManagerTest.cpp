// The cue-manager and cuelist proxies against an engine the test plays:
// which requests each notification and reply causes, count mirroring, the
// label search and the routing of macros down the tree.
#include "CueProxyRig.h"

#include "engine/vocabulary/Notification.h"
#include "proxy/selection/PrxSelectionCue.h"
#include "utils/digest/DigestBuilder.h"

#include <gtest/gtest.h>

using namespace cuetest;

namespace {

constexpr int32_t kManager = EObjectType::CueManager;
constexpr int32_t kList = EObjectType::CueList;
constexpr int32_t kCue = EObjectType::Cue;
constexpr int32_t kTarget = EObjectType::CueTarget;

// "type/command@at" as the rig writes a request without value.
std::string Ask(int32_t type, int32_t command, const std::string& at = "")
{
    // Requests are compared as text. The address gives the indexes from the cuelist down, so
    // "@1.0" on a cue is cuelist 1, cue 0; the manager has no index and leaves it empty.
    return std::to_string(type) + "/" + std::to_string(command) + at;
}

// A cuelist reads itself again with one request; the engine answers each of
// its reads.
std::vector<std::string> CuelistRefresh(const std::string& at)
{
    // Returned as a list so that it can be compared with Posted() directly or joined into a longer
    // expectation.
    return {Ask(kList, ECommand::ccGetInitialInfo, at)};
}

// Checks each notification for two separate effects: the requests it sends to the engine and what
// the manager's own observers hear.
TEST(PrxCueManager, NotificationsAskForTheCountOrChangeTheList)
{
    struct Case
    {
        uint32_t notification;
        std::vector<std::string> posted;
        std::vector<uint32_t> heard;
    };
    // Asking for the count tells observers nothing yet; they hear of a change when the reply
    // alters the list. NOTIFY_RELEASE is the reverse, passed on without a request, and
    // NOTIFY_MODIFIED does neither.
    const std::vector<Case> cases = {
        {NOTIFY_LIST, {Ask(kManager, ECommand::GetCount)}, {}},
        {NOTIFY_MODIFIED, {}, {}},
        {NOTIFY_RELEASE, {}, {NOTIFY_RELEASE}},
        {NOTIFY_UNKNOWN, {Ask(kManager, ECommand::GetCount)}, {}},
        {NOTIFY_GLOBAL, {Ask(kManager, ECommand::GetCount)}, {}},
        {NOTIFY_CLEAR, {Ask(kManager, ECommand::GetCount)}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.notification);
        // Each row gets its own rig, so no request or notification of one row can show up in the
        // next.
        CueRig rig;
        CHeard heard;
        heard.Observe(&rig.cues);
        rig.FromEngine(Note(kManager, {}, c.notification));
        EXPECT_EQ(rig.Posted(), c.posted);
        EXPECT_EQ(heard.Take(), c.heard);
    }
}

TEST(PrxCueManager, ARemovalNoticeDeletesExactlyThatProxyAndAsksNothing)
{
    CueRig rig;
    rig.Build(5);
    // The pointers are kept to prove identity: the survivors must be the same proxies moved up,
    // not new ones. After the removal before[2] points to a deleted proxy and must not be used.
    std::vector<CPrxCuelist*> before;
    for (int32_t i = 0; i < 5; ++i)
        before.push_back(rig.cues.GetCuelist(i));
    CHeard heard;
    heard.Observe(&rig.cues);

    // Notification 113 carries the removed index in its address. Index 2 goes, so the former 3 and
    // 4 become 2 and 3, while 0 and 1 stay.
    rig.FromEngine(Note(kManager, {2}, 113));
    EXPECT_TRUE(rig.Posted().empty());
    EXPECT_EQ(heard.Take(), std::vector<uint32_t>{NOTIFY_LIST});
    ASSERT_EQ(rig.cues.GetCount(), 4);
    EXPECT_EQ(rig.cues.GetCuelist(1), before[1]);
    EXPECT_EQ(rig.cues.GetCuelist(2), before[3]);
    EXPECT_EQ(rig.cues.GetCuelist(3), before[4]);
    // A proxy's index follows its place in the manager's list, so the former 3 now reports 2.
    EXPECT_EQ(before[3]->GetIndex(), 2);

    // Out of range: nothing changes.
    rig.FromEngine(Note(kManager, {4}, 113));
    // With four cuelists left, 0 to 3 are valid: 4 is the first index past the end and -1 lies
    // just below the start.
    rig.FromEngine(Note(kManager, {-1}, 113));
    EXPECT_EQ(rig.cues.GetCount(), 4);
    EXPECT_TRUE(heard.Take().empty());
}

TEST(PrxCueManager, ASmallerCountDropsTheFirstProxiesAndEverySurvivorReadsItselfAgain)
{
    CueRig rig;
    rig.Build(5);
    CPrxCuelist* third = rig.cues.GetCuelist(2);
    CHeard heard;
    heard.Observe(&rig.cues);

    // Five proxies against a count of 3 leaves two to drop, and they go from the front, so the
    // former index 2 becomes index 0. The count doesn't say which cuelists went, so the survivors
    // may now stand for others and read themselves again.
    rig.FromEngine(Reply(kManager, ECommand::GetCount, {}, Number(3)));
    ASSERT_EQ(rig.cues.GetCount(), 3);
    EXPECT_EQ(rig.cues.GetCuelist(0), third);
    std::vector<std::string> expected;
    for (const char* at : {"@0", "@1", "@2"})
        for (const std::string& line : CuelistRefresh(at))
            expected.push_back(line);
    // Posted() hands out the requests made since its last call, in order, so the same expectation
    // can be used again below.
    EXPECT_EQ(rig.Posted(), expected);
    EXPECT_EQ(heard.Take(), std::vector<uint32_t>{NOTIFY_LIST});

    // The same count again re-reads all and tells no one of a list change.
    rig.FromEngine(Reply(kManager, ECommand::GetCount, {}, Number(3)));
    EXPECT_EQ(rig.Posted(), expected);
    EXPECT_TRUE(heard.Take().empty());
}

// The search compares whole labels without regard to case and returns the lowest index that
// matches.
TEST(PrxCueManager, FindCuelistIgnoresCaseButNotLength)
{
    CueRig rig;
    rig.Build(3);
    rig.FromEngine(Reply(kList, ECommand::GetLabel, {0}, Text("Intro ")));
    rig.FromEngine(Reply(kList, ECommand::GetLabel, {1}, Text("MAIN")));
    rig.FromEngine(Reply(kList, ECommand::GetLabel, {2}, Text("main")));
    // Cuelists 1 and 2 both match "main", and the first one wins although the second has the exact
    // case.
    EXPECT_EQ(rig.cues.FindCuelist("main"), rig.cues.GetCuelist(1));
    // Cuelist 0 is labelled with a trailing space, which counts: the search without it finds
    // nothing, the one with it does.
    EXPECT_EQ(rig.cues.FindCuelist("Intro"), nullptr);
    EXPECT_EQ(rig.cues.FindCuelist("intro "), rig.cues.GetCuelist(0));
    EXPECT_EQ(rig.cues.FindLabelled("MaIn"), rig.cues.GetCuelist(1));
    EXPECT_EQ(rig.cues.GetLabelCount(), 3u);
    // Labels are handed out in the case the engine sent, and an index past the end gives an empty
    // text.
    EXPECT_EQ(rig.cues.GetLabelAt(2), "main");
    EXPECT_EQ(rig.cues.GetLabelAt(3), "");
}

TEST(PrxCueManager, MacrosReachTheirProxyAndTheRestAreDropped)
{
    CueRig rig;
    // Two cuelists, each with two cues and two targets, and one stream in each cue. The addresses
    // below are picked to fall just outside these sizes.
    rig.Build(2, 2, 2, 1);
    // A global variant, a missing cuelist, a missing cue and a missing
    // stream or target all go nowhere.
    for (const CMacro& macro :
         {Note(EObjectType::CueListGlobal, {0}, 0), Note(kList, {2}, 0), Note(kCue, {0, 2}, 0),
          Note(EObjectType::CueStream, {0, 0, 1}, 0), Note(kTarget, {1, 2}, 0),
          Note(EObjectType::CueChange, {0, 0, 0, 0}, 0)})
        rig.FromEngine(macro);
    // Silence is the proof that they were dropped, since notification 0 to a target or stream that
    // exists does cause a request, as the next steps show.
    EXPECT_TRUE(rig.Posted().empty());

    // An address is followed level by level: target 1 of cuelist 1, then stream 0 of cue 0 in
    // cuelist 1. Each asks for its own data and nothing above it.
    rig.FromEngine(Note(kTarget, {1, 1}, 0));
    EXPECT_EQ(rig.Posted(), std::vector<std::string>{Ask(kTarget, ECommand::GetLabel, "@1.1")});
    rig.FromEngine(Note(EObjectType::CueStream, {1, 0, 0}, 0));
    EXPECT_EQ(rig.Posted(), std::vector<std::string>{Ask(EObjectType::CueStream, ECommand::GetCount, "@1.0.0")});
    // The cue's action hears its own macros.
    rig.FromEngine(Reply(EObjectType::CueAction, ECommand::GetLabel, {1, 1}, Text("Go")));
    EXPECT_EQ(rig.CueAt(1, 1).GetAction()->GetLabel(), "Go");
    // The manager's shortcut must give the very object the cue holds, and null where the cuelist
    // has no such cue.
    EXPECT_EQ(rig.cues.GetCueAction(1, 1), rig.CueAt(1, 1).GetAction());
    EXPECT_EQ(rig.cues.GetCueAction(1, 2), nullptr);
}

// A notification that names one property costs one request for that property, addressed to the
// cuelist that was notified.
TEST(PrxCuelist, NotificationsAskForWhatChanged)
{
    struct Case
    {
        uint32_t notification;
        std::vector<int32_t> commands;
    };
    const std::vector<Case> cases = {
        {NOTIFY_LIST, {ECommand::GetCount}},
        {NOTIFY_MODIFIED, {}},
        {NOTIFY_RELEASE, {}},
        {NOTIFY_STATE, {ECommand::GetState}},
        {NOTIFY_TARGET, {ECommand::GetCountTarget}},
        {NOTIFY_INDEX, {ECommand::ccGetIndex}},
        {109, {ECommand::ccGetChase}},
        {116, {ECommand::ccGetTempoDivider}},
        {196, {ECommand::ccGetReleaseTime}},
        {NOTIFY_LABEL, {ECommand::GetLabel}},
    };
    // One rig serves all rows, because Posted() empties the record after each of them.
    CueRig rig;
    rig.Build(3);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.notification);
        rig.FromEngine(Note(kList, {2}, c.notification));
        std::vector<std::string> expected;
        for (int32_t command : c.commands)
            expected.push_back(Ask(kList, command, "@2"));
        EXPECT_EQ(rig.Posted(), expected);
    }
    // Neither 0 nor 66 points to a single property here, so the cuelist reads itself again as a
    // whole.
    for (uint32_t other : {0u, 66u}) {
        rig.FromEngine(Note(kList, {1}, other));
        EXPECT_EQ(rig.Posted(), CuelistRefresh("@1"));
    }
}

// A reply is stored and announced when it differs from the cached value; an equal one is passed
// over in silence, which spares observers needless updates.
TEST(PrxCuelist, RepliesUpdateTheirFieldOnceAndNotify)
{
    CueRig rig;
    rig.Build(1);
    CPrxCuelist& list = rig.List(0);
    // These starting values matter to the table below: its rows use other ones (5, 0, 2 and 0),
    // since a reply equal to the cached value would notify no one and the first check would fail.
    EXPECT_EQ(list.GetTempoDivider(), 3u);
    EXPECT_EQ(list.GetPrecedence(), 1u);
    EXPECT_EQ(list.GetRepeat(), 0u);
    EXPECT_EQ(list.GetState(), 3u);
    CHeard heard;
    heard.Observe(&list);
    struct Case
    {
        int32_t command;
        CArgument value;
        uint32_t notification;
        // Reads the field back through the proxy. It holds the cuelist by reference, so it sees
        // the value as it stands after the reply.
        std::function<bool()> stored;
    };
    const std::vector<Case> cases = {
        {ECommand::GetLabel, Text("Main"), NOTIFY_LABEL, [&] { return list.GetLabel() == "Main"; }},
        {ECommand::ccGetReleaseTime, Time(4), 196, [&] { return list.GetReleaseTime().Equals(CTime(0, 0, 4)); }},
        {ECommand::GetState, CArgument::CArgumentOfPlayState(0), NOTIFY_STATE, [&] { return list.GetState() == 0; }},
        {ECommand::ccGetIndex, Number(7), NOTIFY_INDEX, [&] { return list.GetCurrentIndex() == 7; }},
        {ECommand::ccGetChase, CArgument::CArgumentOfBool(true), 109, [&] { return list.GetChase(); }},
        {ECommand::ccGetTempoDivider, CArgument::CArgumentOfTempoDivider(5), 116,
         [&] { return list.GetTempoDivider() == 5; }},
        {ECommand::ccGetRepeat, Number(2), 291, [&] { return list.GetRepeat() == 2; }},
        {ECommand::ccGetPrecedence, Number(0), 83, [&] { return list.GetPrecedence() == 0; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        rig.FromEngine(Reply(kList, c.command, {0}, c.value));
        EXPECT_TRUE(c.stored());
        EXPECT_EQ(heard.Take(), std::vector<uint32_t>{c.notification});
        // The cached value again notifies no one.
        rig.FromEngine(Reply(kList, c.command, {0}, c.value));
        EXPECT_TRUE(heard.Take().empty());
    }
    // Storing a reply must not lead to a further request.
    EXPECT_TRUE(rig.Posted().empty());
}

TEST(PrxCuelist, ACueCountAsksEveryCueForItselfInOneRun)
{
    CueRig rig;
    rig.Build(2);
    CHeard heard;
    heard.Observe(&rig.List(1));
    // The engine's counter runs on from the start of the rig, so the test needs its value before
    // the reply to count what the reply caused.
    const uint32_t batches = rig.engine.GetReceivedBatchCount();
    rig.FromEngine(Reply(kList, ECommand::GetCount, {1}, Number(2)));
    // One request for each cue, the whole cue at once, all sent as one run
    // that the engine takes as if each had been sent alone.
    EXPECT_EQ(rig.Posted(), (std::vector<std::string>{Ask(kCue, ECommand::ccGetInitialInfo, "@1.0"),
                                                      Ask(kCue, ECommand::ccGetInitialInfo, "@1.1")}));
    EXPECT_EQ(rig.engine.GetReceivedBatchCount() - batches, 2u);
    EXPECT_EQ(heard.Take(), (std::vector<uint32_t>{NOTIFY_LIST, NOTIFY_POSITION}));
}

// The steps are count, digest, label. The count makes each target ask for a digest, and a target
// reads its label when the engine's digest differs from the one of its cached label.
TEST(PrxCuelist, ATargetCountAsksEveryTargetForItsDigestAndOnlyDifferentOnesReadTheirLabel)
{
    CueRig rig;
    rig.Build(1);
    CHeard heard;
    heard.Observe(&rig.List(0));
    rig.FromEngine(Reply(kList, ECommand::GetCountTarget, {0}, Number(2)));
    EXPECT_EQ(rig.Posted(),
              (std::vector<std::string>{Ask(kTarget, ECommand::ccDigest, "@0.0"), Ask(kTarget, ECommand::ccDigest, "@0.1")}));
    EXPECT_EQ(heard.Take(), std::vector<uint32_t>{NOTIFY_TARGET});

    // Target 0 is unnamed in the engine too: its digest equals. Target 1 is "Spot".
    CDigestBuilder empty;
    rig.FromEngine(Reply(kTarget, ECommand::ccDigest, {0, 0}, CArgument::CArgumentOfDigest(empty.GetDigest())));
    EXPECT_TRUE(rig.Posted().empty());
    CDigestBuilder spot;
    // The digest is built from the label alone, as the proxy builds its own; adding anything else
    // here would make equal labels look different.
    spot.AddString("Spot");
    rig.FromEngine(Reply(kTarget, ECommand::ccDigest, {0, 1}, CArgument::CArgumentOfDigest(spot.GetDigest())));
    EXPECT_EQ(rig.Posted(), std::vector<std::string>{Ask(kTarget, ECommand::GetLabel, "@0.1")});
    rig.FromEngine(Reply(kTarget, ECommand::GetLabel, {0, 1}, Text("Spot")));
    // The label is now cached, so the digest that caused a read a moment ago matches and nothing
    // is asked.
    rig.FromEngine(Reply(kTarget, ECommand::ccDigest, {0, 1}, CArgument::CArgumentOfDigest(spot.GetDigest())));
    EXPECT_TRUE(rig.Posted().empty());
    EXPECT_EQ(rig.List(0).GetTarget(1)->GetLabel(), "Spot");
}

TEST(PrxCuelist, TheFeatureListGathersEveryCuesFeaturesOnce)
{
    CueRig rig;
    rig.Build(1, 2, 2, 2);
    // Cue 0: stream 0 has 5 and 2; cue 1: stream 1 has 2 and 7.
    auto change = [&](int32_t cue, int32_t stream, uint32_t count, std::vector<uint32_t> attributes) {
        // The count goes first, so that the stream has its changes by the time the attributes
        // arrive addressed to them by index.
        rig.FromEngine(Reply(EObjectType::CueStream, ECommand::GetCount, {0, cue, stream}, Number(count)));
        for (size_t i = 0; i < attributes.size(); ++i)
            rig.FromEngine(Reply(EObjectType::CueChange, ECommand::GetAttribute,
                                 {0, cue, stream, static_cast<int32_t>(i)}, Number(attributes[i])));
    };
    change(0, 0, 2, {5, 2});
    change(1, 1, 2, {2, 7});
    // Throws away the requests caused by filling the cuelist.
    rig.Posted();
    const CPrxCuelist& list = rig.List(0);
    // Four attributes were sent, but 2 occurs in both cues and counts once. The order is that of
    // first appearance, cue by cue: 5 and 2 from cue 0, then 7 from cue 1.
    ASSERT_EQ(list.GetCountFeature(), 3u);
    EXPECT_EQ(list.GetFeature(0), 5);
    EXPECT_EQ(list.GetFeature(1), 2);
    EXPECT_EQ(list.GetFeature(2), 7);
    // Index 3 is past the end and gives 60 rather than failing.
    EXPECT_EQ(list.GetFeature(3), 60);
}

TEST(PrxCuelist, AddressesAndGettersOutOfRange)
{
    CueRig rig;
    rig.Build(2, 1, 1);
    // Being built with a manager doesn't put a cuelist into that manager's list, so it has no
    // index. One built without a manager must answer -1 as well.
    CPrxCuelist loose(&rig.cues, EObjectType::CueListGlobal);
    EXPECT_EQ(loose.GetIndex(), -1);
    CPrxCuelist orphan(nullptr);
    EXPECT_EQ(orphan.GetIndex(), -1);
    EXPECT_EQ(rig.List(1).GetIndex(), 1);
    EXPECT_EQ(rig.List(1).GetCue(1), nullptr);
    EXPECT_EQ(rig.List(1).GetTarget(1), nullptr);
    EXPECT_EQ(rig.cues.GetCuelist(2), nullptr);
    EXPECT_EQ(rig.cues.GetIndex(&loose), -1);
    EXPECT_EQ(rig.List(0).IndexOfCue(nullptr), -1);
}

TEST(PrxCueManager, TheSelectionsFindCuesAndCuelistsThroughIt)
{
    CueRig rig;
    rig.Build(2, 3);
    // The calls go through the interface that the selections use, not through the manager's own
    // type.
    const CPrxCueSource& source = rig.cues;
    CPrxCue* cue = source.FindCue(1, 2);
    ASSERT_EQ(cue, &rig.CueAt(1, 2));
    EXPECT_EQ(source.GetCuelistIndexOf(cue), 1);
    EXPECT_EQ(source.GetCueIndexOf(cue), 2);
    EXPECT_EQ(source.GetCueCountOf(&rig.List(0)), 3);
    EXPECT_EQ(source.GetCueCountOf(nullptr), 0);
    // With two cuelists of three cues, (1, 2) is the last valid address. One step further in
    // either index gives null.
    EXPECT_EQ(source.FindCue(1, 3), nullptr);
    EXPECT_EQ(source.FindCue(2, 0), nullptr);
    EXPECT_EQ(source.GetCueOf(&rig.List(1), -1), nullptr);
    EXPECT_EQ(source.GetCuelistIndexOf(nullptr), -1);
    // A cue without a cuelist can't be found in any list, so its index is -1, the same as for
    // null.
    CPrxCue loose(nullptr);
    EXPECT_EQ(source.GetCueIndexOf(&loose), -1);
    EXPECT_EQ(source.SubjectOfCue(cue), static_cast<CSubject*>(cue));
    const CPrxCuelistSource& lists = rig.cues;
    EXPECT_EQ(lists.GetCuelist(1), &rig.List(1));
    EXPECT_EQ(lists.GetIndex(&rig.List(1)), 1);
    // The playback proxies find cuelists by label through it.
    rig.FromEngine(Reply(kList, ECommand::GetLabel, {1}, Text("Main")));
    const CPrxCuelistLookup& lookup = rig.cues;
    // This lookup ignores case too, so "MAIN" finds the cuelist labelled "Main".
    EXPECT_EQ(lookup.FindCuelist("MAIN"), &rig.List(1));
    EXPECT_EQ(lookup.LabelOfCuelist(&rig.List(1)), "Main");
    EXPECT_EQ(lookup.LabelOfCuelist(nullptr), "");
    // The hub's cue selection takes this manager as its source.
    ASSERT_NE(rig.hub.GetSelectionCue(), nullptr);
    // The manager implements several interfaces, so the cast picks the one the selection holds and
    // both sides compare as the same pointer type.
    EXPECT_EQ(rig.hub.GetSelectionCue()->GetSource(), static_cast<const CPrxCueSource*>(&rig.cues));
}

} // namespace
