/*
 * Presses or releases one cell of the engine's playback fader grid. The identifier picks the cell
 * and the incoming value alone decides the state, whatever the task's function is.
 */
#include "engine/actions/ActionTaskDashboardPlaybackFaderGrid.h"

#include "engine/Engine.h"
#include "engine/actions/DashboardTaskRules.h"
#include "engine/dashboards/DashboardPlaybackFaderGrid.h"
#include "utils/argument/Argument.h"

using namespace DashboardTaskRules;

CActionTaskDashboardPlaybackFaderGrid::CActionTaskDashboardPlaybackFaderGrid(CAction* action, std::int32_t objectType)
    : CActionTask(action, objectType, kKind)
{
    ResetArguments();
}

void CActionTaskDashboardPlaybackFaderGrid::DefaultArguments(CArgument& argument1, CArgument& argument2)
{
    // Both arguments stay empty because Run reads neither.
    argument1 = CArgument();
    argument2 = CArgument();
}

void CActionTaskDashboardPlaybackFaderGrid::Run(const CArgument& value, std::int32_t)
{
    if (GetFeature() != kButtonSecundair)
        return;
    CEngine* engine = EngineOf(Links());
    CDashboardPlaybackFaderGrid* grid = engine ? engine->GetDashboardPlaybackFaderGrid() : nullptr;
    const CArgument& identifier = GetIdentifier();
    // An identifier of another kind names no cell and is ignored. The bound of 1000 is checked
    // before the number is converted to signed.
    if (!grid || identifier.GetKind() != ArgumentKind::Unsigned || identifier.GetUnsigned() > 1000)
        return;
    grid->SetPressed(static_cast<std::int32_t>(identifier.GetUnsigned()), PressOf(value, false));
}
