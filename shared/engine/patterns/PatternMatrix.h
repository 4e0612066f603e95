#pragma once
#include "engine/patterns/Pattern.h"

// Drops of the layer colour fall one row per step (a drop crosses the
// picture once per cycle) and leave trails that fade. The picture carries
// over between renders in the render state's Source.
class CPatternMatrix : public CPattern
{
public:
    explicit CPatternMatrix(CPatternPage* page);

    void Draw(CPatternRenderState& state, CQuorvixImage& image) override;

private:
    // Moves every drop one row down and starts new ones at the top.
    void Advance(CPatternRenderState& state, CQuorvixImage& source, float keep);
};
