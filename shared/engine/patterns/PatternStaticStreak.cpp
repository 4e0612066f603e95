/*
 * Clears the picture to black, makes a head index from the phase and a length from Custom 2, and
 * lets WalkStreak hand pixel indexes to a lambda that colours them.
 */
#include "engine/patterns/PatternStaticStreak.h"

#include "engine/patterns/PatternGeometry.h"
#include "utils/image/QuorvixImage.h"
#include "utils/patterns/PatternRenderState.h"

#include <cmath>

CPatternStaticStreak::CPatternStaticStreak(CPatternPage* page)
    : CPattern(page, 1)
{
}

void CPatternStaticStreak::Draw(CPatternRenderState& state, CQuorvixImage& image)
{
    image.Fill(CColourRgba(), false);
    const float p = static_cast<float>(state.Time / state.Period);
    // A phase that is not finite leaves the picture black; NaN must not reach the integer
    // conversion below.
    if (!std::isfinite(p))
        return;
    const float phase = std::clamp(p, 0.0f, 1.0f);
    const float w = image.GetWidth();
    const float h = image.GetHeight();
    const auto head = static_cast<std::int64_t>(std::trunc(h * (w * phase)));
    // With 100 by 100 pixels and Custom 2 at 0.5 the streak is 2500 pixels long.
    const auto length =
        static_cast<std::int64_t>(std::trunc(h * (w * ((1.0f - UnitOrZero(state.Custom2)) * 0.5f))));
    const CColourRgba colour = state.Colour.Scaled(state.Intensity);
    // Straight into the buffer: the streak may cover most of the picture.
    CColourRgba* pixels = image.GetPixels();
    const auto count = static_cast<std::int64_t>(image.GetPixelCount());
    if (!pixels)
        return;
    // The range check is needed because the head equals the pixel count at phase 1.
    const auto paint = [pixels, count, colour](std::int64_t index, std::int64_t) {
        if (index >= 0 && index < count)
            pixels[index] = colour;
    };
    WalkStreak(image.GetWidth(), image.GetHeight(), head, length, paint);
}

void CPatternStaticStreak::ApplyTurn(CPatternRenderState&, CQuorvixImage&)
{
}
