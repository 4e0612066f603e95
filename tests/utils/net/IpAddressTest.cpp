/*
 * Checks an IPv4 address with a port: parsing, the two ways to compare, the host-order number, and
 * the netmask and broadcast derived from it. Parsing is all or nothing, so a refused text leaves
 * address and port untouched. Equals looks at the address alone while IsSameIpAddress includes the
 * port, and several tests read the port separately for that reason. Expected addresses are
 * host-order numbers with the first octet in the top byte.
 */
#include "utils/net/IpAddress.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

// Builds the address from numbers without Parse, so the expected side of the parsing test does not
// depend on the code being tested.
CIpAddress Address(std::uint32_t hostOrder, std::uint16_t port = 0)
{
    CIpAddress address;
    address.SetHostOrder(hostOrder);
    address.SetPort(port);
    return address;
}

// Dotted text for failure messages only.
std::string Dotted(const CIpAddress& address)
{
    const std::uint32_t v = address.GetHostOrder();
    return std::to_string(v >> 24) + "." + std::to_string((v >> 16) & 255) + "." + std::to_string((v >> 8) & 255) +
           "." + std::to_string(v & 255) + ":" + std::to_string(address.GetPort());
}

} // namespace

TEST(IpAddress, NewAddressIsAllZero)
{
    const CIpAddress address;
    EXPECT_EQ(address.GetHostOrder(), 0u);
    EXPECT_EQ(address.GetPort(), 0);
}

// IsValidText and Parse must give the same verdict on each row, so a caller may check a text first
// and rely on Parse to take it.
TEST(IpAddress, ParseAndIsValidTextAgree)
{
    struct Case
    {
        const char* text;
        bool valid;
        std::uint32_t hostOrder;
        std::uint16_t port;
    };
    const std::vector<Case> cases = {
        {"192.168.1.10", true, 0xC0A8010Au, 0},
        {"192.168.1.10:6454", true, 0xC0A8010Au, 6454},
        {"010.001.000.255", true, 0x0A0100FFu, 0},
        {"0.0.0.0", true, 0, 0},
        {"255.255.255.255", true, 0xFFFFFFFFu, 0},
        {"1.2.3.4:0", true, 0x01020304u, 0},
        {"1.2.3.4:00080", true, 0x01020304u, 80},
        {"1.2.3.4:65535", true, 0x01020304u, 65535},
        {"199.249.250.251", true, 0xC7F9FAFBu, 0},
        {"192.168.1.256", false, 0, 0},
        {"192.168.1", false, 0, 0},
        {"1.2.3.4:", false, 0, 0},
        {"1.2.3.4:123456", false, 0, 0},
        {"1.2.3.4 ", false, 0, 0},
        {" 1.2.3.4", false, 0, 0},
        {"1.2.3.4.5", false, 0, 0},
        {"1.2.3.0004", false, 0, 0},
        {"001.02.3.000", true, 0x01020300u, 0},
        {"1.2.3.249", true, 0x010203F9u, 0},
        {"1.2.3.260", false, 0, 0},
        {"1.2.3.4::80", false, 0, 0},
        {"1.2.3.4:80:90", false, 0, 0},
        {"1.2.3.4:80.1", false, 0, 0},
        {".1.2.3.4", false, 0, 0},
        {"1..3.4", false, 0, 0},
        {"1.2.3.-4", false, 0, 0},
        {"1.2.3.4:-1", false, 0, 0},
        {"1.2.3.4:+1", false, 0, 0},
        {"1,2,3,4", false, 0, 0},
        {"a.b.c.d", false, 0, 0},
        {"", false, 0, 0},
        {"300.1.1.1", false, 0, 0},
        {"1.2.3.4:6454x", false, 0, 0},
        {"1.2.3.4/24", false, 0, 0},
        // The port has 16 bits: a five-digit number beyond them names no endpoint.
        {"1.2.3.4:65536", false, 0, 0},
        {"1.2.3.4:99999", false, 0, 0},
    };
    const CIpAddress before = Address(0x0B0C0D0Eu, 99);
    for (const Case& c : cases) {
        EXPECT_EQ(CIpAddress::IsValidText(c.text), c.valid) << '"' << c.text << '"';
        CIpAddress address = before;
        EXPECT_EQ(address.Parse(c.text), c.valid) << '"' << c.text << '"';
        const CIpAddress expected = c.valid ? Address(c.hostOrder, c.port) : before;
        EXPECT_EQ(address.GetHostOrder(), expected.GetHostOrder()) << '"' << c.text << "\" gave " << Dotted(address);
        EXPECT_EQ(address.GetPort(), expected.GetPort()) << '"' << c.text << '"';
    }
}

// The same object is parsed twice: without the reset, the second address would keep port 7000 from
// the first.
TEST(IpAddress, ParseWithoutPortClearsAnEarlierPort)
{
    CIpAddress address;
    ASSERT_TRUE(address.Parse("10.0.0.1:7000"));
    ASSERT_TRUE(address.Parse("10.0.0.2"));
    EXPECT_EQ(address.GetHostOrder(), 0x0A000002u);
    EXPECT_EQ(address.GetPort(), 0);
}

// A matcher that recursed for each character could run out of stack on such lengths. The second
// text begins with a valid address, so the refusal has to come from the long tail of blanks.
TEST(IpAddress, TextOfAnyLengthIsRefusedCleanly)
{
    EXPECT_FALSE(CIpAddress::IsValidText(std::string(100000, '1')));
    EXPECT_FALSE(CIpAddress::IsValidText("1.2.3.4" + std::string(5000, ' ')));
}

