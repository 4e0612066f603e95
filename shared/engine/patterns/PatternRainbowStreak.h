#pragma once
#include "engine/patterns/PatternRainbow.h"

// A white head that runs through the pixels in linear order, trailing a tail
// of the colour circle that fades out.
class CPatternRainbowStreak : public CPatternRainbow
{
public:
    explicit CPatternRainbowStreak(CPatternPage* page);

    void Draw(CPatternRenderState& state, CQuorvixImage& image) override;
};
