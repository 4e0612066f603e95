/*
 * Checks that an address is written as four plain decimal octets, with the port left out and
 * leading zeros gone.
 */
#include "utils/net/IpAddressText.h"

#include <gtest/gtest.h>

#include <vector>

TEST(IpAddressText, DottedOctetsWithoutPort)
{
    struct Case
    {
        std::string in;
        std::string out;
    };
    const std::vector<Case> cases = {
        {"0.0.0.0", "0.0.0.0"},
        {"192.168.1.10:6454", "192.168.1.10"},
        {"255.255.255.255:65535", "255.255.255.255"},
        {"010.001.000.255", "10.1.0.255"},
        {"127.0.0.1", "127.0.0.1"},
    };
    for (const Case& c : cases)
    {
        CIpAddress address;
        ASSERT_TRUE(address.Parse(c.in)) << c.in;
        EXPECT_EQ(FormatIpAddress(address), c.out) << c.in;
    }
    // An address that was never parsed still gives a full text, not an empty one.
    EXPECT_EQ(FormatIpAddress(CIpAddress()), "0.0.0.0");
}
