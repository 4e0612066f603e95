// The tracks section of a Tessor's and a Brendix2's configuration: the
// "tracks" element's rows, the cascade a backup runs from the memory count
// to the blocks of every track, the intensity map, the set and default
// messages, and the mode commands firmware before 1.24 never sees.
#include "engine/controllers/VessaTracks.h"

#include "../network/NetworkTestSupport.h"
#include "engine/controllers/DocumentVessa.h"
#include "engine/controllers/VessaDocument.h"
#include "engine/controllers/VessaTestOwner.h"
#include "support/RunCommand.h"
#include "support/TestFiles.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <climits>
#include <filesystem>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Prints without indent or line breaks, so that a whole element is one line and can be compared
// with a literal character by character.
std::string Printed(const TiXmlElement& element)
{
    TiXmlPrinter printer;
    printer.SetIndent("");
    printer.SetLineBreak("");
    element.Accept(&printer);
    return printer.CStr();
}

std::string Written(const CVessaTracks& tracks)
{
    TiXmlElement element("tracks");
    tracks.WriteXml(&element);
    return Printed(element);
}

// Returns void because ASSERT needs it. A failed parse ends this helper alone: the calling test is
// marked failed but goes on with the section as it was.
void Read(CVessaTracks& tracks, const std::string& text)
{
    TiXmlDocument document;
    document.Parse(text.c_str());
    ASSERT_FALSE(document.Error()) << text;
    tracks.ReadXml(document.RootElement());
}

CVessaMessage Reply(std::uint32_t command, std::uint16_t index1, std::uint16_t index2,
                    const std::vector<std::uint8_t>& payload)
{
    CVessaMessage reply(command, index1, index2);
    reply.SetDataFromBytes(payload);
    return reply;
}

// Builds a reply of 1,024 equal bytes. SetDmxData gets a pointer without a size, so the buffer
// must hold the full 1,024; the fill value later tells which block a byte came from.
CVessaMessage Block(std::uint32_t command, std::uint16_t index1, std::uint16_t index2, std::uint8_t fill)
{
    std::vector<std::uint8_t> bytes(1024, fill);
    CVessaMessage reply(command, index1, index2);
    reply.SetDmxData(bytes.data());
    return reply;
}

// Lays a number out low byte first, as the four-byte payloads carry it: 1500 is 0x5DC and gives DC
// 05 00 00. The cast to unsigned makes the shifts well defined for negative values, so -1 gives
// four FF bytes.
std::vector<std::uint8_t> Little(std::int32_t value)
{
    const auto v = static_cast<std::uint32_t>(value);
    return {std::uint8_t(v), std::uint8_t(v >> 8), std::uint8_t(v >> 16), std::uint8_t(v >> 24)};
}

struct SShape
{
    std::uint32_t command;
    std::uint16_t index1;
    std::string payload;
};

// Takes the size from the message instead of stopping at a zero byte, since number payloads such
// as 02 00 00 00 contain zeros.
std::string Payload(const CVessaMessage& message)
{
    return std::string(reinterpret_cast<const char*>(message.GetData()), message.GetPayloadSize());
}

} // namespace

TEST(VessaTracks, AFreshSectionWritesAnEmptyElementThatReadsBackAs64ClearedTracks)
{
    CVessaTracks tracks(nullptr);
    // The defaults are what their element reads back as.
    EXPECT_EQ(tracks.GetCount(), 64u);
    // Values equal to the defaults are left out of the element, so 64 cleared tracks need neither
    // a count nor rows.
    EXPECT_EQ(Written(tracks), "<tracks />");
    Read(tracks, "<tracks />");
    ASSERT_EQ(tracks.GetCount(), 64u);
    for (std::size_t p = 0; p < tracks.GetCount(); ++p) {
        const CVessaTrack& track = tracks.GetTrack(p);
        EXPECT_FALSE(track.HasContent()) << p;
        // Minus one means that no block is awaited; a file size reply moves it to 0.
        EXPECT_EQ(track.nextBlock, -1);
        EXPECT_EQ(track.version, CVersionNumber());
    }
    EXPECT_EQ(Written(tracks), "<tracks />");
}

