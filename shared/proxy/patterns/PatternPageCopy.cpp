/*
 * Holds a pattern page by value, as its label and a copy of each pattern: FromPage takes the copy,
 * and AppendRebuild turns it into macros that build the page again.
 */
#include "proxy/patterns/PatternPageCopy.h"

#include "engine/Macro.h"
#include "engine/MacroBatch.h"
#include "engine/vocabulary/Command.h"
#include "engine/vocabulary/ObjectType.h"
#include "proxy/patterns/PrxPattern.h"
#include "proxy/patterns/PrxPatternPage.h"

void CPatternPageCopy::Assign(const CPatternPageCopy& other)
{
    m_patterns = other.m_patterns;
    m_label = other.m_label;
}

void CPatternPageCopy::FromPage(const CPrxPatternPage& page)
{
    m_patterns.clear();
    for (uint32_t i = 0; i < page.GetPatternCount(); ++i)
        if (const CPrxPattern* pattern = page.GetPattern(static_cast<int32_t>(i)))
            m_patterns.push_back(pattern->ToCopy());
    m_label = page.GetLabel();
}

void CPatternPageCopy::AppendRebuild(CMacroBatch& batch, int32_t page) const
{
    CMacro label(EObjectType::PatternPage, ECommand::SetLabel);
    label.SetIndex0(page);
    label.SetValue(CArgument::CArgumentOfString(m_label));
    batch.Add(label);
    for (size_t i = 0; i < m_patterns.size(); ++i) {
        CMacro add(EObjectType::PatternPage, ECommand::Add);
        add.SetIndex0(page);
        add.SetValue(CArgument::CArgumentOfUnsigned(static_cast<uint32_t>(m_patterns[i].GetPattern().GetType())));
        // The pattern has to be added before its own macros, which address it by position i.
        batch.Add(add);
        m_patterns[i].AppendRebuild(batch, page, static_cast<int32_t>(i));
    }
}
