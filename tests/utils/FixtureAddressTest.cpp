/*
 * Checks an address made of a universe, stored from 0 but written from 1, and a start channel
 * written as it is stored. DmxAddressToText writes it plain or zero-padded, and DmxAddressFromText
 * reads it into an existing address and reports success. A failed read must leave that address
 * alone, which is why the read tests begin with values that their texts do not contain.
 */
#include "utils/FixtureAddress.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

TEST(FixtureAddress, DefaultIsFirstUniverseFirstChannel)
{
    const CFixtureAddress address;
    EXPECT_EQ(address.GetUniverse(), 0);
    EXPECT_EQ(address.GetStartChannel(), 1);
}

TEST(FixtureAddress, EqualValuesHaveEqualBytes)
{
    // Arguments compare their value area bytewise: equal addresses built in
    // different ways must be equal byte for byte.
    CFixtureAddress a(3, 100);
    CFixtureAddress b;
    b.SetUniverse(3);
    b.SetStartChannel(100);
    EXPECT_TRUE(a == b);
    EXPECT_EQ(std::memcmp(&a, &b, sizeof a), 0);
    const unsigned char* bytes = reinterpret_cast<const unsigned char*>(&a);
    // This byte must be zero however the address was built. A stray value here would break the
    // bytewise comparison even with universe and channel equal.
    EXPECT_EQ(bytes[1], 0);
}

TEST(FixtureAddress, ToText)
{
    struct Case {
        CFixtureAddress address;
        std::string plain;
        std::string padded;
    };
    // Padding sets a minimum of two and three digits and never cuts a longer number. Universe 255
    // is written as 256, so adding the 1 must not wrap within 8 bits.
    const std::vector<Case> cases = {
        {CFixtureAddress(0, 1), "1:1", "01:001"},
        {CFixtureAddress(9, 512), "10:512", "10:512"},
        {CFixtureAddress(255, 65535), "256:65535", "256:65535"},
        {CFixtureAddress(0, 0), "1:0", "01:000"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(DmxAddressToText(c.address, false), c.plain);
        EXPECT_EQ(DmxAddressToText(c.address, true), c.padded);
    }
}

TEST(FixtureAddress, FromTextReadsOneOrTwoNumbers)
{
    struct Case {
        std::string text;
        uint8_t universe;
        uint16_t channel;
    };
    // Each read starts from universe 6, channel 33.
    const std::vector<Case> cases = {
        {"1:1", 0, 1},
        {"2.17", 1, 17},
        {"5", 4, 33},           // no separator: the channel stays
        {"0:1", 255, 1},        // universe 0 wraps within 8 bits
        {"+3:-1", 2, 65535},    // signs are accepted; -1 wraps within 16 bits
        {"1:70000", 0, 4464},
        {"2:3:4:5:6", 1, 3},    // the further pieces are read and ignored
        {"2:3:4:5:6:x", 1, 3},  // past the fifth piece nothing is read
        {"257:1", 0, 1},
    };
    // Numbers are read in full and then cut to the field: 70000 - 65536 = 4464 for the channel,
    // and 257 - 1 = 256 becomes universe 0.
    for (const Case& c : cases) {
        CFixtureAddress address(6, 33);
        EXPECT_TRUE(DmxAddressFromText(address, c.text)) << c.text;
        EXPECT_EQ(address.GetUniverse(), c.universe) << c.text;
        EXPECT_EQ(address.GetStartChannel(), c.channel) << c.text;
    }
}

TEST(FixtureAddress, FromTextRejectsWhatIsNotANumberAndChangesNothing)
{
    const std::vector<std::string> bad = {
        "", ":", "1:", ":5", "a:1", "1:a", " 1:1", "1 :1", "1: 1", "1:1 ", "1::1", "1:2:x",
        "2:3:4:5:z", "1.5e2:1", "0x10:1", "--1:1", "+-1:1", "99999999999:1",
    };
    // "1:2:x" fails on its third piece after two good numbers, so nothing may be stored until the
    // pieces have been checked. A number too large to read, such as 99999999999, is rejected, not
    // wrapped.
    for (const std::string& text : bad) {
        CFixtureAddress address(6, 33);
        EXPECT_FALSE(DmxAddressFromText(address, text)) << text;
        EXPECT_EQ(address.GetUniverse(), 6) << text;
        EXPECT_EQ(address.GetStartChannel(), 33) << text;
    }
}

TEST(FixtureAddress, TextRoundTrip)
{
    for (const CFixtureAddress& original : {CFixtureAddress(0, 1), CFixtureAddress(69, 512), CFixtureAddress(254, 7)}) {
        for (bool padded : {false, true}) {
            // The copy starts with values that no original has, so a field left unread would show
            // up.
            CFixtureAddress copy(100, 100);
            ASSERT_TRUE(DmxAddressFromText(copy, DmxAddressToText(original, padded)));
            EXPECT_TRUE(copy == original);
        }
    }
}
