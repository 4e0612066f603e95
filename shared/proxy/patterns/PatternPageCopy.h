#pragma once
#include "engine/patterns/PatternCopy.h"

#include <cstdint>
#include <string>
#include <vector>

class CMacroBatch;
class CPrxPatternPage;

// One pattern page without its proxies, as the clipboard keeps it: the label
// and a copy of every pattern, in order. Copied by value.
class CPatternPageCopy
{
public:
    CPatternPageCopy() = default;

    // The other copy's patterns, then its label.
    void Assign(const CPatternPageCopy& other);
    // The page proxy's label and a copy of each of its patterns.
    void FromPage(const CPrxPatternPage& page);
    // Appends the requests that give the page at the position this copy's
    // label, then add each pattern at the page's end and fill it.
    void AppendRebuild(CMacroBatch& batch, int32_t page) const;

    const std::string& GetLabel() const { return m_label; }
    void SetLabel(const std::string& label) { m_label = label; }
    const std::vector<CPatternCopy>& GetPatterns() const { return m_patterns; }
    std::vector<CPatternCopy>& GetPatterns() { return m_patterns; }

private:
    std::vector<CPatternCopy> m_patterns;
    std::string m_label;
};
