/*
 * Turns the task's function, its arguments and the incoming value into one call on the engine's
 * master, always at index 0. Run splits on the feature: the button branch ends in SetOn or
 * SetPressed, the level branch in SetLevel. DefaultArguments prepares the arguments that Set and
 * Toggle read there.
 */
#include "engine/actions/ActionTaskDashboardMaster.h"

#include "engine/Engine.h"
#include "engine/actions/DashboardTaskRules.h"
#include "engine/dashboards/DashboardMaster.h"
#include "utils/actions/ActionTaskVocabulary.h"
#include "utils/argument/Argument.h"

#include <algorithm>

using namespace DashboardTaskRules;

CActionTaskDashboardMaster::CActionTaskDashboardMaster(CAction* action, std::int32_t objectType)
    : CActionTask(action, objectType, kKind)
{
    ResetArguments();
}

void CActionTaskDashboardMaster::DefaultArguments(CArgument& argument1, CArgument& argument2)
{
    argument1 = CArgument();
    argument2 = CArgument();
    const std::int32_t function = GetFunction();
    if (GetFeature() == kLevelPrimair) {
        // Toggle needs two levels to move between, Set just one; the other functions take their
        // level from the value.
        if (function == TaskFunction::Set || function == TaskFunction::Toggle)
            argument1 = CArgument::CArgumentOfFloat(1.0f);
        if (function == TaskFunction::Toggle)
            argument2 = CArgument::CArgumentOfFloat(0.0f);
    } else if (function == TaskFunction::Set) {
        argument1 = CArgument::CArgumentOfBool(false);
    }
}

void CActionTaskDashboardMaster::Run(const CArgument& value, std::int32_t)
{
    CEngine* engine = EngineOf(Links());
    CDashboardMaster* master = engine ? engine->GetDashboardMaster() : nullptr;
    if (!master)
        return;
    const std::int32_t function = GetFunction();
    if (GetFeature() == kButtonPrimair) {
        // A remote that sends the blackout as a level (OSC true or false, a
        // float 0 or 1) names the state it wants: following presses instead
        // would leave desk and remote out of step after a single lost or
        // repeated message.
        const bool controlled = function == TaskFunction::Control || function == TaskFunction::InvertedControl;
        if (controlled && (value.GetKind() == ArgumentKind::Bool || value.GetKind() == ArgumentKind::Float)) {
            const bool on = PressOf(value, false);
            // Sets the state outright, so a repeated message changes nothing: true under Inverted
            // Control gives off each time.
            master->SetOn(0, function == TaskFunction::InvertedControl ? !on : on);
            return;
        }
        bool state = ButtonState(function, GetArgument1(), value, master->IsPressed(0), false);
        // Under Inverted Control this is reached just for values that are neither Bool nor Float,
        // as those returned above.
        if (function == TaskFunction::InvertedControl)
            state = !state;
        master->SetPressed(0, state);
        return;
    }
    if (GetFeature() != kLevelPrimair)
        return;
    double level = 0.0;
    switch (function) {
    case TaskFunction::Set:
        level = GetArgument1().GetDouble();
        break;
    case TaskFunction::Toggle:
        // The comparison is exact. With the default arguments 1 and 0, a level of 1 goes to 0,
        // while 0.4 goes to 1.
        level = GetArgument1().GetFloat() == master->GetLevel(0) ? GetArgument2().GetDouble()
                                                                 : GetArgument1().GetDouble();
        break;
    default:
        // An Unsigned counts in 255ths and is capped first: 51 gives 0.2, or 0.8 when inverted,
        // and 300 gives 1.0.
        level = value.GetKind() == ArgumentKind::Unsigned
                    ? static_cast<double>(std::min<std::uint32_t>(value.GetUnsigned(), 255)) / 255.0
                    : value.GetDouble();
        if (function == TaskFunction::InvertedControl)
            level = 1.0 - level;
        break;
    }
    master->SetLevel(0, FiniteLevel(level));
}
