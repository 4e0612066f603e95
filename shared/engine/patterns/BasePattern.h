#pragma once
#include "utils/patterns/PatternTypeNames.h"

#include <cstdint>
#include <string>

// What a pattern shares with its proxy and its copies: its type, the length
// of one cycle in seconds and its label.
class CBasePattern
{
public:
    static constexpr float kDefaultDuration = 5.0f;

    // The label is the type's display name (empty for a number that has none).
    explicit CBasePattern(std::int32_t type = kPatternTypeUnknown);

    std::int32_t GetType() const { return m_type; }
    float GetDuration() const { return m_duration; }
    std::string GetLabel() const { return m_label; }

    // Plain stores; the engine pattern announces its own changes.
    void AssignType(std::int32_t type) { m_type = type; }
    void AssignDuration(float duration) { m_duration = duration; }
    void AssignLabel(const std::string& label) { m_label = label; }

protected:
    std::int32_t m_type;
    float m_duration = kDefaultDuration;
    std::string m_label;
};
