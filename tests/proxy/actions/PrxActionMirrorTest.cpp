// The show-control proxies following the engine: counts that add and drop
// child proxies (from the front), the requests each notification asks,
// page labels, lookups and the answers stored with their notifications.
#include "ActionProxyRig.h"

#include "engine/vocabulary/Notification.h"
#include "proxy/WatchSet.h"
#include "utils/colour/ColourRgba.h"
#include "utils/time/Time.h"
#include "utils/time/Timecode.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

using namespace actionproxytest;

namespace {

// Drives the action proxies as the engine would: Mirror builds a tree, Answer feeds it one macro,
// and the test compares the proxies' state, what observers heard and the requests sent. Mirror's
// nested lists read from outside in as actionlists, actions and the number of tasks in an action,
// so {{1, 2, 3}, {}, {}} is three lists, the first with three actions. Addresses follow the same
// path, with -1 for unused levels: {0, 2, -1, -1, -1} is the third action of the first list.
// Posted hands over the requests gathered since its last call, so an earlier call decides what a
// later one contains.
constexpr std::int32_t kManager = EObjectType::ActionManager;
constexpr std::int32_t kList = EObjectType::Actionlist;
constexpr std::int32_t kAction = EObjectType::Action;
constexpr std::int32_t kTask = EObjectType::ActionTask;

class PrxActionMirrorTest : public ::testing::Test
{
protected:
    ActionProxyRig rig;
};

// The cases run from the innermost level outwards, because emptying the manager also deletes the
// actions and tasks below its lists. In the opposite order rig.Action(0, 2) would have nothing
// left to refer to.
TEST_F(PrxActionMirrorTest, ACountOfZeroReleasesEveryChildAndTellsTheParentOnce)
{
    struct Case
    {
        const char* what;
        // Parent and child are functions, not stored pointers, so each lookup happens at the
        // moment of use. The same child(0) that gave a proxy before the zero count must give null
        // after it.
        std::function<CSubject*()> parent;
        std::function<CSubject*(int)> child;
        CMacro zero;
    };
    rig.Mirror({{1, 2, 3}, {}, {}});
    const Case cases[] = {
        {"tasks of an action", [&] { return &rig.Action(0, 2); }, [&](int i) { return rig.Action(0, 2).GetTask(i); },
         Macro(kAction, ECommand::GetCount, {0, 2, -1, -1, -1}, U(0))},
        {"actions of a list", [&] { return &rig.List(0); }, [&](int i) { return rig.List(0).GetAction(i); },
         Macro(kList, ECommand::GetCount, {0, -1, -1, -1, -1}, U(0))},
        {"lists of the manager", [&] { return &rig.manager; }, [&](int i) { return rig.manager.GetActionlist(i); },
         Macro(kManager, ECommand::GetCount, {-1, -1, -1, -1, -1}, U(0))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CountingObserver parent;
        // The observers sit behind pointers so that they keep their place in memory when the
        // vector grows, as they are already registered with a proxy by then.
        std::vector<std::unique_ptr<CountingObserver>> children;
        parent.Observe(c.parent());
        // The first null ends the walk, which relies on a lookup one past the last child returning
        // null.
        for (int i = 0; c.child(i); ++i) {
            children.push_back(std::make_unique<CountingObserver>());
            children.back()->Observe(c.child(i));
        }
        // Stops the case if children are missing, since the loop over an empty vector would check
        // nothing and still pass. Mirror provides three at each level: three tasks in action 2,
        // three actions in list 0 and three lists.
        ASSERT_EQ(children.size(), 3u);
        rig.Answer(c.zero);
        EXPECT_EQ(c.child(0), nullptr);
        for (const auto& child : children)
            EXPECT_EQ(child->heard, (std::vector<uint32_t>{NOTIFY_RELEASE}));
        // Counts one notification instead of comparing the whole log, so the parent may hear
        // others as well. Three children go in one step, yet the list change must be told once and
        // not once per child.
        EXPECT_EQ(std::count(parent.heard.begin(), parent.heard.end(), NOTIFY_LIST), 1);
    }
}

// Survivors keep their proxy objects and only change position, so pointers held elsewhere remain
// good. With three actions and a new count of 2, the object at 0 is deleted and the objects at 1
// and 2 become 0 and 1. What they mirrored belonged to their old positions, which is why both must
// ask again.
TEST_F(PrxActionMirrorTest, ACountOneLowerDropsTheFirstChildAndRefreshesTheRestByTheirNewPositions)
{
    rig.Mirror({{0, 0, 0}});
    // Taken before the count arrives, so that the later comparisons prove identity: the same
    // objects moved down, and no new ones were built in their place.
    CPrxAction* second = rig.List(0).GetAction(1);
    CPrxAction* third = rig.List(0).GetAction(2);
    CountingObserver first;
    first.Observe(rig.List(0).GetAction(0));

    rig.Answer(kList, ECommand::GetCount, {0, -1, -1, -1, -1}, U(2));
    EXPECT_EQ(first.heard, (std::vector<uint32_t>{NOTIFY_RELEASE}));
    EXPECT_EQ(rig.List(0).GetAction(0), second);
    EXPECT_EQ(rig.List(0).GetAction(1), third);
    // Each asks for everything under its new position.
    const Lines posted = rig.Posted();
    // Two surviving actions send ten requests apiece, the ten listed for an action in the next
    // test. The block of the second one therefore starts at index 10.
    ASSERT_EQ(posted.size(), 20u);
    EXPECT_EQ(posted[0], T(kAction, ECommand::GetLabel, {0, 0, -1, -1, -1}));
    EXPECT_EQ(posted[10], T(kAction, ECommand::GetLabel, {0, 1, -1, -1, -1}));

    // Once the answers are in, each mirrors the engine's action at its position.
    rig.Answer(kAction, ECommand::GetLabel, {0, 0, -1, -1, -1}, S("Two"));
    // The answer is routed by position and not by history: {0, 1} now reaches the object that
    // stood at position 2 before the count.
    rig.Answer(kAction, ECommand::GetLabel, {0, 1, -1, -1, -1}, S("Three"));
    EXPECT_EQ(second->GetLabel(), "Two");
    EXPECT_EQ(third->GetLabel(), "Three");
}

// The order matters here as well as the set of requests, since the posted lines are compared as a
// sequence. Changing the order in which a proxy refreshes itself fails this test even if the same
// values are asked for.
TEST_F(PrxActionMirrorTest, NotificationZeroAsksForEverythingInTheOrderOfEachLevel)
{
    // One list, one action and one task are enough for the addresses {0}, {0, 0} and {0, 0, 0} to
    // name a proxy.
    rig.Mirror({{1}});
    struct Case
    {
        CMacro notify;
        std::vector<std::int32_t> commands;
    };
    const Case cases[] = {
        {Macro(kList, ECommand::Notify, {0, -1, -1, -1, -1}, U(0)),
         {ECommand::ccGetActive, ECommand::GetLabel, ECommand::GetCount, ECommand::ccGetEnabled, ECommand::ccGetSource,
          ECommand::ccGetIdentifier, ECommand::ccGetPageCount}},
        {Macro(kAction, ECommand::Notify, {0, 0, -1, -1, -1}, U(0)),
         {ECommand::GetLabel, ECommand::GetCount, ECommand::ccGetLearn, ECommand::ccGetActive,
          ECommand::ccGetTriggerType, ECommand::ccGetType, ECommand::GetValue, ECommand::ccGetFlank,
          ECommand::GetColour, ECommand::ccGetConfirm}},
        {Macro(kTask, ECommand::Notify, {0, 0, 0, -1, -1}, U(0)),
         {ECommand::ccGetType, ECommand::ccGetIdentifier, ECommand::ccGetFeature, ECommand::GetFunction,
          ECommand::ccGetArgument1, ECommand::ccGetArgument2}},
        // A notification no table names asks for everything as well.
        {Macro(kTask, ECommand::Notify, {0, 0, 0, -1, -1}, U(NOTIFY_LABEL)),
         {ECommand::ccGetType, ECommand::ccGetIdentifier, ECommand::ccGetFeature, ECommand::GetFunction,
          ECommand::ccGetArgument1, ECommand::ccGetArgument2}},
    };
    for (const Case& c : cases) {
        rig.Answer(c.notify);
        Lines expected;
        // The expected requests are made from the notification itself, so they carry its object
        // type and address. Only the command changes, and the notification's value has to be
        // cleared first because a request carries none.
        CMacro request = c.notify;
        request.ClearValues();
        for (std::int32_t command : c.commands) {
            request.SetCommand(command);
            expected.push_back(Text(request));
        }
        EXPECT_EQ(rig.Posted(), expected);
    }
}

// A notification listed with -1 is known and deliberately silent, which differs from one that is
// not known at that level. NOTIFY_MODIFIED on a task posts nothing, whereas NOTIFY_LABEL on a
// task, as the previous test shows, brings six requests.
TEST_F(PrxActionMirrorTest, EachSingleNotificationAsksForItsOneValue)
{
    rig.Mirror({{1}});
    struct Case
    {
        std::int32_t type;
        std::uint32_t notification;
        std::int32_t request; // -1: none
    };
    const Case cases[] = {
        {kManager, NOTIFY_LIST, ECommand::GetCount},
        {kManager, NOTIFY_MODIFIED, -1},
        {kList, NOTIFY_LIST, ECommand::GetCount},
        {kList, NOTIFY_SOURCE, ECommand::ccGetSource},
        {kList, NOTIFY_ENABLED, ECommand::ccGetEnabled},
        {kList, NOTIFY_ACTIVE, ECommand::ccGetActive},
        {kList, NOTIFY_IDENTIFIER, ECommand::ccGetIdentifier},
        {kList, NOTIFY_LABEL, ECommand::GetLabel},
        {kList, NOTIFY_MODIFIED, -1},
        {kAction, NOTIFY_LIST, ECommand::GetCount},
        {kAction, NOTIFY_TYPE, ECommand::ccGetType},
        {kAction, NOTIFY_ACTIVE, ECommand::ccGetActive},
        {kAction, NOTIFY_VALUE, ECommand::GetValue},
        {kAction, NOTIFY_CONFIRM, ECommand::ccGetConfirm},
        {kAction, NOTIFY_FLANK, ECommand::ccGetFlank},
        {kAction, NOTIFY_LEARN, ECommand::ccGetLearn},
        {kAction, NOTIFY_TRIGGER_TYPE, ECommand::ccGetTriggerType},
        {kAction, NOTIFY_COLOUR1, ECommand::GetColour},
        {kAction, NOTIFY_LABEL, ECommand::GetLabel},
        {kAction, NOTIFY_RELEASE, -1},
        {kTask, NOTIFY_TYPE, ECommand::ccGetType},
        {kTask, NOTIFY_FUNCTION, ECommand::GetFunction},
        {kTask, NOTIFY_FEATURE, ECommand::ccGetFeature},
        {kTask, NOTIFY_ARGUMENT1, ECommand::ccGetArgument1},
        {kTask, NOTIFY_ARGUMENT2, ECommand::ccGetArgument2},
        {kTask, NOTIFY_IDENTIFIER, ECommand::ccGetIdentifier},
        {kTask, NOTIFY_MODIFIED, -1},
        {kTask, NOTIFY_RELEASE, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.type) + " notification " + std::to_string(c.notification));
        // Builds the address from the type: all -1 for the manager, {0} for the list, {0, 0} for
        // the action and {0, 0, 0} for the task. The comparison with kAction needs the action and
        // task types to be numbered at or above it and the manager and list types below it.
        const std::array<std::int32_t, 5> at = {c.type == kManager ? -1 : 0, c.type >= kAction ? 0 : -1,
                                                c.type == kTask ? 0 : -1, -1, -1};
        rig.Answer(c.type, ECommand::Notify, at, U(c.notification));
        // Compares the full list, so a second request or one sent to another level fails as well.
        // For -1 the expected list is empty.
        EXPECT_EQ(rig.Posted(), c.request < 0 ? Lines{} : Lines{T(c.type, c.request, at)});
    }
}

// Sends each answer twice: the first must change the mirror and notify once, the second must be
// silent. For this the values have to differ from what a freshly mirrored proxy holds, so
// ccGetEnabled is answered with false while the other flags get true.
TEST_F(PrxActionMirrorTest, AnswersAreStoredWithTheirNotificationOnlyWhenTheyChangeSomething)
{
    rig.Mirror({{1}});
    CPrxActionlist& list = rig.List(0);
    CPrxAction& action = rig.Action(0, 0);
    CPrxActionTask& task = *action.GetTask(0);
    // One observer watches the list, the action and the task together. A notification that leaks
    // to a neighbouring level therefore shows up as an extra entry in the same log.
    CountingObserver heard;
    heard.Observe(&list);
    heard.Observe(&action);
    heard.Observe(&task);
    struct Case
    {
        CMacro answer;
        uint32_t notification;
    };
    const CColourRgba red = CColourRgba::CColourRgbaOfRgba(255, 0, 0, 255);
    const Case cases[] = {
        {Macro(kList, ECommand::GetLabel, {0, -1, -1, -1, -1}, S("Show")), NOTIFY_LABEL},
        {Macro(kList, ECommand::ccGetEnabled, {0, -1, -1, -1, -1}, CArgument::CArgumentOfBool(false)), NOTIFY_ENABLED},
        {Macro(kList, ECommand::ccGetSource, {0, -1, -1, -1, -1}, U(7)), NOTIFY_SOURCE},
        {Macro(kList, ECommand::ccGetActive, {0, -1, -1, -1, -1}, CArgument::CArgumentOfBool(true)), NOTIFY_ACTIVE},
        {Macro(kList, ECommand::ccGetIdentifier, {0, -1, -1, -1, -1}, U(4)), NOTIFY_IDENTIFIER},
        {Macro(kAction, ECommand::GetLabel, {0, 0, -1, -1, -1}, S("Go")), NOTIFY_LABEL},
        {Macro(kAction, ECommand::GetColour, {0, 0, -1, -1, -1}, CArgument::CArgumentOfColourRgba(red)), NOTIFY_COLOUR1},
        {Macro(kAction, ECommand::GetValue, {0, 0, -1, -1, -1}, S("GO")), NOTIFY_VALUE},
        {Macro(kAction, ECommand::ccGetType, {0, 0, -1, -1, -1}, U(3)), NOTIFY_TYPE},
        {Macro(kAction, ECommand::ccGetLearn, {0, 0, -1, -1, -1}, CArgument::CArgumentOfBool(true)), NOTIFY_LEARN},
        {Macro(kAction, ECommand::ccGetActive, {0, 0, -1, -1, -1}, CArgument::CArgumentOfBool(true)), NOTIFY_ACTIVE},
        {Macro(kAction, ECommand::ccGetFlank, {0, 0, -1, -1, -1}, U(2)), NOTIFY_FLANK},
        {Macro(kAction, ECommand::ccGetTriggerType, {0, 0, -1, -1, -1}, U(9)), NOTIFY_TRIGGER_TYPE},
        {Macro(kAction, ECommand::ccGetConfirm, {0, 0, -1, -1, -1}, CArgument::CArgumentOfBool(true)), NOTIFY_CONFIRM},
        {Macro(kTask, ECommand::ccGetType, {0, 0, 0, -1, -1}, U(19)), NOTIFY_TYPE},
        {Macro(kTask, ECommand::GetFunction, {0, 0, 0, -1, -1}, U(1)), NOTIFY_FUNCTION},
        {Macro(kTask, ECommand::ccGetFeature, {0, 0, 0, -1, -1}, U(2)), NOTIFY_FEATURE},
        {Macro(kTask, ECommand::ccGetArgument1, {0, 0, 0, -1, -1}, U(5)), NOTIFY_ARGUMENT1},
        {Macro(kTask, ECommand::ccGetArgument2, {0, 0, 0, -1, -1}, S("x")), NOTIFY_ARGUMENT2},
        {Macro(kTask, ECommand::ccGetIdentifier, {0, 0, 0, -1, -1}, U(1)), NOTIFY_IDENTIFIER},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Text(c.answer));
        // Emptied before both answers, so that neither an earlier case nor the first answer can
        // hide what the current one causes.
        heard.heard.clear();
        rig.Answer(c.answer);
        EXPECT_EQ(heard.heard, (std::vector<uint32_t>{c.notification}));
        heard.heard.clear();
        rig.Answer(c.answer);
        EXPECT_TRUE(heard.heard.empty());
    }
    // Reads a selection of the values back, because the loop proves only that a notification was
    // sent and not that the right value was stored behind it.
    EXPECT_EQ(list.GetLabel(), "Show");
    EXPECT_EQ(list.GetSourceKind(), 7);
    EXPECT_EQ(action.GetColour(), red);
    EXPECT_EQ(action.GetTriggerValue().GetString(), "GO");
    EXPECT_EQ(action.GetTriggerType(), 9);
    EXPECT_EQ(task.GetKind(), 19);
    EXPECT_EQ(task.GetArgument2().GetString(), "x");
    // An argument of another kind but the same number is a change.
    heard.heard.clear();
    // The table left argument 1 at U(5). Comparing by number alone would treat 5.0f as equal and
    // lose the change of kind.
    rig.Answer(kTask, ECommand::ccGetArgument1, {0, 0, 0, -1, -1}, CArgument::CArgumentOfFloat(5.0f));
    EXPECT_EQ(heard.heard, (std::vector<uint32_t>{NOTIFY_ARGUMENT1}));
}

