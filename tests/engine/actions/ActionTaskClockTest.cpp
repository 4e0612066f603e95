// The tasks that drive the beat clock and the timecode manager's internal
// clock, run through their actions over the real clocks.
#include "ActionRig.h"
#include "engine/actions/ActionTaskTempo.h"
#include "engine/actions/ActionTaskTimecode.h"
#include "engine/tempo/BeatSynthesiser.h"
#include "engine/timecode/TimecodeManager.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

using namespace actiontest;

namespace {

// Runs tempo and timecode tasks through a one-action list and reads the result from a real beat
// synthesiser and timecode manager. The constructor puts the addresses of both clocks into the
// manager's links. A case then calls Task to replace the action's task, brings the clock into its
// starting state, calls Run and checks the clock. The clocks live for a whole test, so a case has
// to set or reset the state it depends on.
class ClockTasksTest : public ::testing::Test
{
protected:
    ClockTasksTest()
    {
        // Changes two links and keeps the rig's recording ones. links.timecode is the manager that
        // the tasks drive; links.currentTimecode still reads the rig's own CTimecode.
        rig.Relink([this](CActionLinks& links) {
            links.tempo = &beat;
            links.timecode = &timecode;
        });
        list = rig.manager.Add(7, -1, true);
        action = rig.AddAction(list);
    }
    // The rig is declared first and destroyed last, after both clocks. Clearing the lists here
    // removes the tasks while the clocks they reach through the links still live.
    ~ClockTasksTest() override { rig.manager.Clear(); }

    // Leaves the action with exactly one task, so Run has a single effect; a pointer from an
    // earlier call is no longer valid. A negative function keeps the one the task was built with,
    // as the timecode tests do.
    CActionTask* Task(std::int32_t kind, std::int32_t feature, std::int32_t function = -1)
    {
        action->ClearTasks();
        CActionTask* task = action->AddTask(kind, -1, true);
        EXPECT_NE(task, nullptr);
        task->SetFeature(feature);
        if (function >= 0)
            task->SetFunction(function);
        return task;
    }
    void Run(const CArgument& value = CArgument()) { action->Execute(value, 0); }

