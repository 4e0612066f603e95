/*
 * Checks the printing of cue numbers and the strict way of reading them, which reports success and
 * writes its result through a reference. Accepted texts must yield both parts, with a missing
 * minor part read as 0. Refused texts must return false and leave the caller's number as it was.
 */
#include "utils/cues/CueNumberText.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

TEST(CueNumberText, BothPartsAlways)
{
    EXPECT_EQ(CueNumberToText(CCueNumber()), "0.0");
    EXPECT_EQ(CueNumberToText(CCueNumber(12, 0)), "12.0");
    EXPECT_EQ(CueNumberToText(CCueNumber(3, 25)), "3.25");
    EXPECT_EQ(CueNumberToText(CCueNumber(65535, 65535)), "65535.65535");
}

namespace {
struct Case {
    std::string text;
    uint16_t major;
    uint16_t minor;
};
}

TEST(CueNumberText, ReadTakesOnlyCueNumbersWithinSixteenBitsAndLeavesTheRestAlone)
{
    const std::vector<Case> taken = {
        {"2.15", 2, 15}, {"3", 3, 0}, {"3.", 3, 0}, {"  4.6", 4, 6}, {"65535.65535", 65535, 65535}, {"0.0", 0, 0},
        {"007.010", 7, 10},
    };
    for (const Case& c : taken) {
        // Starting from 9.9, a value that no accepted text yields, shows that both parts are
        // really written, including a minor part of 0.
        CCueNumber number(9, 9);
        EXPECT_TRUE(ReadCueNumberText(c.text, number)) << c.text;
        EXPECT_EQ(number.GetMajor(), c.major) << c.text;
        EXPECT_EQ(number.GetMinor(), c.minor) << c.text;
    }
    // What FromText wraps, saturates or reads as 0 or 1 without a word.
    for (const char* text : {"-5", "-1.0", "nan", "NaN", "inf", "1e309", "1e3", "65536", "70000.1", "1.65536",
                             "99999999999999999999999.2", "+8", "", "   ", ".5", "x.7", "12abc.3x", "2.7.9", "4. 6",
                             "1.-1", "0x10"}) {
        // The same 9.9 start reveals a partial write: "1.65536" has a good major part, yet must
        // not leave 1 behind.
        CCueNumber number(9, 9);
        EXPECT_FALSE(ReadCueNumberText(text, number)) << text;
        EXPECT_EQ(number, CCueNumber(9, 9)) << text;
    }
}
