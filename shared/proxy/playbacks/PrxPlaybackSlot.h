#pragma once
#include "proxy/ProxySlot.h"

class CProxy;

// The mirror of the playback manager as the hub holds it; the hub deletes
// it. The cue-manager proxy (built before it) finds the playbacks' cuelists
// when it is a CPrxCuelistLookup.
CProxySlot MakePlaybackManagerProxySlot(CProxy& hub);