    ActionRig rig;
    CBeatSynthesiser beat;
    CTimecodeManager timecode{nullptr};
    CActionlist* list = nullptr;
    CAction* action = nullptr;
};

CArgument Float(double value)
{
    return CArgument::CArgumentOfFloat(static_cast<float>(value));
}

TEST_F(ClockTasksTest, TempoTakesItsBpmByFunction)
{
    constexpr double kInf = std::numeric_limits<double>::infinity();
    struct Case
    {
        const char* what;
        std::int32_t function;
        CArgument argument1;
        CArgument argument2;
        CArgument value;
        std::int32_t before;
        std::int32_t after;
    };
    // An unsigned or a text gives beats per minute, a Float beats per second: 1.5 * 60 = 90. A
    // text loses its fraction, 133.7 giving 133. Tempos above the range end at 999, infinity
    // included, while 0, negative numbers and nan leave the tempo alone. Toggle goes to argument 1
    // unless the tempo is already there: 120 becomes 100, and 100 becomes 50.
    const Case cases[] = {
        {"Set", TaskFunction::Set, CArgument::CArgumentOfUnsigned(90), {}, {}, 120, 90},
        {"Set 0 changes nothing", TaskFunction::Set, CArgument::CArgumentOfUnsigned(0), {}, {}, 120, 120},
        {"Set above the range", TaskFunction::Set, CArgument::CArgumentOfUnsigned(4000000000u), {}, {}, 120, 999},
        {"Toggle to argument 1", TaskFunction::Toggle, CArgument::CArgumentOfUnsigned(100),
         CArgument::CArgumentOfUnsigned(50), {}, 120, 100},
        {"Toggle back to argument 2", TaskFunction::Toggle, CArgument::CArgumentOfUnsigned(100),
         CArgument::CArgumentOfUnsigned(50), {}, 100, 50},
        {"Decrement", CActionTaskTempo::kDecrement, {}, {}, {}, 120, 119},
        {"Increment", CActionTaskTempo::kIncrement, {}, {}, {}, 120, 121},
        {"Control Float 2.0 per second", TaskFunction::Control, {}, {}, Float(2.0), 60, 120},
        {"Control Float 1.5 per second", TaskFunction::Control, {}, {}, Float(1.5), 120, 90},
        {"Control Unsigned", TaskFunction::Control, {}, {}, CArgument::CArgumentOfUnsigned(75), 120, 75},
        {"Control text", TaskFunction::Control, {}, {}, CArgument::CArgumentOfString("133.7"), 120, 133},
        {"Control text nan", TaskFunction::Control, {}, {}, CArgument::CArgumentOfString("nan"), 120, 120},
        {"Control text inf", TaskFunction::Control, {}, {}, CArgument::CArgumentOfString("inf"), 120, 999},
        {"Control text 4000000000", TaskFunction::Control, {}, {}, CArgument::CArgumentOfString("4000000000"), 120,
         999},
        {"Control Float inf", TaskFunction::Control, {}, {}, Float(kInf), 120, 999},
        {"Control Float nan", TaskFunction::Control, {}, {}, Float(std::nan("")), 120, 120},
        {"Control Float negative", TaskFunction::Control, {}, {}, Float(-1.0), 120, 120},
    };
    for (const Case& c : cases) {
        CActionTask* task = Task(CActionTaskTempo::kKind, CActionTaskTempo::kFeatureTempo, c.function);
        // An argument of kind Unknown means "leave the task's own". The arguments go in after the
        // function, because a change of function can change their kinds.
        if (c.argument1.GetKind() != ArgumentKind::Unknown)
            task->SetArgument1(c.argument1);
        if (c.argument2.GetKind() != ArgumentKind::Unknown)
            task->SetArgument2(c.argument2);
        beat.SetBpm(static_cast<std::uint32_t>(c.before));
        Run(c.value);
        EXPECT_EQ(beat.GetBpm(), c.after) << c.what;
    }
    // Decrement at 0 BPM does nothing.
    Task(CActionTaskTempo::kKind, CActionTaskTempo::kFeatureTempo, CActionTaskTempo::kDecrement);
    beat.SetBpm(0);
    Run();
    // SetBpm itself accepts 0, although the Set task ignores it. One less than an unsigned 0 would
    // wrap round to a huge number.
    EXPECT_EQ(beat.GetBpm(), 0);
}

TEST_F(ClockTasksTest, TempoArgumentsFollowTheFunction)
{
    // One task goes through the three functions, so arguments no longer needed must also
    // disappear: Toggle has two tempos, Set one, and Control takes its tempo from the value.
    CActionTask* task = Task(CActionTaskTempo::kKind, CActionTaskTempo::kFeatureTempo, TaskFunction::Toggle);
    EXPECT_EQ(task->GetArgument1().GetKind(), ArgumentKind::Unsigned);
    EXPECT_EQ(task->GetArgument2().GetKind(), ArgumentKind::Unsigned);
    task->SetFunction(TaskFunction::Set);
    EXPECT_EQ(task->GetArgument1().GetKind(), ArgumentKind::Unsigned);
    EXPECT_EQ(task->GetArgument2().GetKind(), ArgumentKind::Unknown);
    task->SetFunction(TaskFunction::Control);
    EXPECT_EQ(task->GetArgument1().GetKind(), ArgumentKind::Unknown);
}

TEST_F(ClockTasksTest, TimecodeFeaturesDriveTheInternalClock)
{
    struct Case
    {
        std::int32_t feature;
        bool runningBefore;
        bool runningAfter;
    };
    const Case cases[] = {
        {CActionTaskTimecode::kStart, false, true},      {CActionTaskTimecode::kStart, true, true},
        {CActionTaskTimecode::kStartPause, false, true}, {CActionTaskTimecode::kStartPause, true, false},
        {CActionTaskTimecode::kPause, true, false},      {CActionTaskTimecode::kStop, true, false},
        {CActionTaskTimecode::kRestart, false, true},
    };
    for (const Case& c : cases) {
        Task(CActionTaskTimecode::kKind, c.feature);
        if (timecode.IsRunning() != c.runningBefore)
            timecode.StartPause();
        // Moves the clock only if it is running, so afterwards the time differs from 0 exactly in
        // the cases that began running.
        timecode.Tick(1.0);
        // The value is false on purpose: these features act whatever value arrives.
        Run(CArgument::CArgumentOfBool(false));
        EXPECT_EQ(timecode.IsRunning(), c.runningAfter) << c.feature;
        const bool reset = c.feature == CActionTaskTimecode::kStop || c.feature == CActionTaskTimecode::kRestart;
        // Start on a running clock must keep its time, and so must both ways of pausing. Stop and
        // Restart put it back to 0, and a clock that was at rest has not been ticked since it
        // started.
        EXPECT_EQ(timecode.GetInternalMicroseconds() == 0, reset || !c.runningBefore) << c.feature;
        // Back to rest at 0, which the next case counts on.
        timecode.Stop();
    }
    // The arguments are left as they are.
    CActionTask* task = Task(CActionTaskTimecode::kKind, CActionTaskTimecode::kStart);
    task->SetArgument1(CArgument::CArgumentOfUnsigned(7));
    task->SetFeature(CActionTaskTimecode::kStop);
    EXPECT_EQ(task->GetArgument1().GetUnsigned(), 7u);
}

TEST_F(ClockTasksTest, WithoutTheirPartsTheTasksDoNothing)
{
    // The list and its action already exist, so the tasks must go by the links as they now stand.
    // With the old ones the tempo would become 121 and the clock would run.
    rig.Relink([](CActionLinks& links) {
        links.tempo = nullptr;
        links.timecode = nullptr;
    });
    Task(CActionTaskTempo::kKind, CActionTaskTempo::kFeatureTempo, CActionTaskTempo::kIncrement);
    Run();
    Task(CActionTaskTimecode::kKind, CActionTaskTimecode::kStart);
    Run();
    EXPECT_EQ(beat.GetBpm(), 120);
    EXPECT_FALSE(timecode.IsRunning());
}

} // namespace
