#pragma once
#include "proxy/ProxySlot.h"

class CProxy;

// The mirror of the playback manager as the hub holds it; the hub deletes it.
CProxySlot MakePlaybackManagerProxySlot(CProxy& hub);
