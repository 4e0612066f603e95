// The beat clock alone with a recording follower, and in the engine with the
// tempo dashboard and a recording playback manager.
#include "../dashboards/DashboardRig.h"
#include "engine/dashboards/DashboardTempo.h"
#include "engine/tempo/BeatFollower.h"
#include "engine/tempo/BeatSynthesiser.h"
#include "engine/vocabulary/ObjectType.h"
#include "utils/log/LogMessage.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace {

// Time in these tests passes only through Tick, which takes seconds, so no test waits for a real
// clock. The follower records the step numbers, the length of an eighth sent with them and the
// tempo changes, each in the order they arrive. BeatClock ties one synthesiser to this follower
// without an engine, while BeatClockInTheEngine lets the rig's engine tick the clock and drives it
// through the tempo dashboard. The count of MIDI pulses is static and so shared by all clocks,
// which is why both fixtures reset it.
class RecordingFollower : public CBeatFollower
{
public:
    void BeatStep(uint32_t step, float eighth) override
    {
        steps.push_back(step);
        stepPeriods.push_back(eighth);
    }
    void SetStepPeriod(float eighth) override { tempo.push_back(eighth); }
    std::vector<uint32_t> steps;
    std::vector<float> stepPeriods;
    std::vector<float> tempo;
};

class BeatClock : public ::testing::Test
{
protected:
    BeatClock()
    {
        // Pulses left over from another test would move the point at which the 24th pulse taps.
        CBeatSynthesiser::ResetPulseCount();
        clock.Init(nullptr, &follower);
    }
    RecordingFollower follower;
    CBeatSynthesiser clock;
};

// An eighth of a beat at 120 BPM is 62.5 ms, exact in binary.
constexpr double kHalfEighth = 0.03125;

TEST_F(BeatClock, AFreshClockStepsEverySixtyTwoAndAHalfMilliseconds)
{
    EXPECT_EQ(clock.GetBpm(), 120);
    EXPECT_EQ(clock.GetPeriod(), 0.5);
    EXPECT_TRUE(follower.tempo.empty()) << "the constructor tells nobody";
    // Half an eighth gives no step, and the second half completes it. The first step sent is 1,
    // since the clock starts at step 0 without announcing it.
    clock.Tick(kHalfEighth);
    EXPECT_TRUE(follower.steps.empty());
    clock.Tick(kHalfEighth);
    ASSERT_EQ(follower.steps, (std::vector<uint32_t>{1}));
    EXPECT_FLOAT_EQ(follower.stepPeriods[0], 0.0625f);
    EXPECT_TRUE(clock.IsFlashing());
    // Several steps in one tick, then the indicator goes out after 0.1 s.
    clock.Tick(0.125);
    EXPECT_EQ(follower.steps, (std::vector<uint32_t>{1, 2, 3}));
    clock.Tick(0.05);
    clock.Tick(0.0);
    EXPECT_TRUE(clock.IsFlashing());
}

TEST_F(BeatClock, StepSixtyThreeIsFollowedByZero)
{
    // 3.9375 s is exactly 63 steps at 120 BPM and stays below the 64 steps one tick may forward.
    clock.Tick(0.0625 * 63);
    ASSERT_EQ(clock.GetStep(), 63);
    clock.Tick(0.0625);
    EXPECT_EQ(clock.GetStep(), 0);
    EXPECT_EQ(follower.steps.back(), 0u);
    EXPECT_EQ(follower.steps.size(), 64u);
}

TEST_F(BeatClock, TempoChangesAreForwardedOncePerWholeBpm)
{
    clock.SetBpm(121);
    EXPECT_DOUBLE_EQ(clock.GetPeriod(), 60.0 / 121);
    EXPECT_EQ(clock.GetBpm(), 121);
    ASSERT_EQ(follower.tempo.size(), 1u);
    // The follower is given the length of an eighth of a beat, not the beat period, hence the
    // factor 0.125.
    EXPECT_FLOAT_EQ(follower.tempo[0], static_cast<float>(60.0 / 121 * 0.125));
    // Another period of the same whole BPM: stored, not forwarded.
    clock.SetPeriod(60.0 / 121.3);
    EXPECT_DOUBLE_EQ(clock.GetPeriod(), 60.0 / 121.3);
    EXPECT_EQ(follower.tempo.size(), 1u);
    clock.SetBpm(121);
    EXPECT_EQ(follower.tempo.size(), 1u);
}

