// Actionlists: text events against a scan of every trigger, the identifier
// against the event's specifier, enabling,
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

#include <functional>
#include <random>
#include <string>
#include <vector>

using namespace actiontest;

namespace {

// Drives actionlists and judges them by what they leave behind. A typical test makes lists through
// the rig's manager, gives their actions triggers and labels, raises an event with
// rig.manager.Trigger for one list kind, and reads the captured log, whose executing lines name
// the actions that ran, in order. Learning, labels, sorting, XML and pages are checked on the list
// objects themselves or through the rig's counters and journal. Tests that compare run order need
// distinct labels, since a label is all the log tells. The rig is declared before the log, so it
// is built first and destroyed last.
class ActionlistTest : public ::testing::Test
{
protected:
    // The list stays with the rig's manager: a test takes it out with Remove and does not delete
    // it.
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
    // A list without an identifier must not act as a catch-all for every controller.
    CActionlist* unset = List(6);
    rig.AddAction(unset)->SetLabel("Unset");
    // Naming the controller is enough to count as a use of it; no event has been raised yet.
    EXPECT_EQ(rig.controllerUses["10.0.0.1"], 1);

    rig.manager.Trigger(6, Event(TriggerType::Channel, TriggerFlank::Down, CArgument::CArgumentOfUnsigned(1),
                                 Ip("10.0.0.2")),
                        CArgument::CArgumentOfBool(true), 0);
    EXPECT_EQ(log.Count("Executing Action \"B\""), 1u);
    // The wider pattern counts any run at all, so a total of 1 together with the line for B rules
    // out both A and Unset.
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
    // Flank Up and value 5 both differ from what the actions start with, so a learnt trigger can
    // be told from an untouched one.
    const CActionTrigger event =
        Event(TriggerType::Channel, TriggerFlank::Up, CArgument::CArgumentOfUnsigned(5));
    rig.manager.Trigger(6, event, CArgument(), 0);
    EXPECT_EQ(log.Count("Executing"), 0u);
    // Learning is one-shot here: the first event that fits is stored and the learn flag drops. The
    // MIDI list further down behaves differently.
    EXPECT_FALSE(learner->GetLearn());
    EXPECT_EQ(learner->GetTrigger().GetFlank(), TriggerFlank::Up);
    EXPECT_EQ(learner->GetTrigger().GetValue(), CArgument::CArgumentOfUnsigned(5));
    // The neighbour was not learning, so it still holds 1 and not the 5 of the event.
    EXPECT_EQ(other->GetTrigger().GetValue(), CArgument::CArgumentOfUnsigned(1));

