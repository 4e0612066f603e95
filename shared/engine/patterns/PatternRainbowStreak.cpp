/*
 * Clears the picture, then walks back through the pixel indexes from a head set by the phase,
 * painting one white pixel and a tail that fades while it goes round the hue circle. The paint
 * lambda carries the state of the walk: each call uses up one count of the tail.
 */
#include "engine/patterns/PatternRainbowStreak.h"

#include "engine/patterns/PatternGeometry.h"
#include "utils/image/QuorvixImage.h"
#include "utils/patterns/PatternRenderState.h"

CPatternRainbowStreak::CPatternRainbowStreak(CPatternPage* page)
    : CPatternRainbow(page, 17)
{
}

void CPatternRainbowStreak::Draw(CPatternRenderState& state, CQuorvixImage& image)
{
    image.Fill(CColourRgba(), false);
    const std::int64_t width = image.GetWidth();
    const std::int64_t height = image.GetHeight();
    const float p = static_cast<float>(state.Time / state.Period);
    // The width divides below, and NaN would pass through std::clamp into an integer conversion.
    if (width == 0 || height == 0 || !std::isfinite(p))
        return;
    const float phase = std::clamp(p, 0.0f, 1.0f);
    const auto head = static_cast<std::int64_t>(
        std::trunc(static_cast<float>(width) * phase * static_cast<float>(height)));
    // At most half of the pixels, and at least 1 because it is a divisor.
    const auto tail = std::max<std::int64_t>(
        1, static_cast<std::int64_t>(std::trunc(static_cast<double>(width) *
                                                (1.0 - static_cast<double>(UnitOrZero(state.Custom2))) * 0.5 *
                                                static_cast<double>(height))));
    std::int64_t counter = tail;
    bool first = true;
    const auto paint = [&](std::int64_t index) {
        CColourRgba colour(255, 255, 255);
        if (!first) {
            // With a tail of 4, the first call after the head has counter 3: hue 0.25 at
            // brightness 0.75.
            const double fraction = static_cast<double>(counter) / static_cast<double>(tail);
            colour = RainbowColour(1.0 - fraction, state.Colour)
                         .Scaled(static_cast<float>(counter) / static_cast<float>(tail))
                         .Scaled(state.Intensity);
        }
        first = false;
        --counter;
        // At phase 1 the head equals the pixel count, one past the last pixel.
        if (index >= 0 && index < width * height)
            image.SetPixelAt(static_cast<std::uint32_t>(index), colour);
    };
    const std::int64_t row = head / width;
    const std::int64_t column = head % width;
    std::int64_t index = head;
    // On an odd row the head runs from right to left: with width 10 and head 13, pixels 17 to 19
    // are painted and the walk goes on from 9.
    if (row % 2 == 1) {
        for (std::int64_t i = width * (row + 1) - column; i < width * (row + 1); ++i)
            paint(i);
        index = width * row - 1;
    }
    while (counter > 0) {
        // Past pixel 0 the tail goes on from the last pixel.
        if (index < 0)
            index = width * height - 1;
        paint(index);
        --index;
    }
}
