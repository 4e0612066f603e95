// The built-in OSC remote mapping over the program's dashboards and action
// manager: its lists and their counts, every address of the tables (read
// from a python model of them) running exactly its one task, the addresses
// that must match nothing, what the Part's rows do to the dashboards, the
// operator's own OSC actions running first, the option that switches it
// off, and a dashboard loop stopped by the action manager's nesting limit.
#include "../network/NetworkTestSupport.h"
#include "DashboardTaskRig.h"
#include "engine/actions/ActionTaskDashboardPlayback.h"
#include "engine/actions/ActionTaskOsc.h"
#include "engine/dashboards/DashboardCommand.h"
#include "engine/dashboards/DashboardGroup.h"
#include "engine/dashboards/DashboardMaster.h"
#include "engine/dashboards/DashboardProgrammer.h"
#include "engine/dashboards/DashboardSelection.h"
#include "support/RunCommand.h"
#include "support/SourcePaths.h"
#include "utils/actions/ActionTaskVocabulary.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

using namespace dashboardtasktest;

namespace {

// Function numbers of tasks: kControl is expected of each task in the outgoing lists, while kSet
// and kToggle go into the operator's own tasks built in the tests below.
constexpr int32_t kControl = 2;
constexpr int32_t kSet = 0;
constexpr int32_t kToggle = 1;

// The expected shape of one list. Tasks are counted apart from actions because an action can hold
// several: the outgoing programmer list has 72 actions but 80 tasks.
struct ListCase
{
    const char* label;
    int32_t source;
    uint32_t actions;
    uint32_t tasks;
};

class OscMapping : public ::testing::Test
{
protected:
    // Every action of the mapping, or of its incoming lists only.
    std::vector<CAction*> Actions(bool incomingOnly = false)
    {
        std::vector<CAction*> all;
        // This relies on the mapping placing its incoming lists before the outgoing ones, so that
        // the first kIncomingListCount lists are the incoming ones.
        const size_t lists = incomingOnly ? COscMapping::kIncomingListCount : rig.Mapping().GetListCount();
        for (size_t l = 0; l < lists; ++l) {
            CActionlist* list = rig.Mapping().GetList(l);
            for (uint32_t a = 0; a < list->GetActionCount(); ++a)
                all.push_back(list->GetAction(static_cast<int32_t>(a)));
        }
        return all;
    }
    // The incoming actions a message ran (each is marked active as it runs).
    std::vector<CAction*> Ran(const std::string& address, const CArgument& value)
    {
        // Outgoing actions are left out on purpose: a message that changes a dashboard may set off
        // feedback as well, which would spoil the count of what the message itself ran.
        const std::vector<CAction*> all = Actions(true);
        // The active marks stay from earlier messages, so they are cleared first; otherwise an
        // action run by a previous address would be counted again.
        for (CAction* action : all)
            action->SetActive(false);
        rig.Message(address, value);
        std::vector<CAction*> ran;
        for (CAction* action : all)
            if (action->GetActive())
                ran.push_back(action);
        return ran;
    }