// Follows the labels through a shrinking page count. From P0 to P4 a count of 3 removes 5 - 3 = 2
// labels at the front, so P2 moves to page 0 until the engine answers the new requests.
TEST_F(PrxActionMirrorTest, APageCountOfThreeOverFiveKeepsThreeAndAsksForThree)
{
    rig.Mirror({{}});
    rig.Answer(kList, ECommand::ccGetPageCount, {0, -1, -1, -1, -1}, U(5));
    // Discards the requests caused by the count of 5, which would otherwise stand in front of the
    // three expected further down.
    rig.Posted();
    for (int page = 0; page < 5; ++page)
        rig.Answer(kList, ECommand::ccGetPageLabel, {0, page, -1, -1, -1}, S("P" + std::to_string(page)));
    // Attached after the five labels have been stored, so the log starts with the new page count
    // and not with their notifications.
    CountingObserver heard;
    heard.Observe(&rig.List(0));

    rig.Answer(kList, ECommand::ccGetPageCount, {0, -1, -1, -1, -1}, U(3));
    EXPECT_EQ(rig.List(0).GetPageCount(), 3u);
    // Surplus labels go from the front.
    EXPECT_EQ(rig.List(0).GetPageLabel(0), "P2");
    EXPECT_EQ(heard.heard, (std::vector<uint32_t>{NOTIFY_PAGES}));
    EXPECT_EQ(rig.Posted(), (Lines{T(kList, ECommand::ccGetPageLabel, {0, 0, -1, -1, -1}),
                                   T(kList, ECommand::ccGetPageLabel, {0, 1, -1, -1, -1}),
                                   T(kList, ECommand::ccGetPageLabel, {0, 2, -1, -1, -1})}));
    // A label for a page the list does not hold is dropped.
    heard.heard.clear();
    // With three pages the valid indexes are 0 to 2, so page 3 is the first one outside. The
    // answer must neither add a page nor notify.
    rig.Answer(kList, ECommand::ccGetPageLabel, {0, 3, -1, -1, -1}, S("P3"));
    EXPECT_TRUE(heard.heard.empty());
}

