// The recorder section of a Brendix1's configuration: its replies and the
// downloads they start, its read and set messages, and its "recorder"
// element with the end byte that saving gives the streams of old firmware.
#include "engine/controllers/VessaRecorder.h"

#include "engine/controllers/DocumentVessa.h"
#include "engine/controllers/RecordingStream.h"
#include "engine/controllers/VessaTestOwner.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;
using Names = std::vector<std::string>;

// For replies about one memory, index1 is its zero-based number; replies about the recorder as a
// whole leave both indexes at 0. Block replies add the block number as index2.
CVessaMessage Reply(std::uint32_t command, const Bytes& payload, std::uint16_t index1 = 0, std::uint16_t index2 = 0)
{
    CVessaMessage reply(command, index1, index2);
    reply.SetDataFromBytes(payload);
    return reply;
}

// A 178 reply of a whole block: the bytes, filled up with 0xFF.
CVessaMessage BlockReply(std::uint16_t memory, std::uint16_t block, const Bytes& bytes)
{
    // SetDmxData gets a pointer and no size, so the buffer has the full 1,024 bytes however few
    // are given. The caller must pass no more than that, since the copy does not check.
    Bytes whole(1024, 0xFF);
    std::copy(bytes.begin(), bytes.end(), whole.begin());
    CVessaMessage reply(178, memory, block);
    reply.SetDmxData(whole.data());
    return reply;
}

// Low byte first, as the recorder's number replies are read: 1025 is 0x0401 and becomes 01 04 00
// 00.
Bytes Little(std::uint32_t value)
{
    return {std::uint8_t(value), std::uint8_t(value >> 8), std::uint8_t(value >> 16), std::uint8_t(value >> 24)};
}

// The bytes are copied out, so the result stays good after the message is gone.
Bytes Payload(const CVessaMessage& message)
{
    return Bytes(message.GetData(), message.GetData() + message.GetPayloadSize());
}

// Order and repeats are kept, so a comparison with a list of numbers also checks the sequence of
// the messages.
std::vector<std::uint32_t> Commands(const std::vector<CVessaMessage>& messages)
{
    std::vector<std::uint32_t> commands;
    for (const CVessaMessage& message : messages)
        commands.push_back(message.GetCommand());
    return commands;
}

// The attributes of an element as name=value, in order.
Names Attributes(const TiXmlElement* element)
{
    Names found;
    for (const TiXmlAttribute* a = element->FirstAttribute(); a; a = a->Next())
        found.push_back(std::string(a->Name()) + "=" + a->Value());
    return found;
}

// Takes child elements of any name, so an unexpected one would show in the count. The pointers
// belong to the element and are good only as long as it lives.
std::vector<const TiXmlElement*> Recordings(const TiXmlElement* element)
{
    std::vector<const TiXmlElement*> found;
    for (const TiXmlElement* child = element->FirstChildElement(); child; child = child->NextSiblingElement())
        found.push_back(child);
    return found;
}

// Returns a copy of the root with its attributes and children. The text must hold a root element,
// because the pointer is followed without a check.
TiXmlElement Parse(const std::string& text, TiXmlDocument& document)
{
    document.Parse(text.c_str());
    return *document.RootElement();
}

// A recorder of a model-0 controller whose queue the tests read.
class VessaRecorderTest : public testing::Test
{
protected:
    // Declared first because m_vessa is built with its address: members are made in order of
    // declaration and destroyed in reverse, so the owner outlives its user.
    CVessaTestOwner m_owner;
    CDocumentVessa m_vessa{&m_owner, 0, CVersionNumber(1, 20, 0), CVersionNumber(0, 6, 0)};
    // Refers into the document inside m_vessa and so has to follow it. Downloads that this
    // recorder starts appear in m_vessa's queue.
    CVessaRecorder& m_recorder = m_vessa.GetDocument().GetRecorder();

    std::vector<CVessaMessage> Queued()
    {
        // Copies the queue before emptying it, so each call gives just the requests added since
        // the last one. Tests also call it for the emptying alone, to keep one download out of the
        // next count.
        std::vector<CVessaMessage> queued = m_vessa.GetQueuedRequests();
        m_vessa.ClearRequests();
        return queued;
    }
};

