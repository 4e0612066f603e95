/*
 * Looks up the controller-manager proxy in the hub and passes on its recording capacity.
 */
#include "proxy/vessa/PrxRecordingCapacity.h"

#include "proxy/ProxyStagorin.h"

const CPrxRecordingCapacity* CPrxRecordingCapacity::Of(const CProxyStagorin* hub)
{
    if (!hub)
        return nullptr;
    // A dynamic_cast of a null subject yields null, so an empty slot needs no test.
    return dynamic_cast<const CPrxRecordingCapacity*>(hub->GetSlot(EProxySlot::VessaManager).subject);
}

std::uint32_t CPrxRecordingCapacity::Ask(const CProxyStagorin* hub)
{
    const CPrxRecordingCapacity* capacity = Of(hub);
    return capacity ? capacity->GetRecordingCapacity() : 0;
}
