// A controller's own patch in its configuration: the 66-byte fixture record
// from replies and files, the requests a count queues, the set messages,
// and the "patch" element.
#include "engine/controllers/VessaPatch.h"

#include "engine/controllers/DocumentVessa.h"
#include "engine/controllers/VessaDocument.h"
#include "engine/controllers/VessaTestOwner.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <string>
#include <vector>

namespace {

std::string Written(const CVessaPatch& patch)
{
    TiXmlElement element("patch");
    patch.WriteXml(&element);
    TiXmlPrinter printer;
    printer.SetIndent("");
    printer.SetLineBreak("");
    element.Accept(&printer);
    return printer.CStr();
}

void Read(CVessaPatch& patch, const std::string& text)
{
    TiXmlDocument document;
    document.Parse(text.c_str());
    ASSERT_FALSE(document.Error()) << text;
    patch.ReadXml(document.RootElement());
}

CVessaMessage Reply(std::uint32_t command, std::uint16_t index1, std::vector<std::uint8_t> payload)
{
    CVessaMessage reply(command, index1);
    reply.SetDataFromBytes(payload);
    return reply;
}

} // namespace

TEST(VessaPatch, FileRowsComeBackAsTheControllerKeepsThem)
{
    CVessaPatch patch(nullptr);
    // Indexes of the file are not read: three fixtures are written 1 to 3.
    Read(patch, "<patch>"
                "<fixture index=\"7\" label=\"Front\" personality=\"Par\" address=\"1\"/>"
                "<fixture index=\"2\"/>"
                "<fixture index=\"9\" label=\"" + std::string(40, 'L') + "\" address=\"70000\"/>"
                "</patch>");
    ASSERT_EQ(patch.GetCount(), 3u);
    EXPECT_EQ(patch.GetFixture(0).GetAddress(), 1);
    EXPECT_EQ(patch.GetFixture(2).GetLabel(), std::string(31, 'L')) << "the last byte of a field stays 0";
    EXPECT_EQ(patch.GetFixture(2).GetAddress(), 4464) << "70000 keeps its low 16 bits";
    for (std::size_t b = 0; b < CVessaPatchFixture::kSize; ++b)
        EXPECT_EQ(patch.GetFixture(1).GetBytes()[b], 0) << "byte " << b << " of a fixture without attributes";
    EXPECT_EQ(Written(patch),
              "<patch>"
              "<fixture index=\"1\" label=\"Front\" personality=\"Par\" address=\"1\" />"
              "<fixture index=\"2\" label=\"\" personality=\"\" address=\"0\" />"
              "<fixture index=\"3\" label=\"" + std::string(31, 'L') + "\" personality=\"\" address=\"4464\" />"
              "</patch>");

    // Addresses that are no positive number leave 0.
    for (const char* address : {"0", "-5", "12abc", "", "1e3", "99999999999999999999"}) {
        Read(patch, std::string("<patch><fixture address=\"") + address + "\"/></patch>");
        ASSERT_EQ(patch.GetCount(), 1u);
        EXPECT_EQ(patch.GetFixture(0).GetAddress(), 0) << address;
    }
}