TEST_F(VessaRecorderTest, FreshElementHasFourAttributesAndReadsBackToTheDefaults)
{
    TiXmlElement element("recorder");
    m_recorder.WriteXml(&element);
    EXPECT_EQ(Attributes(&element),
              (Names{"route_to_dmx=true", "route_to_artnet=false", "precedence=HTP", "source=dmx"}));
    EXPECT_TRUE(Recordings(&element).empty());

    // Each setting is first moved off its default, so the checks below show that reading puts it
    // back. Memories, trigger and sample rate are absent from the element, and their 16, 1 and 40
    // come from the defaults.
    CVessaRecorder other(nullptr);
    other.SetMemories(3);
    other.SetTrigger(7);
    other.SetSampleRate(25);
    other.SetPrecedence("LTP");
    other.SetSource("artnet");
    other.SetRouteDmx(false);
    other.SetRouteArtnet(true);
    other.ReadXml(&element);
    EXPECT_EQ(other.GetMemories(), 16);
    EXPECT_EQ(other.GetTrigger(), 1);
    EXPECT_EQ(other.GetSampleRate(), 40);
    EXPECT_EQ(other.GetPrecedence(), "HTP");
    EXPECT_EQ(other.GetSource(), "dmx");
    EXPECT_TRUE(other.GetRouteDmx());
    EXPECT_FALSE(other.GetRouteArtnet());
}

TEST_F(VessaRecorderTest, TriggerTravelsOneUpInTheFile)
{
    // The default trigger is 1 and is left out of the file, so another value is needed to see the
    // attribute. 0 is written as "1", and below "5" is read as 4.
    m_recorder.SetTrigger(0);
    TiXmlElement element("recorder");
    m_recorder.WriteXml(&element);
    EXPECT_STREQ(element.Attribute("trigger"), "1");

    TiXmlDocument document;
    const TiXmlElement read = Parse("<recorder trigger=\"5\" sample_rate=\"25\" memories=\"8\"/>", document);
    m_recorder.ReadXml(&read);
    EXPECT_EQ(m_recorder.GetTrigger(), 4);
    EXPECT_EQ(m_recorder.GetSampleRate(), 25);
    EXPECT_EQ(m_recorder.GetMemories(), 8);
    // Route attributes missing: the defaults; texts missing: the defaults.
    EXPECT_TRUE(m_recorder.GetRouteDmx());
    EXPECT_EQ(m_recorder.GetPrecedence(), "HTP");
}

// Negative counts are none; the recorder has no more than 16 memories.
TEST_F(VessaRecorderTest, MemoriesAreHeldToZeroToSixteen)
{
    struct SCase
    {
        std::uint32_t replied;
        std::int32_t memories;
    };
    // The reply is read as a signed number before it is held to the range: 0xFFFFFFFF is -1 and
    // 0x80000000 the lowest value, so both give 0, while 17 and 0x7FFFFFFF are cut to 16.
    const SCase replies[] = {{4, 4}, {16, 16}, {17, 16}, {0x7FFFFFFF, 16}, {0xFFFFFFFF, 0}, {0x80000000, 0}};
    for (const SCase& c : replies) {
        m_recorder.HandleReply(Reply(136, Little(c.replied)));
        EXPECT_EQ(m_recorder.GetMemories(), c.memories) << c.replied;
    }
    m_recorder.HandleReply(Reply(136, {1, 2}));
    EXPECT_EQ(m_recorder.GetMemories(), 0) << "a wrong length reads as 0";

    // The same limits hold for the file. 99999999999 does not fit in 32 bits and still ends at 16.
    const std::pair<const char*, std::int32_t> texts[] = {{"-3", 0}, {"40", 16}, {"99999999999", 16}, {"2", 2}};
    for (const auto& [text, memories] : texts) {
        TiXmlElement element("recorder");
        element.SetAttribute("memories", text);
        m_recorder.ReadXml(&element);
        EXPECT_EQ(m_recorder.GetMemories(), memories) << text;
    }
    // Nothing past the 16 memories is ever written or sent.
    m_recorder.SetMemories(-5);
    std::vector<CVessaMessage> messages;
    m_recorder.AppendSetMessages(messages, true);
    // With no memories just the eight messages for the recorder as a whole remain. The fourth,
    // 137, carries the memory count, which the -5 has turned into 0.
    EXPECT_EQ(Commands(messages), (std::vector<std::uint32_t>{146, 133, 135, 137, 141, 143, 145, 139}));
    EXPECT_EQ(Payload(messages[3]), Little(0));
}

