#include "engine/selection/SelectionActionTask.h"

#include "engine/MacroBatch.h"
#include "engine/actions/Action.h"
#include "engine/actions/ActionTask.h"
#include "engine/selection/SelectionAction.h"
#include "engine/vocabulary/ObjectType.h"

namespace {

// The tasks of an action as the stepping helpers read them.
struct CTaskCandidates
{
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
    if (macro.GetIndex1() >= 0)
        action = m_actions ? m_actions->FindByAddress(macro, 0) : nullptr;
    else
        action = FirstAction();
    return action ? action->GetTask(macro.GetIndex3()) : nullptr;
}

void CSelectionActionTask::ClearReported()
{
    if (m_items.empty())
        return;
    m_items.clear();
    EmitCount();
}

void CSelectionActionTask::SelectAll()
{
    const CAction* action = FirstAction();
    if (!action)
        return;
    m_items.clear();
    for (std::uint32_t position = 0; position < action->GetTaskCount(); ++position)
        Add(action->GetTask(static_cast<std::int32_t>(position)), true);
    NotifyList();
}

void CSelectionActionTask::Next()
{
    if (const CAction* action = FirstAction())
        if (CActionTask* chosen = SelectionStep::Next(m_items, CTaskCandidates{*action}))
            Set(chosen);
}

void CSelectionActionTask::Previous()
{
    if (const CAction* action = FirstAction())
        if (CActionTask* chosen = SelectionStep::Previous(m_items, CTaskCandidates{*action}))
            Set(chosen);
}

void CSelectionActionTask::OnMacro(const CMacro& macro)
{
    switch (macro.GetCommand()) {
    case ECommand::GetCount:
        ReplyCount(macro);
        break;
    case ECommand::Clear:
        ClearReported();
        break;
    case ECommand::Add:
        Add(FindItem(macro));
        break;
    case ECommand::Remove:
        Remove(FindItem(macro));
        break;
    case ECommand::Toggle:
        Toggle(FindItem(macro));
        break;
    case ECommand::Set:
        if (CActionTask* task = FindItem(macro))
            Set(task);
        break;
    case ECommand::All:
        SelectAll();
        break;
    case ECommand::Next:
        Next();
        break;
    case ECommand::Previous:
        Previous();
        break;
    case ECommand::ccGetIndex:
        ReplyIndex(macro);
        break;
    default:
        break;
    }
}

void CSelectionActionTask::ReplyIndex(const CMacro& request)
{
    const CActionTask* task = GetItem(request.GetIndex0());
    const CAction* action = task ? task->GetAction() : nullptr;
    if (!action)
        return;
    CMacro reply = request;
    reply.ClearValues();
    if (!CSelectionAction::WriteAddress(*action, 1, reply))
        return;
    reply.SetIndex4(task->GetIndex());
    CMacroBatch batch;
    batch.Add(reply);
    SendBatch(batch);
}
