/*
 * Ties the shared grid task to the engine's group grid: the base class runs the task, this class
 * supplies kind, object type and grid.
 */
#include "engine/actions/ActionTaskDashboardGroupGrid.h"

#include "engine/Engine.h"
#include "engine/dashboards/DashboardGroup.h"
#include "engine/vocabulary/ObjectType.h"

CActionTaskDashboardGroupGrid::CActionTaskDashboardGroupGrid(CAction* action, std::int32_t objectType)
    : CActionTaskDashboardGrid(action, objectType, kKind, EObjectType::DashboardGroup)
{
    ResetArguments();
}

CDashboardGrid* CActionTaskDashboardGroupGrid::GridOf(CEngine& engine) const
{
    return engine.GetDashboardGroup();
}
