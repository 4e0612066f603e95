#pragma once
#include "gui/Area2.h"
#include "proxy/WatchSet.h"
#include "utils/image/QuorvixImage.h"

#include <cstdint>

class CPrxMatrix;
class CPrxSelectionLayer;
class CProxyStagorin;

// The layer window's sketch of the matrix: a grey rectangle of the matrix's
// proportions, centred in the area, with every layer drawn over it where it
// lies (later layers over earlier ones), the selected ones lighter. It is
// built again when the matrix, a layer's place or size, or the selection
// changes, never on a resize alone. A matrix or an area without width or
// height shows the background only.
//
// User-interface thread only.
class CAreaLayer : public CArea2
{
public:
    static const CColourRgba kMatrixColour;
    static const CColourRgba kLayerColour;
    static const CColourRgba kSelectedColour;

    CAreaLayer(CArea2* window, CProxyStagorin* hub);
    ~CAreaLayer() override;

    // Makes the sketch again from the proxies.
    void Rebuild();
    const CQuorvixImage& GetPreview() const { return m_preview; }

    void OnNotify(CSubject* subject, std::uint32_t notification) override;
    void Layout() override {}
    void Draw(CBaseImage& view) override;
    void OnVisibilityChanged() override;

private:
    void ObserveLayers();

    CPrxMatrix* m_matrix;
    CPrxSelectionLayer* m_selection;
    CWatchSet m_watch{CWatchSet::kDefaultLimit};
    CQuorvixImage m_preview;
};
