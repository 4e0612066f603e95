/*
 * Colours each pixel by the larger of its two turned distances from the centre, which makes the
 * rings square. Subtracting the phase carries a given hue outwards as time goes on.
 */
#include "engine/patterns/PatternRainbowSquare.h"

#include "engine/patterns/PatternGeometry.h"
#include "utils/image/QuorvixImage.h"
#include "utils/patterns/PatternRenderState.h"

CPatternRainbowSquare::CPatternRainbowSquare(CPatternPage* page)
    : CPatternRainbow(page, 15)
{
}

void CPatternRainbowSquare::Draw(CPatternRenderState& state, CQuorvixImage& image)
{
    const std::int64_t width = image.GetWidth();
    const std::int64_t height = image.GetHeight();
    const CPoint centre = GetCentre(image, state.Position);
    [[maybe_unused]] const float p = static_cast<float>(state.Time / state.Period);
    [[maybe_unused]] const float n = UnitOrZero(state.Custom3) * 9.0f + 1.0f;
    [[maybe_unused]] const auto whole = static_cast<std::int32_t>(std::trunc(n));
    [[maybe_unused]] const double diagonal = std::sqrt(static_cast<double>(width * width + height * height));
    // Runs from 4 down to 0.01; the 0.01 keeps the divisor below above zero. With a diagonal of
    // 200, one hue cycle spans 400 pixels at 4 and one pixel at 0.01.
    const auto narrowing = static_cast<float>((1.0 - UnitOrZero(state.Custom2)) * 3.99 + 0.01);
    for (std::int64_t x = 0; x < width; ++x) {
        for (std::int64_t y = 0; y < height; ++y) {
            const SVector2 v = PixelVector(x, y, centre);
            // The vector already starts at the centre, so the squares turn about it.
            const SVector2 turned = TurnVector(v.x, v.y, state.Turn);
            const double m = std::fabs(turned.y) > std::fabs(turned.x) ? std::fabs(turned.y) : std::fabs(turned.x);
            const double t = WrapUnit(m / (diagonal * 0.5) / narrowing - p);
            SetHuePixel(image, x, y, t, state.Colour, state.Intensity);
        }
    }
}
