/*
 * Wraps the two library mirrors in slots for the hub.
 */
#include "proxy/libraries/LibraryProxySlots.h"

#include "proxy/Proxy.h"
#include "proxy/libraries/PrxColourManager.h"
#include "proxy/libraries/PrxGoboManager.h"

CProxySlot MakeColourManagerProxySlot(CProxy& hub)
{
    auto* colours = new CPrxColourManager(&hub);
    CProxySlot slot;
    slot.object = colours;
    // Both functions hold the same raw pointer, so handle must not be called once destroy has run.
    slot.handle = [colours](const CMacro& macro) { colours->Receive(macro); };
    slot.destroy = [colours] { delete colours; };
    return slot;
}

CProxySlot MakeGoboManagerProxySlot(CProxy& hub)
{
    // The engine has to be known to the hub by now, because the gobo manager reads its folders in
    // its constructor and does not load them again later.
    const CEngine* engine = hub.GetEngine();
    return MakeProxySlot(new CPrxGoboManager(&hub, engine ? engine->GetHost().libraries.resourceDirectory : ""));
}