TEST_F(VessaRecorderTest, FourMemoriesWriteAndUploadFourButRequestAllSixteen)
{
    // All sixteen memories get a label, so the last twelve are left out because of the count and
    // not for want of content.
    m_recorder.SetMemories(4);
    for (std::size_t i = 0; i < 16; ++i)
        m_recorder.GetRecording(i).SetLabel("M" + std::to_string(i));
    TiXmlElement element("recorder");
    m_recorder.WriteXml(&element);
    EXPECT_STREQ(element.Attribute("memories"), "4");
    ASSERT_EQ(Recordings(&element).size(), 4u);
    // Numbers in the file start at 1, while index1 in the messages starts at 0: memory 0 is
    // index="1" here and 0 in the upload below.
    for (std::size_t i = 0; i < 4; ++i)
        EXPECT_EQ(Recordings(&element)[i]->Attribute("index"), std::to_string(i + 1));

    std::vector<CVessaMessage> set;
    m_recorder.AppendSetMessages(set, true);
    std::vector<std::uint16_t> memories;
    for (const CVessaMessage& message : set)
        if (message.GetCommand() == 148)
            memories.push_back(message.GetIndex1());
    EXPECT_EQ(memories, (std::vector<std::uint16_t>{0, 1, 2, 3}));

    std::vector<CVessaMessage> requests;
    m_recorder.AppendRequests(requests, true);
    // Eight requests for the recorder and eight for each of sixteen memories make 136. The count
    // of 4 limits what is written and uploaded, but not what is asked for.
    EXPECT_EQ(requests.size(), 8u + 16u * 8u);
    // The first eight are the recorder's own, and 147 to 194 are those of memory 0. The same group
    // follows for each further memory, so the list ends with 194 for memory 15.
    EXPECT_EQ(Commands(std::vector<CVessaMessage>(requests.begin(), requests.begin() + 16)),
              (std::vector<std::uint32_t>{146, 132, 134, 136, 138, 140, 142, 144, 147, 149, 150, 151, 152, 154, 156,
                                          194}));
    EXPECT_EQ(requests.back().GetCommand(), 194u);
    EXPECT_EQ(requests.back().GetIndex1(), 15u);
    // Requesting starts every memory afresh.
    EXPECT_EQ(m_recorder.GetRecording(9).GetLabel(), "");
}

