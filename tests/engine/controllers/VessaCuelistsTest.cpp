// A controller's own cuelists in its configuration: the cascade of requests
// a backup runs, the records and streams in both forms, the set messages,
// the "cuelists" element, and the limits on hostile counts.
#include "engine/controllers/VessaCuelists.h"

#include "engine/controllers/DocumentVessa.h"
#include "engine/controllers/VessaDocument.h"
#include "engine/controllers/VessaTestOwner.h"
#include "support/RunCommand.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

std::string Printed(const TiXmlElement& element)
{
    TiXmlPrinter printer;
    printer.SetIndent("");
    printer.SetLineBreak("");
    element.Accept(&printer);
    return printer.CStr();
}

std::string Written(const CVessaCuelists& cuelists)
{
    TiXmlElement element("cuelists");
    cuelists.WriteXml(&element);
    return Printed(element);
}

void Read(CVessaCuelists& cuelists, const std::string& text)
{
    TiXmlDocument document;
    document.Parse(text.c_str());
    ASSERT_FALSE(document.Error()) << text;
    cuelists.ReadXml(document.RootElement());
}

CVessaMessage Reply(std::uint32_t command, std::uint16_t index1, std::uint16_t index2, std::uint16_t index3,
                    const std::vector<std::uint8_t>& payload)
{
    CVessaMessage reply(command, index1, index2, index3);
    reply.SetDataFromBytes(payload);
    return reply;
}

// python3's little-endian singles of the numbers, as hexadecimal, one
// after the other.
std::string PythonFloats(const char* numbers)
{
    std::string out;
    EXPECT_TRUE(RunCommand(std::string("python3 -c \"import struct; print(b''.join(struct.pack('<f', x) for x in (") +
                               numbers + ")).hex())\"",
                           &out));
    while (!out.empty() && (out.back() == '\n' || out.back() == '\r'))
        out.pop_back();
    return out;
}

} // namespace

