/*
 * Draws spokes by comparing a pixel's angle, as a fraction of a turn, with evenly spaced spoke
 * positions. Draw adds the layer's turn to that fraction, LevelAt finds the nearest spoke and the
 * mixer makes the colour. Time is not read, and ApplyTurn does nothing because the turn is already
 * in the angle.
 */
#include "engine/patterns/PatternGradientRadial.h"

#include "engine/patterns/PatternGeometry.h"
#include "utils/image/QuorvixImage.h"
#include "utils/patterns/PatternRenderState.h"

CPatternGradientRadial::CPatternGradientRadial(CPatternPage* page)
    : CPattern(page, 3)
{
}

double CPatternGradientRadial::TurnOf(double vx, double vy)
{
    return TurnFractionOf(vx, vy);
}

float CPatternGradientRadial::LevelAt(double t, std::int32_t count, float halfWidth)
{
    // The spoke at fraction 0 is the first candidate; the loop adds the others.
    double d = t;
    for (std::int32_t k = 0; k < count; ++k) {
        const double e = 1.0 - static_cast<double>(k) / count;
        // The terms with 1.0 cover sums of fraction and turn beyond one turn. With 4 spokes and t
        // = 1.8, e = 0.75 puts a spoke at 1.75, so d is 0.05 and halfWidth 0.1 gives level 0.5.
        d = std::min({d, std::fabs(t - e), std::fabs(t + e), std::fabs(t - 1.0 - e), std::fabs(t - 1.0 + e)});
    }
    // Between spokes d can exceed halfWidth, so the level can be negative.
    return static_cast<float>((halfWidth - d) / halfWidth);
}

void CPatternGradientRadial::Draw(CPatternRenderState& state, CQuorvixImage& image)
{
    const std::int64_t width = image.GetWidth();
    const std::int64_t height = image.GetHeight();
    const CColourValue background = ColourParameter("Background");
    const CColourValue colour(state.Colour);
    const CPoint centre = GetCentre(image, state.Position);
    const auto count = static_cast<std::int32_t>(std::trunc(UnitOrZero(state.Custom3) * 9.0f + 1.0f));
    const auto halfWidth = static_cast<float>((1.0 - UnitOrZero(state.Custom2)) * 0.29 + 0.01);
    CLevelMixer mix(background, colour, state.Intensity);
    for (std::int64_t x = 0; x < width; ++x) {
        for (std::int64_t y = 0; y < height; ++y) {
            const SVector2 v = PixelVector(x, y, centre);
            const double t = std::fabs(TurnOf(v.x, v.y) + state.Turn);
            const float level = LevelAt(t, count, halfWidth);
            image.SetPixelAtPoint(CPoint(static_cast<std::int32_t>(x), static_cast<std::int32_t>(y)),
                                  mix(level));
        }
    }
}

void CPatternGradientRadial::ApplyTurn(CPatternRenderState&, CQuorvixImage&)
{
}
