#pragma once
#include "engine/patterns/Pattern.h"

// The camera pattern: no camera is ever opened, so it draws nothing and
// the layer keeps its previous picture, which the zoom still applies to.
// Its parameters are kept, copied and shown like any others.
class CPatternCamera : public CPattern
{
public:
    explicit CPatternCamera(CPatternPage* page);

    void Draw(CPatternRenderState& state, CQuorvixImage& image) override;
    void ApplyTurn(CPatternRenderState& state, CQuorvixImage& image) override;
    void ApplyBlur(CPatternRenderState& state, CQuorvixImage& image) override;
};
