/*
 * Ties the generic selection to tasks: the owning action is addressed or looked up first, then the
 * task by its position in it.
 */
#include "proxy/actions/PrxSelectionActionTask.h"

#include "engine/vocabulary/ObjectType.h"
#include "proxy/actions/ActionSelectionAddress.h"
#include "proxy/actions/PrxAction.h"
#include "proxy/actions/PrxActionTask.h"

CPrxSelectionActionTask::CPrxSelectionActionTask(CProxy* hub, CPrxActionManager* manager)
    : CPrxSelection<CPrxActionTask>(hub, EObjectType::SelectionActionTask)
    , m_manager(manager)
{
}

CPrxActionTask* CPrxSelectionActionTask::Resolve(const CMacro& answer) const
{
    const CPrxAction* action = ActionSelectionAddress::Resolve(answer, 1, m_manager, m_cues);
    // The action's address fills indexes 1 to 3, which puts the task at 4.
    return action ? action->GetTask(answer.GetIndex4()) : nullptr;
}

bool CPrxSelectionActionTask::Address(CPrxActionTask* item, int32_t, CMacro& request) const
{
    const CPrxAction* action = item->GetOwner();
    const int32_t position = item->GetIndex();
    // A task without an owner or a valid position has no address, so false is returned before
    // index 3 is set.
    if (!action || position < 0 || !ActionSelectionAddress::Write(*action, 0, request))
        return false;
    request.SetIndex3(position);
    return true;
}

CSubject* CPrxSelectionActionTask::SubjectOf(CPrxActionTask* item) const
{
    return item;
}
