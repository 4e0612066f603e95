/*
 * Paints ramps from black to a hue, each pixel from its turned x distance to the centre. The phase
 * acts twice: it slides the ramps smoothly through m, while base moves the hue in steps. Nothing
 * is kept between renders.
 */
#include "engine/patterns/PatternRainbowBlinds.h"

#include "engine/patterns/PatternGeometry.h"
#include "utils/image/QuorvixImage.h"
#include "utils/patterns/PatternRenderState.h"

CPatternRainbowBlinds::CPatternRainbowBlinds(CPatternPage* page)
    : CPatternRainbow(page, 18)
{
}

void CPatternRainbowBlinds::Draw(CPatternRenderState& state, CQuorvixImage& image)
{
    const std::int64_t width = image.GetWidth();
    const std::int64_t height = image.GetHeight();
    const CPoint centre = GetCentre(image, state.Position);
    const float p = static_cast<float>(state.Time / state.Period);
    const float n = UnitOrZero(state.Custom3) * 9.0f + 1.0f;
    const float band = 2.0f * static_cast<float>(std::max(width, height)) / n;
    const float share = 1.0f / n;
    // The phase cut down to a multiple of 1 / n: with n = 4 and p = 0.6, trunc(2.4) is 2 and base
    // is 0.5.
    const float base = std::trunc(p / share) * share;
    // Runs from 1 down to 0.05; at 0.05 a ramp reaches the factor 1 already at m = 0.05.
    const auto slope = static_cast<float>(1.0 - 0.95 * UnitOrZero(state.Custom2));
    const double cx = centre.GetX() + 0.5;
    for (std::int64_t x = 0; x < width; ++x) {
        for (std::int64_t y = 0; y < height; ++y) {
            const SVector2 turned = TurnVector(static_cast<double>(x) + 0.5, static_cast<double>(y) + 0.5, state.Turn);
            double m = (turned.x - cx) / band - p;
            double q = base;
            // Each whole band the ramp is moved by shifts the hue by n.
            if (m < 0.0) {
                // Rounding up brings m into 0..1: -1.3 moves by two bands to 0.7.
                const double bands = std::ceil(-m);
                m += bands;
                q -= n * bands;
            }
            if (m > 1.0) {
                // The same from above: 2.4 moves by two bands to 0.4.
                const double bands = std::ceil(m - 1.0);
                m -= bands;
                q += n * bands;
            }
            q = WrapUnit(q);
            CColourRgba colour;
            if (std::isfinite(m) && std::isfinite(q))
                colour = RainbowColour(q, state.Colour).Scaled(static_cast<float>(m / slope)).Scaled(state.Intensity);
            image.SetPixelXY(static_cast<std::uint32_t>(x), static_cast<std::uint32_t>(y), colour);
        }
    }
}
