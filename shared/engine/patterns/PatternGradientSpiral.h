#pragma once
#include "engine/patterns/Pattern.h"

// Spiral arms around the centre (1 to 11 by Custom 3) placed by the layer's
// turn. It draws its whole render itself: no zoom, turn or blur follows.
class CPatternGradientSpiral : public CPattern
{
public:
    explicit CPatternGradientSpiral(CPatternPage* page);

    void Render(CPatternRenderState& state, CQuorvixImage& image) override;
    void ApplyTurn(CPatternRenderState& state, CQuorvixImage& image) override;

    // The level of a pixel whose vector from the centre is (vx, vy).
    static float LevelAt(double vx, double vy, double diagonal, std::int32_t count, float turn, float sharpness);
};
