// The recording stream of a controller memory: the check of a stream, its
// text in a saved configuration, and the messages that upload it into a
// memory and download it again.
#include "engine/controllers/RecordingStream.h"

#include "engine/controllers/VessaMessage.h"
#include "utils/system/VersionNumber.h"
#include "VessaTestOwner.h"

#include <gtest/gtest.h>

#include <tinyxml.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

// The payload size is in bytes for every message, while the length of a block of 1,024 is in units
// of 512.
Bytes Payload(const CVessaMessage& message)
{
    return Bytes(message.GetData(), message.GetData() + message.GetPayloadSize());
}

// A valid stream of exactly 1,500 bytes and 375 frames, no two blocks alike.
Bytes FifteenHundredBytes()
{
    // 374 records of four bytes and a last four make 1,500. Channels stay below 150 and values
    // between 1 and 100, so no byte needs an escape. The pattern repeats after 300 records, or
    // 1,200 bytes, which is no multiple of a block of 128 or 1,024.
    Bytes stream;
    for (int i = 0; i < 374; ++i)
        stream.insert(stream.end(), {0x10, static_cast<std::uint8_t>(i % 150), static_cast<std::uint8_t>(1 + i % 100), 0xD0});
    stream.insert(stream.end(), {0x20, 0x05, 0xD0, 0xE0});
    return stream;
}

} // namespace

TEST(RecordingStreamCheck, RecordsFramesAndTheEndByte)
{
    struct SCase
    {
        Bytes stream;
        // The number of frame markers the stream must hold exactly; a marker byte taken as a value
        // does not count.
        std::uint32_t frames;
        bool valid;
    };
    // The refused first bytes 0x50, 0x0F, 0xF0 and 0xC5 show that a record must start with a known
    // kind, even when a frame marker and an end byte follow.
    const SCase cases[] = {
        {{0xE0}, 0, true},
        {{0xD0, 0xE0}, 1, true},
        {{0xD0, 0xE0}, 0, false},
        {{0x10, 0x05, 0x7F, 0xD0}, 1, false},             // no end byte
        {{0x10, 0xC0, 0xC0, 0x05, 0xD0, 0xE0}, 1, true},  // channel 0xC0 escaped
        {{0x30, 0x00, 0x03, 0x01, 0x02, 0x03, 0xD0, 0xE0}, 1, true},
        {{0x30, 0x00, 0x03, 0x01, 0x02, 0xD0, 0xE0}, 0, true},  // the run takes D0 as its third value
        {{0x30, 0x00, 0x03, 0x01, 0x02, 0xD0, 0xE0}, 1, false},
        {{0x30, 0x00, 0xC0, 0x02, 0x01, 0x02, 0xD0, 0xE0}, 1, true},  // an escape before the count
        {{0x41, 0xFE, 0x02, 0xD0, 0xE0}, 1, true},
        {{0x20, 0x05, 0xDF, 0xEF}, 1, true},              // only the high nibble is looked at
        {{0x50, 0x00, 0xD0, 0xE0}, 1, false},
        {{0x0F, 0xD0, 0xE0}, 1, false},
        {{0xF0, 0xD0, 0xE0}, 1, false},
        {{0xD0, 0xC5, 0xE0}, 1, false},
        {{0x10, 0x05}, 0, false},                         // a record past the end
        {{0x10, 0x05, 0xC0}, 0, false},                   // an escape with nothing after it
        {{0x30, 0x00, 0x05, 0x01, 0x02}, 0, false},
        {{0xD0, 0xE0, 0x50, 0x50}, 1, true},              // nothing after the end is read
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.stream));
        EXPECT_EQ(IsValidRecordingStream(c.stream, static_cast<std::uint32_t>(c.stream.size()), c.frames), c.valid);
    }
    // A stream needs at least its end byte: {0xE0} with no frames is valid, nothing at all is not.
    EXPECT_FALSE(IsValidRecordingStream({}, 0, 0)) << "an empty stream";
    EXPECT_FALSE(IsValidRecordingStream({0xD0, 0xE0}, 3, 1)) << "a size the stream does not have";
}

