/*
 * Ties the generic selection to actions by translating between proxies and macro addresses, with
 * ActionSelectionAddress doing the work in both directions.
 */
#include "proxy/actions/PrxSelectionAction.h"

#include "engine/vocabulary/ObjectType.h"
#include "proxy/actions/ActionSelectionAddress.h"
#include "proxy/actions/PrxAction.h"

CPrxSelectionAction::CPrxSelectionAction(CProxy* hub, CPrxActionManager* manager)
    : CPrxSelection<CPrxAction>(hub, EObjectType::SelectionAction)
    , m_manager(manager)
{
}

CPrxAction* CPrxSelectionAction::Resolve(const CMacro& answer) const
{
    // The address starts at index 1 in an answer but at index 0 in a request.
    return ActionSelectionAddress::Resolve(answer, 1, m_manager, m_cues);
}

bool CPrxSelectionAction::Address(CPrxAction* item, int32_t, CMacro& request) const
{
    return ActionSelectionAddress::Write(*item, 0, request);
}

CSubject* CPrxSelectionAction::SubjectOf(CPrxAction* item) const
{
    return item;
}
