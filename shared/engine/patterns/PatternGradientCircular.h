#pragma once
#include "engine/patterns/PatternGradient.h"

// Rings that move outwards from the centre once per cycle, measured relative
// to the image size (ellipses on a picture that is not square).
class CPatternGradientCircular : public CPatternGradient
{
public:
    explicit CPatternGradientCircular(CPatternPage* page);

    void Draw(CPatternRenderState& state, CQuorvixImage& image) override;

    // The level of a pixel at the relative distance r from the centre.
    static float LevelAt(double r, float phase, std::int32_t count, float halfWidth);
};
