/*
 * Gives the default duration and the default parameters for a pattern type number. Small helpers
 * pair a label with a default of a fixed kind, and the two switches pick by type; a type without
 * its own case gets the common duration and an empty parameter list.
 */
#include "engine/patterns/PatternParameterTable.h"

#include "engine/patterns/BasePattern.h"
#include "utils/colour/ColourRgba.h"

namespace {

// A default-constructed colour, the same value PatternMatrix.cpp uses as black.
CBasePatternParameter Background()
{
    return CBasePatternParameter::CBasePatternParameterOf("Background",
                                                          CArgument::CArgumentOfColourRgba(CColourRgba()));
}

CBasePatternParameter Flag(const char* label, bool on)
{
    return CBasePatternParameter::CBasePatternParameterOf(label, CArgument::CArgumentOfBool(on));
}

CBasePatternParameter Text(const char* label, const char* text)
{
    return CBasePatternParameter::CBasePatternParameterOf(label, CArgument::CArgumentOfString(text));
}

CBasePatternParameter Level(const char* label, float level)
{
    return CBasePatternParameter::CBasePatternParameterOf(label, CArgument::CArgumentOfFloat(level));
}

// The number is stored as Unsigned, so a parameter made with this kind refuses a Float in
// CPatternParameter::SetValue.
CBasePatternParameter Number(const char* label, std::uint32_t number)
{
    return CBasePatternParameter::CBasePatternParameterOf(label, CArgument::CArgumentOfUnsigned(number));
}

// Stored as a Path and not a String: CPatternParameter::SetValue lets a Path take a String, but
// not the reverse.
CBasePatternParameter Path(const char* label)
{
    return CBasePatternParameter::CBasePatternParameterOf(label, CArgument::CArgumentOfPath(""));
}

} // namespace

float PatternDurationOfType(std::int32_t type)
{
    // The numbers must agree with those the pattern classes hand to their base, as CPatternMatrix
    // does with 19.
    switch (type) {
    case 16: // Rainbow Scan
        return 30.0f;
    case 27: // Equalizer
        return 0.3f;
    default:
        return CBasePattern::kDefaultDuration;
    }
}

std::vector<CBasePatternParameter> PatternParametersOfType(std::int32_t type)
{
    // The list is built anew on each call, so a caller may alter its copy freely. Labels are
    // lookup keys as well as names: changing one here without the generator that asks for it
    // breaks the link.
    switch (type) {
    case 3: // Gradient Radial
    case 4: // Gradient Spiral
    case 5: // Gradient Circular
    case 6: // Gradient Square
    case 8: // Gradient Streak
        return {Background()};
    case 7: // Gradient Scan
    case 9: // Gradient Blinds
        return {Background(), Flag("Bounce", false)};
    case 16: // Rainbow Scan
        return {Flag("Bounce", false)};
    // CPatternMatrix finds both by these exact labels. Thickness 0 gives drops one row long (0 *
    // (height - 1) + 1), and Overlap lets a column start a drop while another is falling.
    case 19: // Matrix
        return {Level("Thickness", 0.0f), Flag("Overlap", true)};
    case 22: // Text Static
        return {Text("Font", "Arial"), Text("Text", "StagorinPro"), Flag("Vertical", false)};
    case 23: // Text Scrolling
        return {Text("Font", "Arial"), Text("Text", "StagorinPro"), Flag("Vertical", false),
                Number("Orientation", 0)};
    case 26: // Confetti
        return {Flag("Random colour", true)};
    case 27: // Equalizer
        return {Flag("Random", true), Flag("Grayscale", true)};
    case 28: // Image
        return {Path("Path"), Flag("Stretch", false)};
    // Stretch starts on here and for type 30, but off for type 28.
    case 29: // Movie
        return {Path("Path"), Flag("Repeat", false), Flag("Stretch", true), Level("Saturation", 0.0f)};
    case 30: // Video Capture
        return {Number("Input", 0), Flag("Stretch", true), Level("Saturation", 0.0f)};
    default:
        return {};
    }
}
