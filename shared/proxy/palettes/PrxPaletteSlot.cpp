/*
 * Builds the two palette mirrors and wraps each in a slot for the hub.
 */
#include "proxy/palettes/PrxPaletteSlot.h"

#include "proxy/ProxyCue.h"
#include "proxy/palettes/PrxPaletteManager.h"
#include "proxy/palettes/PrxSelectionPalette.h"

CProxySlot MakePaletteManagerProxySlot(CProxy& hub)
{
    return MakeProxySlot(new CPrxPaletteManager(&hub));
}

CProxySlot MakeSelectionPaletteProxySlot(CProxy& hub)
{
    auto* cue = dynamic_cast<CProxyCue*>(&hub);
    // With a null palette mirror the selection resolves its answers to no palette.
    return MakeProxySlot(new CPrxSelectionPalette(&hub, cue ? cue->GetPaletteManager() : nullptr));
}
