/*
 * Checks the message class from both sides: raw bytes go through Read and the getters are
 * compared, and messages built with the setters go through ToBytes and the bytes are compared.
 * Small helpers build a nine-byte header, append a payload and parse the result, so the table of
 * datagrams can state each one as a short expression. The later tests cover the payload formats,
 * the two comparisons, MatchesRequest and Equals, and the lookup between command numbers and
 * names. The tests share no mutable state and can run in any order.
 */
#include "engine/controllers/VessaMessage.h"

#include "utils/net/IpAddress.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

// Writes the command and the three indexes high byte first, then the single length byte.
// Header(232, 0, 1000, 190, 239) gives 00 E8 00 00 03 E8 00 BE EF.
Bytes Header(std::uint16_t command, std::uint16_t i1, std::uint16_t i2, std::uint16_t i3, std::uint8_t length)
{
    return {std::uint8_t(command >> 8), std::uint8_t(command), std::uint8_t(i1 >> 8), std::uint8_t(i1),
            std::uint8_t(i2 >> 8),      std::uint8_t(i2),      std::uint8_t(i3 >> 8), std::uint8_t(i3),
            length};
}

// Takes the bytes by value, so the header passed in is extended as a copy. The appended values
// count up from first and wrap at 256: starting at 1, the byte at position 255 is 0 and the next
// is 1 again.
Bytes WithPayload(Bytes bytes, std::size_t count, std::uint8_t first = 1)
{
    for (std::size_t i = 0; i < count; ++i)
        bytes.push_back(std::uint8_t(first + i));
    return bytes;
}

Bytes TextBytes(const std::string& text)
{
    return Bytes(text.begin(), text.end());
}

// Returns the message even when Read refuses the bytes, so a caller that cares has to pass
// accepted and look at it before using the fields.
CVessaMessage ReadBytes(const Bytes& bytes, bool* accepted = nullptr)
{
    CVessaMessage message;
    const bool ok = message.Read(bytes.data(), bytes.size());
    if (accepted)
        *accepted = ok;
    return message;
}

// What one received datagram parses to.
struct ReadCase
{
    const char* name;
    Bytes datagram;
    bool accepted;
    // Wider than the 16 bits a header carries, to match the type the message keeps its command in.
    std::uint32_t command;
    std::uint16_t index2;
    // The length the message reports after reading, which can differ from the length byte in the
    // datagram: a declared 200 with nothing behind the header is expected as 0.
    std::uint8_t length;
    std::size_t payloadCopied; // bytes equal to the datagram's after the header
};

class VessaMessageReadTest : public testing::TestWithParam<ReadCase>
{
};

TEST_P(VessaMessageReadTest, ParsesTheDatagram)
{
    const ReadCase& c = GetParam();
    bool accepted = false;
    const CVessaMessage message = ReadBytes(c.datagram, &accepted);
    // Comparing with ASSERT ends the test on a mismatch, so the field checks below run only for
    // datagrams that were accepted as expected.
    ASSERT_EQ(accepted, c.accepted);
    if (!accepted)
        return;
    EXPECT_EQ(message.GetCommand(), c.command);
    EXPECT_EQ(message.GetIndex2(), c.index2);
    EXPECT_EQ(int(message.GetLength()), int(c.length));
    // A datagram shorter than a header can only be the text form, whose payload starts behind a
    // five-letter word. "blinkABC" has 8 bytes, so its three payload bytes are compared from
    // offset 5.
    const std::size_t offset = c.datagram.size() >= CVessaMessage::kHeaderSize ? CVessaMessage::kHeaderSize : 5;
    for (std::size_t i = 0; i < c.payloadCopied; ++i)
        ASSERT_EQ(message.GetData()[i], c.datagram[offset + i]) << "payload byte " << i;
    // Past what was copied the payload reads as zeros: nothing stale, nothing from beyond the datagram.
    for (std::size_t i = c.payloadCopied; i < CVessaMessage::kDataSize; ++i)
        ASSERT_EQ(message.GetData()[i], 0) << "payload byte " << i;
    // Whatever the header declared, writing the message back stays inside the payload area.
    EXPECT_LE(message.GetWireLength(), CVessaMessage::kHeaderSize + CVessaMessage::kDataSize);
}

