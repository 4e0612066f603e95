#pragma once
#include "engine/patterns/PatternRainbow.h"

// Square rings of the colour circle, turned by the layer's turn, growing from
// the centre once per cycle; Custom 2 narrows them.
class CPatternRainbowSquare : public CPatternRainbow
{
public:
    explicit CPatternRainbowSquare(CPatternPage* page);

    void Draw(CPatternRenderState& state, CQuorvixImage& image) override;
};