TEST(VessaCuelists, ABackupRunsTheCascadeFromTheCountToTheStreams)
{
    CVessaTestOwner owner;
    CDocumentVessa vessa(&owner, 3);
    CVessaDocument& document = vessa.GetDocument();
    std::vector<CVessaMessage> requests;
    document.AppendRequests(4, requests);
    // The header's five, then the count alone.
    ASSERT_EQ(requests.size(), 6u);
    EXPECT_EQ(requests[5].GetCommand(), CVessaCuelists::kGetCount);
    EXPECT_EQ(requests[5].GetLength(), 0);

    document.HandleReply(Reply(211, 0, 0, 0, {2, 0, 0, 0}));
    std::vector<CVessaMessage> queued = vessa.GetQueuedRequests();
    ASSERT_EQ(queued.size(), 2u);
    EXPECT_EQ(queued[1].GetCommand(), 212u);
    EXPECT_EQ(queued[1].GetIndex1(), 1);
    vessa.ClearRequests();

    // Cuelist 1 holds two cues and targets streams 1 and 3.
    std::vector<std::uint8_t> record(75, 0);
    std::memcpy(record.data(), "Chase", 5);
    std::memcpy(record.data() + 32, "Running", 7);
    record[64] = 1;
    record[66] = 200;
    record[67] = 2;
    record[69] = 1;
    record[71] = 5;
    document.HandleReply(Reply(212, 1, 0, 0, record));
    queued = vessa.GetQueuedRequests();
    ASSERT_EQ(queued.size(), 2u);
    EXPECT_EQ(queued[0].GetCommand(), 214u);
    EXPECT_EQ(queued[1].GetIndex1(), 1);
    EXPECT_EQ(queued[1].GetIndex2(), 1);
    vessa.ClearRequests();

    // A cue record asks for its two sections.
    std::vector<std::uint8_t> cue(78, 0);
    std::memcpy(cue.data(), "Red", 3);
    const float fade = 2.5f, hold = 0.1f;
    std::memcpy(cue.data() + 32, &fade, 4);
    std::memcpy(cue.data() + 36, &hold, 4);
    cue[40] = 2;
    cue[41] = 16;
    std::memcpy(cue.data() + 42, "Strobe", 6);
    cue[74] = 7;
    document.HandleReply(Reply(214, 1, 1, 0, cue));
    queued = vessa.GetQueuedRequests();
    ASSERT_EQ(queued.size(), 2u);
    for (std::uint16_t k = 0; k < 2; ++k) {
        EXPECT_EQ(queued[k].GetCommand(), 123u);
        EXPECT_EQ(queued[k].GetIndex1(), 1);
        EXPECT_EQ(queued[k].GetIndex2(), 1);
        EXPECT_EQ(queued[k].GetIndex3(), k);
    }
    // A Keltor's streams come in 8 bytes, without cold: stream 1 in
    // section 0, stream 3 too; section 1 starts at stream 17.
    std::vector<std::uint8_t> section0 = {3, 10, 20, 30, 40, 50, 60, 70, 1, 0, 0, 0, 0, 0, 0, 0, 0,
                                          11, 21, 31, 41, 51, 61, 71, 0};
    document.HandleReply(Reply(123, 1, 1, 0, section0));
    // A section above 1 and a cue that does not exist change nothing.
    document.HandleReply(Reply(123, 1, 1, 2, section0));
    document.HandleReply(Reply(123, 1, 5, 0, section0));
    // A count byte promising more streams than arrived reads only those.
    document.HandleReply(Reply(123, 1, 1, 1, {16, 9, 9, 9, 9, 9, 9, 9, 1}));

    const CVessaCue& red = document.GetCuelists().GetCuelist(1).GetCue(1);
    EXPECT_EQ(red.GetLabel(), "Red");
    EXPECT_EQ(red.GetFade(), 2.5f);
    EXPECT_EQ(red.GetEffect(), "Strobe");
    EXPECT_EQ(red.GetStreamByte(0, CVessaCue::kIntensity), 10);
    EXPECT_EQ(red.GetStreamByte(0, CVessaCue::kWhite), 50);
    EXPECT_EQ(red.GetStreamByte(0, CVessaCue::kCold), 0);
    EXPECT_EQ(red.GetStreamByte(0, CVessaCue::kAmber), 60);
    EXPECT_EQ(red.GetStreamByte(0, CVessaCue::kEnabled), 1);
    EXPECT_EQ(red.GetStreamByte(2, CVessaCue::kIntensity), 11);
    EXPECT_EQ(red.GetStreamByte(16, CVessaCue::kIntensity), 9);
    EXPECT_EQ(red.GetStreamByte(17, CVessaCue::kIntensity), 0);

    // Written: streams 1 and 3 only (targets 5), stream 17 left out.
    EXPECT_EQ(Written(document.GetCuelists()),
              "<cuelists><cuelist index=\"1\" />"
              "<cuelist index=\"2\" label=\"Chase\" state=\"Running\" loop=\"true\" intensity=\"200\" cues=\"2\" "
              "pos=\"1\" targets=\"00000005\"><cue index=\"1\" />"
              "<cue index=\"2\" label=\"Red\" hold=\"0.1\" fade=\"2.5\"><fx algo=\"Strobe\" param1=\"7\" />"
              "<stream index=\"1\" enabled=\"true\" intensity=\"10\" red=\"20\" green=\"30\" blue=\"40\" "
              "amber=\"60\" white=\"50\" special=\"70\" />"
              "<stream index=\"3\" intensity=\"11\" red=\"21\" green=\"31\" blue=\"41\" amber=\"61\" "
              "white=\"51\" special=\"71\" /></cue></cuelist></cuelists>");
}

