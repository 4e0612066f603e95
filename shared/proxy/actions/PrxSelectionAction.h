#pragma once
#include "proxy/selection/PrxSelection.h"

class CPrxAction;
class CPrxActionManager;
class CPrxCueActionSource;

// The mirror of the action selection, object type SelectionAction. Every
// request names an action by its full address: index 0 is 0 for an action
// of an actionlist (index 1 the list's position, index 2 the action's) or 1
// for a cue's action (index 1 the cuelist's position, index 2 the cue's).
// Answers carry the same three from index 1 on; one that names no action
// proxy (a cue the cue proxies do not mirror, say) makes the entry null.
class CPrxSelectionAction : public CPrxSelection<CPrxAction>
{
public:
    CPrxSelectionAction(CProxy* hub, CPrxActionManager* manager);

    // The cue-manager proxy attaches itself; without it cues' actions
    // resolve to null.
    void SetCueSource(const CPrxCueActionSource* cues) { m_cues = cues; }

protected:
    CPrxAction* Resolve(const CMacro& answer) const override;
    bool Address(CPrxAction* item, int32_t command, CMacro& request) const override;
    CSubject* SubjectOf(CPrxAction* item) const override;
    bool TakesUnresolved() const override { return true; }

private:
    CPrxActionManager* m_manager;
    const CPrxCueActionSource* m_cues = nullptr;
};
