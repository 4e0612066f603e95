/*
 * Ties the shared grid task to the engine's palette grid: the base class runs the task, and this
 * class supplies the kind, object type and grid.
 */
#include "engine/actions/ActionTaskDashboardPaletteGrid.h"

#include "engine/Engine.h"
#include "engine/dashboards/DashboardPalette.h"
#include "engine/vocabulary/ObjectType.h"

CActionTaskDashboardPaletteGrid::CActionTaskDashboardPaletteGrid(CAction* action, std::int32_t objectType)
    : CActionTaskDashboardGrid(action, objectType, kKind, EObjectType::DashboardPalette)
{
    ResetArguments();
}

CDashboardGrid* CActionTaskDashboardPaletteGrid::GridOf(CEngine& engine) const
{
    return engine.GetDashboardPalette();
}
