#pragma once
#include "utils/time/Time.h"

#include <cstdint>
#include <string>

// One entry of the program log: what was reported, by whom, when and how important.
class CLogEntry
{
public:
    CLogEntry(const std::string& text, const std::string& source, const CTime& time, std::int32_t level);

    const std::string& GetText() const { return m_text; }
    const std::string& GetSource() const { return m_source; }
    const CTime& GetTime() const { return m_time; }
    std::int32_t GetLevel() const { return m_level; }

    // The line of the log file: "[14:03:59] [Source] text".
    std::string ToLine() const;

private:
    std::string m_text;
    std::string m_source;
    CTime m_time;
    std::int32_t m_level;
};