    // Another type is not learnt.
    learner->SetLearn(true);
    // The learner now waits with a Channel trigger. A Binary event does not fit, so the flag stays
    // set and the action goes on waiting.
    rig.manager.Trigger(6, Event(TriggerType::Binary, TriggerFlank::Up), CArgument(), 0);
    EXPECT_TRUE(learner->GetLearn());
}

TEST_F(ActionlistTest, TcActionLearnsFromTimecode)
{
    CActionlist* list = List(10);
    CAction* action = rig.AddAction(list);
    action->SetLearn(true);
    CTimecode code;
    // One hour is distinct from time 0, which a new timecode action holds, so the last check
    // cannot pass without real learning.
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
    // This list is built on the stack outside the manager and only borrows the manager's links, so
    // events must be handed to it through OnEvent. As a local it is destroyed before the rig whose
    // engine and links it uses.
    CActionlistMidi list(&rig.engine, &rig.manager.GetLinks());
    CAction* action = list.AddAction(16, -1, true);
    action->SetLearn(true);
    auto offer = [&](std::int32_t channel, int index) {
        CMidiKey key(9, channel, static_cast<std::uint8_t>(index));
        CActionTrigger event;
        event.SetMidiAddress(key);
        list.OnEvent(event, CArgument(), 0);
    };
    // The key on channel 1 is refused and the index stays 0. The key on channel 0 is taken, with
    // its index 41.
    offer(1, 40);
    EXPECT_EQ(action->GetTrigger().GetValue().GetMidiAddress().GetIndex(), 0);
    offer(0, 41);
    EXPECT_EQ(action->GetTrigger().GetValue().GetMidiAddress().GetIndex(), 41);
    EXPECT_TRUE(action->GetLearn());
    // Because the learn flag survived the first key, the next one replaces it: 41 becomes 42.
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
    // Position 0 puts this action in front of the others, though it is added last. It gets the
    // plain label Dummy, while the kind 14 action before it was numbered Dummy01.
    list->AddAction(13, 0, false);
    EXPECT_EQ(LabelsOf(list), (Labels{"Dummy", "Action01", "Action02", "Action03", "PageBreak01", "Dummy01"}));
    // A freed label is taken again, ignoring case.
    list->GetAction(1)->SetLabel("action03x");
    // With Dummy at index 0, index 1 was Action01 and index 3 is Action03. After the rename and
    // this removal the list reads Dummy, action03x, Action02, PageBreak01, Dummy01. Numbers 1 and
    // 3 are free and are handed out lowest first; action03x does not block Action03, because the
    // whole label has to match.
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
    // The pointers are kept because positions shift: each later add sorts the list again, so an
    // index would soon mean another action.
    CAction* ten = list->AddAction(16, -1, true);
    ten->SetTriggerValue(at(10));
    CAction* five = list->AddAction(16, -1, true);
    five->SetTriggerValue(at(5));
    // Why fiveToo ends up ahead of five: it is added with time 0 and sorts before five at 5
    // minutes. Setting its own time to 5 makes the two equal, and the sort run by the last add
    // leaves equal times as they stand, giving new 0, fiveToo 5, five 5, ten 10.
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
    // Sorting by time would give a, c, b here, with 5, 5 and 10 minutes. Reading must leave b
    // first, as the element has it.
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
        // Each case reads into a fresh list, so nothing set by the case before can show through.
        CActionlist* list = List(6);
        list->ReadXml(*document.RootElement(), 0);
        EXPECT_EQ(list->GetIdentifier(), c.identifier) << c.xml;
        EXPECT_EQ(list->GetEnabled(), c.enabled) << c.xml;
        // This has to stop the test on a mismatch, because the loop below indexes c.pages by the
        // list's own page count.
        ASSERT_EQ(list->GetPageCount(), c.pages.size()) << c.xml;
        for (std::uint32_t i = 0; i < list->GetPageCount(); ++i)
            EXPECT_EQ(list->GetPageLabel(i), c.pages[i]) << c.xml;
    }
}

TEST_F(ActionlistTest, PageChangesReportAndReachTheTouchPanel)
{
    CActionlist* list = List(0);
    // Drops what making the list has already reported, so the summary holds page changes only.
    rig.engine.Clear();
    list->AddPage("One");
    list->SetPageLabel(0, "First");
    list->SetPageLabel(0, "First");
    list->SetPageLabel(3, "None");
    list->RemovePage(0);
    list->RemovePage(0);
    // Six calls make three real changes. Adding and removing a page both report C619 and renaming
    // reports C386. Setting the same label again, naming page 3 that does not exist and removing
    // from a list without pages report nothing, and the journal stays silent for them too.
    EXPECT_EQ(rig.engine.Summary(), (std::vector<std::string>{"C619", "C386", "C619"}));
    EXPECT_EQ(rig.journal, (std::vector<std::string>{"pages Plinthe 01", "pages Plinthe 01", "pages Plinthe 01"}));
}

} // namespace

namespace {

// The labels of the actions the log says ran since `from` lines, in order.
std::vector<std::string> RanSince(const LogCapture& log, size_t& from)
{
    const std::vector<std::string> lines = log.Lines();
    std::vector<std::string> ran;
    const std::string mark = "Executing Action \"";
    // The caller's counter itself is advanced to the end of the log, so the next call starts with
    // the first line written after this one.
    for (; from < lines.size(); ++from) {
        const size_t at = lines[from].find(mark);
        if (at != std::string::npos) {
            // The label is what lies between the quote that ends the mark and the next quote, so
            // labels used with this helper must not contain a quote.
            const size_t begin = at + mark.size();
            ran.push_back(lines[from].substr(begin, lines[from].find('"', begin) - begin));
        }
    }
    return ran;
}

// What a plain scan of the list picks for the event: every action, in
// order, whose trigger matches it.
std::vector<std::string> ScanPicks(const CActionlist* list, const CActionTrigger& event)
{
    std::vector<std::string> picks;
    for (std::uint32_t i = 0; i < list->GetActionCount(); ++i) {
        const CAction* action = list->GetAction(static_cast<std::int32_t>(i));
        // Matches is called on a copy, so the scan does not work on the list's own trigger and the
        // event raised afterwards finds the list as it was.
        CActionTrigger trigger = action->GetTrigger();
        if (trigger.Matches(event))
            picks.push_back(action->GetLabel());
    }
    return picks;
}

} // namespace

