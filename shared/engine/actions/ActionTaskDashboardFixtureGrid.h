#pragma once
#include "engine/actions/ActionTaskDashboardGrid.h"

#include <cstdint>

// Task kind "Dashboard Fixture Grid" (35): a cell of the fixture grid
// pressed, or the fixture grid made active (see CActionTaskDashboardGrid).
class CActionTaskDashboardFixtureGrid : public CActionTaskDashboardGrid
{
public:
    static constexpr std::int32_t kKind = 35;

    CActionTaskDashboardFixtureGrid(CAction* action, std::int32_t objectType);

protected:
    CDashboardGrid* GridOf(CEngine& engine) const override;
};
