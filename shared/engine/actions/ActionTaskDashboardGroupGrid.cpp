#include "engine/actions/ActionTaskDashboardGroupGrid.h"

#include "engine/Engine.h"
#include "engine/actions/DashboardTaskRules.h"
#include "engine/dashboards/DashboardGroup.h"
#include "engine/vocabulary/ObjectType.h"
#include "utils/actions/ActionTaskVocabulary.h"
#include "utils/argument/Argument.h"

using namespace DashboardTaskRules;

namespace {

// The object type that makes no grid active.
constexpr std::int32_t kNoGrid = 185;

} // namespace

CActionTaskDashboardGroupGrid::CActionTaskDashboardGroupGrid(CAction* action, std::int32_t objectType)
    : CActionTask(action, objectType, kKind)
{
    ResetArguments();
}

void CActionTaskDashboardGroupGrid::DefaultArguments(CArgument& argument1, CArgument& argument2)
{
    argument1 = GetFunction() == TaskFunction::Set ? CArgument::CArgumentOfBool(false) : CArgument();
    argument2 = CArgument();
}

void CActionTaskDashboardGroupGrid::Run(const CArgument& value, std::int32_t)
{
    CEngine* engine = EngineOf(Links());
    CDashboardGroup* grid = engine ? engine->GetDashboardGroup() : nullptr;
    if (!grid)
        return;
    if (GetFeature() == kSelect) {
        const bool active = ButtonState(GetFunction(), GetArgument1(), value, false, true);
        engine->SetActiveDashboardGrid(active ? EObjectType::DashboardGroup : kNoGrid);
        return;
    }
    const CArgument& identifier = GetIdentifier();
    if (GetFeature() != kButtonPrimair || identifier.GetKind() != ArgumentKind::Unsigned ||
        identifier.GetUnsigned() > 1000)
        return;
    const auto cell = static_cast<std::int32_t>(identifier.GetUnsigned());
    grid->SetPressed(cell, ButtonState(GetFunction(), GetArgument1(), value, grid->IsPressed(cell), true));
}
