/*
 * Translates between cuelist proxies and the positions that macros carry, asking the attached
 * source in both directions.
 */
#include "proxy/selection/PrxSelectionCuelist.h"

#include "engine/vocabulary/ObjectType.h"

CPrxSelectionCuelist::CPrxSelectionCuelist(CProxy* hub)
    : CPrxSelection<CPrxCuelist>(hub, EObjectType::SelectionCuelist)
{
}

CPrxCuelist* CPrxSelectionCuelist::Resolve(const CMacro& answer) const
{
    return m_source ? m_source->GetCuelist(answer.GetIndex1()) : nullptr;
}

bool CPrxSelectionCuelist::Address(CPrxCuelist* item, int32_t, CMacro& request) const
{
    if (!m_source)
        return false;
    // A cuelist for which the source has no position, such as a special one, is refused with the
    // request left untouched.
    const int32_t position = m_source->GetIndex(item);
    if (position < 0)
        return false;
    request.SetIndex0(position);
    return true;
}

CSubject* CPrxSelectionCuelist::SubjectOf(CPrxCuelist* item) const
{
    return m_source ? m_source->SubjectOf(item) : nullptr;
}
