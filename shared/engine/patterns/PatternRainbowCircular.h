#pragma once
#include "engine/patterns/PatternRainbow.h"

// Rings of the colour circle moving outwards from the centre once per cycle.
class CPatternRainbowCircular : public CPatternRainbow
{
public:
    explicit CPatternRainbowCircular(CPatternPage* page);

    void Draw(CPatternRenderState& state, CQuorvixImage& image) override;
};