TEST(IpAddress, EqualsIgnoresThePort)
{
    EXPECT_TRUE(Address(0x01020304u, 1).Equals(Address(0x01020304u, 2)));
    EXPECT_FALSE(Address(0x01020304u, 1).Equals(Address(0x01020305u, 1)));
    EXPECT_FALSE(Address(0x01020304u).Equals(Address(0x02020304u)));
}

TEST(IpAddress, SameAddressComparesThePortToo)
{
    CIpAddress a;
    ASSERT_TRUE(a.Parse("192.168.1.20:6454"));
    CIpAddress b = a;
    EXPECT_TRUE(IsSameIpAddress(a, b));
    b.SetPort(6455);
    EXPECT_FALSE(IsSameIpAddress(a, b));
    // The pair that just failed the stricter comparison is still equal here, so pick the
    // comparison by whether the port matters.
    EXPECT_TRUE(a.Equals(b));
}

TEST(IpAddress, HostOrderPutsTheFirstOctetHighAndKeepsThePort)
{
    CIpAddress address;
    ASSERT_TRUE(address.Parse("1.2.3.4:555"));
    const std::uint32_t value = address.GetHostOrder();
    EXPECT_EQ(value >> 24, 1u);
    EXPECT_EQ((value >> 16) & 0xFFu, 2u);
    EXPECT_EQ((value >> 8) & 0xFFu, 3u);
    EXPECT_EQ(value & 0xFFu, 4u);

    CIpAddress other;
    // The port is set first on purpose, to show that SetHostOrder replaces the address without
    // clearing it.
    other.SetPort(77);
    other.SetHostOrder(value);
    EXPECT_TRUE(other.Equals(address));
    EXPECT_EQ(other.GetPort(), 77);
}

TEST(IpAddress, Constants)
{
    EXPECT_EQ(CIpAddress::Loopback().GetHostOrder(), 0x7F000001u);
    EXPECT_EQ(CIpAddress::NetmaskClassA().GetHostOrder(), 0xFF000000u);
    EXPECT_EQ(CIpAddress::NetmaskClassB().GetHostOrder(), 0xFFFF0000u);
    EXPECT_EQ(CIpAddress::NetmaskClassC().GetHostOrder(), 0xFFFFFF00u);
    for (const CIpAddress& constant : {CIpAddress::Loopback(), CIpAddress::NetmaskClassA(),
                                       CIpAddress::NetmaskClassB(), CIpAddress::NetmaskClassC()})
        EXPECT_EQ(constant.GetPort(), 0);
}

TEST(IpAddress, DefaultNetmaskAndBroadcast)
{
    struct Case
    {
        const char* address;
        std::uint32_t netmask;
        std::uint32_t broadcast;
    };
    const std::vector<Case> cases = {
        {"10.1.2.3", 0xFF000000u, 0x0AFFFFFFu},
        {"172.16.5.4", 0xFFFF0000u, 0xAC10FFFFu},
        {"192.168.1.10", 0xFFFFFF00u, 0xC0A801FFu},
        {"0.0.0.0", 0xFF000000u, 0x00FFFFFFu},
        {"127.0.0.1", 0xFF000000u, 0x7FFFFFFFu},
        {"128.0.0.1", 0xFFFF0000u, 0x8000FFFFu},
        {"191.255.1.1", 0xFFFF0000u, 0xBFFFFFFFu},
        {"192.0.0.1", 0xFFFFFF00u, 0xC00000FFu},
        {"255.1.2.3", 0xFFFFFF00u, 0xFF0102FFu},
    };
    for (const Case& c : cases) {
        CIpAddress address;
        // The added port shows that it reaches the broadcast address but not the netmask.
        ASSERT_TRUE(address.Parse(std::string(c.address) + ":6454"));
        const CIpAddress netmask = CIpAddress::GetDefaultNetmask(address);
        EXPECT_EQ(netmask.GetHostOrder(), c.netmask) << c.address;
        EXPECT_EQ(netmask.GetPort(), 0) << c.address;
        const CIpAddress broadcast = CIpAddress::GetBroadcast(address, netmask);
        EXPECT_EQ(broadcast.GetHostOrder(), c.broadcast) << c.address << " gave " << Dotted(broadcast);
        EXPECT_EQ(broadcast.GetPort(), 6454) << "the port is copied";
    }
}

TEST(IpAddress, BroadcastTestsOnlyForZeroMaskOctets)
{
    struct Case
    {
        const char* address;
        const char* netmask;
        std::uint32_t broadcast;
    };
    const std::vector<Case> cases = {
        {"192.168.1.10", "255.255.254.0", 0xC0A801FFu},
        {"192.168.1.10", "255.255.255.255", 0xC0A801FFu},
        {"192.168.1.10", "0.0.0.0", 0xC0FFFFFFu},
        // A zero second octet alone changes nothing: the third is tested first.
        {"192.168.1.10", "255.0.255.0", 0xC0A801FFu},
    };
    for (const Case& c : cases) {
        // Both start fresh for each row, and the asserts stop the test if a row's own text is
        // wrong, before a broadcast is worked out from it.
        CIpAddress address, netmask;
        ASSERT_TRUE(address.Parse(c.address));
        ASSERT_TRUE(netmask.Parse(c.netmask));
        EXPECT_EQ(CIpAddress::GetBroadcast(address, netmask).GetHostOrder(), c.broadcast)
            << c.address << " / " << c.netmask;
    }
}
