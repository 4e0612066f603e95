/*
 * Checks the two-way lookup between pattern type numbers and their names. Each known type must
 * read back from its own name in any letter case, while the reverse lookup also accepts older
 * names that the forward one does not produce.
 */
#include "utils/patterns/PatternTypeNames.h"

#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <vector>

TEST(PatternTypeNames, EveryTypeReadsBackFromItsNameInAnyCase)
{
    for (int type = 0; type < kPatternTypeUnknown; ++type) {
        const std::string name = PatternTypeName(type);
        ASSERT_FALSE(name.empty()) << type;
        std::string upper = name;
        // toupper is undefined for negative values, which a plain char may hold, hence the cast to
        // unsigned char.
        for (char& c : upper)
            c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        EXPECT_EQ(PatternTypeFromName(name), type) << name;
        EXPECT_EQ(PatternTypeFromName(upper), type) << upper;
    }
}

TEST(PatternTypeNames, NamesAtTheEdgesOfTheTable)
{
    struct Case {
        int type;
        const char* name;
    };
    // 31 is a real entry named Unknown, whereas numbers outside the table give an empty name.
    const std::vector<Case> cases = {
        {0, "Static Fill"}, {23, "Text Scrolling"}, {29, "Movie"}, {30, "Video Capture"}, {31, "Unknown"},
        {32, ""},           {-1, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PatternTypeName(c.type), c.name) << c.type;
}

TEST(PatternTypeNames, OlderNamesComeFirstAndUnknownTextsGiveUnknown)
{
    struct Case {
        const char* text;
        int type;
    };
    // Several names may lead to one type, as Scan and zigzag both give 7. The whole text has to
    // match: a trailing blank after Static Fill already gives 31.
    const std::vector<Case> cases = {
        {"Spiral", 13},  {"spectrum scan", 16}, {"Spectrum", 10}, {"CENTRILLIC", 5}, {"Vortex", 4},
        {"Fill", 0},     {"Circular Fill", 2},  {"zigzag", 7},    {"Scan", 7},       {"Unknown", 31},
        {"", 31},        {"Static Fill ", 31},  {"Rainbow", 31},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PatternTypeFromName(c.text), c.type) << c.text;
}
