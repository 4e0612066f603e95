// The mirrors of the actionlist, action and task selections: the requests
// they send (full addresses for actions and tasks), following the engine's
// counts and answers, and entries that read null as soon as their proxy is
// deleted or names a cue that is not mirrored.
#include "ActionProxyRig.h"

#include "engine/vocabulary/Notification.h"
#include "proxy/ProxyCue.h"
#include "proxy/actions/PrxSelectionAction.h"
#include "proxy/actions/PrxSelectionActionTask.h"
#include "proxy/actions/PrxSelectionActionlist.h"

#include <gtest/gtest.h>

using namespace actionproxytest;

namespace {

// Feeds the three selection mirrors with the engine's macros and checks which proxies their
// entries resolve to and which requests they send. An incoming ccGetIndex answer starts with the
// entry's position, followed by the address of what is selected. For actions and tasks that
// address begins with 0 for an actionlist or 1 for a cue, so {0, 0, 1, 2, -1} puts action 2 of
// list 1 into entry 0. Outgoing requests carry the address without a position. Entries resolve
// against the proxies that the rig mirrors and the cues the test supplies.
constexpr std::int32_t kLists = EObjectType::SelectionActionlist;
constexpr std::int32_t kActions = EObjectType::SelectionAction;
constexpr std::int32_t kTasks = EObjectType::SelectionActionTask;

class PrxActionSelectionTest : public ::testing::Test
{
protected:
    PrxActionSelectionTest()
        : lists(*rig.hub.GetSelectionActionlist())
        , actions(*rig.hub.GetSelectionAction())
        , tasks(*rig.hub.GetSelectionActionTask())
    {
        // List 1 gets three actions, the last with two tasks, so that the address list 1, action
        // 2, task 1 exists. Its numbers are not all equal, which lets swapped levels show up.
        rig.Mirror({{0, 0}, {0, 0, 2}});
        // Cue entries are looked up through this source, as cues are not part of the action
        // manager's tree. Lists need none, because their entries name actionlists only.
        actions.SetCueSource(&cues);
        tasks.SetCueSource(&cues);
    }

    // The engine's count, then its answer for every entry.
    template <typename Selection>
    void Report(Selection& selection, std::int32_t type, const std::vector<std::array<std::int32_t, 5>>& answers)
    {
        // The count must come first: it sets how many entries there are, and the answers that
        // follow fill them by position.
        selection.OnMacro(Macro(type, ECommand::GetCount, {-1, -1, -1, -1, -1},
                                U(static_cast<std::uint32_t>(answers.size()))));
        for (const auto& answer : answers)
            selection.OnMacro(Macro(type, ECommand::ccGetIndex, answer));
        // Throws away the requests that the count triggered, so a test that reads the posted lines
        // next sees just its own.
        rig.PostedToSelections();
    }

