/*
 * Selects actionlists straight from the action manager, with no other selection above it. Commands
 * arrive at OnMacro and are handed back to the members here by SelectionCommands. Until a manager
 * is linked, no list can be found and selecting all or stepping leaves the selection as it is.
 */
#include "engine/selection/SelectionActionlist.h"

#include "engine/MacroBatch.h"
#include "engine/actions/ActionManager.h"
#include "engine/actions/Actionlist.h"
#include "engine/selection/SelectionCommands.h"
#include "engine/vocabulary/ObjectType.h"

namespace {

// The manager's lists as the stepping helpers read them.
struct CListCandidates
{
    // A reference, so callers must test the manager pointer before they build this.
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
    // The position is passed on unchecked, negative ones included; the range is left to the
    // manager.
    return m_manager ? m_manager->GetActionlist(position) : nullptr;
}

void CSelectionActionlist::SelectAll()
{
    if (m_manager)
        SelectAllOf(*this, CListCandidates{*m_manager});
}

void CSelectionActionlist::Next()
{
    if (m_manager)
        StepThrough(*this, CListCandidates{*m_manager}, true);
}

void CSelectionActionlist::Previous()
{
    if (m_manager)
        StepThrough(*this, CListCandidates{*m_manager}, false);
}

void CSelectionActionlist::OnMacro(const CMacro& macro)
{
    SelectionCommands::Answer(*this, macro);
}

void CSelectionActionlist::StepByCommand(const CMacro&, bool next)
{
    if (next)
        Next();
    else
        Previous();
}

void CSelectionActionlist::ReplyIndex(const CMacro& request)
{
    CActionlist* list = GetItem(request.GetIndex0());
    if (!list)
        return;
    CMacro reply = request;
    reply.ClearValues();
    // Index 0 still holds the position in the selection, and index 1 gets the position in the
    // manager. If the manager has been forgotten while lists are selected, the answer is still
    // sent, with -1.
    reply.SetIndex1(m_manager ? m_manager->GetIndex(list) : -1);
    CMacroBatch batch;
    batch.Add(reply);
    SendBatch(batch);
}
