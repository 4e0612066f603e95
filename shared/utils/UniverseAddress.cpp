#include "utils/UniverseAddress.h"

#include <cstdio>

CUniverseAddress CUniverseAddress::CUniverseAddressOfEndpoint(const CIpAddress& endpoint)
{
    CUniverseAddress address;
    address.AssignEndpoint(endpoint);
    return address;
}

void CUniverseAddress::AssignEndpoint(const CIpAddress& endpoint)
{
    const uint32_t value = endpoint.GetHostOrder();
    m_octets[0] = static_cast<uint8_t>(value >> 24);
    m_octets[1] = static_cast<uint8_t>(value >> 16);
    m_octets[2] = static_cast<uint8_t>(value >> 8);
    m_octets[3] = static_cast<uint8_t>(value);
    m_port = endpoint.GetPort();
}

CIpAddress CUniverseAddress::GetEndpoint() const
{
    CIpAddress endpoint;
    endpoint.SetHostOrder(GetHostOrder());
    endpoint.SetPort(m_port);
    return endpoint;
}

std::string CUniverseAddress::ToText() const
{
    const uint32_t value = GetHostOrder();
    if (value == 0u || value == 0xFFFFFFFFu)
        return "-";
    char buffer[32];
    // Letters past "H" print on ("I" for the letter of any other text), never
    // past the alphabet's end, so the text stays printable for any stored value.
    const unsigned letter = m_portLetter < 26u ? m_portLetter : 26u;
    std::snprintf(buffer, sizeof buffer, "%u.%u.%u.%u:%c", static_cast<unsigned>(m_octets[0]),
                  static_cast<unsigned>(m_octets[1]), static_cast<unsigned>(m_octets[2]),
                  static_cast<unsigned>(m_octets[3]), letter < 26u ? static_cast<char>('A' + letter) : '?');
    return buffer;
}

bool CUniverseAddress::Parse(const std::string& text)
{
    const size_t colon = text.find(':');
    uint16_t portLetter = m_portLetter;
    if (colon != std::string::npos && colon + 1 < text.size()) {
        const char letter = text[colon + 1];
        portLetter = (letter >= 'A' && letter <= 'H') ? static_cast<uint16_t>(letter - 'A') : kOtherPortLetter;
    }
    // The letter is taken only together with a readable address, so that a
    // text that is no connection changes nothing.
    CIpAddress endpoint;
    if (!endpoint.Parse(text.substr(0, colon)))
        return false;
    endpoint.SetPort(0);
    AssignEndpoint(endpoint);
    m_portLetter = portLetter;
    return true;
}
