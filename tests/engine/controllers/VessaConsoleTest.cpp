// A Brendix1's own console in its configuration: 256 cues and 12 groups
// asked field by field below protocol 0.4.0 and as blocks from it, the
// sections that must come in order, the set messages, and the "console"
// element with its base64 channel data.
#include "engine/controllers/VessaConsole.h"

#include "engine/controllers/DocumentVessa.h"
#include "engine/controllers/VessaDocument.h"
#include "engine/controllers/VessaTestOwner.h"
#include "support/RunCommand.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

namespace {

// Takes the console through its two ways in and out: the XML element, by Read and Written, and the
// controller's messages, by way of a CDocumentVessa. AppendRequests starts a download and resets
// the console, HandleReply fills it from the answers that Reply and Four build, and
// AppendSetMessages turns it into an upload. The protocol version given to the document picks the
// form: kOld moves a cue field by field with its channels in sections, kBlocks moves it as one
// block. Cue and group indexes count from 0 in code and messages but from 1 in the file.
const CVersionNumber kOld(0, 3, 0);
const CVersionNumber kBlocks(0, 4, 0);

std::string Written(const CVessaConsole& console)
{
    TiXmlElement element("console");
    console.WriteXml(&element);
    TiXmlPrinter printer;
    // Without indent and line breaks the element prints as one line, which the tests can compare
    // as a plain string.
    printer.SetIndent("");
    printer.SetLineBreak("");
    element.Accept(&printer);
    return printer.CStr();
}

void Read(CVessaConsole& console, const std::string& text)
{
    TiXmlDocument document;
    document.Parse(text.c_str());
    // A failed ASSERT leaves only this helper, not the test that called it. The test then goes on
    // with a console that was not read.
    ASSERT_FALSE(document.Error()) << text;
    console.ReadXml(document.RootElement());
}

CVessaMessage Reply(std::uint32_t command, std::uint16_t index1, std::uint16_t index2,
                    const std::vector<std::uint8_t>& payload)
{
    CVessaMessage reply(command, index1, index2);
    reply.SetDataFromBytes(payload);
    return reply;
}

// For answers whose payload is one 32-bit number. A signed field travels the same way: 0xFFFFFFFE
// arrives as -2.
CVessaMessage Four(std::uint32_t command, std::uint16_t index1, std::uint32_t value)
{
    CVessaMessage reply(command, index1);
    reply.SetUnsigned32(value);
    return reply;
}

std::size_t Count(const std::vector<CVessaMessage>& messages, std::uint32_t command)
{
    return static_cast<std::size_t>(std::count_if(messages.begin(), messages.end(), [&](const CVessaMessage& m) {
        return m.GetCommand() == command;
    }));
}

} // namespace

TEST(VessaConsole, AFreshConsoleAndItsUsedEntriesAreWrittenAsTheyAre)
{
    // Without an owner the console can still read and write XML and build set messages.
    CVessaConsole console(nullptr);
    EXPECT_EQ(Written(console), "<console route_to_dmx=\"true\" route_to_artnet=\"false\"><cues /><groups /></console>");

    console.GetCue(4).hold = 2.5;
    console.GetCue(7).label = "Intro";
    console.GetCue(9).linkForward = 2;
    // 0 is a real link to the first cue, not the unset value -1, so it has to reach the file, as
    // link_back 1.
    console.GetCue(9).linkBack = 0;
    console.GetCue(9).fade = 1.25;
    // Setting the last channel means the whole array has to survive base64, not just its
    // beginning.
    console.GetCue(9).channels[1023] = 7;
    console.GetGroup(11).members[0] = 1;
    console.SetRouteArtnet(true);
    const std::string written = Written(console);
    EXPECT_NE(written.find("<cue index=\"5\" hold=\"2.5\" />"), std::string::npos) << written;
    EXPECT_NE(written.find("<cue index=\"8\" label=\"Intro\" />"), std::string::npos) << written;
    // 1.25 lies exactly between two tenths and is written as 1.2. The tag ends in an open bracket
    // because the channel data follows inside the element.
    EXPECT_NE(written.find("<cue index=\"10\" fade=\"1.2\" link_forward=\"3\" link_back=\"1\">"), std::string::npos)
        << written;
    // The closing quote belongs to the search: without it, index 10 would match too.
    EXPECT_EQ(written.find("index=\"1\""), std::string::npos) << "a cue at its defaults is not written";

    // Back from the file: every field, the channel bytes through base64.
    CVessaConsole read(nullptr);
    Read(read, written);
    EXPECT_TRUE(read.GetRouteArtnet());
    EXPECT_EQ(read.GetCue(4).hold, 2.5);
    EXPECT_EQ(read.GetCue(9).fade, 1.2);
    EXPECT_EQ(read.GetCue(9).linkForward, 2);
    EXPECT_EQ(read.GetCue(9).linkBack, 0);
    EXPECT_EQ(read.GetCue(9).channels, console.GetCue(9).channels);
    EXPECT_EQ(read.GetGroup(11).members, console.GetGroup(11).members);
    EXPECT_EQ(Written(read), written);
}