// The rows show how the payload size is chosen. Ordinarily the datagram's own size decides, up to
// 249 bytes, and the length byte is ignored. DMX commands count blocks of 512 bytes, so a length
// of 2 asks for 1024. Command 232 with index3 190 and length 239 takes its size from index2, held
// to what arrived and to the payload area: 60000 becomes 1077. The same two marks on command 24
// have no such effect when reading, and 300 bytes are cut to 249.
const ReadCase kReadCases[] = {
    {"four_bytes_rejected", {1, 2, 3, 4}, false, 0, 0, 0, 0},
    {"nine_bytes_short_form_is_empty", Header(17, 0, 0, 0, 200), true, 17, 0, 0, 0},
    {"short_form_takes_every_byte_after_header", WithPayload(Header(17, 0, 0, 0, 2), 5), true, 17, 0, 5, 5},
    {"three_hundred_bytes_cut_at_249", WithPayload(Header(18, 0, 0, 0, 0), 291), true, 18, 0, 249, 249},
    {"blink_text_form", TextBytes("blink"), true, 22, 0, 0, 0},
    {"blink_text_form_with_three_bytes", TextBytes("blinkABC"), true, 22, 0, 3, 3},
    {"setip_text_form_any_case", TextBytes("SETIP"), true, 2, 0, 0, 0},
    {"unknown_text_is_no_command", TextBytes("hello"), true, 364, 0, 0, 0},
    {"dmx_block_one", WithPayload(Header(220, 0, 0, 0, 1), 512), true, 220, 0, 1, 512},
    {"dmx_block_two", WithPayload(Header(182, 0, 0, 0, 2), 1024), true, 182, 0, 2, 1024},
    // Declared payloads larger than the datagram take only what arrived.
    {"dmx_block_two_cut_short", WithPayload(Header(220, 0, 0, 0, 2), 600), true, 220, 0, 2, 600},
    {"dmx_block_one_of_ten_bytes", WithPayload(Header(220, 0, 0, 0, 1), 10), true, 220, 0, 1, 10},
    {"dmx_block_without_payload", Header(220, 0, 0, 0, 2), true, 220, 0, 0, 0},
    {"dmx_block_length_three_short", WithPayload(Header(178, 0, 0, 0, 3), 20), true, 178, 0, 1, 20},
    {"dmx_block_length_255_full", WithPayload(Header(178, 0, 0, 0, 255), 1500), true, 178, 0, 2, 1074},
    {"console_block_long_form", WithPayload(Header(232, 0, 1000, 190, 239), 1000), true, 232, 1000, 239, 1000},
    {"console_block_long_form_cut_short", WithPayload(Header(232, 0, 1074, 190, 239), 100), true, 232, 100, 239,
     100},
    {"console_block_index2_beyond_area", WithPayload(Header(232, 0, 60000, 190, 239), 1500), true, 232, 1077, 239,
     1077},
    {"console_block_short_form_takes_nothing", WithPayload(Header(232, 0, 5, 0, 7), 7), true, 232, 5, 7, 0},
    {"long_form_of_other_command_is_short_form", WithPayload(Header(24, 0, 1074, 190, 239), 300), true, 24, 1074, 249,
     249},
};

// The row's name becomes the last part of the test's name, so names must be unique and use only
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Datagrams, VessaMessageReadTest, testing::ValuesIn(kReadCases),
                         [](const testing::TestParamInfo<ReadCase>& info) { return std::string(info.param.name); });