// A text event goes straight to the actions waiting for its text (and those
// waiting for no text); what runs, and in which order, is what a scan of
// every trigger picks, across triggers retyped and retexted, actions moved,
// removed and added between events.
TEST_F(ActionlistTest, TextEventsRunWhatAScanOfEveryTriggerPicks)
{
    CActionlist* list = List(6);
    const std::vector<std::string> texts = {"/a", "/b", "/c", "/d"};
    // String stands three times among six entries, so about half of the triggers wait for the text
    // event. The others check that actions of another type, with or without a text, are left out
    // when they should be.
    const std::vector<std::int32_t> types = {TriggerType::String,   TriggerType::String, TriggerType::String,
                                             TriggerType::Receiving, TriggerType::Sunrise, TriggerType::Unsigned};
    const std::vector<std::int32_t> flanks = {TriggerFlank::Down, TriggerFlank::Down, TriggerFlank::Up};
    // The fixed seed makes a failing round come back when the same build runs again.
    std::mt19937 random(11);
    // The count must not be 0, since it is the divisor. The list sizes passed in keep to this
    // because the list starts with 40 actions and is not shrunk below 20.
    auto pick = [&random](size_t count) { return static_cast<size_t>(random() % count); };
    int made = 0;
    auto retrigger = [&](CAction* action) {
        const std::int32_t type = types[pick(types.size())];
        const CArgument value = type == TriggerType::Unsigned ? CArgument::CArgumentOfUnsigned(1)
                                                              : CArgument::CArgumentOfString(texts[pick(texts.size())]);
        action->SetTrigger(TriggerOf(type, flanks[pick(flanks.size())], value), pick(2) == 0);
    };
    auto add = [&] {
        // The position runs from 0 to the current count inclusive, so an action can land in front,
        // between two others or at the end.
        CAction* action = list->AddAction(16, static_cast<std::int32_t>(pick(list->GetActionCount() + 1)), true);
        // The number only counts up and is not reused after a removal, so each label names one
        // action for the whole test.
        action->SetLabel("N" + std::to_string(made++));
        retrigger(action);
    };
    for (int i = 0; i < 40; ++i)
        add();

    size_t seen = 0;
    for (int round = 0; round < 400; ++round) {
        // Rounds 0, 7, 14 and so on raise a Sunrise event, 58 of the 400, so the route for other
        // event types is compared with the scan as well.
        const CActionTrigger event = Event(round % 7 == 0 ? TriggerType::Sunrise : TriggerType::String,
                                           flanks[pick(flanks.size())],
                                           CArgument::CArgumentOfString(texts[pick(texts.size())]));
        // The expectation is taken before the event and the list is changed only after the
        // comparison, so the scan and the run see the same state.
        const std::vector<std::string> expected = ScanPicks(list, event);
        rig.manager.Trigger(6, event, CArgument(), 0);
        ASSERT_EQ(RanSince(log, seen), expected) << "round " << round;
        // Values 0, 1 and 2 move, remove and add; 3 and 4 both fall to the default, so two rounds
        // in five change a trigger.
        switch (pick(5)) {
        case 0:
            list->MoveAction(list->GetAction(static_cast<std::int32_t>(pick(list->GetActionCount()))),
                             pick(2) == 0 ? 1 : -1);
            break;
        case 1:
            // Twenty is the floor: at that size a removal round leaves the list alone, so there
            // are always actions left to pick from.
            if (list->GetActionCount() > 20)
                list->RemoveAction(list->GetAction(static_cast<std::int32_t>(pick(list->GetActionCount()))));
            break;
        case 2:
            add();
            break;
        default:
            retrigger(list->GetAction(static_cast<std::int32_t>(pick(list->GetActionCount()))));
            break;
        }
    }
}

