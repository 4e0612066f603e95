#include "app/FrameTimer.h"

#include "utils/time/Clock.h"

#include "support/FakeTiming.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using namespace std::chrono_literals;


void Frame(CFrameTimer& timer, SFakeTime& time, std::chrono::milliseconds work)
{
    timer.BeginFrame();
    time.now += work;
    timer.EndFrame();
}

TEST(FrameTimer, PeriodOfTwentyFiveFramesASecond)
{
    SFakeTime time;
    CFrameTimer timer(25.0f, nullptr, time.Timing());
    EXPECT_FLOAT_EQ(timer.GetPeriod(), 0.04f);
    // One period is owed at the start and paid by the first frame's beginning.
    EXPECT_EQ(timer.GetLateness(), 40);
    timer.BeginFrame();
    EXPECT_EQ(timer.GetLateness(), 0);
}

TEST(FrameTimer, OverrunsArePaidOffFromLaterFramesBeforeAnySleep)
{
    SFakeTime time;
    CFrameTimer timer(25.0f, nullptr, time.Timing());

    Frame(timer, time, 30ms);
    EXPECT_EQ(time.sleeps, std::vector<uint32_t>({10}));
    EXPECT_EQ(timer.GetLateness(), 0);

    // 15 ms over: owed, no sleep.
    Frame(timer, time, 55ms);
    EXPECT_EQ(time.sleeps.size(), 1u);
    EXPECT_EQ(timer.GetLateness(), 15);
    EXPECT_EQ(timer.GetRequestedSleep(), -15);

    // The next beginning takes one period off (15 - 40 = -25), so 10 ms of
    // spare time become a sleep of 35 ms.
    Frame(timer, time, 30ms);
    EXPECT_EQ(time.sleeps, std::vector<uint32_t>({10, 35}));
    EXPECT_EQ(timer.GetLateness(), 0);
}

TEST(FrameTimer, SpareTimeSmallerThanTheLatenessOnlyPaysItOff)
{
    SFakeTime time;
    CFrameTimer timer(25.0f, nullptr, time.Timing());
    Frame(timer, time, 100ms); // 60 ms owed
    EXPECT_EQ(timer.GetLateness(), 60);
    // The beginning after a frame that did not sleep takes a period off: 20 owed.
    Frame(timer, time, 30ms); // 10 spare pays 10 of the 20
    EXPECT_TRUE(time.sleeps.empty());
    EXPECT_EQ(timer.GetLateness(), 10);
    EXPECT_EQ(timer.GetRemaining(), 0);
}

TEST(FrameTimer, OversleepingAddsToTheLateness)
{
    SFakeTime time;
    CFrameTimer timer(25.0f, nullptr, time.Timing());
    time.oversleep = 7ms;
    Frame(timer, time, 20ms); // sleeps 20, wakes 7 ms late
    timer.BeginFrame();
    EXPECT_EQ(timer.GetLateness(), 7);
}

TEST(FrameTimer, SleepsNoLongerThan100MsAtOnce)
{
    SFakeTime time;
    CFrameTimer timer(2.0f, nullptr, time.Timing()); // 500 ms frames
    Frame(timer, time, 0ms);
    Frame(timer, time, 0ms);
    ASSERT_EQ(time.sleeps.size(), 2u);
    EXPECT_EQ(time.sleeps[0], 100u);
    EXPECT_EQ(timer.GetRemaining(), 100);
    EXPECT_EQ(time.sleeps[1], 100u);
}

TEST(FrameTimer, LatenessAbove5000MsIsForgiven)
{
    struct SCase
    {
        std::chrono::milliseconds work;
        int32_t lateness;
    };
    // The first frame's beginning leaves the lateness at 0, so the overrun
    // alone is what is owed.
    const std::vector<SCase> cases = {{5040ms, 5000}, {5041ms, 0}, {9000ms, 0}};
    for (const SCase& c : cases)
    {
        SFakeTime time;
        CFrameTimer timer(25.0f, nullptr, time.Timing());
        Frame(timer, time, c.work);
        EXPECT_EQ(timer.GetLateness(), c.lateness) << c.work.count();
    }
}

TEST(FrameTimer, PacingIgnoresStepsOfTheWallClock)
{
    SFakeTime time;
    CClock clock;
    CFrameTimer timer(25.0f, &clock, time.Timing());
    for (int i = 0; i < 4; ++i)
    {
        timer.BeginFrame();
        EXPECT_NE(clock.GetDate().GetYear(), 0);
        // The wall clock is stepped by almost a day mid-frame.
        clock.SetTime(CTime(clock.GetTime().GetHours() == 23 ? 0 : 23, 0, 0));
        time.now += 25ms;
        timer.EndFrame();
    }
    EXPECT_EQ(time.sleeps, std::vector<uint32_t>(4, 15));
    EXPECT_EQ(timer.GetLateness(), 0);
}

} // namespace
