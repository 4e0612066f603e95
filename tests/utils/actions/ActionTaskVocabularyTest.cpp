// The vocabulary of tasks: feature and function names with their older
// names, what each kind allows in which order, the identifier kinds and the
// templates' names and icons.
#include "utils/actions/ActionTaskVocabulary.h"

#include "utils/actions/ActionNames.h"
#include "utils/argument/Argument.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace {

using Numbers = std::vector<std::int32_t>;

// Copies the view into a vector because std::span has no equality operator, while vectors compare
// element by element and are printed by a failing expectation.
Numbers Of(std::span<const std::int32_t> list)
{
    return Numbers(list.begin(), list.end());
}

TEST(ActionTaskVocabulary, FeatureNamesReadBackAndTakeTheOlderNames)
{
    struct Case
    {
        std::string text;
        std::int32_t feature;
    };
    // The number expected for a text without a match is 131, which is also the number named "-".
    // Reading "-" therefore gives the same result as reading nonsense.
    const Case cases[] = {
        {"Set", 0},
        {"Clear Selection", 3},
        {"Release All", 25},
        {"Link", 38},
        {"Send Message String", 65},
        {"send message string", 65},
        {"Key '0'", 73},
        {"Key '9'", 82},
        {"Intensity", 92},
        {"Art-Net Enabled", 102},
        {"Redo", 122},
        // Older names, in any letter case.
        {"Clear Programmer", 2},
        {"select fixtures", 103},
        {"Bump Channel", 63},
        {"SEND MESSAGE", 64},
        // Unknown texts, the empty text of 123..130 and "-" itself.
        {"Nonsense", 131},
        {"", 131},
        {"-", 131},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ActionTaskFeatureFromName(c.text), c.feature) << c.text;
    // The numbers fall into three ranges: 0..122 have names, 123..130 have an empty one, and 131
    // is "-". Reading each name back also proves that no two features share a name and that no
    // older name hides a current one.
    for (std::int32_t feature = 0; feature <= 122; ++feature) {
        ASSERT_FALSE(ActionTaskFeatureName(feature).empty()) << feature;
        // "Clear" and "Send" stay themselves; only the older names are aliases.
        EXPECT_EQ(ActionTaskFeatureFromName(ActionTaskFeatureName(feature)), feature) << feature;
    }
    // Only the direction from number to name can be checked here, since the empty text reads as
    // 131.
    for (std::int32_t feature = 123; feature <= 130; ++feature)
        EXPECT_EQ(ActionTaskFeatureName(feature), "") << feature;
    EXPECT_EQ(ActionTaskFeatureName(131), "-");
    EXPECT_EQ(ActionTaskFeatureName(132), "");
    EXPECT_EQ(ActionTaskFeatureName(-1), "");
}

TEST(ActionTaskVocabulary, FunctionNamesReadBackIgnoringCase)
{
    // The position in this list is the function's number, so the order matters: "Set" is 0 and "-"
    // is 18.
    const std::vector<std::string> names = {"Set", "Toggle", "Control", "Inverted Control", "Control Start Stop",
                                            "Control Start Pause", "Control Launchpad", "Control APC40",
                                            "Control OhmRGB", "Pulse", "Encoder", "Decrement", "Increment",
                                            "Continuous Decrement", "Continuous Increment", "Continuous Bounce",
                                            "Stop Continuous", "Reset", "-"};
    for (std::int32_t function = 0; function < static_cast<std::int32_t>(names.size()); ++function)
        EXPECT_EQ(ActionTaskFunctionName(function), names[static_cast<size_t>(function)]);
    EXPECT_EQ(ActionTaskFunctionFromName("inverted CONTROL"), 3);
    EXPECT_EQ(ActionTaskFunctionFromName("-"), 18);
    // The last word of "Continuous Bounce" is not enough for a match, so the result is 18.
    EXPECT_EQ(ActionTaskFunctionFromName("Bounce"), 18);
}

