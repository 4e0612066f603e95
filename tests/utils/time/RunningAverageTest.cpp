#include "utils/time/RunningAverage.h"

#include <gtest/gtest.h>

#include <vector>

TEST(RunningAverage, AveragesWhileFilling)
{
    CRunningAverage average(4);
    EXPECT_EQ(average.GetAverage(), 0.0f);
    average.AddSample(2.0f);
    EXPECT_EQ(average.GetAverage(), 2.0f);
    average.AddSample(4.0f);
    average.AddSample(6.0f);
    EXPECT_EQ(average.GetAverage(), 4.0f);
    EXPECT_EQ(average.GetCount(), 3u);
}

TEST(RunningAverage, FullReplacesTheOutlierOnTheSampleSide)
{
    struct Case {
        std::vector<float> fill;
        float added;
        float expected;  // average afterwards
    };
    const std::vector<Case> cases = {
        // Above the mean 4: the smallest (1) goes: 5, 6, 4 -> 5.
        {{1.0f, 5.0f, 6.0f}, 4.5f, (4.5f + 5.0f + 6.0f) / 3.0f},
        // Below the mean: the largest (6) goes.
        {{1.0f, 5.0f, 6.0f}, 0.0f, (1.0f + 5.0f + 0.0f) / 3.0f},
        // Equal to the mean counts as not above: the largest goes.
        {{2.0f, 4.0f, 6.0f}, 4.0f, (2.0f + 4.0f + 4.0f) / 3.0f},
        // A spike only displaces the smallest sample.
        {{10.0f, 10.0f, 10.0f}, 1000.0f, 1020.0f / 3.0f},
    };
    for (const Case& c : cases) {
        CRunningAverage average(c.fill.size());
        for (float v : c.fill)
            average.AddSample(v);
        average.AddSample(c.added);
        EXPECT_EQ(average.GetCount(), c.fill.size());
        EXPECT_FLOAT_EQ(average.GetAverage(), c.expected) << c.added;
    }
}

TEST(RunningAverage, SteadyLevelWinsOverSpikes)
{
    // A steady level of 10 with single spikes: each spike replaces only one
    // sample, and the next steady sample pushes it out again.
    CRunningAverage average(5);
    for (int i = 0; i < 5; ++i)
        average.AddSample(10.0f);
    for (int round = 0; round < 3; ++round) {
        average.AddSample(100.0f);  // above the mean: replaces a 10
        average.AddSample(10.0f);   // below the mean: replaces the 100
        EXPECT_FLOAT_EQ(average.GetAverage(), 10.0f);
    }
}

TEST(RunningAverage, ZeroCapacityHoldsNothing)
{
    CRunningAverage average(0);
    average.AddSample(5.0f);
    EXPECT_EQ(average.GetCount(), 0u);
    EXPECT_EQ(average.GetAverage(), 0.0f);
}
