#pragma once
#include "proxy/ProxySlot.h"

// The MIDI manager's mirror as the hub holds it: it receives every macro of
// the MIDI object types.
CProxySlot MakeMidiManagerProxySlot(CProxy& hub);
