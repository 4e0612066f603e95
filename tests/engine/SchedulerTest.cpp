/*
 * Checks the pacing arithmetic of CScheduler on a fake clock, so the expected sleeps and lateness
 * are exact milliseconds and no real time has to pass. The ticks run at 40 Hz, a period of 25 ms:
 * a test moves the fake time between BeginTick and EndTick to simulate work, then reads the sleeps
 * asked for and the scheduler's own figures. Log lines arrive in one shared vector, which the
 * fixture empties and connects before a test and disconnects after it.
 */
#include "engine/Scheduler.h"

#include "utils/time/Clock.h"
#include "utils/log/LogMessage.h"

#include "support/FakeTiming.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace std::chrono_literals;

// At file scope because the sink is a plain function and has no object to keep its lines in.
std::vector<std::string> g_log;

// Flattens a log call into one string, so that a test compares source, text and level at once.
void CaptureLog(const std::string& source, const std::string& text, int level)
{
    g_log.push_back(source + "|" + text + "|" + std::to_string(level));
}


class SchedulerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        g_log.clear();
        SetLogSink(CaptureLog);
    }
    // Later log calls outside these tests must not go on filling g_log.
    void TearDown() override { SetLogSink(nullptr); }

    // One tick whose work takes the given time.
    static void Tick(CScheduler& scheduler, SFakeTime& time, std::chrono::milliseconds work)
    {
        // With 10 ms of work in a period of 25 ms, EndTick finds 15 ms to spare.
        scheduler.BeginTick();
        time.now += work;
        scheduler.EndTick();
    }

    static bool Logged(const std::string& entry)
    {
        for (const std::string& line : g_log)
            if (line == entry)
                return true;
        return false;
    }
};

TEST_F(SchedulerTest, LogsItsRateAndAverage)
{
    SFakeTime time;
    {
        // The inner scope matters: the average is logged when the scheduler is destroyed, so the
        // log is read after the closing brace.
        CScheduler scheduler(40.0f, nullptr, time.Timing());
        EXPECT_EQ(scheduler.GetPeriod(), 25.0f);
        EXPECT_EQ(scheduler.GetLateness(), 25);
        // 10 ms of work and 15 ms of sleep put the starts 25 ms apart, hence 1000 / 25 = 40 Hz.
        for (int i = 0; i < 30; ++i)
            Tick(scheduler, time, 10ms);
    }
    // An assertion, because the indexing below needs both lines to exist.
    ASSERT_EQ(g_log.size(), 2u);
    EXPECT_EQ(g_log[0], "Schedular|Schedular set to 40 Hz|1");
    EXPECT_EQ(g_log[1], "Schedular|Schedular average was 40 Hz|1");

    g_log.clear();
    { CScheduler scheduler(29.97f, nullptr, time.Timing()); }
    EXPECT_EQ(g_log[0], "Schedular|Schedular set to 29.97 Hz|1");
    // Nothing measured: the average rate reads 0.
    EXPECT_EQ(g_log[1], "Schedular|Schedular average was 0 Hz|1");
}

TEST_F(SchedulerTest, ShortTicksSleepTheRestOfThePeriod)
{
    SFakeTime time;
    CScheduler scheduler(40.0f, nullptr, time.Timing());
    // Drops the line logged by the constructor, so the final check covers the ticks alone.
    g_log.clear();
    for (int i = 0; i < 5; ++i)
        Tick(scheduler, time, 10ms);
    EXPECT_EQ(time.sleeps, std::vector<uint32_t>(5, 15));
    EXPECT_EQ(scheduler.GetLateness(), 0);
    EXPECT_TRUE(g_log.empty());
}

TEST_F(SchedulerTest, ALateTickIsPaidOffByTheNextTicks)
{
    SFakeTime time;
    CScheduler scheduler(40.0f, nullptr, time.Timing());

    scheduler.BeginTick();
    EXPECT_EQ(scheduler.GetLateness(), 0); // the start lateness of one period is used up
    time.now += 40ms;
    scheduler.EndTick();
    EXPECT_TRUE(time.sleeps.empty());
    // 25 - 40 = -15: the negative sleep is not carried out but kept as 15 ms of lateness.
    EXPECT_EQ(scheduler.GetLateness(), 15);
    EXPECT_EQ(scheduler.GetRequestedSleep(), -15);

    scheduler.BeginTick();
    EXPECT_EQ(scheduler.GetLateness(), -10);
    time.now += 10ms;
    scheduler.EndTick();
    // 15 ms spare plus the 10 ms ahead make 25. The next start then falls at 40 + 10 + 25 = 75 ms,
    // three whole periods after the first.
    EXPECT_EQ(time.sleeps, std::vector<uint32_t>{25});
    EXPECT_EQ(scheduler.GetLateness(), 0);
}