// The header declares a length of 0 while eight bytes follow it. The length must come out as 8,
// and the text must end there although the buffer was full of other characters before.
TEST(VessaMessageTest, ShortFormStoresAZeroBehindThePayloadForText)
{
    Bytes bytes = Header(17, 0, 0, 0, 0);
    for (char c : std::string("MyTessor"))
        bytes.push_back(std::uint8_t(c));
    CVessaMessage message;
    message.SetText(std::string(249, 'x')); // stale bytes must not leak into the text
    ASSERT_TRUE(message.Read(bytes.data(), bytes.size()));
    EXPECT_EQ(message.GetText(), "MyTessor");
    EXPECT_EQ(message.GetLength(), 8);
}

// The long form carries its size in index2, because one length byte cannot hold it: 1074 is 0x0432
// and travels as 04 32. Index3 190 (00 BE) and length 239 (EF) mark the form, and the whole
// message takes 9 + 1074 = 1083 bytes.
TEST(VessaMessageTest, LongFormFirmwareUploadHeaderAndWireLength)
{
    Bytes chunk(1074);
    // Multiples of 7 repeat only after 256 bytes, so a payload shifted by a few positions would
    // not compare equal.
    for (std::size_t i = 0; i < chunk.size(); ++i)
        chunk[i] = std::uint8_t(i * 7);
    CVessaMessage message(24);
    // The source holds just 1074 bytes, so the clamp has to come before the copy; otherwise the
    // call would read past the end of chunk.
    message.SetLongData(chunk.data(), 5000); // clamped to 1074
    EXPECT_EQ(message.GetIndex2(), 1074);
    EXPECT_EQ(message.GetWireLength(), 1083u);
    const Bytes wire = message.ToBytes();
    ASSERT_EQ(wire.size(), 1083u);
    EXPECT_EQ(Bytes(wire.begin(), wire.begin() + 9), (Bytes{0x00, 0x18, 0x00, 0x00, 0x04, 0x32, 0x00, 0xBE, 0xEF}));
    EXPECT_EQ(Bytes(wire.begin() + 9, wire.end()), chunk);
}

// Each block adds 512 bytes to the nine of the header: 9 + 1024 = 1033 for two blocks and 9 + 512
// = 521 for one.
TEST(VessaMessageTest, DmxBlockWireLengths)
{
    Bytes frames(1024, 0x55);
    CVessaMessage two(182);
    // Only a pointer is passed, without a size, so the caller must provide both blocks, 1024
    // bytes.
    two.SetDmxData(frames.data());
    EXPECT_EQ(two.GetWireLength(), 1033u);
    CVessaMessage one(182);
    one.SetDmxData(frames.data());
    // Set after the data, because SetDmxData itself leaves the message at two blocks.
    one.SetLength(1);
    EXPECT_EQ(one.GetWireLength(), 521u);
}

// Three blocks would need 1536 payload bytes. The size is held to two, and the length byte written
// must be lowered with it, or a receiver would expect a block that is not there.
TEST(VessaMessageTest, WriteNeverSendsMoreThanTwoDmxBlocks)
{
    CVessaMessage message(182);
    message.SetLength(3);
    EXPECT_EQ(message.GetWireLength(), 1033u);
    const Bytes wire = message.ToBytes();
    ASSERT_EQ(wire.size(), 1033u);
    EXPECT_EQ(wire[8], 2); // the length byte says what travels
}

TEST(VessaMessageTest, WriteClampsALongFormIndex2)
{
    // Index3 190 and the length 239 set below together select the long form; without both, index2
    // would not be taken as a size. The 4000 is written as 1074, bytes 04 32.
    CVessaMessage message(233, 0, 4000, 190);
    message.SetLength(239);
    const Bytes wire = message.ToBytes();
    ASSERT_EQ(wire.size(), 1083u);
    EXPECT_EQ(wire[4], 0x04);
    EXPECT_EQ(wire[5], 0x32);
}

