#include "engine/Pacer.h"

#include "support/FakeTiming.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <vector>

namespace {

using namespace std::chrono_literals;

// Periods whose work and oversleep are fractions of a millisecond keep the
// rate on average: what the whole-millisecond sleeps leave out or run over is
// carried, never dropped.
TEST(Pacer, FractionsOfAMillisecondAreCarriedSoTheRateHolds)
{
    struct SCase
    {
        const char* name;
        float rate;
        std::chrono::microseconds work;
        std::chrono::microseconds oversleep;
    };
    const std::vector<SCase> cases = {
        {"short work, sleeps exact", 40.0f, 300us, 0us},
        {"short work, sleeps 0.9 ms late", 40.0f, 300us, 900us},
        {"no work, sleeps 0.1 ms late", 40.0f, 0us, 100us},
        {"work just under a millisecond", 40.0f, 999us, 500us},
        {"work with a fraction, sleeps 1.7 ms late", 40.0f, 3'400us, 1'700us},
        {"work leaving under a millisecond", 40.0f, 24'600us, 200us},
        {"frames, short work, sleeps 0.6 ms late", 25.0f, 250us, 600us},
        {"a period with a fraction", 30.0f, 500us, 300us},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        SFakeTime time;
        time.oversleep = c.oversleep;
        CPacer pacer(c.rate, nullptr, time.Timing());
        const int periods = static_cast<int>(c.rate) * 100;
        const std::chrono::microseconds start = pacer.Begin();
        for (int i = 0; i < periods; ++i) {
            time.now += c.work;
            pacer.End();
            pacer.Begin();
        }
        // 100 s of periods at most one period off, whatever the fractions.
        const double seconds = static_cast<double>((time.now - start).count()) / 1e6;
        EXPECT_NEAR(seconds, 100.0, 1.0 / c.rate);
        EXPECT_NEAR(static_cast<double>(periods) / seconds, c.rate, 0.01);
        // No sleep runs over a period.
        for (uint32_t sleep : time.sleeps)
            EXPECT_LE(sleep, static_cast<uint32_t>(1000.0f / c.rate) + 1);
    }
}

// The rule in whole milliseconds stays as it was when every time is whole.
TEST(Pacer, WholeMillisecondsFollowTheRuleAsBefore)
{
    SFakeTime time;
    CPacer pacer(40.0f, nullptr, time.Timing());
    EXPECT_EQ(pacer.GetLateness(), 25);

    struct SStep
    {
        std::chrono::milliseconds work;
        int32_t latenessAtBegin;
        int32_t latenessAtEnd;
        std::vector<uint32_t> sleeps;
    };
    // A tick of 40 ms followed by ticks of 10 ms: 15 owed and no sleep; the
    // next beginning turns it into -10; the next tick sleeps 25.
    const std::vector<SStep> steps = {
        {10ms, 0, 0, {15}},
        {40ms, 0, 15, {15}},
        {10ms, -10, 0, {15, 25}},
        {10ms, 0, 0, {15, 25, 15}},
    };
    for (const SStep& step : steps) {
        pacer.Begin();
        EXPECT_EQ(pacer.GetLateness(), step.latenessAtBegin) << step.work.count();
        time.now += step.work;
        pacer.End();
        EXPECT_EQ(pacer.GetLateness(), step.latenessAtEnd) << step.work.count();
        EXPECT_EQ(time.sleeps, step.sleeps) << step.work.count();
    }
}

// Less than a millisecond left is not slept but is counted as asked for, so
// the next period does not take a whole period off for it.
TEST(Pacer, LessThanAMillisecondLeftIsCountedAsTimeAhead)
{
    SFakeTime time;
    CPacer pacer(40.0f, nullptr, time.Timing());
    pacer.Begin();
    time.now += 24'400us;
    pacer.End();
    EXPECT_TRUE(time.sleeps.empty());
    EXPECT_EQ(pacer.GetRequestedSleep(), 0); // 0.6 ms, in whole milliseconds
    time.now += 50us;
    pacer.Begin();
    EXPECT_EQ(pacer.GetLatenessMicroseconds(), -550);
    time.now += 10ms;
    pacer.End();
    // 15 ms left and 0.55 ms ahead.
    EXPECT_EQ(time.sleeps, std::vector<uint32_t>({15}));
    EXPECT_EQ(pacer.GetRequestedSleep(), 15);
    EXPECT_EQ(pacer.GetLatenessMicroseconds(), 0);
}

} // namespace
