#include "engine/patterns/PatternRainbowLinear.h"

#include "engine/patterns/PatternGeometry.h"
#include "utils/image/QuorvixImage.h"
#include "utils/patterns/PatternRenderState.h"

CPatternRainbowLinear::CPatternRainbowLinear(CPatternPage* page)
    : CPatternRainbow(page, 11)
{
}

void CPatternRainbowLinear::Draw(CPatternRenderState& state, CQuorvixImage& image)
{
    const std::int64_t width = image.GetWidth();
    const std::int64_t height = image.GetHeight();
    const CPoint centre = GetCentre(image, state.Position);
    [[maybe_unused]] const float p = static_cast<float>(state.Time / state.Period);
    [[maybe_unused]] const float n = UnitOrZero(state.Custom3) * 9.0f + 1.0f;
    [[maybe_unused]] const auto whole = static_cast<std::int32_t>(std::trunc(n));
    [[maybe_unused]] const double diagonal = std::sqrt(static_cast<double>(width * width + height * height));
    const float length = static_cast<float>(2 * std::max(width, height)) / n;
    const double cx = centre.GetX() + 0.5;
    // The turn is the same for every pixel: its cosine and sine are taken once.
    const STurn turn(state.Turn);
    CHuePainter painter(state.Colour, state.Intensity);
    // Column by column, as the hue mostly runs along x: a column often
    // keeps one colour. Every pixel is written, straight into the buffer.
    CColourRgba* pixels = image.GetPixels();
    for (std::int64_t x = 0; x < width; ++x) {
        CColourRgba* pixel = pixels + x;
        for (std::int64_t y = 0; y < height; ++y, pixel += width) {
            const SVector2 turned = turn.Apply(static_cast<double>(x) + 0.5, static_cast<double>(y) + 0.5);
            const double t = WrapUnit((turned.x - cx) / length - p);
            *pixel = painter.ColourOf(t);
        }
    }
}
