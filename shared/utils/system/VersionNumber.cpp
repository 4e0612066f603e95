#include "utils/system/VersionNumber.h"

#include <cstdio>
#include <cstdlib>
#include <tuple>

namespace {

// Reads one part the way "%u" scanning does: leading blanks, an optional sign,
// then decimal digits; no digits gives 0, a minus sign negates modulo 2^32 and a
// number too large for 32 bits keeps its low bits, as the C library's scanning does.
std::uint32_t ReadPart(std::string_view part)
{
    if (part.empty())
        return 0;
    const std::string text(part);
    return static_cast<std::uint32_t>(std::strtoul(text.c_str(), nullptr, 10));
}

auto Key(const CVersionNumber& v)
{
    return std::make_tuple(v.GetMajor(), v.GetMinor(), v.GetBuild());
}

} // namespace

void CVersionNumber::Parse(std::string_view text)
{
    m_major = m_minor = m_build = 0;
    if (text.empty())
        return;

    const std::size_t firstDot = text.find('.');
    m_major = ReadPart(text.substr(0, firstDot));
    if (firstDot == std::string_view::npos)
        return;

    const std::string_view rest = text.substr(firstDot + 1);
    const std::size_t secondDot = rest.find('.');
    m_minor = ReadPart(rest.substr(0, secondDot));
    if (secondDot == std::string_view::npos)
        return;

    m_build = ReadPart(rest.substr(secondDot + 1));
}

bool CVersionNumber::Differs(const CVersionNumber& other) const
{
    return !(*this == other);
}

bool CVersionNumber::IsAtLeast(const CVersionNumber& a, const CVersionNumber& b)
{
    return Key(a) >= Key(b);
}

bool CVersionNumber::IsGreaterThan(const CVersionNumber& a, const CVersionNumber& b)
{
    return Key(a) > Key(b);
}

bool CVersionNumber::IsAtMost(const CVersionNumber& a, const CVersionNumber& b)
{
    return Key(a) <= Key(b);
}

std::string FormatVersionText(const CVersionNumber& version)
{
    char buffer[48];
    std::snprintf(buffer, sizeof buffer, "%u.%u.%u", version.GetMajor(), version.GetMinor(), version.GetBuild());
    return buffer;
}
