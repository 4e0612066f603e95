#include "proxy/firmware/PrxFirmwareSlot.h"

#include "proxy/firmware/PrxFirmwareManager.h"

CProxySlot MakeFirmwareManagerProxySlot(CProxy& hub)
{
    auto* manager = new CPrxFirmwareManager(&hub);
    CProxySlot slot = MakeProxySlot(manager);
    // Both object types go through Receive, which routes type 96 to the mirrors.
    slot.handle = [manager](const CMacro& macro) { manager->Receive(macro); };
    return slot;
}
