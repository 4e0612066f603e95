#include "engine/units/DmxConversion.h"

#include <cmath>

namespace {

uint32_t SixteenBit(float fraction)
{
    // A fraction past 1 would wrap to a low byte: it plays as full.
    if (std::isnan(fraction) || fraction <= 0.0f)
        return 0;
    if (fraction >= 1.0f)
        return 65535;
    return static_cast<uint32_t>(fraction * 65535.0f);
}

} // namespace

void SplitCoarseFine(float fraction, uint8_t& coarse, uint8_t& fine)
{
    const uint32_t v = SixteenBit(fraction);
    coarse = static_cast<uint8_t>((v >> 8) & 0xFFu);
    fine = static_cast<uint8_t>(v & 0xFFu);
}

