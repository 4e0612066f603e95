#pragma once
#include "engine/EnginePart.h"
#include "engine/patterns/BasePatternParameter.h"

#include <cstdint>
#include <string>

class CPattern;
class TiXmlElement;

// One named value of a pattern (object type PatternParameter). Its label is
// given by the pattern's constructor and never changes; generators find the
// parameter by it. Engine thread only.
class CPatternParameter : public CEnginePart, public CBasePatternParameter
{
public:
    CPatternParameter(CPattern* pattern, const std::string& label, const CArgument& value);

    // GetLabel and GetValue answered, SetValue applied; nothing else.
    void OnMacro(const CMacro& macro) override;

    // Takes a value of the stored kind that differs, or a String as the path
    // of a Path parameter, and announces it; other kinds are refused. True
    // when the value changed.
    bool SetValue(const CArgument& value);

    bool IsModified() const { return m_modified; }
    void SetModified(bool modified) { m_modified = modified; }

    // Position in its pattern, -1 outside it.
    std::int32_t GetIndex() const;
    CPattern* GetPattern() const { return m_pattern; }

    // Element "parameter": the label and the value as an "argument" child.
    void WriteXml(TiXmlElement& element);
    // The first child element read as the value, in the kind the file names.
    void ReadXml(const TiXmlElement& element);

private:
    CPattern* m_pattern;
    bool m_modified = false;
};
