/*
 * Answers which features a task kind offers, which functions each of those features takes, and how
 * both are named in files. The names work by position, as in ActionNames.cpp. The allowed
 * combinations are built once, on the first query, as one table per kind whose rows join features
 * to a shared function list. Queries return spans into that table, so callers get views and copy
 * nothing. The order inside every list carries meaning, because editors take the first entry as
 * the default.
 */
#include "utils/actions/ActionTaskVocabulary.h"

#include "utils/actions/ActionNames.h"
#include "utils/argument/Argument.h"
#include "utils/text/NameTable.h"

#include <array>
#include <initializer_list>
#include <iterator>
#include <vector>

namespace {

// The rows of the allowed table below refer to features by their position here, so an entry can be
// renamed but not moved. The empty places 123 to 130 can take new names without shifting "-" from
// 131.
constexpr const char* kFeatureNames[] = {
    "Set", "Toggle", "Clear", "Clear Selection", "Next", "Previous", "Odd", "Even", "Invert", "Wiggle",
    "LevelPrimair", "LevelSecundair", "LevelTertiair", "LevelQuadruple", "Play State", "ButtonPrimair",
    "ButtonSecundair", "ButtonTertiair", "ButtonQuadruple", "Page", "PageUp", "PageDown", "Go+", "Go-",
    "Release", "Release All", "Jump", "Tempo", "Tempo Tap", "Tempo Break", "Tempo Restart", "Sample Gpi Byte",
    "Run Program", "Record", "Load", "Knockout", "Wheel", "Wheel Offset", "Link", "Dump", "Rename", "Edit",
    "Highlight", "Shift", "Blind", "PageBeam", "PagePosition", "PageColourMix", "PageColourFix", "PageGobo",
    "PageCustom", "PageMisc", "PageFrame", "Feedback", "Enable", "Start", "Start/Pause", "Pause", "Stop",
    "Restart", "Binary", "Port", "Set Value", "Bump", "Send", "Send Message String", "Send Message Float",
    "Send Message Unsigned", "Send Message Bool", "Send Message Colour", "Parameter Bool", "Parameter String",
    "Intensity Pickup", "Key '0'", "Key '1'", "Key '2'", "Key '3'", "Key '4'", "Key '5'", "Key '6'", "Key '7'",
    "Key '8'", "Key '9'", "Back", "All", "Minus", "Plus", "Thru", "Full", "At", "Enter", "Period", "Intensity",
    "Position", "Speed", "Attack", "Refresh", "Activate", "Colour RGB", "Colour CMY", "Colour Wheel 1",
    "Master", "Art-Net Enabled", "Select", "FxRate", "Tab1", "Tab2", "Tab3", "Tab4", "Status", "Playback",
    "Matrix", "Memories", "Monitor", "Network", "Patch", "Options", "Power", "Cut", "Copy", "Paste", "Undo",
    "Redo", "", "", "", "", "", "", "", "", "-",
};
// Catches a changed number of entries, not a changed order.
static_assert(std::size(kFeatureNames) == kActionTaskFeatureUnknown + 1);

constexpr const char* kFunctionNames[] = {
    "Set", "Toggle", "Control", "Inverted Control", "Control Start Stop", "Control Start Pause",
    "Control Launchpad", "Control APC40", "Control OhmRGB", "Pulse", "Encoder", "Decrement", "Increment",
    "Continuous Decrement", "Continuous Increment", "Continuous Bounce", "Stop Continuous", "Reset", "-",
};
static_assert(std::size(kFunctionNames) == kActionTaskFunctionUnknown + 1);

struct OlderFeature
{
    const char* name;
    // Position in kFeatureNames: 2 "Clear", 103 "Select", 63 "Bump", 64 "Send".
    std::int32_t feature;
};
constexpr OlderFeature kOlderFeatureNames[] = {
    {"Clear Programmer", 2},
    {"Select Fixtures", 103},
    {"Bump Channel", 63},
    {"Send Message", 64},
};

// One row of the allowed table: features that share one list of functions.
struct FeatureRow
{
    std::vector<std::int32_t> features;
    // May be empty: the feature is then allowed but takes no function.
    std::vector<std::int32_t> functions;
};

struct KindTable
{
    // The features of all rows joined in row order, kept ready so that a query can return them as
    // one span.
    std::vector<std::int32_t> features;
    std::vector<FeatureRow> rows;
};

// Derives the joined feature list from the rows. For the dashboard playback rows it becomes 10,
// 72, 11, 12, 13, 14, 15, 16, 17, 18, so the first feature of the first row is the kind's default.
// A feature should stand in one row only: a second one would list it twice, while the function
// lookup stops at the first.
KindTable Kind(std::initializer_list<FeatureRow> rows)
{
    KindTable table;
    table.rows = rows;
    for (const FeatureRow& row : table.rows)
        table.features.insert(table.features.end(), row.features.begin(), row.features.end());
    return table;
}

const std::array<KindTable, kActionTaskKindCount>& Tables()
{
    // A function-local static is initialised once, even when several threads ask first at the same
    // time. It is const afterwards, so its vectors do not reallocate and the spans handed out stay
    // valid.
    static const std::array<KindTable, kActionTaskKindCount> tables = [] {
        std::array<KindTable, kActionTaskKindCount> t;
        // Shared by kinds 21, 23 and 25, which receive copies; a change here reaches all three.
        const KindTable dashboardPlayback = Kind({
            {{10, 72, 11, 12, 13, 14}, {0, 2, 3, 11, 12, 17}},
            {{15, 16, 17, 18}, {0, 2}},
        });
        const KindTable playbackGrid = Kind({{{16}, {2}}});
        // Feature 24, "Release", has an empty function list here, unlike in kinds 11 and 12, where
        // it takes "Set".
        const KindTable bank = Kind({{{19}, {0, 1, 2, 11, 12}}, {{20, 21}, {0, 2}}, {{24}, {}}});
        const KindTable grid = Kind({{{15, 103}, {0, 2}}});
        t[0] = Kind({{{61}, {0, 1, 2, 3, 9}}, {{60}, {0, 1, 2}}});
        // The order is deliberate data: "Set Value" starts with 3, so "Inverted Control" is its
        // default, whereas "Bump" starts with "Set".
        t[1] = Kind({{{62}, {3, 1, 0, 2}}, {{63}, {0, 2}}});
        t[2] = Kind({{{64}, {0, 2, 3, 6, 7, 8}}});
        t[3] = Kind({{{64}, {0}}, {{66, 68, 67, 65, 69}, {0, 2}}});
        t[4] = Kind({{{64}, {0}}, {{66, 67}, {0, 2}}});
        // Every timecode command stands without a function, as do the selection commands of the
        // next kind; ActionTaskFunctionsOf gives an empty span for them.
        t[5] = Kind({{{55, 57, 56, 58, 59}, {}}});
        t[6] = Kind({{{0, 1, 84, 2, 4, 5, 6, 7, 8}, {}}});
        t[7] = Kind({{{32}, {0}}});
        t[8] = Kind({{{70}, {0, 1, 2, 3}}, {{71}, {0, 2}}});
        t[9] = Kind({{{38}, {0}}});
        t[10] = Kind({{{54}, {0, 1, 2, 3}}});
        // "Intensity" defaults to 11, "Decrement", since that stands first. Kind 12 has the same
        // rows except this one.
        t[11] = Kind({
            {{92}, {11, 12, 13, 14, 1, 15, 16, 2, 0}},
            {{94, 95, 104}, {2, 0}},
            {{22, 23, 24}, {0}},
            {{26}, {2, 0}},
        });
        t[12] = Kind({{{94, 95, 104}, {2, 0}}, {{22, 23, 24}, {0}}, {{26}, {2, 0}}});
        t[13] = Kind({{{64}, {0}}});
        t[14] = Kind({{{0}, {0, 2}}});
        t[15] = Kind({{{96}, {0}}});
        t[16] = Kind({{{92, 93, 98, 99, 100}, {0, 2}}, {{97, 103}, {0}}});
        t[17] = Kind({{{97, 103}, {0, 2}}});
        t[18] = Kind({{{101, 102}, {0, 1, 2}}});
        t[19] = Kind({{{2, 3, 25}, {0}}});
        t[20] = Kind({{{27}, {0, 2, 1, 11, 12}}});
        t[21] = dashboardPlayback;
        t[22] = playbackGrid;
        t[23] = dashboardPlayback;
        t[24] = playbackGrid;
        t[25] = dashboardPlayback;
        t[26] = bank;
        t[27] = bank;
        t[28] = Kind({{{10, 15}, {0, 1, 2, 3}}});
        t[29] = Kind({{{15, 16}, {2}}});
        t[30] = Kind({{{15, 16, 17, 18}, {2}}});
        t[31] = Kind({
            {{33, 34, 35, 24, 39, 43, 40, 44, 42, 41, 2}, {0, 2}},
            {{19}, {0, 2, 11, 12}},
            {{45, 46, 47, 48, 49, 50, 51, 52}, {0, 2}},
            {{36}, {0, 2, 11, 12, 17}},
            {{37}, {11, 12}},
        });
        t[32] = Kind({{{73, 74, 75, 76, 77, 78, 79, 80, 81, 82, 83, 84, 85, 86, 87, 88, 89, 90, 91}, {2}}});
        t[33] = Kind({{{105, 106, 107, 108, 109, 110, 111, 112, 113, 114, 115, 116, 117, 118, 119, 120, 121, 122},
                       {2}}});
        t[34] = grid;
        t[35] = grid;
        t[36] = grid;
        return t;
    }();
    return tables;
}

// Guards the array index. Kinds 37 to 42 have a number in ActionNames.h but no table, so they fail
// here too.
bool IsKind(std::int32_t kind)
{
    return kind >= 0 && kind < kActionTaskKindCount;
}

} // namespace

