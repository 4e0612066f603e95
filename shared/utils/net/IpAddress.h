#pragma once
#include <cstdint>
#include <string>
#include <type_traits>

// An IPv4 endpoint: four octets, first (most significant) first, and a port
// that is 0 when none was given. A new address is 0.0.0.0 with port 0.
class CIpAddress
{
public:
    constexpr CIpAddress() = default;

    // True when the whole text is a dotted address ("a.b.c.d", each one to
    // three digits, 0..255, leading zeros allowed) or such an address with
    // ":port" (one to five digits, at most 65535). Nothing may stand before
    // or after.
    static bool IsValidText(const std::string& text);
    // Reads a text IsValidText accepts: the octets as decimal numbers and the
    // port, 0 when absent. Any other text gives false and leaves the address
    // as it was.
    bool Parse(const std::string& text);

    // Compares the four octets only; the port is not part of the address's identity.
    constexpr bool Equals(const CIpAddress& other) const { return GetHostOrder() == other.GetHostOrder(); }

    constexpr std::uint16_t GetPort() const { return m_port; }
    constexpr void SetPort(std::uint16_t port) { m_port = port; }

    // The octets as one number, the first octet in the most significant byte.
    constexpr std::uint32_t GetHostOrder() const
    {
        return (static_cast<std::uint32_t>(m_octets[0]) << 24) | (static_cast<std::uint32_t>(m_octets[1]) << 16) |
               (static_cast<std::uint32_t>(m_octets[2]) << 8) | static_cast<std::uint32_t>(m_octets[3]);
    }
    // The inverse of GetHostOrder; the port is kept.
    constexpr void SetHostOrder(std::uint32_t value)
    {
        m_octets[0] = static_cast<std::uint8_t>(value >> 24);
        m_octets[1] = static_cast<std::uint8_t>(value >> 16);
        m_octets[2] = static_cast<std::uint8_t>(value >> 8);
        m_octets[3] = static_cast<std::uint8_t>(value);
    }

    // 127.0.0.1, which the listing of the machine's own addresses leaves out.
    static constexpr CIpAddress Loopback() { return OfHostOrder(0x7F000001u); }
    // The class netmasks 255.0.0.0, 255.255.0.0 and 255.255.255.0.
    static constexpr CIpAddress NetmaskClassA() { return OfHostOrder(0xFF000000u); }
    static constexpr CIpAddress NetmaskClassB() { return OfHostOrder(0xFFFF0000u); }
    static constexpr CIpAddress NetmaskClassC() { return OfHostOrder(0xFFFFFF00u); }

    // The class netmask by the first octet: up to 127 class A, up to 191
    // class B, else class C. The port of the result is 0.
    static CIpAddress GetDefaultNetmask(const CIpAddress& address);
    // The address (port included) with its host part set to 255, as far as
    // one of the class netmasks above marks it: the last octet always, the
    // third when the mask's third octet is 0, the second when its second and
    // third are 0. The first octet is never changed.
    static CIpAddress GetBroadcast(const CIpAddress& address, const CIpAddress& netmask);

private:
    static constexpr CIpAddress OfHostOrder(std::uint32_t value)
    {
        CIpAddress address;
        address.SetHostOrder(value);
        return address;
    }

    std::uint8_t m_octets[4] = {0, 0, 0, 0};
    std::uint16_t m_port = 0;
};

static_assert(std::is_trivially_copyable_v<CIpAddress>);

// True when the four octets and the port are equal.
constexpr bool IsSameIpAddress(const CIpAddress& a, const CIpAddress& b)
{
    return a.Equals(b) && a.GetPort() == b.GetPort();
}
