#pragma once
#include "proxy/ProxySlot.h"

class CProxy;

// The matrix mirror, over the hub's fixture-list mirror; the hub deletes it.
CProxySlot MakeMatrixProxySlot(CProxy& hub);
// The two selections over the hub's matrix mirror (built before them).
CProxySlot MakeSelectionMatrixMemberProxySlot(CProxy& hub);
CProxySlot MakeSelectionLayerProxySlot(CProxy& hub);
