/*
 * Each maker creates a mirror bound to the hub and passes the raw pointer to MakeProxySlot, which
 * builds the slot around it.
 */
#include "proxy/network/PrxNetworkSlots.h"

#include "proxy/network/PrxArtNetManager.h"
#include "proxy/network/PrxOscManager.h"
#include "proxy/network/PrxUdpManager.h"

CProxySlot MakeArtNetManagerProxySlot(CProxy& hub)
{
    return MakeProxySlot(new CPrxArtNetManager(&hub));
}

CProxySlot MakeOscManagerProxySlot(CProxy& hub)
{
    return MakeProxySlot(new CPrxOscManager(&hub));
}

CProxySlot MakeUdpManagerProxySlot(CProxy& hub)
{
    return MakeProxySlot(new CPrxUdpManager(&hub));
}
