#pragma once
#include "proxy/ProxySlot.h"

class CProxy;

// The mirrors of the Art-Net, OSC and plain-UDP parts as the hub holds them.
CProxySlot MakeArtNetManagerProxySlot(CProxy& hub);
CProxySlot MakeOscManagerProxySlot(CProxy& hub);
CProxySlot MakeUdpManagerProxySlot(CProxy& hub);