// While an event runs, a task that retexts, moves or removes a later action
// is heard at once, as the walk over every action heard it.
TEST_F(ActionlistTest, ATaskChangingTheListWhileATextRunsIsHeardAtOnce)
{
    struct Case
    {
        const char* name;
        std::function<void(CActionlist*, CAction* b, CAction* c)> change;
        std::vector<std::string> ran;
    };
    // The list is R on /x, B on /y, C on /x, and the change happens while R runs. Retexting B to
    // /x adds it to the run. Moving C up gives R, C, B, and C must still run exactly once.
    // Removing C leaves R alone. The last case shows the run without any change.
    const std::vector<Case> cases = {
        {"later action retexted",
         [](CActionlist*, CAction* b, CAction*) { b->SetTriggerValue(CArgument::CArgumentOfString("/x")); },
         {"R", "B", "C"}},
        {"later action moved before another", [](CActionlist* list, CAction*, CAction* c) { list->MoveAction(c, -1); },
         {"R", "C"}},
        {"later action removed", [](CActionlist* list, CAction*, CAction* c) { list->RemoveAction(c); }, {"R"}},
        {"nothing", [](CActionlist*, CAction*, CAction*) {}, {"R", "C"}},
    };
    for (const Case& test : cases) {
        CActionlist* list = List(6);
        CAction* r = rig.AddAction(list);
        r->SetLabel("R");
        // This task is the way into the middle of the event: running R releases all, which calls
        // rig.onRelease below.
        r->AddTask(TaskKind::Programmer, -1, true)->SetFeature(TaskFeature::ReleaseAll);
        CAction* b = rig.AddAction(list);
        b->SetLabel("B");
        CAction* c = rig.AddAction(list);
        c->SetLabel("C");
        r->SetTrigger(TriggerOf(TriggerType::String, TriggerFlank::Down, CArgument::CArgumentOfString("/x")), true);
        b->SetTrigger(TriggerOf(TriggerType::String, TriggerFlank::Down, CArgument::CArgumentOfString("/y")), true);
        c->SetTrigger(TriggerOf(TriggerType::String, TriggerFlank::Down, CArgument::CArgumentOfString("/x")), true);
        // Limits the change to the first release. In the removal case c is gone afterwards and
        // must not be used a second time.
        bool once = true;
        rig.onRelease = [&] {
            if (once)
                test.change(list, b, c);
            once = false;
        };
        size_t seen = log.Lines().size();
        rig.manager.Trigger(6, Event(TriggerType::String, TriggerFlank::Down, CArgument::CArgumentOfString("/x")),
                            CArgument(), 0);
        EXPECT_EQ(RanSince(log, seen), test.ran) << test.name;
        // The callback refers to locals of this pass of the loop, so it must be dropped before
        // they go out of scope.
        rig.onRelease = nullptr;
        // The next case raises the same event for kind 6, and a list left behind would run its
        // actions too.
        rig.manager.Remove(list);
    }
}

