/*
 * Checks the fixed vocabularies that turn small cue-related numbers into names and back. One table
 * per vocabulary holds its functions, its names in number order and its fallback number, and the
 * general tests run over those tables. Separate tests spell out single lookups and the step counts
 * of the tempo dividers. A new vocabulary gets the general checks by being added to the table
 * list.
 */
#include "utils/cues/CueVocabulary.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {
struct Table {
    const char* what;
    // Called with numbers just outside the names too, where it must return an empty string.
    std::function<std::string(int)> name;
    std::function<int(const std::string&)> lookup;  // null where there is none
    // The position in this list is the number itself, so the order matters.
    std::vector<std::string> names;                 // from number 0 on
    // Also the bound of the round-trip loop: names from this number on are not expected to be
    // found by lookup as a rule of their own.
    int unknown;                                    // lookup result for no match
};

std::vector<Table> Tables()
{
    return {
        {"condition", CueConditionName, CueConditionOfName, {"Halt", "Follow", "Wait", "Unknown"}, 3},
        {"tempo divider", TempoDividerName, nullptr, {"8/1", "4/1", "2/1", "1/1", "1/2", "1/4", "1/8", "Unknown"}, 7},
        {"precedence", PrecedenceName, PrecedenceOfName, {"HTP", "LTP", "-"}, 2},
        {"repeat mode", RepeatModeName, RepeatModeOfName, {"Loop", "Bounce", "Random", "Off", "Off"}, 4},
        {"generator order", GeneratorOrderName, GeneratorOrderOfName,
         {"Forward", "Reversed", "Zigzag", "Synchronous", "Random", "Unknown"}, 5},
        {"direction", DirectionName, DirectionFromName,
         {"Forward", "Reversed", "Zigzag", "Synchronous", "Random", "Unknown"}, 5},
    };
}

// Flips the case of ASCII letters only, so "1/8" or "-" comes back unchanged and "Halt" becomes
// "hALT".
std::string Swapcase(std::string text)
{
    for (char& c : text) {
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
        else if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    }
    return text;
}
}

TEST(CueVocabulary, NamesCoverTheTableAndNothingElse)
{
    for (const Table& t : Tables()) {
        for (size_t i = 0; i < t.names.size(); ++i)
            EXPECT_EQ(t.name(static_cast<int>(i)), t.names[i]) << t.what << " " << i;
        // The first number past the end and -1 test both edges of the range.
        EXPECT_EQ(t.name(static_cast<int>(t.names.size())), "") << t.what;
        EXPECT_EQ(t.name(-1), "") << t.what;
    }
}

TEST(CueVocabulary, LookupsIgnoreCaseAndFallBackToUnknown)
{
    for (const Table& t : Tables()) {
        if (!t.lookup)
            continue;
        // Stopping before the fallback matters for repeat modes, where "Off" stands at both 3 and
        // 4: the lookup gives 3, so a round trip from 4 would fail.
        for (int i = 0; i < t.unknown; ++i) {
            EXPECT_EQ(t.lookup(t.names[static_cast<size_t>(i)]), i) << t.what;
            EXPECT_EQ(t.lookup(Swapcase(t.names[static_cast<size_t>(i)])), i) << t.what;
        }
        EXPECT_EQ(t.lookup(""), t.unknown) << t.what;
        EXPECT_EQ(t.lookup("no such name"), t.unknown) << t.what;
        // Names must match whole: neither a prefix nor a longer text matches.
        EXPECT_EQ(t.lookup(t.names[0].substr(0, 1)), t.unknown) << t.what;
        EXPECT_EQ(t.lookup(t.names[0] + "X"), t.unknown) << t.what;
    }
}

TEST(CueVocabulary, UnknownNamesAreNotLookedUpAsThemselves)
{
    // The fallback entries are results, not choices: looking them up by name
    // still gives the fallback number, never something in between.
    EXPECT_EQ(CueConditionOfName("Unknown"), 3);
    EXPECT_EQ(PrecedenceOfName("-"), 2);
    EXPECT_EQ(RepeatModeOfName("off"), 3);
    EXPECT_EQ(GeneratorOrderOfName("UNKNOWN"), 5);
}

TEST(CueVocabulary, SpecificLookups)
{
    EXPECT_EQ(RepeatModeOfName("bounce"), 1);
    EXPECT_EQ(RepeatModeOfName("Ping"), 4);
    EXPECT_EQ(PrecedenceOfName("htp"), 0);
    EXPECT_EQ(PrecedenceOfName("HTPX"), 2);
    EXPECT_EQ(CueConditionOfName("FOLLOW"), 1);
    EXPECT_EQ(DirectionFromName("zigZAG"), 2);
}

TEST(CueVocabulary, TempoDividerStepsDoubleFromOne)
{
    const std::vector<int> steps = {1, 2, 4, 8, 16, 32, 64};
    for (size_t i = 0; i < steps.size(); ++i)
        EXPECT_EQ(TempoDividerSteps(static_cast<int>(i)), steps[i]);
    // Number 7 has the name "Unknown" but no steps, so it gives 0 just like numbers outside the
    // table.
    EXPECT_EQ(TempoDividerSteps(7), 0);
    EXPECT_EQ(TempoDividerSteps(8), 0);
    EXPECT_EQ(TempoDividerSteps(-1), 0);
}
