#pragma once
#include "engine/selection/BaseSelection.h"

class CAction;
class CActionManager;
class CActionTask;
class CCueManager;
class CSelectionAction;

// The selected tasks, object type SelectionActionTask. Every per-item
// command names a task by its position in an action (index 3): the action
// whose full address stands from index 0 on when index 1 is given (as the
// action selection reads it), else the first selected action. The
// candidates of All, Next and Previous are the tasks of the first selected
// action. Answers carry the action's full address from index 1 on and the
// task's position in index 4.
//
// Engine thread only.
class CSelectionActionTask : public CBaseSelection<CActionTask>
{
public:
    explicit CSelectionActionTask(CEnginePart* parent);

    void OnMacro(const CMacro& macro) override;

    void Link(const CActionManager* manager, const CCueManager* cues, const CSelectionAction* actions);

    void SelectAll();
    void Next();
    void Previous();

private:
    friend struct SelectionCommands;

    CAction* FirstAction() const;
    CActionTask* FindItem(const CMacro& macro) const;
    CActionTask* Named(const CMacro& macro, std::int32_t) const { return FindItem(macro); }
    void SelectAllByCommand(const CMacro&) { SelectAll(); }
    void StepByCommand(const CMacro&, bool next);
    void ReplyIndex(const CMacro& request);

    const CActionManager* m_manager = nullptr;
    const CCueManager* m_cues = nullptr;
    const CSelectionAction* m_actions = nullptr;
};
