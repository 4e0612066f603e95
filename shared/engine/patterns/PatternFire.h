#pragma once
#include "engine/patterns/Pattern.h"

#include <cstdint>

// A field of heat rising from a randomly seeded bottom row, coloured
// through black, red, yellow and white. The field lives in the render
// state and starts over when the picture size changes or the layer showed
// another pattern in between.
class CPatternFire : public CPattern
{
public:
    explicit CPatternFire(CPatternPage* page);

    void Draw(CPatternRenderState& state, CQuorvixImage& image) override;

    // The 256 colours of the heat values 0..255 (255 stays black).
    static void BuildPalette(CPatternRenderState& state);

private:
    static void StartOver(CPatternRenderState& state, std::uint32_t width, std::uint32_t height);
    static void Seed(CPatternRenderState& state, std::uint32_t width);
    static void Spread(CPatternRenderState& state, std::uint32_t width);
};
