#pragma once
#include "engine/patterns/BasePattern.h"
#include "engine/patterns/BasePatternParameter.h"

#include <cstdint>
#include <vector>

class CMacroBatch;

// One pattern's data without its engine part, kept by the clipboard and by
// page copies and turned back into requests when pasted. Copied by value.
class CPatternCopy
{
public:
    // Type Unknown, Duration 5 s, label "Unknown", no parameters.
    CPatternCopy();

    const CBasePattern& GetPattern() const { return m_pattern; }
    CBasePattern& GetPattern() { return m_pattern; }
    const std::vector<CBasePatternParameter>& GetParameters() const { return m_parameters; }
    std::vector<CBasePatternParameter>& GetParameters() { return m_parameters; }

    // Appends the requests that give the pattern at (page, pattern) this
    // copy's label and then each parameter's label and value, in order.
    void AppendRebuild(CMacroBatch& batch, std::int32_t page, std::int32_t pattern) const;

private:
    CBasePattern m_pattern;
    std::vector<CBasePatternParameter> m_parameters;
};
