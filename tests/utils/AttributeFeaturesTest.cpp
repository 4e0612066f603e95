/*
 * Pins down the table of attribute features: their numbers, display names, file names, and the
 * wheel part and instance each belongs to. Fixed rows hold the expected numbers and texts, while
 * loops check rules that span the table, such as unique names and the order of the parts. Features
 * run from 0 to 60 and parts from 0 to 23, and the tests also ask for numbers just past those
 * ends.
 */
#include "utils/AttributeFeatures.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

// Display names and file names are checked side by side because they differ: 17 and 19 are "Colour
// 1" and "Colour 3" on display but both "Colour" in files, and 7 changes the case of its last
// letter.
TEST(AttributeFeatures, NamesOfTheFeaturesOthersReadByNumber)
{
    struct Case {
        uint32_t feature;
        const char* name;
        const char* fileName;
    };
    // The ones options, show files and personality files depend on, plus
    // both ends of the table.
    const std::vector<Case> cases = {
        {0, "Position", "Position"},
        {3, "Dimmer", "Dimmer"},
        {4, "Intensity FX", "Intensity FX"},
        {7, "Iris FX", "Iris Fx"},
        {11, "Strobe linear", "Strobe"},
        {13, "Strobe random", "Strobe"},
        {15, "Colour Mix FX", "ColourMix FX"},
        {17, "Colour 1", "Colour"},
        {19, "Colour 3", "Colour"},
        {24, "Colour 2 random", "Colour random"},
        {28, "Gobo 1 rotation", "Gobo rotation"},
        {32, "Gobo 3 rotation", "Gobo rotation"},
        {39, "Prism rotation", "Prism rotation"},
        {42, "Lamp off", "Lamp"},
        {46, "LAD", "LAD"},
        {49, "Barrel", "Barrel"},
        {51, "Frame", "Frame"},
        {59, "Custom 8", "Custom"},
        {60, "Parked", "Parked"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FeatureName(c.feature), c.name) << c.feature;
        EXPECT_EQ(FeatureFileName(c.feature), c.fileName) << c.feature;
    }
}

TEST(AttributeFeatures, DisplayNamesAreUniqueAndOutsideIdsHaveNone)
{
    std::set<std::string> names;
    for (uint32_t feature = 0; feature < Feature::kCount; ++feature) {
        const std::string name = FeatureName(feature);
        EXPECT_FALSE(name.empty()) << feature;
        // The insert reports false for a name already in the set, so a failure shows the second
        // feature to use that name.
        EXPECT_TRUE(names.insert(name).second) << name;
    }
    // 61 is the first number after the table; the largest 32-bit value checks that the bound holds
    // far beyond it too.
    EXPECT_EQ(FeatureName(61), "");
    EXPECT_EQ(FeatureFileName(61), "");
    EXPECT_EQ(FeatureName(0xFFFFFFFFu), "");
}

// Instances count from zero while names count from one: 24, "Colour 2 random", gives instance 1,
// and 59, "Custom 8", gives 7.
TEST(AttributeFeatures, FeatureToPartGivesPartAndInstance)
{
    struct Case {
        uint32_t feature;
        uint32_t part;
        uint32_t instance;
    };
    const std::vector<Case> cases = {
        {0, WheelPart::Position, 0},    {2, WheelPart::Position, 0},
        {12, WheelPart::Shutter, 0},    {18, WheelPart::ColourFix, 1},
        {21, WheelPart::ColourFix, 1},  {22, WheelPart::ColourFix, 2},
        {24, WheelPart::ColourFix, 1},  {25, WheelPart::ColourFix, 2},
        {29, WheelPart::Gobo, 1},       {30, WheelPart::Gobo, 1},
        {31, WheelPart::Gobo, 2},       {32, WheelPart::Gobo, 2},
        {35, WheelPart::Gobo, 0},       {40, WheelPart::Prism, 0},
        {52, WheelPart::Custom, 0},     {59, WheelPart::Custom, 7},
        {60, WheelPart::Parked, 0},
    };
    for (const Case& c : cases) {
        // No row expects 99, so an output the function fails to write shows up as a mismatch.
        uint32_t part = 99;
        uint32_t instance = 99;
        FeatureToPart(c.feature, part, instance);
        EXPECT_EQ(part, c.part) << c.feature;
        EXPECT_EQ(instance, c.instance) << c.feature;
        EXPECT_EQ(FeatureWheelPart(c.feature), c.part) << c.feature;
    }
}

