#pragma once
#include "utils/argument/Argument.h"

#include <cstdint>
#include <string>

class CMacroBatch;

// What a pattern parameter shares with its proxy and with pattern copies:
// its value and its label.
class CBasePatternParameter
{
public:
    // An empty value of kind Unknown and an empty label.
    CBasePatternParameter() = default;
    static CBasePatternParameter CBasePatternParameterOf(const std::string& label, const CArgument& value);

    std::int32_t GetKind() const { return m_value.GetKind(); }
    CArgument GetValue() const { return m_value; }
    // Without a copy, for the generators that read a value on every render.
    const CArgument& PeekValue() const { return m_value; }
    std::string GetLabel() const { return m_label; }
    const std::string& PeekLabel() const { return m_label; }

    // Appends the two requests that give the parameter at (page, pattern,
    // parameter) this record's label and value.
    void AppendRebuild(CMacroBatch& batch, std::int32_t page, std::int32_t pattern, std::int32_t parameter) const;

protected:
    CArgument m_value;
    std::string m_label;
};
