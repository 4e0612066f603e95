/*
 * Translates between layer proxies and the indexes that selection macros carry, using the matrix
 * as the lookup in both directions.
 */
#include "proxy/matrix/PrxSelectionLayer.h"

#include "proxy/matrix/PrxMatrix.h"

CPrxSelectionLayer::CPrxSelectionLayer(CProxy* hub, CPrxMatrix* matrix)
    : CPrxSelection<CPrxMatrixLayer>(hub, kObjectType)
    , m_matrix(matrix)
{
}

CPrxSelectionLayer::~CPrxSelectionLayer() = default;

CPrxMatrixLayer* CPrxSelectionLayer::Resolve(const CMacro& answer) const
{
    return m_matrix ? m_matrix->GetLayer(answer.GetIndex1()) : nullptr;
}

// False means the layer has no index in a matrix; the request is then left untouched.
bool CPrxSelectionLayer::Address(CPrxMatrixLayer* item, int32_t, CMacro& request) const
{
    const int32_t index = item->GetIndex();
    if (index < 0)
        return false;
    request.SetIndex0(index);
    return true;
}
