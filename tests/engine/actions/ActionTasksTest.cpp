// The tasks that reach the programmer, the fixture selection, the groups,
// the universes, other actionlists and other actions, run through their
// actions over a patch made in the test.
#include "ActionRig.h"
#include "../programmer/TestRig.h"
#include "engine/groups/Group.h"
#include "engine/groups/GroupManager.h"
#include "engine/programmer/Programmer.h"
#include "engine/selection/SelectionFixture.h"
#include "engine/universes/Universe.h"
#include "engine/universes/UniverseManager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace actiontest;
using namespace enginetest;

namespace {

// Sets up a small engine with five fixtures, two universes and one action, puts a task into that
// action and executes it. The effect is read from the programmer, selection, universes and lists
// that the task reaches through the rig's links, or from the journal and the log. A shared helper
// empties the action before it adds the next task. Several tests run a task again on the state
// left by the run before, so their steps cannot be reordered.
constexpr std::int32_t kDimmer = 3;

class ActionTasksTest : public ::testing::Test
{
protected:
    ActionTasksTest()
        : patch(&rig.engine)
        , groups(&rig.engine, &patch)
        , selection(&rig.engine)
        , programmer(&rig.engine, &patch, &selection)
        , universes(&rig.engine)
    {
        // The one-digit numbers matter: the tests turn a label such as "F3" back into a fixture
        // number from its second character.
        for (int i = 1; i <= 5; ++i)
            patch.AddFixture("F" + std::to_string(i), {kDimmer});
        groups.Init(nullptr);
        selection.Init(&patch, &groups, nullptr, nullptr);
        universes.Add(true);
        universes.Add(true);
        rig.Relink([this](CActionLinks& links) {
            links.programmer = &programmer;
            links.selection = &selection;
            links.fixtures = &patch;
            links.groups = &groups;
            links.universes = &universes;
        });
        // This list is labelled "UDP 01", the name the action link test uses to find it.
        list = rig.manager.Add(7, -1, true);
        action = rig.AddAction(list);
    }
    ~ActionTasksTest() override
    {
        // Members are destroyed in reverse order of declaration, so the rig and its manager go
        // last. Clearing the lists here removes the tasks while the programmer, selection and
        // universes they are linked to still exist.
        rig.manager.Clear();
        programmer.Close();
    }

    // The function is set after the feature because choosing a feature brings its own function, as
    // the selection test checks. With the default of -1 that function stays.
    CActionTask* Task(std::int32_t kind, std::int32_t feature, std::int32_t function = -1)
    {
        action->ClearTasks();
        CActionTask* task = action->AddTask(kind, -1, true);
        task->SetFeature(feature);
        if (function >= 0)
            task->SetFunction(function);
        return task;
    }
    void Run(const CArgument& value = CArgument()) { action->Execute(value, 0); }
    CFixtureSub* F(int number) const { return patch.Fixture(number - 1); }
    // Keeps the order of the selection, so the comparisons also check the order in which fixtures
    // were added.
    std::vector<std::string> Selected() const
    {
        std::vector<std::string> labels;
        for (CFixtureSub* fixture : selection.GetFixtures())
            labels.push_back(fixture->GetLabel());
        return labels;
    }