TEST_F(SchedulerTest, SpareTimeGoesToLatenessBeforeAnySleep)
{
    SFakeTime time;
    CScheduler scheduler(40.0f, nullptr, time.Timing());
    Tick(scheduler, time, 0ms); // settles the start lateness: sleeps 25
    time.sleeps.clear();

    // An overrun of 30 ms, then one period taken off at the next start: 5.
    Tick(scheduler, time, 55ms);
    scheduler.BeginTick();
    EXPECT_EQ(scheduler.GetLateness(), 5);
    time.now += 22ms; // 3 ms spare, less than the lateness
    scheduler.EndTick();
    EXPECT_TRUE(time.sleeps.empty());
    // The 3 ms spare reduce the lateness from 5 to 2, which leaves nothing to sleep.
    EXPECT_EQ(scheduler.GetLateness(), 2);
    EXPECT_EQ(scheduler.GetRemaining(), 0);
    EXPECT_EQ(scheduler.GetRequestedSleep(), 0);
}

TEST_F(SchedulerTest, OversleepingCountsAsLateness)
{
    SFakeTime time;
    time.oversleep = 3ms;
    CScheduler scheduler(40.0f, nullptr, time.Timing());
    Tick(scheduler, time, 10ms); // sleeps 15, wakes 3 ms late
    Tick(scheduler, time, 10ms); // lateness 3: sleeps 12
    EXPECT_EQ(time.sleeps, (std::vector<uint32_t>{15, 12}));
}

TEST_F(SchedulerTest, ALongSleepIsCutTo100MsWithAnEmergencyLine)
{
    SFakeTime time;
    CScheduler scheduler(40.0f, nullptr, time.Timing());
    // Ticks of exactly one period never sleep, and each start takes another
    // period off the lateness: after four of them it is -100.
    for (int i = 0; i < 5; ++i)
        Tick(scheduler, time, 25ms);
    EXPECT_TRUE(time.sleeps.empty());
    g_log.clear();

    scheduler.BeginTick();
    EXPECT_EQ(scheduler.GetLateness(), -125);
    scheduler.EndTick(); // no work: 25 + 125 due
    EXPECT_EQ(time.sleeps, std::vector<uint32_t>{100});
    EXPECT_EQ(g_log, std::vector<std::string>{"Schedular|EMERGENCY, delay = 150 Ms|1"});
    // The remaining time is the sleep after the cut, while the requested sleep keeps the full 150.
    EXPECT_EQ(scheduler.GetRemaining(), 100);
    EXPECT_EQ(scheduler.GetRequestedSleep(), 150);

    // The 50 ms not slept count as time ahead.
    scheduler.BeginTick();
    EXPECT_EQ(scheduler.GetLateness(), -50);
}

TEST_F(SchedulerTest, LatenessAbove5000MsIsForgotten)
{
    struct Case {
        std::chrono::milliseconds tick;
        int32_t lateness;
        bool logged;
    };
    const std::vector<Case> cases = {
        {5025ms, 5000, false}, // exactly the limit stays
        {5026ms, 0, true},
        {9000ms, 0, true},
    };
    for (const Case& c : cases) {
        SFakeTime time;
        CScheduler scheduler(40.0f, nullptr, time.Timing());
        g_log.clear();
        // The first tick starts with no lateness, so the overrun is the tick less 25 ms: 5025
        // gives 5000, 5026 gives 5001.
        Tick(scheduler, time, c.tick);
        EXPECT_EQ(scheduler.GetLateness(), c.lateness) << c.tick.count();
        EXPECT_EQ(Logged("Schedular|Surplus reset to 0 miliseconds|1"), c.logged) << c.tick.count();
    }
}

TEST_F(SchedulerTest, PacingIgnoresStepsOfTheWallClock)
{
    SFakeTime time;
    CClock clock;
    CScheduler scheduler(40.0f, &clock, time.Timing());
    for (int i = 0; i < 4; ++i) {
        scheduler.BeginTick();
        // The wall clock is set and jumps an hour mid-tick: the tick still
        // lasts what the monotonic clock says.
        EXPECT_NE(clock.GetDate().GetYear(), 0);
        // Choosing 0 at hour 23 and 23 otherwise gives an hour unlike the current one on each
        // pass.
        clock.SetTime(CTime(clock.GetTime().GetHours() == 23 ? 0 : 23, 0, 0));
        time.now += 10ms;
        scheduler.EndTick();
    }
    EXPECT_EQ(time.sleeps, std::vector<uint32_t>(4, 15));
    EXPECT_EQ(scheduler.GetLateness(), 0);
}

TEST_F(SchedulerTest, AverageFollowsTheTimeBetweenTickStarts)
{
    SFakeTime time;
    CScheduler scheduler(40.0f, nullptr, time.Timing());
    Tick(scheduler, time, 10ms);
    EXPECT_EQ(scheduler.GetAverageTickPeriod(), 0.0f); // one start: nothing measured
    for (int i = 0; i < 10; ++i)
        Tick(scheduler, time, 10ms);
    // The average is in seconds, whereas GetPeriod gives the same 25 ms as 25.0.
    EXPECT_NEAR(scheduler.GetAverageTickPeriod(), 0.025f, 1e-6f);
}

} // namespace