// Both lists carry the same label apart from case, so the search has two matches and must return
// the first. A part of a label is no match: "Stage" finds nothing.
TEST_F(PrxActionMirrorTest, LookupsFindLabelsInAnyCaseAndNothingOutOfRange)
{
    rig.Mirror({{0, 0}, {}});
    rig.Answer(kList, ECommand::GetLabel, {0, -1, -1, -1, -1}, S("Stage Left"));
    rig.Answer(kList, ECommand::GetLabel, {1, -1, -1, -1, -1}, S("stage left"));
    rig.Answer(kAction, ECommand::GetLabel, {0, 1, -1, -1, -1}, S("Blackout"));
    EXPECT_EQ(rig.manager.FindActionlist("STAGE LEFT"), &rig.List(0));
    EXPECT_EQ(rig.manager.FindActionlist("Stage"), nullptr);
    EXPECT_EQ(rig.List(0).FindAction("bLACKOUT"), &rig.Action(0, 1));
    // Two lists exist, so 2 is the first index past the end. Negative indexes must give null too,
    // since -1 is what IndexOf returns for a proxy it does not find.
    EXPECT_EQ(rig.manager.GetActionlist(2), nullptr);
    EXPECT_EQ(rig.manager.GetActionlist(-1), nullptr);
    EXPECT_EQ(rig.manager.IndexOf(nullptr), -1);
    EXPECT_EQ(rig.List(1).GetFirstAction(), nullptr);
    EXPECT_EQ(rig.List(0).GetLastAction(), &rig.Action(0, 1));
    EXPECT_EQ(rig.List(1).GetIndex(), 1);
    EXPECT_EQ(rig.Action(0, 1).GetIndex(), 1);
}