TEST(VessaMessageTest, WriteThenReadGivesTheMessageBack)
{
    // Every index byte has a different value, so swapped bytes or swapped indexes would show in
    // the header check.
    CVessaMessage message(18, 0x0102, 0x0304, 0x0506);
    message.SetText("Stage left");
    // 0x10012 loses its upper part on the wire and leaves 0x0012, which is why the message read
    // back has command 18.
    message.SetCommand(0x10012); // only the low 16 bits travel
    const Bytes wire = message.ToBytes();
    EXPECT_EQ(Bytes(wire.begin(), wire.begin() + 9), (Bytes{0x00, 0x12, 0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 10}));
    CVessaMessage back;
    ASSERT_TRUE(back.Read(wire.data(), wire.size()));
    EXPECT_EQ(back.GetCommand(), 18u);
    EXPECT_EQ(back.GetIndex1(), 0x0102);
    EXPECT_EQ(back.GetIndex3(), 0x0506);
    EXPECT_EQ(back.GetText(), "Stage left");
}

// Numbers in the payload go low byte first, unlike those in the header: command 343 is written 01
// 57, while the value 1 is written 01 00 00 00.
TEST(VessaMessageTest, PayloadConventions)
{
    CVessaMessage lock(343);
    lock.SetUnsigned32(1);
    EXPECT_EQ(lock.ToBytes(), (Bytes{0x01, 0x57, 0, 0, 0, 0, 0, 0, 4, 0x01, 0x00, 0x00, 0x00}));
    EXPECT_EQ(lock.GetUnsigned32(), 1u);

    CIpAddress address;
    ASSERT_TRUE(address.Parse("10.77.1.5:16945"));
    CVessaMessage ip(2);
    // The record has six bytes: the four parts of the address in reading order, then the port low
    // byte first. 16945 is 0x4231 and becomes 31 42.
    ip.SetAddressRecord(address);
    EXPECT_EQ(ip.ToBytes(), (Bytes{0, 2, 0, 0, 0, 0, 0, 0, 6, 10, 77, 1, 5, 0x31, 0x42}));
    EXPECT_TRUE(IsSameIpAddress(ip.GetAddressRecord(), address));

    CVessaMessage shortRecord(218);
    // Five bytes are one too few for an address record and one too many for a 32-bit number. Both
    // getters answer 0 instead of using part of the payload.
    shortRecord.SetData(ip.GetData(), 5);
    EXPECT_EQ(shortRecord.GetAddressRecord().GetHostOrder(), 0u);
    EXPECT_EQ(shortRecord.GetUnsigned32(), 0u);
}

TEST(VessaMessageTest, SetDataClampsTo249)
{
    Bytes many(400, 9);
    CVessaMessage message(18);
    // 400 bytes are cut to 249, and the wire length follows the cut: 9 + 249 = 258.
    message.SetDataFromBytes(many);
    EXPECT_EQ(message.GetLength(), 249);
    EXPECT_EQ(message.GetWireLength(), 258u);
}

// Reply matching against the queue head.
struct MatchCase
{
    const char* name;
    // What was sent, and so the side whose payload may be the shorter one: MatchesRequest takes
    // the request first and the reply second.
    CVessaMessage request;
    CVessaMessage reply;
    bool matches;
};

CVessaMessage WithText(std::uint32_t command, const std::string& text, std::uint16_t index1 = 0)
{
    CVessaMessage message(command, index1);
    message.SetText(text);
    return message;
}

// A reply matches when its command and all three indexes equal the request's and its payload
// starts with the request's payload. An empty request payload therefore accepts any text. Command
// 26 is the exception here: its payloads are not compared.
TEST(VessaMessageTest, MatchesRequest)
{
    const MatchCase cases[] = {
        {"longer reply", WithText(18, "A"), WithText(18, "AB"), true},
        {"other letter", WithText(18, "A"), WithText(18, "B"), false},
        {"same letter", WithText(18, "A"), WithText(18, "A"), true},
        {"verify whatever payload", WithText(26, "xyz"), WithText(26, "abc"), true},
        {"empty request", CVessaMessage(17), WithText(17, "MyTessor"), true},
        {"other command", CVessaMessage(17), CVessaMessage(18), false},
        {"other index1", CVessaMessage(165, 1), CVessaMessage(165, 2), false},
        {"other index2", CVessaMessage(165, 1, 1), CVessaMessage(165, 1, 0), false},
        {"other index3", CVessaMessage(165, 1, 0, 3), CVessaMessage(165, 1, 0, 0), false},
    };
    for (const MatchCase& c : cases)
        EXPECT_EQ(CVessaMessage::MatchesRequest(c.request, c.reply), c.matches) << c.name;
}

