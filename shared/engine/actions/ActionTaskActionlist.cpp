/*
 * Switches a whole actionlist on or off: argument 1 names the list, looked up through the manager
 * when an argument is set, and the function decides where the new state comes from.
 */
#include "engine/actions/ActionTaskActionlist.h"

#include "engine/actions/Action.h"
#include "engine/actions/ActionManager.h"
#include "engine/actions/Actionlist.h"

CActionTaskActionlist::CActionTaskActionlist(CAction* action, std::int32_t objectType)
    : CActionTask(action, objectType, TaskKind::Actionlist)
{
    ResetArguments();
}

void CActionTaskActionlist::DefaultArguments(CArgument& argument1, CArgument& argument2)
{
    // ResetArguments passes in the present values, so the chosen list survives a change of
    // function.
    if (argument1.GetKind() != ArgumentKind::Actionlist)
        argument1 = CArgument::CArgumentOfKind(ArgumentKind::Actionlist);
    // A second argument exists under Set alone. Going from Set with false to Toggle and back gives
    // true, since the stored state is dropped on the way.
    if (GetFunction() == TaskFunction::Set) {
        if (argument2.GetKind() != ArgumentKind::Bool)
            argument2 = CArgument::CArgumentOfBool(true);
    } else {
        argument2 = CArgument();
    }
}

void CActionTaskActionlist::SetArgument1(const CArgument& value)
{
    CActionTask::SetArgument1(value);
    if (const CActionManager* manager = GetAction() ? GetAction()->GetActionManager() : nullptr)
        ResolveReferences(*manager);
}

void CActionTaskActionlist::SetArgument2(const CArgument& value)
{
    CActionTask::SetArgument2(value);
    if (const CActionManager* manager = GetAction() ? GetAction()->GetActionManager() : nullptr)
        ResolveReferences(*manager);
}

void CActionTaskActionlist::Run(const CArgument& value, std::int32_t)
{
    if (GetArgument1().GetKind() != ArgumentKind::Actionlist)
        return;
    // Null while the reference has not been found; the event then has no effect.
    CActionlist* list = GetArgument1().GetActionlistReference();
    if (!list)
        return;
    switch (GetFunction()) {
    case TaskFunction::Set:
        list->SetEnabled(Truth(GetArgument2()));
        break;
    case TaskFunction::Control:
        list->SetEnabled(Truth(value));
        break;
    case TaskFunction::Toggle:
        list->ToggleEnabled();
        break;
    default:
        break;
    }
}
