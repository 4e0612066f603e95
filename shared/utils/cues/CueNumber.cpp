#include "utils/cues/CueNumber.h"

#include <cstdio>
#include <cstdlib>

namespace {
// One part read the way sscanf's "%u" reads it: strtoul skips leading blanks,
// takes a sign and wraps a negative number; no digit at all leaves 0.
uint16_t ReadPart(const std::string& part)
{
    const char* start = part.c_str();
    char* end = nullptr;
    const unsigned long value = std::strtoul(start, &end, 10);
    if (end == start)
        return 0;
    return static_cast<uint16_t>(value & 0xFFFFu);
}
}

CCueNumber CCueNumber::FromText(const std::string& text)
{
    CCueNumber number;
    if (text.empty())
        return number;
    const size_t dot = text.find('.');
    number.m_major = ReadPart(text.substr(0, dot));
    if (dot != std::string::npos) {
        const size_t next = text.find('.', dot + 1);
        const size_t length = next == std::string::npos ? std::string::npos : next - dot - 1;
        number.m_minor = ReadPart(text.substr(dot + 1, length));
    }
    return number;
}

CCueNumber CCueNumber::FromOneBasedText(const std::string& text)
{
    CCueNumber number = FromText(text);
    number.m_major = static_cast<uint16_t>(number.m_major - 1);
    number.m_minor = static_cast<uint16_t>(number.m_minor - 1);
    return number;
}

std::string CCueNumber::ToText() const
{
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "%u.%u", static_cast<unsigned>(m_major), static_cast<unsigned>(m_minor));
    return buffer;
}
