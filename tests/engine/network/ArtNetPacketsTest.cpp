/*
 * Exercises the Art-Net parser and the packet writers on byte layouts built by hand. Small helpers
 * assemble datagrams as byte vectors, which go to ParseArtNet as a pointer and size; the tests
 * then check the returned drop reason and the fields filled in CArtNetDatagram. The writers are
 * tested the other way round, by comparing the buffers they fill with expected bytes at fixed
 * offsets.
 */
#include "engine/network/ArtNetPackets.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

std::vector<uint8_t> Header(uint16_t opcode, uint16_t version = 14)
{
    std::vector<uint8_t> bytes = {'A', 'r', 't', '-', 'N', 'e', 't', 0};
    // The opcode goes low byte first but the version high byte first: 0x5000 becomes 00 50, while
    // version 14 becomes 00 0E.
    bytes.push_back(static_cast<uint8_t>(opcode & 0xFF));
    bytes.push_back(static_cast<uint8_t>(opcode >> 8));
    bytes.push_back(static_cast<uint8_t>(version >> 8));
    bytes.push_back(static_cast<uint8_t>(version & 0xFF));
    return bytes;
}

// The first count bytes.
std::vector<uint8_t> Cut(const std::vector<uint8_t>& bytes, size_t count)
{
    // count must not exceed bytes.size(), or the end iterator would lie outside the vector.
    return std::vector<uint8_t>(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(count));
}

// A datagram of the 14 bytes every operation has: for OpPoll the header,
// TalkToMe and the priority.
std::vector<uint8_t> Op(uint16_t opcode, uint16_t version = 14)
{
    std::vector<uint8_t> bytes = Header(opcode, version);
    bytes.insert(bytes.end(), {0, 0});
    return bytes;
}

std::vector<uint8_t> Poll(uint16_t version = 14)
{
    return Op(ArtNet::kOpPoll, version);
}

// length is written as given, whatever the size of levels, so a test can make the two disagree.
// The levels start at offset 18, after 12 header bytes and these 6; the 7 is the sequence.
std::vector<uint8_t> Dmx(uint8_t sub, uint8_t net, uint16_t length, std::vector<uint8_t> levels)
{
    std::vector<uint8_t> bytes = Header(ArtNet::kOpDmx);
    bytes.insert(bytes.end(), {7, 0, sub, net, static_cast<uint8_t>(length >> 8), static_cast<uint8_t>(length)});
    bytes.insert(bytes.end(), levels.begin(), levels.end());
    return bytes;
}

TEST(ArtNetPackets, BadDatagramsAreDroppedByReason)
{
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
        EArtNetDrop reason;
    };
    std::vector<uint8_t> wrongId = Poll();
    wrongId[3] = '_';
    std::vector<uint8_t> shortTimeCode = Header(ArtNet::kOpTimeCode);
    // Long enough for the 14-byte minimum but shorter than the 19-byte time code accepted further
    // down, so the opcode's own size check has to reject it.
    shortTimeCode.insert(shortTimeCode.end(), {0, 0, 1, 2, 3});
    // Each entry breaks one rule and keeps the others. Length 4 with three levels, for example,
    // needs 22 bytes where only 21 exist.
    const std::vector<Case> cases = {
        {"empty", {}, EArtNetDrop::TooShort},
        {"13 bytes", Cut(Poll(), 13), EArtNetDrop::TooShort},
        {"identifier", wrongId, EArtNetDrop::WrongIdentifier},
        {"version 13", Poll(13), EArtNetDrop::OldVersion},
        {"unknown opcode", Op(ArtNet::kOpPollReply), EArtNetDrop::UnknownOpcode},
        {"OpDmx of 17 bytes", Cut(Dmx(0, 0, 0, {}), 17), EArtNetDrop::DmxTooShort},
        {"OpDmx length past its end", Dmx(3, 0, 4, {1, 2, 3}), EArtNetDrop::DmxLengthPastEnd},
        {"OpDmx net 1", Dmx(3, 1, 2, {10, 20}), EArtNetDrop::NetNotZero},
        {"OpTimeCode of 18 bytes", shortTimeCode, EArtNetDrop::TimeCodeTooShort},
    };
    for (const Case& c : cases) {
        CArtNetDatagram datagram;
        EXPECT_EQ(ParseArtNet(c.bytes.data(), c.bytes.size(), datagram), c.reason) << c.name;
    }
}