TEST(VessaConsole, FileRowsPositionsCarryOverAndOutsidersAreIgnored)
{
    CVessaConsole console(nullptr);
    console.GetCue(0).label = "gone";
    // The first cue has neither an index nor a cue before it, so it lands nowhere. 0 and 257 fall
    // outside 1 to 256. Index 3 is entry 2, and its link_forward 3 becomes 2.
    Read(console, "<console route_to_dmx=\"yes\">"
                  "<cues><cue label=\"first has no index\"/><cue index=\"0\" label=\"zero\"/>"
                  "<cue index=\"257\" label=\"too far\"/><cue index=\"3\" link_forward=\"3\"/>"
                  "<cue hold=\"4\"/><cue index=\"256\" label=\"last\"/></cues>"
                  "<groups><group index=\"12\" label=\"Back\"/><group index=\"13\" label=\"no\"/></groups></console>");
    EXPECT_FALSE(console.GetRouteDmx()) << "only \"true\" is on";
    EXPECT_EQ(console.GetCue(0).label, "") << "reading starts from the defaults";
    EXPECT_EQ(console.GetCue(2).linkForward, 2);
    EXPECT_EQ(console.GetCue(2).hold, 4.0) << "a cue without index goes where the one before went";
    EXPECT_EQ(console.GetCue(255).label, "last");
    EXPECT_EQ(console.GetGroup(11).label, "Back");
    // Checking all the other entries shows that no ignored row ended up in some other cue.
    for (std::size_t i = 0; i < CVessaConsole::kCues; ++i) {
        if (i != 2 && i != 255) {
            EXPECT_FALSE(console.GetCue(i).IsUsed()) << "cue " << i;
        }
    }
}

