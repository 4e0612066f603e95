/*
 * Translates between feature ids, wheel part ids and their names using two constant tables indexed
 * by id. Lookups by id test the range first and then read one row, while text goes through a
 * rewrite of older names and a linear search. A feature row leads to its part and instance, a part
 * row leads back to its first feature, and a compile-time check holds the two directions together.
 */
#include "utils/AttributeFeatures.h"

#include "utils/CompareNoCase.h"

#include <array>

namespace {

// A row's position in the table is its feature id, so nothing in the row repeats the id. Row 30,
// "Gobo 2 rotation", carries part 10 and instance 1.
struct FeatureRow
{
    const char* name;
    // Not unique: "Colour" stands for ids 17 to 19, which differ by instance, but the three
    // strobes share both name and instance.
    const char* fileName;
    uint32_t part;
    uint32_t instance;
};

// Rows must stay in the order of the Feature enum. A row too many does not compile, and a missing
// one leaves a zeroed last row whose part 0 is not Parked, so the assertion below fails. Swapping
// two rows of the same part, such as Shape and Speed, goes unnoticed.
constexpr std::array<FeatureRow, Feature::kCount> kFeatures = {{
    {"Position", "Position", WheelPart::Position, 0},
    {"Shape", "Shape", WheelPart::Position, 0},
    {"Speed", "Speed", WheelPart::Position, 0},
    {"Dimmer", "Dimmer", WheelPart::Dimmer, 0},
    {"Intensity FX", "Intensity FX", WheelPart::Dimmer, 0},
    {"Shutter", "Shutter", WheelPart::Shutter, 0},
    {"Iris", "Iris", WheelPart::Iris, 0},
    {"Iris FX", "Iris Fx", WheelPart::Iris, 0},
    {"Focus", "Focus", WheelPart::Focus, 0},
    {"Zoom", "Zoom", WheelPart::Zoom, 0},
    {"Frost", "Frost", WheelPart::Frost, 0},
    {"Strobe linear", "Strobe", WheelPart::Shutter, 0},
    {"Strobe pulse", "Strobe", WheelPart::Shutter, 0},
    {"Strobe random", "Strobe", WheelPart::Shutter, 0},
    {"Colour RGB", "Colour RGB", WheelPart::ColourMix, 0},
    {"Colour Mix FX", "ColourMix FX", WheelPart::ColourMix, 0},
    {"Colour CMY", "Colour CMY", WheelPart::ColourMix, 0},
    {"Colour 1", "Colour", WheelPart::ColourFix, 0},
    {"Colour 2", "Colour", WheelPart::ColourFix, 1},
    {"Colour 3", "Colour", WheelPart::ColourFix, 2},
    {"Colour 1 scroll", "Colour 1 scroll", WheelPart::ColourFix, 0},
    {"Colour 2 scroll", "Colour 2 scroll", WheelPart::ColourFix, 1},
    {"Colour 3 scroll", "Colour 3 scroll", WheelPart::ColourFix, 2},
    {"Colour 1 random", "Colour random", WheelPart::ColourFix, 0},
    {"Colour 2 random", "Colour random", WheelPart::ColourFix, 1},
    {"Colour 3 random", "Colour random", WheelPart::ColourFix, 2},
    {"Ctc", "Ctc", WheelPart::Ctc, 0},
    {"Gobo 1", "Gobo", WheelPart::Gobo, 0},
    {"Gobo 1 rotation", "Gobo rotation", WheelPart::Gobo, 0},
    {"Gobo 2", "Gobo", WheelPart::Gobo, 1},
    {"Gobo 2 rotation", "Gobo rotation", WheelPart::Gobo, 1},
    {"Gobo 3", "Gobo", WheelPart::Gobo, 2},
    {"Gobo 3 rotation", "Gobo rotation", WheelPart::Gobo, 2},
    {"Gobo scroll", "Gobo scroll", WheelPart::Gobo, 0},
    {"Gobo index", "Gobo index", WheelPart::Gobo, 0},
    {"Gobo shake", "Gobo shake", WheelPart::Gobo, 0},
    {"Prism", "Prism", WheelPart::Prism, 0},
    {"Prism scroll", "Prism scroll", WheelPart::Prism, 0},
    {"Prism shake", "Prism shake", WheelPart::Prism, 0},
    {"Prism rotation", "Prism rotation", WheelPart::Prism, 0},
    {"Prism index", "Prism index", WheelPart::Prism, 0},
    {"Lamp on", "Lamp", WheelPart::Lamp, 0},
    {"Lamp off", "Lamp", WheelPart::Lamp, 0},
    {"Reset", "Reset", WheelPart::Reset, 0},
    {"Fog", "Fog", WheelPart::Fog, 0},
    {"Fan", "Fan", WheelPart::Fan, 0},
    {"LAD", "LAD", WheelPart::Lad, 0},
    {"Stand alone", "Stand alone", WheelPart::StandAlone, 0},
    {"Display", "Display", WheelPart::Display, 0},
    {"Barrel", "Barrel", WheelPart::Barrel, 0},
    {"Macro", "Macro", WheelPart::Macro, 0},
    {"Frame", "Frame", WheelPart::Frame, 0},
    {"Custom 1", "Custom", WheelPart::Custom, 0},
    {"Custom 2", "Custom", WheelPart::Custom, 1},
    {"Custom 3", "Custom", WheelPart::Custom, 2},
    {"Custom 4", "Custom", WheelPart::Custom, 3},
    {"Custom 5", "Custom", WheelPart::Custom, 4},
    {"Custom 6", "Custom", WheelPart::Custom, 5},
    {"Custom 7", "Custom", WheelPart::Custom, 6},
    {"Custom 8", "Custom", WheelPart::Custom, 7},
    {"Parked", "Parked", WheelPart::Parked, 0},
}};

struct WheelPartRow
{
    const char* name;
    uint32_t firstFeature;
};

// Indexed by part id, in the order of the WheelPart enum.
constexpr std::array<WheelPartRow, WheelPart::kCount> kWheelParts = {{
    {"Position", Feature::Position},
    {"Dimmer", Feature::Dimmer},
    {"Shutter", Feature::Shutter},
    {"Iris", Feature::Iris},
    {"Focus", Feature::Focus},
    {"Zoom", Feature::Zoom},
    {"Frost", Feature::Frost},
    {"Colour Mix", Feature::ColourRgb},
    {"Colour Fix", Feature::Colour1},
    {"CTC", Feature::Ctc},
    {"Gobo", Feature::Gobo1},
    {"Prism", Feature::Prism},
    {"Lamp", Feature::LampOn},
    {"Reset", Feature::Reset},
    {"Fog", Feature::Fog},
    {"Fan", Feature::Fan},
    {"LAD", Feature::Lad},
    {"Stand alone", Feature::StandAlone},
    {"Display", Feature::Display},
    {"Barrel", Feature::Barrel},
    {"Macro", Feature::Macro},
    {"Frame", Feature::Frame},
    {"Custom", Feature::Custom1},
    {"Parked", Feature::Parked},
}};

// The first feature of every part must be carried by that part as its first
// instance, so the two tables cannot drift apart.
constexpr bool TablesAgree()
{
    for (uint32_t part = 0; part < WheelPart::kCount; ++part) {
        const uint32_t first = kWheelParts[part].firstFeature;
        // For part 8 the first feature is 17, and row 17 must name part 8 with instance 0. Only
        // these first features are checked; the other rows rely on careful editing.
        if (kFeatures[first].part != part || kFeatures[first].instance != 0)
            return false;
    }
    return true;
}
static_assert(TablesAgree(), "a wheel part's first feature must belong to that part");

} // namespace

