#pragma once
#include "engine/patterns/Pattern.h"

#include <string>

// A still picture from a file, read once into the layer's render state,
// zoomed and turned by itself and fitted into the layer picture. Only
// regular files are read; a file that cannot be read is logged once and
// shows black.
class CPatternImage : public CPattern
{
public:
    explicit CPatternImage(CPatternPage* page);

    void Draw(CPatternRenderState& state, CQuorvixImage& image) override;
    void ApplyZoom(CPatternRenderState& state, CQuorvixImage& image) override;
    void ApplyTurn(CPatternRenderState& state, CQuorvixImage& image) override;

    // The picture zoomed as the layer's zoom asks (0.5 unchanged, above it
    // the centre enlarged, below it made smaller on black), at least 1 x 1.
    static CQuorvixImage Zoomed(const CQuorvixImage& picture, float zoom);

private:
    void Load(CPatternRenderState& state, const std::string& path);
};
