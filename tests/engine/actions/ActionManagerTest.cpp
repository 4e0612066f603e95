// The action manager: dispatch by source kind in show order and then to the
// MIDI devices and the OSC mapping, the nesting limit, lists and actions
// removed while an event runs, labels, templates, macros and the "actions"
// section, checked with xmllint.
#include "engine/actions/ActionManager.h"

#include "ActionRig.h"
#include "engine/actions/ActionManagerSlot.h"
#include "engine/vocabulary/Command.h"
#include "engine/vocabulary/Notification.h"
#include "support/RunCommand.h"
#include "support/TestFiles.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

using namespace actiontest;

namespace {

// Drives one action manager inside a rig that plays the engine, the MIDI devices and the OSC
// mapping, and reads results from the manager, the captured log and the rig's own records. Cases
// build lists by direct calls, macros, templates or XML, raise events with Trigger and compare
// labels, order and log lines. A callback that fires when a release-all task runs lets a case
// change the manager in the middle of a dispatch. Section cases print the XML to text, so that it
// can be queried with xmllint and compared byte for byte with a second writing.
std::string Print(const TiXmlNode& node)
{
    TiXmlPrinter printer;
    node.Accept(&printer);
    return printer.CStr();
}

// Each case gets a fresh rig and log, so label numbers and counts start from nothing. The log is
// declared after the rig, which means it opens after the rig is built and closes before the rig is
// torn down.
class ActionManagerTest : public ::testing::Test
{
protected:
    // A place of -1 appends the list; 0 would put it in front of the others.
    CActionlist* List(std::int32_t kind) { return rig.manager.Add(kind, -1, true); }
    std::vector<std::string> ListLabels() const
    {
        std::vector<std::string> labels;
        for (std::uint32_t i = 0; i < rig.manager.GetCount(); ++i)
            labels.push_back(rig.manager.GetActionlist(static_cast<std::int32_t>(i))->GetLabel());
        return labels;
    }
    // Sends a command as a macro instead of a direct call. What the value means depends on the
    // command: the source kind for Add, an index or a label for Remove, a signed step for Move.
    // The index is the place to insert at or the list to move, and at -1 an added list goes to the
    // end.
    void Send(std::int32_t command, const CArgument& value, std::int32_t index0 = -1)
    {
        CMacro macro(EObjectType::ActionManager, command);
        macro.SetIndex0(index0);
        macro.SetValue(value);
        rig.manager.OnMacro(macro);
    }
    // The section written into a document of its own.
    std::string Section()
    {
        TiXmlDocument document;
        // Allocated on the heap because LinkEndChild hands it to the document, which deletes it on
        // leaving the scope; the text is printed before that.
        auto* section = new TiXmlElement("actions");
        rig.manager.WriteSection(*section);
        document.LinkEndChild(section);
        return Print(document);
    }
    ActionRig rig;
    LogCapture log;
};

using Labels = std::vector<std::string>;

TEST_F(ActionManagerTest, EventReachesListsOfItsKindInShowOrderThenMidiThenOsc)
{
    CActionlist* udp = List(7);
    CActionlist* gpi = List(6);
    CActionlist* gpiToo = List(6);
    // The UDP list gets the same trigger as the two GPI lists, so its silence below can only come
    // from its source kind.
    for (CActionlist* list : {udp, gpi, gpiToo}) {
        CAction* action = rig.AddAction(list);
        action->SetLabel(list->GetLabel());
        // Every action would match the event by type, flank and value.
        CActionTrigger trigger(TriggerType::Channel, TriggerFlank::Down);
        trigger.SetValue(CArgument::CArgumentOfUnsigned(1));
        action->SetTrigger(trigger, true);
        action->SetLabel(list->GetLabel());
    }
    // The step is relative: the second GPI list goes from place 2 to place 1, ahead of the first.
    // That is why "GPI 02" is logged before "GPI 01", against both creation order and label order.
    rig.manager.Move(gpiToo, -1);
    rig.manager.Trigger(6, Event(TriggerType::Channel, TriggerFlank::Down, CArgument::CArgumentOfUnsigned(1)),
                        CArgument(), 0);
    const std::vector<std::string> lines = log.Lines();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_NE(lines[0].find("\"GPI 02\""), std::string::npos);
    EXPECT_NE(lines[1].find("\"GPI 01\""), std::string::npos);
    // Matching actions do not use the event up: it still goes once to the MIDI devices and then
    // once to the OSC mapping.
    EXPECT_EQ(rig.journal, (std::vector<std::string>{"midi 6", "osc 6"}));
}

// The answer joins three sources: the manager's own lists, the MIDI devices and the OSC mapping.
// Each is switched on while the other two are silent, so every true answer for kind 2 is owed to
// one source alone.
TEST_F(ActionManagerTest, ListensWhenAnyListOfTheKindExistsAnywhere)
{
    EXPECT_FALSE(rig.manager.Listens(2));
    CActionlist* artNet = List(2);
    EXPECT_TRUE(rig.manager.Listens(2));
    rig.manager.Remove(artNet);
    EXPECT_FALSE(rig.manager.Listens(2));
    rig.midiListensTo = 2;
    EXPECT_TRUE(rig.manager.Listens(2));
    rig.midiListensTo = -1;
    rig.oscListensTo = 2;
    EXPECT_TRUE(rig.manager.Listens(2));
    // The OSC mapping still listens to kind 2 here, so a false answer shows that the question is
    // settled per kind.
    EXPECT_FALSE(rig.manager.Listens(1000));
    List(1000);
    EXPECT_TRUE(rig.manager.Listens(1000));
}

TEST_F(ActionManagerTest, TaskReRaisingItsTriggerStopsAtTheNestingLimitWithOneLogLine)
{
    CActionlist* list = List(2);
    CAction* echo = rig.AddAction(list);
    // This task is the way into the loop: when it runs, the rig calls onRelease, which raises the
    // same event again from inside the running action.
    echo->AddTask(TaskKind::Programmer, -1, true)->SetFeature(TaskFeature::ReleaseAll);
    int raised = 0;
    // As a dashboard or mapping would: the change the task makes comes back
    // as a new event at depth 0.
    rig.onRelease = [&] {
        ++raised;
        // The depth passed is 0 each time, so the argument cannot stop the loop; the manager has
        // to count the dispatches it is still inside.
        rig.manager.Trigger(2, Event(TriggerType::Channel, TriggerFlank::Change, CArgument::CArgumentOfUnsigned(1)),
                            CArgument(), 0);
    };
    for (int round = 0; round < 2; ++round) {
        rig.manager.Trigger(2, Event(TriggerType::Channel, TriggerFlank::Change, CArgument::CArgumentOfUnsigned(1)),
                            CArgument(), 0);
        // The outer event and seven nested ones each run the action, which makes 8 raises; the
        // event of the eighth raise would be the ninth level and is dropped. The second round
        // reaches 16, so the nesting count must have unwound fully after the first, or fewer
        // raises would follow.
        EXPECT_EQ(raised, 8 * (round + 1));
        EXPECT_EQ(log.Count("ActionManager|2|Dropped an event"), static_cast<size_t>(round + 1));
    }
    EXPECT_EQ(rig.manager.GetDroppedEventCount(), 2u);
}

TEST_F(ActionManagerTest, ListsAndActionsRemovedWhileAnEventRunsAreFreedAfterIt)
{
    CActionlist* first = List(2);
    CActionlist* second = List(2);
    CActionlist* third = List(2);
    CAction* remover = rig.AddAction(first);
    remover->AddTask(TaskKind::Programmer, -1, true)->SetFeature(TaskFeature::ReleaseAll);
    CAction* doomed = rig.AddAction(first);
    doomed->SetLabel("doomed");
    rig.AddAction(second)->SetLabel("second");
    rig.AddAction(third)->SetLabel("third");
    // The release removes the action after the running one, the running
    // list, the next list, and adds a list.
    rig.onRelease = [&] {
        first->RemoveAction(doomed);
        rig.manager.Remove(second);
        rig.manager.Remove(first);
        List(2)->SetLabel("added");
    };
    // After this call first, second and doomed point to freed objects, so the checks that follow
    // go by label and log line. Until it returns, the removed objects have to stay alive, since
    // the action of the first list is still running while its own list is removed.
    rig.manager.Trigger(2, Event(TriggerType::Channel, TriggerFlank::Change, CArgument::CArgumentOfUnsigned(1)),
                        CArgument(), 0);
    EXPECT_EQ(log.Count("Executing Action \"doomed\""), 0u);
    EXPECT_EQ(log.Count("Executing Action \"second\""), 0u);
    // The third list slides from index 2 to index 0 during the dispatch and must still run exactly
    // once. Walking on by plain index would step past it.
    EXPECT_EQ(log.Count("Executing Action \"third\""), 1u);
    EXPECT_EQ(ListLabels(), (Labels{"Art-Net 03", "added"}));
    // The callback holds pointers to the removed lists, so it is dropped before the next event.
    rig.onRelease = nullptr;
    rig.manager.Trigger(2, Event(TriggerType::Channel, TriggerFlank::Change, CArgument::CArgumentOfUnsigned(1)),
                        CArgument(), 0);
    EXPECT_EQ(log.Count("Executing Action \"third\""), 2u);
}

TEST_F(ActionManagerTest, LabelsCountOnPerSourceKind)
{
    Send(ECommand::Add, CArgument::CArgumentOfUnsigned(7));
    Send(ECommand::Add, CArgument::CArgumentOfUnsigned(7));
    EXPECT_EQ(ListLabels(), (Labels{"UDP 01", "UDP 02"}));
    // With "UDP 01" gone, the next UDP list takes the freed number instead of 03. It is still
    // appended, which is why "UDP 02" stands before "UDP 01" from here on.
    Send(ECommand::Remove, CArgument::CArgumentOfUnsigned(0));
    Send(ECommand::Add, CArgument::CArgumentOfUnsigned(7));
    Send(ECommand::Add, CArgument::CArgumentOfUnsigned(6), 0);
    // Kinds 28 and 29 share the prefix "List" and also share its count, so the second gets 02
    // although it is the first of its kind.
    Send(ECommand::Add, CArgument::CArgumentOfUnsigned(28));
    Send(ECommand::Add, CArgument::CArgumentOfUnsigned(29));
    EXPECT_EQ(ListLabels(), (Labels{"GPI 01", "UDP 02", "UDP 01", "List 01", "List 02"}));
    // A label is matched without regard to case. An unknown label and an index past the end remove
    // nothing, so only one of these three commands changes the set.
    Send(ECommand::Remove, CArgument::CArgumentOfString("gpi 01"));
    Send(ECommand::Remove, CArgument::CArgumentOfString("nothing"));
    Send(ECommand::Remove, CArgument::CArgumentOfUnsigned(9));
    EXPECT_EQ(ListLabels(), (Labels{"UDP 02", "UDP 01", "List 01", "List 02"}));

    // None of these three moves changes the order of the four lists. Place 0 by -1 and place 3 by
    // 1 would run off the ends. Place 1 by 2 would land on the existing place 3, so it is the
    // length of the step that is refused.
    Send(ECommand::Move, CArgument::CArgumentOfFloat(-1.0f), 0);
    Send(ECommand::Move, CArgument::CArgumentOfFloat(1.0f), 3);
    Send(ECommand::Move, CArgument::CArgumentOfFloat(2.0f), 1);
    EXPECT_EQ(ListLabels(), (Labels{"UDP 02", "UDP 01", "List 01", "List 02"}));
    // The fraction is cut off, not rounded: 1.9 becomes a step of 1 and swaps the first two lists,
    // whereas 2 would have been refused as above.
    Send(ECommand::Move, CArgument::CArgumentOfFloat(1.9f), 0);
    EXPECT_EQ(ListLabels(), (Labels{"UDP 01", "UDP 02", "List 01", "List 02"}));

    // The count reply follows every change of the set.
    rig.engine.Clear();
    Send(ECommand::Clear, CArgument());
    EXPECT_EQ(rig.manager.GetCount(), 0u);
    // This has to stop the case on failure, because back() on an empty vector is undefined.
    ASSERT_FALSE(rig.engine.notified.empty());
    EXPECT_EQ(rig.engine.notified.back().GetCommand(), ECommand::GetCount);
    EXPECT_EQ(rig.engine.notified.back().GetValue(), CArgument::CArgumentOfUnsigned(0));

    for (int i = 0; i < 64; ++i)
        ASSERT_NE(List(6), nullptr);
    // The set is full at 64 lists, and a further Add returns null without changing the count.
    // Places within a kind start at 0 and labels at 1, so place 63 carries "GPI 64".
    EXPECT_EQ(List(6), nullptr);
    EXPECT_EQ(rig.manager.GetCountOfKind(6), 64u);
    EXPECT_EQ(rig.manager.GetActionlistOfKind(6, 63)->GetLabel(), "GPI 64");
}

TEST_F(ActionManagerTest, TemplatesBuildTheirListsAndActions)
{
    CActionlist* gpi = rig.manager.AddTemplate(1, -1, false);
    ASSERT_NE(gpi, nullptr);
    EXPECT_EQ(gpi->GetSourceKind(), 6);
    ASSERT_EQ(gpi->GetActionCount(), 24u);
    struct Case
    {
        std::int32_t index;
        const char* label;
        std::int32_t type;
        std::int32_t flank;
        std::uint32_t input;
    };
    // Eight inputs with three actions each give the 24. The index is 3 * (input - 1) plus 0 for
    // short, 1 for long and 2 for up, so "GPI 8 Up" is 3 * 7 + 2 = 23. Short and long presses have
    // trigger types of their own with the flank Change, while the release is a plain channel
    // trigger with the flank Up.
    const Case cases[] = {
        {0, "GPI 1 Short", TriggerType::ShortDown, TriggerFlank::Change, 1},
        {1, "GPI 1 Long", TriggerType::LongDown, TriggerFlank::Change, 1},
        {2, "GPI 1 Up", TriggerType::Channel, TriggerFlank::Up, 1},
        {3, "GPI 2 Short", TriggerType::ShortDown, TriggerFlank::Change, 2},
        {23, "GPI 8 Up", TriggerType::Channel, TriggerFlank::Up, 8},
    };
    for (const Case& c : cases) {
        const CAction* action = gpi->GetAction(c.index);
        EXPECT_EQ(action->GetLabel(), c.label);
        EXPECT_EQ(action->GetType(), 16);
        EXPECT_EQ(action->GetTrigger().GetType(), c.type) << c.label;
        EXPECT_EQ(action->GetTrigger().GetFlank(), c.flank) << c.label;
        EXPECT_EQ(action->GetTrigger().GetValue(), CArgument::CArgumentOfUnsigned(c.input)) << c.label;
    }

    // Place 0 puts the panel ahead of the GPI list that is already there, which the index check
    // below confirms.
    CActionlist* panel = rig.manager.AddTemplate(3, 0, false);
    ASSERT_EQ(panel->GetActionCount(), 32u);
    EXPECT_EQ(panel->GetPageLabel(0), "Playback Faders");
    EXPECT_EQ(panel->GetAction(0)->GetLabel(), "Dummy");
    EXPECT_EQ(panel->GetAction(8)->GetLabel(), "Go");
    EXPECT_EQ(panel->GetAction(8)->GetTrigger().GetFlank(), TriggerFlank::Change);
    EXPECT_EQ(panel->GetAction(16)->GetLabel(), "Intensity");
    EXPECT_EQ(panel->GetAction(16)->GetType(), 4);
    EXPECT_EQ(panel->GetAction(31)->GetLabel(), "8");
    EXPECT_EQ(rig.manager.GetIndex(panel), 0);

    // Template 4 yields null and adds nothing, so the final count of 3 is made up of the GPI list,
    // the panel and the list from template 2.
    EXPECT_EQ(rig.manager.AddTemplate(4, -1, false), nullptr);
    EXPECT_EQ(rig.manager.AddTemplate(2, -1, false)->GetAction(7)->GetLabel(), "Channel 8");
    EXPECT_EQ(rig.manager.GetCount(), 3u);
}

TEST_F(ActionManagerTest, SectionWritesValidXmlReadsBackEqualAndWritesAgainByteForByte)
{
    TemporaryFolder folder("actions");
    CActionlist* touch = List(0);
    touch->AddPage("Main");
    // A page without a label must be written as well: the query below expects two pages.
    touch->AddPage("");
    CAction* button = touch->AddAction(0, -1, true);
    button->SetColour(CColourRgba::CColourRgbaOfRgb(255, 0, 16));
    button->SetConfirm(true);
    // Left without colour and confirmation, so that the queries can show both attributes being
    // omitted when they were not set.
    touch->AddAction(13, -1, true);

    CActionlist* gpi = List(6);
    gpi->SetIdentifier(Ip("192.168.1.20"));
    gpi->SetEnabled(false);
    CAction* channel = gpi->AddAction(16, -1, true);
    CActionTask* group = channel->AddTask(TaskKind::Group, -1, true);
    group->SetIdentifier(CArgument::CArgumentOfUnsigned(26));
    group->SetFunction(TaskFunction::Control);
    // This task gets no identifier, the counterpart to the group task above, whose 26 is written
    // as 0x1A. The query expects the attribute to be absent here.
    CActionTask* universe = channel->AddTask(TaskKind::Universe, -1, true);
    universe->SetArgument1(CArgument::CArgumentOfBool(false));

    CActionlist* scheduler = List(4);
    CAction* morning = scheduler->AddAction(16, -1, true);
    CWeekdayAndTime weekdays;
    weekdays.FromText("Weekdays 07:30:00");
    morning->SetTriggerValue(CArgument::CArgumentOfWeekdayAndTime(weekdays));
    CAction* date = scheduler->AddAction(16, -1, true);
    date->SetTriggerType(TriggerType::DateAndTime);
    CDateAndTime when;
    when.FromText("2026-12-24 18:00:00");
    date->SetTriggerValue(CArgument::CArgumentOfDateAndTime(when));

    CActionlist* udp = List(7);
    udp->AddAction(16, -1, true)->SetTriggerValue(CArgument::CArgumentOfString("GO"));
    CActionlist* artNet = List(2);
    artNet->SetIdentifier(CArgument::CArgumentOfUnsigned(3));
    CAction* cue = artNet->AddAction(16, -1, true);
    cue->SetTriggerValue(CArgument::CArgumentOfCueNumber(CCueNumber(1, 5)));
    CActionTask* link = cue->AddTask(TaskKind::Action, -1, true);
    // The target is given as text built from the labels of its list and action. Only the labels
    // reach the file, so a reader has to find the object again by name; the checks on the second
    // manager rely on this.
    CArgument target = CArgument::CArgumentOfKind(ArgumentKind::Action);
    target.AssignString(CArgument::JoinActionText("UDP 01", "Action01"));
    link->SetArgument1(target);
    CActionTask* enable = cue->AddTask(TaskKind::Actionlist, -1, true);
    CArgument named = CArgument::CArgumentOfKind(ArgumentKind::Actionlist);
    named.AssignString("GPI 01");
    enable->SetArgument1(named);
    CActionlist* timecode = List(10);
    CTimecode code;
    code.SetMinutes(2);
    timecode->AddAction(16, -1, true)->SetTriggerValue(CArgument::CArgumentOfTimecode(code));
    CActionlist* midi = List(3);
    midi->AddAction(16, -1, true)->SetTriggerValue(CArgument::CArgumentOfMidiAddress(CMidiKey(11, 2, 64)));

    const std::string written = Section();
    // The edits above are all in the written text, so no change may be left pending.
    EXPECT_FALSE(rig.manager.IsModified());
    const auto path = folder / "actions.xml";
    // The stream is a temporary that is flushed and closed at the end of this statement, before
    // xmllint opens the file.
    std::ofstream(path) << written;
    std::string out;
    EXPECT_TRUE(RunCommand("xmllint --noout " + path.string() + " 2>&1", &out)) << out;
    // Returns the text of one query without its closing newline. Error output is discarded, so a
    // query that fails gives an empty string, which matches none of the values expected below. The
    // expression is put in single quotes for the shell and must not contain one itself.
    auto xpath = [&](const std::string& expression) {
        std::string result;
        RunCommand("xmllint --xpath '" + expression + "' " + path.string() + " 2>/dev/null", &result);
        while (!result.empty() && result.back() == '\n')
            result.pop_back();
        return result;
    };
    // XPath counts from 1 and the manager from 0: actionlist[2] is the GPI list that
    // GetActionlist(1) returns.
    EXPECT_EQ(xpath("count(/actions/actionlist)"), "7");
    EXPECT_EQ(xpath("string(/actions/actionlist[1]/@source)"), "Plinthe");
    EXPECT_EQ(xpath("count(/actions/actionlist[1]/pages/page)"), "2");
    EXPECT_EQ(xpath("string(/actions/actionlist[1]/action[1]/@colour)"), "0xFF0010");
    EXPECT_EQ(xpath("string(/actions/actionlist[1]/action[1]/@confirm)"), "true");
    EXPECT_EQ(xpath("string(/actions/actionlist[1]/action[1]/@type)"), "Button");
    EXPECT_EQ(xpath("count(/actions/actionlist[1]/action[2]/@colour | /actions/actionlist[1]/action[2]/@confirm)"),
              "0");
    // Only the actions of the touch list carry a type attribute; for the lists after it the
    // attribute is left out.
    EXPECT_EQ(xpath("count(/actions/actionlist[position()>1]/action/@type)"), "0");
    EXPECT_EQ(xpath("count(/actions/actionlist/pages)"), "1");
    // Even an action without tasks, such as the button, gets a tasks element.
    EXPECT_EQ(xpath("count(/actions/actionlist/action[not(tasks)])"), "0");
    EXPECT_EQ(xpath("string(/actions/actionlist[2]/@enabled)"), "false");
    EXPECT_EQ(xpath("string(/actions/actionlist[2]/identifier/argument/@type)"), "IpAddress");
    EXPECT_EQ(xpath("string(/actions/actionlist[2]/action/tasks/task[1]/@identifier)"), "0x1A");
    EXPECT_EQ(xpath("count(/actions/actionlist[2]/action/tasks/task[2]/@identifier)"), "0");
    EXPECT_EQ(xpath("string(/actions/actionlist[3]/action[1]/trigger)"), "Weekdays 07:30:00");
    EXPECT_EQ(xpath("string(/actions/actionlist[3]/action[2]/trigger/@type)"), "DateAndTime");
    EXPECT_EQ(xpath("string(/actions/actionlist[4]/action/trigger/@flank)"), "Change");
    EXPECT_EQ(xpath("string(/actions/actionlist[4]/action/trigger)"), "GO");
    EXPECT_EQ(xpath("string(/actions/actionlist[5]/action/trigger)"), "1.5");
    EXPECT_EQ(xpath("string(/actions/actionlist[5]/action/tasks/task[1]/argument/@type)"), "Action");

    // Read into a fresh manager, the same lists come back and write the same bytes.
    ActionRig other;
    TiXmlDocument document;
    document.Parse(written.c_str());
    // A load empties the section before it reads it.
    other.manager.Clear();
    other.manager.ReadSection(*document.RootElement());
    ASSERT_EQ(other.manager.GetCount(), 7u);
    EXPECT_FALSE(other.manager.IsModified()) << "what was read is what the file holds: no save is due";
    EXPECT_EQ(other.manager.GetActionlist(1)->GetIdentifier(), Ip("192.168.1.20"));
    const CAction* readCue = other.manager.GetActionlist(4)->GetAction(0);
    // The references must lead to objects of the second manager. List 4 is the Art-Net list; its
    // first task names the action in list 3 and its second task names list 1.
    EXPECT_EQ(readCue->GetTask(0)->GetArgument1().GetActionReference(),
              other.manager.GetActionlist(3)->GetAction(0));
    EXPECT_EQ(readCue->GetTask(1)->GetArgument1().GetActionlistReference(), other.manager.GetActionlist(1));
    TiXmlDocument again;
    auto* section = new TiXmlElement("actions");
    other.manager.WriteSection(*section);
    again.LinkEndChild(section);
    EXPECT_EQ(Print(again), written);
}

TEST_F(ActionManagerTest, SectionReadsOlderFormsAndLoadsAtMost64Lists)
{
    TiXmlDocument document;
    // The first list uses the source name "Touch Screen", which still reads as kind 0 although
    // that kind is now written as "Plinthe". The second has another tag name and no source and
    // becomes kind 30. The GPI list has its source in lower case and its flank under "specifier".
    // The UDP trigger claims the type Channel but is read as String, the type that suits its
    // source.
    document.Parse("<actions>"
                   "<actionlist source=\"Touch Screen\" label=\"Panel\"/>"
                   "<anything label=\"NoSource\"/>"
                   "<actionlist source=\"gpi\" label=\"G\"><action label=\"a\">"
                   "<trigger type=\"Channel\" specifier=\"Up\">4</trigger></action></actionlist>"
                   "<actionlist source=\"UDP\" label=\"U\"><action><trigger type=\"Channel\" flank=\"Change\">x"
                   "</trigger></action></actionlist>"
                   "</actions>");
    rig.manager.ReadSection(*document.RootElement());
    ASSERT_EQ(rig.manager.GetCount(), 4u);
    EXPECT_EQ(rig.manager.GetActionlist(0)->GetSourceKind(), 0);
    EXPECT_EQ(rig.manager.GetActionlist(1)->GetSourceKind(), 30);
    EXPECT_EQ(rig.manager.GetActionlist(1)->GetLabel(), "NoSource");
    const CActionTrigger gpi = rig.manager.GetActionlist(2)->GetAction(0)->GetTrigger();
    EXPECT_EQ(gpi.GetFlank(), TriggerFlank::Up);
    EXPECT_EQ(gpi.GetValue(), CArgument::CArgumentOfUnsigned(4));
    const CActionTrigger udp = rig.manager.GetActionlist(3)->GetAction(0)->GetTrigger();
    EXPECT_EQ(udp.GetType(), TriggerType::String);
    EXPECT_EQ(udp.GetValue(), CArgument::CArgumentOfString("x"));

    std::string many = "<actions>";
    // Labels L0 to L69 are offered; the first 64 are kept, so the last one held is L63.
    for (int i = 0; i < 70; ++i)
        many += "<actionlist source=\"OSC\" label=\"L" + std::to_string(i) + "\"/>";
    many += "</actions>";
    ActionRig full;
    TiXmlDocument seventy;
    seventy.Parse(many.c_str());
    full.manager.ReadSection(*seventy.RootElement());
    EXPECT_EQ(full.manager.GetCount(), 64u);
    EXPECT_EQ(full.manager.GetActionlist(63)->GetLabel(), "L63");
}

// A big show's section comes to the manager a run of lists at a time; every
// case reads, logs, counts and writes back as the whole section does,
// whether the runs hold one list or two.
TEST_F(ActionManagerTest, SectionReadInRunsOfListsHoldsLogsAndWritesWhatTheWholeReadDoes)
{
    const auto repeated = [](const std::string& item, int times) {
        std::string items;
        for (int i = 0; i < times; ++i)
            items += item;
        return items;
    };
    const auto list = [](const std::string& label, const std::string& actions) {
        return "<actionlist enabled=\"true\" label=\"" + label + "\" source=\"UDP\">" + actions + "</actionlist>";
    };
    const std::string go = "<action label=\"Go\"><trigger type=\"String\" flank=\"Change\">go</trigger><tasks>"
                           "<task type=\"Programmer\" feature=\"Clear\" function=\"Set\" /></tasks></action>";
    // The count of lists is what the manager holds after reading; the skipped count is the number
    // of lists, tasks and stray elements it reports as left out.
    struct Case
    {
        const char* what;
        std::string section;
        std::size_t lists;
        std::size_t skipped;
    };
    // In the third case ten items are left out: 3 of the 67 lists, the memo in the list, the note
    // in the action and 5 of the 261 entries under tasks, which leaves 256.
    const std::vector<Case> cases = {
        {"older forms and an element of no list", "<actionlist source=\"Touch Screen\" label=\"Panel\"/>"
                                                  "<anything label=\"NoSource\"/><actionlist source=\"gpi\" "
                                                  "label=\"G\"><action label=\"a\"><trigger type=\"Channel\" "
                                                  "specifier=\"Up\">4</trigger></action></actionlist>",
         3, 0},
        // A task of the first list runs an action of the last and enables
        // the second: references across runs are resolved at the end.
        {"references across lists",
         list("First", "<action label=\"Run\"><tasks><task type=\"Action\"><argument type=\"Action\">"
                       "Last - Go</argument></task><task type=\"Actionlist\"><argument type=\"Actionlist\">"
                       "Second</argument></task></tasks></action>") +
             list("Second", go) + list("Last", go),
         3, 0},
        {"lists beyond 64, with tasks and elements left out before them",
         list("Odd", "<memo/><action label=\"A\"><note/><tasks><task/><task type=\"Nonsense\"/><memo/>" +
                         repeated("<task type=\"Selection\"/>", 258) + "</tasks></action>") +
             repeated(list("L", go), 66),
         64, 3 + 1 + 1 + 2 + 3},
        {"exactly 64 lists", repeated(list("L", go), 64), 64, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TiXmlDocument document;
        document.Parse(("<actions>" + c.section + "</actions>").c_str());
        // Broken XML has to end the case here, since both ways of reading could agree on the same
        // damaged tree.
        ASSERT_FALSE(document.Error());
        const TiXmlElement& section = *document.RootElement();
        struct SRead
        {
            std::vector<std::string> log;
            std::string written;
            std::size_t skipped = 0;
            std::uint32_t lists = 0;
            // Starts as true so that the empty result returned early below fails the check for an
            // unmodified manager.
            bool modified = true;
        };
        // Reads the section into a manager of its own and returns all that can be compared. With 0
        // it is read as a whole; any other number is the count of lists handed over at a time.
        const auto read = [&](int perRun) {
            ActionRig fresh;
            LogCapture lines;
            if (perRun == 0) {
                fresh.manager.ReadSection(section);
            } else {
                const CShowSection calls = MakeActionSection(&fresh.manager);
                EXPECT_TRUE(calls.ReadsInRuns());
                // A lambda that returns a value cannot use ASSERT, so the failed expectation is
                // followed by an explicit return before the calls are used.
                if (!calls.ReadsInRuns())
                    return SRead{};
                // The order is one begin, then the runs in document order, then one end. Limits
                // and counts have to carry over from run to run in between.
                calls.readBegin();
                const TiXmlElement* child = section.FirstChildElement();
                do {
                    TiXmlElement run("actions");
                    // InsertEndChild adds a copy, so the parsed section stays whole for the next
                    // reading. The child moves on inside this loop: three lists at two a run
                    // arrive as two and then one. Each run is destroyed after its call, so nothing
                    // may keep a pointer into it.
                    for (int n = 0; n < perRun && child; ++n, child = child->NextSiblingElement())
                        run.InsertEndChild(*child);
                    calls.readRun(run);
                } while (child);
                calls.readEnd();
            }
            SRead result;
            result.log = lines.Lines();
            result.skipped = fresh.manager.GetSkippedAtRead();
            result.lists = fresh.manager.GetCount();
            // Taken before the section is written, because writing leaves the manager unmodified
            // and would hide a reading that had marked it.
            result.modified = fresh.manager.IsModified();
            TiXmlElement written("actions");
            fresh.manager.WriteSection(written);
            result.written = Print(written);
            if (fresh.manager.GetCount() > 0 && c.section.find("Last - Go") != std::string::npos) {
                const CActionTask* run = fresh.manager.GetActionlist(0)->GetAction(0)->GetTask(0);
                // Compared in here because the manager that owns these objects is gone once the
                // lambda returns.
                EXPECT_EQ(run->GetArgument1().GetActionReference(), fresh.manager.FindAction("Last", "Go"));
                EXPECT_EQ(fresh.manager.GetActionlist(0)->GetAction(0)->GetTask(1)->GetArgument1().GetActionlistReference(),
                          fresh.manager.FindActionlist("Second"));
            }
            return result;
        };
        // The whole reading is checked against the table first and then serves as the measure for
        // the runs.
        const SRead whole = read(0);
        EXPECT_EQ(whole.lists, c.lists);
        EXPECT_EQ(whole.skipped, c.skipped);
        EXPECT_FALSE(whole.modified);
        for (const int perRun : {1, 2}) {
            SCOPED_TRACE(std::to_string(perRun) + " lists a run");
            const SRead runs = read(perRun);
            EXPECT_EQ(runs.lists, whole.lists);
            EXPECT_EQ(runs.skipped, whole.skipped);
            EXPECT_EQ(runs.log, whole.log);
            EXPECT_EQ(runs.written, whole.written);
            EXPECT_FALSE(runs.modified);
        }
        // The case with exactly 64 lists skips nothing and stays out of this. The message must
        // come once with the total of 3, and as the logs were found equal above, the same holds
        // for the runs.
        if (c.lists == 64 && c.skipped > 0) {
            EXPECT_EQ(std::count(whole.log.begin(), whole.log.end(),
                                 "ActionManager|2|The show holds more than 64 actionlists; the rest are skipped (3)"),
                      1);
        }
    }
}

TEST_F(ActionManagerTest, ControllerReferencesCountListsAndTasksNamingTheAddress)
{
    CActionlist* list = List(6);
    list->SetIdentifier(Ip("10.1.1.1"));
    CAction* action = rig.AddAction(list);
    action->AddTask(TaskKind::Group, -1, true)->SetIdentifier(Ip("10.1.1.1"));
    action->AddTask(TaskKind::Group, -1, true)->SetIdentifier(Ip("10.1.1.2"));
    rig.controllerUses.clear();
    CIpAddress address;
    address.Parse("10.1.1.1");
    rig.manager.CountControllerReferences(address);
    EXPECT_EQ(rig.controllerUses["10.1.1.1"], 2);
    EXPECT_EQ(rig.controllerUses.count("10.1.1.2"), 0u);
    // Releases never go below 0.
    rig.manager.Clear();
    // The second Clear finds no lists, so there is nothing left for it to release.
    rig.manager.Clear();
    EXPECT_EQ(rig.controllerUses["10.1.1.1"], 0);
    EXPECT_EQ(rig.controllerUses["10.1.1.2"], 0);
}

} // namespace