// A memory with a label only: saved as a memory of firmware 1.20 whose
// stream is the end byte alone, and then uploaded as that one byte.
TEST_F(VessaRecorderTest, LabelOnlyMemoryGainsTheEndByte)
{
    CVessaRecording& memory = m_recorder.GetRecording(2);
    memory.SetLabel("A");
    TiXmlElement element("recorder");
    // Writing also changes the recorder: the end byte goes into the memory itself, not just into
    // the text. The uploads below depend on this save having come first.
    m_recorder.WriteXml(&element);
    ASSERT_EQ(Recordings(&element).size(), 1u);
    const TiXmlElement* written = Recordings(&element)[0];
    EXPECT_EQ(Attributes(written), (Names{"index=3", "label=A", "version=1.20", "filesize=1"}));
    ASSERT_NE(written->GetText(), nullptr);
    // Base64 of the single byte 0xE0.
    EXPECT_STREQ(written->GetText(), "4A==");
    EXPECT_EQ(memory.GetStream(), (Bytes{0xE0}));

    for (bool fast : {true, false}) {
        std::vector<CVessaMessage> set;
        m_recorder.AppendSetMessages(set, fast);
        std::vector<CVessaMessage> mine;
        // Index 2 picks out this memory's messages. 159 is let in by its number, because its
        // index1 is not relied on to name the memory.
        for (const CVessaMessage& message : set)
            if (message.GetIndex1() == 2 || message.GetCommand() == 159)
                mine.push_back(message);
        if (fast) {
            // The fast form sends the stream as one 177 block, with 153 ahead of it. The slow form
            // adds 159, uses 161 for the data and sends 153 last. Position 6 is the data message
            // in both lists.
            EXPECT_EQ(Commands(mine), (std::vector<std::uint32_t>{148, 155, 157, 195, 160, 153, 177, 162}));
            // A fast block always has 1,024 bytes, so the one stream byte is followed by 1,023 of
            // 0xFF. The slow message carries the one byte alone.
            Bytes block(1024, 0xFF);
            block[0] = 0xE0;
            EXPECT_EQ(Payload(mine[6]), block);
            EXPECT_EQ(Payload(mine[4]), (Bytes{1, 20}));
        } else {
            EXPECT_EQ(Commands(mine), (std::vector<std::uint32_t>{148, 155, 157, 195, 159, 160, 161, 162, 153}));
            EXPECT_EQ(Payload(mine[6]), (Bytes{0xE0}));
        }
        EXPECT_EQ(Payload(mine[0]), (Bytes{'A'}));
    }
    // Saving again adds nothing more.
    TiXmlElement again("recorder");
    // The first save left the memory at version 1.20 with its end byte in place, so it no longer
    // counts as old and gets no second 0xE0.
    m_recorder.WriteXml(&again);
    EXPECT_EQ(memory.GetStream(), (Bytes{0xE0}));
}

TEST_F(VessaRecorderTest, StreamsOfOldFirmwareAreClosedOnSaving)
{
    struct SCase
    {
        CVersionNumber version;
        Bytes stream;
        // The frame count has to agree with the stream: the one here with a single 0xD0 is written
        // with a count of 1 and held back with a count of 2.
        std::int32_t frames;
        bool closed;  // the end byte appended
        bool written; // the text in the file
    };
    // Versions below 1.20 get the end byte, later ones are left as they are. Closing and writing
    // are separate decisions: the third case is closed and still not written, the fifth is written
    // without being changed.
    const SCase cases[] = {
        {CVersionNumber(1, 19, 0), {0x10, 0x05, 0x7F, 0xD0}, 1, true, true},
        {CVersionNumber(0, 9, 0), {0x10, 0x05, 0x7F, 0xD0}, 1, true, true},
        {CVersionNumber(1, 19, 0), {0x10, 0x05, 0x7F, 0xD0}, 2, true, false}, // the frames disagree
        {CVersionNumber(1, 20, 0), {0x10, 0x05, 0x7F, 0xD0}, 1, false, false}, // left open: not written
        {CVersionNumber(1, 20, 0), {0x10, 0x05, 0x7F, 0xD0, 0xE0}, 1, false, true},
        {CVersionNumber(2, 0, 0), {0xD0, 0xE0}, 1, false, true},
    };
    for (const SCase& c : cases) {
        // A recorder of its own for each case, because saving alters the stream, size and version
        // of the memory.
        CVessaRecorder recorder(nullptr);
        CVessaRecording& memory = recorder.GetRecording(0);
        memory.SetVersion(c.version);
        memory.SetStream(c.stream);
        // The size must start out right, since saving counts it up with the appended byte: 4
        // becomes 5 when the stream is closed and stays as it was otherwise.
        memory.SetFileSize(static_cast<std::int32_t>(c.stream.size()));
        memory.SetFrames(c.frames);
        TiXmlElement element("recorder");
        recorder.WriteXml(&element);
        ASSERT_EQ(Recordings(&element).size(), 1u);
        const TiXmlElement* written = Recordings(&element)[0];
        Bytes expected = c.stream;
        if (c.closed)
            expected.push_back(0xE0);
        EXPECT_EQ(memory.GetStream(), expected);
        EXPECT_EQ(memory.GetFileSize(), static_cast<std::int32_t>(expected.size()));
        EXPECT_EQ(written->Attribute("filesize"), std::to_string(expected.size()));
        // A stream that fails the check costs the element just its text. The element itself and
        // its filesize attribute are still there.
        EXPECT_EQ(written->GetText() != nullptr, c.written) << c.version.GetMajor() << "." << c.version.GetMinor();
        if (c.closed) {
            // The raised version keeps the file consistent: a stream with an end byte is no longer
            // marked as one of old firmware.
            EXPECT_STREQ(written->Attribute("version"), "1.20");
        }
    }
}

