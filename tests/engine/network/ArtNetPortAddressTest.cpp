/*
 * Runs a table of port addresses through the field functions and the text function, comparing each
 * row's sub-net, universe and text, the text both bare and prefixed.
 */
#include "engine/network/ArtNetPortAddress.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct PortAddressCase
{
    uint16_t portAddress;
    unsigned subNet;
    unsigned universe;
    const char* text;
};

// The net byte (bits 15..8) changes neither field: 52 and 564 are both 3.4.
TEST(ArtNetPortAddressTest, FieldsAndTextFollowTheLowByte)
{
    // The low byte splits into two nibbles: 52 is 3 * 16 + 4, so 3.4, and 0x13 gives 1.3.
    const PortAddressCase cases[] = {
        {0, 0, 0, "0.0"},       {255, 15, 15, "15.15"}, {15, 0, 15, "0.15"},  {16, 1, 0, "1.0"},
        {52, 3, 4, "3.4"},      {564, 3, 4, "3.4"},     {0x13, 1, 3, "1.3"},  {0xFFFF, 15, 15, "15.15"},
        {0x7F34, 3, 4, "3.4"},
    };
    for (const PortAddressCase& c : cases) {
        SCOPED_TRACE(c.portAddress);
        EXPECT_EQ(ArtNetPortAddressGetSubNet(c.portAddress), c.subNet);
        EXPECT_EQ(ArtNetPortAddressGetUniverse(c.portAddress), c.universe);
        EXPECT_EQ(ArtNetPortAddressToText(c.portAddress, false), c.text);
        EXPECT_EQ(ArtNetPortAddressToText(c.portAddress, true), std::string("Sub.Uni ") + c.text);
    }
}

} // namespace