std::string ActionTaskFeatureName(std::int32_t feature)
{
    return NameOfNumber(kFeatureNames, feature);
}

// Older names are tried first because the table does not hold them. "Bump Channel" gives 63, which
// is written back as "Bump".
std::int32_t ActionTaskFeatureFromName(const std::string& text)
{
    for (const OlderFeature& older : kOlderFeatureNames)
        if (CompareNoCase(text, older.name) == 0)
            return older.feature;
    return NumberOfName(kFeatureNames, kActionTaskFeatureUnknown - 1, text, kActionTaskFeatureUnknown);
}

std::string ActionTaskFunctionName(std::int32_t function)
{
    return NameOfNumber(kFunctionNames, function);
}

std::int32_t ActionTaskFunctionFromName(const std::string& text)
{
    return NumberOfName(kFunctionNames, kActionTaskFunctionUnknown - 1, text, kActionTaskFunctionUnknown);
}

std::span<const std::int32_t> ActionTaskFeaturesOfKind(std::int32_t kind)
{
    if (!IsKind(kind))
        return {};
    return Tables()[static_cast<size_t>(kind)].features;
}

// Searches the kind's rows for the feature and returns the whole row's list. For kind 11 and
// feature 95 the second row matches and gives 2, 0: "Control" first, then "Set". An empty result
// does not tell a forbidden feature from one without functions; ActionTaskFeaturesOfKind does.
std::span<const std::int32_t> ActionTaskFunctionsOf(std::int32_t kind, std::int32_t feature)
{
    if (!IsKind(kind))
        return {};
    for (const FeatureRow& row : Tables()[static_cast<size_t>(kind)].rows)
        for (std::int32_t listed : row.features)
            if (listed == feature)
                return row.functions;
    return {};
}

