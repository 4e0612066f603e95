#pragma once
#include "proxy/ProxySlot.h"

class CProxy;

// The mirror of the palettes as the hub holds it; the hub deletes it.
CProxySlot MakePaletteManagerProxySlot(CProxy& hub);
// The mirror of the palette selection, over the hub's palette mirror (which
// is built before it); the hub deletes it.
CProxySlot MakeSelectionPaletteProxySlot(CProxy& hub);
