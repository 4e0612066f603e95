#pragma once
#include "engine/patterns/Pattern.h"

// The base of the gradients that blend from their "Background" colour to the
// layer colour by a level per pixel: circular and square rings, scanning
// stripes, a fading streak and blinds. None of them is turned after drawing;
// those that turn use the turn inside their own geometry.
class CPatternGradient : public CPattern
{
public:
    CPatternGradient(CPatternPage* page, std::int32_t type);

    void ApplyTurn(CPatternRenderState& state, CQuorvixImage& image) override;
};
