/*
 * Checks the conversions between action numbers and their texts in both directions. Tables() pairs
 * each name function with its lookup and its exceptional numbers, so that two tests can sweep
 * whole tables; the other tests pin single numbers and texts. The convention behind them is that a
 * text without a match gives the table's last number, whose own name is "Unknown", while a number
 * without a name gives an empty text.
 */
#include "utils/actions/ActionNames.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {
// `unknown` has two uses: it is the highest number that has a name and also the result of a failed
// lookup. Loops over the ordinary numbers therefore stop just below it.
struct Table {
    const char* what;
    std::function<std::string(int)> name;
    std::function<int(const std::string&)> lookup;
    int unknown;               // the last number; its name is "Unknown"
    std::vector<int> unnamed;  // numbers below it without a name
};

// For "source" the row says that 0..27 have names, 28 and 29 give an empty text and 30 is
// "Unknown". A number added to a table moves these bounds, so the row has to change with it.
std::vector<Table> Tables()
{
    return {
        {"source", ActionlistSourceName, ActionlistSourceFromName, 30, {28, 29}},
        {"task kind", ActionTaskKindName, ActionTaskKindFromName, 42, {37, 38, 39, 40, 41}},
        {"task type", ActionTaskTypeName, ActionTaskTypeFromName, 42, {37, 38, 39, 40, 41}},
        {"touch type", ActionTouchTypeName, ActionTouchTypeFromName, 16, {}},
        {"trigger type", ActionTriggerTypeName, ActionTriggerTypeFromName, 113, {47}},
        {"flank", ActionTriggerFlankName, ActionTriggerFlankFromName, 3, {}},
    };
}

bool Contains(const std::vector<int>& list, int n)
{
    for (int x : list)
        if (x == n)
            return true;
    return false;
}

// Changes only A to Z. Digits, spaces and signs, as in "Key '0'" or "Go+", stay as they are
// whatever the locale.
std::string Lower(std::string text)
{
    for (char& c : text)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return text;
}
}

TEST(ActionNames, EveryNamedNumberReadsBackInAnyCase)
{
    for (const Table& t : Tables()) {
        EXPECT_EQ(t.name(t.unknown), "Unknown") << t.what;
        for (int n = 0; n < t.unknown; ++n) {
            const std::string name = t.name(n);
            if (Contains(t.unnamed, n)) {
                EXPECT_EQ(name, "") << t.what << " " << n;
                // An empty text cannot be read back to its number: source 28 would come back as
                // 30.
                continue;
            }
            ASSERT_FALSE(name.empty()) << t.what << " " << n;
            // This also shows that names are unique within a table, since one text cannot read
            // back as two numbers. The lower-case lookup below shows the same with letter case
            // ignored.
            EXPECT_EQ(t.lookup(name), n) << t.what << " " << name;
            EXPECT_EQ(t.lookup(Lower(name)), n) << t.what << " " << name;
        }
    }
}

TEST(ActionNames, OutsideTheTableThereIsNoNameAndNoMatch)
{
    for (const Table& t : Tables()) {
        EXPECT_EQ(t.name(-1), "") << t.what;
        EXPECT_EQ(t.name(t.unknown + 1), "") << t.what;
        EXPECT_EQ(t.lookup("Unknown"), t.unknown) << t.what;
        EXPECT_EQ(t.lookup("nothing like it"), t.unknown) << t.what;
        // An empty text must not find the numbers that have no name.
        EXPECT_EQ(t.lookup(""), t.unknown) << t.what;
    }
}

