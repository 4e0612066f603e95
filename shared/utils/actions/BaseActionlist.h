#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "utils/actions/ActionNames.h"
#include "utils/argument/Argument.h"

// The data of an actionlist that the engine's list and its user-interface
// mirror share: the page labels the touch panel shows, the label, the source
// kind whose events the list receives, whether it is enabled, the identifier
// it tests every event's specifier against, and whether one of its actions
// ran in the last half second.
class CBaseActionlist
{
public:
    explicit CBaseActionlist(std::int32_t sourceKind)
        : m_sourceKind(sourceKind)
        , m_identifier(CArgument::CArgumentOfUnsigned(0))
    {
    }

    std::int32_t GetSourceKind() const { return m_sourceKind; }
    const std::string& GetLabel() const { return m_label; }
    bool GetEnabled() const { return m_enabled; }
    CArgument GetIdentifier() const { return m_identifier; }
    bool GetActive() const { return m_active; }
    std::uint32_t GetPageCount() const { return static_cast<std::uint32_t>(m_pages.size()); }
    // An empty text out of range.
    std::string GetPageLabel(std::uint32_t index) const { return index < m_pages.size() ? m_pages[index] : std::string(); }

protected:
    std::vector<std::string> m_pages;
    std::string m_label;
    std::int32_t m_sourceKind;
    bool m_enabled = true;
    CArgument m_identifier;
    bool m_active = false;
};
