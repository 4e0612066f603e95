#pragma once
#include "engine/patterns/Pattern.h"

// Bars: the spectrum of the audio input, or random bars that restart at
// every cycle of the pattern's own duration and sink half a pixel per
// render. Making one reseeds the program's random numbers from the clock.
class CPatternEqualizer : public CPattern
{
public:
    explicit CPatternEqualizer(CPatternPage* page);

    void Draw(CPatternRenderState& state, CQuorvixImage& image) override;

private:
    void DrawSpectrum(CPatternRenderState& state, CQuorvixImage& image);
    void DrawRandomBars(CPatternRenderState& state, CQuorvixImage& image);
};
