/*
 * Answers label queries by asking the action manager on each call and keeps no label list of its
 * own; without a manager there are no labels to find.
 */
#include "gui/windows/actions/ActionlistLabels.h"

#include "proxy/actions/PrxActionManager.h"
#include "proxy/actions/PrxActionlist.h"

std::uint32_t CActionlistLabels::GetLabelCount() const
{
    return m_manager ? m_manager->GetActionlistCount() : 0;
}

std::string CActionlistLabels::GetLabelAt(std::uint32_t index) const
{
    const CPrxActionlist* list = m_manager ? m_manager->GetActionlist(static_cast<std::int32_t>(index)) : nullptr;
    return list ? list->GetLabel() : std::string();
}

CLabelledObject* CActionlistLabels::FindLabelled(const std::string& label) const
{
    CPrxActionlist* list = m_manager ? m_manager->FindActionlist(label) : nullptr;
    if (!list)
        return nullptr;
    // One member holds the result, so the next successful search overwrites it.
    m_found = CLabelledProxy<CPrxActionlist>(list);
    return &m_found;
}
