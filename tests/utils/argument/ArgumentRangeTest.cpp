/*
 * Checks that a range argument keeps its CChannelFunction whether it is built directly or set over
 * an earlier String value, and that equality and copies follow the fields of the range.
 */
#include "utils/argument/Argument.h"

#include <gtest/gtest.h>

TEST(ArgumentRange, CarriesAChannelFunction)
{
    const CChannelFunction range(22, 3, 10, 200);
    const CArgument built = CArgument::CArgumentOfRange(range);
    EXPECT_EQ(built.GetKind(), ArgumentKind::Range);
    EXPECT_TRUE(built.GetRange().Equals(range));

    CArgument set = CArgument::CArgumentOfString("label");
    set.SetRange(range);
    EXPECT_EQ(set.GetKind(), ArgumentKind::Range);
    EXPECT_TRUE(set.GetRange().Equals(range));
    EXPECT_EQ(set, built);

    // Equal ranges give equal values; any field apart makes them differ.
    EXPECT_EQ(CArgument::CArgumentOfRange(CChannelFunction(22, 3, 10, 200)), built);
    EXPECT_NE(CArgument::CArgumentOfRange(CChannelFunction(22, 3, 10, 201)), built);
    // A range given 22 alone must not equal 22, 0, 0, 255, so the two stay distinguishable.
    EXPECT_NE(CArgument::CArgumentOfRange(CChannelFunction(22)), CArgument::CArgumentOfRange(CChannelFunction(22, 0, 0, 255)));

    // A copy keeps the range.
    const CArgument copy = built;
    EXPECT_TRUE(copy.GetRange().Equals(range));
}