TEST_F(VessaRecorderTest, RecordingAttributesReadAsWritten)
{
    TiXmlDocument document;
    const TiXmlElement element = Parse(
        "<recorder>"
        "<recording index=\"1\" label=\"Intro\" loop=\"False\" timecode=\"true\" timecode_offset=\"01:02:03.04\" "
        "frames=\"1\" filesize=\"3\" sample_rate=\"30\" version=\"1.21\">0ODg</recording>"
        "<recording index=\"2\" label=\"B\"/>"
        "</recorder>",
        document);
    m_recorder.ReadXml(&element);
    const CVessaRecording& first = m_recorder.GetRecording(0);
    EXPECT_EQ(first.GetLabel(), "Intro");
    EXPECT_FALSE(first.GetLoop()) << "only \"true\" is on";
    EXPECT_TRUE(first.GetTimecode());
    EXPECT_EQ(first.GetTimecodeOffset(), "01:02:03.04");
    EXPECT_EQ(first.GetFrames(), 1);
    EXPECT_EQ(first.GetFileSize(), 3);
    EXPECT_EQ(first.GetSampleRate(), 30);
    EXPECT_EQ(first.GetVersion(), CVersionNumber(1, 21, 0));
    // "0ODg" is base64 for D0 E0 E0, the three bytes that filesize gives.
    EXPECT_EQ(first.GetStream(), (Bytes{0xD0, 0xE0, 0xE0}));
    EXPECT_TRUE(m_recorder.GetRecording(1).GetLoop()) << "a missing loop is on";

    TiXmlElement written("recorder");
    m_recorder.WriteXml(&written);
    ASSERT_EQ(Recordings(&written).size(), 2u);
    // The attributes come out in the writer's order, not in that of the text read. loop=false is
    // written because the default is on; the label-only memory of the earlier test had no loop
    // attribute.
    EXPECT_EQ(Attributes(Recordings(&written)[0]),
              (Names{"index=1", "label=Intro", "version=1.21", "frames=1", "filesize=3", "sample_rate=30",
                     "loop=false", "timecode=true", "timecode_offset=01:02:03.04"}));
    EXPECT_STREQ(Recordings(&written)[0]->GetText(), "0ODg");
}

TEST_F(VessaRecorderTest, ChildPositionsCarryOverAndUnreachedMemoriesReset)
{
    // Old labels everywhere, so a memory that the element does not reach has to be cleared to
    // pass, not merely left alone.
    for (std::size_t i = 0; i < 16; ++i)
        m_recorder.GetRecording(i).SetLabel("old");
    TiXmlDocument document;
    const TiXmlElement element = Parse("<recorder>"
                                       "<recording label=\"first without index\"/>"
                                       "<recording index=\"17\" label=\"beyond\"/>"
                                       "<recording index=\"0\" label=\"below\"/>"
                                       "<recording index=\"3\" label=\"three\"/>"
                                       "<recording label=\"three again\" loop=\"false\"/>"
                                       "<other index=\"5\" label=\"not a recording\"/>"
                                       "<recording index=\"16\" label=\"last\"/>"
                                       "</recorder>",
                                       document);
    // A recording without an index goes to the place of the one before it. The first has none
    // before it and is dropped, as are 17 and 0. Index 3 fills memory 2, the next recording
    // replaces it there, and 16 fills memory 15. The element named other is passed over.
    m_recorder.ReadXml(&element);
    for (std::size_t i = 0; i < 16; ++i) {
        const CVessaRecording& memory = m_recorder.GetRecording(i);
        if (i == 2) {
            EXPECT_EQ(memory.GetLabel(), "three again");
            EXPECT_FALSE(memory.GetLoop());
        } else if (i == 15) {
            EXPECT_EQ(memory.GetLabel(), "last");
        } else {
            EXPECT_FALSE(memory.HasContent()) << i;
        }
    }
}