TEST_F(BeatClock, BpmIsHeldToItsRangeAndZeroStops)
{
    struct Case
    {
        double bpm;
        int32_t expected;
    };
    // Any positive tempo below 1 is raised to 1, while zero and negative values stop the clock.
    // The row with the NaN expects 60, which is also the tempo set by the row before it, so the
    // order of these two rows matters.
    const Case cases[] = {
        {4000000000.0, 999}, {1000.0, 999}, {999.0, 999}, {1.0, 1}, {0.5, 1}, {60.0, 60},
        {std::numeric_limits<double>::quiet_NaN(), 60}, {std::numeric_limits<double>::infinity(), 999},
        {-5.0, 0}, {0.0, 0},
    };
    for (const Case& c : cases) {
        clock.SetBpmValue(c.bpm);
        EXPECT_EQ(clock.GetBpm(), c.expected) << c.bpm;
    }
    clock.SetBpm(4000000000u);
    EXPECT_EQ(clock.GetBpm(), 999);
    clock.SetBpm(0);
    EXPECT_EQ(clock.GetBpm(), 0);
    // A stopped clock has an infinite period, so no amount of ticked time can complete a step.
    EXPECT_TRUE(std::isinf(clock.GetPeriod()));
    const size_t before = follower.steps.size();
    clock.Tick(100.0);
    EXPECT_EQ(follower.steps.size(), before) << "a stopped clock steps no more";
    clock.SetBpm(120);
    // One eighth after the restart must give exactly one step. If the 100 s spent stopped had been
    // kept, this tick would forward many more.
    clock.Tick(0.0625);
    EXPECT_EQ(follower.steps.size(), before + 1) << "the stopped time was not gathered";
}

TEST_F(BeatClock, ATickForwardsAtMostSixtyFourSteps)
{
    clock.SetBpm(999);
    // At 999 BPM an eighth lasts about 7.5 ms, so 1000 s would hold some 133200 steps.
    clock.Tick(1000.0);
    EXPECT_EQ(follower.steps.size(), 64u);
    // Of the rest only the part of a step is kept: one more eighth is one step.
    clock.Tick(60.0 / 999 * 0.125);
    EXPECT_EQ(follower.steps.size(), 65u) << "the rest of the long tick is dropped, not carried";
}

TEST_F(BeatClock, TapsSetTheMeanOfUpToFourIntervals)
{
    clock.Tick(0.0625 * 3);
    clock.Tap();
    // A tap moves the clock from step 3 to step 15, so the next step is 16, the start of a beat
    // when a beat has eight steps.
    EXPECT_EQ(clock.GetStep(), 15);
    EXPECT_EQ(clock.GetPeriod(), 0.5) << "the first tap keeps the tempo";
    struct Step
    {
        double interval;
        double period;
    };
    // Up to the fourth interval the mean covers all of them: (0.4 + 0.5 + 0.6 + 0.7) / 4 is 0.55.
    // After that the oldest drops out, so 0.8 gives (0.5 + 0.6 + 0.7 + 0.8) / 4, which is 0.65.
    const Step steps[] = {
        {0.4, 0.4}, {0.5, 0.45}, {0.6, 0.5}, {0.7, 0.55}, {0.8, 0.65}, {0.9, 0.75},
    };
    for (const Step& step : steps) {
        // Break holds the steps but the taps still time.
        clock.SetBreak(true);
        clock.Tick(step.interval);
        clock.SetBreak(false);
        clock.Tap();
        // The mean is a sum of decimal fractions that are not exact in binary, so it is compared
        // with a small tolerance.
        EXPECT_NEAR(clock.GetPeriod(), step.period, 1e-12) << step.interval;
    }
}

