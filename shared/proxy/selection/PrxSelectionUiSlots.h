#pragma once
#include "proxy/ProxySlot.h"

class CProxy;

// The selections the user interface keeps for itself, empty, as the hub
// holds them; the hub deletes them.
CProxySlot MakeSelectionGroupMemberProxySlot(CProxy& hub);
CProxySlot MakeSelectionCueTargetProxySlot(CProxy& hub);
CProxySlot MakeSelectionPersModeProxySlot(CProxy& hub);
