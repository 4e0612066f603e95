#include "utils/log/LogEntry.h"

CLogEntry::CLogEntry(const std::string& text, const std::string& source, const CTime& time, std::int32_t level)
    : m_text(text)
    , m_source(source)
    , m_time(time)
    , m_level(level)
{
}

std::string CLogEntry::ToLine() const
{
    // Built by appending into one reserved string: cheaper than a chain of
    // temporaries, and it keeps GCC's -O3 overlap check quiet.
    const std::string time = m_time.ToText(true, true, false);
    std::string line;
    line.reserve(time.size() + m_source.size() + m_text.size() + 5);
    line.append(1, '[').append(time).append("] [").append(m_source).append("] ").append(m_text);
    return line;
}
