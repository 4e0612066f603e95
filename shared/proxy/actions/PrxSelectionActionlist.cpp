/*
 * Ties the generic selection to actionlists, which need just one index: their position in the
 * manager.
 */
#include "proxy/actions/PrxSelectionActionlist.h"

#include "engine/vocabulary/ObjectType.h"
#include "proxy/actions/PrxActionManager.h"
#include "proxy/actions/PrxActionlist.h"

CPrxSelectionActionlist::CPrxSelectionActionlist(CProxy* hub, CPrxActionManager* manager)
    : CPrxSelection<CPrxActionlist>(hub, EObjectType::SelectionActionlist)
    , m_manager(manager)
{
}

CPrxActionlist* CPrxSelectionActionlist::Resolve(const CMacro& answer) const
{
    return m_manager ? m_manager->GetActionlist(answer.GetIndex1()) : nullptr;
}

bool CPrxSelectionActionlist::Address(CPrxActionlist* item, int32_t, CMacro& request) const
{
    // The position is looked up for every request, not stored, so it follows the list when it
    // moves. A list without a manager gives -1 and is refused.
    const int32_t position = item->GetIndex();
    if (position < 0)
        return false;
    request.SetIndex0(position);
    return true;
}

CSubject* CPrxSelectionActionlist::SubjectOf(CPrxActionlist* item) const
{
    return item;
}
