#pragma once
#include "proxy/ProxySlot.h"

class CProxy;

// The colour library mirror as the hub holds it: it takes the macros of the
// colour object types.
CProxySlot MakeColourManagerProxySlot(CProxy& hub);

// The user interface's gobo libraries as the hub holds them: read from the
// resources folder of the engine's host when the hub is built; they take no
// macros.
CProxySlot MakeGoboManagerProxySlot(CProxy& hub);
