/*
 * Paints repeating ramps from the background to the layer colour. Draw works out band width, phase
 * and slope once, then turns each pixel centre and passes its horizontal offset to LevelAt, whose
 * level MixLevel makes into a colour.
 */
#include "engine/patterns/PatternGradientBlinds.h"

#include "engine/patterns/PatternGeometry.h"
#include "utils/image/QuorvixImage.h"
#include "utils/patterns/PatternRenderState.h"

CPatternGradientBlinds::CPatternGradientBlinds(CPatternPage* page)
    : CPatternGradient(page, 9)
{
}

float CPatternGradientBlinds::LevelAt(double vx, float band, float phase, float slope)
{
    // With band 100 and phase 0 an offset of 25 gives 0.25; slope 0.5 makes that level 0.5. A
    // slope below 1 can lift the level above 1.
    const double e = WrapUnit(vx / band - phase);
    return static_cast<float>(e / slope);
}

void CPatternGradientBlinds::Draw(CPatternRenderState& state, CQuorvixImage& image)
{
    const std::int64_t width = image.GetWidth();
    const std::int64_t height = image.GetHeight();
    const CColourValue background = ColourParameter("Background");
    const auto count = static_cast<std::int64_t>(std::trunc(UnitOrZero(state.Custom3) * 9.0f + 1.0f));
    // The division is in whole numbers: 1920 x 1080 with 10 bands gives 3840 / 10 = 384, while a 4
    // x 4 picture gives 8 / 10 = 0, by which LevelAt could not divide.
    const auto band = static_cast<float>((2 * std::max(width, height)) / count);
    // A picture too small for one band shows the background.
    if (band == 0.0f) {
        image.Fill(background.ToRgba(), false);
        return;
    }
    const CColourValue colour(state.Colour);
    const CPoint centre = GetCentre(image, state.Position);
    const float phase = static_cast<float>(state.Time / state.Period);
    // Goes from 1 down to 0.05, so it never reaches zero as a divisor.
    const auto slope = static_cast<float>(1.0 - 0.95 * UnitOrZero(state.Custom2));
    for (std::int64_t x = 0; x < width; ++x) {
        for (std::int64_t y = 0; y < height; ++y) {
            const SVector2 p = TurnVector(static_cast<double>(x) + 0.5, static_cast<double>(y) + 0.5, state.Turn);
            const double vx = p.x - (centre.GetX() + 0.5);
            const float level = LevelAt(vx, band, phase, slope);
            image.SetPixelAtPoint(CPoint(static_cast<std::int32_t>(x), static_cast<std::int32_t>(y)),
                                  MixLevel(background, colour, level, state.Intensity));
        }
    }
}
