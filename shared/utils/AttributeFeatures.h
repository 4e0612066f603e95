#pragma once
#include <cstdint>
#include <string>

// The two closed vocabularies that type every attribute value. A feature is
// one controllable attribute of a fixture (ids 0 to 60); a wheel part is the
// family of attributes one personality wheel carries (ids 0 to 23). Both are
// stored in show and personality files by name, so an id never changes.
// Everything here is a constant table: safe from any thread.

namespace Feature {
enum : uint32_t
{
    Position = 0,
    Shape = 1,
    Speed = 2,
    Dimmer = 3,
    IntensityFx = 4,
    Shutter = 5,
    Iris = 6,
    IrisFx = 7,
    Focus = 8,
    Zoom = 9,
    Frost = 10,
    StrobeLinear = 11,
    StrobePulse = 12,
    StrobeRandom = 13,
    ColourRgb = 14,
    ColourMixFx = 15,
    ColourCmy = 16,
    Colour1 = 17,
    Colour2 = 18,
    Colour3 = 19,
    Colour1Scroll = 20,
    Colour2Scroll = 21,
    Colour3Scroll = 22,
    Colour1Random = 23,
    Colour2Random = 24,
    Colour3Random = 25,
    Ctc = 26,
    Gobo1 = 27,
    Gobo1Rotation = 28,
    Gobo2 = 29,
    Gobo2Rotation = 30,
    Gobo3 = 31,
    Gobo3Rotation = 32,
    GoboScroll = 33,
    GoboIndex = 34,
    GoboShake = 35,
    Prism = 36,
    PrismScroll = 37,
    PrismShake = 38,
    PrismRotation = 39,
    PrismIndex = 40,
    LampOn = 41,
    LampOff = 42,
    Reset = 43,
    Fog = 44,
    Fan = 45,
    Lad = 46,
    StandAlone = 47,
    Display = 48,
    Barrel = 49,
    Macro = 50,
    Frame = 51,
    Custom1 = 52,
    Custom2 = 53,
    Custom3 = 54,
    Custom4 = 55,
    Custom5 = 56,
    Custom6 = 57,
    Custom7 = 58,
    Custom8 = 59,
    Parked = 60,
};
constexpr uint32_t kCount = 61;
} // namespace Feature

namespace WheelPart {
enum : uint32_t
{
    Position = 0,
    Dimmer = 1,
    Shutter = 2,
    Iris = 3,
    Focus = 4,
    Zoom = 5,
    Frost = 6,
    ColourMix = 7,
    ColourFix = 8,
    Ctc = 9,
    Gobo = 10,
    Prism = 11,
    Lamp = 12,
    Reset = 13,
    Fog = 14,
    Fan = 15,
    Lad = 16,
    StandAlone = 17,
    Display = 18,
    Barrel = 19,
    Macro = 20,
    Frame = 21,
    Custom = 22,
    Parked = 23,
};
constexpr uint32_t kCount = 24;
} // namespace WheelPart

// The display name of a feature ("Position" .. "Parked"); empty above 60.
std::string FeatureName(uint32_t feature);

// The feature a display name names, ignoring letter case; a few names of
// earlier versions are taken too. 60 when no name of 0 to 59 matches, so
// "Parked" gives 60 as well.
uint32_t FeatureFromName(const std::string& text);

// The name a personality file uses for a feature; several features share one
// ("Colour" for the three colour wheels, "Strobe" for the three strobes).
// Empty above 60.
std::string FeatureFileName(uint32_t feature);

// The wheel part that carries a feature and which of several wheels of that
// part serves it (the second colour wheel is instance 1, Custom N is N-1).
// The instance is always written; above 60 it is 0 and the part is left as
// the caller set it.
void FeatureToPart(uint32_t feature, uint32_t& part, uint32_t& instance);

// The wheel part of a feature 0..60; other ids give the last part, Parked.
uint32_t FeatureWheelPart(uint32_t feature);

// The name of a wheel part ("Position" .. "Parked"); empty above 23.
std::string WheelPartName(uint32_t part);

// The first feature a wheel part carries; 0 for Position and for any part
// outside 1..23.
uint32_t WheelPartFirstFeature(uint32_t part);
