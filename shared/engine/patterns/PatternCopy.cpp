/*
 * Rebuilding only adds macros to the caller's batch. Each parameter passes its place in the vector
 * as its index, so the vector has to keep the target's parameter order; AppendRebuild itself adds
 * nothing for type or duration.
 */
#include "engine/patterns/PatternCopy.h"

#include "engine/Macro.h"
#include "engine/MacroBatch.h"
#include "engine/vocabulary/Command.h"
#include "engine/vocabulary/ObjectType.h"

CPatternCopy::CPatternCopy()
    : m_pattern(kPatternTypeUnknown)
{
}

void CPatternCopy::AppendRebuild(CMacroBatch& batch, std::int32_t page, std::int32_t pattern) const
{
    CMacro label(EObjectType::Pattern, ECommand::SetLabel);
    label.SetIndex0(page);
    label.SetIndex1(pattern);
    label.SetValue(CArgument::CArgumentOfString(m_pattern.GetLabel()));
    batch.Add(label);
    for (std::size_t i = 0; i < m_parameters.size(); ++i)
        m_parameters[i].AppendRebuild(batch, page, pattern, static_cast<std::int32_t>(i));
}