TEST(VessaCuelists, TheSetMessagesCarryTheRecordsInTheStreamFormOfTheModel)
{
    struct Row
    {
        const char* name;
        std::int32_t model;
        CVersionNumber firmware;
        std::uint8_t length;
        std::size_t streamSize;
    };
    const Row rows[] = {
        {"Keltor", 3, CVersionNumber(1, 26, 0), 129, 8},
        {"Vandro at 1.25", 2, CVersionNumber(1, 25, 0), 129, 8},
        {"Vandro at 1.26", 2, CVersionNumber(1, 26, 0), 145, 9},
    };
    const std::string fadeAndHold = PythonFloats("1.5, 2");
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        CVessaTestOwner owner;
        CDocumentVessa vessa(&owner, row.model, row.firmware);
        CVessaDocument& document = vessa.GetDocument();
        Read(document.GetCuelists(), "<cuelists><cuelist index=\"1\" label=\"A\" targets=\"FFFFFFFF\">"
                                     "<cue label=\"One\" fade=\"1.5\" hold=\"2\">"
                                     "<stream index=\"2\" intensity=\"5\" cold=\"6\" special=\"7\" enabled=\"true\"/>"
                                     "<stream index=\"18\" red=\"9\"/></cue></cuelist></cuelists>");
        std::vector<CVessaMessage> sets;
        document.AppendSetMessages(4, sets);
        ASSERT_EQ(sets.size(), 4u);
        EXPECT_EQ(sets[0].GetCommand(), 213u);
        EXPECT_EQ(sets[0].GetLength(), 75);
        EXPECT_EQ(sets[1].GetCommand(), 215u);
        EXPECT_EQ(sets[1].GetLength(), 78);
        // Fade and hold as python3 packs them.
        EXPECT_EQ(HexOf(sets[1].GetData() + 32, 8), fadeAndHold);
        for (std::uint16_t k = 0; k < 2; ++k) {
            const CVessaMessage& section = sets[2 + k];
            EXPECT_EQ(section.GetCommand(), 124u);
            EXPECT_EQ(section.GetIndex3(), k);
            EXPECT_EQ(section.GetLength(), row.length);
            EXPECT_EQ(section.GetData()[0], 16);
        }
        // Stream 2 in section 0, stream 18 in section 1, each at its second place.
        const std::uint8_t* two = sets[2].GetData() + 1 + row.streamSize;
        const std::uint8_t* eighteen = sets[3].GetData() + 1 + row.streamSize;
        if (row.streamSize == 9) {
            EXPECT_EQ(std::vector<std::uint8_t>(two, two + 9), (std::vector<std::uint8_t>{5, 0, 0, 0, 0, 6, 0, 7, 1}));
        } else {
            EXPECT_EQ(std::vector<std::uint8_t>(two, two + 8), (std::vector<std::uint8_t>{5, 0, 0, 0, 0, 0, 7, 1}))
                << "cold is dropped";
        }
        EXPECT_EQ(eighteen[1], 9);
        // The record's state after a file: released, at position 0.
        EXPECT_EQ(document.GetCuelists().GetCuelist(0).GetState(), "Released");
        EXPECT_EQ(document.GetCuelists().GetCuelist(0).GetPosition(), 0);
        EXPECT_EQ(document.GetCuelists().GetCuelist(0).GetCueCountField(), 1);
    }
}

