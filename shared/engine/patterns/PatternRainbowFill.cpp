/*
 * Fills the picture with one rainbow colour taken from the phase: halfway through the period the
 * hue is 0.4995, and a phase that is not finite gives black.
 */
#include "engine/patterns/PatternRainbowFill.h"

#include "engine/patterns/PatternGeometry.h"
#include "utils/image/QuorvixImage.h"
#include "utils/patterns/PatternRenderState.h"

CPatternRainbowFill::CPatternRainbowFill(CPatternPage* page)
    : CPatternRainbow(page, 10)
{
}

void CPatternRainbowFill::Draw(CPatternRenderState& state, CQuorvixImage& image)
{
    const float p = static_cast<float>(state.Time / state.Period);
    image.Fill(std::isfinite(p) ? RainbowColour(p, state.Colour).Scaled(state.Intensity) : CColourRgba(), false);
}
