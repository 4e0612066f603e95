#include "engine/patterns/PatternCheckerboard.h"

#include "engine/patterns/GeneratorInputs.h"
#include "utils/image/QuorvixImage.h"
#include "utils/patterns/PatternRenderState.h"

#include <cmath>

CPatternCheckerboard::CPatternCheckerboard(CPatternPage* page)
    : CPattern(page, 24)
{
}

void CPatternCheckerboard::Draw(CPatternRenderState& state, CQuorvixImage& image)
{
    const CColourRgba black;
    const float q = 2.0f * PhaseOf(state);
    // The share of each half-cycle spent cross-fading.
    const float s = 1.0f - UnitControl(state.Custom2);
    CColourRgba a;
    CColourRgba b;
    if (q < 1.0f) {
        const float t = s > 0.0f && q < s ? q / s : 1.0f;
        a = CColourRgba::Mix(state.Colour, black, t);
        b = CColourRgba::Mix(state.Colour, black, 1.0f - t);
    } else {
        const float u = q - 1.0f;
        const float t = s > 0.0f && u < s ? u / s : 1.0f;
        a = CColourRgba::Mix(state.Colour, black, 1.0f - t);
        b = CColourRgba::Mix(state.Colour, black, t);
    }
    a.ScaleInPlace(state.Intensity);
    b.ScaleInPlace(state.Intensity);

    const std::uint32_t width = image.GetWidth();
    const std::uint32_t height = image.GetHeight();
    // On a picture one pixel wide the width less two wraps around, which
    // makes a cell larger than any picture; counted in 64 bits it stays one.
    const std::uint32_t half = (width - 2u) / 2u;
    const auto cell = static_cast<std::int64_t>(
                          std::trunc((1.0f - UnitControl(state.Custom3)) * static_cast<float>(half))) +
                      1;
    for (std::uint32_t y = 0; y < height; ++y) {
        CColourRgba* row = image.GetRow(y);
        const std::int64_t cellRow = y / cell;
        for (std::uint32_t x = 0; x < width; ++x)
            row[x] = (((x / cell) ^ cellRow) & 1) != 0 ? b : a;
    }
}
