#pragma once
#include "engine/patterns/Pattern.h"

// Vertical stripes whose brightness follows a sine wave one picture wide,
// moving right by one width per cycle. Not turned.
class CPatternSinus : public CPattern
{
public:
    explicit CPatternSinus(CPatternPage* page);

    void Draw(CPatternRenderState& state, CQuorvixImage& image) override;
    void ApplyTurn(CPatternRenderState& state, CQuorvixImage& image) override;
};
