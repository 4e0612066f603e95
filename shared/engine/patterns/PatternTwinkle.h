#pragma once
#include "engine/patterns/Pattern.h"

// Random sparkles of the layer colour that fade out. The picture carries
// over between renders in the render state's Source. Not turned.
class CPatternTwinkle : public CPattern
{
public:
    explicit CPatternTwinkle(CPatternPage* page);

    void Draw(CPatternRenderState& state, CQuorvixImage& image) override;
    void ApplyTurn(CPatternRenderState& state, CQuorvixImage& image) override;
};
