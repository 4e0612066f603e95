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
    return "[" + m_time.ToText(true, true, false) + "] [" + m_source + "] " + m_text;
}
