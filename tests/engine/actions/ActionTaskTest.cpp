// The task base: features and functions kept among those the kind allows,
// the arguments reset by the class, the "task" element, the identifier's
// controller use and the task's macros.
#include "engine/actions/ActionTask.h"

#include "ActionRig.h"
#include "engine/vocabulary/Command.h"
#include "engine/vocabulary/Notification.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <memory>
#include <string>
#include <vector>

using namespace actiontest;

namespace {

// A task of any kind whose class gives argument 1 a "Float" under Set and
// nothing otherwise, and records its runs.
class TestTask : public CActionTask
{
public:
    TestTask(CAction* action, std::int32_t kind) : CActionTask(action, EObjectType::ActionTask, kind)
    {
        // During the base constructor a virtual call would not reach this class's
        // DefaultArguments, so the arguments are reset here, once the object is a TestTask.
        ResetArguments();
    }
    void Run(const CArgument& value, std::int32_t depth) override
    {
        runs.push_back(std::to_string(value.GetUnsigned()) + "@" + std::to_string(depth));
    }
    // Argument 1 depends on the function in force, so its kind tells a test which function the
    // last reset saw: Float for Set, Unknown for the others.
    void DefaultArguments(CArgument& argument1, CArgument& argument2) override
    {
        ++resets;
        argument1 = GetFunction() == TaskFunction::Set ? CArgument::CArgumentOfFloat(0.5f) : CArgument();
        argument2 = CArgument();
    }
    std::vector<std::string> runs;
    int resets = 0;
};

// Make gives the test a task of its own that refers to the action without being added to it. Such
// a task can be checked alone, but a macro addressed by position needs one made with AddTask.
class ActionTaskTest : public ::testing::Test
{
protected:
    ActionTaskTest()
    {
        list = rig.manager.Add(6, -1, true);
        action = rig.AddAction(list);
    }
    std::unique_ptr<TestTask> Make(std::int32_t kind) { return std::make_unique<TestTask>(action, kind); }

    std::string Written(CActionTask& task)
    {
        TiXmlElement element("task");
        task.WriteXml(element);
        TiXmlPrinter printer;
        // Stream printing leaves out line breaks and indentation, so the element can be compared
        // with a single string.
        printer.SetStreamPrinting();
        element.Accept(&printer);
        return printer.CStr();
    }

