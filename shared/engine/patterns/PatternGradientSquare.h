#pragma once
#include "engine/patterns/PatternGradient.h"

// A square ring, turned with the layer's turn, that grows from the centre to
// the corners once per cycle.
class CPatternGradientSquare : public CPatternGradient
{
public:
    explicit CPatternGradientSquare(CPatternPage* page);

    void Draw(CPatternRenderState& state, CQuorvixImage& image) override;

    // The level of a pixel whose larger turned component is m.
    static float LevelAt(double m, double diagonal, float phase, float halfWidth);
};
