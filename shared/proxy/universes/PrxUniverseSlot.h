#pragma once
#include "proxy/ProxySlot.h"

class CProxy;

// The universe manager's mirror as the hub holds it: it takes the macros of
// the universe manager and of the universes; the hub deletes it.
CProxySlot MakeUniverseManagerProxySlot(CProxy& hub);