TEST(VessaCuelists, FileRows)
{
    CVessaCuelists cuelists(nullptr);
    // "index" 3 alone makes three cuelists; the first two are empty.
    Read(cuelists, "<cuelists><cuelist index=\"3\" label=\"Third\"/><cuelist label=\"none\"/>"
                   "<cuelist index=\"0\"/></cuelists>");
    ASSERT_EQ(cuelists.GetCount(), 3u);
    EXPECT_EQ(cuelists.GetCuelist(0).GetLabel(), "");
    EXPECT_EQ(cuelists.GetCuelist(0).GetCueCount(), 0u);
    // Released as the read ones, so that the file they are saved to reads back the same.
    EXPECT_EQ(cuelists.GetCuelist(0).GetState(), "Released");
    EXPECT_EQ(cuelists.GetCuelist(1).GetState(), "Released");
    EXPECT_EQ(cuelists.GetCuelist(2).GetLabel(), "Third");

    // Stream values keep their low byte; parameters outside 0..255 are
    // ignored; "None" is no effect; only "true" is true.
    Read(cuelists, "<cuelists><cuelist index=\"1\" loop=\"TRUE\" ltp=\"true\" intensity=\"300\" targets=\"3\">"
                   "<cue label=\"" + std::string(40, 'c') + "\"><fx algo=\"None\" param1=\"4\"/>"
                   "<stream index=\"1\" intensity=\"300\" enabled=\"yes\"/><stream index=\"33\" red=\"1\"/>"
                   "<stream index=\"2\" enabled=\"true\"/></cue>"
                   "<cue><fx algo=\"Wave\" param1=\"300\" param2=\"255\" param4=\"-1\"/></cue>"
                   "</cuelist></cuelists>");
    ASSERT_EQ(cuelists.GetCount(), 1u);
    const CVessaCuelist& list = cuelists.GetCuelist(0);
    EXPECT_FALSE(list.GetLoop());
    EXPECT_TRUE(list.GetLtp());
    EXPECT_EQ(list.GetIntensity(), 44);
    ASSERT_EQ(list.GetCueCount(), 2u);
    EXPECT_EQ(list.GetCue(0).GetLabel(), std::string(31, 'c'));
    EXPECT_EQ(list.GetCue(0).GetEffect(), "");
    EXPECT_EQ(list.GetCue(0).GetStreamByte(0, CVessaCue::kIntensity), 44);
    EXPECT_EQ(list.GetCue(0).GetStreamByte(0, CVessaCue::kEnabled), 0);
    EXPECT_EQ(list.GetCue(1).GetEffect(), "Wave");
    EXPECT_EQ(list.GetCue(1).GetParameter(1), 0);
    EXPECT_EQ(list.GetCue(1).GetParameter(2), 255);
    EXPECT_EQ(list.GetCue(1).GetParameter(4), 0);
    // An enabled-only stream is written with its index; an empty one is left out.
    EXPECT_EQ(Written(cuelists),
              "<cuelists><cuelist index=\"1\" state=\"Released\" ltp=\"true\" intensity=\"44\" cues=\"2\" "
              "targets=\"00000003\"><cue index=\"1\" label=\"" + std::string(31, 'c') + "\">"
              "<stream index=\"1\" intensity=\"44\" /><stream index=\"2\" enabled=\"true\" /></cue>"
              "<cue index=\"2\"><fx algo=\"Wave\" param2=\"255\" /></cue></cuelist></cuelists>");

    // A stream outside the targets is not read, as none is written.
    Read(cuelists, "<cuelists><cuelist index=\"1\" targets=\"5\"><cue>"
                   "<stream index=\"2\" intensity=\"9\" enabled=\"true\"/><stream index=\"3\" red=\"7\"/>"
                   "</cue></cuelist></cuelists>");
    ASSERT_EQ(cuelists.GetCount(), 1u);
    ASSERT_EQ(cuelists.GetCuelist(0).GetCueCount(), 1u);
    const CVessaCue& cue = cuelists.GetCuelist(0).GetCue(0);
    EXPECT_EQ(cue.GetStreamByte(1, CVessaCue::kIntensity), 0);
    EXPECT_EQ(cue.GetStreamByte(1, CVessaCue::kEnabled), 0);
    EXPECT_EQ(cue.GetStreamByte(2, CVessaCue::kRed), 7);
}

