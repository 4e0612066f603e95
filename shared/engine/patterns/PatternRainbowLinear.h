#pragma once
#include "engine/patterns/PatternRainbow.h"

// Bands of the colour circle across the direction of the layer's turn,
// moving once per cycle; Custom 3 repeats them 1 to 10 times.
class CPatternRainbowLinear : public CPatternRainbow
{
public:
    explicit CPatternRainbowLinear(CPatternPage* page);

    void Draw(CPatternRenderState& state, CQuorvixImage& image) override;
};
