#pragma once
#include "utils/argument/Argument.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// One programmer wheel as the engine part and its mirror share it: the
// values the programmer holds for the attribute (one per selected fixture
// whose stream has it, in stream order), the label and attribute its page
// gives it (60 for none), and whether the programmer holds the attribute
// (active), the selection can take it (enabled) and a panel shows the wheel
// (visible).
class CBaseDashboardProgWheel
{
public:
    static constexpr int32_t kNoAttribute = 60;

    std::string GetLabel() const { return m_label; }
    int32_t GetAttribute() const { return m_attribute; }
    bool IsActive() const { return m_active; }
    bool IsEnabled() const { return m_enabled; }
    bool IsVisible() const { return m_visible; }
    uint32_t GetCount() const { return static_cast<uint32_t>(m_values.size()); }
    // An empty value past the end.
    CArgument GetValue(uint32_t index) const { return index < m_values.size() ? m_values[index] : CArgument(); }

protected:
    std::vector<CArgument> m_values;
    std::string m_label;
    int32_t m_attribute = kNoAttribute;
    bool m_active = false;
    bool m_enabled = false;
    bool m_visible = false;
};
