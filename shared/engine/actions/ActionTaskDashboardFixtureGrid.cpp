/*
 * Ties the shared grid task to the engine's fixture grid: the base class runs the task, and this
 * class supplies the kind, object type and grid.
 */
#include "engine/actions/ActionTaskDashboardFixtureGrid.h"

#include "engine/Engine.h"
#include "engine/dashboards/DashboardFixture.h"
#include "engine/vocabulary/ObjectType.h"

CActionTaskDashboardFixtureGrid::CActionTaskDashboardFixtureGrid(CAction* action, std::int32_t objectType)
    : CActionTaskDashboardGrid(action, objectType, kKind, EObjectType::DashboardFixture)
{
    ResetArguments();
}

CDashboardGrid* CActionTaskDashboardFixtureGrid::GridOf(CEngine& engine) const
{
    return engine.GetDashboardFixture();
}
