#pragma once
#include "engine/patterns/Pattern.h"

// A solid streak of the layer colour that runs once per cycle through the
// pixels in linear order, on black; Custom 2 shortens it from half of all
// pixels to none.
class CPatternStaticStreak : public CPattern
{
public:
    explicit CPatternStaticStreak(CPatternPage* page);

    void Draw(CPatternRenderState& state, CQuorvixImage& image) override;
    void ApplyTurn(CPatternRenderState& state, CQuorvixImage& image) override;
};
