#pragma once
#include "engine/patterns/PatternRainbow.h"

// One hue over the whole picture, running through the colour circle once per
// cycle.
class CPatternRainbowFill : public CPatternRainbow
{
public:
    explicit CPatternRainbowFill(CPatternPage* page);

    void Draw(CPatternRenderState& state, CQuorvixImage& image) override;
};
