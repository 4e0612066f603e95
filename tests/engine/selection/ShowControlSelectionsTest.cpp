// The selections of actionlists, actions and tasks on the engine side: the
// counts they report, stepping with wrap-around, selecting all, the full
// addresses they read and answer, and how show control's new and destroyed
// objects enter and leave them.
#include "../RecordingParent.h"
#include "engine/actions/Action.h"
#include "engine/actions/ActionManager.h"
#include "engine/actions/ActionTask.h"
#include "engine/actions/Actionlist.h"
#include "engine/selection/SelectionAction.h"
#include "engine/selection/SelectionActionTask.h"
#include "engine/selection/SelectionActionlist.h"
#include "engine/selection/ShowControlSelections.h"
#include "engine/vocabulary/Command.h"
#include "engine/vocabulary/Notification.h"
#include "engine/vocabulary/ObjectType.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using enginetest::RecordingParent;

namespace {

// Drives three chained selections by macros and checks both their contents and what they send to a
// recording parent. The action selection is linked to the list selection and the task selection to
// the action selection, so the short command forms and All depend on what is selected one level
// up. A real action manager supplies the objects and passes its select and deselect calls through
// CShowControlSelections. Commands enter through Send, and results are read back through Reports
// or Addresses. Both of these empty the shared record in the engine member, so a test has to drain
// old messages before the step it wants to measure.
constexpr std::int32_t kUdp = 7;
constexpr std::int32_t kProgrammerTask = 19;

class ShowControlSelectionsTest : public ::testing::Test
{
protected:
    ShowControlSelectionsTest()
    {
        // The links follow the chain from lists to actions to tasks. The nullptr is the place of
        // the cue manager, so addresses that name a cue find nothing in these tests.
        lists.Link(&manager);
        actions.Link(&manager, nullptr, &lists);
        tasks.Link(&manager, nullptr, &actions);
        CShowControlSelections selections{&lists, &actions, &tasks};
        CActionLinks links;
        // Both lambdas copy the selections object, which holds only pointers to the fixture's
        // members. The local may therefore go out of scope, but the links must not be used after
        // those members are gone.
        links.select = [selections](CEnginePart* item) { selections.Select(item); };
        links.deselect = [selections](CEnginePart* item) { selections.Deselect(item); };
        manager.SetLinks(std::move(links));
    }
    ~ShowControlSelectionsTest() override
    {
        // The manager is emptied while the selections still exist, because destroying its objects
        // calls deselect. Members are destroyed in reverse order, so the selections go before the
        // manager, and the links are dropped here to leave it no pointers to them.
        manager.Clear();
        manager.SetLinks(CActionLinks{});
    }

    // What the selection of the type reported since the last call: "c<count>"
    // or "n<notification>".
    std::vector<std::string> Reports(std::int32_t type)
    {
        std::vector<std::string> reports;
        for (const CMacro& macro : engine.notified) {
            // Messages of other object types are passed over here but are still lost in the Clear
            // below. Asking for one type therefore throws away what the others reported.
            if (macro.GetObjectType() != type)
                continue;
            if (macro.GetCommand() == ECommand::GetCount)
                reports.push_back("c" + std::to_string(macro.GetValue().GetUnsigned()));
            else if (macro.GetCommand() == ECommand::Notify)
                reports.push_back("n" + std::to_string(macro.GetValue().GetUnsigned()));
        }
        engine.Clear();
        return reports;
    }

    // Hands the macro straight to the selection under its own object type, with no queue between,
    // so a test can check the result as soon as this returns. Indexes beyond the given ones keep
    // the value the macro was constructed with.
    void Send(CEnginePart& selection, std::int32_t command, std::vector<std::int32_t> indexes = {})
    {
        CMacro macro(selection.GetObjectType(), command);
        for (std::size_t i = 0; i < indexes.size(); ++i)
            macro.SetIndex(static_cast<int>(i), indexes[i]);
        selection.OnMacro(macro);
    }

    // The replies to ccGetIndex for every entry, as their indexes 1 to 4.
    std::vector<std::string> Addresses(CEnginePart& selection, std::uint32_t count)
    {
        engine.Clear();
        // Asks for one entry more than the selection holds. The entry past the end must stay
        // unanswered, otherwise an extra line would show up in the result.
        for (std::uint32_t i = 0; i < count + 1; ++i)
            Send(selection, ECommand::ccGetIndex, {static_cast<std::int32_t>(i)});
        std::vector<std::string> lines;
        for (const CMacro& reply : engine.Replies())
            lines.push_back(std::to_string(reply.GetIndex0()) + ":" + std::to_string(reply.GetIndex1()) + "," +
                            std::to_string(reply.GetIndex2()) + "," + std::to_string(reply.GetIndex3()) + "," +
                            std::to_string(reply.GetIndex4()));
        engine.Clear();
        return lines;
    }