TEST(VessaConsole, BelowProtocolFourSixQuestionsACueAndSectionsOnlyInOrder)
{
    CVessaTestOwner owner;
    CDocumentVessa vessa(&owner, 0, CVersionNumber(1, 20, 0), kOld);
    CVessaDocument& document = vessa.GetDocument();
    CVessaConsole& console = document.GetConsole();
    // Filled beforehand so that the reset made by AppendRequests can be seen.
    console.GetCue(3).channels.fill(9);
    std::vector<CVessaMessage> requests;
    document.AppendRequests(4, requests);
    // Five for the header, two for the console ahead of its cues, 256 cues with six questions
    // each, and 12 groups with two each.
    EXPECT_EQ(requests.size(), 5u + 2u + 1536u + 24u);
    EXPECT_EQ(Count(requests, 232), 0u);
    EXPECT_EQ(console.GetCue(3).channels[0], 0) << "a download starts from the defaults";

    // No data: nothing more asked. Data: eight sections.
    document.HandleReply(Four(122, 3, 0));
    // AppendRequests filled the local vector and not the controller's queue, so the count here
    // comes from the reply alone.
    EXPECT_EQ(vessa.GetRequestCount(), 0u);
    // A section without a preceding data flag changes nothing.
    std::vector<std::uint8_t> section(128, 5);
    document.HandleReply(Reply(123, 3, 0, section));
    EXPECT_FALSE(console.GetCue(3).HasChannelData());
    document.HandleReply(Four(122, 3, 1));
    const std::vector<CVessaMessage> queued = vessa.GetQueuedRequests();
    // Eight sections of 128 bytes make up the 1024 channels.
    ASSERT_EQ(queued.size(), 8u);
    for (std::uint16_t s = 0; s < 8; ++s) {
        EXPECT_EQ(queued[s].GetCommand(), 123u);
        EXPECT_EQ(queued[s].GetIndex1(), 3);
        EXPECT_EQ(queued[s].GetIndex2(), s);
    }
    // Out of order: section 1 before 0 is dropped; 0 then 1 are taken.
    document.HandleReply(Reply(123, 3, 1, section));
    EXPECT_FALSE(console.GetCue(3).HasChannelData());
    document.HandleReply(Reply(123, 3, 0, std::vector<std::uint8_t>(128, 1)));
    // Section 1 starts at byte 128, so its 20 bytes fill 128 to 147 and byte 148 stays 0. A short
    // section still counts as received and moves nextSection on to 2.
    document.HandleReply(Reply(123, 3, 1, std::vector<std::uint8_t>(20, 2)));
    EXPECT_EQ(console.GetCue(3).channels[127], 1);
    EXPECT_EQ(console.GetCue(3).channels[147], 2);
    EXPECT_EQ(console.GetCue(3).channels[148], 0);
    EXPECT_EQ(console.GetCue(3).nextSection, 2);

    // Field replies.
    document.HandleReply(Reply(112, 3, 0, {'G', 'o', 0}));
    document.HandleReply(Four(118, 3, 0xFFFFFFFEu));
    document.HandleReply(Reply(120, 3, 0, {1, 2}));
    document.HandleReply(Four(108, 0, 0));
    EXPECT_EQ(console.GetCue(3).label, "Go");
    EXPECT_EQ(console.GetCue(3).linkForward, -2);
    EXPECT_EQ(console.GetCue(3).linkBack, 0) << "a link of another length is 0";
    EXPECT_FALSE(console.GetRouteDmx());

    // The upload: every cue and group, a cue without data cleared.
    std::vector<CVessaMessage> sets;
    document.AppendSetMessages(4, sets);
    EXPECT_EQ(Count(sets, 113), 256u);
    // Only cue 3 holds channel data, so it alone sends eight sections. The other 255 cues send one
    // clear each.
    EXPECT_EQ(Count(sets, 124), 8u);
    EXPECT_EQ(Count(sets, 125), 255u);
    EXPECT_EQ(Count(sets, 127), 12u);
    EXPECT_EQ(Count(sets, 131), 12u);
    // An unused cue: empty label, zero times, links -1, and the clear
    // carrying the link back.
    const auto first = std::find_if(sets.begin(), sets.end(), [](const CVessaMessage& m) {
        return m.GetCommand() == 113 && m.GetIndex1() == 0;
    });
    // The offsets below step on from this message, so the test must stop here if none was found.
    ASSERT_NE(first, sets.end());
    EXPECT_EQ(first->GetLength(), 0);
    // An unused cue sends six messages in a fixed order: the label, two times, two links and the
    // clear. The offsets 1, 3 and 5 rely on that order.
    EXPECT_EQ((first + 1)->GetUnsigned32(), 0u);
    EXPECT_EQ((first + 3)->GetUnsigned32(), 0xFFFFFFFFu);
    EXPECT_EQ((first + 5)->GetCommand(), 125u);
    EXPECT_EQ((first + 5)->GetUnsigned32(), 0xFFFFFFFFu);
}

