/*
 * Turns a dashboard's change into an action trigger and passes it to the engine.
 */
#include "engine/dashboards/DashboardTrigger.h"

#include "engine/Engine.h"
#include "utils/actions/ActionNames.h"
#include "utils/actions/ActionTrigger.h"
#include "utils/argument/Argument.h"

void RaiseDashboardTrigger(CEngine* engine, int32_t sourceKind, int32_t type, const CArgument& eventValue,
                           const CArgument* triggerValue)
{
    if (!engine || !engine->CanRaiseTriggers())
        return;
    CActionTrigger trigger(type, TriggerFlank::Change);
    // The trigger's own value is optional and separate from eventValue, which goes to the engine
    // beside it.
    if (triggerValue)
        trigger.SetValue(*triggerValue);
    engine->RaiseTrigger(sourceKind, trigger, eventValue, 0);
}
