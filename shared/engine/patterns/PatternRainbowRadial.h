#pragma once
#include "engine/patterns/PatternRainbow.h"

// The colour circle laid around the centre 1 to 10 times (Custom 3), turned by
// the layer's turn.
class CPatternRainbowRadial : public CPatternRainbow
{
public:
    explicit CPatternRainbowRadial(CPatternPage* page);

    void Draw(CPatternRenderState& state, CQuorvixImage& image) override;
};