    // Makes one list for each character of the string, in order, so "ABC" gives lists at indexes
    // 0, 1 and 2. The messages caused by the making are dropped before it returns.
    std::vector<CActionlist*> Lists(const char* labels)
    {
        std::vector<CActionlist*> made;
        for (const char* label = labels; *label; ++label) {
            CActionlist* list = manager.Add(kUdp, -1, true);
            list->SetLabel(std::string(1, *label));
            made.push_back(list);
        }
        engine.Clear();
        return made;
    }

    RecordingParent engine;
    CActionManager manager{&engine};
    CSelectionActionlist lists{&engine};
    CSelectionAction actions{&engine};
    CSelectionActionTask tasks{&engine};
};

TEST_F(ShowControlSelectionsTest, AddSetAndClearReportTheCountOnlyWhenTheyMust)
{
    const std::vector<CActionlist*> abc = Lists("ABC");
    lists.ClearReported();
    Reports(EObjectType::SelectionActionlist);
    struct Case
    {
        const char* what;
        std::function<void()> act;
        std::vector<std::string> reports;
    };
    // The rows build on each other and must stay in this order. After "set another" the selection
    // is {C}, an index of 9 leaves it so, toggling 1 gives {C, B} and toggling 2 leaves {B}. Set
    // reports its count even when the entry was already the only one, while Add, Remove and Clear
    // are silent when they change nothing.
    const Case cases[] = {
        {"add", [&] { Send(lists, ECommand::Add, {0}); }, {"c1"}},
        {"add again", [&] { Send(lists, ECommand::Add, {0}); }, {}},
        {"set the only entry", [&] { Send(lists, ECommand::Set, {0}); }, {"c1"}},
        {"set another", [&] { Send(lists, ECommand::Set, {2}); }, {"c1"}},
        {"set nothing", [&] { Send(lists, ECommand::Set, {9}); }, {}},
        {"toggle in", [&] { Send(lists, ECommand::Toggle, {1}); }, {"c2"}},
        {"toggle out", [&] { Send(lists, ECommand::Toggle, {2}); }, {"c1"}},
        {"remove absent", [&] { Send(lists, ECommand::Remove, {0}); }, {}},
        {"clear", [&] { Send(lists, ECommand::Clear); }, {"c0"}},
        {"clear empty", [&] { Send(lists, ECommand::Clear); }, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.act();
        EXPECT_EQ(Reports(EObjectType::SelectionActionlist), c.reports);
    }
    EXPECT_EQ(lists.GetCount(), 0u);
}

TEST_F(ShowControlSelectionsTest, NextAndPreviousWrapRoundTheLists)
{
    const std::vector<CActionlist*> abc = Lists("ABC");
    CActionlist* a = abc[0];
    CActionlist* b = abc[1];
    CActionlist* c = abc[2];
    struct Case
    {
        std::vector<CActionlist*> before;
        std::int32_t command;
        std::vector<CActionlist*> after;
    };
    // From one entry the step goes to its neighbour and wraps at both ends. With C and A selected,
    // Next leaves C alone and Previous leaves A alone, so several entries first shrink to one of
    // themselves. From an empty selection Next takes the first list and Previous the last.
    const Case cases[] = {
        {{b}, ECommand::Next, {c}},     {{c}, ECommand::Next, {a}},     {{a}, ECommand::Previous, {c}},
        {{b}, ECommand::Previous, {a}}, {{c, a}, ECommand::Next, {c}},  {{c, a}, ECommand::Previous, {a}},
        {{}, ECommand::Next, {a}},      {{}, ECommand::Previous, {c}},
    };
    for (const Case& step : cases) {
        lists.Clear(true);
        for (CActionlist* list : step.before)
            lists.Add(list, true);
        Send(lists, step.command);
        EXPECT_EQ(lists.GetItems(), step.after);
    }
    // Without candidates nothing happens.
    manager.Clear();
    lists.Clear(true);
    Reports(EObjectType::SelectionActionlist);
    Send(lists, ECommand::Next);
    Send(lists, ECommand::Previous);
    EXPECT_EQ(lists.GetCount(), 0u);
    EXPECT_TRUE(Reports(EObjectType::SelectionActionlist).empty());
}

TEST_F(ShowControlSelectionsTest, AllOnActionsNeedsASelectedListAndTakesItsActions)
{
    const std::vector<CActionlist*> two = Lists("AB");
    for (int i = 0; i < 3; ++i)
        two[0]->AddAction(16, -1, true);
    lists.ClearReported();
    actions.ClearReported();
    Reports(EObjectType::SelectionAction);
    // No list is selected at this point, so there is nothing to take actions from, and the command
    // must not report either.
    Send(actions, ECommand::All);
    EXPECT_EQ(actions.GetCount(), 0u);
    EXPECT_TRUE(Reports(EObjectType::SelectionAction).empty());

    lists.Set(two[0]);
    Send(actions, ECommand::All);
    EXPECT_EQ(actions.GetCount(), 3u);
    // All sends a single notification carrying the new count, not a count message for each action
    // added.
    EXPECT_EQ(Reports(EObjectType::SelectionAction), (std::vector<std::string>{"n3"}));
    // Each line is the entry, then kind, list, action and task. The kind is 0 for an actionlist,
    // and the task is -1 because an action's address ends before it.
    EXPECT_EQ(Addresses(actions, 3), (std::vector<std::string>{"0:0,0,0,-1", "1:0,0,1,-1", "2:0,0,2,-1"}));
}

TEST_F(ShowControlSelectionsTest, ActionsAndTasksAreNamedByTheirFullAddress)
{
    const std::vector<CActionlist*> two = Lists("AB");
    for (int i = 0; i < 3; ++i)
        two[1]->AddAction(16, -1, true);
    CAction* target = two[1]->GetAction(2);
    for (int i = 0; i < 2; ++i)
        target->AddTask(kProgrammerTask, -1, true);
    // Selects the list without actions on purpose: a full address that was wrongly read against
    // the selected list would find nothing.
    lists.Set(two[0]);

    // Set by the full address, whatever list is selected.
    Send(actions, ECommand::Set, {0, 1, 2});
    EXPECT_EQ(actions.GetItems(), std::vector<CAction*>{target});
    // The per-item commands with the full address as the proxies send it.
    Send(actions, ECommand::Toggle, {0, 1, 0});
    Send(actions, ECommand::Add, {0, 1, 1});
    // Entries stand in the order they were selected, not in list order, so action 2 comes before
    // actions 0 and 1.
    EXPECT_EQ(actions.GetItems(), (std::vector<CAction*>{target, two[1]->GetAction(0), two[1]->GetAction(1)}));
    Send(actions, ECommand::Remove, {0, 1, 0});
    // Actions 2 and 1 remain, and selecting another list below does not disturb them.
    EXPECT_EQ(actions.GetCount(), 2u);
    // The short forms read the first selected list: Add and Remove index 2, Toggle index 0.
    lists.Set(two[1]);
    Send(actions, ECommand::Remove, {-1, -1, 1});
    Send(actions, ECommand::Toggle, {0});
    EXPECT_EQ(actions.GetItems(), (std::vector<CAction*>{target, two[1]->GetAction(0)}));
    // A kind other than 0 and 1, or a cue without a cue manager, names nothing.
    Send(actions, ECommand::Set, {2, 1, 2});
    Send(actions, ECommand::Set, {1, 0, 0});
    // A Set whose address names nothing leaves the old selection in place instead of emptying it.
    EXPECT_EQ(actions.GetCount(), 2u);

    Send(tasks, ECommand::Set, {0, 1, 2, 1});
    EXPECT_EQ(tasks.GetItems(), std::vector<CActionTask*>{target->GetTask(1)});
    EXPECT_EQ(Addresses(tasks, 1), std::vector<std::string>{"0:0,1,2,1"});
    // Short forms read the first selected action; without one nothing happens.
    Send(tasks, ECommand::Toggle, {-1, -1, -1, 0});
    // The first selected action is the target, so its task 0 joins task 1.
    EXPECT_EQ(tasks.GetCount(), 2u);
    actions.ClearReported();
    Send(tasks, ECommand::Set, {-1, -1, -1, 0});
    // Had this Set taken effect, one entry would be left, so a count of 2 shows that it was
    // ignored.
    EXPECT_EQ(tasks.GetCount(), 2u);
}

TEST_F(ShowControlSelectionsTest, NewObjectsAreSelectedAloneAndDestroyedOnesLeave)
{
    CActionlist* list = manager.Add(kUdp, -1, false);
    EXPECT_EQ(lists.GetItems(), std::vector<CActionlist*>{list});
    CAction* first = list->AddAction(16, -1, false);
    CAction* second = list->AddAction(16, -1, false);
    // The second new action replaces the first in the selection instead of joining it.
    EXPECT_EQ(actions.GetItems(), std::vector<CAction*>{second});
    CActionTask* task = second->AddTask(kProgrammerTask, -1, false);
    ASSERT_NE(task, nullptr);
    EXPECT_EQ(tasks.GetItems(), std::vector<CActionTask*>{task});
    // Puts the first action back beside the second, so that removing the second can be seen to
    // take out only that one.
    actions.Add(first);
    Reports(EObjectType::SelectionActionTask);
    Reports(EObjectType::SelectionAction);

    second->RemoveTask(task);
    EXPECT_EQ(tasks.GetCount(), 0u);
    EXPECT_EQ(Reports(EObjectType::SelectionActionTask), std::vector<std::string>{"c0"});
    list->RemoveAction(second);
    EXPECT_EQ(actions.GetItems(), std::vector<CAction*>{first});
    manager.Remove(list);
    EXPECT_EQ(lists.GetCount(), 0u);
    // The first action was never removed by itself: it left the selection because its list was
    // destroyed.
    EXPECT_EQ(actions.GetCount(), 0u);
}

} // namespace
