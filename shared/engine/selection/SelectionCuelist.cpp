#include "engine/selection/SelectionCuelist.h"

#include "engine/MacroBatch.h"
#include "engine/vocabulary/ObjectType.h"

CSelectionCuelist::CSelectionCuelist(CEnginePart* parent)
    : CBaseSelection<CCuelist>(parent, EObjectType::SelectionCuelist)
{
}

CCuelist* CSelectionCuelist::Find(int32_t position) const
{
    return m_manager ? m_manager->GetItem(position) : nullptr;
}

void CSelectionCuelist::OnMacro(const CMacro& macro)
{
    switch (macro.GetCommand()) {
    case ECommand::GetCount:
        ReplyCount(macro);
        break;
    case ECommand::Clear:
        Clear();
        break;
    case ECommand::Add:
        Add(Find(macro.GetIndex0()));
        break;
    case ECommand::Remove:
        Remove(Find(macro.GetIndex0()));
        break;
    case ECommand::All:
        SelectAll();
        break;
    case ECommand::Previous:
        Previous();
        break;
    case ECommand::Next:
        Next();
        break;
    case ECommand::Set:
        Set(Find(macro.GetIndex0()));
        break;
    case ECommand::Toggle:
        Toggle(Find(macro.GetIndex0()));
        break;
    case ECommand::ccGetIndex:
        ReplyIndex(macro);
        break;
    default:
        break;
    }
}

void CSelectionCuelist::ReplyIndex(const CMacro& request)
{
    CCuelist* cuelist = GetItem(request.GetIndex0());
    if (!cuelist)
        return;
    CMacro reply = request;
    reply.ClearValues();
    reply.SetIndex1(m_manager ? m_manager->GetItemIndex(cuelist) : -1);
    CMacroBatch batch;
    batch.Add(reply);
    SendBatch(batch);
}

void CSelectionCuelist::SelectAll()
{
    if (!m_manager)
        return;
    m_items.clear();
    const int32_t count = m_manager->GetCount();
    for (int32_t position = 0; position < count; ++position)
        Add(m_manager->GetItem(position), true, false);
    NotifyList();
}

void CSelectionCuelist::Next()
{
    if (!m_manager)
        return;
    if (CCuelist* chosen = SelectionStep::Next(m_items, *m_manager))
        Set(chosen);
}

void CSelectionCuelist::Previous()
{
    if (!m_manager)
        return;
    if (CCuelist* chosen = SelectionStep::Previous(m_items, *m_manager))
        Set(chosen);
}
