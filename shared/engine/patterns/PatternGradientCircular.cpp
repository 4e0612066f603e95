#include "engine/patterns/PatternGradientCircular.h"

#include "engine/patterns/PatternGeometry.h"
#include "utils/image/QuorvixImage.h"
#include "utils/patterns/PatternRenderState.h"

CPatternGradientCircular::CPatternGradientCircular(CPatternPage* page)
    : CPatternGradient(page, 5)
{
}

float CPatternGradientCircular::LevelAt(double r, float phase, std::int32_t count, float halfWidth)
{
    double e = halfWidth;
    for (std::int32_t i = 0; i < count; ++i) {
        double l = static_cast<double>(i) / count + phase;
        if (l > 1.0)
            l -= std::ceil(l - 1.0);
        e = std::min(e, std::fabs(l * 2.2 - 0.5 - r));
    }
    return static_cast<float>((halfWidth - std::min<double>(halfWidth, e)) / halfWidth);
}

void CPatternGradientCircular::Draw(CPatternRenderState& state, CQuorvixImage& image)
{
    const std::int64_t width = image.GetWidth();
    const std::int64_t height = image.GetHeight();
    const CColourValue background = ColourParameter("Background");
    const CColourValue colour(state.Colour);
    const CPoint centre = GetCentre(image, state.Position);
    const float phase = static_cast<float>(state.Time / state.Period);
    const auto count = static_cast<std::int32_t>(std::trunc(UnitOrZero(state.Custom3) * 9.0f)) + 1;
    const auto halfWidth = static_cast<float>((1.0 - UnitOrZero(state.Custom2)) * 0.39 + 0.01);
    CLevelMixer mix(background, colour, state.Intensity);
    // Row by row, every pixel written straight into the buffer.
    CColourRgba* pixel = image.GetPixels();
    for (std::int64_t y = 0; y < height; ++y) {
        const double fy = (static_cast<double>(y) + 0.5 - centre.GetY()) / static_cast<double>(height);
        for (std::int64_t x = 0; x < width; ++x, ++pixel) {
            const double fx = (static_cast<double>(x) + 0.5 - centre.GetX()) / static_cast<double>(width);
            const float level = LevelAt(std::sqrt(fx * fx + fy * fy), phase, count, halfWidth);
            *pixel = mix(level);
        }
    }
}
