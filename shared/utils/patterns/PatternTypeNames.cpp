/*
 * Translates between pattern type numbers and their names. A name is looked up among the older
 * names first and then among the current ones, while a number always gives the current name:
 * "ZigZag" reads as 7, which is written back as "Gradient Scan".
 */
#include "utils/patterns/PatternTypeNames.h"

#include "utils/text/NameTable.h"

#include <iterator>

namespace {
// The position is the type's number, and kOlderNames refers to these positions: a name inserted in
// the middle shifts the numbers there too.
constexpr const char* kPatternTypeNames[] = {
    "Static Fill",
    "Static Streak",
    "Static Swirl",
    "Gradient Radial",
    "Gradient Spiral",
    "Gradient Circular",
    "Gradient Square",
    "Gradient Scan",
    "Gradient Streak",
    "Gradient Blinds",
    "Rainbow Fill",
    "Rainbow Linear",
    "Rainbow Radial",
    "Rainbow Spiral",
    "Rainbow Circular",
    "Rainbow Square",
    "Rainbow Scan",
    "Rainbow Streak",
    "Rainbow Blinds",
    "Matrix",
    "Twinkle",
    "Sinus",
    "Text Static",
    "Text Scrolling",
    "Checkerboard",
    "Fire",
    "Confetti",
    "Equalizer",
    "Image",
    "Movie",
    "Video Capture",
    "Unknown",
};
// Checks the count only; a changed order goes unnoticed.
static_assert(std::size(kPatternTypeNames) == kPatternTypeUnknown + 1);

struct OlderName {
    const char* name;
    int type;
};
// Tried before the current names, in this order.
constexpr OlderName kOlderNames[] = {
    {"Spiral", 13},
    {"Spectrum Scan", 16},
    {"Spectrum", 10},
    {"Centrillic", 5},
    {"Vortex", 4},
    {"Fill", 0},
    {"Circular Fill", 2},
    {"ZigZag", 7},
    {"Scan", 7},
};
} // namespace

std::string PatternTypeName(int type)
{
    return NameOfNumber(kPatternTypeNames, type);
}

int PatternTypeFromName(const std::string& text)
{
    for (const OlderName& older : kOlderNames) {
        if (CompareNoCase(older.name, text) == 0)
            return older.type;
    }
    return NumberOfName(kPatternTypeNames, kPatternTypeUnknown - 1, text, kPatternTypeUnknown);
}
