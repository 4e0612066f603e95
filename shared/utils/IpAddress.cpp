#include "utils/IpAddress.h"

#include <regex>

namespace {

// The longest text either form admits: "255.255.255.255:65535" with leading
// zeros, i.e. four three-digit octets, three dots, a colon and five digits.
constexpr std::size_t kLongestText = 4 * 3 + 3 + 1 + 5;

const std::regex& AddressPattern()
{
    static const std::regex pattern(
        "(25[0-5]|2[0-4][0-9]|[01]?[0-9][0-9]?)\\.(25[0-5]|2[0-4][0-9]|[01]?[0-9][0-9]?)\\."
        "(25[0-5]|2[0-4][0-9]|[01]?[0-9][0-9]?)\\.(25[0-5]|2[0-4][0-9]|[01]?[0-9][0-9]?)"
        "(?::([0-9][0-9]?[0-9]?[0-9]?[0-9]?))?",
        std::regex::ECMAScript | std::regex::optimize);
    return pattern;
}

unsigned long Decimal(const std::string& digits)
{
    unsigned long value = 0;
    for (char c : digits)
        value = value * 10 + static_cast<unsigned long>(c - '0');
    return value;
}

// Splits a text into octets and port; false when it is no address text.
bool Read(const std::string& text, std::uint32_t& hostOrder, std::uint16_t& port)
{
    if (text.size() > kLongestText)
        return false;
    std::smatch match;
    if (!std::regex_match(text, match, AddressPattern()))
        return false;
    hostOrder = 0;
    for (int i = 1; i <= 4; ++i)
        hostOrder = (hostOrder << 8) | static_cast<std::uint32_t>(Decimal(match[i].str()));
    port = 0;
    if (match[5].matched) {
        // Five digits can exceed the 16 bits of a port; such a text names no endpoint.
        const unsigned long value = Decimal(match[5].str());
        if (value > 65535u)
            return false;
        port = static_cast<std::uint16_t>(value);
    }
    return true;
}

} // namespace

bool CIpAddress::IsValidText(const std::string& text)
{
    std::uint32_t hostOrder = 0;
    std::uint16_t port = 0;
    return Read(text, hostOrder, port);
}

bool CIpAddress::Parse(const std::string& text)
{
    std::uint32_t hostOrder = 0;
    std::uint16_t port = 0;
    if (!Read(text, hostOrder, port))
        return false;
    SetHostOrder(hostOrder);
    m_port = port;
    return true;
}

CIpAddress CIpAddress::GetDefaultNetmask(const CIpAddress& address)
{
    if (address.m_octets[0] <= 127)
        return NetmaskClassA();
    if (address.m_octets[0] <= 191)
        return NetmaskClassB();
    return NetmaskClassC();
}

CIpAddress CIpAddress::GetBroadcast(const CIpAddress& address, const CIpAddress& netmask)
{
    CIpAddress result = address;
    result.m_octets[3] = 255;
    if (netmask.m_octets[2] == 0) {
        result.m_octets[2] = 255;
        if (netmask.m_octets[1] == 0)
            result.m_octets[1] = 255;
    }
    return result;
}
