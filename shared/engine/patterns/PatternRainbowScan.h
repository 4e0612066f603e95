#pragma once
#include "engine/patterns/PatternRainbow.h"

// A horizontal bar of one pale hue that runs down the picture once per cycle,
// or down and up with "Bounce". It ignores the layer colour: at full
// intensity the bar is white.
class CPatternRainbowScan : public CPatternRainbow
{
public:
    explicit CPatternRainbowScan(CPatternPage* page);

    void Draw(CPatternRenderState& state, CQuorvixImage& image) override;
};
