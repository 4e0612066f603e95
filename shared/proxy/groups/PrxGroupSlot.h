#pragma once
#include "proxy/ProxySlot.h"

class CProxy;

// The mirror of the groups as the hub holds it; the hub deletes it.
CProxySlot MakeGroupManagerProxySlot(CProxy& hub);
// The mirror of the group selection, over the hub's group mirror (which is
// built before it); the hub deletes it.
CProxySlot MakeSelectionGroupProxySlot(CProxy& hub);
