/*
 * Creates the matrix mirror and its two selections and wraps each in a slot. What they depend on
 * is found by casting the hub.
 */
#include "proxy/matrix/PrxMatrixSlots.h"

#include "proxy/ProxyStagorin.h"
#include "proxy/matrix/PrxMatrix.h"
#include "proxy/matrix/PrxSelectionLayer.h"
#include "proxy/matrix/PrxSelectionMatrixMember.h"

namespace {

// Null when the hub is of another type; the selections are still built, but without a matrix.
CPrxMatrix* MatrixOf(CProxy& hub)
{
    auto* stagorin = dynamic_cast<CProxyStagorin*>(&hub);
    return stagorin ? stagorin->GetMatrix() : nullptr;
}

} // namespace

CProxySlot MakeMatrixProxySlot(CProxy& hub)
{
    auto* cue = dynamic_cast<CProxyCue*>(&hub);
    return MakeProxySlot(new CPrxMatrix(&hub, cue ? cue->GetFixtureManager() : nullptr));
}

CProxySlot MakeSelectionMatrixMemberProxySlot(CProxy& hub)
{
    return MakeProxySlot(new CPrxSelectionMatrixMember(MatrixOf(hub)));
}

CProxySlot MakeSelectionLayerProxySlot(CProxy& hub)
{
    return MakeProxySlot(new CPrxSelectionLayer(&hub, MatrixOf(hub)));
}
