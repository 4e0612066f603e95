#pragma once
#include "engine/patterns/PatternTextStatic.h"

// The text moving across the picture once per cycle: horizontal text to
// the left (Orientation 0), up (90), right (180) or down (270); vertical
// text up, left, down or right. Any other orientation moves as 0 does.
class CPatternTextScroll : public CPatternTextStatic
{
public:
    explicit CPatternTextScroll(CPatternPage* page);

    void Draw(CPatternRenderState& state, CQuorvixImage& image) override;
};
