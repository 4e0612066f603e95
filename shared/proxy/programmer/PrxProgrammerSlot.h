#pragma once
#include "proxy/ProxySlot.h"

class CProxy;

// The programmer's mirror as the hub holds it, finding fixture proxies
// through the hub's fixture-manager proxy; the hub deletes it.
CProxySlot MakeProgrammerProxySlot(CProxy& hub);