// The two outputs behave differently for an unknown feature: the part keeps the caller's value and
// the instance is set to 0. Both start from non-zero values so that each effect can be seen.
TEST(AttributeFeatures, FeatureToPartOutsideTheTableKeepsThePart)
{
    uint32_t part = 7;
    uint32_t instance = 5;
    FeatureToPart(61, part, instance);
    EXPECT_EQ(part, 7u);
    EXPECT_EQ(instance, 0u);
}

TEST(AttributeFeatures, WheelPartsNameAndFirstFeature)
{
    struct Case {
        uint32_t part;
        const char* name;
        uint32_t first;
    };
    const std::vector<Case> cases = {
        {0, "Position", 0},     {1, "Dimmer", 3},        {7, "Colour Mix", 14},
        {8, "Colour Fix", 17},  {9, "CTC", 26},          {10, "Gobo", 27},
        {11, "Prism", 36},      {12, "Lamp", 41},        {16, "LAD", 46},
        {17, "Stand alone", 47}, {22, "Custom", 52},     {23, "Parked", 60},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(WheelPartName(c.part), c.name) << c.part;
        EXPECT_EQ(WheelPartFirstFeature(c.part), c.first) << c.part;
    }
    EXPECT_EQ(WheelPartName(24), "");
    // 0 is also the first feature of Position, so this result alone doesn't reveal an unknown
    // part; the empty name does.
    EXPECT_EQ(WheelPartFirstFeature(24), 0u);
}

TEST(AttributeFeatures, EveryPartsFeaturesFollowItsFirstFeature)
{
    // Walking the features in order must visit the parts in order: a part's
    // features run from its first feature up to the next part's first.
    for (uint32_t part = 0; part + 1 < WheelPart::kCount; ++part) {
        // Gobo starts at 27 and Prism at 36, so 27 to 35 must all be Gobo. The last part has no
        // successor to bound it and is not walked.
        for (uint32_t f = WheelPartFirstFeature(part); f < WheelPartFirstFeature(part + 1); ++f) {
            // The strobes sit among the frost and colour features but belong
            // to the shutter.
            if (f >= Feature::StrobeLinear && f <= Feature::StrobeRandom)
                EXPECT_EQ(FeatureWheelPart(f), WheelPart::Shutter);
            else
                EXPECT_EQ(FeatureWheelPart(f), part) << f;
        }
    }
}

// The loop sends each display name back to its number, which works only while the names are
// unique. It stops before Parked because that is also the answer for text that matches nothing,
// such as an empty string or "Dimmer " with its trailing space. The rows then show that case is
// ignored and that a name without a number, like "Gobo rotation", means the first instance.
TEST(AttributeFeatures, FeatureFromNameReadsDisplayNamesAndOlderOnes)
{
    for (uint32_t feature = 0; feature < Feature::Parked; ++feature)
        EXPECT_EQ(FeatureFromName(FeatureName(feature)), feature) << FeatureName(feature);

    struct Case {
        const char* text;
        uint32_t feature;
    };
    const std::vector<Case> cases = {
        {"Colour mix", Feature::ColourRgb},     {"COLOURMIX", Feature::ColourRgb},
        {"Unknown", Feature::ColourRgb},        {"Gobo rotation", Feature::Gobo1Rotation},
        {"colour random", Feature::Colour1Random}, {"Colour scroll", Feature::Colour1Scroll},
        {"custom 8", Feature::Custom8},         {"dimmer", Feature::Dimmer},
        {"Preset", Feature::Parked},            {"Parked", Feature::Parked},
        {"", Feature::Parked},                  {"Dimmer ", Feature::Parked},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FeatureFromName(c.text), c.feature) << c.text;
}
