/*
 * Presses or releases one key of the engine's tempo dashboard, chosen by the task's feature. Run
 * drops features outside its range before it looks up the dashboard, and does nothing while there
 * is no engine or dashboard.
 */
#include "engine/actions/ActionTaskDashboardTempo.h"

#include "engine/Engine.h"
#include "engine/actions/DashboardTaskRules.h"
#include "engine/dashboards/DashboardTempo.h"
#include "utils/actions/ActionTaskVocabulary.h"
#include "utils/argument/Argument.h"

using namespace DashboardTaskRules;

CActionTaskDashboardTempo::CActionTaskDashboardTempo(CAction* action, std::int32_t objectType)
    : CActionTask(action, objectType, kKind)
{
    ResetArguments();
}

void CActionTaskDashboardTempo::DefaultArguments(CArgument& argument1, CArgument& argument2)
{
    // Set reads its state from argument 1, so it starts as a Bool.
    argument1 = GetFunction() == TaskFunction::Set ? CArgument::CArgumentOfBool(false) : CArgument();
    argument2 = CArgument();
}

void CActionTaskDashboardTempo::Run(const CArgument& value, std::int32_t)
{
    const std::int32_t feature = GetFeature();
    if (feature < kFirstFeature || feature > kLastFeature)
        return;
    CEngine* engine = EngineOf(Links());
    CDashboardTempo* dashboard = engine ? engine->GetDashboardTempo() : nullptr;
    if (!dashboard)
        return;
    // The first feature is key 0, so features must stay consecutive and in the dashboard's key
    // order.
    const std::int32_t key = feature - kFirstFeature;
    dashboard->SetPressed(key, ButtonState(GetFunction(), GetArgument1(), value, dashboard->IsPressed(key), false));
}
