#pragma once
#include "proxy/ProxySlot.h"

class CProxy;

// The command line's mirror as the hub holds it; the hub deletes it.
CProxySlot MakeCommandLineProxySlot(CProxy& hub);
