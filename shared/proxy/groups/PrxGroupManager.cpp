/*
 * Routes group traffic between the hub and the group proxies by position. Incoming macros pass the
 * type filter in OnMacro and reach the group at index 0; batches going out leave through Send. The
 * list is filled once in the constructor and shrinks only in the destructor, so an index names the
 * same group for the manager's whole working life.
 */
#include "proxy/groups/PrxGroupManager.h"

#include "proxy/WatchSetFill.h"

#include "engine/Macro.h"
#include "engine/MacroBatch.h"
#include "engine/vocabulary/ObjectType.h"
#include "proxy/Proxy.h"
#include "proxy/groups/PrxGroup.h"
#include "proxy/groups/PrxGroupMember.h"
#include "utils/text/CompareNoCase.h"

CPrxGroupManager::CPrxGroupManager(CProxy* hub) : m_hub(hub)
{
    m_groups.reserve(kGroupCount);
    for (uint32_t index = 0; index < kGroupCount; ++index)
        m_groups.push_back(std::make_unique<CPrxGroup>(this));
}

CPrxGroupManager::~CPrxGroupManager()
{
    // Each group leaves the list before it is deleted, so a lookup made while its destructor runs
    // sees a shorter list. A moved-from entry left in place would be a null pointer that
    // FindByLabel dereferences.
    while (!m_groups.empty()) {
        std::unique_ptr<CPrxGroup> last = std::move(m_groups.back());
        m_groups.pop_back();
        last.reset();
    }
}

void CPrxGroupManager::OnMacro(const CMacro& macro)
{
    const int32_t type = macro.GetObjectType();
    if (type != EObjectType::Group && type != EObjectType::GroupMember)
        return;
    // An index 0 outside the list gives null, and the macro is dropped.
    if (CPrxGroup* group = GetGroup(macro.GetIndex0()))
        group->OnMacro(macro);
}

CPrxGroup* CPrxGroupManager::GetGroup(int32_t index) const
{
    if (index < 0 || static_cast<size_t>(index) >= m_groups.size())
        return nullptr;
    return m_groups[static_cast<size_t>(index)].get();
}

int32_t CPrxGroupManager::IndexOf(const CPrxGroup* group) const
{
    for (size_t index = 0; index < m_groups.size(); ++index)
        if (m_groups[index].get() == group)
            return static_cast<int32_t>(index);
    return -1;
}

CPrxGroup* CPrxGroupManager::FindByLabel(const std::string& label) const
{
    for (const auto& group : m_groups) {
        const std::string own = group->GetLabel();
        // The lengths are compared first, so a label of another length never reaches
        // CompareNoCase.
        if (own.size() == label.size() && CompareNoCase(own, label) == 0)
            return group.get();
    }
    return nullptr;
}

void CPrxGroupManager::Send(const CMacroBatch& batch)
{
    if (m_hub && batch.GetCount() > 0)
        m_hub->Send(batch);
}

std::string CPrxGroupManager::GetLabelAt(uint32_t index) const
{
    // An index of 2147483648 or more turns negative in the cast; GetGroup then returns null and
    // the label is empty.
    const CPrxGroup* group = GetGroup(static_cast<int32_t>(index));
    return group && index < GetCount() ? group->GetLabel() : std::string();
}

void CPrxGroupManager::ObserveGroups(CObserver* area, CWatchSet* set)
{
    WatchSetFill::ObserveGroups(area, set, this);
}

void CPrxGroupManager::ObserveMembers(CObserver* area, CWatchSet* set)
{
    WatchSetFill::ObserveGroupMembers(area, set, this);
}