std::string FeatureName(uint32_t feature)
{
    return feature < Feature::kCount ? kFeatures[feature].name : "";
}

// Works in two steps: older names become current display names, then the display names are
// searched. Whole names are compared, so "Colour mix" is rewritten but "Colour Mix FX" is not.
uint32_t FeatureFromName(const std::string& text)
{
    // Each older name is looked for in what the one before it left.
    static constexpr std::array<std::array<const char*, 2>, 7> kOlderNames = {{
        {"Gobo rotation", "Gobo 1 rotation"},
        {"Colour scroll", "Colour 1 scroll"},
        {"Colour random", "Colour 1 random"},
        {"Colour mix", "Colour RGB"},
        {"Colourmix", "Colour RGB"},
        {"Unknown", "Colour RGB"},
        {"Preset", "Parked"},
    }};
    std::string name = text;
    // No replacement in the list equals a later older name, so a text is rewritten at most once. A
    // new pair that breaks this would chain, which makes the order of the pairs matter.
    for (const auto& older : kOlderNames) {
        if (CompareNoCase(name, older[0]) == 0)
            name = older[1];
    }
    // Parked is left out of the search because falling through gives the same id: "Preset" becomes
    // "Parked", matches nothing here and ends as 60.
    for (uint32_t feature = 0; feature < Feature::Parked; ++feature) {
        if (CompareNoCase(name, kFeatures[feature].name) == 0)
            return feature;
    }
    return Feature::Parked;
}

// FeatureFromName does not reverse this for every feature: "Strobe" is no display name, so it
// would come back as 60.
std::string FeatureFileName(uint32_t feature)
{
    return feature < Feature::kCount ? kFeatures[feature].fileName : "";
}

void FeatureToPart(uint32_t feature, uint32_t& part, uint32_t& instance)
{
    // Written before the range test so that the caller gets a defined instance even for an unknown
    // id.
    instance = 0;
    if (feature >= Feature::kCount)
        return;
    part = kFeatures[feature].part;
    instance = kFeatures[feature].instance;
}

uint32_t FeatureWheelPart(uint32_t feature)
{
    // This preset is the answer for ids above 60, because FeatureToPart then leaves the part
    // untouched.
    uint32_t part = WheelPart::Parked;
    uint32_t instance = 0;
    FeatureToPart(feature, part, instance);
    return part;
}

std::string WheelPartName(uint32_t part)
{
    return part < WheelPart::kCount ? kWheelParts[part].name : "";
}

uint32_t WheelPartFirstFeature(uint32_t part)
{
    // The 0 for an unknown part equals the real answer for Position, so a caller that must tell
    // them apart has to check the id itself.
    return part < WheelPart::kCount ? kWheelParts[part].firstFeature : 0;
}