TEST(VessaConsole, FromProtocolFourACueIsOneBlockAsPythonPacksIt)
{
    CVessaTestOwner owner;
    CDocumentVessa vessa(&owner, 0, CVersionNumber(1, 20, 0), kBlocks);
    CVessaDocument& document = vessa.GetDocument();
    CVessaConsole& console = document.GetConsole();
    std::vector<CVessaMessage> requests;
    document.AppendRequests(4, requests);
    // One block request takes the place of the six questions, so the cues need 256 requests
    // instead of 1536.
    EXPECT_EQ(requests.size(), 5u + 2u + 256u + 24u);
    EXPECT_EQ(Count(requests, 232), 256u);
    // Entry 7 is the first cue's request, after the five and two before it. 1074 is the size of a
    // block: 50 bytes of fixed fields and 1024 channels.
    EXPECT_EQ(requests[7].GetIndex2(), 1074);
    EXPECT_EQ(requests[7].GetIndex3(), 190);
    EXPECT_EQ(requests.back().GetIndex2(), 1074) << "the group requests carry the block's indexes too";

    CVessaConsoleCue& cue = console.GetCue(2);
    // 32 letters fill the label field completely and leave no room for a closing zero, so the
    // reader has to stop at the field's end.
    cue.label = std::string(32, 'L');
    cue.fade = 1.5;
    // 0.1 has no exact single, unlike 1.5, so the bytes also show how the value is narrowed.
    cue.hold = 0.1;
    cue.linkForward = 3;
    cue.linkBack = -1;
    for (std::size_t i = 0; i < cue.channels.size(); ++i)
        cue.channels[i] = static_cast<std::uint8_t>(i * 7);
    std::vector<CVessaMessage> sets;
    document.AppendSetMessages(4, sets);
    ASSERT_EQ(Count(sets, 233), 256u);
    // Two messages come before the cues, and each cue is one message, so cue 2 sits at 4.
    const CVessaMessage& block = sets[2 + 2];
    ASSERT_EQ(block.GetCommand(), 233u);
    EXPECT_TRUE(block.IsLongForm());
    EXPECT_EQ(block.GetPayloadSize(), 1074u);
    std::string python;
    // The leading "<" packs without padding: 32 + 4 + 4 + 4 + 4 + 2 puts the channels at byte 50.
    // Native alignment must not creep into the block.
    ASSERT_TRUE(RunCommand("python3 -c \"import struct; print(struct.pack('<32sffiiH1024s', b'L' * 32, 1.5, 0.1, "
                           "3, -1, 1024, bytes((i * 7) & 255 for i in range(1024))).hex())\"",
                           &python));
    python.erase(python.find_last_not_of("\r\n") + 1);
    EXPECT_EQ(HexOf(block.GetData(), 1074), python);

    // A block reply back into another cue; a short block copies no more
    // channel bytes than it carries, whatever its count says.
    CVessaMessage reply;
    std::vector<std::uint8_t> datagram = block.ToBytes();
    // The sent block is turned into a reply: bytes 0 and 1 are the command, high byte first,
    // changed from 233 to 232, and byte 3 is the low byte of the cue index.
    datagram[0] = 0;
    datagram[1] = 232;
    datagram[3] = 5;
    ASSERT_TRUE(reply.Read(datagram.data(), datagram.size()));
    document.HandleReply(reply);
    EXPECT_EQ(console.GetCue(5).label, cue.label);
    EXPECT_EQ(console.GetCue(5).fade, static_cast<double>(1.5f));
    // The time went through a single, so it equals 0.1f widened to double and not the 0.1 that was
    // set.
    EXPECT_EQ(console.GetCue(5).hold, static_cast<double>(0.1f));
    EXPECT_EQ(console.GetCue(5).linkForward, 3);
    EXPECT_EQ(console.GetCue(5).channels, cue.channels);
    datagram[3] = 6;
    datagram[4] = 0;
    datagram[5] = 60; // the long form's size: 10 channel bytes after the fixed fields
    // Nine header bytes and 60 of payload. The count inside the block still says 1024, so only the
    // size that arrived can limit the copy.
    std::vector<std::uint8_t> shortBlock(datagram.begin(), datagram.begin() + 9 + 60);
    ASSERT_TRUE(reply.Read(shortBlock.data(), shortBlock.size()));
    document.HandleReply(reply);
    EXPECT_EQ(console.GetCue(6).channels[9], cue.channels[9]);
    // Channel 10 was sent as 70 in the full block, so a 0 here shows that the copy stopped after
    // ten bytes.
    EXPECT_EQ(console.GetCue(6).channels[10], 0) << "no byte beyond what arrived";
}

// The file holds times to a tenth: a time written finer is held as a save
// would write it, so that a restore from the file and from its saved copy
// send the same fade and hold. A time that does not read leaves the default.
TEST(VessaConsole, TimesFinerThanATenthAreHeldAsTheFileWritesThem)
{
    // Trailing text spoils the whole number: "1.5x" gives the default 0 and not 1.5. Negative
    // times are kept and rounded like the others, -0.26 to -0.3.
    const struct
    {
        const char* fade;
        double expected;
    } cases[] = {{"1.52", 1.5}, {"1.55", 1.6}, {"0.04", 0.0}, {"2", 2.0}, {"1.5x", 0.0}, {"", 0.0}, {"-0.26", -0.3}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fade);
        CVessaConsole first(nullptr);
        Read(first, std::string("<console><cues><cue index=\"2\" fade=\"") + c.fade + "\" hold=\"" + c.fade +
                        "\"/></cues></console>");
        EXPECT_DOUBLE_EQ(first.GetCue(1).fade, c.expected);
        EXPECT_DOUBLE_EQ(first.GetCue(1).hold, c.expected);
        CVessaConsole second(nullptr);
        Read(second, Written(first));
        // Both upload forms are compared, since each packs the times by its own path.
        for (bool block : {false, true}) {
            std::vector<CVessaMessage> a, b;
            first.AppendSetMessages(block, a);
            second.AppendSetMessages(block, b);
            // With both end iterators given, lists of different lengths compare unequal instead of
            // being read past the shorter one's end.
            EXPECT_TRUE(std::equal(a.begin(), a.end(), b.begin(), b.end(), CVessaMessage::Equals));
        }
    }
}
