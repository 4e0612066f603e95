/*
 * Scatters random points of the layer colour over a picture kept between renders. Draw dims that
 * picture before adding new points, so older ones fade when Custom2 is above 0; the intensity is
 * applied to the output alone.
 */
#include "engine/patterns/PatternTwinkle.h"

#include "engine/patterns/GeneratorInputs.h"
#include "utils/image/QuorvixImage.h"
#include "utils/patterns/PatternRenderState.h"

#include <cmath>
#include <cstdlib>

CPatternTwinkle::CPatternTwinkle(CPatternPage* page)
    : CPattern(page, 20)
{
}

void CPatternTwinkle::Draw(CPatternRenderState& state, CQuorvixImage& image)
{
    CQuorvixImage& source = PreparePlainSource(state, image);
    const std::uint32_t width = source.GetWidth();
    const std::uint32_t height = source.GetHeight();
    // k lies between 2 and 100, so the remainder below never divides by zero. A 100 by 50 picture
    // and a remainder of 40 give 200000 / 2000 = 100 points; an empty picture gives none.
    const auto k = static_cast<int>(std::trunc(UnitControl(state.Custom3) * 98.0f + 2.0f));
    const std::uint32_t count = width * height * static_cast<std::uint32_t>(std::rand() % k);
    // No cap: with Custom2 at 0 the sparkles stay.
    source.Dim((1.0f - UnitControl(state.Custom2)) * 0.5f + 0.5f);
    for (std::uint32_t i = 0; i < count / 2000; ++i) {
        const auto x = static_cast<std::uint32_t>(std::rand()) % width;
        const auto y = static_cast<std::uint32_t>(std::rand()) % height;
        source.SetPixelXY(x, y, state.Colour);
    }
    image.Assign(source);
    image.Dim(state.Intensity);
}

void CPatternTwinkle::ApplyTurn(CPatternRenderState&, CQuorvixImage&)
{
}