TEST_F(BeatClock, APauseOfMoreThanThreeSecondsStartsANewSequence)
{
    clock.Tap();
    clock.Tick(0.4);
    clock.Tap();
    EXPECT_NEAR(clock.GetPeriod(), 0.4, 1e-12);
    // The limit is exclusive: 3.0 s since the last tap keeps the sequence alive, and the next 0.01
    // s ends it.
    clock.Tick(3.0);
    EXPECT_TRUE(clock.IsTapping()) << "exactly three seconds still counts";
    clock.Tick(0.01);
    EXPECT_FALSE(clock.IsTapping());
    clock.Tap();
    EXPECT_EQ(clock.GetStep(), 15);
    // The first tap of a new sequence has no interval to measure, so the tempo of the old one
    // stays.
    EXPECT_NEAR(clock.GetPeriod(), 0.4, 1e-12);
    clock.Tick(0.3);
    clock.Tap();
    // If the old interval were still counted, the mean would be 0.35.
    EXPECT_NEAR(clock.GetPeriod(), 0.3, 1e-12) << "nothing of the old sequence is averaged in";
}

TEST_F(BeatClock, BreakHoldsTheStepsAndLogsBothWays)
{
    // Static because the sink lambda captures nothing and can only reach a variable of static
    // duration. It is cleared first, since it would keep its lines if the test ran again in the
    // same process.
    static std::vector<std::string> lines;
    lines.clear();
    SetLogSink([](const std::string& source, const std::string& text, int level) {
        lines.push_back(source + "|" + text + "|" + std::to_string(level));
    });
    clock.Tick(0.0625 * 5);
    clock.SetBreak(true);
    // Setting the same state again logs nothing, so the three calls to SetBreak leave two lines.
    // The text is the same for switching on and off.
    clock.SetBreak(true);
    // Two seconds would be 32 steps at 120 BPM. They are not made up later: the first eighth after
    // the break leads from step 5 to 6.
    clock.Tick(2.0);
    EXPECT_EQ(clock.GetStep(), 5);
    EXPECT_EQ(follower.steps.size(), 5u);
    clock.SetBreak(false);
    SetLogSink(nullptr);
    EXPECT_EQ(lines, (std::vector<std::string>{"BeatSynthesiser|Set Break|1", "BeatSynthesiser|Set Break|1"}));
    clock.Tick(0.0625);
    EXPECT_EQ(clock.GetStep(), 6);
}

TEST_F(BeatClock, MidiFollowAtOneHundredBpmMeasuresSixTenthsAsASumOfTicks)
{
    // A steady clock of 24 pulses a beat at 100 BPM: one pulse each engine tick.
    const double tick = 1.0 / 40.0;
    // Added up tick by tick, as the clock adds its time, because 24 * tick may differ from that
    // sum in the last bits and the period is compared exactly below.
    double beat = 0.0;
    for (int i = 0; i < 24; ++i)
        beat += tick;
    // Pulses before following count too: switch on after ten of them.
    for (int i = 0; i < 10; ++i) {
        clock.Tick(tick);
        clock.MidiClockPulse();
    }
    clock.SetMidiFollow(true);
    EXPECT_FALSE(clock.IsTapping());
    // Ten earlier pulses and these 14 make 24, which is the first tap. It only starts the
    // sequence, so the period is still 0.5.
    for (int i = 0; i < 14; ++i) {
        clock.Tick(tick);
        clock.MidiClockPulse();
    }
    EXPECT_TRUE(clock.IsTapping()) << "the 24th pulse started the sequence";
    EXPECT_EQ(clock.GetPeriod(), 0.5);
    for (int beatIndex = 0; beatIndex < 6; ++beatIndex)
        for (int i = 0; i < 24; ++i) {
            clock.Tick(tick);
            clock.MidiClockPulse();
            if (beatIndex == 0 && i == 23) {
                // The second tap comes 24 pulses after the first and gives the first interval: 24
                // / 40 s is 0.6 s, or 100 BPM.
                EXPECT_EQ(clock.GetPeriod(), beat);
                EXPECT_EQ(clock.GetBpm(), 100);
            }
        }
    EXPECT_NEAR(clock.GetPeriod(), 0.6, 1e-9);
    // The count starts over at every 24th pulse, and 168 pulses are exactly seven beats.
    EXPECT_EQ(CBeatSynthesiser::GetPulseCount(), 0);
    // Off: the pulses still count but tap nothing.
    clock.SetMidiFollow(false);
    clock.MidiClockPulse();
    EXPECT_EQ(CBeatSynthesiser::GetPulseCount(), 1);
}

