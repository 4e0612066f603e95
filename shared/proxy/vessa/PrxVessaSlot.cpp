#include "proxy/vessa/PrxVessaSlot.h"

#include "proxy/vessa/PrxVessaManager.h"

CProxySlot MakeVessaManagerProxySlot(CProxy& hub)
{
    auto* manager = new CPrxVessaManager(&hub);
    CProxySlot slot = MakeProxySlot(manager);
    // Both object types go through Receive, which routes type 94 to the mirrors.
    slot.handle = [manager](const CMacro& macro) { manager->Receive(macro); };
    return slot;
}
