/*
 * Pins how cue numbers, pairs of 16-bit major and minor parts, are read from text, printed,
 * compared and ordered. Reading is forgiving: bad text gives 0 for the part and large values are
 * cut to 16 bits, so no case here reports an error. Table-driven tests parse each text and check
 * both parts, with the text as failure message. Printing is then tied back to reading by a round
 * trip.
 */
#include "utils/cues/CueNumber.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {
struct TextCase {
    std::string text;
    uint16_t major;
    uint16_t minor;
};
}

TEST(CueNumber, DefaultIsZeroZero)
{
    const CCueNumber number;
    EXPECT_EQ(number.GetMajor(), 0);
    EXPECT_EQ(number.GetMinor(), 0);
    EXPECT_EQ(number.ToText(), "0.0");
}

TEST(CueNumber, FromTextReadsEachPartLikeScanfUnsigned)
{
    const std::vector<TextCase> cases = {
        {"2.15", 2, 15},
        {"3", 3, 0},
        {"3.", 3, 0},
        {".5", 0, 5},
        {"2.7.9", 2, 7},        // a third part is ignored
        {"abc", 0, 0},
        {"", 0, 0},
        {"70000.1", 4464, 1},   // the low 16 bits of 70000
        {"-1", 65535, 0},       // the sign is taken, as scanf does
        {"  4. 6", 4, 6},       // leading blanks of each part are skipped
        {"+8.+9", 8, 9},
        {"12abc.3x", 12, 3},    // digits up to the first other character
        {"x.7", 0, 7},          // a part that does not read stays 0
        {"65535.65535", 65535, 65535},
        {"65536.0", 0, 0},
        {"99999999999999999999999.2", 65535, 2},  // overflow saturates like strtoul
    };
    for (const TextCase& c : cases) {
        // The expected parts show the cut to 16 bits: 70000 - 65536 = 4464, while 65536 becomes
        // exactly 0.
        const CCueNumber number = CCueNumber::FromText(c.text);
        EXPECT_EQ(number.GetMajor(), c.major) << c.text;
        EXPECT_EQ(number.GetMinor(), c.minor) << c.text;
    }
}

TEST(CueNumber, FromOneBasedTextCountsFromZero)
{
    // One is taken from each part after reading, and 0 wraps round to 65535. So "5" reads as 5.0
    // and ends as 4 and 65535, and empty text gives 65535 twice.
    const std::vector<TextCase> cases = {
        {"1.1", 0, 0},
        {"0.2", 65535, 1},
        {"5", 4, 65535},
        {"", 65535, 65535},
    };
    for (const TextCase& c : cases) {
        const CCueNumber number = CCueNumber::FromOneBasedText(c.text);
        EXPECT_EQ(number.GetMajor(), c.major) << c.text;
        EXPECT_EQ(number.GetMinor(), c.minor) << c.text;
    }
}

TEST(CueNumber, ToTextAlwaysShowsBothPartsAndReadsBack)
{
    const std::vector<std::pair<CCueNumber, std::string>> cases = {
        {CCueNumber(12, 0), "12.0"},
        {CCueNumber(2, 15), "2.15"},
        {CCueNumber(65535, 65535), "65535.65535"},
    };
    for (const auto& [number, text] : cases) {
        EXPECT_EQ(number.ToText(), text);
        EXPECT_TRUE(CCueNumber::FromText(text).Equals(number)) << text;
    }
}

TEST(CueNumber, EqualityAndOrderUseMajorThenMinor)
{
    const CCueNumber a(3, 9), b(4, 0), c(4, 1), d(4, 1);
    EXPECT_TRUE(a.IsLess(b));
    EXPECT_TRUE(b.IsLess(c));
    EXPECT_FALSE(c.IsLess(b));
    EXPECT_FALSE(c.IsLess(d));
    // The major part decides first, so a larger minor part on the right does not help.
    EXPECT_FALSE(CCueNumber(1, 100).IsLess(CCueNumber(0, 200)));
    EXPECT_TRUE(c.Equals(d));
    EXPECT_FALSE(c.NotEqual(d));
    EXPECT_TRUE(b.NotEqual(c));
    EXPECT_TRUE(CCueNumber(1, 2).NotEqual(CCueNumber(2, 1)));
}