TEST(RecordingStreamUpload, FastInBlocksOf1024FilledWithFF)
{
    const Bytes stream = FifteenHundredBytes();
    ASSERT_TRUE(IsValidRecordingStream(stream, 1500, 375));
    std::vector<CVessaMessage> messages;
    AppendRecordingUpload(messages, 3, stream, 1500, 375, 40, CVersionNumber(1, 7, 9), true);
    ASSERT_EQ(messages.size(), 5u);
    // 1,500 bytes need two blocks of 1,024, sent between the 153 and the closing 162.
    const std::uint32_t commands[] = {160, 153, 177, 177, 162};
    // The 162 of an upload keeps block number 0 although the last block is 1, unlike the 162 that
    // ends a live recording.
    const std::uint16_t blocks[] = {0, 0, 0, 1, 0};
    for (std::size_t i = 0; i < messages.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(messages[i].GetCommand(), commands[i]);
        EXPECT_EQ(messages[i].GetIndex1(), 3);
        EXPECT_EQ(messages[i].GetIndex2(), blocks[i]);
        EXPECT_EQ(messages[i].GetIndex3(), 1);
    }
    // The third number of the version, 9, is not sent.
    EXPECT_EQ(Payload(messages[0]), (Bytes{1, 7}));
    EXPECT_EQ(Payload(messages[1]), (Bytes{40, 0, 0, 0}));
    EXPECT_EQ(Payload(messages[2]), Bytes(stream.begin(), stream.begin() + 1024));
    Bytes last(stream.begin() + 1024, stream.end());
    ASSERT_EQ(last.size(), 476u);
    last.resize(1024, 0xFF);
    EXPECT_EQ(Payload(messages[3]), last) << "476 stream bytes, then 548 of 0xFF";
    // 375 is 0x0177, so the four bytes are 0x77, 0x01, 0, 0, lowest first.
    EXPECT_EQ(Payload(messages[4]), (Bytes{375 & 0xFF, 375 >> 8, 0, 0}));
    // On the wire a block says two DMX blocks in its length byte.
    const Bytes wire = messages[3].ToBytes();
    ASSERT_EQ(wire.size(), 9u + 1024u);
    // The header has its numbers highest byte first, unlike the payload: command 0x00B1 is 177,
    // then memory 3, block 1, index 3 of 1 and the length 2.
    EXPECT_EQ(Bytes(wire.begin(), wire.begin() + 9), (Bytes{0x00, 0xB1, 0x00, 0x03, 0x00, 0x01, 0x00, 0x01, 0x02}));
}