TEST_F(VessaRecorderTest, RepliesFillTheRecorderAndItsMemories)
{
    std::vector<CVessaMessage> ignored;
    // Brings the memories to a fresh state before the replies. The requests go into the vector and
    // not into the controller's queue, which the last check of this test relies on.
    m_recorder.AppendRequests(ignored, true);
    m_recorder.HandleReply(Reply(132, Little(0)));
    m_recorder.HandleReply(Reply(134, Little(2)));
    // Text ends at the first zero byte, so the 'x' after it is dropped. The reply to 144 shows
    // that a text without a zero is taken whole.
    m_recorder.HandleReply(Reply(138, {'L', 'T', 'P', 0, 'x'}));
    m_recorder.HandleReply(Reply(140, Little(3)));
    m_recorder.HandleReply(Reply(142, {1}));
    m_recorder.HandleReply(Reply(144, {'a', 'r', 't'}));
    EXPECT_FALSE(m_recorder.GetRouteDmx());
    EXPECT_TRUE(m_recorder.GetRouteArtnet());
    EXPECT_EQ(m_recorder.GetPrecedence(), "LTP");
    EXPECT_EQ(m_recorder.GetTrigger(), 3);
    EXPECT_EQ(m_recorder.GetSampleRate(), 0) << "a wrong length reads as 0";
    EXPECT_EQ(m_recorder.GetSource(), "art");

    m_recorder.HandleReply(Reply(147, {'S', 'h', 'o', 'w'}, 5));
    // A version is exactly two bytes, major and then minor.
    m_recorder.HandleReply(Reply(149, {1, 19}, 5));
    m_recorder.HandleReply(Reply(150, Little(12), 5));
    m_recorder.HandleReply(Reply(152, Little(25), 5));
    m_recorder.HandleReply(Reply(154, Little(0), 5));
    m_recorder.HandleReply(Reply(156, Little(1), 5));
    m_recorder.HandleReply(Reply(194, {'0', '1'}, 5));
    const CVessaRecording& memory = m_recorder.GetRecording(5);
    EXPECT_EQ(memory.GetLabel(), "Show");
    EXPECT_EQ(memory.GetVersion(), CVersionNumber(1, 19, 0));
    EXPECT_EQ(memory.GetFrames(), 12);
    EXPECT_EQ(memory.GetSampleRate(), 25);
    EXPECT_FALSE(memory.GetLoop());
    EXPECT_TRUE(memory.GetTimecode());
    EXPECT_EQ(memory.GetTimecodeOffset(), "01");
    m_recorder.HandleReply(Reply(149, {1, 19, 0}, 5));
    EXPECT_EQ(memory.GetVersion(), CVersionNumber()) << "three bytes are no version";
    // Numbers need four bytes, so this single 1 reads as 0 and does not switch the loop on.
    m_recorder.HandleReply(Reply(154, {1}, 5));
    EXPECT_FALSE(memory.GetLoop());

    // Memories beyond the sixteenth are none of the recorder's.
    m_recorder.HandleReply(Reply(147, {'X'}, 16));
    m_recorder.HandleReply(Reply(151, Little(100), 16));
    for (std::size_t i = 0; i < 16; ++i)
        EXPECT_NE(m_recorder.GetRecording(i).GetLabel(), "X");
    // The size reply for memory 16 names 100 bytes, yet it starts no download.
    EXPECT_TRUE(Queued().empty());
}

