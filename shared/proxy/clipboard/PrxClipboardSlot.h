#pragma once
#include "proxy/ProxySlot.h"

class CProxy;

// The clipboard as the hub holds it: built first in the hub's cue level and
// published as the program's clipboard; it takes no macros, and deleting it
// withdraws it.
CProxySlot MakeClipboardProxySlot(CProxy& hub);
