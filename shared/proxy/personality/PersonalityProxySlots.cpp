/*
 * Builds the hub's slots for the personality manager mirror and the manufacturer and model
 * selections.
 */
#include "proxy/personality/PersonalityProxySlots.h"

#include "proxy/ProxyPersonality.h"
#include "proxy/personality/PrxPersManager.h"
#include "proxy/personality/PrxSelectionPersManufacturer.h"
#include "proxy/personality/PrxSelectionPersModel.h"

CProxySlot MakePersManagerProxySlot(CProxy& hub)
{
    auto* manager = new CPrxPersManager(dynamic_cast<CProxyPersonality*>(&hub));
    // Filled in by hand to connect Receive and Tick. The functions share one raw pointer, so
    // neither handle nor tick may be called once destroy has run.
    CProxySlot slot;
    slot.object = manager;
    slot.handle = [manager](const CMacro& macro) { manager->Receive(macro); };
    slot.tick = [manager](float seconds) { manager->Tick(seconds); };
    slot.destroy = [manager] { delete manager; };
    return slot;
}

CProxySlot MakeSelectionPersManufacturerProxySlot(CProxy&)
{
    return MakeProxySlot(new CPrxSelectionPersManufacturer());
}

CProxySlot MakeSelectionPersModelProxySlot(CProxy&)
{
    return MakeProxySlot(new CPrxSelectionPersModel());
}
