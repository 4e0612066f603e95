#pragma once
#include "engine/patterns/Pattern.h"

// A video file played through the video source kept in the layer's render
// state, in real time while it is rendered, fitted into the layer picture.
// Turn and blur are applied to each frame inside the source. On macOS the
// pattern shows black.
class CPatternVideo : public CPattern
{
public:
    static constexpr std::int32_t kOperatingSystemMac = 1;

    explicit CPatternVideo(CPatternPage* page);

    void Draw(CPatternRenderState& state, CQuorvixImage& image) override;
    void ApplyTurn(CPatternRenderState& state, CQuorvixImage& image) override;
    void ApplyBlur(CPatternRenderState& state, CQuorvixImage& image) override;
};
