#pragma once
#include "engine/patterns/PatternRainbow.h"

// Ramps from black to a hue across stepped bands; the hue advances with the
// phase and Custom 2 steepens the ramps.
class CPatternRainbowBlinds : public CPatternRainbow
{
public:
    explicit CPatternRainbowBlinds(CPatternPage* page);

    void Draw(CPatternRenderState& state, CQuorvixImage& image) override;
};