// An action can belong to an actionlist, to a cue or to nobody. A cue has one action, so its index
// is 0, and -1 is kept for the action without an owner.
TEST_F(PrxActionMirrorTest, GetIndexOfACuesActionIsZeroAndOfOneWithoutOwnerMinusOne)
{
    CTestCue cue(&rig.hub, 3, 7);
    // The cast states which kind of owner the null pointer stands for, and so selects the
    // constructor for actionlists.
    CPrxAction orphan(static_cast<CPrxActionlist*>(nullptr));
    EXPECT_EQ(cue.action.GetIndex(), 0);
    EXPECT_EQ(orphan.GetIndex(), -1);
    EXPECT_EQ(cue.action.GetCue(), &cue);
    EXPECT_EQ(cue.action.GetActionlist(), nullptr);

    // The cue's action is addressed by cuelist and cue, its tasks as type 148.
    cue.action.Receive(Macro(EObjectType::CueAction, ECommand::GetCount, {3, 7, -1, -1, -1}, U(1)));
    ASSERT_EQ(cue.action.GetTaskCount(), 1u);
    EXPECT_EQ(cue.action.GetTask(0)->GetObjectType(), EObjectType::CueActionTask);
    const Lines posted = rig.PostedToCues();
    // Six requests are one full refresh of a single task, as in the table of notification 0. In
    // {3, 7, 0} the first two numbers are the cuelist and the cue, and the third is the task.
    ASSERT_EQ(posted.size(), 6u);
    EXPECT_EQ(posted[0], T(EObjectType::CueActionTask, ECommand::ccGetType, {3, 7, 0, -1, -1}));

    // Without owner nothing goes out.
    orphan.SetLabel("X");
    orphan.Fire(1.0f);
    EXPECT_TRUE(rig.Posted().empty());
    // The setter and Fire must stay without effect on the undo history too, not just on the
    // requests.
    EXPECT_EQ(rig.hub.GetUndoCount(), 0u);
}