TEST(ArtNetPackets, OpDmxCopiesAtMostTheLengthAndFiveHundredTwelve)
{
    struct Case {
        uint16_t length;
        size_t levelsSent;
        uint16_t copied;
    };
    // The 600 with 512 sent is accepted, so the length is capped at 512 before it is compared with
    // the bytes present.
    const Case cases[] = {{2, 2, 2}, {2, 512, 2}, {600, 512, 512}, {512, 600, 512}, {0, 0, 0}};
    for (const Case& c : cases) {
        const std::vector<uint8_t> bytes = Dmx(3, 0, c.length, std::vector<uint8_t>(c.levelsSent, 9));
        CArtNetDatagram datagram;
        ASSERT_EQ(ParseArtNet(bytes.data(), bytes.size(), datagram), EArtNetDrop::None) << c.length;
        EXPECT_EQ(datagram.opcode, ArtNet::kOpDmx);
        EXPECT_EQ(datagram.universe, 3);
        EXPECT_EQ(datagram.sequence, 7);
        EXPECT_EQ(datagram.levelCount, c.copied) << c.length;
        // levels points into the input buffer, so bytes must outlive datagram.
        EXPECT_EQ(datagram.levels, bytes.data() + 18);
    }
}

TEST(ArtNetPackets, OpTimeCodeAndOpPollAreRead)
{
    std::vector<uint8_t> bytes = Header(ArtNet::kOpTimeCode);
    bytes.insert(bytes.end(), {0, 0, 24, 59, 30, 10, 1});
    CArtNetDatagram datagram;
    ASSERT_EQ(ParseArtNet(bytes.data(), bytes.size(), datagram), EArtNetDrop::None);
    EXPECT_EQ(datagram.frames, 24);
    EXPECT_EQ(datagram.seconds, 59);
    EXPECT_EQ(datagram.minutes, 30);
    EXPECT_EQ(datagram.hours, 10);
    EXPECT_EQ(datagram.type, 1);

    bytes = Poll();
    ASSERT_EQ(ParseArtNet(bytes.data(), bytes.size(), datagram), EArtNetDrop::None);
    EXPECT_EQ(datagram.opcode, ArtNet::kOpPoll);
}

TEST(ArtNetPackets, OutputAndReplyLayouts)
{
    uint8_t packet[ArtNet::kDmxPacketSize];
    // The filler makes any header or level byte that the writers leave unset fail the comparisons.
    std::memset(packet, 0xEE, sizeof packet);
    WriteOpDmxHeader(packet);
    uint8_t levels[512];
    for (int i = 0; i < 512; ++i)
        levels[i] = static_cast<uint8_t>(i);
    FillOpDmx(packet, 200, 0x23, levels);
    const uint8_t head[18] = {'A', 'r', 't', '-', 'N', 'e', 't', 0, 0x00, 0x50, 0x00, 0x0E, 200, 0, 0x23, 0, 0x02, 0x00};
    EXPECT_EQ(std::memcmp(packet, head, sizeof head), 0);
    EXPECT_EQ(std::memcmp(packet + 18, levels, 512), 0);

    uint8_t reply[ArtNet::kPollReplySize];
    // The address is expected highest byte first, 127 to 1. The 80-character name overflows both
    // text fields, which must cut it to 17 and 63 characters plus a terminating zero.
    WritePollReply(reply, 0x7F000001u, std::string(80, 'x'));
    EXPECT_EQ(reply[8], 0x00);
    EXPECT_EQ(reply[9], 0x21);
    EXPECT_EQ(reply[10], 127);
    EXPECT_EQ(reply[13], 1);
    // Port 6454 is 0x1936, stored low byte first.
    EXPECT_EQ(reply[14], 0x36);
    EXPECT_EQ(reply[15], 0x19);
    EXPECT_EQ(reply[20], 0x00);
    EXPECT_EQ(reply[21], 0xFF);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(reply + 26)), std::string(17, 'x'));
    EXPECT_EQ(std::string(reinterpret_cast<char*>(reply + 44)), std::string(63, 'x'));
    EXPECT_EQ(reply[238], 0);
}

} // namespace
