/*
 * Lets one action run another: argument 1 holds the reference, setting an argument looks it up
 * through the manager, and Run passes the event on.
 */
#include "engine/actions/ActionTaskAction.h"

#include "engine/actions/Action.h"
#include "engine/actions/ActionManager.h"

CActionTaskAction::CActionTaskAction(CAction* action, std::int32_t objectType)
    : CActionTask(action, objectType, TaskKind::Action)
{
    // Done here because this class's DefaultArguments cannot be reached from the base constructor.
    ResetArguments();
}

void CActionTaskAction::DefaultArguments(CArgument& argument1, CArgument& argument2)
{
    argument1 = CArgument::CArgumentOfKind(ArgumentKind::Action);
    argument2 = CArgument();
}

void CActionTaskAction::SetArgument1(const CArgument& value)
{
    CActionTask::SetArgument1(value);
    if (const CActionManager* manager = GetAction() ? GetAction()->GetActionManager() : nullptr)
        ResolveReferences(*manager);
}

void CActionTaskAction::SetArgument2(const CArgument& value)
{
    CActionTask::SetArgument2(value);
    if (const CActionManager* manager = GetAction() ? GetAction()->GetActionManager() : nullptr)
        ResolveReferences(*manager);
}

void CActionTaskAction::Run(const CArgument& value, std::int32_t depth)
{
    if (GetArgument1().GetKind() != ArgumentKind::Action)
        return;
    // A reference that has not been found is null, and the event then ends here.
    if (CAction* linked = GetArgument1().GetActionReference())
        linked->Execute(value, depth);
}