    // Has to be declared before the three references, because members are initialised in order of
    // declaration and the references are taken from the rig's hub.
    ActionProxyRig rig;
    CPrxSelectionActionlist& lists;
    CPrxSelectionAction& actions;
    CPrxSelectionActionTask& tasks;
    CTestCues cues;
};

// The fixture fetches the selections from the hub and never passes them an action manager.
// Resolving to the rig's own proxies proves that the hub connected the two.
TEST_F(PrxActionSelectionTest, TheHubBuildsTheSelectionsOverItsActionManager)
{
    Report(lists, kLists, {{0, 1, -1, -1, -1}});
    EXPECT_EQ(lists.GetItem(0), &rig.List(1));
    Report(actions, kActions, {{0, 0, 1, 2, -1}});
    EXPECT_EQ(actions.GetItem(0), &rig.Action(1, 2));
    Report(tasks, kTasks, {{0, 0, 1, 2, 1}});
    EXPECT_EQ(tasks.GetItem(0), rig.Action(1, 2).GetTask(1));
}

// Covers the single and the list forms of the requests. SetList sends one Set for a single action
// but Clear and then an Add per action for two, ToggleList skips null entries, and Set with null
// sends nothing.
TEST_F(PrxActionSelectionTest, RequestsNameActionsAndTasksByTheirFullAddress)
{
    CPrxAction* action = &rig.Action(1, 2);
    CPrxActionTask* task = action->GetTask(1);
    // Gives the address {1, 4, 6}: the leading 1 marks a cue, then come cuelist 4 and cue 6.
    CTestCue cue(&rig.hub, 4, 6);
    struct Case
    {
        const char* what;
        std::function<void()> act;
        Lines sent;
    };
    const Case cases[] = {
        {"set a list", [&] { lists.Set(&rig.List(1)); }, {T(kLists, ECommand::Set, {1, -1, -1, -1, -1})}},
        {"add a list", [&] { lists.Add(&rig.List(0)); }, {T(kLists, ECommand::Add, {0, -1, -1, -1, -1})}},
        {"set an action", [&] { actions.Set(action); }, {T(kActions, ECommand::Set, {0, 1, 2, -1, -1})}},
        {"set a cue's action", [&] { actions.Set(&cue.action); }, {T(kActions, ECommand::Set, {1, 4, 6, -1, -1})}},
        {"add an action", [&] { actions.Add(action); }, {T(kActions, ECommand::Add, {0, 1, 2, -1, -1})}},
        {"toggle an action", [&] { actions.Toggle(action); }, {T(kActions, ECommand::Toggle, {0, 1, 2, -1, -1})}},
        {"remove an action", [&] { actions.Remove(action); }, {T(kActions, ECommand::Remove, {0, 1, 2, -1, -1})}},
        {"set a task", [&] { tasks.Set(task); }, {T(kTasks, ECommand::Set, {0, 1, 2, 1, -1})}},
        {"toggle tasks", [&] { tasks.ToggleList({task, nullptr, action->GetTask(0)}); },
         {T(kTasks, ECommand::Toggle, {0, 1, 2, 1, -1}), T(kTasks, ECommand::Toggle, {0, 1, 2, 0, -1})}},
        {"one in a list", [&] { actions.SetList({action}); }, {T(kActions, ECommand::Set, {0, 1, 2, -1, -1})}},
        {"two in a list", [&] { actions.SetList({action, &rig.Action(0, 1)}); },
         {T(kActions, ECommand::Clear), T(kActions, ECommand::Add, {0, 1, 2, -1, -1}),
          T(kActions, ECommand::Add, {0, 0, 1, -1, -1})}},
        {"null", [&] { actions.Set(nullptr); }, {}},
        {"steps", [&] { actions.Next(); }, {T(kActions, ECommand::Next)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Read afresh for each case, so the check below shows that this request alone added no
        // undo step.
        const size_t undo = rig.hub.GetUndoCount();
        c.act();
        EXPECT_EQ(rig.PostedToSelections(), c.sent);
        EXPECT_EQ(rig.hub.GetUndoCount(), undo);
    }
}

// Starts with three entries, of which two name the same list, and follows the count down to 2 and
// then to 0. The remaining entries are asked for again, since a count says nothing about which
// proxies are selected now.
TEST_F(PrxActionSelectionTest, ACountBelowTheEntriesDropsTheRestAndEveryEntryIsAskedFor)
{
    Report(lists, kLists, {{0, 0, -1, -1, -1}, {1, 1, -1, -1, -1}, {2, 0, -1, -1, -1}});
    CountingObserver heard;
    heard.Observe(&lists);
    lists.OnMacro(Macro(kLists, ECommand::GetCount, {-1, -1, -1, -1, -1}, U(2)));
    EXPECT_EQ(lists.GetCount(), 2u);
    EXPECT_EQ(heard.heard, std::vector<uint32_t>{NOTIFY_LIST});
    EXPECT_EQ(rig.PostedToSelections(), (Lines{T(kLists, ECommand::ccGetIndex, {0, -1, -1, -1, -1}),
                                               T(kLists, ECommand::ccGetIndex, {1, -1, -1, -1, -1})}));
    heard.heard.clear();
    // The same count again is no change and stays silent, but both entries are still requested:
    // the selection may hold other proxies at an equal size.
    lists.OnMacro(Macro(kLists, ECommand::GetCount, {-1, -1, -1, -1, -1}, U(2)));
    EXPECT_TRUE(heard.heard.empty());
    EXPECT_EQ(rig.PostedToSelections().size(), 2u);

    // The proxy's Clear empties it at once; the engine's count 0 then changes nothing.
    lists.ClearAll();
    EXPECT_EQ(lists.GetCount(), 0u);
    EXPECT_EQ(heard.heard, std::vector<uint32_t>{NOTIFY_LIST});
    EXPECT_EQ(rig.PostedToSelections(), Lines{T(kLists, ECommand::Clear)});
    // The log still holds the one NOTIFY_LIST from ClearAll, so the engine's confirmation does not
    // make observers refresh twice.
    lists.OnMacro(Macro(kLists, ECommand::GetCount, {-1, -1, -1, -1, -1}, U(0)));
    EXPECT_EQ(heard.heard, std::vector<uint32_t>{NOTIFY_LIST});
}

// The selections differ on purpose: a list entry keeps its last proxy when the answer names list
// 7, which does not exist, whereas an action entry becomes null.
TEST_F(PrxActionSelectionTest, AnswersNamingNoProxyMakeActionEntriesNullButLeaveListEntries)
{
    Report(lists, kLists, {{0, 1, -1, -1, -1}});
    lists.OnMacro(Macro(kLists, ECommand::ccGetIndex, {0, 7, -1, -1, -1}));
    EXPECT_EQ(lists.GetItem(0), &rig.List(1));

    CTestCue mirrored(&rig.hub, 2, 3);
    cues.cues.push_back(&mirrored);
    // Entry 0 is the action of cue 3 in cuelist 2, marked by the 1 after the position. Entry 1 is
    // an action of a list, marked by 0.
    Report(actions, kActions, {{0, 1, 2, 3, -1}, {1, 0, 1, 2, -1}});
    EXPECT_EQ(actions.GetItem(0), &mirrored.action);
    EXPECT_EQ(actions.GetItem(1), &rig.Action(1, 2));
    // A cue the cue proxies do not mirror.
    actions.OnMacro(Macro(kActions, ECommand::ccGetIndex, {0, 1, 9, 9, -1}));
    EXPECT_EQ(actions.GetItem(0), nullptr);
    // The marker 5 is neither list nor cue. The entry must become null even though the 1, 2 behind
    // it would name an existing action in a list.
    actions.OnMacro(Macro(kActions, ECommand::ccGetIndex, {1, 5, 1, 2, -1}));
    EXPECT_EQ(actions.GetItem(1), nullptr);
}

// Entries follow the proxy object and not the address they were reported with, and they react to
// its deletion without a macro to the selection itself.
TEST_F(PrxActionSelectionTest, EntriesOfDeletedProxiesReadNullAtOnce)
{
    Report(lists, kLists, {{0, 1, -1, -1, -1}});
    Report(actions, kActions, {{0, 0, 1, 2, -1}, {1, 0, 0, 0, -1}});
    Report(tasks, kTasks, {{0, 0, 1, 2, 1}});
    CountingObserver heard;
    heard.Observe(&actions);

    // The second list loses its first action: the proxy of position 0 goes.
    rig.Answer(EObjectType::Actionlist, ECommand::GetCount, {1, -1, -1, -1, -1}, U(2));
    // Entry 0 was reported as action 2. After the first of three actions is dropped, the same
    // object stands at position 1, and the entry still points to it.
    EXPECT_EQ(actions.GetItem(0), &rig.Action(1, 1));
    // All of them go with the manager's count of 0.
    rig.Answer(EObjectType::ActionManager, ECommand::GetCount, {-1, -1, -1, -1, -1}, U(0));
    EXPECT_EQ(lists.GetItem(0), nullptr);
    EXPECT_EQ(actions.GetItem(0), nullptr);
    EXPECT_EQ(actions.GetItem(1), nullptr);
    EXPECT_EQ(tasks.GetItem(0), nullptr);
    // Checks only that the action selection told its observer something, and leaves the number and
    // kind of notifications open.
    EXPECT_FALSE(heard.heard.empty());
}

} // namespace