    // GoogleTest builds a new fixture for each test, so dashboards, options and active marks
    // changed in one test do not reach the next through this rig.
    TaskRig rig;
};

TEST_F(OscMapping, BuildsItsListsInOrderWithTheirCounts)
{
    // The position in this table is part of the test. Several lists share the label "incoming", so
    // a list is compared with the row at its own index and not looked up by label.
    const std::vector<ListCase> cases = {
        {"incoming", 8, 56, 56},
        {"incoming playback button", 8, 32, 32},
        {"incoming", 8, 2, 2},
        {"incoming bank button", 8, 2, 2},
        {"incoming", 8, 4, 4},
        {"incoming tempo", 8, 2, 2},
        {"incoming master", 8, 2, 2},
        {"incoming programmer", 8, 34, 34},
        {"incoming command line", 8, 19, 19},
        {"incoming groups", 8, 72, 72},
        {"incoming fixtures", 8, 72, 72},
        {"incoming palettes", 8, 72, 72},
        {"outgoing bank fader", 16, 3, 3},
        {"outgoing bank button", 17, 3, 3},
        {"outgoing", 18, 48, 48},
        {"outgoing playback button", 20, 32, 32},
        {"outgoing selection", 13, 4, 4},
        {"outgoing tempo", 12, 4, 4},
        {"outgoing master", 11, 2, 2},
        {"outgoing programmer", 14, 72, 80},
        {"outgoing command line", 15, 1, 1},
        {"outgoing groups", 23, 144, 144},
        {"outgoing fixtures", 24, 144, 144},
        {"outgoing palettes", 25, 144, 144},
    };
    COscMapping& mapping = rig.Mapping();
    // An assertion and not an expectation, because the loop uses one index for both the table and
    // the mapping's lists.
    ASSERT_EQ(mapping.GetListCount(), cases.size());
    uint32_t incoming = 0;
    uint32_t outgoing = 0;
    uint32_t outgoingTasks = 0;
    for (size_t i = 0; i < cases.size(); ++i) {
        CActionlist* list = mapping.GetList(i);
        EXPECT_EQ(list->GetLabel(), cases[i].label) << i;
        EXPECT_EQ(list->GetSourceKind(), cases[i].source) << i;
        EXPECT_TRUE(list->GetEnabled()) << i;
        EXPECT_EQ(list->GetIndex(), -1) << "not among the action manager's lists";
        EXPECT_EQ(list->GetActionCount(), cases[i].actions) << cases[i].label;
        uint32_t tasks = 0;
        for (uint32_t a = 0; a < list->GetActionCount(); ++a) {
            CAction* action = list->GetAction(static_cast<int32_t>(a));
            tasks += action->GetTaskCount();
            EXPECT_EQ(action->Trigger().GetFlank(), TriggerFlank::Change);
            for (uint32_t t = 0; t < action->GetTaskCount(); ++t) {
                CActionTask* task = action->GetTask(static_cast<int32_t>(t));
                // Tasks in incoming lists work the dashboards and are of various kinds; the checks
                // below hold only for tasks that send OSC.
                if (list->GetSourceKind() == COscMapping::kOscSource)
                    continue;
                EXPECT_EQ(task->GetKind(), CActionTaskOsc::kKind);
                EXPECT_EQ(task->GetFunction(), kControl);
                // The first argument of an outgoing task holds the OSC address to send to, which
                // has to begin with a slash.
                EXPECT_EQ(task->GetArgument1().GetString().substr(0, 1), "/");
                EXPECT_EQ(task->GetIdentifier().GetIpAddress().GetHostOrder(), 0u) << "sent to the options' list";
            }
        }
        EXPECT_EQ(tasks, cases[i].tasks) << cases[i].label;
        if (i < COscMapping::kIncomingListCount) {
            incoming += list->GetActionCount();
        } else {
            outgoing += list->GetActionCount();
            outgoingTasks += tasks;
        }
    }
    // The same 369 is the number of rows the address table must give in the next test, one address
    // for each incoming action. The 8 tasks by which 609 exceeds 601 all come from the outgoing
    // programmer list, 80 against 72.
    EXPECT_EQ(incoming, 369u);
    EXPECT_EQ(outgoing, 601u);
    EXPECT_EQ(outgoingTasks, 609u);
    EXPECT_EQ(rig.Actions().GetCount(), 0u) << "the operator's lists stay empty";
}

TEST_F(OscMapping, EveryAddressOfTheTablesRunsExactlyItsOneTask)
{
    std::string output;
    // The script prints one row for each address: the address, a tab, then the expected task's
    // kind, feature, function and number.
    ASSERT_TRUE(RunCommand("python3 " + std::string(STAGORIN_SOURCE_DIR) +
                               "/tests/engine/actions/osc_mapping_addresses.py",
                           &output));
    std::istringstream lines(output);
    int rows = 0;
    for (std::string line; std::getline(lines, line);) {
        std::istringstream fields(line);
        std::string address;
        int32_t kind = 0;
        int32_t feature = 0;
        int32_t function = 0;
        int64_t number = 0;
        // The address is read up to the tab and not up to white space; the numbers after it are
        // then split by the stream's ordinary extraction.
        std::getline(fields, address, '\t');
        fields >> kind >> feature >> function >> number;
        ++rows;
        // The mapping's actions trigger on Change, as the test above checks, so a value of 0 is
        // expected to run them just as a 1 would.
        const std::vector<CAction*> ran = Ran(address, F(0.0f));
        // Exactly one catches both an address nobody answers and one that two actions share. It
        // has to stop the test on failure, since ran[0] is read next.
        ASSERT_EQ(ran.size(), 1u) << address;
        ASSERT_EQ(ran[0]->GetTaskCount(), 1u) << address;
        CActionTask* task = ran[0]->GetTask(0);
        EXPECT_EQ(task->GetKind(), kind) << address;
        EXPECT_EQ(task->GetFeature(), feature) << address;
        EXPECT_EQ(task->GetFunction(), function) << address;
        // Where the row's number is kept depends on the task's kind: kinds 21 and 23 hold it as a
        // playback entry, kinds from 34 up in the identifier, and the others as an unsigned first
        // argument. A negative number in the last group means there is nothing to compare.
        if (kind == 21 || kind == 23) {
            // The cast is unchecked and rests on the kind read from the table, which the
            // expectation above compares with the task's own kind.
            const auto* playback = static_cast<CActionTaskDashboardPlayback*>(task);
            EXPECT_FALSE(playback->TargetsAll()) << address;
            EXPECT_EQ(playback->GetEntry(), static_cast<uint32_t>(number)) << address;
        } else if (kind >= 34) {
            EXPECT_EQ(task->GetIdentifier().GetUnsigned(), static_cast<uint32_t>(number)) << address;
        } else if (number >= 0) {
            EXPECT_EQ(task->GetArgument1().GetKind(), ArgumentKind::Unsigned) << address;
            EXPECT_EQ(task->GetArgument1().GetUnsigned(), static_cast<uint32_t>(number)) << address;
        }
    }
    // Without this count, a script that printed nothing or stopped early would let the loop pass
    // with little or nothing tested.
    EXPECT_EQ(rows, 369);
}

TEST_F(OscMapping, AddressesOutsideTheTablesMatchNothing)
{
    // These lie just beside valid addresses: numbers past either end (counting starts at 1), a
    // leading zero, a control under the wrong section, other capitals, a trailing space and an
    // empty address. The "*" shows that a pattern in the incoming address is not expanded to the
    // controls it would cover.
    for (const char* address :
         {"/playback-fader/level-primair9", "/playback-fader/level-primair0", "/playback-fader/level-primair01",
          "/playback-button/button-primair1", "/playback-button/level-primair1", "/playback-button/10",
          "/programmer/Beam", "/programmer/beam ", "/programmer/wheel15", "/programmer/wheel0", "/groups/button73",
          "/groups/button0", "/Groups/button1", "/playback-fader/*", "/playback-fader/level-quadruple9", ""})
        EXPECT_TRUE(Ran(address, F(1.0f)).empty()) << address;
}

TEST_F(OscMapping, MessagesWorkTheDashboardsAsTheirRowsSay)
{
    CEngine& engine = rig.Engine();
    rig.Message("/playback-fader/level-primair1", F(0.5f));
    EXPECT_FLOAT_EQ(rig.Fader(0).GetLevel(0), 0.5f);
    rig.Message("/playback-fader/level-primair8", F(0.25f));
    EXPECT_FLOAT_EQ(rig.Fader(7).GetLevel(0), 0.25f);
    // The message's 0..1 is stretched over -1..1, so 0.75 becomes 2 * 0.75 - 1 = 0.5.
    rig.Message("/playback-fader/level-quadruple3", F(0.75f));
    EXPECT_FLOAT_EQ(rig.Fader(2).GetLevel(3), 0.5f) << "the quadruple level spans -1..1";
    rig.Message("/playback-button/level-secundair2", F(0.3f));
    EXPECT_FLOAT_EQ(rig.Button(1).GetLevel(1), 0.3f);
    // The fader with the same index has to stay at rest, which shows that the section in the
    // address picks the dashboard.
    EXPECT_FLOAT_EQ(rig.Fader(1).GetLevel(1), 0.0f);

    rig.Message("/playback-button/0", B(true));
    EXPECT_TRUE(engine.GetDashboardCommand()->IsPressed(0)) << "the keypad's key 0";
    // The word "all" means different things in the two sections: key 11 of the command keypad
    // here, button 2 of the selection under playback-fader. The selection is checked before the
    // second message, while it must still be untouched.
    rig.Message("/playback-button/all", B(true));
    EXPECT_TRUE(engine.GetDashboardCommand()->IsPressed(11)) << "the keypad's All";
    EXPECT_FALSE(engine.GetDashboardSelection()->IsPressed(2));
    rig.Message("/playback-fader/all", B(true));
    EXPECT_TRUE(engine.GetDashboardSelection()->IsPressed(2)) << "the selection's all";

    CDashboardProgrammer& panel = *engine.GetDashboardProgrammer();
    // Starting from page 3 makes both results visible: "Beam" with a capital must leave it at 3,
    // and "beam" must bring it to 0.
    panel.SetAttributeGroup(3);
    rig.Message("/programmer/Beam", F(1.0f));
    EXPECT_EQ(panel.GetAttributeGroup(), 3);
    rig.Message("/programmer/beam", F(0.0f));
    EXPECT_EQ(panel.GetAttributeGroup(), 0) << "the page row selects its page whatever the message carries";
    // The value 2 is not the page: "frame" leads to page 7 whatever number comes with it.
    rig.Message("/programmer/frame", U(2));
    EXPECT_EQ(panel.GetAttributeGroup(), 7);

    rig.Message("/groups/button72", B(true));
    EXPECT_TRUE(engine.GetDashboardGroup()->IsPressed(71));

    // A full press and release moves the bank by one step, not two, and only for the faders.
    rig.Message("/playback-fader/bank-up", F(1.0f));
    rig.Message("/playback-fader/bank-up", F(0.0f));
    EXPECT_EQ(rig.Faders().GetBankIndex(), 1);
    EXPECT_EQ(rig.Buttons().GetBankIndex(), 0);

    rig.Message("/dashboard/master/intensity", F(0.4f));
    EXPECT_FLOAT_EQ(engine.GetDashboardMaster()->GetLevel(0), 0.4f);
}

TEST_F(OscMapping, TheOperatorsOwnOscActionsRunFirst)
{
    // The operator's action on the same address sets the master to 0.2 and
    // presses blackout; the mapping's then sets the level from the message.
    CActionlist* list = rig.Actions().Add(COscMapping::kOscSource, -1, false);
    CAction* action = list->AddAction(16, -1, false);
    action->SetTrigger(OscEvent("/dashboard/master/intensity"), true);
    // Both tasks are of kind 28, the dashboard master; the feature picks what they work on, 10 for
    // the level and 15 for blackout.
    CActionTask* level = action->AddTask(28, -1, false);
    level->SetFeature(10);
    level->SetFunction(kSet);
    level->SetArgument1(F(0.2f));
    CActionTask* blackout = action->AddTask(28, -1, false);
    blackout->SetFeature(15);
    blackout->SetFunction(kSet);
    blackout->SetArgument1(B(true));

    // The values differ so that the order shows: if the mapping ran first, the level would end at
    // 0.2 and not 0.9. As the mapping overwrites the 0.2, blackout is the lasting sign that the
    // operator's action ran.
    rig.Message("/dashboard/master/intensity", F(0.9f));
    CDashboardMaster& master = *rig.Engine().GetDashboardMaster();
    EXPECT_TRUE(master.IsBlackout()) << "the operator's action ran";
    EXPECT_FLOAT_EQ(master.GetLevel(0), 0.9f) << "and the mapping's after it";
}

TEST_F(OscMapping, SwitchedOffItNeitherTakesNorSends)
{
    COptions& options = *rig.Engine().GetOptionsPart();
    EXPECT_TRUE(options.GetOscMapping()) << "on by default";
    EXPECT_TRUE(rig.Mapping().Listens(COscMapping::kOscSource));
    options.SetOscMapping(false);
    EXPECT_FALSE(rig.Mapping().Listens(COscMapping::kOscSource));
    // Source 18 belongs to an outgoing list, so the option is seen to close both directions.
    EXPECT_FALSE(rig.Mapping().Listens(18));
    rig.Message("/playback-fader/level-primair1", F(0.5f));
    EXPECT_FLOAT_EQ(rig.Fader(0).GetLevel(0), 0.0f);
    // A dashboard change runs no outgoing action either.
    rig.Fader(0).SetLevel(0, 0.3f);
    for (CAction* action : Actions())
        EXPECT_FALSE(action->GetActive());

    options.SetOscMapping(true);
    rig.Message("/playback-fader/level-primair1", F(0.5f));
    EXPECT_FLOAT_EQ(rig.Fader(0).GetLevel(0), 0.5f);
    bool fed = false;
    for (CAction* action : Actions())
        fed = fed || action->GetActive();
    EXPECT_TRUE(fed) << "the change ran its outgoing action";
}

TEST_F(OscMapping, TheOptionIsKeptInTheOptionsFile)
{
    COptions& options = *rig.Engine().GetOptionsPart();
    options.SetOscMapping(false);
    ASSERT_TRUE(options.Save());
    std::string text;
    ASSERT_TRUE(RunCommand("cat '" + options.GetFilePath() + "'", &text));
    EXPECT_NE(text.find("<osc_mapping>off</osc_mapping>"), std::string::npos) << text;
    // The option is turned on again in memory only, so the "off" found after loading can come only
    // from the file.
    options.SetOscMapping(true);
    options.Load();
    EXPECT_FALSE(options.GetOscMapping());

    // An unreadable setting is logged and keeps the default.
    ASSERT_TRUE(RunCommand("sed -i 's|<osc_mapping>off|<osc_mapping>maybe|' '" + options.GetFilePath() + "'"));
    // Capturing starts just before the load, so the single message counted below belongs to
    // reading the altered file.
    nettest::CapturedLog log;
    // The option is still off from the previous load. Finding it on afterwards shows that the
    // default is put back and not that the old value was left standing.
    options.Load();
    EXPECT_TRUE(options.GetOscMapping());
    EXPECT_EQ(log.Find("Options", "Ignored osc_mapping").size(), 1u);
}

TEST_F(OscMapping, AnActionPressingTheButtonThatTriggersItStopsAtTheNestingLimit)
{
    // On every blackout change of the master, an operator action lets the
    // button go and presses it again: each press changes blackout anew.
    CActionlist* list = rig.Actions().Add(11, -1, false);
    CAction* action = list->AddAction(16, -1, false);
    // The action listens to the same blackout change that its own tasks cause, and this is what
    // closes the loop.
    action->SetTrigger(CActionTrigger(23, TriggerFlank::Change), true);
    // One toggle would only release the button. The second presses it again, which changes
    // blackout and raises the event that starts this action anew, one level deeper.
    for (int i = 0; i < 2; ++i) {
        CActionTask* toggle = action->AddTask(28, -1, false);
        toggle->SetFeature(15);
        toggle->SetFunction(kToggle);
    }
    nettest::CapturedLog log;
    rig.Engine().GetDashboardMaster()->SetPressed(0, true);
    // The nesting limit ends the loop by dropping an event, and one press leads to one logged
    // drop, not to a series of them.
    EXPECT_EQ(log.Find("ActionManager", "Dropped an event of source 11").size(), 1u);
    // The next event is taken again.
    rig.Engine().GetDashboardMaster()->SetPressed(0, false);
    // The log is not emptied in between, so the count goes from 1 to 2. That shows the nesting had
    // unwound after the first loop: the new press is taken and runs into the limit by itself.
    rig.Engine().GetDashboardMaster()->SetPressed(0, true);
    EXPECT_EQ(log.Find("ActionManager", "Dropped an event of source 11").size(), 2u);
}

} // namespace