TEST(VessaTracks, TheCountOfAFileIsHeldToARecordersTracks)
{
    struct SRow
    {
        const char* element;
        std::size_t tracks;
        bool held; // the log line of a count held
    };
    // Where both attributes are present, number_of_tracks wins in either order, unless it is no
    // number: then memories stands, and with neither readable the default 64 stays. Negative
    // counts become 0 without a log line, while counts above 128 are cut to 128 with one.
    const SRow rows[] = {
        {"<tracks memories=\"8\" number_of_tracks=\"12\" />", 12, false},
        {"<tracks number_of_tracks=\"12\" memories=\"8\" />", 12, false},
        {"<tracks memories=\"8\" />", 8, false},
        {"<tracks memories=\"1\" />", 1, false},
        {"<tracks memories=\"128\" />", 128, false},
        {"<tracks memories=\"-5\" />", 0, false},
        {"<tracks number_of_tracks=\"-2147483648\" />", 0, false},
        {"<tracks memories=\"129\" />", 128, true},
        {"<tracks number_of_tracks=\"99999999999\" />", 128, true},
        {"<tracks memories=\"eight\" />", 64, false},
        {"<tracks memories=\"8\" number_of_tracks=\"many\" />", 8, false},
    };
    for (const SRow& row : rows) {
        SCOPED_TRACE(row.element);
        // A new capture for each row, so the number of log lines found below belongs to that row
        // alone.
        nettest::CapturedLog log;
        CVessaTracks tracks(nullptr);
        Read(tracks, row.element);
        EXPECT_EQ(tracks.GetCount(), row.tracks);
        // The public field must follow the list. With memories="129" both hold 128, so what is
        // written or sent later cannot claim tracks that are not there.
        EXPECT_EQ(tracks.memories, static_cast<std::int32_t>(row.tracks));
        EXPECT_EQ(log.Find("Vessa", "The track count ").size(), row.held ? 1u : 0u);
        // The count sent is the one held.
        std::vector<CVessaMessage> sets;
        tracks.AppendSetMessages(sets);
        ASSERT_FALSE(sets.empty());
        EXPECT_EQ(sets[0].GetCommand(), 137u);
        EXPECT_EQ(sets[0].GetUnsigned32(), row.tracks);
    }
}

TEST(VessaTracks, TracksOfAFileGoByIndexAndAnElementWithoutOneGoesWhereTheOneBeforeWent)
{
    CVessaTracks tracks(nullptr);
    // The index in a file counts from 1, so with four tracks 1 to 4 are valid and land at
    // positions 0 to 3. Indexes 0 and 5 are dropped and do not make the list grow.
    Read(tracks, "<tracks memories=\"4\">"
                 "<track label=\"lost\" />"               // no previous position: ignored
                 "<track index=\"2\" label=\"two\" />"
                 "<track label=\"two again\" frames=\"3\" />" // carried over: replaces track 2
                 "<track index=\"5\" label=\"five\" />"   // beyond the list
                 "<track index=\"0\" label=\"zero\" />"
                 "<track index=\"4\" label=\"four\" version=\"1.20\" sample_rate=\"25\" />"
                 "<other index=\"1\" label=\"not a track\" />"
                 "</tracks>");
    ASSERT_EQ(tracks.GetCount(), 4u);
    EXPECT_FALSE(tracks.GetTrack(0).HasContent());
    EXPECT_EQ(tracks.GetTrack(1).label, "two again");
    EXPECT_EQ(tracks.GetTrack(1).frames, 3);
    EXPECT_FALSE(tracks.GetTrack(2).HasContent());
    EXPECT_EQ(tracks.GetTrack(3).label, "four");
    EXPECT_EQ(tracks.GetTrack(3).version, CVersionNumber(1, 20, 0));
    // The row that came without an index is written with the one it was given, 2, so reading the
    // output again does not depend on the order of rows. Cleared tracks get no row, hence no 1 and
    // no 3.
    EXPECT_EQ(Written(tracks), "<tracks memories=\"4\"><track index=\"2\" label=\"two again\" frames=\"3\" />"
                               "<track index=\"4\" label=\"four\" version=\"1.20\" sample_rate=\"25\" /></tracks>");
}

