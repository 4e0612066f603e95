#pragma once
#include "proxy/matrix/PrxMatrixLayer.h"
#include "proxy/selection/PrxSelection.h"

class CPrxMatrix;

// The mirror of the engine's selection of matrix layers: a layer is named
// by its index in the matrix (index 0) and answered by it (index 1).
//
// User-interface thread only.
class CPrxSelectionLayer : public CPrxSelection<CPrxMatrixLayer>
{
public:
    static constexpr int32_t kObjectType = 150;

    CPrxSelectionLayer(CProxy* hub, CPrxMatrix* matrix);
    ~CPrxSelectionLayer() override;

    void Receive(const CMacro& macro) { OnMacro(macro); }

protected:
    CPrxMatrixLayer* Resolve(const CMacro& answer) const override;
    bool Address(CPrxMatrixLayer* item, int32_t command, CMacro& request) const override;
    CSubject* SubjectOf(CPrxMatrixLayer* item) const override { return item; }

private:
    CPrxMatrix* m_matrix;
};