TEST(RecordingStreamUpload, SlowInBlocksOf128AfterA159)
{
    const Bytes stream = FifteenHundredBytes();
    std::vector<CVessaMessage> messages;
    AppendRecordingUpload(messages, 2, stream, 1500, 375, 25, CVersionNumber(0, 3, 0), false);
    // The 159 and 160, twelve blocks as 11 * 128 + 92 = 1500, then 162 and 153. Here the 153 comes
    // last, while the fast upload sends it before the blocks.
    ASSERT_EQ(messages.size(), 1u + 1u + 12u + 2u);
    EXPECT_EQ(messages[0].GetCommand(), 159u);
    EXPECT_EQ(messages[0].ToBytes(), (Bytes{0x00, 0x9F, 0, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(messages[1].GetCommand(), 160u);
    EXPECT_EQ(Payload(messages[1]), (Bytes{0, 3}));
    Bytes joined;
    for (std::size_t k = 0; k < 12; ++k) {
        const CVessaMessage& block = messages[2 + k];
        SCOPED_TRACE(k);
        EXPECT_EQ(block.GetCommand(), 161u);
        EXPECT_EQ(block.GetIndex2(), k);
        EXPECT_EQ(block.GetLength(), k < 11 ? 128 : 92) << "eleven of 128 and one of 92";
        const Bytes bytes = Payload(block);
        joined.insert(joined.end(), bytes.begin(), bytes.end());
    }
    // The short last block is not filled up, so the payloads joined give the stream exactly.
    EXPECT_EQ(joined, stream);
    EXPECT_EQ(messages[14].GetCommand(), 162u);
    EXPECT_EQ(messages[14].GetUnsigned32(), 375u);
    EXPECT_EQ(messages[15].GetCommand(), 153u);
    EXPECT_EQ(messages[15].GetUnsigned32(), 25u);
    // Starts at 1 because the 159 names no memory: its indices are all zero.
    for (std::size_t i = 1; i < messages.size(); ++i) {
        EXPECT_EQ(messages[i].GetIndex1(), 2);
        EXPECT_EQ(messages[i].GetIndex3(), 0);
    }
}

TEST(RecordingStreamUpload, AnEmptyStreamErasesAndAnInvalidOneSendsNoData)
{
    for (bool fast : {true, false}) {
        SCOPED_TRACE(fast);
        std::vector<CVessaMessage> messages;
        // The size of 1500 and the 12 frames do not matter: the empty stream alone decides that
        // one 173 erases the memory.
        AppendRecordingUpload(messages, 4, {}, 1500, 12, 40, CVersionNumber(1, 0, 0), fast);
        ASSERT_EQ(messages.size(), 1u);
        EXPECT_EQ(messages[0].GetCommand(), 173u);
        EXPECT_EQ(messages[0].GetIndex1(), 4);
        messages.clear();
        // The stream has one frame but two are claimed, so it fails the check. The slow way has
        // its 159 queued by then, the fast way nothing.
        AppendRecordingUpload(messages, 4, {0xD0, 0xE0}, 2, 2, 40, CVersionNumber(1, 0, 0), fast);
        if (fast) {
            EXPECT_TRUE(messages.empty());
        } else {
            ASSERT_EQ(messages.size(), 1u);
            EXPECT_EQ(messages[0].GetCommand(), 159u);
        }
    }
}

TEST(RecordingStreamDownload, BlocksInOrderUpToTheFileSize)
{
    std::vector<CVessaMessage> requests;
    // One byte over 1,024 costs a whole further request: two blocks of 1,024, or nine of 128
    // below, as 8 * 128 is 1,024. The result is the size to expect, not the number of blocks.
    EXPECT_EQ(AppendRecordingDownload(requests, 1, 1025, 4 << 20, true), 1025u);
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[1].GetCommand(), 178u);
    EXPECT_EQ(requests[1].GetIndex1(), 1);
    EXPECT_EQ(requests[1].GetIndex2(), 1);
    requests.clear();
    EXPECT_EQ(AppendRecordingDownload(requests, 1, 1025, 4 << 20, false), 1025u);
    ASSERT_EQ(requests.size(), 9u);
    EXPECT_EQ(requests[8].GetCommand(), 158u);
    EXPECT_EQ(requests[8].GetIndex2(), 8);
    // A size beyond one memory is held to the memory.
    requests.clear();
    // 24 MiB make 24,576 blocks, the last numbered 24,575, which still fits the 16-bit index.
    EXPECT_EQ(AppendRecordingDownload(requests, 0, 0xFFFFFFFFu, 24u << 20, true), 24u << 20);
    EXPECT_EQ(requests.size(), 24u * 1024u);
    EXPECT_EQ(requests.back().GetIndex2(), 24 * 1024 - 1);

    // Replies: 158 carries its length in bytes, 178 its length in 512s.
    Bytes source(1025);
    for (std::size_t i = 0; i < source.size(); ++i)
        source[i] = static_cast<std::uint8_t>(i * 7);
    // The source's bytes of the block, the rest of a 178 filled with 0xAA.
    auto reply = [&](std::uint32_t command, std::uint16_t block) {
        CVessaMessage message(command, 1, block);
        const std::size_t size = command == 178 ? 1024 : 128;
        // Held to the source's size, so a block beyond its end, such as block 2 of a 178, has no
        // source bytes and is filling throughout.
        const std::size_t start = std::min(source.size(), block * size);
        const std::size_t count = std::min(size, source.size() - start);
        if (command == 178) {
            Bytes bytes(1024, 0xAA);
            std::copy_n(source.begin() + static_cast<std::ptrdiff_t>(start), count, bytes.begin());
            message.SetDmxData(bytes.data());
        } else {
            message.SetData(source.data() + start, count);
        }
        return message;
    };
    for (std::uint32_t command : {178u, 158u}) {
        SCOPED_TRACE(command);
        Bytes stream;
        // The number of the block awaited next; -1 means no download is running, and each block
        // accepted moves it on by one.
        std::int32_t next = -1;
        AppendRecordingBlock(reply(command, 0), stream, next, 1025);
        EXPECT_TRUE(stream.empty()) << "no download began";
        next = 0;
        AppendRecordingBlock(reply(command, 0), stream, next, 1025);
        // Replies are matched by number alone: block 0 again and block 2 while 1 is awaited change
        // neither the stream nor next.
        AppendRecordingBlock(reply(command, 0), stream, next, 1025);
        AppendRecordingBlock(reply(command, 2), stream, next, 1025);
        EXPECT_EQ(next, 1) << "a second block 0 and a block too early are ignored";
        for (std::uint16_t block = 1; block < (command == 178 ? 2 : 9); ++block)
            AppendRecordingBlock(reply(command, block), stream, next, 1025);
        // The last block adds a single byte, 1025 - 1024. From a 178 the other 1,023 bytes of 0xAA
        // must not get in.
        EXPECT_EQ(stream, source) << "the padding beyond the file size dropped";
    }
}

TEST(RecordingStreamText, Base64OfAValidStreamOnly)
{
    TiXmlElement valid("recording");
    WriteRecordingText(valid, {0x10, 0x05, 0xFF, 0xD0, 0xE0}, 5, 1);
    // Stops the test here when there is no text, as the comparison below needs one.
    ASSERT_NE(valid.GetText(), nullptr);
    // python3 -c "import base64; print(base64.b64encode(bytes([0x10,5,0xFF,0xD0,0xE0])))"
    EXPECT_STREQ(valid.GetText(), "EAX/0OA=");
    TiXmlElement invalid("recording");
    // The end byte is missing, so the element gets no text at all rather than a part of the
    // stream.
    WriteRecordingText(invalid, {0x10, 0x05, 0xFF, 0xD0}, 4, 1);
    EXPECT_EQ(invalid.FirstChild(), nullptr);
    TiXmlElement empty("recording");
    WriteRecordingText(empty, {}, 0, 0);
    EXPECT_EQ(empty.FirstChild(), nullptr);
}

TEST(RecordingStreamText, AStreamLeftOutOfTheSaveIsLoggedOnceByName)
{
    struct SCase
    {
        const char* what;
        std::vector<std::uint8_t> stream;
        std::uint32_t frames;
        const char* label; // nullptr: the element has none
        // The whole log must equal this list, so a line written twice fails as much as a missing
        // one.
        std::vector<std::string> logged;
    };
    // An empty stream is left out silently, as there is nothing to lose; only one with bytes that
    // fail the check is logged. Without a label the line says memory instead.
    const SCase cases[] = {
        {"valid", {0x10, 0x05, 0xFF, 0xD0, 0xE0}, 1, "Intro", {}},
        {"empty", {}, 0, "Intro", {}},
        {"no end byte",
         {0x10, 0x05, 0xFF, 0xD0},
         1,
         "Intro",
         {"[Vessa/1] Left the recording of Intro out of the save: its stream is incomplete (4 bytes, 1 frames)"}},
        {"unlabelled",
         {0xD0},
         1,
         nullptr,
         {"[Vessa/1] Left the recording of memory out of the save: its stream is incomplete (1 bytes, 1 frames)"}},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.what);
        // Made anew for each case and before the call that may log, so each case compares its own
        // lines.
        CLogCapture log;
        TiXmlElement element("memory");
        // The unlabelled case leaves the attribute out altogether, which is not the same as an
        // empty label.
        if (c.label)
            element.SetAttribute("label", c.label);
        WriteRecordingText(element, c.stream, static_cast<std::uint32_t>(c.stream.size()), c.frames);
        EXPECT_EQ(CLogCapture::Get(), c.logged);
    }
}
