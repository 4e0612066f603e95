#pragma once
#include "engine/patterns/PatternGradient.h"

// Stripes whose level ramps up across each stripe, moving by one stripe per
// cycle; Custom 2 steepens the ramp.
class CPatternGradientBlinds : public CPatternGradient
{
public:
    explicit CPatternGradientBlinds(CPatternPage* page);

    void Draw(CPatternRenderState& state, CQuorvixImage& image) override;

    // The level at the horizontal offset vx from the centre.
    static float LevelAt(double vx, float band, float phase, float slope);
};
