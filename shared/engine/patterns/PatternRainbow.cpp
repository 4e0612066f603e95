/*
 * Turns a hue position into a limited colour and writes single pixels. The derived generators work
 * out the position; both pixel writers get their colour through RainbowColour.
 */
#include "engine/patterns/PatternRainbow.h"

#include "utils/image/QuorvixImage.h"

#include <cmath>

CPatternRainbow::CPatternRainbow(CPatternPage* page, std::int32_t type)
    : CPattern(page, type)
{
}

void CPatternRainbow::ApplyTurn(CPatternRenderState&, CQuorvixImage&)
{
}

CColourRgba CPatternRainbow::RainbowColour(double t, const CColourRgba& limit)
{
    CColourRgba colour;
    colour.SetHsl(t * 0.999, 1.0, 0.5);
    // The limit cuts each channel after the hue is made: pure red under a limit of (0, 255, 255)
    // becomes black.
    colour.MinInPlace(limit);
    return colour;
}

void CPatternRainbow::CHuePainter::Paint(CQuorvixImage& image, std::int64_t x, std::int64_t y, double t)
{
    image.SetPixelXY(static_cast<std::uint32_t>(x), static_cast<std::uint32_t>(y), ColourOf(t));
}

void CPatternRainbow::SetHuePixel(CQuorvixImage& image, std::int64_t x, std::int64_t y, double t,
                                  const CColourRgba& limit, float intensity)
{
    // Tested before RainbowColour, since a Period of zero can make a caller's phase infinite or
    // NaN.
    const CColourRgba colour = std::isfinite(t) ? RainbowColour(t, limit).Scaled(intensity) : CColourRgba();
    image.SetPixelXY(static_cast<std::uint32_t>(x), static_cast<std::uint32_t>(y), colour);
}
