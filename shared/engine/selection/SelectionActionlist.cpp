#include "engine/selection/SelectionActionlist.h"

#include "engine/MacroBatch.h"
#include "engine/actions/ActionManager.h"
#include "engine/actions/Actionlist.h"
#include "engine/vocabulary/ObjectType.h"

namespace {

// The manager's lists as the stepping helpers read them.
struct CListCandidates
{
    const CActionManager& manager;
    std::int32_t GetCount() const { return static_cast<std::int32_t>(manager.GetCount()); }
    CActionlist* GetItem(std::int32_t position) const { return manager.GetActionlist(position); }
    std::int32_t IndexOf(const CActionlist* list) const { return manager.GetIndex(list); }
};

} // namespace

CSelectionActionlist::CSelectionActionlist(CEnginePart* parent)
    : CBaseSelection<CActionlist>(parent, EObjectType::SelectionActionlist)
{
}

CActionlist* CSelectionActionlist::Find(std::int32_t position) const
{
    return m_manager ? m_manager->GetActionlist(position) : nullptr;
}

void CSelectionActionlist::ClearReported()
{
    if (m_items.empty())
        return;
    m_items.clear();
    EmitCount();
}

void CSelectionActionlist::SelectAll()
{
    if (!m_manager)
        return;
    m_items.clear();
    for (std::uint32_t position = 0; position < m_manager->GetCount(); ++position)
        Add(m_manager->GetActionlist(static_cast<std::int32_t>(position)), true);
    NotifyList();
}

void CSelectionActionlist::Next()
{
    if (!m_manager)
        return;
    if (CActionlist* chosen = SelectionStep::Next(m_items, CListCandidates{*m_manager}))
        Set(chosen);
}

void CSelectionActionlist::Previous()
{
    if (!m_manager)
        return;
    if (CActionlist* chosen = SelectionStep::Previous(m_items, CListCandidates{*m_manager}))
        Set(chosen);
}

void CSelectionActionlist::OnMacro(const CMacro& macro)
{
    switch (macro.GetCommand()) {
    case ECommand::GetCount:
        ReplyCount(macro);
        break;
    case ECommand::Clear:
        ClearReported();
        break;
    case ECommand::Add:
        Add(Find(macro.GetIndex0()));
        break;
    case ECommand::Remove:
        Remove(Find(macro.GetIndex0()));
        break;
    case ECommand::Toggle:
        Toggle(Find(macro.GetIndex0()));
        break;
    case ECommand::Set:
        if (CActionlist* list = Find(macro.GetIndex0()))
            Set(list);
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

void CSelectionActionlist::ReplyIndex(const CMacro& request)
{
    CActionlist* list = GetItem(request.GetIndex0());
    if (!list)
        return;
    CMacro reply = request;
    reply.ClearValues();
    reply.SetIndex1(m_manager ? m_manager->GetIndex(list) : -1);
    CMacroBatch batch;
    batch.Add(reply);
    SendBatch(batch);
}
