#pragma once
#include "utils/time/Time.h"

#include <cstdint>
#include <string>

// The settings of a cuelist that the engine cuelist, its mirror and its copy
// share. Plain data.
class CBaseCuelist
{
public:
    static constexpr uint32_t kDefaultTempoDivider = 3; // "1/1"
    static constexpr uint32_t kDefaultPrecedence = 1;   // LTP
    static constexpr uint32_t kDefaultRepeat = 0;       // Loop

    CBaseCuelist() = default;
    explicit CBaseCuelist(const std::string& label) : m_label(label) {}

    uint32_t GetTempoDivider() const { return m_tempoDivider; }
    uint32_t GetPrecedence() const { return m_precedence; }
    uint32_t GetRepeat() const { return m_repeat; }
    CTime GetReleaseTime() const { return m_releaseTime; }
    std::string GetLabel() const { return m_label; }
    bool GetChase() const { return m_chase; }

protected:
    uint32_t m_tempoDivider = kDefaultTempoDivider;
    uint32_t m_precedence = kDefaultPrecedence;
    uint32_t m_repeat = kDefaultRepeat;
    CTime m_releaseTime;
    std::string m_label;
    bool m_chase = false;
};
