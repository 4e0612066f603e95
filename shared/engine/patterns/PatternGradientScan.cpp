/*
 * Draws parallel soft stripes that travel along the direction u. Draw derives the spacing, phase,
 * sharpness and two turned axes once; LevelAt then measures a pixel's distance to a row of lines
 * along l and keeps the brightest result.
 */
#include "engine/patterns/PatternGradientScan.h"

#include "engine/patterns/PatternGeometry.h"
#include "utils/image/QuorvixImage.h"
#include "utils/patterns/PatternRenderState.h"

CPatternGradientScan::CPatternGradientScan(CPatternPage* page)
    : CPatternGradient(page, 7)
{
}

float CPatternGradientScan::LevelAt(double px, double py, double cx, double cy, double ux, double uy, double lx,
                                    double ly, std::int32_t spacing, std::int32_t count, float phase,
                                    float sharpness)
{
    const double s = spacing;
    // Starting at zero leaves pixels beyond the reach of the stripes at the background level.
    double level = 0.0;
    for (std::int32_t i = -3; i <= count; ++i) {
        // Neighbouring stripes lie two spacings apart, so at phase 1 a stripe stands where the
        // next one stood at phase 0. With spacing 100, stripes 0 and 1 lie at -100 and 100 from
        // the centre at phase 0, and at -50 and 150 at phase 0.25.
        const double along = (i + static_cast<double>(phase)) * 2.0 * s;
        const double pointX = cx - s * ux + along * ux;
        const double pointY = cy - s * uy + along * uy;
        const double vx = px - pointX;
        const double vy = py - pointY;
        const double length = std::sqrt(vx * vx + vy * vy);
        const double cosine = (lx * vx + ly * vy) / (std::sqrt(lx * lx + ly * ly) * length);
        // Rounding can push the cosine just past 1, and a pixel exactly on the point gives 0 / 0.
        // Both fail the range test and take angle 0, hence distance 0, instead of spreading a NaN.
        const double angle = cosine >= -1.0 && cosine <= 1.0 ? std::acos(cosine) : 0.0;
        const double d = length * std::sin(angle);
        // With spacing 100 and sharpness 2, a pixel 25 away gets 1 - 50 / 100 = 0.5.
        level = std::max(level, 1.0 - std::fabs(d * sharpness) / s);
    }
    return static_cast<float>(level);
}

void CPatternGradientScan::Draw(CPatternRenderState& state, CQuorvixImage& image)
{
    const std::int64_t width = image.GetWidth();
    const std::int64_t height = image.GetHeight();
    const CColourValue background = ColourParameter("Background");
    const auto count = static_cast<std::int32_t>(std::trunc(UnitOrZero(state.Custom3) * 9.0f + 1.0f));
    // Divided in whole numbers: 1920 pixels and 10 stripes give 192. LevelAt divides by this
    // value, so zero must not reach it.
    const auto spacing = static_cast<std::int32_t>(std::max(width, height) / count);
    // A picture smaller than the stripe count has no room for a stripe.
    if (spacing == 0) {
        image.Fill(background.ToRgba(), false);
        return;
    }
    const CColourValue colour(state.Colour);
    const CPoint centre = GetCentre(image, state.Position);
    float phase = static_cast<float>(state.Time / state.Period);
    // Folds the cycle: phases 0, 0.25, 0.5, 0.75 and 1 become 0, 0.5, 1, 0.5 and 0, so the stripes
    // run out and back without a jump.
    if (FlagParameter("Bounce"))
        phase = 1.0f - std::fabs(2.0f * phase - 1.0f);
    const float sharpness = UnitOrZero(state.Custom2) * 9.0f + 1.0f;
    const SVector2 u = TurnVector(1.0, 0.0, state.Turn);
    const SVector2 l = TurnVector(0.0, 1.0, state.Turn);
    const double cx = centre.GetX() + 0.5;
    const double cy = centre.GetY() + 0.5;
    for (std::int64_t x = 0; x < width; ++x) {
        for (std::int64_t y = 0; y < height; ++y) {
            const float level = LevelAt(static_cast<double>(x) + 0.5, static_cast<double>(y) + 0.5, cx, cy, u.x, u.y,
                                        l.x, l.y, spacing, count, phase, sharpness);
            image.SetPixelAtPoint(CPoint(static_cast<std::int32_t>(x), static_cast<std::int32_t>(y)),
                                  MixLevel(background, colour, level, state.Intensity));
        }
    }
}
