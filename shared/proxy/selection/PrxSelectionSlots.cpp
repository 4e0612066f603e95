#include "proxy/selection/PrxSelectionSlots.h"

#include "proxy/selection/PrxSelectionCuelist.h"
#include "proxy/selection/PrxSelectionPlayback.h"

CProxySlot MakeSelectionCuelistProxySlot(CProxy& hub)
{
    return MakeProxySlot(new CPrxSelectionCuelist(&hub));
}

CProxySlot MakeSelectionPlaybackProxySlot(CProxy& hub)
{
    return MakeProxySlot(new CPrxSelectionPlayback(&hub));
}
