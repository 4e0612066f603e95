/*
 * Draws a square ring that grows with the phase. Draw turns the vector from the centre to a pixel,
 * takes its larger component, which is constant along a square outline, and lets LevelAt compare
 * it with the ring's place in the cycle.
 */
#include "engine/patterns/PatternGradientSquare.h"

#include "engine/patterns/PatternGeometry.h"
#include "utils/image/QuorvixImage.h"
#include "utils/patterns/PatternRenderState.h"

CPatternGradientSquare::CPatternGradientSquare(CPatternPage* page)
    : CPatternGradient(page, 6)
{
}

float CPatternGradientSquare::LevelAt(double m, double diagonal, float phase, float halfWidth)
{
    // Is 1 at the centre and 0 at half the diagonal, falling below 0 farther out.
    const double q = 1.0 - m / (diagonal * 0.5);
    // The ring lies where q + phase is 0, 1 or 2, so it joins up as the cycle restarts. With
    // diagonal 1000 and phase 0.25, m = 125 gives q = 0.75 and sits on the ring.
    const double d = std::min({std::fabs(q + phase), std::fabs(q - 1.0 + phase), std::fabs(q - 2.0 + phase)});
    // Not limited at 0: pixels farther than halfWidth from the ring get a negative level.
    return static_cast<float>((halfWidth - d) / halfWidth);
}

void CPatternGradientSquare::Draw(CPatternRenderState& state, CQuorvixImage& image)
{
    const std::int64_t width = image.GetWidth();
    const std::int64_t height = image.GetHeight();
    const CColourValue background = ColourParameter("Background");
    const CColourValue colour(state.Colour);
    const CPoint centre = GetCentre(image, state.Position);
    const float phase = static_cast<float>(state.Time / state.Period);
    const double diagonal = std::sqrt(static_cast<double>(width * width + height * height));
    const auto halfWidth = static_cast<float>((1.0 - UnitOrZero(state.Custom2)) * 0.29 + 0.01);
    for (std::int64_t x = 0; x < width; ++x) {
        for (std::int64_t y = 0; y < height; ++y) {
            const SVector2 p = PixelVector(x, y, centre);
            const SVector2 v = TurnVector(p.x, p.y, state.Turn);
            const double m = std::fabs(v.y) > std::fabs(v.x) ? std::fabs(v.y) : std::fabs(v.x);
            const float level = LevelAt(m, diagonal, phase, halfWidth);
            image.SetPixelAtPoint(CPoint(static_cast<std::int32_t>(x), static_cast<std::int32_t>(y)),
                                  MixLevel(background, colour, level, state.Intensity));
        }
    }
}
