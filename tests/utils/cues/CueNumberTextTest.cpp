#include "utils/cues/CueNumberText.h"

#include <gtest/gtest.h>

TEST(CueNumberText, BothPartsAlways)
{
    EXPECT_EQ(CueNumberToText(CCueNumber()), "0.0");
    EXPECT_EQ(CueNumberToText(CCueNumber(12, 0)), "12.0");
    EXPECT_EQ(CueNumberToText(CCueNumber(3, 25)), "3.25");
    EXPECT_EQ(CueNumberToText(CCueNumber(65535, 65535)), "65535.65535");
}
