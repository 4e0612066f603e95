/*
 * Colours each pixel from its angle around the centre less its distance from it, so that equal
 * hues lie along spiral arms. Every pixel is worked out alone from the render state and the
 * picture's size.
 */
#include "engine/patterns/PatternRainbowSpiral.h"

#include "engine/patterns/PatternGeometry.h"
#include "utils/image/QuorvixImage.h"
#include "utils/patterns/PatternRenderState.h"

CPatternRainbowSpiral::CPatternRainbowSpiral(CPatternPage* page)
    : CPatternRainbow(page, 13)
{
}

void CPatternRainbowSpiral::Draw(CPatternRenderState& state, CQuorvixImage& image)
{
    const std::int64_t width = image.GetWidth();
    const std::int64_t height = image.GetHeight();
    const CPoint centre = GetCentre(image, state.Position);
    [[maybe_unused]] const float p = static_cast<float>(state.Time / state.Period);
    [[maybe_unused]] const float n = UnitOrZero(state.Custom3) * 9.0f + 1.0f;
    [[maybe_unused]] const auto whole = static_cast<std::int32_t>(std::trunc(n));
    [[maybe_unused]] const double diagonal = std::sqrt(static_cast<double>(width * width + height * height));

    for (std::int64_t x = 0; x < width; ++x) {
        for (std::int64_t y = 0; y < height; ++y) {
            const SVector2 v = PixelVector(x, y, centre);
            // A whole factor makes one turn around the centre add whole hue cycles, so the arms
            // close without a seam. With whole = 3 and no turn, a quarter turn at a tenth of the
            // diagonal gives 3 * (0.25 - 0.1) = 0.45.
            const double t =
                WrapUnit(whole * (TurnFractionOf(v.x, v.y) + state.Turn - std::sqrt(v.x * v.x + v.y * v.y) / diagonal));
            SetHuePixel(image, x, y, t, state.Colour, state.Intensity);
        }
    }
}