// A file-size reply starts the download: 1,024-byte blocks the first time
// when the controller takes them, 128-byte ones otherwise.
TEST_F(VessaRecorderTest, FileSizeRepliesDownloadInEitherForm)
{
    struct SCase
    {
        bool fast;
        std::uint32_t size;
        std::uint32_t command;
        std::size_t requests;
    };
    // The number of blocks is rounded up: 1025 bytes need 2 blocks of 1,024 or 9 of 128, while
    // exact multiples need no extra one. A size of 0 asks for nothing.
    const SCase cases[] = {{true, 1025, 178, 2}, {false, 1025, 158, 9}, {true, 1024, 178, 1},
                           {false, 128, 158, 1}, {true, 0, 0, 0},       {false, 0, 0, 0}};
    for (const SCase& c : cases) {
        std::vector<CVessaMessage> ignored;
        // Sets the fast flag of each memory as well as listing the requests. The size reply uses
        // the flag up, even when the size is 0, so every case has to set it again.
        m_recorder.AppendRequests(ignored, c.fast);
        EXPECT_EQ(m_recorder.GetRecording(4).GetFastDownload(), c.fast);
        m_recorder.HandleReply(Reply(151, Little(c.size), 4));
        EXPECT_EQ(m_recorder.GetRecording(4).GetFileSize(), static_cast<std::int32_t>(c.size));
        EXPECT_FALSE(m_recorder.GetRecording(4).GetFastDownload());
        const std::vector<CVessaMessage> queued = Queued();
        ASSERT_EQ(queued.size(), c.requests) << c.fast << " " << c.size;
        for (std::size_t k = 0; k < queued.size(); ++k) {
            EXPECT_EQ(queued[k].GetCommand(), c.command);
            EXPECT_EQ(queued[k].GetIndex1(), 4u);
            // Index2 numbers the blocks from 0 without gaps, in the order in which they are
            // queued.
            EXPECT_EQ(queued[k].GetIndex2(), k);
        }
    }
    // The flag serves one reply: a second one downloads in 128-byte blocks.
    std::vector<CVessaMessage> ignored;
    m_recorder.AppendRequests(ignored, true);
    m_recorder.HandleReply(Reply(151, Little(1025), 4));
    Queued();
    m_recorder.HandleReply(Reply(151, Little(1025), 4));
    EXPECT_EQ(Commands(Queued()), std::vector<std::uint32_t>(9, 158));
    // A size beyond a whole memory of the controller is held to it.
    m_recorder.HandleReply(Reply(151, Little(0xFFFFFFF0u), 4));
    // Read as a signed number this size would be negative, so the test shows it is held to the
    // capacity and not turned into 0.
    EXPECT_EQ(static_cast<std::uint32_t>(m_recorder.GetRecording(4).GetFileSize()), CVessaRecorder::GetMemoryCapacity());
    // The flag was spent above, so this is the 128-byte form. The plain division is exact only
    // while the capacity is a multiple of 128.
    EXPECT_EQ(Queued().size(), CVessaRecorder::GetMemoryCapacity() / 128);
}

