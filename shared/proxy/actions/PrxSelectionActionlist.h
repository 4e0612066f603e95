#pragma once
#include "proxy/selection/PrxSelection.h"

class CPrxActionlist;
class CPrxActionManager;

// The mirror of the actionlist selection, object type SelectionActionlist:
// a list is named by its position in the action manager (index 0) and
// answered by the same position (index 1). An answer naming no list proxy
// leaves the entry as it was.
class CPrxSelectionActionlist : public CPrxSelection<CPrxActionlist>
{
public:
    CPrxSelectionActionlist(CProxy* hub, CPrxActionManager* manager);

protected:
    CPrxActionlist* Resolve(const CMacro& answer) const override;
    bool Address(CPrxActionlist* item, int32_t command, CMacro& request) const override;
    CSubject* SubjectOf(CPrxActionlist* item) const override;

private:
    CPrxActionManager* m_manager;
};
