#pragma once
#include "engine/patterns/Pattern.h"

// A checkerboard whose two colours cross-fade between the layer colour and
// black twice per cycle.
class CPatternCheckerboard : public CPattern
{
public:
    explicit CPatternCheckerboard(CPatternPage* page);

    void Draw(CPatternRenderState& state, CQuorvixImage& image) override;
};
