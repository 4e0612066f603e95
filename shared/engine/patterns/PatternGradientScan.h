#pragma once
#include "engine/patterns/PatternGradient.h"

// Parallel stripes across the direction of the layer's turn that move by one
// stripe spacing per cycle, or forth and back with "Bounce".
class CPatternGradientScan : public CPatternGradient
{
public:
    explicit CPatternGradientScan(CPatternPage* page);

    void Draw(CPatternRenderState& state, CQuorvixImage& image) override;

    // The level of the pixel centre (px, py) for stripes of the spacing s
    // around the point (cx, cy), with direction u and line direction l.
    static float LevelAt(double px, double py, double cx, double cy, double ux, double uy, double lx, double ly,
                         std::int32_t spacing, std::int32_t count, float phase, float sharpness);
};