TEST(VessaTracks, ASampleRateOnlyTrackHasContentAndUploadsAsAnErase)
{
    CVessaTracks tracks(nullptr);
    Read(tracks, "<tracks memories=\"2\"><track index=\"2\" sample_rate=\"40\" /></tracks>");
    // The rate alone is enough to keep the row in the file, though there is no stream to upload:
    // the messages below hold an erase for this track and nothing that carries its rate.
    EXPECT_TRUE(tracks.GetTrack(1).HasContent());
    EXPECT_EQ(Written(tracks), "<tracks memories=\"2\"><track index=\"2\" sample_rate=\"40\" /></tracks>");
    std::vector<CVessaMessage> sets;
    tracks.AppendSetMessages(sets);
    std::vector<SShape> shapes;
    for (const CVessaMessage& m : sets)
        shapes.push_back({m.GetCommand(), m.GetIndex1(), Payload(m)});
    // Settings, then for each track its stream (an empty one erases) and its label.
    const std::vector<std::pair<std::uint32_t, std::uint16_t>> wanted = {
        {137, 0}, {141, 0}, {143, 0}, {145, 0}, {345, 0}, {173, 0}, {148, 0}, {173, 1}, {148, 1}};
    // Five settings and two messages for each of the two tracks make nine. It is an ASSERT because
    // the loop below indexes `shapes` by the positions of `wanted`.
    ASSERT_EQ(shapes.size(), wanted.size());
    for (std::size_t i = 0; i < wanted.size(); ++i) {
        EXPECT_EQ(shapes[i].command, wanted[i].first) << i;
        EXPECT_EQ(shapes[i].index1, wanted[i].second) << i;
    }
    // The explicit length of 4 keeps the zero bytes in the string. Read low byte first, the three
    // numbers are 2 for the count, 512 (0x200) and 40 (0x28).
    EXPECT_EQ(shapes[0].payload, std::string("\x02\0\0\0", 4));
    EXPECT_EQ(shapes[1].payload, std::string("\x00\x02\0\0", 4));
    EXPECT_EQ(shapes[2].payload, std::string("\x28\0\0\0", 4));
    EXPECT_EQ(shapes[3].payload, "DMX");
    EXPECT_EQ(shapes[4].payload, "Manual");
    EXPECT_EQ(shapes[5].payload, "");
    EXPECT_EQ(shapes[6].payload, "");
}

TEST(VessaTracks, TheDefaultMessagesAreSevenSettingsAnd64Erases)
{
    CVessaTracks tracks(nullptr);
    // Whatever the record holds.
    Read(tracks, "<tracks memories=\"3\" source=\"Art-Net\" mode=\"Auto\" intensity_map=\"AQID\" />");
    std::vector<CVessaMessage> defaults;
    tracks.AppendDefaultMessages(defaults);
    // Seven settings and 64 erases. The record above holds three tracks, so a list built from it
    // would be shorter.
    ASSERT_EQ(defaults.size(), 71u);
    // The 146 comes first, with an empty payload. The values differ from those read above: 64
    // instead of 3, DMX instead of Art-Net and Manual instead of Auto, which shows that the record
    // is not consulted.
    const std::vector<std::pair<std::uint32_t, std::string>> head = {
        {146, ""},
        {137, std::string("\x40\0\0\0", 4)},
        {141, std::string("\x00\x02\0\0", 4)},
        {143, std::string("\x28\0\0\0", 4)},
        {145, "DMX"},
        {345, "Manual"},
        {297, "Manual"},
    };
    for (std::size_t i = 0; i < head.size(); ++i) {
        EXPECT_EQ(defaults[i].GetCommand(), head[i].first) << i;
        EXPECT_EQ(Payload(defaults[i]), head[i].second) << i;
        EXPECT_EQ(defaults[i].GetIndex1(), 0);
    }
    for (std::uint16_t m = 0; m < 64; ++m) {
        // Skips the seven settings. Message indexes count from 0, unlike those in a file, so the
        // erases run from 0 to 63.
        const CVessaMessage& erase = defaults[7 + m];
        EXPECT_EQ(erase.GetCommand(), 173u);
        EXPECT_EQ(erase.GetIndex1(), m);
        // These erases carry the text Manual, while the erase an upload sends for an empty track
        // has an empty payload.
        EXPECT_EQ(Payload(erase), "Manual");
    }
}

