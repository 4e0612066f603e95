#pragma once
#include "proxy/ProxySlot.h"

class CProxy;

// The pattern-library mirror; the hub deletes it.
CProxySlot MakePatternManagerProxySlot(CProxy& hub);
// The page and pattern selections over it (built before them).
CProxySlot MakeSelectionPatternPageProxySlot(CProxy& hub);
CProxySlot MakeSelectionPatternProxySlot(CProxy& hub);
