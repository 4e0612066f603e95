/*
 * Draws one line per column, with its brightness from a sine over the picture's width. The wave
 * spans exactly one picture, so its right end meets its left end while it moves.
 */
#include "engine/patterns/PatternSinus.h"

#include "engine/patterns/GeneratorInputs.h"
#include "utils/image/QuorvixImage.h"
#include "utils/patterns/PatternRenderState.h"

#include <cmath>
#include <numbers>

CPatternSinus::CPatternSinus(CPatternPage* page)
    : CPattern(page, 21)
{
}

void CPatternSinus::Draw(CPatternRenderState& state, CQuorvixImage& image)
{
    const std::uint32_t width = image.GetWidth();
    const std::int32_t height = image.GetHeight();
    if (width == 0)
        return;
    constexpr float kCircle = 2.0f * std::numbers::pi_v<float>;
    const float phi = PhaseOf(state) * kCircle;
    for (std::uint32_t x = 0; x < width; ++x) {
        // Subtracting phi moves the crest right: it stands at a quarter of the width at phase 0
        // and at half at phase 0.25.
        const float angle = static_cast<float>(x) / static_cast<float>(width) * kCircle - phi;
        // The sine of the single-precision angle, taken in double.
        const float s = static_cast<float>(std::sin(static_cast<double>(angle)));
        // Maps the sine from -1..1 to 0..1 before the intensity dims it.
        const CColourRgba colour = state.Colour.Scaled((s * 0.5f + 0.5f) * state.Intensity);
        const auto column = static_cast<std::int32_t>(x);
        image.DrawLine(column, 0, column, height, colour);
    }
}

void CPatternSinus::ApplyTurn(CPatternRenderState&, CQuorvixImage&)
{
}
