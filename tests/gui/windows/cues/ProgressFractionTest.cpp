/*
 * Runs a table of dividend and divisor pairs through ProgressFraction and checks that each share
 * comes back as a number from 0 to 1, even for zeros, negatives, infinities and NaN.
 */
#include "gui/windows/cues/ProgressFraction.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

constexpr double kNan = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

struct Case
{
    const char* what;
    double dividend;
    double divisor;
    float expected;
};

TEST(ProgressFractionTest, SharesAreLimitedAndNeverNotANumber)
{
    // Over zero, a dividend above zero gives 1 and any other gives 0. Two negatives cancel out: -1
    // / -4 is 0.25. Infinity over infinity counts as NaN and gives 0. The tiny pair must be
    // divided as doubles, since both would be zero as floats.
    const Case cases[] = {
        {"half way", 1.0, 2.0, 0.5f},
        {"a quarter", 0.5, 2.0, 0.25f},
        {"at the start", 0.0, 2.0, 0.0f},
        {"at the end", 2.0, 2.0, 1.0f},
        {"past the end", 5.0, 2.0, 1.0f},
        {"before the start", -1.0, 2.0, 0.0f},
        {"zero time, started", 0.01, 0.0, 1.0f},
        {"zero time, not started", 0.0, 0.0, 0.0f},
        {"zero time, before the start", -0.5, 0.0, 0.0f},
        {"negative zero time, started", 1.0, -0.0, 1.0f},
        {"negative time", 1.0, -2.0, 0.0f},
        {"both negative", -1.0, -4.0, 0.25f},
        {"position not a number", kNan, 2.0, 0.0f},
        {"time not a number", 1.0, kNan, 0.0f},
        {"both not a number", kNan, kNan, 0.0f},
        {"not a number over zero", kNan, 0.0, 0.0f},
        {"endless position", kInf, 2.0, 1.0f},
        {"endless negative position", -kInf, 2.0, 0.0f},
        {"endless time", 1.0, kInf, 0.0f},
        {"endless over endless", kInf, kInf, 0.0f},
        {"endless over zero", kInf, 0.0, 1.0f},
        {"tiny over tiny", 1e-300, 2e-300, 0.5f},
    };
    for (const Case& each : cases) {
        const float got = ProgressFraction(each.dividend, each.divisor);
        EXPECT_FALSE(std::isnan(got)) << each.what;
        EXPECT_FLOAT_EQ(got, each.expected) << each.what;
        // EXPECT_FLOAT_EQ lets a few last-place steps pass, so only these bounds catch a result
        // just above 1.
        EXPECT_GE(got, 0.0f) << each.what;
        EXPECT_LE(got, 1.0f) << each.what;
    }
}

} // namespace
