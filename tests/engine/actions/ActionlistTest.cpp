// Actionlists: the identifier against the event's specifier, enabling,
// learning (also by MIDI channel), action labels, the stable order of
// timecode lists, pages and the "actionlist" element with its older forms.
#include "engine/actions/Actionlist.h"

#include "ActionRig.h"
#include "engine/actions/ActionlistMidi.h"
#include "engine/vocabulary/Command.h"
#include "engine/vocabulary/Notification.h"
#include "utils/midi/MidiKey.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <string>
#include <vector>

using namespace actiontest;

namespace {

class ActionlistTest : public ::testing::Test
{
protected:
    CActionlist* List(std::int32_t kind) { return rig.manager.Add(kind, -1, true); }
    std::vector<std::string> LabelsOf(const CActionlist* list) const
    {
        std::vector<std::string> labels;
        for (std::uint32_t i = 0; i < list->GetActionCount(); ++i)
            labels.push_back(list->GetAction(static_cast<std::int32_t>(i))->GetLabel());
        return labels;
    }
    ActionRig rig;
    LogCapture log;
};

using Labels = std::vector<std::string>;

TEST_F(ActionlistTest, GpiListHearsOnlyTheControllerItsIdentifierNames)
{
    CActionlist* a = List(6);
    a->SetIdentifier(Ip("10.0.0.1"));
    rig.AddAction(a)->SetLabel("A");
    CActionlist* b = List(6);
    b->SetIdentifier(Ip("10.0.0.2"));
    rig.AddAction(b)->SetLabel("B");
    CActionlist* unset = List(6);
    rig.AddAction(unset)->SetLabel("Unset");
    EXPECT_EQ(rig.controllerUses["10.0.0.1"], 1);

    rig.manager.Trigger(6, Event(TriggerType::Channel, TriggerFlank::Down, CArgument::CArgumentOfUnsigned(1),
                                 Ip("10.0.0.2")),
                        CArgument::CArgumentOfBool(true), 0);
    EXPECT_EQ(log.Count("Executing Action \"B\""), 1u);
    EXPECT_EQ(log.Count("Executing"), 1u);

    // Removing the list gives up its controller.
    rig.manager.Remove(a);
    EXPECT_EQ(rig.controllerUses["10.0.0.1"], 0);
}

TEST_F(ActionlistTest, DisabledListRunsNothingButLearns)
{
    CActionlist* list = List(6);
    CAction* learner = rig.AddAction(list);
    learner->SetLearn(true);
    CAction* other = rig.AddAction(list);
    list->SetEnabled(false);
    const CActionTrigger event =
        Event(TriggerType::Channel, TriggerFlank::Up, CArgument::CArgumentOfUnsigned(5));
    rig.manager.Trigger(6, event, CArgument(), 0);
    EXPECT_EQ(log.Count("Executing"), 0u);
    EXPECT_FALSE(learner->GetLearn());
    EXPECT_EQ(learner->GetTrigger().GetFlank(), TriggerFlank::Up);
    EXPECT_EQ(learner->GetTrigger().GetValue(), CArgument::CArgumentOfUnsigned(5));
    EXPECT_EQ(other->GetTrigger().GetValue(), CArgument::CArgumentOfUnsigned(1));

    // Another type is not learnt.
    learner->SetLearn(true);
    rig.manager.Trigger(6, Event(TriggerType::Binary, TriggerFlank::Up), CArgument(), 0);
    EXPECT_TRUE(learner->GetLearn());
}

TEST_F(ActionlistTest, TcActionLearnsFromTimecode)
{
    CActionlist* list = List(10);
    CAction* action = rig.AddAction(list);
    action->SetLearn(true);
    CTimecode code;
    code.SetHours(1);
    CActionTrigger event;
    event.SetTimecode(code);
    event.SetType(TriggerType::Timecode);
    rig.manager.Trigger(10, event, CArgument::CArgumentOfTimecode(code), 0);
    EXPECT_FALSE(action->GetLearn());
    EXPECT_EQ(action->GetTrigger().GetType(), TriggerType::Timecode);
    EXPECT_EQ(action->GetTrigger().GetValue(), CArgument::CArgumentOfTimecode(code));
}

TEST_F(ActionlistTest, MidiListLearnsByChannelAndKeepsLearning)
{
    CActionlistMidi list(&rig.engine, &rig.manager.GetLinks());
    CAction* action = list.AddAction(16, -1, true);
    action->SetLearn(true);
    auto offer = [&](std::int32_t channel, int index) {
        CMidiKey key(9, channel, static_cast<std::uint8_t>(index));
        CActionTrigger event;
        event.SetMidiAddress(key);
        list.OnEvent(event, CArgument(), 0);
    };
    offer(1, 40);
    EXPECT_EQ(action->GetTrigger().GetValue().GetMidiAddress().GetIndex(), 0);
    offer(0, 41);
    EXPECT_EQ(action->GetTrigger().GetValue().GetMidiAddress().GetIndex(), 41);
    EXPECT_TRUE(action->GetLearn());
    offer(0, 42);
    EXPECT_EQ(action->GetTrigger().GetValue().GetMidiAddress().GetIndex(), 42);
}

TEST_F(ActionlistTest, ActionLabelsCountOnPerBaseName)
{
    CActionlist* list = List(0);
    for (int i = 0; i < 3; ++i)
        list->AddAction(0, -1, false);
    list->AddAction(7, -1, false);
    list->AddAction(14, -1, false);
    list->AddAction(13, 0, false);
    EXPECT_EQ(LabelsOf(list), (Labels{"Dummy", "Action01", "Action02", "Action03", "PageBreak01", "Dummy01"}));
    // A freed label is taken again, ignoring case.
    list->GetAction(1)->SetLabel("action03x");
    list->RemoveAction(list->GetAction(3));
    EXPECT_EQ(list->AddAction(0, -1, false)->GetLabel(), "Action01");
    EXPECT_EQ(list->AddAction(0, -1, false)->GetLabel(), "Action03");
}

TEST_F(ActionlistTest, TimecodeListSortsStablyOnAddButKeepsTheOrderItWasReadIn)
{
    CActionlist* list = List(10);
    auto at = [](int minutes) {
        CTimecode code;
        code.SetMinutes(static_cast<std::uint8_t>(minutes));
        return CArgument::CArgumentOfTimecode(code);
    };
    CAction* ten = list->AddAction(16, -1, true);
    ten->SetTriggerValue(at(10));
    CAction* five = list->AddAction(16, -1, true);
    five->SetTriggerValue(at(5));
    CAction* fiveToo = list->AddAction(16, -1, true);
    fiveToo->SetTriggerValue(at(5));
    ten->SetLabel("ten");
    five->SetLabel("five");
    fiveToo->SetLabel("fiveToo");
    // The new action holds time 0 and sorts first; equal times keep their order.
    list->AddAction(16, -1, true)->SetLabel("new");
    EXPECT_EQ(LabelsOf(list), (Labels{"new", "fiveToo", "five", "ten"}));

    TiXmlDocument document;
    document.Parse("<actionlist label=\"TC\">"
                   "<action label=\"b\"><trigger type=\"TC\" flank=\"Change\">00:10:00:00</trigger></action>"
                   "<action label=\"a\"><trigger type=\"TC\" flank=\"Change\">00:05:00:00</trigger></action>"
                   "<action label=\"c\"><trigger type=\"TC\" flank=\"Change\">00:05:00:00</trigger></action>"
                   "</actionlist>");
    CActionlist* read = List(10);
    read->ReadXml(*document.RootElement(), 0);
    EXPECT_EQ(LabelsOf(read), (Labels{"b", "a", "c"}));
}

TEST_F(ActionlistTest, ElementReadsOlderFormsAndPages)
{
    struct Case
    {
        const char* xml;
        CArgument identifier;
        bool enabled;
        std::vector<std::string> pages;
    };
    const Case cases[] = {
        {"<actionlist identifier=\"3\"><identifier><argument type=\"Unsigned\">9</argument></identifier>"
         "</actionlist>",
         CArgument::CArgumentOfUnsigned(3), true, {}},
        {"<actionlist identifier=\"\" enabled=\"TRUE\"/>", CArgument::CArgumentOfUnsigned(0), true, {}},
        {"<actionlist identifier=\"x\" enabled=\"yes\"><identifier><argument type=\"IpAddress\">10.0.0.9"
         "</argument></identifier></actionlist>",
         Ip("10.0.0.9"), false, {}},
        {"<actionlist><pages><page>One</page><page/><other/></pages></actionlist>",
         CArgument::CArgumentOfUnsigned(0), true, {"One", ""}},
    };
    for (const Case& c : cases) {
        TiXmlDocument document;
        document.Parse(c.xml);
        CActionlist* list = List(6);
        list->ReadXml(*document.RootElement(), 0);
        EXPECT_EQ(list->GetIdentifier(), c.identifier) << c.xml;
        EXPECT_EQ(list->GetEnabled(), c.enabled) << c.xml;
        ASSERT_EQ(list->GetPageCount(), c.pages.size()) << c.xml;
        for (std::uint32_t i = 0; i < list->GetPageCount(); ++i)
            EXPECT_EQ(list->GetPageLabel(i), c.pages[i]) << c.xml;
    }
}

TEST_F(ActionlistTest, PageChangesReportAndReachTheTouchPanel)
{
    CActionlist* list = List(0);
    rig.engine.Clear();
    list->AddPage("One");
    list->SetPageLabel(0, "First");
    list->SetPageLabel(0, "First");
    list->SetPageLabel(3, "None");
    list->RemovePage(0);
    list->RemovePage(0);
    EXPECT_EQ(rig.engine.Summary(), (std::vector<std::string>{"C619", "C386", "C619"}));
    EXPECT_EQ(rig.journal, (std::vector<std::string>{"pages Plinthe 01", "pages Plinthe 01", "pages Plinthe 01"}));
}

} // namespace
