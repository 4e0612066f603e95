#pragma once
#include "proxy/ProxySlot.h"

class CProxy;

// The personality library mirror as the hub holds it: it takes the macros
// of the personality object types and is ticked every frame. The hub must
// be a CProxyPersonality.
CProxySlot MakePersManagerProxySlot(CProxy& hub);

// The user interface's selections of manufacturer and model mirrors.
CProxySlot MakeSelectionPersManufacturerProxySlot(CProxy& hub);
CProxySlot MakeSelectionPersModelProxySlot(CProxy& hub);
