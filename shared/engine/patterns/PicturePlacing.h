#pragma once

class CQuorvixImage;
struct CPatternRenderState;

// Fits a picture into the layer picture as the image and movie patterns
// do: stretched to its size, or centred at the layer position (a position
// of +-1 moving it by a whole width or height); then dimmed by the layer
// intensity and tinted with the layer colour. An empty picture places or
// stretches as black.
void PlacePicture(const CQuorvixImage& picture, bool stretch, const CPatternRenderState& state,
                  CQuorvixImage& target);
