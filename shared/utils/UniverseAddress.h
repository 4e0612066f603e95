#pragma once
#include <cstdint>
#include <string>
#include <type_traits>

#include "utils/IpAddress.h"

// One DMX port of one of the desk's own controllers on the network: the
// controller's IPv4 address, its UDP port, and the port letter (0..7 for
// "A".."H"; 8 when a text named any other letter). The UDP port only travels
// along: it takes no part in comparison or text. All zero is "none".
// A plain record: arguments of kind "Connection" carry it in their value area
// and compare that area byte for byte.
class CUniverseAddress
{
public:
    static constexpr uint16_t kPortLetterCount = 8;  // "A".."H"
    static constexpr uint16_t kOtherPortLetter = 8;

    CUniverseAddress() = default;

    // Octets and port of a controller endpoint, port letter A.
    static CUniverseAddress CUniverseAddressOfEndpoint(const CIpAddress& endpoint);

    void Clear() { *this = CUniverseAddress(); }
    CUniverseAddress& Assign(const CUniverseAddress& other) { return *this = other; }
    // Octets and port from the endpoint; the port letter stays.
    void AssignEndpoint(const CIpAddress& endpoint) { m_endpoint = endpoint; }

    // The controller's address and port.
    CIpAddress GetEndpoint() const { return m_endpoint; }
    uint16_t GetPortLetter() const { return m_portLetter; }
    void SetPortLetter(uint16_t portLetter) { m_portLetter = portLetter; }

    // "a.b.c.d:L", or "-" when the octets are 0.0.0.0 or 255.255.255.255.
    std::string ToText() const;
    std::string GetText() const { return ToText(); }

    // Reads "a.b.c.d", "a.b.c.d:" or "a.b.c.d:L". A letter "A".."H" gives 0..7,
    // any other first character (lower case included) 8; no letter keeps the
    // port letter. The address must read as an IPv4 address without a port;
    // it then sets the octets, port 0 and the letter. Any other text changes
    // nothing and gives false.
    bool Parse(const std::string& text);

    // Octets and port letter; the UDP port takes no part.
    bool Equals(const CUniverseAddress& other) const
    {
        return m_endpoint.Equals(other.m_endpoint) && m_portLetter == other.m_portLetter;
    }
    bool operator==(const CUniverseAddress& other) const { return Equals(other); }
    bool operator!=(const CUniverseAddress& other) const { return !Equals(other); }
    // Octets first octet first, then the port letter; the UDP port takes no part.
    bool operator<(const CUniverseAddress& other) const
    {
        if (!m_endpoint.Equals(other.m_endpoint))
            return m_endpoint.GetHostOrder() < other.m_endpoint.GetHostOrder();
        return m_portLetter < other.m_portLetter;
    }

private:
    CIpAddress m_endpoint;
    uint16_t m_portLetter = 0;
};

static_assert(std::is_trivially_copyable_v<CUniverseAddress>);
static_assert(std::has_unique_object_representations_v<CUniverseAddress>, "no padding inside an argument's value area");
static_assert(sizeof(CUniverseAddress) == 8);
