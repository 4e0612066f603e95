#pragma once
#include "proxy/ProxySlot.h"

class CProxy;

// The file proxies as the hub holds them: the file manager takes the macros
// of its object type, the browser those of its own and of its entries; the
// hub deletes both.
CProxySlot MakeFileManagerProxySlot(CProxy& hub);
CProxySlot MakeFileBrowserProxySlot(CProxy& hub);