TEST(VessaTracks, ABackupRunsFromTheCountToTheBlocksOfEveryTrack)
{
    CVessaTestOwner owner;
    CDocumentVessa vessa(&owner, 6);
    CVessaDocument& document = vessa.GetDocument();
    std::vector<CVessaMessage> requests;
    document.AppendRequests(8, requests);
    // The header's five, then the recorder's six.
    ASSERT_EQ(requests.size(), 11u);
    const std::uint32_t reads[] = {136, 140, 142, 144, 344, 288};
    for (std::size_t i = 0; i < 6; ++i) {
        EXPECT_EQ(requests[5 + i].GetCommand(), reads[i]);
        EXPECT_EQ(requests[5 + i].GetLength(), 0);
    }
    CVessaTracks& tracks = document.GetTracks();

    // Five tracks, then a count of 3: three cleared tracks, five questions each.
    document.HandleReply(Reply(136, 0, 0, Little(5)));
    // Labels the last of the five tracks, then drops the questions that the count of 5 queued, so
    // that only those of the next count are looked at.
    document.HandleReply(Reply(147, 4, 0, {'x'}));
    vessa.ClearRequests();
    document.HandleReply(Reply(136, 0, 0, Little(3)));
    ASSERT_EQ(tracks.GetCount(), 3u);
    for (std::size_t p = 0; p < 3; ++p)
        EXPECT_FALSE(tracks.GetTrack(p).HasContent());
    std::vector<CVessaMessage> queued = vessa.GetQueuedRequests();
    ASSERT_EQ(queued.size(), 15u);
    for (std::size_t i = 0; i < 15; ++i) {
        // The questions come track by track, not command by command. For i = 7 the remainder 2
        // picks command 150 and the quotient 1 is the track.
        const std::uint32_t per[] = {147, 149, 150, 151, 152};
        EXPECT_EQ(queued[i].GetCommand(), per[i % 5]) << i;
        EXPECT_EQ(queued[i].GetIndex1(), i / 5) << i;
    }
    vessa.ClearRequests();

    // The settings, and a reply for a track beyond the list.
    document.HandleReply(Reply(140, 0, 0, Little(300)));
    document.HandleReply(Reply(142, 0, 0, {25, 0})); // wrong length: 0
    document.HandleReply(Reply(144, 0, 0, {'A', 'r', 't', 0, 'x'}));
    document.HandleReply(Reply(344, 0, 0, {'A', 'u', 't', 'o'}));
    // With three tracks the positions are 0 to 2, so this reply is the first beyond the list; it
    // must be ignored, not written past the end.
    document.HandleReply(Reply(147, 3, 0, {'n', 'o'}));
    EXPECT_EQ(tracks.trigger, 300);
    EXPECT_EQ(tracks.sampleRate, 0);
    // Text from a controller ends at its first zero byte, so the x after it is not kept.
    EXPECT_EQ(tracks.source, "Art");
    EXPECT_EQ(tracks.mode, "Auto");

    // Track 1: its fields, then a size of 1,500 bytes asks two blocks.
    document.HandleReply(Reply(147, 1, 0, {'W', 'a', 'l', 'k'}));
    document.HandleReply(Reply(149, 1, 0, {1, 24}));
    document.HandleReply(Reply(150, 1, 0, Little(7)));
    document.HandleReply(Reply(152, 1, 0, Little(40)));
    document.HandleReply(Reply(151, 1, 0, Little(1500)));
    queued = vessa.GetQueuedRequests();
    // 1,500 bytes at 1,024 a block round up to two. The size reply queues both questions at once
    // rather than one after each answer.
    ASSERT_EQ(queued.size(), 2u);
    for (std::uint16_t k = 0; k < 2; ++k) {
        EXPECT_EQ(queued[k].GetCommand(), 178u);
        EXPECT_EQ(queued[k].GetIndex1(), 1);
        EXPECT_EQ(queued[k].GetIndex2(), k);
    }
    // A reference into the section's list, so it shows what later replies change. No further count
    // reply may come while it is in use, since a count clears and resizes the tracks.
    const CVessaTrack& walk = tracks.GetTrack(1);
    EXPECT_EQ(walk.nextBlock, 0);
    // Block 1 before block 0 is ignored, block 0 twice is taken once.
    document.HandleReply(Block(178, 1, 1, 0xBB));
    // Only the block awaited is taken. With 0 awaited, the early block 1 was passed over; this one
    // fills 1,024 bytes and moves on to 1, so the second block 0, filled with CC, no longer fits.
    document.HandleReply(Block(178, 1, 0, 0xAA));
    document.HandleReply(Block(178, 1, 0, 0xCC));
    document.HandleReply(Block(178, 1, 1, 0xBB));
    // The last block is cut to the announced size: 1,500 less 1,024 leaves 476 of its bytes, so
    // the stream ends at position 1499 without padding.
    ASSERT_EQ(walk.stream.size(), 1500u);
    EXPECT_EQ(walk.stream[0], 0xAA);
    EXPECT_EQ(walk.stream[1023], 0xAA);
    EXPECT_EQ(walk.stream[1024], 0xBB);
    EXPECT_EQ(walk.stream[1499], 0xBB);
    EXPECT_EQ(walk.label, "Walk");
    EXPECT_EQ(walk.version, CVersionNumber(1, 24, 0));
    EXPECT_EQ(walk.frames, 7);
    EXPECT_EQ(walk.sampleRate, 40);

    // A wrong-length version and a file size of 0 start nothing.
    vessa.ClearRequests();
    // Three bytes instead of two: the version stays at its default rather than being read from the
    // first two.
    document.HandleReply(Reply(149, 2, 0, {1, 24, 0}));
    document.HandleReply(Reply(151, 2, 0, Little(0)));
    EXPECT_EQ(tracks.GetTrack(2).version, CVersionNumber());
    EXPECT_TRUE(vessa.GetQueuedRequests().empty());
    // Blocks without a file size before them are ignored.
    document.HandleReply(Block(178, 2, 0, 0x11));
    EXPECT_TRUE(tracks.GetTrack(2).stream.empty());
}

