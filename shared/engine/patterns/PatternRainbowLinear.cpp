#include "engine/patterns/PatternRainbowLinear.h"

#include "engine/patterns/PatternGeometry.h"
#include "utils/image/QuorvixImage.h"
#include "utils/patterns/PatternRenderState.h"

#include <algorithm>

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
    CColourRgba* pixels = image.GetPixels();
    if (width <= 0 || height <= 0 || !pixels)
        return;
    if (turn.s == 0.0) {
        // Unturned, the hue runs along x alone: the first row is painted
        // and the others are its copies.
        for (std::int64_t x = 0; x < width; ++x) {
            const SVector2 turned = turn.Apply(static_cast<double>(x) + 0.5, 0.5);
            pixels[x] = painter.ColourOf(WrapUnit((turned.x - cx) / length - p));
        }
        for (std::int64_t y = 1; y < height; ++y)
            std::copy_n(pixels, width, pixels + y * width);
        return;
    }
    // Row by row, every pixel written straight into the buffer.
    CColourRgba* pixel = pixels;
    for (std::int64_t y = 0; y < height; ++y)
        for (std::int64_t x = 0; x < width; ++x, ++pixel) {
            const SVector2 turned = turn.Apply(static_cast<double>(x) + 0.5, static_cast<double>(y) + 0.5);
            *pixel = painter.ColourOf(WrapUnit((turned.x - cx) / length - p));
        }
}
