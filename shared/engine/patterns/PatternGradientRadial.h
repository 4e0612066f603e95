#pragma once
#include "engine/patterns/Pattern.h"

// Spokes around the centre, as many as Custom 3 asks (1 to 10), turning with
// the layer's turn; Custom 2 narrows them.
class CPatternGradientRadial : public CPattern
{
public:
    explicit CPatternGradientRadial(CPatternPage* page);

    void Draw(CPatternRenderState& state, CQuorvixImage& image) override;
    void ApplyTurn(CPatternRenderState& state, CQuorvixImage& image) override;
    // The spokes stand still unless the turn moves them.
    bool DrawsFromInputsAlone() const override { return true; }

    // The turn fraction of the vector from the centre to a pixel.
    static double TurnOf(double vx, double vy);
    // The level of a pixel whose turn fraction (with the layer's turn) is t.
    static float LevelAt(double t, std::int32_t count, float halfWidth);
};