// The range is half open, from 10 up to but not including 20. Two adjoining ranges therefore never
// both take an action that lies on their common border.
TEST_F(PrxActionMirrorTest, ActionsInTimeTakeTheStartAndLeaveTheEnd)
{
    rig.Mirror({{0, 0, 0, 0, 0}});
    auto time = [](int seconds) { return CTime(static_cast<double>(seconds)); };
    // The value at index i becomes the trigger value of action i, so the expected result is
    // actions 0 and 2.
    const CArgument values[] = {
        CArgument::CArgumentOfTime(time(10)),                // the start: taken
        CArgument::CArgumentOfTime(time(20)),                // the end: left out
        CArgument::CArgumentOfTimecode(CTimecode(time(15))), // a time code inside: taken
        CArgument::CArgumentOfTimecode(CTimecode(time(20))), // at the end: left out
        U(15),                                               // another kind: never taken
    };
    for (int i = 0; i < 5; ++i)
        rig.Answer(kAction, ECommand::GetValue, {0, i, -1, -1, -1}, values[i]);
    // Starts with an action that does not belong in the result. Its absence afterwards shows that
    // the call replaces the contents of the vector and does not append to them.
    std::vector<CPrxAction*> found = {&rig.Action(0, 4)};
    rig.List(0).GetActionsInTime(found, time(10), time(20));
    EXPECT_EQ(found, (std::vector<CPrxAction*>{&rig.Action(0, 0), &rig.Action(0, 2)}));
}

