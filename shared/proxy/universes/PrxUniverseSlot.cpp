/*
 * Creates the universe manager's mirror and wraps it in a proxy slot.
 */
#include "proxy/universes/PrxUniverseSlot.h"

#include "proxy/universes/PrxUniverseManager.h"

CProxySlot MakeUniverseManagerProxySlot(CProxy& hub)
{
    return MakeProxySlot(new CPrxUniverseManager(&hub));
}
