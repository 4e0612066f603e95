// ArtDmx packets written by text2pcap and decoded by tshark: the port address
// tshark reads from each packet goes through our field functions, which must
// give the sub-net and the universe the packet's SubUni byte holds.
#include "engine/network/ArtNetPortAddress.h"
#include "support/TestFiles.h"

#include "support/RunCommand.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

struct Packet
{
    unsigned subUni;
    unsigned net;
};

// One ArtDmx packet as a text2pcap hex dump: "Art-Net", OpDmx, protocol 14,
// sequence and physical 0, SubUni, Net, two channels.
std::string HexDump(const Packet& p)
{
    const unsigned bytes[] = {0x41, 0x72, 0x74, 0x2D, 0x4E, 0x65, 0x74, 0x00, 0x00, 0x50, 0x00, 0x0E,
                              0x00, 0x00, p.subUni, p.net,  0x00, 0x02, 0xFF, 0x80};
    // text2pcap takes a line's leading hex number as its offset, and an offset of zero begins a
    // new packet. That is why the dumps can be written one after another into a single file and
    // still come out as separate packets.
    std::string text = "0000";
    for (unsigned b : bytes) {
        // A space, two hex digits and the terminator fill the four chars exactly, which holds
        // while every value is at most 0xFF.
        char hex[4];
        std::snprintf(hex, sizeof hex, " %02x", b);
        text += hex;
    }
    return text + "\n";
}

TEST(ArtNetPortAddressReference, TsharkReadsTheFieldsOurFunctionsReturn)
{
    if (!RunCommand("command -v tshark >/dev/null && command -v text2pcap >/dev/null"))
        GTEST_SKIP() << "tshark and text2pcap are installed by scripts/setup-deps.sh";
    // 0x34 comes with nets 0, 2 and 0x7F, and the expected fields are 3 and 4 each time.
    const std::vector<Packet> packets = {{0x00, 0}, {0x0F, 0}, {0x10, 0}, {0x34, 0}, {0xFF, 0},
                                         {0x34, 2}, {0x34, 0x7F}, {0x0F, 1}, {0x10, 0x45}};
    const TemporaryFolder folder("artnet-reference-");
    const fs::path& dir = folder.Path();
    {
        // The inner block closes the stream, so the whole dump is on disk before text2pcap opens
        // it.
        std::ofstream dump(dir / "packets.txt");
        for (const Packet& p : packets)
            dump << HexDump(p);
    }
    ASSERT_TRUE(RunCommand("text2pcap -q -u 6454,6454 " + (dir / "packets.txt").string() + " " +
                           (dir / "packets.pcap").string() + " 2>/dev/null"));
    std::string out;
    // The -d rule makes tshark decode this port as Art-Net, and -T fields prints one line per
    // packet, in packet order, so line i belongs to packets[i].
    ASSERT_TRUE(RunCommand("tshark -r " + (dir / "packets.pcap").string() +
                               " -d udp.port==6454,artnet -T fields -e artnet.output.universe 2>/dev/null",
                           &out));
    std::istringstream lines(out);
    std::string line;
    std::size_t i = 0;
    for (; std::getline(lines, line) && i < packets.size(); ++i) {
        // Base 0 accepts decimal as well as 0x-prefixed output.
        const unsigned long portAddress = std::stoul(line, nullptr, 0);
        // Checked before the cast, which would silently drop higher bits.
        ASSERT_LE(portAddress, 0xFFFFul) << line;
        const std::uint16_t address = static_cast<std::uint16_t>(portAddress);
        EXPECT_EQ(address & 0xFF, packets[i].subUni) << "tshark's port address carries the SubUni byte";
        EXPECT_EQ(ArtNetPortAddressGetSubNet(address), packets[i].subUni >> 4) << line;
        EXPECT_EQ(ArtNetPortAddressGetUniverse(address), packets[i].subUni & 0x0F) << line;
        char expected[32];
        std::snprintf(expected, sizeof expected, "%u.%u", packets[i].subUni >> 4, packets[i].subUni & 0x0F);
        EXPECT_EQ(ArtNetPortAddressToText(address, false), expected);
        EXPECT_EQ(ArtNetPortAddressToText(address, true), std::string("Sub.Uni ") + expected);
    }
    // Fewer lines than packets end the loop early without a failure there; this count catches it.
    EXPECT_EQ(i, packets.size());
    EXPECT_EQ(ArtNetPortAddressToText(564, false), "3.4");
    EXPECT_EQ(ArtNetPortAddressToText(52, false), "3.4");
    EXPECT_EQ(ArtNetPortAddressToText(564, true), "Sub.Uni 3.4");
}

} // namespace
