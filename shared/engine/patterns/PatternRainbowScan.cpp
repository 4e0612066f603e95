/*
 * Draws a soft horizontal bar whose place and hue both come from the phase. One colour is made per
 * render, and each row scales it by its distance from the middle of the bar.
 */
#include "engine/patterns/PatternRainbowScan.h"

#include "engine/patterns/PatternGeometry.h"
#include "utils/image/QuorvixImage.h"
#include "utils/patterns/PatternRenderState.h"

CPatternRainbowScan::CPatternRainbowScan(CPatternPage* page)
    : CPatternRainbow(page, 16)
{
}

void CPatternRainbowScan::Draw(CPatternRenderState& state, CQuorvixImage& image)
{
    const std::int64_t width = image.GetWidth();
    const std::int64_t height = image.GetHeight();
    float b = static_cast<float>(state.Time / state.Period);
    // Folds the phase: 0.25 gives 0.5, 0.5 gives 1 and 0.75 gives 0.5 again.
    if (FlagParameter("Bounce"))
        b = 1.0f - std::fabs(2.0f * b - 1.0f);
    // Not limited by the layer colour: full intensity is white.
    CColourRgba colour;
    colour.SetHsl(b * 0.999, 0.5, state.Intensity);
    for (std::int64_t x = 0; x < width; ++x) {
        for (std::int64_t y = 0; y < height; ++y) {
            const float row = static_cast<float>(y) / static_cast<float>(height);
            // The share is 1 on the bar's middle, 0.5 at 0.05 of the height away and 0 from 0.1
            // on.
            const float level = (1.0f - std::min(std::fabs(row - b), 0.1f) / 0.1f) * state.Intensity;
            image.SetPixelXY(static_cast<std::uint32_t>(x), static_cast<std::uint32_t>(y), colour.Scaled(level));
        }
    }
}
