/*
 * Runs the task for whichever grid a derived class returns from GridOf. Run asks for the grid at
 * each call, then either switches the active grid or presses one cell. Without an engine or a grid
 * nothing happens, not even for Select.
 */
#include "engine/actions/ActionTaskDashboardGrid.h"

#include "engine/Engine.h"
#include "engine/actions/DashboardTaskRules.h"
#include "engine/dashboards/DashboardGrid.h"
#include "utils/actions/ActionTaskVocabulary.h"
#include "utils/argument/Argument.h"

using namespace DashboardTaskRules;

namespace {

// The object type that makes no grid active.
constexpr std::int32_t kNoGrid = 185;

} // namespace

CActionTaskDashboardGrid::CActionTaskDashboardGrid(CAction* action, std::int32_t objectType, std::int32_t kind,
                                                   std::int32_t gridType)
    : CActionTask(action, objectType, kind), m_gridType(gridType)
{
}

void CActionTaskDashboardGrid::DefaultArguments(CArgument& argument1, CArgument& argument2)
{
    argument1 = GetFunction() == TaskFunction::Set ? CArgument::CArgumentOfBool(false) : CArgument();
    argument2 = CArgument();
}

void CActionTaskDashboardGrid::Run(const CArgument& value, std::int32_t)
{
    CEngine* engine = EngineOf(Links());
    CDashboardGrid* grid = engine ? GridOf(*engine) : nullptr;
    if (!grid)
        return;
    if (GetFeature() == kSelect) {
        // The present state is passed as false rather than read from the engine. A false result
        // clears the active grid even when another grid holds it.
        const bool active = ButtonState(GetFunction(), GetArgument1(), value, false, true);
        engine->SetActiveDashboardGrid(active ? m_gridType : kNoGrid);
        return;
    }
    const CArgument& identifier = GetIdentifier();
    // The bound is checked before the conversion to a signed cell number; 1000 itself still
    // passes.
    if (GetFeature() != kButtonPrimair || identifier.GetKind() != ArgumentKind::Unsigned ||
        identifier.GetUnsigned() > 1000)
        return;
    const auto cell = static_cast<std::int32_t>(identifier.GetUnsigned());
    grid->SetPressed(cell, ButtonState(GetFunction(), GetArgument1(), value, grid->IsPressed(cell), true));
}
