#pragma once
#include "engine/patterns/Pattern.h"

// Fills the picture pixel by pixel along a square spiral from the centre in
// the pattern's Duration, then empties it the same way, and so on. It works
// on the picture kept from the previous render and keeps its walker in the
// layer's render state.
class CPatternStaticSwirl : public CPattern
{
public:
    explicit CPatternStaticSwirl(CPatternPage* page);

    void Draw(CPatternRenderState& state, CQuorvixImage& image) override;
    void ApplyTurn(CPatternRenderState& state, CQuorvixImage& image) override;

    // Draws one more pixel of the fill or of the emptying.
    static void Step(CPatternRenderState& state, CQuorvixImage& image);
};