TEST_F(VessaRecorderTest, BlocksAppendInOrderUpToTheFileSize)
{
    std::vector<CVessaMessage> ignored;
    m_recorder.AppendRequests(ignored, true);
    // Blocks before any file size belong to no download.
    m_recorder.HandleReply(BlockReply(1, 0, {0xD0, 0xE0}));
    EXPECT_TRUE(m_recorder.GetRecording(1).GetStream().empty());

    Bytes stream(1030, 0x20);
    // Every byte before the last two stays below 0xC0, so 0xD0 and 0xE0 occur once each, at the
    // end. That fits the frame count of 1 used in the final check.
    for (std::size_t i = 0; i < stream.size(); i += 2)
        stream[i] = 0x20, stream[i + 1] = std::uint8_t(i / 2 % 0xC0);
    stream[1028] = 0xD0;
    stream[1029] = 0xE0;
    m_recorder.HandleReply(Reply(151, Little(1030), 1));
    m_recorder.HandleReply(Reply(150, Little(1), 1));
    m_recorder.HandleReply(BlockReply(1, 0, Bytes(stream.begin(), stream.begin() + 1024)));
    m_recorder.HandleReply(BlockReply(1, 0, Bytes(1024, 0x11))); // block 0 again: ignored
    // Six bytes of the stream are left for this block, and BlockReply fills the other 1,018 with
    // 0xFF. The size of 1030 is what tells the recorder where to cut.
    m_recorder.HandleReply(BlockReply(1, 1, Bytes(stream.begin() + 1024, stream.end())));
    EXPECT_EQ(m_recorder.GetRecording(1).GetStream(), stream);
    EXPECT_TRUE(IsValidRecordingStream(stream, 1030, 1));
    Queued();

    // The slow form: 128 bytes a block, a gap leaves the stream short.
    m_recorder.AppendRequests(ignored, false);
    m_recorder.HandleReply(Reply(151, Little(200), 3));
    m_recorder.HandleReply(Reply(158, Bytes(128, 0x21), 3, 0));
    // 200 bytes are blocks of 128 and 72. Block 2 arrives while block 1 is due, so it is dropped
    // and the stream stays at 128; block 1 then still fits and completes it.
    m_recorder.HandleReply(Reply(158, Bytes(72, 0x22), 3, 2));
    EXPECT_EQ(m_recorder.GetRecording(3).GetStream().size(), 128u);
    m_recorder.HandleReply(Reply(158, Bytes(72, 0x22), 3, 1));
    EXPECT_EQ(m_recorder.GetRecording(3).GetStream().size(), 200u);
}

// The document asks a model 0 for its recorder with bit 3 of the mask,
// hands it the recorder's replies, and asks other models for none of it.
TEST(VessaRecorderInTheDocument, OnlyModelZeroAsksAndEveryBlockSizeFollowsTheProtocol)
{
    struct SCase
    {
        std::int32_t model;
        CVersionNumber protocol;
        std::int32_t mask;
        bool asked;
        std::uint32_t download; // the block command of a 2,000-byte memory
    };
    // Mask 8 is bit 3 alone, 7 is every bit below it, and -1 has all bits set, so the last case is
    // refused for its model. Protocols 0.4 and 0.6 download in large blocks, 0.3 in small ones.
    const SCase cases[] = {
        {0, CVersionNumber(0, 6, 0), 8, true, 178},  {0, CVersionNumber(0, 4, 0), -1, true, 178},
        {0, CVersionNumber(0, 3, 0), 8, true, 158},  {0, CVersionNumber(0, 6, 0), 7, false, 0},
        {8, CVersionNumber(0, 6, 0), -1, false, 0},
    };
    for (const SCase& c : cases) {
        CVessaTestOwner owner;
        CDocumentVessa vessa(&owner, c.model, CVersionNumber(1, 25, 0), c.protocol);
        CVessaDocument& document = vessa.GetDocument();
        std::vector<CVessaMessage> requests;
        document.AppendRequests(c.mask, requests);
        const std::vector<std::uint32_t> commands = Commands(requests);
        EXPECT_EQ(std::count(commands.begin(), commands.end(), 146u), c.asked ? 1 : 0) << c.model << " " << c.mask;
        // The file size is asked once for each of the sixteen memories, whereas 146 belongs to the
        // recorder and is asked once.
        EXPECT_EQ(std::count(commands.begin(), commands.end(), 151u), c.asked ? 16 : 0) << c.model << " " << c.mask;
        if (!c.asked)
            continue;
        document.HandleReply(Reply(136, Little(5)));
        EXPECT_EQ(document.GetRecorder().GetMemories(), 5);
        // Depends on the AppendRequests call above, which set the memory's download form from the
        // protocol. The reply goes in through the document, so its passing on to the recorder is
        // tested too.
        document.HandleReply(Reply(151, Little(2000), 7));
        const std::vector<CVessaMessage> queued = vessa.GetQueuedRequests();
        ASSERT_FALSE(queued.empty());
        EXPECT_EQ(queued.back().GetCommand(), c.download);
        EXPECT_EQ(queued.back().GetIndex1(), 7u);
        // 2,000 bytes round up to 2 blocks of 1,024 or 16 of 128.
        EXPECT_EQ(queued.size(), c.download == 178 ? 2u : 16u);
    }
}

} // namespace
