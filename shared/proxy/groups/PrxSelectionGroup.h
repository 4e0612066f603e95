#pragma once
#include "proxy/groups/PrxGroup.h"
#include "proxy/selection/PrxSelection.h"

class CPrxGroupManager;

// The mirror of the group selection: a group is named by its index (index
// 0) and answered by its index (index 1), which is also its position in the
// group mirror.
class CPrxSelectionGroup : public CPrxSelection<CPrxGroup>
{
public:
    CPrxSelectionGroup(CProxy* hub, CPrxGroupManager* groups);

protected:
    CPrxGroup* Resolve(const CMacro& answer) const override;
    bool Address(CPrxGroup* item, int32_t command, CMacro& request) const override;
    CSubject* SubjectOf(CPrxGroup* item) const override { return item; }

private:
    CPrxGroupManager* m_groups;
};