TEST(VessaTracks, HostileCountsAndSizesFromAControllerAreHeld)
{
    struct SRow
    {
        const char* name;
        std::vector<std::uint8_t> count;
        std::size_t tracks;
        bool held;
    };
    // A count of the wrong length gives 0 tracks, neither the 3 in its first byte nor the 64 of a
    // new section. The limits match those for a file: 128 passes quietly, 129 is cut and logged.
    const SRow rows[] = {
        {"minus one", Little(-1), 0, false},
        {"the most negative", Little(INT32_MIN), 0, false},
        {"wrong length", {3, 0}, 0, false},
        {"128", Little(128), 128, false},
        {"129", Little(129), 128, true},
        {"0x7FFFFFFF", Little(0x7FFFFFFF), 128, true},
    };
    for (const SRow& row : rows) {
        SCOPED_TRACE(row.name);
        nettest::CapturedLog log;
        CVessaTestOwner owner;
        CDocumentVessa vessa(&owner, 7);
        CVessaDocument& document = vessa.GetDocument();
        std::vector<CVessaMessage> requests;
        document.AppendRequests(8, requests);
        document.HandleReply(Reply(136, 0, 0, row.count));
        EXPECT_EQ(document.GetTracks().GetCount(), row.tracks);
        // AppendRequests fills the local list and not the driver's queue, so the queue holds just
        // the five questions for each track: 640 at the limit, none for a count of 0.
        EXPECT_EQ(vessa.GetRequestCount(), 5 * row.tracks);
        EXPECT_EQ(log.Find("Vessa", "The track count ").size(), row.held ? 1u : 0u);
    }

    // A file size beyond the whole recorder's 24 MiB asks for 24 MiB only.
    CVessaTestOwner owner;
    CDocumentVessa vessa(&owner, 6);
    CVessaDocument& document = vessa.GetDocument();
    std::vector<CVessaMessage> requests;
    document.AppendRequests(8, requests);
    document.HandleReply(Reply(136, 0, 0, Little(1)));
    vessa.ClearRequests();
    document.HandleReply(Reply(151, 0, 0, Little(-1)));
    // A size of minus one ends at the upper limit, 25,165,824 bytes, whereas a count of minus one
    // gives 0 tracks.
    EXPECT_EQ(document.GetTracks().GetTrack(0).fileSize, 24 << 20);
    // One question for each 1,024-byte block of the 24 MiB, 24,576 in all. The limit on the size
    // is what bounds the queue here.
    EXPECT_EQ(vessa.GetRequestCount(), 24u * 1024u);
}

