/*
 * Draws spiral arms by adding a pixel's relative distance from the centre to its angle. Render
 * hands the pixel vectors to LevelAt, which compares the sum with the layer's turn for each arm.
 * Time is not read, so the arms move only when the turn or another input changes.
 */
#include "engine/patterns/PatternGradientSpiral.h"

#include "engine/patterns/PatternGeometry.h"
#include "utils/image/QuorvixImage.h"
#include "utils/patterns/PatternRenderState.h"

CPatternGradientSpiral::CPatternGradientSpiral(CPatternPage* page)
    : CPattern(page, 4)
{
}

float CPatternGradientSpiral::LevelAt(double vx, double vy, double diagonal, std::int32_t count, float turn,
                                      float sharpness)
{
    // Moving outwards by one picture diagonal shifts the angle by a whole turn, which bends the
    // arms.
    double g = WrapUnit(TurnFractionOf(vx, vy) + std::sqrt(vx * vx + vy * vy) / diagonal);
    const double step = 1.0 / count;
    double h = 1.0;
    for (std::int32_t i = 0; i < count; ++i) {
        g = WrapUnit(g + step);
        // The terms with 1.0 measure across the wrap: g = 0.95 and turn 0.05 are 0.1 apart, not
        // 0.9.
        h = std::min({h, std::fabs(g - turn), std::fabs(g + 1.0 - turn), std::fabs(g - 1.0 - turn)});
    }
    if (!std::isfinite(g))
        return 0.0f;
    // With 2 arms the step is 0.5; h = 0.25, midway between arms, gives 0.5 at sharpness 1 and 0
    // at sharpness 2. Higher sharpness makes it negative there.
    return static_cast<float>(1.0 - h / (step / sharpness));
}

void CPatternGradientSpiral::Render(CPatternRenderState& state, CQuorvixImage& image)
{
    const std::int64_t width = image.GetWidth();
    const std::int64_t height = image.GetHeight();
    const CColourValue background = ColourParameter("Background");
    const CColourValue colour(state.Colour);
    const CPoint centre = GetCentre(image, state.Position);
    const auto count = static_cast<std::int32_t>(std::trunc(UnitOrZero(state.Custom3) * 10.0f + 1.0f));
    double diagonal = std::sqrt(static_cast<double>(width * width + height * height));
    if (diagonal == 0.0)
        diagonal = 1.0;
    const float sharpness = UnitOrZero(state.Custom2) * 9.0f + 1.0f;
    for (std::int64_t x = 0; x < width; ++x) {
        for (std::int64_t y = 0; y < height; ++y) {
            const SVector2 v = PixelVector(x, y, centre);
            const float level = LevelAt(v.x, v.y, diagonal, count, state.Turn, sharpness);
            image.SetPixelXY(static_cast<std::uint32_t>(x), static_cast<std::uint32_t>(y),
                             MixLevel(background, colour, level, state.Intensity));
        }
    }
}

void CPatternGradientSpiral::ApplyTurn(CPatternRenderState&, CQuorvixImage&)
{
}