TEST(ActionTaskVocabulary, KindsAllowFeaturesAndFunctionsInOfferingOrder)
{
    // Each case holds a kind with its complete feature list, then one feature of that list with
    // its complete function list.
    struct Case
    {
        std::int32_t kind;
        Numbers features;
        std::int32_t feature;
        Numbers functions;
    };
    // The lists are compared in order, so swapping two entries fails even when the same numbers
    // are allowed. Functions depend on the feature as well as the kind: in kind 3, feature 66
    // allows 0 and 2 but feature 64 only 0. An allowed feature may have no functions at all, as
    // feature 56 of kind 5, so an empty function list does not prove that the feature is
    // forbidden.
    const Case cases[] = {
        {0, {61, 60}, 61, {0, 1, 2, 3, 9}},
        {1, {62, 63}, 62, {3, 1, 0, 2}},
        {3, {64, 66, 68, 67, 65, 69}, 66, {0, 2}},
        {3, {64, 66, 68, 67, 65, 69}, 64, {0}},
        {5, {55, 57, 56, 58, 59}, 56, {}},
        {6, {0, 1, 84, 2, 4, 5, 6, 7, 8}, 1, {}},
        {9, {38}, 38, {0}},
        {10, {54}, 54, {0, 1, 2, 3}},
        {11, {92, 94, 95, 104, 22, 23, 24, 26}, 92, {11, 12, 13, 14, 1, 15, 16, 2, 0}},
        {11, {92, 94, 95, 104, 22, 23, 24, 26}, 94, {2, 0}},
        {12, {94, 95, 104, 22, 23, 24, 26}, 26, {2, 0}},
        {17, {97, 103}, 103, {0, 2}},
        {18, {101, 102}, 102, {0, 1, 2}},
        {19, {2, 3, 25}, 25, {0}},
        {21, {10, 72, 11, 12, 13, 14, 15, 16, 17, 18}, 72, {0, 2, 3, 11, 12, 17}},
        {25, {10, 72, 11, 12, 13, 14, 15, 16, 17, 18}, 18, {0, 2}},
        {27, {19, 20, 21, 24}, 24, {}},
        {31, {33, 34, 35, 24, 39, 43, 40, 44, 42, 41, 2, 19, 45, 46, 47, 48, 49, 50, 51, 52, 36, 37}, 37, {11, 12}},
        {36, {15, 103}, 103, {0, 2}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Of(ActionTaskFeaturesOfKind(c.kind)), c.features) << c.kind;
        EXPECT_EQ(Of(ActionTaskFunctionsOf(c.kind, c.feature)), c.functions) << c.kind << " " << c.feature;
    }
    // A feature the kind does not allow has no functions; kinds outside 0..36 allow nothing.
    EXPECT_TRUE(ActionTaskFunctionsOf(11, 0).empty());
    // 37 is the first number past the last kind, and 42 is what a failed kind lookup returns.
    EXPECT_TRUE(ActionTaskFeaturesOfKind(37).empty());
    EXPECT_TRUE(ActionTaskFeaturesOfKind(42).empty());
    EXPECT_TRUE(ActionTaskFeaturesOfKind(-1).empty());
}

TEST(ActionTaskVocabulary, EveryKindAllowsNamedFeaturesOnceWithNamedFunctions)
{
    for (std::int32_t kind = 0; kind < kActionTaskKindCount; ++kind) {
        const Numbers features = Of(ActionTaskFeaturesOfKind(kind));
        ASSERT_FALSE(features.empty()) << kind;
        // A set drops repeats, so equal sizes mean that no feature is listed twice.
        EXPECT_EQ(std::set<std::int32_t>(features.begin(), features.end()).size(), features.size()) << kind;
        for (std::int32_t feature : features) {
            EXPECT_FALSE(ActionTaskFeatureName(feature).empty()) << kind << " " << feature;
            // The upper bound is excluded, so the unknown function must not be among those
            // offered. A feature without functions passes with no check.
            for (std::int32_t function : ActionTaskFunctionsOf(kind, feature))
                EXPECT_TRUE(function >= 0 && function < kActionTaskFunctionUnknown) << kind << " " << feature;
        }
    }
}

TEST(ActionTaskVocabulary, IdentifierKindsTemplatesAndKindNames)
{
    // The identifier kind need not be the kind of the argument passed in: this text gives
    // IpAddress for kind 0 and Unsigned for kind 17. For kinds 11 and 23 the expected kind equals
    // that of the argument.
    const CArgument text = CArgument::CArgumentOfString("1.1");
    EXPECT_EQ(ActionTaskIdentifierKind(0, text), ArgumentKind::IpAddress);
    EXPECT_EQ(ActionTaskIdentifierKind(17, text), ArgumentKind::Unsigned);
    EXPECT_EQ(ActionTaskIdentifierKind(11, text), ArgumentKind::String);
    EXPECT_EQ(ActionTaskIdentifierKind(23, CArgument::CArgumentOfUnsigned(2)), ArgumentKind::Unsigned);
    EXPECT_EQ(ActionTaskIdentifierKind(19, text), ArgumentKind::Unknown);
    EXPECT_EQ(ActionTaskIdentifierKind(42, text), ArgumentKind::Unknown);

    EXPECT_EQ(ActionTemplateName(0), "GPI -> Dashboard Playback Button");
    EXPECT_EQ(ActionTemplateName(3), "Plinthe -> Playback Fader");
    // Outside 0..3 a template has an empty name, but its icon is still a usable text, "unknown".
    EXPECT_EQ(ActionTemplateName(4), "");
    EXPECT_EQ(ActionTemplateIcon(2), "dmx input");
    EXPECT_EQ(ActionTemplateIcon(3), "plinthe");
    EXPECT_EQ(ActionTemplateIcon(4), "unknown");
    EXPECT_EQ(ActionTemplateIcon(-1), "unknown");

    EXPECT_EQ(ActionTaskKindFromName("dashboard playback button relative"), 23);
    EXPECT_EQ(ActionTaskKindFromName("Dashboard Playback Global Absolute"), 25);
}

} // namespace
