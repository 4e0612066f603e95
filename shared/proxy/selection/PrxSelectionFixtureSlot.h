#pragma once
#include "proxy/ProxySlot.h"

class CProxy;

// The fixture selection's mirror as the hub holds it, reading the fixture
// proxies of the hub's fixture-manager proxy; the hub deletes it.
CProxySlot MakeSelectionFixtureProxySlot(CProxy& hub);
