#pragma once
#include "engine/patterns/PatternRainbow.h"

// The colour circle wound into spiral arms around the centre, turned by the
// layer's turn.
class CPatternRainbowSpiral : public CPatternRainbow
{
public:
    explicit CPatternRainbowSpiral(CPatternPage* page);

    void Draw(CPatternRenderState& state, CQuorvixImage& image) override;
};
