#include "utils/UniverseAddress.h"

#include "utils/IpAddressText.h"

CUniverseAddress CUniverseAddress::CUniverseAddressOfEndpoint(const CIpAddress& endpoint)
{
    CUniverseAddress address;
    address.AssignEndpoint(endpoint);
    return address;
}

std::string CUniverseAddress::ToText() const
{
    const uint32_t value = m_endpoint.GetHostOrder();
    if (value == 0u || value == 0xFFFFFFFFu)
        return "-";
    // Letters past "H" print on ("I" for the letter of any other text), never
    // past the alphabet's end, so the text stays printable for any stored value.
    const char letter = m_portLetter < 26u ? static_cast<char>('A' + m_portLetter) : '?';
    return FormatIpAddress(m_endpoint) + ":" + letter;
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
