#pragma once
#include "proxy/selection/PrxSelection.h"

class CPrxActionManager;
class CPrxActionTask;
class CPrxCueActionSource;

// The mirror of the task selection, object type SelectionActionTask. Every
// request names a task by its action's full address (indexes 0 to 2, as the
// action selection names it) and its position in the action (index 3).
// Answers carry the action's address from index 1 on and the task's
// position in index 4; one that names no task proxy makes the entry null.
class CPrxSelectionActionTask : public CPrxSelection<CPrxActionTask>
{
public:
    CPrxSelectionActionTask(CProxy* hub, CPrxActionManager* manager);

    void SetCueSource(const CPrxCueActionSource* cues) { m_cues = cues; }

protected:
    CPrxActionTask* Resolve(const CMacro& answer) const override;
    bool Address(CPrxActionTask* item, int32_t command, CMacro& request) const override;
    CSubject* SubjectOf(CPrxActionTask* item) const override;
    bool TakesUnresolved() const override { return true; }

private:
    CPrxActionManager* m_manager;
    const CPrxCueActionSource* m_cues = nullptr;
};
