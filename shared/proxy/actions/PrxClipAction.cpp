/*
 * Holds an action by value and later turns it into the macros that rebuild it at another address.
 * CopyFrom fills the copy; the two paste methods then only append to the caller's batch and leave
 * the sending to the caller. Both build tasks through AddTaskMacros, differing there only in
 * object types and address.
 */
#include "proxy/actions/PrxClipAction.h"

#include "engine/Macro.h"
#include "engine/MacroBatch.h"
#include "engine/vocabulary/Command.h"
#include "engine/vocabulary/ObjectType.h"
#include "proxy/actions/PrxAction.h"
#include "proxy/actions/PrxActionTask.h"
#include "utils/actions/BaseAction.h"

namespace {

CArgument Unsigned(std::int32_t number)
{
    return CArgument::CArgumentOfUnsigned(static_cast<std::uint32_t>(number));
}

} // namespace

CPrxClipAction::CPrxClipAction()
    : m_type(kActionTouchTypeUnknown)
    , m_colour(CBaseAction::DefaultColour())
{
}

void CPrxClipAction::CopyFrom(const CPrxAction& action)
{
    // Emptied first, so that copying into an object already in use replaces its tasks instead of
    // adding to them.
    m_tasks.clear();
    for (std::uint32_t i = 0; i < action.GetTaskCount(); ++i) {
        CPrxClipActionTask copy;
        copy.CopyFrom(*action.GetTask(static_cast<std::int32_t>(i)));
        m_tasks.push_back(copy);
    }
    m_type = action.GetType();
    m_label = action.GetLabel();
    m_colour = action.GetColour();
    m_trigger = action.GetTrigger();
}

void CPrxClipAction::AddTaskMacros(CMacroBatch& batch, std::int32_t actionType, std::int32_t taskType,
                                   std::int32_t index0, std::int32_t index1) const
{
    // Each Add comes before the settings of its task, which need the task to exist. The settings
    // address position i, which is right only if the action held no tasks before: with one there
    // already, the first copy's settings would reach that older task.
    for (std::size_t i = 0; i < m_tasks.size(); ++i) {
        CMacro add(actionType, ECommand::Add);
        add.SetIndex0(index0);
        add.SetIndex1(index1);
        add.SetValue(Unsigned(m_tasks[i].GetKind()));
        batch.Add(add);
        m_tasks[i].AddSetMacros(batch, taskType, index0, index1, static_cast<std::int32_t>(i));
    }
}

void CPrxClipAction::AddPasteMacros(CMacroBatch& batch, std::int32_t actionlist, std::int32_t action) const
{
    // One macro serves all six settings; only command and value change between them. An action
    // with two tasks gives 6 + 2 * (1 + 5) = 18 macros.
    CMacro macro(EObjectType::Action, ECommand::CommandUnset);
    macro.SetIndex0(actionlist);
    macro.SetIndex1(action);
    auto add = [&](std::int32_t command, const CArgument& value) {
        macro.SetCommand(command);
        macro.SetValue(value);
        batch.Add(macro);
    };
    add(ECommand::ccSetType, Unsigned(m_type));
    add(ECommand::SetLabel, CArgument::CArgumentOfString(m_label));
    add(ECommand::SetColour, CArgument::CArgumentOfColourRgba(m_colour));
    add(ECommand::ccSetTriggerType, Unsigned(m_trigger.GetType()));
    add(ECommand::ccSetFlank, Unsigned(m_trigger.GetFlank()));
    add(ECommand::SetValue, m_trigger.Value());
    AddTaskMacros(batch, EObjectType::Action, EObjectType::ActionTask, actionlist, action);
}

void CPrxClipAction::AddCueTaskMacros(CMacroBatch& batch, std::int32_t cuelist, std::int32_t cue) const
{
    // Only the tasks go to a cue; type, label, colour and trigger stay behind in the copy.
    AddTaskMacros(batch, EObjectType::CueAction, EObjectType::CueActionTask, cuelist, cue);
}
