#pragma once
#include "engine/actions/ActionTaskDashboardGrid.h"

#include <cstdint>

// Task kind "Dashboard Group Grid" (34): a cell of the group grid
// pressed, or the group grid made active (see CActionTaskDashboardGrid).
class CActionTaskDashboardGroupGrid : public CActionTaskDashboardGrid
{
public:
    static constexpr std::int32_t kKind = 34;

    CActionTaskDashboardGroupGrid(CAction* action, std::int32_t objectType);

protected:
    CDashboardGrid* GridOf(CEngine& engine) const override;
};
