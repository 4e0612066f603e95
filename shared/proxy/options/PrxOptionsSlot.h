#pragma once
#include "proxy/ProxySlot.h"

class CProxy;

// The options proxy as the hub holds it: it takes the macros of the options'
// object type and is deleted by the hub.
CProxySlot MakeOptionsProxySlot(CProxy& hub);
