#pragma once
#include "proxy/ProxySlot.h"

class CProxy;

// The mirrors of the cuelist and playback selections as the hub holds them:
// each takes the macros of its object type; the hub deletes them.
CProxySlot MakeSelectionCuelistProxySlot(CProxy& hub);
// The playback selection names its playbacks through the hub's
// playback-manager proxy, which is built before it.
CProxySlot MakeSelectionPlaybackProxySlot(CProxy& hub);
// The cue selection names its cues through the cue-manager proxy (built
// before it), when that proxy is a CPrxCueSource.
CProxySlot MakeSelectionCueProxySlot(CProxy& hub);