TEST(VessaCuelists, HostileCountsStopAtTheirLimitsWithTheirLogLines)
{
    // From a file: an index beyond what the 16-bit index reaches is ignored.
    {
        CLogCapture log;
        CVessaTestOwner owner;
        CDocumentVessa vessa(&owner, 2);
        Read(vessa.GetDocument().GetCuelists(),
             "<cuelists><cuelist index=\"2147483648\"/><cuelist index=\"2\"/></cuelists>");
        EXPECT_EQ(vessa.GetDocument().GetCuelists().GetCount(), 2u);
        const std::vector<std::string> lines = log.Get();
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_EQ(lines[0], "[Vessa/1] The cuelist index in the file 2147483648 of Vandro at 127.0.0.5 is held "
                            "to 65535");
    }
    // From a file: a cuelist takes at most the cues its 16-bit count reaches.
    {
        CLogCapture log;
        CVessaCuelists cuelists(nullptr);
        std::string text = "<cuelists><cuelist index=\"1\">";
        for (int i = 0; i < 65536; ++i)
            text += "<cue/>";
        Read(cuelists, text + "</cuelist></cuelists>");
        ASSERT_EQ(cuelists.GetCount(), 1u);
        EXPECT_EQ(cuelists.GetCuelist(0).GetCueCount(), 65535u);
        EXPECT_EQ(cuelists.GetCuelist(0).GetCueCountField(), 65535u);
        const std::vector<std::string> lines = log.Get();
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_EQ(lines[0], "[Vessa/1] Cues beyond 200000 in all, or beyond 65535 in a cuelist, are not read for a file");
    }
    // From a controller: 65,535 cuelists of 65,535 cues each would ask
    // billions of requests; the download stops after 200,000.
    CLogCapture log;
    CVessaTestOwner owner;
    CDocumentVessa vessa(&owner, 2);
    vessa.BackupToFile("/nonexistent/never-written.xml", 4);
    ASSERT_EQ(vessa.GetState(), CVessa::kBackup);
    vessa.ClearRequests();
    CVessaDocument& document = vessa.GetDocument();
    CVessaMessage count(211);
    count.SetUnsigned32(0xFFFFFFFFu);
    document.HandleReply(count);
    EXPECT_EQ(document.GetCuelists().GetCount(), 65535u);
    EXPECT_EQ(vessa.GetRequestCount(), 65535u);
    std::vector<std::uint8_t> record(75, 0);
    record[67] = 0xFF;
    record[68] = 0xFF;
    for (std::uint16_t list = 0; list < 4 && vessa.GetState() == CVessa::kBackup; ++list)
        document.HandleReply(Reply(212, list, 0, 0, record));
    EXPECT_EQ(vessa.GetState(), CVessa::kIdle);
    EXPECT_EQ(vessa.GetStatusText(), "Backup failed");
    EXPECT_EQ(vessa.GetRequestCount(), 0u) << "the stopped download's requests are dropped";
    const std::vector<std::string> lines = log.Get();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], "[Vessa/1] The cuelist count 4294967295 of Vandro at 127.0.0.5 is held to 65535");
    EXPECT_EQ(lines[1], "[Vessa/1] Backup of Vandro at 127.0.0.5 stopped: more than 200000 requests");
}

TEST(VessaCuelists, ATextCutToItsFieldNeverEndsInHalfACharacter)
{
    // Labels and effect names hold 31 bytes: a longer text is cut before the
    // character the cut would split, and what is saved reads back the same.
    struct Row
    {
        const char* name;
        std::string text;
        std::string kept;
    };
    const std::string thirty(30, 'a');
    const Row rows[] = {
        {"two bytes across the cut", thirty + "\xC3\xA9" "b", thirty},
        {"two bytes ending at the cut", std::string(29, 'a') + "\xC3\xA9" "b", std::string(29, 'a') + "\xC3\xA9"},
        {"four bytes across the cut", std::string(28, 'a') + "\xF0\x9F\x8E\xAD", std::string(28, 'a')},
        {"plain letters", std::string(40, 'c'), std::string(31, 'c')},
        {"a stray byte is cut as a byte", thirty + "\xB9\xB9", thirty + "\xB9"},
    };
    for (const Row& row : rows) {
        CVessaCue cue(nullptr, 6, CVersionNumber(1, 25, 0));
        cue.SetLabel(row.text);
        cue.SetEffect(row.text);
        EXPECT_EQ(cue.GetLabel(), row.kept) << row.name;
        EXPECT_EQ(cue.GetEffect(), row.kept) << row.name;
    }

    // A file's effect name of stray Latin-1 bytes, read as UTF-8 by the XML
    // reader, saved and read again gives the same file.
    CVessaCuelists first(nullptr);
    Read(first, "<cuelists><cuelist index=\"1\" targets=\"1\"><cue><fx algo=\"Wav" + std::string(20, '\xB9') +
                    "\"/></cue></cuelist></cuelists>");
    const std::string saved = Written(first);
    CVessaCuelists second(nullptr);
    Read(second, saved);
    EXPECT_EQ(Written(second), saved);
}
