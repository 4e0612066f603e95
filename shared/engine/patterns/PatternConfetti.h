#pragma once
#include "engine/patterns/Pattern.h"

// Bursts of short coloured strokes at random places that fade away. Draws
// on the layer picture of the previous render; no zoom, turn or blur.
class CPatternConfetti : public CPattern
{
public:
    explicit CPatternConfetti(CPatternPage* page);

    void Render(CPatternRenderState& state, CQuorvixImage& image) override;

private:
    void DrawPiece(CPatternRenderState& state, CQuorvixImage& image, std::int32_t x, std::int32_t y,
                   bool randomColour);
};