TEST(ActionNames, NamesAtTheirNumbers)
{
    // The function is part of the case, so one list can cover several tables.
    struct Case {
        std::function<std::string(int)> name;
        int number;
        const char* text;
    };
    const std::vector<Case> cases = {
        {ActionlistSourceName, 0, "Plinthe"},
        {ActionlistSourceName, 1, "Dmx Input"},
        {ActionlistSourceName, 15, "Dashboard Command Line"},
        {ActionlistSourceName, 21, "Dashboard Playback ButtonGrid"},
        {ActionlistSourceName, 27, "Playback Button"},
        {ActionTaskKindName, 0, "GPO"},
        {ActionTaskKindName, 14, "Led"},
        {ActionTaskKindName, 24, "Dashboard Playback Button Grid"},
        {ActionTaskKindName, 32, "Dashboard Command"},
        {ActionTaskKindName, 36, "Dashboard Palette Grid"},
        {ActionTouchTypeName, 5, "Fader Vertical Medium"},
        {ActionTouchTypeName, 9, "Colour Picker 16"},
        {ActionTouchTypeName, 15, "Dummy 10"},
        {ActionTriggerTypeName, 2, "WeekdayAndTime"},
        {ActionTriggerTypeName, 21, "Page down"},
        {ActionTriggerTypeName, 46, "Blind"},
        {ActionTriggerTypeName, 48, "Clear"},
        {ActionTriggerTypeName, 69, "Beam-On"},
        {ActionTriggerTypeName, 80, "Key '0'"},
        {ActionTriggerTypeName, 89, "Key '9'"},
        {ActionTriggerTypeName, 99, "CommandLine"},
        {ActionTriggerTypeName, 107, "Go+"},
        {ActionTriggerTypeName, 112, "Selection"},
        {ActionTriggerFlankName, 0, "Change"},
        {ActionTriggerFlankName, 1, "Down"},
        {ActionTriggerFlankName, 2, "Up"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.name(c.number), c.text) << c.number;
}

TEST(ActionNames, OlderNamesAreStillRead)
{
    EXPECT_EQ(ActionlistSourceFromName("Touch Screen"), 0);
    EXPECT_EQ(ActionlistSourceFromName("touch screen"), 0);
    // The Absolute and Relative forms fold into one number, 21 for the fader and 23 for the
    // button. For Global only the Absolute form is known, and the Relative one gives 42, the
    // unknown kind.
    EXPECT_EQ(ActionTaskKindFromName("Dashboard Playback Fader Absolute"), 21);
    EXPECT_EQ(ActionTaskKindFromName("dashboard playback fader relative"), 21);
    EXPECT_EQ(ActionTaskKindFromName("Dashboard Playback Button Absolute"), 23);
    EXPECT_EQ(ActionTaskKindFromName("Dashboard Playback Button Relative"), 23);
    EXPECT_EQ(ActionTaskKindFromName("Dashboard Playback Global Absolute"), 25);
    EXPECT_EQ(ActionTaskKindFromName("Dashboard Playback Global Relative"), 42);
    // The names are written with their current spelling only.
    EXPECT_EQ(ActionlistSourceName(0), "Plinthe");
}

TEST(ActionNames, SimilarNamesDoNotMixUp)
{
    // A lookup needs the whole text, and a single space decides. Sources spell it "ButtonGrid" and
    // task kinds "Button Grid", and each table rejects the other's spelling. A beginning is not
    // enough either: "Go" is unknown although "Go+" is 107, and "Dummy 1" is unknown although
    // "Dummy" and "Dummy 10" exist.
    EXPECT_EQ(ActionlistSourceFromName("Dashboard Playback Button"), 20);
    EXPECT_EQ(ActionlistSourceFromName("Dashboard Playback ButtonGrid"), 21);
    EXPECT_EQ(ActionlistSourceFromName("Dashboard Playback Button Grid"), 30);
    EXPECT_EQ(ActionTaskKindFromName("Dashboard Playback Button Grid"), 24);
    EXPECT_EQ(ActionTaskKindFromName("Dashboard Playback ButtonGrid"), 42);
    EXPECT_EQ(ActionTriggerTypeFromName("Timecode"), 6);
    EXPECT_EQ(ActionTriggerTypeFromName("TC"), 7);
    EXPECT_EQ(ActionTriggerTypeFromName("Page"), 12);
    EXPECT_EQ(ActionTriggerTypeFromName("PAGE0"), 13);
    EXPECT_EQ(ActionTriggerTypeFromName("Go"), 113);
    EXPECT_EQ(ActionTouchTypeFromName("Dummy"), 13);
    EXPECT_EQ(ActionTouchTypeFromName("Dummy 1"), 16);
}
