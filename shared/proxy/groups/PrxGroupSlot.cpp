/*
 * Creates the group mirror and the group selection mirror for the hub, the second holding a
 * pointer to the first.
 */
#include "proxy/groups/PrxGroupSlot.h"

#include "proxy/ProxyCue.h"
#include "proxy/groups/PrxGroupManager.h"
#include "proxy/groups/PrxSelectionGroup.h"

CProxySlot MakeGroupManagerProxySlot(CProxy& hub)
{
    return MakeProxySlot(new CPrxGroupManager(&hub));
}

CProxySlot MakeSelectionGroupProxySlot(CProxy& hub)
{
    // A hub that is not a CProxyCue gives no group mirror, and the selection then resolves each
    // answer to null.
    auto* cue = dynamic_cast<CProxyCue*>(&hub);
    return MakeProxySlot(new CPrxSelectionGroup(&hub, cue ? cue->GetGroupManager() : nullptr));
}
