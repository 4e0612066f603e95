#pragma once
// What the palette roads over patched test fixtures share: the fixture they
// patch and the colours its cyan, magenta and yellow channels show.

#include "utils/argument/Argument.h"
#include "utils/colour/ColourRgba.h"

#include <array>
#include <cstdint>

namespace paletteroad {

inline constexpr const char* kCmySpot = "\"Test Units A\" \"CMY Spot\" \"-\" \"-1\"";
// The CMY Spot mixes its colour as Colour CMY, from an RGB value; its cyan,
// magenta and yellow channels follow its two dimmer channels and its shutter.
inline constexpr uint32_t kColourCmy = 16;
inline constexpr uint32_t kCyanOffset = 3;

using Cmy = std::array<int, 3>;
inline const Cmy kRed{0, 255, 255};
inline const Cmy kBlue{255, 255, 0};
inline const Cmy kGreen{255, 0, 255};
inline const Cmy kYellow{0, 0, 255};

inline CArgument Colour(uint8_t red, uint8_t green, uint8_t blue)
{
    return CArgument::CArgumentOfColourRgba(CColourRgba(red, green, blue));
}

} // namespace paletteroad
