// The dashboard tasks over the program's dashboards: the playback entry
// identifier, the button rule, the levels with their functions (and the
// functions that were offered without a meaning), pickup, the bank pages,
// the master, the programmer, the key dashboards and the grids.
#include "DashboardTaskRig.h"
#include "engine/actions/ActionLinks.h"
#include "engine/actions/ActionTaskDashboardPlayback.h"
#include "engine/dashboards/DashboardCommand.h"
#include "engine/dashboards/DashboardDisplay.h"
#include "engine/dashboards/DashboardFixture.h"
#include "engine/dashboards/DashboardGroup.h"
#include "engine/dashboards/DashboardMaster.h"
#include "engine/dashboards/DashboardPalette.h"
#include "engine/dashboards/DashboardPlaybackButtonGrid.h"
#include "engine/dashboards/DashboardPlaybackFaderGrid.h"
#include "engine/dashboards/DashboardProgrammer.h"
#include "engine/dashboards/DashboardSelection.h"
#include "engine/dashboards/DashboardTempo.h"
#include "utils/actions/ActionTaskVocabulary.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

using namespace dashboardtasktest;

namespace {

// Task kinds.
constexpr int32_t kPlaybackFader = 21;
constexpr int32_t kFaderGrid = 22;
constexpr int32_t kPlaybackButton = 23;
constexpr int32_t kButtonGrid = 24;
constexpr int32_t kPlaybackGlobal = 25;
constexpr int32_t kBankFader = 26;
constexpr int32_t kBankButton = 27;
constexpr int32_t kMaster = 28;
constexpr int32_t kTempo = 29;
constexpr int32_t kSelection = 30;
constexpr int32_t kProgrammer = 31;
constexpr int32_t kCommand = 32;
constexpr int32_t kMenu = 33;
constexpr int32_t kGroupGrid = 34;
constexpr int32_t kFixtureGrid = 35;
// Ends an unbroken run of kinds from 21, which the loops from 21 to 36 rely on.
constexpr int32_t kPaletteGrid = 36;

// Functions and features.
constexpr int32_t kSet = 0;
constexpr int32_t kToggle = 1;
constexpr int32_t kControl = 2;
constexpr int32_t kInverted = 3;
constexpr int32_t kDecrement = 11;
constexpr int32_t kIncrement = 12;
constexpr int32_t kReset = 17;
// The four level features follow each other, so feature - kLevelPrimair is the level's index, 0 to
// 3. They share numbers with functions, 11 being both kDecrement and kLevelSecundair; the place in
// rig.Task(kind, feature, function) tells which is meant.
constexpr int32_t kLevelPrimair = 10;
constexpr int32_t kLevelSecundair = 11;
constexpr int32_t kLevelTertiair = 12;
constexpr int32_t kLevelQuadruple = 13;
constexpr int32_t kPickup = 72;
constexpr int32_t kButtonPrimair = 15;
constexpr int32_t kButtonSecundair = 16;
constexpr int32_t kPage = 19;
constexpr int32_t kPageUp = 20;
constexpr int32_t kRelease = 24;
constexpr int32_t kSelect = 103;

const float kNaN = std::numeric_limits<float>::quiet_NaN();
const float kInf = std::numeric_limits<float>::infinity();

// A new rig is built for each test, so no test sees another's levels or pressed keys. Within a
// test the dashboards keep their state from one task to the next, and the order of the steps
// counts.
class DashboardTasks : public ::testing::Test
{
protected:
    TaskRig rig;
};

TEST_F(DashboardTasks, EveryKindFrom21To36HasItsTaskClass)
{
    for (int32_t kind = 21; kind <= 36; ++kind)
        EXPECT_NE(rig.Task(kind, -1, -1), nullptr) << kind;
}

// ---------------------------------------------------------------------------
// The playback entry identifier

struct IdentifierCase
{
    CArgument given;
    // The text read back afterwards, which can differ from what was given: "all" comes back as
    // "x".
    std::string text;
    bool all;
    // Counts from 0 and has a meaning only when all is false.
    uint32_t entry;
};

TEST_F(DashboardTasks, TheIdentifierNamesOneEntryOrAllEight)
{
    // A text counts from 1 and is held to the bank: "3" is entry 2, "0" stays at entry 0 and "12"
    // ends at entry 7. An unsigned counts from 0 and is stored as text one higher, so 4 reads back
    // as "5". It is not held: 9 stays entry 9, beyond the eight.
    const std::vector<IdentifierCase> cases = {
        {S("3"), "3", false, 2},  {S("0"), "0", false, 0},   {S("12"), "12", false, 7},
        {S("all"), "x", true, 0}, {U(4), "5", false, 4},     {S(" 2"), " 2", false, 1},
        {S(""), "x", true, 0},    {S("8"), "8", false, 7},   {U(9), "10", false, 9},
    };
    for (const IdentifierCase& c : cases) {
        // The cast relies on kind 21 building this very class. A task is made for each case, so
        // the default identifier is checked before it is overwritten.
        auto* task = static_cast<CActionTaskDashboardPlayback*>(rig.Task(kPlaybackFader, kLevelPrimair, kSet));
        EXPECT_EQ(task->GetIdentifier().GetString(), "1") << "a new task names the first entry";
        task->SetIdentifier(c.given);
        EXPECT_EQ(task->GetIdentifier().GetKind(), ArgumentKind::String);
        EXPECT_EQ(task->GetIdentifier().GetString(), c.text) << c.text;
        EXPECT_EQ(task->TargetsAll(), c.all) << c.text;
        if (!c.all) {
            EXPECT_EQ(task->GetEntry(), c.entry) << c.text;
        }
    }
}

TEST_F(DashboardTasks, AnEntryTaskMovesOnlyItsEntryAndAllMovesEveryEntry)
{
    // The text "3" means entry 2, so a single fader among the eight may move, and its neighbours
    // show any slip by one.
    CActionTask* single = rig.Task(kPlaybackFader, kLevelPrimair, kControl);
    single->SetIdentifier(S("3"));
    single->Run(F(0.4f), 0);
    for (int32_t e = 0; e < 8; ++e)
        EXPECT_FLOAT_EQ(rig.Fader(e).GetLevel(0), e == 2 ? 0.4f : 0.0f) << e;
    EXPECT_FLOAT_EQ(rig.Button(2).GetLevel(0), 0.0f) << "the fader kind leaves the button bank alone";

    // Uses the other bank and the second level, which keeps the result apart from the 0.4 set
    // above.
    CActionTask* all = rig.Task(kPlaybackButton, kLevelSecundair, kControl);
    all->SetIdentifier(S("all"));
    all->Run(F(0.7f), 0);
    for (int32_t e = 0; e < 8; ++e)
        EXPECT_FLOAT_EQ(rig.Button(e).GetLevel(1), 0.7f) << e;

    // Entry 9 lies beyond the bank: nothing; the global kind has no target.
    CActionTask* beyond = rig.Task(kPlaybackFader, kLevelPrimair, kControl);
    // An unsigned is needed to get past the end, since a text such as "12" would be held to the
    // last entry and move it.
    beyond->SetIdentifier(U(9));
    beyond->Run(F(0.9f), 0);
    CActionTask* global = rig.Task(kPlaybackGlobal, kLevelPrimair, kControl);
    global->Run(F(0.9f), 0);
    // 0.9 has not been sent before in this test, so finding it anywhere would mean that one of
    // these two tasks reached an entry.
    for (int32_t e = 0; e < 8; ++e) {
        EXPECT_NE(rig.Fader(e).GetLevel(0), 0.9f) << e;
        EXPECT_NE(rig.Button(e).GetLevel(0), 0.9f) << e;
    }
}

// ---------------------------------------------------------------------------
// Buttons

TEST_F(DashboardTasks, AControlledButtonPressesAboveHalfOnly)
{
    CActionTask* task = rig.Task(kPlaybackFader, kButtonPrimair, kControl);
    struct Step
    {
        CArgument value;
        bool pressed;
    };
    // Each step that expects false follows one that pressed the button, so it proves a release and
    // not just a value passed over. The limit itself does not press: 0.51 does, 0.5 releases. An
    // unsigned or a text counts as not pressed, even when it reads 1.
    const std::vector<Step> steps = {
        {F(0.51f), true}, {F(0.5f), false}, {B(true), true}, {U(1), false}, {F(1.0f), true}, {S("1"), false},
    };
    for (const Step& step : steps) {
        task->Run(step.value, 0);
        EXPECT_EQ(rig.Fader(0).IsPressed(0), step.pressed) << step.value.GetDouble();
    }
    // Works the second button, index 1, so the presses above cannot decide the outcome. Under
    // Control the value 0.0 would release it.
    CActionTask* set = rig.Task(kPlaybackFader, kButtonSecundair, kSet);
    set->SetArgument1(B(true));
    set->Run(F(0.0f), 0);
    EXPECT_TRUE(rig.Fader(0).IsPressed(1)) << "under Set argument 1 decides, whatever the value";
}

TEST_F(DashboardTasks, TheMastersToggleFlipsItsButtonOnEveryRun)
{
    CDashboardMaster& master = *rig.Engine().GetDashboardMaster();
    CActionTask* task = rig.Task(kMaster, kButtonPrimair, kToggle);
    // The blackout changes on the press and not on the release. Runs 1 and 3 press, so it goes on
    // and then off again, while runs 2 and 4 just let the button go.
    const bool expected[] = {true, false, true, false};
    for (bool pressed : expected) {
        task->Run(None(), 0);
        EXPECT_EQ(master.IsPressed(0), pressed);
    }
    EXPECT_FALSE(master.IsBlackout()) << "two presses: blackout on, then off";

    // Inverted Control: a low value names blackout on, a high one off.
    CActionTask* inverted = rig.Task(kMaster, kButtonPrimair, kInverted);
    // The value is turned round before it is judged: 0.0 counts as full and asks for blackout, 1.0
    // counts as nothing and ends it.
    inverted->Run(F(0.0f), 0);
    EXPECT_TRUE(master.IsBlackout());
    inverted->Run(F(1.0f), 0);
    EXPECT_FALSE(master.IsBlackout());
}

// A remote that sends the blackout as a level sets the state it names: a
// repeated or lost message never leaves desk and remote out of step.
TEST_F(DashboardTasks, TheMastersControlSetsTheBlackoutTheValueNames)
{
    CDashboardMaster& master = *rig.Engine().GetDashboardMaster();
    CActionTask* task = rig.Task(kMaster, kButtonPrimair, kControl);
    struct Step
    {
        CArgument value;
        bool blackout;
    };
    // The repeated values are the ones that matter: false after false, 1.0 after 1.0 and true
    // after true must leave the blackout where it is, whereas a toggle would turn it over.
    const std::vector<Step> steps = {
        {B(true), true}, {B(false), false}, {B(false), false}, {F(1.0f), true},
        {F(1.0f), true}, {F(0.0f), false},  {B(true), true},   {B(true), true},
    };
    for (size_t i = 0; i < steps.size(); ++i) {
        task->Run(steps[i].value, 0);
        // Reads the blackout itself and not the button, because the state on stage is what has to
        // agree with the remote.
        EXPECT_EQ(master.IsBlackout(), steps[i].blackout) << "step " << i;
    }
    // A value of another kind is no level: it neither sets nor flips.
    task->Run(U(1), 0);
    task->Run(S("0"), 0);
    EXPECT_TRUE(master.IsBlackout());
}

// ---------------------------------------------------------------------------
// Levels

struct LevelCase
{
    const char* name;
    int32_t feature;
    int32_t function;
    // Kind Unknown leaves the argument that the task already has.
    CArgument argument1;
    CArgument value;
    // Written straight to the fader before the runs, so a case does not depend on the one before
    // it.
    float start;
    // More than one run shows that steps add up: 0.2 and three increments of 0.01 give 0.23.
    int runs;
    float expected;
};

TEST_F(DashboardTasks, LevelsFollowTheirFeatureAndFunction)
{
    // The first three levels go from 0 to 1, the fourth from -1 to 1. A value for the fourth is
    // stretched: 0.75 becomes 2 * 0.75 - 1 = 0.5, and nan, counted as 0, becomes -1. Its steps are
    // not stretched, so one decrement from 0 gives -0.01. An unsigned is a share of 255: 51 gives
    // 0.2. Reset means 0 for the first level, 0.5 for the second and third, and -1 for the fourth.
    // Text that is no number and kinds that are no level give 0, they do not keep the old level.
    const std::vector<LevelCase> cases = {
        {"secundair increment", kLevelSecundair, kIncrement, None(), None(), 0.2f, 3, 0.23f},
        {"secundair decrement", kLevelSecundair, kDecrement, None(), None(), 0.2f, 1, 0.19f},
        {"secundair reset", kLevelSecundair, kReset, None(), None(), 0.9f, 1, 0.5f},
        {"secundair inverted", kLevelSecundair, kInverted, None(), F(0.25f), 0.0f, 1, 0.75f},
        {"secundair set", kLevelSecundair, kSet, F(0.3f), F(0.9f), 0.0f, 1, 0.3f},
        {"tertiair reset", kLevelTertiair, kReset, None(), None(), 0.0f, 1, 0.5f},
        {"quadruple set", kLevelQuadruple, kSet, F(0.75f), None(), 0.0f, 1, 0.5f},
        {"quadruple reset", kLevelQuadruple, kReset, None(), None(), 0.3f, 1, -1.0f},
        {"quadruple control", kLevelQuadruple, kControl, None(), F(0.25f), 0.0f, 1, -0.5f},
        {"primair unsigned", kLevelPrimair, kControl, None(), U(51), 0.0f, 1, 0.2f},
        {"primair text", kLevelPrimair, kControl, None(), S("0.25"), 0.0f, 1, 0.25f},
        {"primair unreadable text", kLevelPrimair, kControl, None(), S("half"), 0.6f, 1, 0.0f},
        {"primair bool", kLevelPrimair, kControl, None(), B(true), 0.0f, 1, 1.0f},
        {"primair other kind", kLevelPrimair, kControl, None(), CArgument::CArgumentOfTempoDivider(2), 0.6f, 1, 0.0f},
        // Functions that were offered without a meaning act as for the second level.
        {"primair inverted", kLevelPrimair, kInverted, None(), F(0.3f), 0.0f, 1, 0.7f},
        {"primair decrement", kLevelPrimair, kDecrement, None(), None(), 0.5f, 2, 0.48f},
        {"primair increment", kLevelPrimair, kIncrement, None(), None(), 0.5f, 1, 0.51f},
        {"primair reset", kLevelPrimair, kReset, None(), None(), 0.5f, 1, 0.0f},
        {"tertiair decrement", kLevelTertiair, kDecrement, None(), None(), 0.5f, 1, 0.49f},
        {"tertiair increment", kLevelTertiair, kIncrement, None(), None(), 0.5f, 1, 0.51f},
        {"quadruple decrement", kLevelQuadruple, kDecrement, None(), None(), 0.0f, 1, -0.01f},
        {"quadruple increment", kLevelQuadruple, kIncrement, None(), None(), 0.0f, 2, 0.02f},
        // Levels that are not finite numbers count as 0.
        {"primair nan text", kLevelPrimair, kControl, None(), S("nan"), 0.4f, 1, 0.0f},
        {"primair infinite text", kLevelPrimair, kControl, None(), S("inf"), 0.4f, 1, 0.0f},
        {"primair nan float", kLevelPrimair, kControl, None(), F(kNaN), 0.4f, 1, 0.0f},
        {"secundair infinite set", kLevelSecundair, kSet, F(kInf), None(), 0.4f, 1, 0.0f},
        {"quadruple nan", kLevelQuadruple, kControl, None(), F(kNaN), 0.4f, 1, -1.0f},
    };
    for (const LevelCase& c : cases) {
        // Turns the feature into the level's index: kLevelTertiair, 12, less 10 is 2.
        const int32_t level = c.feature - kLevelPrimair;
        rig.Fader(1).SetLevel(level, c.start);
        CActionTask* task = rig.Task(kPlaybackFader, c.feature, c.function);
        // An unsigned identifier counts from 0, so this is Fader(1), the one prepared above.
        task->SetIdentifier(U(1));
        // Left alone where the case gives none, so that the functions which need no argument run
        // with the task's own.
        if (c.argument1.GetKind() != ArgumentKind::Unknown)
            task->SetArgument1(c.argument1);
        for (int run = 0; run < c.runs; ++run)
            task->Run(c.value, 0);
        // A tolerance is needed because 0.01 has no exact float form and repeated steps add up the
        // error.
        EXPECT_NEAR(rig.Fader(1).GetLevel(level), c.expected, 1e-5) << c.name;
        EXPECT_TRUE(std::isfinite(rig.Fader(1).GetLevel(level))) << c.name;
    }
}

TEST_F(DashboardTasks, PickupTakesOverOnlyNearThePresentLevel)
{
    // Pickup works on the first level, so that is the one given a starting point. Task and entry
    // stay the same for all the steps, because being picked up is a state that the later steps
    // build on.
    CDashboardPlayback& entry = rig.Fader(0);
    entry.SetLevel(0, 0.5f);
    CActionTask* task = rig.Task(kPlaybackFader, kPickup, kControl);
    struct Step
    {
        CArgument value;
        bool picked;
        float level;
    };
    // From 0.5 a value 0.1 away is refused and one 0.04 away is taken. Once taken, the entry
    // follows a jump of 0.36 that would have been refused before. The refused steps must also
    // leave the level at 0.5.
    const std::vector<Step> steps = {
        {F(0.6f), false, 0.5f},  // too far
        {U(128), false, 0.5f},   // an unsigned does nothing
        {F(0.54f), true, 0.54f}, // within the window: picked up and followed
        {F(0.9f), true, 0.9f},   // then followed anywhere
    };
    for (const Step& step : steps) {
        task->Run(step.value, 0);
        EXPECT_EQ(entry.GetPickup(), step.picked) << step.value.GetDouble();
        EXPECT_FLOAT_EQ(entry.GetLevel(0), step.level) << step.value.GetDouble();
    }
}

// The two arguments are the levels between which Toggle changes; Set uses the first alone, and
// Control and Inverted work from the value.
struct MasterCase
{
    const char* name;
    int32_t function;
    CArgument argument1;
    CArgument argument2;
    CArgument value;
    float start;
    float expected;
};

TEST_F(DashboardTasks, TheMasterLevelByFunction)
{
    // An unsigned is divided by 255 and held at full, so 51 gives 0.2 and 300 gives 1.0. Inverted
    // gives 1 - 0.25 = 0.75. Toggle goes to the first level from any other, here from 0.5 to 0.8,
    // and from 0.8 to the second, 0.1. A level that is not finite takes the master to 0 and does
    // not leave it at 0.6.
    const std::vector<MasterCase> cases = {
        {"unsigned beyond 255", kControl, None(), None(), U(300), 0.0f, 1.0f},
        {"unsigned", kControl, None(), None(), U(51), 0.0f, 0.2f},
        {"float", kControl, None(), None(), F(0.3f), 0.0f, 0.3f},
        {"inverted", kInverted, None(), None(), F(0.25f), 0.0f, 0.75f},
        {"set", kSet, F(0.4f), None(), F(0.9f), 0.0f, 0.4f},
        {"toggle to the first", kToggle, F(0.8f), F(0.1f), None(), 0.5f, 0.8f},
        {"toggle back", kToggle, F(0.8f), F(0.1f), None(), 0.8f, 0.1f},
        {"not a number", kControl, None(), None(), F(kNaN), 0.6f, 0.0f},
        {"infinite", kControl, None(), None(), F(kInf), 0.6f, 0.0f},
    };
    CDashboardMaster& master = *rig.Engine().GetDashboardMaster();
    for (const MasterCase& c : cases) {
        // The master is shared by all cases, and Toggle depends on where it stands, so the start
        // is set each time.
        master.SetLevel(0, c.start);
        CActionTask* task = rig.Task(kMaster, kLevelPrimair, c.function);
        if (c.argument1.GetKind() != ArgumentKind::Unknown)
            task->SetArgument1(c.argument1);
        if (c.argument2.GetKind() != ArgumentKind::Unknown)
            task->SetArgument2(c.argument2);
        task->Run(c.value, 0);
        EXPECT_NEAR(master.GetLevel(0), c.expected, 1e-6) << c.name;
    }
}

// ---------------------------------------------------------------------------
// Banks

struct PageCase
{
    const char* name;
    int32_t function;
    CArgument argument1;
    CArgument value;
    // Banks are counted from 0 here, while page numbers in arguments and unsigned values count
    // from 1.
    int32_t start;
    int32_t expected;
};

TEST_F(DashboardTasks, BankPagesStepWrapAndHoldAFaderAtFull)
{
    // There are four banks, 0 to 3. Decrement and Increment act on a pressed value and go round at
    // both ends. A fader spreads over the banks: 0.5 gives bank 2, and 1.0 gives the last, 3,
    // without going round to 0; nan and negative levels give bank 0. Page 2 is bank 1, page 0 goes
    // round to bank 3, and a Set to page 9 ends at bank 0. Text and Toggle leave the bank alone.
    const std::vector<PageCase> cases = {
        {"decrement on the first", kDecrement, None(), F(1.0f), 0, 3},
        {"increment on the last", kIncrement, None(), B(true), 3, 0},
        {"decrement released", kDecrement, None(), F(0.0f), 2, 2},
        {"increment with a false bool", kIncrement, None(), B(false), 2, 2},
        {"fader at full", kControl, None(), F(1.0f), 0, 3},
        {"fader at half", kControl, None(), F(0.5f), 0, 2},
        {"fader at zero", kControl, None(), F(0.0f), 3, 0},
        {"fader not a number", kControl, None(), F(kNaN), 2, 0},
        {"fader below zero", kControl, None(), F(-0.5f), 2, 0},
        {"unsigned page", kControl, None(), U(2), 0, 1},
        {"unsigned page 0 wraps", kControl, None(), U(0), 1, 3},
        {"text does nothing", kControl, None(), S("2"), 2, 2},
        {"set", kSet, U(3), F(0.0f), 0, 2},
        {"set beyond", kSet, U(9), F(0.0f), 1, 0},
        {"toggle does nothing", kToggle, U(3), None(), 1, 1},
    };
    for (const PageCase& c : cases) {
        rig.Faders().SelectBank(c.start);
        // Confirms the start, since a bank that was never selected could make a case that expects
        // no change pass or fail for the wrong reason.
        ASSERT_EQ(rig.Faders().GetBankIndex(), c.start) << c.name;
        CActionTask* task = rig.Task(kBankFader, kPage, c.function);
        if (c.argument1.GetKind() != ArgumentKind::Unknown)
            task->SetArgument1(c.argument1);
        task->Run(c.value, 0);
        EXPECT_EQ(rig.Faders().GetBankIndex(), c.expected) << c.name;
    }
    EXPECT_EQ(rig.Buttons().GetBankIndex(), 0) << "the fader kind leaves the button bank alone";
}

TEST_F(DashboardTasks, BankButtonsPageAndReleaseWorkTheButtonBank)
{
    // Sends the press and the release as two runs, as a remote key would. The bank is checked
    // after the release, when the click is complete.
    CActionTask* up = rig.Task(kBankButton, kPageUp, kControl);
    up->Run(F(1.0f), 0);
    EXPECT_TRUE(rig.Buttons().IsPressed(0));
    up->Run(F(0.0f), 0);
    EXPECT_FALSE(rig.Buttons().IsPressed(0));
    EXPECT_EQ(rig.Buttons().GetBankIndex(), 1) << "a click on the next-page button";
    EXPECT_EQ(rig.Faders().GetBankIndex(), 0);

    // An empty value is enough: releasing does not wait for a pressed level.
    CActionTask* release = rig.Task(kBankButton, kRelease, kControl);
    release->Run(None(), 0);
    // The page-up has left the button bank at index 1, so the release must be counted for that
    // bank and not for the fader bank, still at index 0.
    EXPECT_EQ(rig.manager->Bank(1, 1).releases, 1);
    EXPECT_EQ(rig.manager->Bank(0, 0).releases, 0);
}

// ---------------------------------------------------------------------------
// The programmer and the key dashboards

TEST_F(DashboardTasks, TheProgrammerPagesWheelsAndKeys)
{
    CDashboardProgrammer& panel = *rig.Engine().GetDashboardProgrammer();
    CActionTask* page = rig.Task(kProgrammer, kPage, kSet);
    // This page counts from 0: argument 3 gives group 3, where a bank page of 3 would give index
    // 2. The value 0.0 sent along has no say under Set.
    page->SetArgument1(U(3));
    page->Run(F(0.0f), 0);
    EXPECT_EQ(panel.GetAttributeGroup(), 3);
    // There are eight groups, 0 to 7. A number set too high stops at 7, whereas the steps below go
    // round.
    page->SetArgument1(U(12));
    page->Run(F(0.0f), 0);
    EXPECT_EQ(panel.GetAttributeGroup(), 7) << "held to the last page";
    // Runs with an empty value, unlike the bank pages, which step on a pressed value.
    rig.Task(kProgrammer, kPage, kIncrement)->Run(None(), 0);
    EXPECT_EQ(panel.GetAttributeGroup(), 0) << "the last page goes round to the first";
    rig.Task(kProgrammer, kPage, kDecrement)->Run(None(), 0);
    EXPECT_EQ(panel.GetAttributeGroup(), 7);
    CActionTask* controlled = rig.Task(kProgrammer, kPage, kControl);
    controlled->Run(U(2), 0);
    EXPECT_EQ(panel.GetAttributeGroup(), 2);
    // Even a Float that looks like a page number is not read as one. It does not keep the present
    // page either, which is 2 at this point.
    controlled->Run(F(5.0f), 0);
    EXPECT_EQ(panel.GetAttributeGroup(), 0) << "any other kind gives the first page";

    // Blind (feature 44) is button 9; an unsigned value does not press it.
    CActionTask* blind = rig.Task(kProgrammer, 44, kControl);
    blind->Run(U(1), 0);
    EXPECT_FALSE(panel.IsPressed(9));
    // Well above and well below half, so the button is pressed and let go again.
    blind->Run(F(0.8f), 0);
    EXPECT_TRUE(panel.IsPressed(9));
    blind->Run(F(0.2f), 0);
    EXPECT_FALSE(panel.IsPressed(9));

    // A wheel beyond the fourteen does nothing.
    CActionTask* wheel = rig.Task(kProgrammer, 36, kIncrement);
    // 40 lies far outside the wheels; the run has to come back without having reached one.
    wheel->SetArgument1(U(40));
    wheel->Run(None(), 0);
}

struct KeyCase
{
    const char* name;
    int32_t kind;
    // The feature number of the task, which each dashboard turns into a key index with an offset
    // of its own.
    int32_t feature;
    int32_t key;
};

TEST_F(DashboardTasks, KeyTasksPressTheirKey)
{
    CEngine& engine = rig.Engine();
    // Asks the dashboard that belongs to the kind. The menu has no case of its own and falls to
    // the default, so a new kind in the table needs one here.
    auto pressed = [&engine](int32_t kind, int32_t key) {
        switch (kind) {
        case kTempo: return engine.GetDashboardTempo()->IsPressed(key);
        case kSelection: return engine.GetDashboardSelection()->IsPressed(key);
        case kCommand: return engine.GetDashboardCommand()->IsPressed(key);
        default: return engine.GetDashboardDisplay()->IsPressed(key);
        }
    };
    // The pairs show the offsets: tempo and selection features start at 15, so 18 is key 3; the
    // command keys lie 73 lower, 78 being key 5 and 91 key 18; the menu keys lie 105 lower, 106
    // being key 1 and 116 key 11.
    const std::vector<KeyCase> cases = {
        {"tap", kTempo, 15, 0},         {"break", kTempo, 16, 1},        {"previous", kSelection, 15, 0},
        {"none", kSelection, 18, 3},    {"key 5", kCommand, 78, 5},      {"period", kCommand, 91, 18},
        {"tab 2", kMenu, 106, 1},       {"options", kMenu, 116, 11},
    };
    for (const KeyCase& c : cases) {
        CActionTask* task = rig.Task(c.kind, c.feature, kControl);
        // Pressed with a Bool and released with a Float, so both kinds have to work on the same
        // key.
        task->Run(B(true), 0);
        EXPECT_TRUE(pressed(c.kind, c.key)) << c.name;
        task->Run(F(0.0f), 0);
        EXPECT_FALSE(pressed(c.kind, c.key)) << c.name;
    }
    // The menu keys beyond the display's thirteen reach no key.
    rig.Task(kMenu, 122, kControl)->Run(B(true), 0);
    // By the menu's offset, 122 would be key 17. The menu keys of the table were released again,
    // so a key found pressed here could come from nothing but this task.
    for (int32_t key = 0; key < 13; ++key)
        EXPECT_FALSE(engine.GetDashboardDisplay()->IsPressed(key)) << key;
}

// ---------------------------------------------------------------------------
// Grids

TEST_F(DashboardTasks, GridCellsFollowTheIdentifier)
{
    CEngine& engine = rig.Engine();
    CActionTask* faderCell = rig.Task(kFaderGrid, kButtonSecundair, kControl);
    // Cells count from 0 and an unsigned is taken as it is, so 5 is cell 5.
    faderCell->SetIdentifier(U(5));
    faderCell->Run(F(0.9f), 0);
    EXPECT_TRUE(engine.GetDashboardPlaybackFaderGrid()->IsPressed(5));
    // The cell is still pressed from the step before, so the value 1 must let it go and not merely
    // be passed over.
    faderCell->Run(U(1), 0);
    EXPECT_FALSE(engine.GetDashboardPlaybackFaderGrid()->IsPressed(5)) << "the playback grids take no unsigned";
    CActionTask* buttonCell = rig.Task(kButtonGrid, kButtonSecundair, kControl);
    buttonCell->SetIdentifier(U(71));
    buttonCell->Run(B(true), 0);
    EXPECT_TRUE(engine.GetDashboardPlaybackButtonGrid()->IsPressed(71));

    CActionTask* groupCell = rig.Task(kGroupGrid, kButtonPrimair, kControl);
    groupCell->SetIdentifier(U(70));
    // 3 is used and not 1, to show that any number but 0 presses an item grid's cell.
    groupCell->Run(U(3), 0);
    EXPECT_TRUE(engine.GetDashboardGroup()->IsPressed(70)) << "the item grids take an unsigned that is not 0";
    groupCell->Run(U(0), 0);
    EXPECT_FALSE(engine.GetDashboardGroup()->IsPressed(70));
    CActionTask* beyond = rig.Task(kFixtureGrid, kButtonPrimair, kControl);
    // One past 71, the highest cell pressed above: the task must return without touching a cell.
    beyond->SetIdentifier(U(72));
    beyond->Run(B(true), 0);
}

TEST_F(DashboardTasks, SelectMakesOneGridActiveOrNone)
{
    CEngine& engine = rig.Engine();
    // Group, fixture, palette, in that order. Reading the three together shows that making one
    // active has also ended the others.
    auto active = [&engine] {
        return std::vector<bool>{engine.GetDashboardGroup()->IsSelectionMode(),
                                 engine.GetDashboardFixture()->IsSelectionMode(),
                                 engine.GetDashboardPalette()->IsSelectionMode()};
    };
    CActionTask* fixture = rig.Task(kFixtureGrid, kSelect, kControl);
    // An unsigned 1 is accepted here, although the playback grids treat it as not pressed.
    fixture->Run(U(1), 0);
    EXPECT_EQ(active(), (std::vector<bool>{false, true, false}));
    CActionTask* palette = rig.Task(kPaletteGrid, kSelect, kSet);
    // Argument 1 decides under Set, so the grid becomes active in spite of the value 0.0, and the
    // fixture grid gives way.
    palette->SetArgument1(B(true));
    palette->Run(F(0.0f), 0);
    EXPECT_EQ(active(), (std::vector<bool>{false, false, true}));
    CActionTask* group = rig.Task(kGroupGrid, kSelect, kSet);
    // No argument has been set, so the task's own is used and reads as false. The full value does
    // not count, and the palette grid, which is another one, loses its turn too.
    group->Run(F(1.0f), 0);
    EXPECT_EQ(active(), (std::vector<bool>{false, false, false})) << "argument 1 false: none active";
}

TEST_F(DashboardTasks, WithoutTheEngineATaskDoesNothing)
{
    // Declared before the list, which is given its address, so it is still there when the list and
    // its tasks are destroyed.
    const CActionLinks empty;
    CActionlist list(30, nullptr, nullptr, &empty);
    CAction* action = list.AddAction(16, -1, true);
    for (int32_t kind = 21; kind <= 36; ++kind) {
        CActionTask* task = action->AddTask(kind, -1, true);
        ASSERT_NE(task, nullptr) << kind;
        // Under Control the full value would raise a level or press a button if an engine were
        // linked, so the run is a real attempt.
        task->SetFunction(kControl);
        task->Run(F(1.0f), 0);
    }
    // The rig's engine exists beside this list but is not in its links. If it stays untouched, the
    // tasks reach a desk through their links and not by some other way.
    EXPECT_FLOAT_EQ(rig.Fader(0).GetLevel(0), 0.0f);
    EXPECT_FALSE(rig.Engine().GetDashboardMaster()->IsPressed(0));
}

} // namespace
