/*
 * Makes parameter records from a label and a value, and turns a record back into requests that
 * rebuild it at a given place.
 */
#include "engine/patterns/BasePatternParameter.h"

#include "engine/Macro.h"
#include "engine/MacroBatch.h"
#include "engine/vocabulary/Command.h"
#include "engine/vocabulary/ObjectType.h"

CBasePatternParameter CBasePatternParameter::CBasePatternParameterOf(const std::string& label,
                                                                     const CArgument& value)
{
    CBasePatternParameter parameter;
    parameter.m_label = label;
    parameter.m_value = value;
    return parameter;
}

void CBasePatternParameter::AppendRebuild(CMacroBatch& batch, std::int32_t page, std::int32_t pattern,
                                          std::int32_t parameter) const
{
    CMacro macro(EObjectType::PatternParameter, ECommand::SetLabel);
    macro.SetIndex0(page);
    macro.SetIndex1(pattern);
    macro.SetIndex2(parameter);
    macro.SetValue(CArgument::CArgumentOfString(m_label));
    batch.Add(macro);
    // The same macro is reused, so object type and the three indices carry over and only command
    // and value change for the second request.
    macro.SetCommand(ECommand::SetValue);
    macro.SetValue(m_value);
    batch.Add(macro);
}
