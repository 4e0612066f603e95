#pragma once
#include <cstdint>
#include <span>
#include <string>

class CArgument;

// What a task of show control may do: the features (which property or command
// of its object) and functions (how the incoming value is applied) with their
// names, which features each task kind allows and which functions each
// feature of a kind allows, in the order the editors offer them (the first is
// the default), and the four ready-made actionlists.

// Features 0 "Set" .. 122 "Redo", 123 to 130 without a name, 131 "-".
constexpr std::int32_t kActionTaskFeatureUnknown = 131;
// Functions 0 "Set" .. 17 "Reset", 18 "-".
constexpr std::int32_t kActionTaskFunctionUnknown = 18;
constexpr std::int32_t kActionTaskKindCount = 37;

std::string ActionTaskFeatureName(std::int32_t feature);
// Also takes four older names: "Clear Programmer", "Select Fixtures",
// "Bump Channel" and "Send Message". Letter case is ignored.
std::int32_t ActionTaskFeatureFromName(const std::string& text);
std::string ActionTaskFunctionName(std::int32_t function);
std::int32_t ActionTaskFunctionFromName(const std::string& text);

// The features of a kind in offering order; empty for a kind outside 0..36.
std::span<const std::int32_t> ActionTaskFeaturesOfKind(std::int32_t kind);
// The functions of a feature of a kind in offering order; empty when the
// kind does not allow the feature, or allows it without functions.
std::span<const std::int32_t> ActionTaskFunctionsOf(std::int32_t kind, std::int32_t feature);

// The argument kind a task's identifier takes: fixed for most task kinds;
// for the playback and dashboard playback kinds whatever kind the
// identifier holds; "Unknown" where the kind uses none.
std::int32_t ActionTaskIdentifierKind(std::int32_t kind, const CArgument& identifier);

// Templates 0 to 3; any other number has an empty name and the icon "unknown".
constexpr std::int32_t kActionTemplateCount = 4;
std::string ActionTemplateName(std::int32_t number);
std::string ActionTemplateIcon(std::int32_t number);

// The feature and function numbers that the engine's tasks single out.
namespace TaskFeature
{
enum : std::int32_t
{
    Set = 0,
    Toggle = 1,
    Clear = 2,
    ClearSelection = 3,
    Next = 4,
    Previous = 5,
    Odd = 6,
    Even = 7,
    Invert = 8,
    LevelPrimair = 10,
    ButtonPrimair = 15,
    ButtonSecundair = 16,
    ReleaseAll = 25,
    Link = 38,
    Enable = 54,
    All = 84,
    Intensity = 92,
    Activate = 97,
    Master = 101,
    ArtNetEnabled = 102,
    Select = 103,
};
}

namespace TaskFunction
{
enum : std::int32_t
{
    Set = 0,
    Toggle = 1,
    Control = 2,
    InvertedControl = 3,
    ContinuousBounce = 15,
    StopContinuous = 16,
};
}

namespace TaskKind
{
enum : std::int32_t
{
    Selection = 6,
    Action = 9,
    Actionlist = 10,
    PlaybackFader = 11,
    Group = 17,
    Universe = 18,
    Programmer = 19,
    DashboardPlaybackFader = 21,
    DashboardPlaybackButton = 23,
};
}
