#pragma once
#include "proxy/ProxySlot.h"

class CProxy;

// The mirrors of the cuelist and playback selections as the hub holds them:
// each takes the macros of its object type; the hub deletes them.
CProxySlot MakeSelectionCuelistProxySlot(CProxy& hub);
CProxySlot MakeSelectionPlaybackProxySlot(CProxy& hub);
