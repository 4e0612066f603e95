#pragma once
#include "engine/patterns/Pattern.h"

// The whole picture in the layer colour, dimmed by the intensity.
class CPatternStaticFill : public CPattern
{
public:
    explicit CPatternStaticFill(CPatternPage* page);

    void Draw(CPatternRenderState& state, CQuorvixImage& image) override;
    void ApplyTurn(CPatternRenderState& state, CQuorvixImage& image) override;
};
