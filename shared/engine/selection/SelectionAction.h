#pragma once
#include "engine/selection/BaseSelection.h"

class CAction;
class CActionManager;
class CCueManager;
class CSelectionActionlist;

// The selected actions, object type SelectionAction: actions of actionlists
// and actions of cues. The full address of an action is a kind and two
// positions: kind 0, the list's position in the action manager and the
// action's in the list; kind 1, the cuelist's position in the cue manager
// and the cue's in the cuelist. "Set" reads it from index 0 on, as do
// "Add", "Remove" and "Toggle" when index 1 is given; without index 1 they
// name an action of the first selected list, "Add" and "Remove" by index
// 2, "Toggle" by index 0. The candidates of All, Next and Previous are the
// actions of the first selected list. Answers carry the full address from
// index 1 on.
//
// Engine thread only.
class CSelectionAction : public CBaseSelection<CAction>
{
public:
    explicit CSelectionAction(CEnginePart* parent);

    void OnMacro(const CMacro& macro) override;

    // Null references are allowed and name nothing.
    void Link(const CActionManager* manager, const CCueManager* cues, const CSelectionActionlist* actionlists);

    void SelectAll();
    void Next();
    void Previous();

    CAction* GetFirst() const { return GetItem(0); }
    // The action the full address from index first on names; null when none.
    CAction* FindByAddress(const CMacro& macro, int first) const;
    // Writes the action's full address from index first on; false when the
    // action has no address.
    static bool WriteAddress(const CAction& action, int first, CMacro& macro);

private:
    friend struct SelectionCommands;

    CActionlist* FirstList() const;
    // The action a per-item command names (position index for the short form).
    CAction* FindItem(const CMacro& macro, std::int32_t position) const;
    // Add and Remove name an action by position index 2 (the short form),
    // Toggle by index 0, Set only by its full address.
    CAction* Named(const CMacro& macro, std::int32_t command) const;
    void SelectAllByCommand(const CMacro&) { SelectAll(); }
    void StepByCommand(const CMacro&, bool next);
    void ReplyIndex(const CMacro& request);

    const CActionManager* m_manager = nullptr;
    const CCueManager* m_cues = nullptr;
    const CSelectionActionlist* m_actionlists = nullptr;
};
