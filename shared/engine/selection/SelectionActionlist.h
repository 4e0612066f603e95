#pragma once
#include "engine/selection/BaseSelection.h"

class CActionManager;
class CActionlist;

// The selected actionlists, object type SelectionActionlist. A list is
// named by its position in the action manager (index 0) and answered by
// the same position (index 1); the candidates of All, Next and Previous
// are all lists of the manager in its order.
//
// Engine thread only.
class CSelectionActionlist : public CBaseSelection<CActionlist>
{
public:
    explicit CSelectionActionlist(CEnginePart* parent);

    void OnMacro(const CMacro& macro) override;

    // The manager the selection names lists in; null forgets it.
    void Link(const CActionManager* manager) { m_manager = manager; }
    const CActionManager* GetManager() const { return m_manager; }

    void SelectAll();
    void Next();
    void Previous();

    // The first selected list, or null.
    CActionlist* GetFirst() const { return GetItem(0); }

private:
    friend struct SelectionCommands;

    CActionlist* Find(std::int32_t position) const;
    CActionlist* Named(const CMacro& macro, std::int32_t) const { return Find(macro.GetIndex0()); }
    void SelectAllByCommand(const CMacro&) { SelectAll(); }
    void StepByCommand(const CMacro&, bool next);
    void ReplyIndex(const CMacro& request);

    const CActionManager* m_manager = nullptr;
};
