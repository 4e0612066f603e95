/*
 * Translates between group proxies and macro indexes for the selection base class: Resolve turns
 * an answer into a proxy, Address turns a proxy into a request.
 */
#include "proxy/groups/PrxSelectionGroup.h"

#include "engine/vocabulary/ObjectType.h"
#include "proxy/groups/PrxGroupManager.h"

CPrxSelectionGroup::CPrxSelectionGroup(CProxy* hub, CPrxGroupManager* groups)
    : CPrxSelection<CPrxGroup>(hub, EObjectType::SelectionGroup)
    , m_groups(groups)
{
}

CPrxGroup* CPrxSelectionGroup::Resolve(const CMacro& answer) const
{
    return m_groups ? m_groups->GetGroup(answer.GetIndex1()) : nullptr;
}

bool CPrxSelectionGroup::Address(CPrxGroup* item, int32_t, CMacro& request) const
{
    // The item must not be null. A group without a position returns false and leaves the request
    // untouched.
    const int32_t index = item->GetIndex();
    if (index < 0)
        return false;
    request.SetIndex0(index);
    return true;
}
