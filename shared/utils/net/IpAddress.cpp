#include "utils/net/IpAddress.h"

namespace {

// Reads a run of one to `maxDigits` decimal digits at `pos`; leading zeros are
// allowed and the number is read as decimal.
bool ReadNumber(const std::string& text, std::size_t& pos, std::size_t maxDigits, unsigned long& value)
{
    const std::size_t begin = pos;
    value = 0;
    while (pos < text.size() && text[pos] >= '0' && text[pos] <= '9') {
        if (pos - begin == maxDigits)
            return false;
        value = value * 10 + static_cast<unsigned long>(text[pos] - '0');
        ++pos;
    }
    return pos > begin;
}

// The whole text must be four dotted octets (one to three digits, 0..255),
// optionally followed by ":" and a port of one to five digits.
bool Read(const std::string& text, std::uint32_t& hostOrder, std::uint16_t& port)
{
    std::size_t pos = 0;
    std::uint32_t octets = 0;
    for (int i = 0; i < 4; ++i) {
        if (i > 0 && (pos >= text.size() || text[pos++] != '.'))
            return false;
        unsigned long octet = 0;
        if (!ReadNumber(text, pos, 3, octet) || octet > 255u)
            return false;
        octets = (octets << 8) | static_cast<std::uint32_t>(octet);
    }
    unsigned long portValue = 0;
    if (pos < text.size()) {
        if (text[pos++] != ':' || !ReadNumber(text, pos, 5, portValue) || pos != text.size())
            return false;
        // Five digits can exceed the 16 bits of a port; such a text names no endpoint.
        if (portValue > 65535u)
            return false;
    }
    hostOrder = octets;
    port = static_cast<std::uint16_t>(portValue);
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
