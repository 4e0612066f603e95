#pragma once
#include "engine/patterns/PatternGradient.h"

// Rings that move outwards from the centre once per cycle, measured relative
// to the image size (ellipses on a picture that is not square).
class CRect;

class CPatternGradientCircular : public CPatternGradient
{
public:
    explicit CPatternGradientCircular(CPatternPage* page);

    // Draws only the part of the picture the zoom keeps, then zooms, turns
    // and blurs as every pattern does.
    void Render(CPatternRenderState& state, CQuorvixImage& image) override;
    void Draw(CPatternRenderState& state, CQuorvixImage& image) override;

    // The level of a pixel at the relative distance r from the centre.
    static float LevelAt(double r, float phase, std::int32_t count, float halfWidth);

private:
    // Draws the pixels inside the part (within the picture) alone.
    void DrawPart(const CPatternRenderState& state, CQuorvixImage& image, const CRect& part) const;
};
