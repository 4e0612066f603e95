/*
 * Draws a streak over a plain background, treating the picture as one long run of pixel indexes.
 * Draw fills the picture first, and WalkStreak then calls back with an index and a step for the
 * pixels to colour.
 */
#include "engine/patterns/PatternGradientStreak.h"

#include "engine/patterns/PatternGeometry.h"
#include "utils/image/QuorvixImage.h"
#include "utils/patterns/PatternRenderState.h"

CPatternGradientStreak::CPatternGradientStreak(CPatternPage* page)
    : CPatternGradient(page, 8)
{
}

void CPatternGradientStreak::Draw(CPatternRenderState& state, CQuorvixImage& image)
{
    const CColourValue background = ColourParameter("Background");
    image.Fill(background.ToRgba(), false);
    const float p = static_cast<float>(state.Time / state.Period);
    // A period of zero can give a phase that is not finite; the picture then stays plain
    // background.
    if (!std::isfinite(p))
        return;
    const float phase = std::clamp(p, 0.0f, 1.0f);
    const float w = image.GetWidth();
    const float h = image.GetHeight();
    const auto head = static_cast<std::int64_t>(std::trunc(h * (w * phase)));
    // Up to half of the pixels, and at least 1 because the fraction below divides by it.
    const auto length = std::max<std::int64_t>(
        1, static_cast<std::int64_t>(std::trunc(h * (w * ((1.0f - UnitOrZero(state.Custom2)) * 0.5f)))));
    const CColourValue colour(state.Colour.Scaled(state.Intensity));
    WalkStreak(image.GetWidth(), image.GetHeight(), head, length, [&](std::int64_t index, std::int64_t step) {
        if (index < 0 || index >= static_cast<std::int64_t>(image.GetPixelCount()))
            return;
        // Fades with the step: at length 500, step 0 gives the full colour and step 250 gives
        // half.
        const float fraction = static_cast<float>(length - step) / static_cast<float>(length);
        image.SetPixelAt(static_cast<std::uint32_t>(index), CColourValue::Mix(background, colour, fraction).ToRgba());
    });
}
