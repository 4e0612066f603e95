/*
 * Checks an address made of an IP endpoint and a port letter held as a number, from 0 for A to 7
 * for H, with 8 for any other character. Building from an endpoint keeps its UDP port, while
 * parsing text sets the port to 0. Equality and order ignore that port, so tests that care about
 * it compare bytes or read it directly. The helpers Endpoint and Parsed turn text into values and
 * report a test failure if it is not accepted.
 */
#include "utils/UniverseAddress.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace {
CIpAddress Endpoint(const std::string& text)
{
    CIpAddress endpoint;
    EXPECT_TRUE(endpoint.Parse(text)) << text;
    return endpoint;
}

CUniverseAddress Parsed(const std::string& text)
{
    CUniverseAddress address;
    EXPECT_TRUE(address.Parse(text)) << text;
    return address;
}
}

TEST(UniverseAddress, DefaultIsNone)
{
    const CUniverseAddress none;
    EXPECT_EQ(none.ToText(), "-");
    EXPECT_EQ(none.GetPortLetter(), 0);
    EXPECT_EQ(none.GetEndpoint().GetHostOrder(), 0u);
    EXPECT_EQ(none.GetEndpoint().GetPort(), 0);
}

TEST(UniverseAddress, FromEndpointAndClear)
{
    CUniverseAddress address = CUniverseAddress::CUniverseAddressOfEndpoint(Endpoint("10.0.0.7:6454"));
    EXPECT_EQ(address.ToText(), "10.0.0.7:A");
    // The text shows the letter in place of the UDP port, so the port has to be checked on its
    // own.
    EXPECT_EQ(address.GetEndpoint().GetPort(), 6454);

    address.SetPortLetter(3);
    address.AssignEndpoint(Endpoint("192.168.1.20:7000"));
    EXPECT_EQ(address.ToText(), "192.168.1.20:D");  // the letter stays
    EXPECT_EQ(address.GetEndpoint().GetPort(), 7000);

    CUniverseAddress copy;
    EXPECT_EQ(&copy.Assign(address), &copy);
    // Comparing with == would not notice a lost port, hence the bytes.
    EXPECT_EQ(std::memcmp(&copy, &address, sizeof copy), 0);  // the port is copied too

    address.Clear();
    const CUniverseAddress none;
    // Clear must bring back each byte of a default address, including the port and the letter.
    EXPECT_EQ(std::memcmp(&address, &none, sizeof address), 0);
}

TEST(UniverseAddress, ParseAndText)
{
    struct Case {
        std::string text;
        uint16_t letterBefore;
        std::string octets;  // GetEndpoint as dotted text
        uint16_t letter;
        std::string written;
    };
    const std::vector<Case> cases = {
        {"10.0.0.7:B", 0, "10.0.0.7", 1, "10.0.0.7:B"},
        {"10.0.0.7:H", 0, "10.0.0.7", 7, "10.0.0.7:H"},
        {"10.0.0.7:b", 0, "10.0.0.7", 8, "10.0.0.7:I"},    // lower case is "any other"
        {"10.0.0.7:Z", 0, "10.0.0.7", 8, "10.0.0.7:I"},
        {"10.0.0.7:Bx", 0, "10.0.0.7", 1, "10.0.0.7:B"},   // the first character decides
        {"10.0.0.7", 0, "10.0.0.7", 0, "10.0.0.7:A"},      // no letter: it stays
        {"10.0.0.7", 5, "10.0.0.7", 5, "10.0.0.7:F"},
        {"10.0.0.7:", 5, "10.0.0.7", 5, "10.0.0.7:F"},
        {"255.255.255.255:C", 0, "255.255.255.255", 2, "-"},
        {"0.0.0.0:C", 0, "0.0.0.0", 2, "-"},
        {"010.000.000.007:A", 0, "10.0.0.7", 0, "10.0.0.7:A"},
    };
    for (const Case& c : cases) {
        CUniverseAddress address;
        address.SetPortLetter(c.letterBefore);
        // The endpoint starts with port 99, so finding 0 afterwards proves that parsing reset it.
        address.AssignEndpoint(Endpoint("1.2.3.4:99"));
        ASSERT_TRUE(address.Parse(c.text)) << c.text;
        const CIpAddress endpoint = address.GetEndpoint();
        EXPECT_EQ(endpoint.GetHostOrder(), Endpoint(c.octets).GetHostOrder()) << c.text;
        EXPECT_EQ(endpoint.GetPort(), 0) << c.text;  // a text carries no port
        EXPECT_EQ(address.GetPortLetter(), c.letter) << c.text;
        EXPECT_EQ(address.ToText(), c.written) << c.text;
        EXPECT_EQ(address.GetText(), c.written) << c.text;
    }
}

TEST(UniverseAddress, TextThatIsNoAddressChangesNothing)
{
    const std::vector<std::string> bad = {
        "-", "", ":B", "10.0.0:B", "10.0.0.256:B", "host:B", " 10.0.0.7:B", "10.0.0.7 :B", "10.0.0.7.1",
    };
    // Octets, letter and port must all survive a failed read. In ":B" the letter is good but there
    // is no address before it, so the letter may not be stored either.
    for (const std::string& text : bad) {
        CUniverseAddress address = CUniverseAddress::CUniverseAddressOfEndpoint(Endpoint("2.3.4.5:6454"));
        address.SetPortLetter(4);
        const CUniverseAddress before = address;
        EXPECT_FALSE(address.Parse(text)) << text;
        EXPECT_EQ(std::memcmp(&address, &before, sizeof address), 0) << text;
    }
    CUniverseAddress none;
    EXPECT_FALSE(none.Parse("-"));
    EXPECT_EQ(none.ToText(), "-");
}

TEST(UniverseAddress, EqualityIgnoresTheUdpPort)
{
    CUniverseAddress withPort = CUniverseAddress::CUniverseAddressOfEndpoint(Endpoint("10.0.0.7:6454"));
    const CUniverseAddress fromText = Parsed("10.0.0.7:A");
    EXPECT_TRUE(withPort == fromText);
    EXPECT_TRUE(withPort.Equals(fromText));
    EXPECT_FALSE(withPort != fromText);
    // Neither address is less than the other, which keeps the order in step with equality, as
    // sorting and ordered containers expect.
    EXPECT_FALSE(withPort < fromText);
    EXPECT_FALSE(fromText < withPort);
    EXPECT_TRUE(Parsed("10.0.0.7:A") != Parsed("10.0.0.7:B"));
    EXPECT_TRUE(Parsed("10.0.0.7:A") != Parsed("10.0.0.8:A"));
}

TEST(UniverseAddress, SortsByOctetsThenLetter)
{
    std::vector<CUniverseAddress> list = {
        Parsed("10.0.1.1:C"), Parsed("200.0.0.1:A"), Parsed("10.0.1.1:A"), Parsed("10.0.0.9:A"), Parsed("9.255.255.255:H"),
    };
    std::sort(list.begin(), list.end());
    std::vector<std::string> texts;
    for (const CUniverseAddress& a : list)
        texts.push_back(a.ToText());
    EXPECT_EQ(texts, (std::vector<std::string>{"9.255.255.255:H", "10.0.0.9:A", "10.0.1.1:A", "10.0.1.1:C",
                                               "200.0.0.1:A"}));
}