// The tree holds 2 + 1 + 3 = 6 tasks and the set takes 5. Filling goes list by list and action by
// action, so the task left out is the last one, task 2 of action (1, 0).
TEST_F(PrxActionMirrorTest, WatchSetsTakeEveryProxyOfTheirLevelUpToTheirLimit)
{
    rig.Mirror({{2, 1}, {3}});
    CountingObserver area;
    CWatchSet set(5);
    rig.manager.ObserveTasks(&area, &set);
    EXPECT_EQ(set.GetCount(), 5u);
    EXPECT_TRUE(set.Contains(rig.Action(0, 0).GetTask(0)));
    EXPECT_TRUE(set.Contains(rig.Action(1, 0).GetTask(1)));
    EXPECT_FALSE(set.Contains(rig.Action(1, 0).GetTask(2)));
    // Being in the set and being observed have to go together: the call registers the observer
    // with the proxies that it places in the set.
    EXPECT_TRUE(area.IsObserving(rig.Action(1, 0).GetTask(1)));

    // Another fill first lets go of what the set held.
    rig.manager.ObserveActions(&area, &set);
    // Three is the number of actions in both lists, 2 + 1. Tasks left over from the previous fill
    // would raise the count up to the limit.
    EXPECT_EQ(set.GetCount(), 3u);
    EXPECT_FALSE(area.IsObserving(rig.Action(0, 0).GetTask(0)));
    EXPECT_TRUE(area.IsObserving(&rig.Action(1, 0)));
    rig.manager.ObserveActionlists(&area, &set);
    EXPECT_EQ(set.GetCount(), 2u);
    rig.List(0).ObserveActions(&area, &set);
    EXPECT_EQ(set.GetCount(), 2u);
    EXPECT_TRUE(set.Contains(&rig.Action(0, 1)));
    rig.Action(1, 0).ObserveTasks(&area, &set);
    EXPECT_EQ(set.GetCount(), 3u);

    // Without an observer the set is only emptied; without a set nothing happens.
    rig.Action(0, 0).ObserveTasks(nullptr, &set);
    EXPECT_EQ(set.GetCount(), 0u);
    // List 0 was observed two fills earlier and released by the fill after that, so the check
    // below would notice if this call registered the observer again.
    rig.manager.ObserveActionlists(&area, nullptr);
    EXPECT_FALSE(area.IsObserving(&rig.List(0)));
}

} // namespace
