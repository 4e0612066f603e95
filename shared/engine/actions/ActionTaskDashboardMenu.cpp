/*
 * Presses or releases one key of the engine's display dashboard, chosen by the task's feature. Run
 * checks the feature range first, then looks up the dashboard, and does nothing if either fails.
 */
#include "engine/actions/ActionTaskDashboardMenu.h"

#include "engine/Engine.h"
#include "engine/actions/DashboardTaskRules.h"
#include "engine/dashboards/DashboardDisplay.h"
#include "utils/actions/ActionTaskVocabulary.h"
#include "utils/argument/Argument.h"

using namespace DashboardTaskRules;

CActionTaskDashboardMenu::CActionTaskDashboardMenu(CAction* action, std::int32_t objectType)
    : CActionTask(action, objectType, kKind)
{
    ResetArguments();
}

void CActionTaskDashboardMenu::DefaultArguments(CArgument& argument1, CArgument& argument2)
{
    argument1 = GetFunction() == TaskFunction::Set ? CArgument::CArgumentOfBool(false) : CArgument();
    argument2 = CArgument();
}

void CActionTaskDashboardMenu::Run(const CArgument& value, std::int32_t)
{
    const std::int32_t feature = GetFeature();
    if (feature < kFirstFeature || feature > kLastFeature)
        return;
    CEngine* engine = EngineOf(Links());
    CDashboardDisplay* dashboard = engine ? engine->GetDashboardDisplay() : nullptr;
    if (!dashboard)
        return;
    // Keys count from 0 in feature order: feature 105 is key 0 and feature 122 is key 17. The
    // range check above keeps the key from going negative.
    const std::int32_t key = feature - kFirstFeature;
    dashboard->SetPressed(key, ButtonState(GetFunction(), GetArgument1(), value, dashboard->IsPressed(key), false));
}
