#pragma once
#include "proxy/ProxySlot.h"

class CProxy;

// The mirror of the cuelists as the hub holds it; the hub deletes it.
CProxySlot MakeCueManagerProxySlot(CProxy& hub);