    // The rig and the patch must stay ahead of the parts below, whose constructors take their
    // addresses.
    ActionRig rig;
    RigPatch patch;
    CGroupManager groups;
    CSelectionFixture selection;
    CProgrammer programmer;
    CUniverseManager universes;
    CActionlist* list = nullptr;
    CAction* action = nullptr;
};

using Labels = std::vector<std::string>;

TEST_F(ActionTasksTest, SelectionFeaturesChangeTheFixtureSelection)
{
    struct Case
    {
        std::int32_t feature;
        std::uint32_t number; // argument 1 for Set and Toggle
        Labels before;
        Labels after;
    };
    // Set with 9 names no fixture and empties the selection, while Toggle with 0 leaves it alone.
    // Next and Previous step from a single fixture and wrap round, so F5 leads to F1 and F1 back
    // to F5. From several they narrow to the first or the last: {F2, F4} gives F2 or F4.
    const Case cases[] = {
        {TaskFeature::Set, 2, {"F1", "F3"}, {"F2"}},
        {TaskFeature::Set, 9, {"F1"}, {}},
        {TaskFeature::Toggle, 2, {"F1"}, {"F1", "F2"}},
        {TaskFeature::Toggle, 1, {"F1", "F2"}, {"F2"}},
        {TaskFeature::Toggle, 0, {"F1"}, {"F1"}},
        {TaskFeature::Clear, 0, {"F1", "F2"}, {}},
        {TaskFeature::All, 0, {"F3"}, {"F1", "F2", "F3", "F4", "F5"}},
        {TaskFeature::Next, 0, {}, {"F1"}},
        {TaskFeature::Next, 0, {"F5"}, {"F1"}},
        {TaskFeature::Next, 0, {"F2", "F4"}, {"F2"}},
        {TaskFeature::Previous, 0, {}, {"F5"}},
        {TaskFeature::Previous, 0, {"F1"}, {"F5"}},
        {TaskFeature::Previous, 0, {"F2", "F4"}, {"F4"}},
        {TaskFeature::Odd, 0, {"F1", "F2", "F3", "F4"}, {"F1", "F3"}},
        {TaskFeature::Even, 0, {"F1", "F2", "F3", "F4"}, {"F2", "F4"}},
        {TaskFeature::Invert, 0, {"F2", "F4"}, {"F1", "F3", "F5"}},
        {TaskFeature::Invert, 0, {}, {"F1", "F2", "F3", "F4", "F5"}},
    };
    for (const Case& c : cases) {
        CActionTask* task = Task(TaskKind::Selection, c.feature);
        // Choosing the feature has already picked the function: 0 for Set, 18 for the other
        // features in the table.
        EXPECT_EQ(task->GetFunction(), c.feature == TaskFeature::Set ? 0 : 18);
        if (c.feature == TaskFeature::Set || c.feature == TaskFeature::Toggle)
            task->SetArgument1(CArgument::CArgumentOfUnsigned(c.number));
        std::vector<CFixtureSub*> before;
        for (const std::string& label : c.before)
            before.push_back(F(label[1] - '0'));
        selection.SetList(before);
        Run();
        EXPECT_EQ(Selected(), c.after) << ActionTaskFeatureName(c.feature) << " " << c.number;
    }
}

TEST_F(ActionTasksTest, ProgrammerTaskClearsTheProgrammerOrTheSelectedPartOrReleasesEverything)
{
    for (int number : {1, 2, 3})
        programmer.AddStream(F(number));
    selection.SetList({F(2)});
    Task(TaskKind::Programmer, TaskFeature::ClearSelection);
    Run();
    EXPECT_EQ(programmer.GetCount(), 2u);
    EXPECT_EQ(programmer.FindStream(F(2)), nullptr);

    // Clear: the selection's streams when it has any, else everything.
    programmer.AddStream(F(4));
    // Streams now exist for F1, F3 and F4. The first Clear takes out F4's; the second finds no
    // stream for the selected fixture and empties the rest.
    selection.SetList({F(4)});
    Task(TaskKind::Programmer, TaskFeature::Clear);
    Run();
    EXPECT_EQ(programmer.GetCount(), 2u);
    Run();
    EXPECT_TRUE(programmer.IsEmpty());

    Task(TaskKind::Programmer, TaskFeature::ReleaseAll);
    // A value of 0 does not hold the release back.
    Run(CArgument::CArgumentOfFloat(0.0f));
    EXPECT_EQ(rig.journal, (std::vector<std::string>{"release all"}));
    // Without the parts the tasks do nothing.
    rig.Relink([](CActionLinks& links) {
        links.programmer = nullptr;
        links.releaseAllPlaybacks = nullptr;
    });
    // The action still holds the Release All task here, so the first run covers the missing
    // callback and the second, after the task is replaced, the missing programmer.
    programmer.AddStream(F(1));
    Run();
    Task(TaskKind::Programmer, TaskFeature::Clear);
    Run();
    EXPECT_EQ(programmer.GetCount(), 1u);
}

TEST_F(ActionTasksTest, GroupTaskSelectsOrAddsItsMembersAndTakesThemOutWhenFalse)
{
    // The members are stored as F3, F1 and the table expects them in that order, not by number.
    groups.GetGroup(2)->SetFixtures({F(3), F(1)});
    struct Case
    {
        std::int32_t feature;
        std::int32_t function;
        CArgument argument;
        CArgument value;
        Labels before;
        Labels after;
    };
    const CArgument on = CArgument::CArgumentOfBool(true);
    const CArgument off = CArgument::CArgumentOfBool(false);
    // With Set the task's argument decides and the run's value is ignored, so the first row
    // selects although its value is false. With Control the value decides: 1 adds the members and
    // 256 takes them out, so being nonzero is not enough.
    const Case cases[] = {
        {TaskFeature::Select, TaskFunction::Set, on, off, {"F5"}, {"F3", "F1"}},
        {TaskFeature::Select, TaskFunction::Set, off, on, {"F1", "F5"}, {"F5"}},
        {TaskFeature::Activate, TaskFunction::Set, on, off, {"F5"}, {"F5", "F3", "F1"}},
        {TaskFeature::Activate, TaskFunction::Control, off, CArgument::CArgumentOfUnsigned(1), {"F5"},
         {"F5", "F3", "F1"}},
        {TaskFeature::Activate, TaskFunction::Control, on, CArgument::CArgumentOfUnsigned(256), {"F3", "F5"},
         {"F5"}},
        // A Float's number area is empty, so it reads as false.
        {TaskFeature::Activate, TaskFunction::Control, on, CArgument::CArgumentOfFloat(1.0f), {"F1"}, {}},
    };
    for (const Case& c : cases) {
        CActionTask* task = Task(TaskKind::Group, c.feature, c.function);
        task->SetIdentifier(CArgument::CArgumentOfUnsigned(2));
        if (c.function == TaskFunction::Set)
            task->SetArgument1(c.argument);
        std::vector<CFixtureSub*> before;
        for (const std::string& label : c.before)
            before.push_back(F(label[1] - '0'));
        selection.SetList(before);
        Run(c.value);
        EXPECT_EQ(Selected(), c.after) << ActionTaskFeatureName(c.feature) << " " << c.function;
    }
    // A position without a group does nothing.
    CActionTask* task = Task(TaskKind::Group, TaskFeature::Select);
    task->SetIdentifier(CArgument::CArgumentOfUnsigned(9999));
    selection.SetList({F(4)});
    Run();
    EXPECT_EQ(Selected(), (Labels{"F4"}));
}

TEST_F(ActionTasksTest, UniverseTaskSwitchesMasterAndArtNetOutput)
{
    CUniverse* second = universes.GetUniverse(1);
    const bool firstMaster = universes.GetUniverse(0)->GetMaster();
    CActionTask* task = Task(TaskKind::Universe, TaskFeature::ArtNetEnabled, TaskFunction::Toggle);
    // The identifier counts from 0, so 1 is the second universe.
    task->SetIdentifier(CArgument::CArgumentOfUnsigned(1));
    const bool artNet = second->GetArtNetEnabled();
    Run();
    EXPECT_EQ(second->GetArtNetEnabled(), !artNet);
    Run();
    EXPECT_EQ(second->GetArtNetEnabled(), artNet);

    task->SetFeature(TaskFeature::Master);
    task->SetFunction(TaskFunction::Control);
    Run(CArgument::CArgumentOfBool(true));
    EXPECT_TRUE(second->GetMaster());
    Run(CArgument::CArgumentOfBool(false));
    EXPECT_FALSE(second->GetMaster());
    task->SetFunction(TaskFunction::Set);
    EXPECT_EQ(task->GetArgument1().GetKind(), ArgumentKind::Bool);
    // The last Control run left the master off, so the run without a value can turn it on through
    // this argument alone.
    task->SetArgument1(CArgument::CArgumentOfBool(true));
    Run();
    EXPECT_TRUE(second->GetMaster());
    EXPECT_EQ(universes.GetUniverse(0)->GetMaster(), firstMaster);
    // There are two universes, so 70 names none; the run just has to return.
    task->SetIdentifier(CArgument::CArgumentOfUnsigned(70));
    Run();
}

TEST_F(ActionTasksTest, ActionlistTaskEnablesTheListItNamesAndForgetsItWhenItGoes)
{
    CActionlist* target = rig.manager.Add(6, -1, true);
    CActionTask* task = Task(TaskKind::Actionlist, TaskFeature::Enable, TaskFunction::Toggle);
    CArgument named = CArgument::CArgumentOfKind(ArgumentKind::Actionlist);
    // Upper and lower case do not matter: this finds "GPI 01".
    named.AssignString("gpi 01");
    task->SetArgument1(named);
    EXPECT_EQ(task->GetArgument1().GetActionlistReference(), target);
    Run();
    EXPECT_FALSE(target->GetEnabled());
    task->SetFunction(TaskFunction::Control);
    Run(CArgument::CArgumentOfBool(true));
    EXPECT_TRUE(target->GetEnabled());
    task->SetFunction(TaskFunction::Set);
    // Argument 1 holds the name of the list, so Set takes its value from argument 2.
    task->SetArgument2(CArgument::CArgumentOfBool(false));
    Run();
    EXPECT_FALSE(target->GetEnabled());
    task->SetFunction(TaskFunction::InvertedControl);
    Run(CArgument::CArgumentOfBool(true));
    EXPECT_FALSE(target->GetEnabled());

    // Removing the list clears the pointer but keeps the name, in the list's own spelling and not
    // the lower case given above. Through that name a later list can be found.
    rig.manager.Remove(target);
    EXPECT_EQ(task->GetArgument1().GetActionlistReference(), nullptr);
    EXPECT_EQ(task->GetArgument1().GetString(), "GPI 01");
    task->SetFunction(TaskFunction::Toggle);
    Run();
    // A list of the same label is found again when the links are refreshed.
    CActionlist* again = rig.manager.Add(6, -1, true);
    EXPECT_EQ(task->GetArgument1().GetActionlistReference(), again);
}

TEST_F(ActionTasksTest, ActionTaskRunsTheActionItNamesWithItsValueAndDepth)
{
    CAction* target = rig.AddAction(list);
    target->SetLabel("Target");
    CActionTask* link = Task(TaskKind::Action, TaskFeature::Link);
    EXPECT_EQ(link->GetArgument1().GetKind(), ArgumentKind::Action);
    CArgument named = CArgument::CArgumentOfKind(ArgumentKind::Action);
    // The reference text joins the labels of the list and the action; "target" in lower case still
    // finds "Target".
    named.AssignString(CArgument::JoinActionText("UDP 01", "target"));
    link->SetArgument1(named);
    LogCapture log;
    Run();
    EXPECT_EQ(log.Count("Executing Action \"Target\""), 1u);
    // The first action still runs at depth 4, but its target would run at depth 5, past the limit,
    // so the count stays at 1.
    action->Execute(CArgument(), 4);
    EXPECT_EQ(log.Count("Executing Action \"Target\""), 1u);

    list->RemoveAction(target);
    EXPECT_EQ(link->GetArgument1().GetActionReference(), nullptr);
    Run();
    EXPECT_EQ(log.Count("Executing Action \"Target\""), 1u);
    rig.AddAction(list)->SetLabel("Target");
    // The new action got its label after it was added, so the links are refreshed to look the name
    // up again.
    rig.manager.RefreshLinks();
    Run();
    EXPECT_EQ(log.Count("Executing Action \"Target\""), 2u);
}

} // namespace