    ActionRig rig;
    CActionlist* list = nullptr;
    CAction* action = nullptr;
};

TEST_F(ActionTaskTest, FeatureAndFunctionFallBackToWhatTheKindAllows)
{
    struct Case
    {
        const char* what;
        std::int32_t kind;
        std::int32_t functionBefore; // -1: leave the default
        std::int32_t feature;
        std::int32_t expectFeature;
        std::int32_t expectFunction;
    };
    // A function survives a change of feature only if the new feature allows it: Set stays under
    // 66, while 15 gives way to 2 under 94. Function 18 is what remains where none is allowed.
    // Unknown features end in two ways: 200 leaves the Selection task at 0, and 131 gives the
    // Universe task 101.
    const Case cases[] = {
        {"OSC Send Message Float keeps Set", 3, -1, 66, 66, 0},
        {"Speed under Continuous Bounce gets Control", 11, 15, 94, 94, 2},
        {"Selection feature 200 changes nothing", 6, -1, 200, 0, 0},
        {"Selection Toggle allows no function", 6, -1, 1, 1, 18},
        {"Programmer keeps Set over its features", 19, -1, 25, 25, 0},
        {"an unknown feature on a Universe task gives its first", 18, -1, 131, 101, 0},
    };
    for (const Case& c : cases) {
        // Each row gets a new task, so no feature or function carries over from the row before.
        auto task = Make(c.kind);
        if (c.functionBefore >= 0)
            task->SetFunction(c.functionBefore);
        // Set after the function, so that the change of feature has to judge a function that is
        // already there.
        task->SetFeature(c.feature);
        EXPECT_EQ(task->GetFeature(), c.expectFeature) << c.what;
        EXPECT_EQ(task->GetFunction(), c.expectFunction) << c.what;
    }
}

TEST_F(ActionTaskTest, NewTaskTakesFirstFeatureAndFunctionAndItsClassArguments)
{
    auto osc = Make(3);
    EXPECT_EQ(osc->GetFeature(), 64);
    EXPECT_EQ(osc->GetFunction(), 0);
    EXPECT_EQ(osc->GetArgument1().GetKind(), ArgumentKind::Float);

    // A changed function resets the arguments through the class.
    auto fader = Make(11);
    EXPECT_EQ(fader->GetFunction(), 11);
    // This kind starts with function 11, which is not Set, so the class leaves argument 1 without
    // a kind.
    EXPECT_EQ(fader->GetArgument1().GetKind(), ArgumentKind::Unknown);
    fader->SetFunction(0);
    EXPECT_EQ(fader->GetArgument1().GetKind(), ArgumentKind::Float);
    EXPECT_TRUE(fader->IsModified());
    // A function the feature does not allow gives the first it allows.
    fader->SetFunction(7);
    // The refused 7 does not keep the 0 that was in force; the task goes back to 11, the function
    // it started with.
    EXPECT_EQ(fader->GetFunction(), 11);
}

TEST_F(ActionTaskTest, TaskElementWritesWhatDiffersFromDefaultsAndReadsBack)
{
    auto timecode = Make(5);
    EXPECT_EQ(Written(*timecode), "<task type=\"Timecode\" feature=\"Start\" function=\"Set\">"
                                  "<argument type=\"Float\">0.5000</argument></task>");
    // The element is kept this time, so that ReadXml can take it directly without parsing text.
    TiXmlElement element("task");
    timecode->WriteXml(element);
    EXPECT_FALSE(timecode->IsModified());
    auto read = Make(5);
    read->ReadXml(element, 0);
    // The element says "Set", but the task that read it ends with 18, the value the table above
    // expects where a feature allows no function.
    EXPECT_EQ(read->GetFunction(), 18);

    auto universe = Make(18);
    // The identifier attribute is hexadecimal with a prefix, so 31 is written as 0x1F.
    universe->SetIdentifier(CArgument::CArgumentOfUnsigned(31));
    universe->SetFeature(102);
    EXPECT_EQ(Written(*universe),
              "<task type=\"Universe\" identifier=\"0x1F\" feature=\"Art-Net Enabled\" function=\"Set\">"
              "<argument type=\"Float\">0.5000</argument></task>");

    auto gpo = Make(0);
    gpo->SetIdentifier(Ip("10.0.0.7"));
    const std::string written = Written(*gpo);
    // An address does not go into the attribute but into a child element. The search includes the
    // equals sign and quote, so the child's own tag cannot match it.
    EXPECT_EQ(written.find("identifier=\""), std::string::npos) << written;
    EXPECT_NE(written.find("<identifier><argument type=\"IpAddress\">10.0.0.7"), std::string::npos) << written;
    TiXmlElement gpoElement("task");
    gpo->WriteXml(gpoElement);
    auto gpoRead = Make(0);
    gpoRead->ReadXml(gpoElement, 0);
    EXPECT_EQ(gpoRead->GetIdentifier(), gpo->GetIdentifier());
}

TEST_F(ActionTaskTest, IdentifierAttributeReadsHexadecimalElseKeepsTheDefault)
{
    struct Case
    {
        const char* text;
        std::uint32_t identifier;
    };
    // The text is read as hexadecimal with or without a prefix in either case, so "10" is 16 and
    // "0X0a" is 10. Text that is no number, an empty text and a negative number leave the 7 handed
    // to ReadXml, a value none of the readable texts gives.
    const Case cases[] = {{"0x1F", 31}, {"1F", 31}, {"10", 16}, {"0X0a", 10}, {"zz", 7}, {"", 7}, {"-3", 7}};
    for (const Case& c : cases) {
        TiXmlElement element("task");
        element.SetAttribute("type", "Universe");
        element.SetAttribute("identifier", c.text);
        auto task = Make(18);
        task->ReadXml(element, 7);
        EXPECT_EQ(task->GetIdentifier(), CArgument::CArgumentOfUnsigned(c.identifier)) << c.text;
    }
    // The attribute wins over a later child; a third argument is ignored.
    TiXmlDocument document;
    // The feature and function names are in lower case here and must still be found, as 103 and 2.
    document.Parse("<task type=\"Group\" identifier=\"2\" feature=\"select\" function=\"control\">"
                   "<identifier><argument type=\"Unsigned\">9</argument></identifier>"
                   "<argument type=\"Bool\">On</argument><argument type=\"Unsigned\">4</argument>"
                   "<argument type=\"Unsigned\">5</argument></task>");
    auto task = Make(17);
    task->ReadXml(*document.RootElement(), 0);
    EXPECT_EQ(task->GetIdentifier(), CArgument::CArgumentOfUnsigned(2));
    EXPECT_EQ(task->GetFeature(), 103);
    EXPECT_EQ(task->GetFunction(), 2);
    EXPECT_EQ(task->GetArgument1(), CArgument::CArgumentOfBool(true));
    EXPECT_EQ(task->GetArgument2(), CArgument::CArgumentOfUnsigned(4));
}

TEST_F(ActionTaskTest, IdentifierMovesTheControllerUseAndReleasesItWhenTheTaskGoes)
{
    auto task = Make(0);
    task->SetIdentifier(Ip("10.0.0.1"));
    EXPECT_EQ(rig.controllerUses["10.0.0.1"], 1);
    task->SetIdentifier(Ip("10.0.0.2"));
    // Taking the second address has to give back the first, or a controller would stay counted
    // with no task using it.
    EXPECT_EQ(rig.controllerUses["10.0.0.1"], 0);
    EXPECT_EQ(rig.controllerUses["10.0.0.2"], 1);
    // The same value again counts nothing.
    task->SetIdentifier(Ip("10.0.0.2"));
    EXPECT_EQ(rig.controllerUses["10.0.0.2"], 1);
    // Destroying the task must return its use while the rig that counts it is still alive.
    task.reset();
    EXPECT_EQ(rig.controllerUses["10.0.0.2"], 0);
    // Numbers name no controller.
    auto numbered = Make(17);
    numbered->SetIdentifier(CArgument::CArgumentOfUnsigned(3));
    // The two entries are those of the addresses above, which stay in the map with a count of
    // zero. A third would mean that the number had been counted as an address.
    EXPECT_EQ(rig.controllerUses.size(), 2u);
}

TEST_F(ActionTaskTest, MacrosReachTheTaskThroughItsActionAndReportUnderItsAddress)
{
    // Added through the action and not with Make, because the manager finds the task by its
    // position.
    CActionTask* task = action->AddTask(TaskKind::Group, -1, true);
    ASSERT_NE(task, nullptr);
    // Drops whatever adding the task reported, so that the first notification below comes from the
    // macro.
    rig.engine.Clear();
    CMacro set(EObjectType::ActionTask, ECommand::ccSetFeature);
    set.SetIndex0(0);
    set.SetIndex1(0);
    // Index 2 is the task's position within its action; the two indexes before it lead to that
    // action.
    set.SetIndex2(0);
    set.SetValue(CArgument::CArgumentOfUnsigned(103));
    rig.manager.OnMacro(set);
    EXPECT_EQ(task->GetFeature(), 103);
    ASSERT_FALSE(rig.engine.notified.empty());
    const CMacro& report = rig.engine.notified.front();
    EXPECT_EQ(report.GetObjectType(), EObjectType::ActionTask);
    // The report's value is the code of what changed, not the new feature, which is why the
    // feature is asked for separately below.
    EXPECT_EQ(report.GetValue().GetUnsigned(), static_cast<std::uint32_t>(NOTIFY_FEATURE));
    EXPECT_EQ(report.GetIndex0(), 0);
    EXPECT_EQ(report.GetIndex1(), 0);
    EXPECT_EQ(report.GetIndex2(), 0);

    CMacro get(EObjectType::ActionTask, ECommand::ccGetFeature);
    get.SetIndex0(0);
    get.SetIndex1(0);
    get.SetIndex2(0);
    rig.manager.OnMacro(get);
    const auto replies = rig.engine.Replies();
    ASSERT_EQ(replies.size(), 1u);
    EXPECT_EQ(replies[0].GetValue(), CArgument::CArgumentOfUnsigned(103));

    // A task position without a task drops the macro.
    get.SetIndex2(5);
    rig.manager.OnMacro(get);
    EXPECT_EQ(rig.engine.Replies().size(), 1u);
}

} // namespace