std::int32_t ActionTaskIdentifierKind(std::int32_t kind, const CArgument& identifier)
{
    switch (kind) {
    case 0: case 3: case 4: case 13: case 14: case 15:
        return ArgumentKind::IpAddress;
    case 2: case 8: case 16: case 17: case 18: case 22: case 24: case 34: case 35: case 36:
        return ArgumentKind::Unsigned;
    // Playback fader and button tasks, with their dashboard forms, have no fixed identifier kind,
    // so the argument's present kind is passed through. Their grid forms, 22 and 24, are fixed to
    // a number above.
    case 11: case 12: case 21: case 23:
        return identifier.GetKind();
    // Takes in the kinds that use no identifier, such as 1 and 10, and also numbers outside the
    // table.
    default:
        return ArgumentKind::Unknown;
    }
}

std::string ActionTemplateName(std::int32_t number)
{
    static constexpr const char* kNames[] = {
        "GPI -> Dashboard Playback Button",
        "GPI -> Playback Fader + Dimmer",
        "DMX -> Playback Fader",
        "Plinthe -> Playback Fader",
    };
    return NameOfNumber(kNames, number);
}

std::string ActionTemplateIcon(std::int32_t number)
{
    static constexpr const char* kIcons[] = {"gpi", "gpi", "dmx input", "plinthe"};
    // The array is indexed directly, so the range must be tested first. A new template needs an
    // entry in both arrays and a higher kActionTemplateCount.
    if (number < 0 || number >= kActionTemplateCount)
        return "unknown";
    return kIcons[number];
}
