/*
 * Copies a task's kind and settings by value, then writes the settings as five macros to one task
 * address. The kind is left out of those macros: the caller must have used it already, when adding
 * the task.
 */
#include "proxy/actions/PrxClipActionTask.h"

#include "engine/Macro.h"
#include "engine/MacroBatch.h"
#include "engine/vocabulary/Command.h"
#include "proxy/actions/PrxActionTask.h"
#include "utils/actions/ActionNames.h"

CPrxClipActionTask::CPrxClipActionTask()
    : CBaseActionTask(kActionTaskKindUnknown)
{
}

void CPrxClipActionTask::CopyFrom(const CPrxActionTask& task)
{
    m_kind = task.GetKind();
    m_identifier = task.GetIdentifier();
    m_feature = task.GetFeature();
    m_function = task.GetFunction();
    m_argument1 = task.GetArgument1();
    m_argument2 = task.GetArgument2();
}

void CPrxClipActionTask::AddSetMacros(CMacroBatch& batch, std::int32_t objectType, std::int32_t index0,
                                      std::int32_t index1, std::int32_t index2) const
{
    CMacro macro(objectType, ECommand::CommandUnset);
    macro.SetIndex0(index0);
    macro.SetIndex1(index1);
    macro.SetIndex2(index2);
    // Object type and the three indexes stay fixed while each call replaces command and value, so
    // the order of the calls below is the order in the batch.
    auto add = [&](std::int32_t command, const CArgument& value) {
        macro.SetCommand(command);
        macro.SetValue(value);
        batch.Add(macro);
    };
    add(ECommand::ccSetIdentifier, m_identifier);
    // Feature and function are signed here but sent as unsigned, so a -1 would travel as
    // 4294967295.
    add(ECommand::ccSetFeature, CArgument::CArgumentOfUnsigned(static_cast<std::uint32_t>(m_feature)));
    add(ECommand::SetFunction, CArgument::CArgumentOfUnsigned(static_cast<std::uint32_t>(m_function)));
    add(ECommand::ccSetArgument1, m_argument1);
    add(ECommand::ccSetArgument2, m_argument2);
}
