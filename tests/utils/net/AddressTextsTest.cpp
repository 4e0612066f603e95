/*
 * Checks the text forms of network addresses: IPv4 with its port, and six-octet MAC addresses
 * written and read. The IPv4 cases go through CIpAddress::Parse first, so they also need that
 * parser to work. Reading a MAC address is lenient about separators and group length, yet a
 * refused text must leave the caller's octets as they were.
 */
#include "utils/net/AddressTexts.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

TEST(AddressTexts, Ipv4WithPort)
{
    struct Case
    {
        std::string address;
        std::string expected;
    };
    // The port is written even when it is 0, and leading zeros vanish: 010 is decimal 10, not
    // octal 8.
    const std::vector<Case> cases = {
        {"192.168.1.20:6454", "192.168.1.20:6454"},
        {"0.0.0.0", "0.0.0.0:0"},
        {"255.255.255.255:65535", "255.255.255.255:65535"},
        {"010.001.000.009:00080", "10.1.0.9:80"},
    };
    for (const Case& c : cases) {
        CIpAddress address;
        ASSERT_TRUE(address.Parse(c.address)) << c.address;
        EXPECT_EQ(FormatIpv4WithPort(address), c.expected);
    }
    EXPECT_EQ(FormatIpv4WithPort(CIpAddress()), "0.0.0.0:0");
}

TEST(AddressTexts, MacAddressToText)
{
    EXPECT_EQ(MacAddressToText({0x00, 0x1A, 0x2B, 0x3C, 0x4D, 0x5E}), "00:1A:2B:3C:4D:5E");
    EXPECT_EQ(MacAddressToText({0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}), "FF:FF:FF:FF:FF:FF");
    EXPECT_EQ(MacAddressToText({}), "00:00:00:00:00:00");
}

TEST(AddressTexts, MacAddressFromText)
{
    // Six different non-zero octets, so that a refused text which wrote even one group would be
    // noticed.
    const MacAddressOctets before = {1, 2, 3, 4, 5, 6};
    struct Case
    {
        std::string text;
        bool reads;
        MacAddressOctets expected;
    };
    // The cut at 18 characters explains several rows. In the one starting with 0000, the text has
    // 19 characters, so the last group loses its E and reads as 05. With eight leading zeros, only
    // four groups are left and the text is refused. In the 0x1A row the x merely separates 0 from
    // 1A.
    const std::vector<Case> cases = {
        {"00:1A:2B:3C:4D:5E", true, {0x00, 0x1A, 0x2B, 0x3C, 0x4D, 0x5E}},
        {"00-1a-2b-3c-4d-5e", true, {0x00, 0x1A, 0x2B, 0x3C, 0x4D, 0x5E}},
        {"0 1 2 3 4 5", true, {0, 1, 2, 3, 4, 5}},
        {"a.b.c.d.e.f", true, {0xA, 0xB, 0xC, 0xD, 0xE, 0xF}},
        // A group keeps its low 8 bits.
        {"123:1A:2B:3C:4D:5E", true, {0x23, 0x1A, 0x2B, 0x3C, 0x4D, 0x5E}},
        // Only the first 18 characters count.
        {"00:1A:2B:3C:4D:5E:77", true, {0x00, 0x1A, 0x2B, 0x3C, 0x4D, 0x5E}},
        {"0000:1A:2B:3C:4D:5E", true, {0x00, 0x1A, 0x2B, 0x3C, 0x4D, 0x05}},
        {"0x1A:2B:3C:4D:5E", true, {0x00, 0x1A, 0x2B, 0x3C, 0x4D, 0x5E}},
        {"00:1A:2B:3C:4D:5Ezz", true, {0x00, 0x1A, 0x2B, 0x3C, 0x4D, 0x5E}},
        {"", false, before},
        {"00:1A:2B:3C:4D", false, before},
        {"00:1A:2B:3C:4D:", false, before},
        {":00:1A:2B:3C:4D:5E", false, before},
        {"00::1A:2B:3C:4D:5E", false, before},
        {"00000000:1A:2B:3C:4D:5E", false, before},
        {"gg:hh:ii:jj:kk:ll", false, before},
    };
    for (const Case& c : cases) {
        MacAddressOctets octets = before;
        EXPECT_EQ(MacAddressFromText(octets, c.text), c.reads) << c.text;
        EXPECT_EQ(octets, c.expected) << c.text;
    }
}
