// Actions: default triggers by source kind, the event test with its
// time-code latch, execution and its log line, the simulated trigger, the
// touch-panel queue, the task list, the setters and the "action" element.
#include "engine/actions/Action.h"

#include "ActionRig.h"
#include "engine/actions/ActionTaskAction.h"
#include "engine/vocabulary/Command.h"
#include "engine/vocabulary/Notification.h"
#include "utils/time/Time.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <algorithm>
#include <string>
#include <thread>
#include <vector>

using namespace actiontest;

namespace {

// Adds actions to lists of different source kinds and checks when an action runs, what a run
// leaves behind and how its data is read and written. A run shows as an "Executing Action" line in
// the log, so counts of that line stand for runs. Events arrive directly through Fire or Execute,
// through the manager's Trigger, or through a queue that the manager's Tick empties. Changes are
// checked in the reports collected by the engine, which tests clear after their set-up so that
// building the objects does not count.
std::string Print(const TiXmlElement& element)
{
    TiXmlPrinter printer;
    // Leaves out line breaks and indentation, so an element can be compared with a one-line
    // string.
    printer.SetStreamPrinting();
    element.Accept(&printer);
    return printer.CStr();
}

class ActionTest : public ::testing::Test
{
protected:
    CActionlist* List(std::int32_t kind) { return rig.manager.Add(kind, -1, true); }
    // How many times the action ran, read from its log lines.
    ActionRig rig;
    // Collects from construction to the end of the test, so the counts grow over all runs in it
    // and are not reset between steps.
    LogCapture log;
};

TEST_F(ActionTest, DefaultTriggerFollowsTheSourceKindOfTheList)
{
    // A time other than zero, so the row for kind 10 shows that the default value is the rig's
    // current time code and not an empty one.
    rig.timecode.SetMinutes(5);
    struct Case
    {
        std::int32_t source;
        std::int32_t type;
        std::int32_t flank;
        CArgument value;
    };
    // Kinds 7 and 8 both wait for a string but differ in flank, as kinds 1 and 6 do for a channel,
    // so the default flank cannot be derived from the trigger type alone.
    const Case cases[] = {
        {0, TriggerType::Unsigned, TriggerFlank::Down, CArgument()},
        {1, TriggerType::Channel, TriggerFlank::Change, CArgument::CArgumentOfUnsigned(1)},
        {2, TriggerType::Channel, TriggerFlank::Change, CArgument::CArgumentOfUnsigned(1)},
        {3, TriggerType::Message, TriggerFlank::Down, CArgument::CArgumentOfMidiAddress(CMidiKey())},
        {4, TriggerType::WeekdayAndTime, TriggerFlank::Down, CArgument::CArgumentOfWeekdayAndTime(CWeekdayAndTime())},
        {5, TriggerType::Startup, TriggerFlank::Down, CArgument()},
        {6, TriggerType::Channel, TriggerFlank::Down, CArgument::CArgumentOfUnsigned(1)},
        {7, TriggerType::String, TriggerFlank::Change, CArgument::CArgumentOfString("")},
        {8, TriggerType::String, TriggerFlank::Down, CArgument::CArgumentOfString("")},
        {10, TriggerType::TC, TriggerFlank::Change, CArgument::CArgumentOfTimecode(rig.timecode)},
        {11, 27, TriggerFlank::Change, CArgument()},
        {19, 27, TriggerFlank::Change, CArgument::CArgumentOfUnsigned(0)},
        {22, 24, TriggerFlank::Change, CArgument::CArgumentOfUnsigned(0)},
        {26, TriggerType::Intensity, TriggerFlank::Change, CArgument::CArgumentOfCueNumber(CCueNumber(1, 1))},
        {27, 107, TriggerFlank::Change, CArgument::CArgumentOfCueNumber(CCueNumber(1, 1))},
        {30, TriggerType::Unsigned, TriggerFlank::Down, CArgument()},
    };
    for (const Case& c : cases) {
        CAction* action = rig.AddAction(List(c.source));
        const CActionTrigger trigger = action->GetTrigger();
        EXPECT_EQ(trigger.GetType(), c.type) << c.source;
        EXPECT_EQ(trigger.GetFlank(), c.flank) << c.source;
        EXPECT_EQ(trigger.GetValue(), c.value) << c.source;
    }
}

TEST_F(ActionTest, FireRunsChangeActionsAndDownOrUpByTheValue)
{
    struct Case
    {
        std::int32_t flank;
        float value;
        size_t runs;
    };
    // Zero and below count as up, above zero as down: -0.5 runs an Up action and 1.0 a Down
    // action, while Change runs for either.
    const Case cases[] = {
        {TriggerFlank::Up, 0.0f, 1},     {TriggerFlank::Change, 0.0f, 1}, {TriggerFlank::Down, 0.0f, 0},
        {TriggerFlank::Down, 1.0f, 1},   {TriggerFlank::Change, 1.0f, 1}, {TriggerFlank::Up, 1.0f, 0},
        {TriggerFlank::Up, -0.5f, 1},
    };
    CActionlist* list = List(6);
    for (const Case& c : cases) {
        CAction* action = rig.AddAction(list);
        action->SetFlank(c.flank);
        const size_t before = log.Count("Executing Action");
        action->Fire(CArgument::CArgumentOfFloat(c.value));
        EXPECT_EQ(log.Count("Executing Action") - before, c.runs) << c.flank << " " << c.value;
    }
}

TEST_F(ActionTest, ExecutionLogsItsLineAndMarksActionAndListActiveForHalfASecond)
{
    CActionlist* list = List(7);
    // A first action ahead of Go puts Go in second place, which the log line shows as #2.
    rig.AddAction(list);
    CAction* go = rig.AddAction(list);
    go->SetLabel("Go");
    EXPECT_EQ(list->GetLabel(), "UDP 01");
    go->Execute(CArgument::CArgumentOfBool(true), 0);
    EXPECT_EQ(log.Count("Action|3|Executing Action \"Go\" (#2) in actionlist \"UDP 01\""), 1u);
    EXPECT_TRUE(go->GetActive());
    EXPECT_TRUE(list->GetActive());
    // After 0.3 seconds the mark still holds; after 0.6 in all it has passed its half second and
    // is gone from both action and list.
    rig.manager.Tick(0.3);
    EXPECT_TRUE(go->GetActive());
    rig.manager.Tick(0.3);
    EXPECT_FALSE(go->GetActive());
    EXPECT_FALSE(list->GetActive());
    // Above depth 4 nothing happens, not even the log line.
    go->Execute(CArgument(), 5);
    EXPECT_EQ(log.Count("Executing Action"), 1u);
    EXPECT_FALSE(go->GetActive());
}

TEST_F(ActionTest, TimecodeActionRunsOnceWhenReachedAndAgainAfterTheCodeFellBelow)
{
    CActionlist* list = List(10);
    CAction* action = rig.AddAction(list);
    CTimecode at;
    at.SetMinutes(10);
    action->SetTriggerValue(CArgument::CArgumentOfTimecode(at));
    auto offer = [&](int minutes, int seconds) {
        CTimecode now;
        now.SetMinutes(static_cast<std::uint8_t>(minutes));
        now.SetSeconds(static_cast<std::uint8_t>(seconds));
        CActionTrigger event;
        event.SetTimecode(now);
        event.SetType(TriggerType::Timecode);
        rig.manager.Trigger(10, event, CArgument::CArgumentOfTimecode(now), 0);
        return log.Count("Executing Action");
    };
    // The trigger stands at 10:00. At 9:59 it is not reached; at 10:00 it runs and latches, so
    // 10:01 and 11:00 add nothing. Falling to 9:00 releases the latch without a run, and 10:02
    // then counts as reached although 10:00 itself was skipped.
    EXPECT_EQ(offer(9, 59), 0u);
    EXPECT_EQ(offer(10, 0), 1u);
    EXPECT_EQ(offer(10, 1), 1u);
    EXPECT_EQ(offer(11, 0), 1u);
    EXPECT_EQ(offer(9, 0), 1u);
    EXPECT_EQ(offer(10, 2), 2u);
}

TEST_F(ActionTest, FiveLinkedActionsRunFromOneEventTheSixthNot)
{
    CActionlist* list = List(7);
    std::vector<CAction*> chain;
    for (int i = 0; i < 7; ++i)
        chain.push_back(rig.AddAction(list));
    // Just the first action answers to the event's text; the rest wait for another string, so a
    // run of theirs can come from a link alone.
    chain[0]->SetTriggerValue(CArgument::CArgumentOfString("go"));
    for (int i = 1; i < 7; ++i)
        chain[static_cast<size_t>(i)]->SetTriggerValue(CArgument::CArgumentOfString("never"));
    for (int i = 0; i + 1 < 7; ++i) {
        CActionTask* link = chain[static_cast<size_t>(i)]->AddTask(TaskKind::Action, -1, true);
        ASSERT_NE(link, nullptr);
        CArgument target = CArgument::CArgumentOfKind(ArgumentKind::Action);
        target.AssignString(CArgument::JoinActionText("UDP 01", chain[static_cast<size_t>(i + 1)]->GetLabel()));
        link->SetArgument1(target);
        // An unresolved link would also cut the chain short, so this makes sure that the depth
        // limit is what ends it.
        ASSERT_EQ(link->GetArgument1().GetActionReference(), chain[static_cast<size_t>(i + 1)]);
    }
    CActionTrigger event(TriggerType::String, TriggerFlank::Change);
    event.SetValue(CArgument::CArgumentOfString("go"));
    rig.manager.Trigger(7, event, CArgument(), 0);
    // Action01 runs at depth 0 and each link adds one, which puts Action05 at depth 4, the last
    // one allowed. Action06 would be at depth 5 and does not run, so the seventh action is not
    // reached either.
    EXPECT_EQ(log.Count("Executing Action"), 5u);
    EXPECT_EQ(log.Count("Executing Action \"Action05\""), 1u);
    EXPECT_EQ(log.Count("Executing Action \"Action06\""), 0u);
}

TEST_F(ActionTest, TaskListKeeps256TasksAndInsertsMovesAndClearsAsAsked)
{
    CAction* action = rig.AddAction(List(6));
    for (int i = 0; i < 256; ++i)
        ASSERT_NE(action->AddTask(TaskKind::Programmer, -1, true), nullptr);
    rig.engine.Clear();
    EXPECT_EQ(action->AddTask(TaskKind::Programmer, -1, false), nullptr);
    EXPECT_EQ(action->GetTaskCount(), 256u);
    EXPECT_TRUE(rig.engine.Notifications(EObjectType::Action).empty());
    action->ClearTasks();
    // Emptying the full list gives one report for the list, not 256; clearing it again, when it is
    // already empty, gives none.
    EXPECT_EQ(rig.engine.Notifications(EObjectType::Action), (std::vector<std::uint32_t>{NOTIFY_LIST}));
    rig.engine.Clear();
    action->ClearTasks();
    EXPECT_TRUE(rig.engine.Notifications(EObjectType::Action).empty());

    // A kind without a task class builds nothing.
    EXPECT_EQ(action->AddTask(42, -1, false), nullptr);
    EXPECT_EQ(action->AddTask(37, -1, false), nullptr);

    CActionTask* first = action->AddTask(TaskKind::Programmer, -1, true);
    // Position 7 lies past the end of a list of one, so the task goes to the end; position 0 puts
    // the next one in front.
    CActionTask* appended = action->AddTask(TaskKind::Group, 7, true);
    CActionTask* front = action->AddTask(TaskKind::Universe, 0, true);
    EXPECT_EQ(action->GetTaskIndex(front), 0);
    EXPECT_EQ(action->GetTaskIndex(first), 1);
    EXPECT_EQ(action->GetTaskIndex(appended), 2);
    rig.engine.Clear();
    // The second argument is a distance, not a position. These three moves would lead to 3, -1 and
    // 3 in a list that ends at 2, so they are refused whole, without a clamp or a report.
    action->MoveTask(appended, 1);
    action->MoveTask(front, -1);
    action->MoveTask(first, 2);
    EXPECT_TRUE(rig.engine.Notifications(EObjectType::Action).empty());
    action->MoveTask(first, 1);
    EXPECT_EQ(action->GetTaskIndex(first), 2);
    action->RemoveTask(front);
    EXPECT_EQ(action->GetTaskCount(), 2u);
    EXPECT_EQ(action->GetTask(0), appended);
    EXPECT_EQ(action->GetTask(5), nullptr);
}

TEST_F(ActionTest, ElementTypeSetsFlankAndLabelAndActionElementRoundTrips)
{
    CActionlist* touch = List(0);
    CAction* fader = rig.AddAction(touch);
    // The default flank in this list is Down; type 4 turns it to Change, and going on to type 0
    // leaves it at Change.
    fader->SetType(4);
    EXPECT_EQ(fader->GetTrigger().GetFlank(), TriggerFlank::Change);
    fader->SetType(0);
    EXPECT_EQ(fader->GetTrigger().GetFlank(), TriggerFlank::Change);

    TiXmlDocument document;
    // Type, confirm and colour are spelled differently here from what is written back. Of the
    // three tasks the second names no type and the third an unknown one, so just the first is
    // kept.
    document.Parse("<action label=\"Anything\" type=\"dummy\" confirm=\"TRUE\" colour=\"#102030\">"
                   "<trigger flank=\"Up\"/><tasks><task type=\"Programmer\" feature=\"Release All\"/>"
                   "<task feature=\"Clear\"/><task type=\"Nonsense\"/></tasks></action>");
    CAction* read = rig.AddAction(touch);
    read->ReadXml(*document.RootElement(), 0);
    // The type decides the label as well, so "Anything" gives way to "Dummy".
    EXPECT_EQ(read->GetLabel(), "Dummy");
    EXPECT_EQ(read->GetType(), 13);
    EXPECT_TRUE(read->GetConfirm());
    EXPECT_EQ(read->GetColour().ToText(), "0x102030");
    EXPECT_EQ(read->GetTrigger().GetFlank(), TriggerFlank::Up);
    ASSERT_EQ(read->GetTaskCount(), 1u);
    EXPECT_EQ(read->GetTask(0)->GetFeature(), 25);

    TiXmlElement written("action");
    read->WriteXml(written);
    // The writer uses its own spelling: 0x for the colour, true in lower case, a capital in Dummy,
    // and the function Set, which the text read in did not name.
    EXPECT_EQ(Print(written), "<action label=\"Dummy\" colour=\"0x102030\" confirm=\"true\" type=\"Dummy\">"
                              "<trigger flank=\"Up\" /><tasks><task type=\"Programmer\" feature=\"Release All\" "
                              "function=\"Set\" /></tasks></action>");
    // Reading tasks leaves an action modified, as the test with the long task list shows; after
    // writing it no longer is.
    EXPECT_FALSE(read->IsModified());

    // Other lists ignore "type"; the default colour and a false confirm are not written.
    TiXmlDocument plain;
    plain.Parse("<action label=\"A\" type=\"Dummy\" confirm=\"yes\"><trigger type=\"Channel\" flank=\"Down\">3"
                "</trigger></action>");
    CAction* gpi = rig.AddAction(List(6));
    gpi->ReadXml(*plain.RootElement(), 0);
    EXPECT_EQ(gpi->GetLabel(), "A");
    EXPECT_EQ(gpi->GetType(), 16);
    EXPECT_FALSE(gpi->GetConfirm());
    TiXmlElement out("action");
    gpi->WriteXml(out);
    EXPECT_EQ(Print(out), "<action label=\"A\"><trigger type=\"Channel\" flank=\"Down\">3</trigger><tasks />"
                          "</action>");
}

// Every named task kind has its class now: the dashboard kinds read into
// tasks beside the others and are written back in their places.
TEST_F(ActionTest, TaskElementsOfEveryKindAreReadAndWrittenBackInPlace)
{
    TiXmlDocument document;
    document.Parse("<action label=\"A\"><tasks><task type=\"Dashboard Menu\" feature=\"Send\"><argument type=\"String\">x"
                   "</argument></task><task type=\"Programmer\" feature=\"Clear\" function=\"Set\"/>"
                   "<task type=\"Dashboard Command\" feature=\"Intensity\"/></tasks></action>");
    CAction* action = rig.AddAction(List(6));
    action->ReadXml(*document.RootElement(), 0);
    ASSERT_EQ(action->GetTaskCount(), 3u);
    TiXmlElement written("action");
    action->WriteXml(written);
    const std::string text = Print(written);
    const size_t menu = text.find("<task type=\"Dashboard Menu\"");
    const size_t clear = text.find("<task type=\"Programmer\" feature=\"Clear\" function=\"Set\" />");
    const size_t command = text.find("<task type=\"Dashboard Command\"");
    // A text that is not found gives npos, the largest size_t, which could let an order check
    // below pass for the wrong reason, so the three places are checked first.
    ASSERT_NE(menu, std::string::npos) << text;
    ASSERT_NE(clear, std::string::npos) << text;
    ASSERT_NE(command, std::string::npos) << text;
    EXPECT_LT(menu, clear);
    EXPECT_LT(clear, command);
}

// A show may hold a million tasks: an action read reports its list of
// tasks once, not each task and each of its fields, and leaves its last task
// selected, as the reports of every task one by one would leave it.
TEST_F(ActionTest, ATaskListReadReportsItOnceAndSelectsItsLastTask)
{
    constexpr int kTasks = 200;
    std::vector<CEnginePart*> selected;
    rig.Relink([&](CActionLinks& links) { links.select = [&](CEnginePart* item) { selected.push_back(item); }; });
    CAction* action = rig.AddAction(List(6));
    // Adding the action may itself select it and send reports, so both records start empty before
    // the read.
    selected.clear();
    rig.engine.notified.clear();
    std::string tasks;
    for (int i = 1; i <= kTasks; ++i)
        tasks += "<task type=\"DMX\" feature=\"Set Value\" function=\"Set\"><argument type=\"DmxAddress\">1:" +
                 std::to_string(i) + "</argument><argument type=\"Unsigned\">" + std::to_string(i) +
                 "</argument></task>";
    TiXmlDocument document;
    document.Parse(("<action label=\"A\"><tasks>" + tasks + "</tasks></action>").c_str());
    action->ReadXml(*document.RootElement(), 0);
    ASSERT_EQ(action->GetTaskCount(), static_cast<std::uint32_t>(kTasks));
    // Shows that the fields were really set although the tasks sent no reports: the last task sits
    // at index 199 and holds 200.
    EXPECT_EQ(action->GetTask(kTasks - 1)->GetArgument2(), CArgument::CArgumentOfUnsigned(kTasks));
    const auto reportsOf = [&](std::int32_t objectType) {
        return std::count_if(rig.engine.notified.begin(), rig.engine.notified.end(),
                             [&](const CMacro& macro) { return macro.GetObjectType() == objectType; });
    };
    EXPECT_EQ(reportsOf(EObjectType::ActionTask), 0);
    EXPECT_EQ(rig.engine.Notifications(EObjectType::Action), (std::vector<std::uint32_t>{NOTIFY_LIST}));
    EXPECT_EQ(selected, (std::vector<CEnginePart*>{action->GetTask(kTasks - 1)}));
    EXPECT_TRUE(action->IsModified());

    // Read, each task reports its changes again.
    action->GetTask(0)->SetArgument2(CArgument::CArgumentOfUnsigned(7));
    // The first task was read with 1, so 7 is a real change and gives one report.
    EXPECT_EQ(reportsOf(EObjectType::ActionTask), 1);
    // The link holds a reference to selected, a local of this test, while the rig lives until the
    // test object is destroyed. It has to be taken out before the test returns.
    rig.Relink([](CActionLinks& links) { links.select = nullptr; });
}

TEST_F(ActionTest, TouchPressesQueueOnAnyThreadAndRunInOrderOnTheTick)
{
    CActionlist* touch = List(0);
    CAction* button = rig.AddAction(touch);
    button->SetFlank(TriggerFlank::Change);
    button->SetLabel("Button");
    CAction* down = rig.AddAction(touch);
    down->SetLabel("Down");

    // The protocol's hand-over: Change, then Down for a true Bool.
    std::thread network([&] {
        // Both actions get both events, but each runs on the one that fits its flank: Button on
        // Change, Down on Down. That makes two runs from four events.
        for (CAction* action : {button, down}) {
            CActionTrigger change(TriggerType::Unsigned, TriggerFlank::Change);
            action->QueueEvent(change, CArgument::CArgumentOfBool(true));
            CActionTrigger press(TriggerType::Unsigned, TriggerFlank::Down);
            action->QueueEvent(press, CArgument::CArgumentOfBool(true));
        }
    });
    network.join();
    EXPECT_EQ(log.Count("Executing"), 0u);
    rig.manager.Tick(0.025);
    EXPECT_EQ(log.Count("Executing Action \"Button\""), 1u);
    EXPECT_EQ(log.Count("Executing Action \"Down\""), 1u);
    rig.manager.Tick(0.025);
    EXPECT_EQ(log.Count("Executing"), 2u);

    // At most 64 wait; the rest are dropped and counted.
    for (int i = 0; i < 70; ++i)
        button->QueueEvent(CActionTrigger(TriggerType::Unsigned, TriggerFlank::Change), CArgument());
    // Of 70 events 64 fit and 6 are dropped. With the one run from before, the next tick brings
    // Button to 1 + 64 = 65 runs.
    EXPECT_EQ(button->GetDroppedCount(), 6u);
    rig.manager.Tick(0.025);
    EXPECT_EQ(log.Count("Executing Action \"Button\""), 65u);

    // Actions of other lists never queue.
    CAction* gpi = rig.AddAction(List(6));
    gpi->QueueEvent(CActionTrigger(TriggerType::Channel, TriggerFlank::Down), CArgument());
    rig.manager.Tick(0.025);
    EXPECT_EQ(log.Count("Executing"), 66u);
}

TEST_F(ActionTest, SettersReportOnlyChangesAndTriggerChangesInOrder)
{
    CActionlist* list = List(6);
    CAction* action = rig.AddAction(list);
    rig.manager.SetDirty(false);
    rig.engine.Clear();
    // The learn state is reported but does not mark the manager as modified; the trigger changes
    // further down do.
    action->SetLearn(true);
    EXPECT_FALSE(rig.manager.IsModified());
    action->SetLearn(true);
    // A new trigger type brings a new default value, here 0, so one call reports the type and then
    // the value.
    action->SetTriggerType(TriggerType::Binary);
    EXPECT_EQ(action->GetTrigger().GetValue(), CArgument::CArgumentOfUnsigned(0));
    CActionTrigger other(TriggerType::ShortDown, TriggerFlank::Change);
    action->SetTrigger(other, false);
    action->SetTrigger(other, false);
    // The first SetTrigger differs in type, value and flank and reports them in that order; the
    // repeated calls of SetLearn and SetTrigger add nothing. The list therefore holds 1 + 2 + 3
    // reports.
    EXPECT_EQ(rig.engine.Notifications(EObjectType::Action),
              (std::vector<std::uint32_t>{NOTIFY_LEARN, NOTIFY_TRIGGER_TYPE, NOTIFY_VALUE, NOTIFY_TRIGGER_TYPE,
                                          NOTIFY_VALUE, NOTIFY_FLANK}));
    EXPECT_TRUE(rig.manager.IsModified());
    // The trigger's value through a macro, with the dashboards' clamp.
    CActionlist* faders = List(18);
    CAction* fader = rig.AddAction(faders);
    CMacro set(EObjectType::Action, ECommand::SetValue);
    set.SetIndex0(rig.manager.GetIndex(faders));
    set.SetIndex1(0);
    set.SetValue(CArgument::CArgumentOfUnsigned(12));
    rig.manager.OnMacro(set);
    // The 12 sent by the macro is cut to 7, the top of the range for this list, and not refused.
    EXPECT_EQ(fader->GetTrigger().GetValue(), CArgument::CArgumentOfUnsigned(7));
}

} // namespace