TEST(VessaTracks, EachMapReplyReplacesTheMapAndAShortMapIsFilledWithZeros)
{
    CVessaTracks tracks(nullptr);
    std::vector<std::uint8_t> first(1024), second(1024);
    for (std::size_t i = 0; i < 1024; ++i) {
        // The two patterns differ at every position: i % 256 equals 255 - i % 256 for no whole
        // number. A byte left over from the first map would therefore show in the comparison.
        first[i] = static_cast<std::uint8_t>(i);
        second[i] = static_cast<std::uint8_t>(255 - i % 256);
    }
    CVessaMessage map(288);
    map.SetDmxData(first.data());
    tracks.HandleReply(map);
    map.SetDmxData(second.data());
    tracks.HandleReply(map);
    // A second backup of the same controller: the second map alone.
    EXPECT_EQ(tracks.intensityMap, second);
    // A one-block reply gives 512 bytes.
    CVessaMessage half(288);
    half.SetDmxData(first.data());
    // The length counts blocks of 512 bytes, so 1 leaves the first half of the 1,024 bytes set
    // just before.
    half.SetLength(1);
    tracks.HandleReply(half);
    // The shorter reply replaces the map as a whole; the upper half of the second map must not
    // remain behind it.
    EXPECT_EQ(tracks.intensityMap, std::vector<std::uint8_t>(first.begin(), first.begin() + 512));

    // From a file, three bytes: sent as 1,024, the rest zeros.
    Read(tracks, "<tracks intensity_map=\"AQID\" />");
    // The record and the file keep the three bytes as they are. The filling up to 1,024 happens in
    // the message alone, so saving does not make a short map longer.
    EXPECT_EQ(tracks.intensityMap, (std::vector<std::uint8_t>{1, 2, 3}));
    EXPECT_EQ(Written(tracks), "<tracks intensity_map=\"AQID\" />");
    std::vector<CVessaMessage> sets;
    tracks.AppendSetMessages(sets);
    ASSERT_GE(sets.size(), 6u);
    // The map follows the five settings, which puts it at position 5 and before the messages of
    // the tracks; the ASSERT above guards this access.
    const CVessaMessage& set = sets[5];
    EXPECT_EQ(set.GetCommand(), 289u);
    EXPECT_EQ(set.GetLength(), 2);
    ASSERT_EQ(set.GetPayloadSize(), 1024u);
    std::vector<std::uint8_t> wanted(1024, 0);
    wanted[0] = 1, wanted[1] = 2, wanted[2] = 3;
    EXPECT_EQ(std::vector<std::uint8_t>(set.GetData(), set.GetData() + 1024), wanted);
    // Without a map, no 289.
    Read(tracks, "<tracks />");
    // AppendSetMessages adds to the list it is given. Without the clear, the 289 of the earlier
    // call would still be in it and fail the loop.
    sets.clear();
    tracks.AppendSetMessages(sets);
    for (const CVessaMessage& m : sets)
        EXPECT_NE(m.GetCommand(), 289u);
}