namespace {

// A list of many actions goes, or loses all its actions, in as many steps
// as the lists hold actions: the references to its actions are given up in
// one walk, and no action that goes searches the lists for itself or for
// what refers to it. The references keep the labels as their text.
TEST_F(ActionlistTest, ABigListIsClearedOrRemovedInStepsThatGrowWithItsActions)
{
    constexpr int kActions = 300;
    // The argument starts as text only, such as "Big - B7". RefreshLinks later turns the text into
    // a pointer to the action.
    const auto reference = [](const std::string& list, const std::string& action) {
        CArgument named = CArgument::CArgumentOfKind(ArgumentKind::Action);
        named.AssignString(CArgument::JoinActionText(list, action));
        return named;
    };
    // The target depends on the command: Clear names the list by index0, while Remove on the
    // manager passes -1 there and carries the list's index in the value.
    const auto send = [this](std::int32_t type, std::int32_t command, std::int32_t index0, std::uint32_t value) {
        CMacro macro(type, command);
        macro.SetIndex0(index0);
        macro.SetValue(CArgument::CArgumentOfUnsigned(value));
        rig.manager.OnMacro(macro);
    };
    struct Way
    {
        const char* what;
        bool removed;
        std::function<void(CActionlist*)> take;
    };
    const std::vector<Way> ways = {
        {"cleared", false, [](CActionlist* list) { list->ClearActions(); }},
        {"cleared by a macro, while the manager is busy", false,
         [&](CActionlist* list) {
             send(EObjectType::Actionlist, ECommand::Clear, rig.manager.GetIndex(list), 0);
         }},
        {"removed", true, [this](CActionlist* list) { rig.manager.Remove(list); }},
        {"removed by a macro, while the manager is busy", true,
         [&](CActionlist* list) {
             send(EObjectType::ActionManager, ECommand::Remove, -1,
                  static_cast<std::uint32_t>(rig.manager.GetIndex(list)));
         }},
    };
    for (const Way& way : ways) {
        SCOPED_TRACE(way.what);
        // Starts each way with an empty manager; the list counts checked after the step, 1 or 2,
        // depend on it.
        rig.manager.Clear();
        CActionlist* big = List(7);
        big->SetLabel("Big");
        CActionlist* other = List(7);
        other->SetLabel("Other");
        // Each action of either list runs its partner in the other and its
        // neighbour in its own.
        for (int i = 0; i < kActions; ++i) {
            big->AddAction(16, -1, true)->SetLabel("B" + std::to_string(i));
            other->AddAction(16, -1, true)->SetLabel("O" + std::to_string(i));
        }
        for (int i = 0; i < kActions; ++i) {
            // The last action wraps round to the first: 299 + 1 modulo 300 is 0.
            const std::string next = std::to_string((i + 1) % kActions);
            CAction* mine = big->GetAction(i);
            mine->AddTask(TaskKind::Action, -1, true)->SetArgument1(reference("Other", "O" + std::to_string(i)));
            mine->AddTask(TaskKind::Action, -1, true)->SetArgument1(reference("Big", "B" + next));
            CAction* theirs = other->GetAction(i);
            theirs->AddTask(TaskKind::Action, -1, true)->SetArgument1(reference("Big", "B" + std::to_string(i)));
            theirs->AddTask(TaskKind::Action, -1, true)->SetArgument1(reference("Other", "O" + next));
        }
        rig.manager.RefreshLinks();
        // Proves that the references were resolved at all. Without this the null checks below
        // would pass even if no link had ever been made.
        ASSERT_EQ(other->GetAction(7)->GetTask(0)->GetArgument1().GetActionReference(), big->GetAction(7));

        // The counter runs on across everything done so far, so only the difference belongs to
        // this step.
        const std::uint64_t before = rig.manager.GetSearchSteps();
        way.take(big);
        // The bound that follows is 4 * 2 * 300 = 2400 steps, four for each of the 600 actions,
        // against 180000 for a walk that grows with the square.
        const std::uint64_t steps = rig.manager.GetSearchSteps() - before;
        // Before: every action that went walked every action of the lists,
        // and every task of it searched its list for the action: 2 * 300 *
        // 300 steps and more.
        EXPECT_LE(steps, 4u * 2 * kActions);
        EXPECT_EQ(rig.manager.GetCount(), way.removed ? 1u : 2u);
        // After a removal the pointer big no longer names a list, so it is read only when the list
        // was merely cleared.
        if (!way.removed) {
            EXPECT_EQ(big->GetActionCount(), 0u);
        }
        // First, inner and last action; the last one also covers the neighbour reference that
        // wraps to O0. References within Other must survive while those into Big are cut.
        for (const int i : {0, 7, kActions - 1}) {
            const CArgument& gone = other->GetAction(i)->GetTask(0)->GetArgument1();
            EXPECT_EQ(gone.GetActionReference(), nullptr);
            EXPECT_EQ(gone.GetString(), "Big - B" + std::to_string(i));
            EXPECT_EQ(other->GetAction(i)->GetTask(1)->GetArgument1().GetActionReference(),
                      other->GetAction((i + 1) % kActions));
        }
    }
}

} // namespace