// ---------------------------------------------------------------------------
// The program's beat clock in the engine.

using dashboardtest::DashboardRig;

class BeatClockInTheEngine : public ::testing::Test
{
protected:
    // Asks the rig for the program's own beat clock in the TempoClock slot, so the dashboard and
    // the engine work on a real synthesiser.
    BeatClockInTheEngine()
        : rig(dashboardtest::RigOptions{.programParts = {EPartSlot::TempoClock}})
    {
        CBeatSynthesiser::ResetPulseCount();
    }
    CDashboardTempo& Tempo() { return *rig.Engine().GetDashboardTempo(); }
    CBeatSynthesiser& Clock() { return *rig.Engine().GetTempoClock(); }
    DashboardRig rig;
};

TEST_F(BeatClockInTheEngine, TheEngineTickStepsThePlaybacksAndTheDashboard)
{
    // Clock() dereferences the pointer without a check, so the test has to stop here if the part
    // was not made.
    ASSERT_NE(rig.Engine().GetTempoClock(), nullptr);
    EXPECT_EQ(static_cast<void*>(TempoClockOf(rig.Engine())), static_cast<void*>(&Clock()));
    for (int i = 0; i < 40; ++i)
        rig.Tick();
    // 40 ticks of 1/40 s at 120 BPM: 16 eighth steps, or 15 if the sum of
    // the tick periods falls just short of a second.
    ASSERT_GE(rig.beats.steps.size(), 15u);
    ASSERT_LE(rig.beats.steps.size(), 16u);
    EXPECT_EQ(rig.beats.steps[0], 1u);
    EXPECT_FLOAT_EQ(rig.beats.stepPeriods[0], 0.0625f);
    EXPECT_EQ(Tempo().GetStep(), Clock().GetStep());
    EXPECT_EQ(TempoClockOf(rig.Engine())->GetPeriod(), 0.5);
}

TEST_F(BeatClockInTheEngine, TheDashboardDrivesTheRealClock)
{
    // The posted macro takes effect in the engine tick that follows, not at the call.
    rig.Post(dashboardtest::Request(EObjectType::DashboardTempo, ECommand::ccSetBpm, 99));
    rig.Tick();
    EXPECT_EQ(Clock().GetBpm(), 99);
    EXPECT_EQ(Tempo().GetBpm(), 99);
    ASSERT_EQ(rig.beats.tempoChanges.size(), 1u);
    EXPECT_FLOAT_EQ(rig.beats.tempoChanges[0], static_cast<float>(60.0 / 99 * 0.125));
    EXPECT_DOUBLE_EQ(TempoClockOf(rig.Engine())->GetPeriod(), 60.0 / 99);

    // Break: the engine's effects and the clock hold, the lamp is lit.
    Tempo().SetPressed(1, true);
    Tempo().SetPressed(1, false);
    EXPECT_TRUE(Clock().GetBreak());
    EXPECT_TRUE(rig.Engine().IsOnBreak());
    EXPECT_TRUE(Tempo().IsLit(1));
    const size_t steps = rig.beats.steps.size();
    // 20 ticks are half a second, in which a clock at 99 BPM would have made about six steps.
    for (int i = 0; i < 20; ++i)
        rig.Tick();
    EXPECT_EQ(rig.beats.steps.size(), steps);
    Tempo().SetPressed(1, true);
    EXPECT_FALSE(rig.Engine().IsOnBreak());

    // A short tap stops following MIDI and starts a tap sequence.
    Clock().SetMidiFollow(true);
    EXPECT_TRUE(Tempo().IsFollowingMidi());
    // Following ends at the press itself, before the release, and the same press counts as the
    // first tap, which puts the step at 15.
    Tempo().SetPressed(0, true);
    EXPECT_FALSE(Clock().GetMidiFollow());
    EXPECT_TRUE(Clock().IsTapping());
    EXPECT_EQ(Tempo().GetStep(), 15);
    Tempo().SetPressed(0, false);
    // Holding Tap a second switches following on in the clock.
    Tempo().SetPressed(0, true);
    for (int i = 0; i < 40; ++i)
        rig.Tick();
    EXPECT_TRUE(Clock().GetMidiFollow());
}

} // namespace
