/*
 * Creates the empty selection mirrors that the user interface keeps for itself, each wrapped in a
 * slot for the hub. The hub argument goes unused, as these objects are built without it.
 */
#include "proxy/selection/PrxSelectionUiSlots.h"

#include "proxy/groups/PrxSelectionGroupMember.h"
#include "proxy/personality/PrxSelectionPersMode.h"
#include "proxy/selection/PrxSelectionCueTarget.h"

CProxySlot MakeSelectionGroupMemberProxySlot(CProxy&)
{
    return MakeProxySlot(new CPrxSelectionGroupMember());
}

CProxySlot MakeSelectionCueTargetProxySlot(CProxy&)
{
    return MakeProxySlot(new CPrxSelectionCueTarget());
}

CProxySlot MakeSelectionPersModeProxySlot(CProxy&)
{
    return MakeProxySlot(new CPrxSelectionPersMode());
}
