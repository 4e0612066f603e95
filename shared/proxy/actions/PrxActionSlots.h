#pragma once
#include "proxy/ProxySlot.h"

class CProxy;

// The show-control proxies as the hub holds them: the action-manager proxy
// takes the macros of the action manager, its lists, actions and tasks; the
// mirrors of the actionlist, action and task selections take those of their
// object types and find the action-manager proxy in the hub, which builds
// it before them. The hub deletes them, the selections first.
CProxySlot MakeActionManagerProxySlot(CProxy& hub);
CProxySlot MakeSelectionActionlistProxySlot(CProxy& hub);
CProxySlot MakeSelectionActionProxySlot(CProxy& hub);
CProxySlot MakeSelectionActionTaskProxySlot(CProxy& hub);
