#include "utils/system/HoldTimes.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

struct SQuantileCase
{
    const char* name;
    std::vector<std::uint64_t> nanoseconds;
    double fraction;
    double expectedSeconds;
};

class HoldTimesQuantile : public ::testing::TestWithParam<SQuantileCase>
{
};

} // namespace

// Quantiles are the upper edge of the quarter-microsecond step holding the
// wanted hold; holds past the histogram answer with the longest exactly.
TEST_P(HoldTimesQuantile, AnswersTheStepOfTheWantedHold)
{
    const SQuantileCase& each = GetParam();
    CHoldTimes times;
    for (std::uint64_t ns : each.nanoseconds)
        times.Record(ns);
    EXPECT_DOUBLE_EQ(times.GetQuantileSeconds(each.fraction), each.expectedSeconds);
}

INSTANTIATE_TEST_SUITE_P(
    HoldTimes, HoldTimesQuantile,
    ::testing::Values(SQuantileCase{"Empty", {}, 0.99, 0.0},
                      SQuantileCase{"OneShortHold", {100}, 0.99, 0.25e-6},
                      // 99 holds of 1 us and one of 40 us: p99 is 1 us, p100 the long one.
                      SQuantileCase{"NinetyNineShortOneLongP99",
                                    [] {
                                        std::vector<std::uint64_t> v(99, 1000);
                                        v.push_back(40000);
                                        return v;
                                    }(),
                                    0.99, 1.25e-6},
                      SQuantileCase{"NinetyNineShortOneLongP100",
                                    [] {
                                        std::vector<std::uint64_t> v(99, 1000);
                                        v.push_back(40000);
                                        return v;
                                    }(),
                                    1.0, 40.25e-6},
                      // Past 1 ms the histogram's last step answers the exact longest.
                      SQuantileCase{"PastTheHistogram", {5'000'000, 3'000'000}, 1.0, 5e-3},
                      SQuantileCase{"ExactlyOnAStepEdge", {250, 250, 250}, 0.5, 0.5e-6}),
    [](const ::testing::TestParamInfo<SQuantileCase>& info) { return info.param.name; });


// A hold cut into by the scheduler counts in the quantiles and the longest,
// but not in the longest hold the holder kept its core for.
TEST(HoldTimes, SwitchedOutHoldsAreToldApart)
{
    CHoldTimes times;
    times.Record(2'000);
    times.Record(900'000, true);
    times.Record(3'000);
    EXPECT_EQ(times.GetCount(), 3u);
    EXPECT_EQ(times.GetSwitchedCount(), 1u);
    EXPECT_DOUBLE_EQ(times.GetMaxSeconds(), 900e-6);
    EXPECT_DOUBLE_EQ(times.GetMaxKeptSeconds(), 3e-6);
    times.Clear();
    EXPECT_EQ(times.GetCount(), 0u);
    EXPECT_EQ(times.GetSwitchedCount(), 0u);
    EXPECT_DOUBLE_EQ(times.GetQuantileSeconds(0.99), 0.0);
}