TEST(VessaTracks, AFileComesBackAsWrittenAndItsStreamsUploadFast)
{
    nettest::CapturedLog log;
    TemporaryFolder folder("vessa-tracks-");
    CVessaTestOwner owner;
    CDocumentVessa first(&owner, 7);
    CVessaDocument& written = first.GetDocument();
    std::vector<CVessaMessage> ignored;
    written.AppendRequests(-1, ignored);
    CVessaTracks& tracks = written.GetTracks();
    // Channel 0 to 5, channel 1 to 0, one frame; then a frame without change.
    const std::vector<std::uint8_t> stream = {0x10, 0x00, 0x05, 0x20, 0x01, 0xD0, 0xD0, 0xE0};
    // Both rows carry the same eight bytes, which hold two frames. Track 1 says 2 frames and is
    // kept; track 3 says 5, so its stream fails although its filesize is right.
    Read(tracks, "<tracks memories=\"3\" sample_rate=\"25\" trigger=\"7\" source=\"Art-Net\" mode=\"Auto\">"
                 "<track index=\"1\" label=\"Intro &amp; out\" version=\"1.24\" frames=\"2\" filesize=\"8\" "
                 "sample_rate=\"25\">EAAFIAHQ0OA=</track>"
                 // A stream that fails its check is neither written nor uploaded.
                 "<track index=\"3\" label=\"Cut\" frames=\"5\" filesize=\"8\">EAAFIAHQ0OA=</track></tracks>");
    EXPECT_EQ(tracks.GetTrack(0).stream, stream);
    EXPECT_TRUE(tracks.GetTrack(2).stream.empty()) << "a stream that fails its check is dropped";
    EXPECT_EQ(log.Find("Vessa", "The recording of track 3 in the file is incomplete (8 bytes, 5 frames)").size(), 1u);
    const fs::path one = folder / "one.xml";
    const fs::path two = folder / "two.xml";
    std::string reason;
    ASSERT_TRUE(written.SaveFile(one.string(), &reason)) << reason;
    EXPECT_TRUE(RunCommand("xmllint --noout '" + one.string() + "' 2>&1"));

    // A second driver with a document of its own, so that everything it writes must have come out
    // of the file.
    CDocumentVessa second(&owner, 7);
    CVessaDocument& read = second.GetDocument();
    ASSERT_TRUE(read.LoadFile(one.string(), -1, &reason)) << reason;
    std::vector<CVessaMessage> all;
    // Built before the second save on purpose of the comparison below: equal files then also show
    // that making the upload leaves the record unchanged.
    read.AppendSetMessages(-1, all);
    ASSERT_TRUE(read.SaveFile(two.string(), &reason)) << reason;
    std::string a, b;
    ASSERT_TRUE(RunCommand("cat '" + one.string() + "'", &a));
    ASSERT_TRUE(RunCommand("cat '" + two.string() + "'", &b));
    EXPECT_EQ(a, b);
    EXPECT_NE(a.find("<track index=\"1\" label=\"Intro &amp; out\" version=\"1.24\" frames=\"2\" filesize=\"8\" "
                     "sample_rate=\"25\">EAAFIAHQ0OA=</track>"),
              std::string::npos)
        << a;
    // Only the stream is dropped. The label and the stated frames and size are written back,
    // although they no longer describe any bytes held.
    EXPECT_NE(a.find("<track index=\"3\" label=\"Cut\" frames=\"5\" filesize=\"8\" />"), std::string::npos) << a;

    std::vector<CVessaMessage> sets;
    read.AppendSetMessages(8, sets);
    std::vector<std::uint32_t> commands;
    for (const CVessaMessage& m : sets)
        commands.push_back(m.GetCommand());
    // A track with a stream takes five messages, one without takes two, its erase and its label.
    // With the five settings that makes 14, and the positions used below follow from it.
    EXPECT_EQ(commands, (std::vector<std::uint32_t>{137, 141, 143, 145, 345,   // settings
                                                    160, 153, 177, 162, 148,   // track 1, fast
                                                    173, 148,                  // track 2, empty
                                                    173, 148}));               // track 3: its stream dropped
    EXPECT_EQ(sets[5].GetIndex3(), 1);
    // The version goes out as two bytes, major and minor: 1.24 is 01 18, as 24 is 0x18.
    EXPECT_EQ(Payload(sets[5]), std::string("\x01\x18", 2));
    // The label is sent as plain text; the &amp; form belongs to the file alone.
    EXPECT_EQ(Payload(sets[9]), "Intro & out");
    EXPECT_EQ(sets[12].GetIndex1(), 2);
}

TEST(VessaTracks, FirmwareBefore124NeverSeesTheModeCommands)
{
    CVessaTestOwner owner;
    // The two versions lie directly on either side of the limit. The 9 in 1.23.9 makes sure that a
    // high last part does not lift a version over it.
    for (const CVersionNumber& firmware : {CVersionNumber(1, 23, 9), CVersionNumber(1, 24, 0)}) {
        SCOPED_TRACE(firmware.GetMinor());
        const bool modes = firmware.GetMinor() >= 24;
        CDocumentVessa vessa(&owner, 6, firmware);
        CVessaDocument& document = vessa.GetDocument();
        std::vector<CVessaMessage> messages;
        document.AppendRequests(8, messages);
        ASSERT_TRUE(document.LoadText("<vessa><tracks mode=\"Auto\" /></vessa>", 8));
        document.AppendSetMessages(8, messages);
        // The list still holds both mode commands for either firmware; it is on the way into the
        // queue that the older one loses them. Looking at `messages` instead of the queue would
        // miss this.
        vessa.QueueRequests(messages);
        std::size_t getMode = 0, setMode = 0;
        for (const CVessaMessage& queued : vessa.GetQueuedRequests()) {
            getMode += queued.GetCommand() == 344;
            setMode += queued.GetCommand() == 345;
        }
        EXPECT_EQ(getMode, modes ? 1u : 0u);
        EXPECT_EQ(setMode, modes ? 1u : 0u);
        // Exactly the two mode commands are missing for 1.23.9, one question and one setting, so
        // nothing else was held back along with them.
        EXPECT_EQ(vessa.GetRequestCount(), messages.size() - (modes ? 0 : 2));
    }
}
