/*
 * Holds one pattern value, answers macros about it and announces changes. Edits go through
 * SetValue, which guards the kind of the value, emits the new value with the page, pattern and
 * parameter positions, and sets the modified flag. ReadXml bypasses that path, so loading
 * announces nothing here; both reading and writing clear the flag.
 */
#include "engine/patterns/PatternParameter.h"

#include "engine/Macro.h"
#include "engine/patterns/Pattern.h"
#include "engine/patterns/PatternPage.h"
#include "engine/vocabulary/Command.h"
#include "engine/vocabulary/ObjectType.h"

#include <tinyxml.h>

CPatternParameter::CPatternParameter(CPattern* pattern, const std::string& label, const CArgument& value)
    : CEnginePart(pattern, EObjectType::PatternParameter)
    , m_pattern(pattern)
{
    // These members are inherited, so they cannot be named in the initialiser list.
    m_label = label;
    m_value = value;
}

std::int32_t CPatternParameter::GetIndex() const
{
    return m_pattern ? m_pattern->IndexOfParameter(this) : -1;
}

void CPatternParameter::OnMacro(const CMacro& macro)
{
    switch (macro.GetCommand()) {
    case ECommand::GetLabel:
        Reply(macro, CArgument::CArgumentOfString(m_label));
        break;
    case ECommand::GetValue:
        Reply(macro, m_value);
        break;
    case ECommand::SetValue:
        SetValue(macro.GetValue());
        break;
    default:
        break;
    }
}

bool CPatternParameter::SetValue(const CArgument& value)
{
    bool changed = false;
    // The stored kind is kept: a Float sent to a Bool parameter changes nothing, and an equal
    // value returns false without an announcement.
    if (value.GetKind() == m_value.GetKind()) {
        if (CArgument::Differs(value, m_value)) {
            m_value.Assign(value);
            changed = true;
        }
    } else if (m_value.GetKind() == ArgumentKind::Path && value.GetKind() == ArgumentKind::String &&
               m_value.ToText() != value.ToText()) {
        // A path typed as plain text.
        m_value = CArgument::CArgumentOfPath(value.GetString());
        changed = true;
    }
    if (!changed)
        return false;

    // Positions are looked up at the time of sending because moves change them; a missing pattern
    // or page gives -1.
    const std::int32_t patternIndex = m_pattern ? m_pattern->GetIndex() : -1;
    const std::int32_t pageIndex = m_pattern && m_pattern->GetPage() ? m_pattern->GetPage()->GetIndex() : -1;
    EmitIndexed3(pageIndex, patternIndex, GetIndex(), ECommand::GetValue, m_value);
    m_modified = true;
    return true;
}

void CPatternParameter::WriteXml(TiXmlElement& element)
{
    element.SetAttribute("label", m_label);
    m_value.WriteXml(&element);
    m_modified = false;
}

void CPatternParameter::ReadXml(const TiXmlElement& element)
{
    // Unlike SetValue this may change the kind of the value. The label is not read from the
    // element.
    m_value.ReadXml(element.FirstChildElement());
    m_modified = false;
}