// Unlike MatchesRequest this is symmetric in payload length: "Foh" and "Fo" differ, where a
// request "Fo" would accept the reply "Foh".
TEST(VessaMessageTest, EqualsComparesHeaderAndPayload)
{
    EXPECT_TRUE(CVessaMessage::Equals(CVessaMessage(15), CVessaMessage(15)));
    EXPECT_FALSE(CVessaMessage::Equals(CVessaMessage(15), CVessaMessage(13)));
    EXPECT_TRUE(CVessaMessage::Equals(WithText(18, "Foh"), WithText(18, "Foh")));
    EXPECT_FALSE(CVessaMessage::Equals(WithText(18, "Foh"), WithText(18, "Fob")));
    EXPECT_FALSE(CVessaMessage::Equals(WithText(18, "Foh"), WithText(18, "Fo")));
    // Bytes past the length byte do not count in the short form.
    CVessaMessage a = WithText(18, "Foh");
    // After the lengths are set to 2 the buffers still hold 'h' and 'x' as third bytes, so
    // equality proves that the comparison stops at the length.
    CVessaMessage b = WithText(18, "Fox");
    a.SetLength(2);
    b.SetLength(2);
    EXPECT_TRUE(CVessaMessage::Equals(a, b));
    // Two DMX frames that differ past their first bytes are different requests.
    Bytes frame(1024, 0);
    // The length of a DMX message counts blocks, so comparing that many bytes would look at two
    // bytes only. Byte 700 lies in the second block, and the difference is found only if the full
    // 1024 bytes are compared.
    CVessaMessage dmxA(182);
    dmxA.SetDmxData(frame.data());
    frame[700] = 255;
    CVessaMessage dmxB(182);
    dmxB.SetDmxData(frame.data());
    EXPECT_FALSE(CVessaMessage::Equals(dmxA, dmxB));
}

TEST(VessaMessageTest, CommandNames)
{
    const std::pair<std::uint32_t, const char*> names[] = {
        {0, "GetMac"},    {2, "SetIp"},       {22, "Blink"},           {29, "SettingsSetDuplicate"},
        {30, "????"},     {31, "SettingsSetUdpPort"}, {107, "ActionTaskSetParameterString1"},
        {108, "????"},    {165, "????"},      {204, "GetVersionProtocol"}, {205, "Orbisk"},
        {296, "ResetUnit"}, {363, "????"},    {364, "-"},              {365, "????"},
        {0xFFFFFFFFu, "????"},
    };
    for (const auto& [number, name] : names)
        EXPECT_EQ(CVessaMessage::GetCommandName(number), name) << number;

    int named = 0;
    // The range runs past the last named command on purpose. Each name must lead back to its own
    // number, which fails if two commands share a name.
    for (std::uint32_t number = 0; number < 400; ++number) {
        const std::string name = CVessaMessage::GetCommandName(number);
        if (name == "????" || name == "-")
            continue;
        ++named;
        EXPECT_EQ(CVessaMessage::CommandOfName(name), number) << name;
    }
    // The fixed count catches an entry that was lost or added, which the round trip above would
    // not notice.
    EXPECT_EQ(named, 90);
    EXPECT_EQ(CVessaMessage::CommandOfName("gEtLaBeL"), 17u);
    EXPECT_EQ(CVessaMessage::CommandOfName("GetLabe"), 364u);
    EXPECT_EQ(CVessaMessage::CommandOfName(""), 364u);
    EXPECT_EQ(CVessaMessage::CommandOfName("????"), 364u);
    EXPECT_EQ(CVessaMessage::CommandOfName("-"), 364u);
}

} // namespace
