#pragma once
#include "engine/patterns/PatternGradient.h"

// The static streak with a tail that fades into the background.
class CPatternGradientStreak : public CPatternGradient
{
public:
    explicit CPatternGradientStreak(CPatternPage* page);

    void Draw(CPatternRenderState& state, CQuorvixImage& image) override;

};
