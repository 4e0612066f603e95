/*
 * Selects tasks by first finding their action and then taking a position in it. The action comes
 * from the action selection, by full address or as its first selected item, and the answers reuse
 * that class's address writer so both selections share one format. Without a linked action
 * selection no task can be named and stepping does nothing.
 */
#include "engine/selection/SelectionActionTask.h"

#include "engine/MacroBatch.h"
#include "engine/actions/Action.h"
#include "engine/actions/ActionTask.h"
#include "engine/selection/SelectionAction.h"
#include "engine/selection/SelectionCommands.h"
#include "engine/vocabulary/ObjectType.h"

namespace {

// The tasks of an action as the stepping helpers read them.
struct CTaskCandidates
{
    // Borrowed for the length of one helper call.
    const CAction& action;
    std::int32_t GetCount() const { return static_cast<std::int32_t>(action.GetTaskCount()); }
    CActionTask* GetItem(std::int32_t position) const { return action.GetTask(position); }
    std::int32_t IndexOf(const CActionTask* task) const { return action.GetTaskIndex(task); }
};

} // namespace

CSelectionActionTask::CSelectionActionTask(CEnginePart* parent)
    : CBaseSelection<CActionTask>(parent, EObjectType::SelectionActionTask)
{
}

void CSelectionActionTask::Link(const CActionManager* manager, const CCueManager* cues, const CSelectionAction* actions)
{
    m_manager = manager;
    m_cues = cues;
    m_actions = actions;
}

CAction* CSelectionActionTask::FirstAction() const
{
    return m_actions ? m_actions->GetFirst() : nullptr;
}

CActionTask* CSelectionActionTask::FindItem(const CMacro& macro) const
{
    const CAction* action = nullptr;
    // A full address that names no action ends in null; it does not fall back to the first
    // selected action.
    if (macro.GetIndex1() >= 0)
        action = m_actions ? m_actions->FindByAddress(macro, 0) : nullptr;
    else
        action = FirstAction();
    // Index 3 holds the task in both forms, since a full address takes up 0 to 2. The indexes 0,
    // 2, 5, 1 name task 1 of action 5 in actionlist 2.
    return action ? action->GetTask(macro.GetIndex3()) : nullptr;
}

void CSelectionActionTask::SelectAll()
{
    if (const CAction* action = FirstAction())
        SelectAllOf(*this, CTaskCandidates{*action});
}

void CSelectionActionTask::Next()
{
    if (const CAction* action = FirstAction())
        StepThrough(*this, CTaskCandidates{*action}, true);
}

void CSelectionActionTask::Previous()
{
    if (const CAction* action = FirstAction())
        StepThrough(*this, CTaskCandidates{*action}, false);
}

void CSelectionActionTask::OnMacro(const CMacro& macro)
{
    SelectionCommands::Answer(*this, macro);
}

void CSelectionActionTask::StepByCommand(const CMacro&, bool next)
{
    if (next)
        Next();
    else
        Previous();
}

void CSelectionActionTask::ReplyIndex(const CMacro& request)
{
    const CActionTask* task = GetItem(request.GetIndex0());
    // A position outside the selection and a task without an action both end here without an
    // answer.
    const CAction* action = task ? task->GetAction() : nullptr;
    if (!action)
        return;
    CMacro reply = request;
    reply.ClearValues();
    if (!CSelectionAction::WriteAddress(*action, 1, reply))
        return;
    // The action's address has filled 1 to 3, so the task goes in the next index; index 0 keeps
    // the position from the request.
    reply.SetIndex4(task->GetIndex());
    CMacroBatch batch;
    batch.Add(reply);
    SendBatch(batch);
}