TEST(VessaPatch, RepliesFillTheRecordsAndTheSetMessagesCarryThem)
{
    CVessaTestOwner owner;
    CDocumentVessa vessa(&owner, 2);
    CVessaPatch& patch = vessa.GetDocument().GetPatch();

    // A count asks for every new position, and only for those.
    patch.HandleReply(Reply(CVessaPatch::kGetCount, 0, {3, 0, 0, 0}));
    ASSERT_EQ(patch.GetCount(), 3u);
    std::vector<CVessaMessage> queued = vessa.GetQueuedRequests();
    ASSERT_EQ(queued.size(), 3u);
    for (std::uint16_t i = 0; i < 3; ++i) {
        EXPECT_EQ(queued[i].GetCommand(), CVessaPatch::kGetFixture);
        EXPECT_EQ(queued[i].GetIndex1(), i);
    }
    vessa.ClearRequests();
    patch.HandleReply(Reply(CVessaPatch::kGetCount, 0, {5, 0, 0, 0}));
    queued = vessa.GetQueuedRequests();
    ASSERT_EQ(queued.size(), 2u);
    EXPECT_EQ(queued[0].GetIndex1(), 3);
    EXPECT_EQ(queued[1].GetIndex1(), 4);
    // A count of another length is 0 and shrinks nothing.
    patch.HandleReply(Reply(CVessaPatch::kGetCount, 0, {1, 0}));
    EXPECT_EQ(patch.GetCount(), 5u);

    // A 20-byte reply fills the start and leaves the last 46 bytes 0,
    // also over a record that held more.
    std::vector<std::uint8_t> full(66, 0x41);
    patch.HandleReply(Reply(CVessaPatch::kGetFixture, 1, full));
    std::vector<std::uint8_t> part(20);
    for (std::size_t i = 0; i < part.size(); ++i)
        part[i] = static_cast<std::uint8_t>(i + 1);
    patch.HandleReply(Reply(CVessaPatch::kGetFixture, 1, part));
    for (std::size_t b = 0; b < CVessaPatchFixture::kSize; ++b)
        EXPECT_EQ(patch.GetFixture(1).GetBytes()[b], b < 20 ? b + 1 : 0) << "byte " << b;
    // A position that does not exist is ignored.
    patch.HandleReply(Reply(CVessaPatch::kGetFixture, 9, full));
    EXPECT_EQ(patch.GetCount(), 5u);

    // The personality field holds 32 characters without a zero byte: the
    // text stops at the field's end, not in the label after it.
    std::vector<std::uint8_t> record(66, 0);
    record[0] = 0x2C;
    record[1] = 0x01;
    for (std::size_t i = 2; i < 34; ++i)
        record[i] = 'P';
    for (std::size_t i = 34; i < 38; ++i)
        record[i] = 'L';
    patch.HandleReply(Reply(CVessaPatch::kGetFixture, 0, record));
    EXPECT_EQ(patch.GetFixture(0).GetAddress(), 300);
    EXPECT_EQ(patch.GetFixture(0).GetPersonality(), std::string(32, 'P'));
    EXPECT_EQ(patch.GetFixture(0).GetLabel(), "LLLL");

    std::vector<CVessaMessage> sets;
    patch.AppendSetMessages(sets);
    ASSERT_EQ(sets.size(), 5u);
    for (std::uint16_t i = 0; i < 5; ++i) {
        EXPECT_EQ(sets[i].GetCommand(), CVessaPatch::kSetFixture);
        EXPECT_EQ(sets[i].GetIndex1(), i);
        ASSERT_EQ(sets[i].GetLength(), 66);
        EXPECT_EQ(std::vector<std::uint8_t>(sets[i].GetData(), sets[i].GetData() + 66),
                  std::vector<std::uint8_t>(patch.GetFixture(i).GetBytes(), patch.GetFixture(i).GetBytes() + 66));
    }

    // An empty patch sends nothing at all.
    patch.Clear();
    sets.clear();
    patch.AppendSetMessages(sets);
    EXPECT_TRUE(sets.empty());
}

TEST(VessaPatch, AHostileCountIsHeldToTheIndexAndLogged)
{
    CLogCapture log;
    CVessaTestOwner owner;
    CDocumentVessa vessa(&owner, 3);
    CVessaPatch& patch = vessa.GetDocument().GetPatch();
    CVessaMessage count(CVessaPatch::kGetCount);
    count.SetUnsigned32(10000000);
    patch.HandleReply(count);
    EXPECT_EQ(patch.GetCount(), 65535u);
    EXPECT_EQ(vessa.GetRequestCount(), 65535u);
    const std::vector<std::string> lines = log.Get();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0], "[Vessa/1] The patch count 10000000 of Keltor at 127.0.0.5 is held to 65535");
}
