// The settings record of a controller: its factory values per model, the
// decoding of replies, the three message lists per model and firmware, and
// the payload bytes against python3's struct module.
#include "engine/controllers/VessaSettings.h"

#include "engine/controllers/BaseVessa.h"
#include "engine/controllers/VessaDocument.h"
#include "engine/controllers/PythonBytes.h"
#include "utils/net/IpAddressText.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

// Builds a message as ApplyReply takes it. The payload length becomes the message length, which
// the decoding tests vary to get short replies.
CVessaMessage Reply(std::uint32_t command, std::uint16_t index, const Bytes& payload)
{
    CVessaMessage reply(command, index);
    reply.SetDataFromBytes(payload);
    return reply;
}

// Copies exactly GetLength() bytes, so the zero byte that follows a text in the data area is not
// part of the result.
Bytes PayloadOf(const CVessaMessage& message)
{
    return Bytes(message.GetData(), message.GetData() + message.GetLength());
}

using vessatestbytes::Python;

// Two parallel vectors: position i in both comes from the same message, which lets a test check
// the order of commands and of their indexes separately.
struct SList
{
    std::vector<std::uint32_t> commands;
    std::vector<std::uint16_t> indexes;
};

SList ListOf(const std::vector<CVessaMessage>& messages)
{
    SList list;
    for (const CVessaMessage& m : messages) {
        list.commands.push_back(m.GetCommand());
        list.indexes.push_back(m.GetIndex1());
    }
    return list;
}

// The model has to be set before ApplyDefaults, because the factory values depend on it: model 7
// gets the timecode source "SMPTE", a fresh record "Internal". No presence flag is raised here, so
// a test that needs one sets it itself.
CVessaSettings Record(std::int32_t model, CVersionNumber firmware)
{
    CVessaSettings settings(nullptr);
    settings.SetModel(model, firmware);
    settings.ApplyDefaults();
    return settings;
}

std::vector<std::uint32_t> Reads(std::int32_t model, CVersionNumber firmware)
{
    std::vector<CVessaMessage> messages;
    Record(model, firmware).GetReadRequests(messages);
    return ListOf(messages).commands;
}

// Joins the parts in the order given, so an expected list can be written as common part, model
// part and repeated part.
std::vector<std::uint32_t> Concat(std::initializer_list<std::vector<std::uint32_t>> parts)
{
    std::vector<std::uint32_t> all;
    for (const auto& part : parts)
        all.insert(all.end(), part.begin(), part.end());
    return all;
}

// Repeats the whole group, not each command: Repeat({277, 240}, 2) gives 277, 240, 277, 240.
// Commands that are sent entry by entry go in one call, commands sent as separate runs in a call
// of their own.
std::vector<std::uint32_t> Repeat(std::initializer_list<std::uint32_t> commands, int entries)
{
    std::vector<std::uint32_t> all;
    for (int e = 0; e < entries; ++e)
        all.insert(all.end(), commands);
    return all;
}

// The thirteen reads that open the lists compared in full below. Their order matters, since those
// comparisons are exact.
const std::vector<std::uint32_t> kCommonReads = {17, 163, 3, 5, 11, 30, 32, 34, 36, 38, 40, 48, 52};

} // namespace

TEST(VessaSettingsDefaults, PerModel)
{
    CVessaSettings fresh(nullptr);
    // Without a SetModel call the record is already model 14 and already holds factory values.
    EXPECT_EQ(fresh.GetModel(), 14);
    EXPECT_EQ(fresh.Values().timecodeSource, "Internal");
    EXPECT_EQ(fresh.Values().dmxDirection, "");
    for (const std::string& mode : fresh.Values().gpiMode)
        EXPECT_EQ(mode, "digital");
    EXPECT_EQ(FormatIpAddress(fresh.Values().oscOut[0]), "192.168.1.40");
    EXPECT_EQ(fresh.Values().oscOut[0].GetPort(), 8000);
    EXPECT_EQ(FormatIpAddress(fresh.Values().artnetDestination), "255.255.255.255");
    EXPECT_EQ(fresh.Values().artnetDestination.GetPort(), 0);
    EXPECT_FLOAT_EQ(fresh.Values().latitude, 52.39f);
    EXPECT_EQ(fresh.Values().artnetSubnetIn[3], 19u);
    EXPECT_EQ(fresh.Values().artnetSubnetOut[0], 65535u);
    EXPECT_EQ(fresh.Values().sacnIn[1], "2");
    EXPECT_EQ(fresh.Values().kinetOut[2], "off");

    EXPECT_EQ(Record(7, {}).Values().timecodeSource, "SMPTE");
    const CVessaSettings pindle = Record(9, {});
    EXPECT_EQ(pindle.Values().dmxDirection, "Input");
    // Model 9 spells the mode with a capital, unlike the fresh record above.
    for (const std::string& mode : pindle.Values().gpiMode)
        EXPECT_EQ(mode, "Digital");

    // The network identity and the presence flags outlive the defaults.
    CVessaSettings read(nullptr);
    read.Values().ip.Parse("10.0.0.7");
    read.Values().subnet.Parse("255.0.0.0");
    read.Values().router.Parse("10.0.0.1");
    // The value 1 is not the factory port, so the check for 7000 shows that ApplyDefaults resets
    // the value while the flag beside it stays raised.
    read.Values().udpPort = 1;
    read.Present().udpPort = true;
    read.ApplyDefaults();
    EXPECT_EQ(FormatIpAddress(read.Values().ip), "10.0.0.7");
    EXPECT_EQ(FormatIpAddress(read.Values().subnet), "255.0.0.0");
    EXPECT_EQ(FormatIpAddress(read.Values().router), "10.0.0.1");
    EXPECT_EQ(read.Values().udpPort, 7000u);
    EXPECT_TRUE(read.Present().udpPort);
}

// One record takes all replies in turn, so a check may rest on what an earlier reply stored: the
// short time and date replies below must replace values that were decoded just before.
TEST(VessaSettingsReplies, DecodeByKind)
{
    CVessaSettings s(nullptr);
    const auto& v = s.Values();

    s.ApplyReply(Reply(30, 0, {0x10, 0x27}));
    EXPECT_EQ(v.udpPort, 0u) << "a wrong length stores zero";
    // Numbers arrive low byte first: 10 27 00 00 is 0x2710, or 10000.
    s.ApplyReply(Reply(30, 0, {0x10, 0x27, 0, 0}));
    EXPECT_EQ(v.udpPort, 10000u);

    // The text ends where the message length ends; the reply carries no zero byte.
    s.ApplyReply(Reply(17, 0, Bytes{'T', 'e', 'n', ' ', 'b', 'y', 't', 'e', 's', '!'}));
    EXPECT_EQ(v.label, "Ten bytes!");
    s.ApplyReply(Reply(17, 0, {}));
    EXPECT_EQ(v.label, "");

    // Calibration replies put the high byte first, so 01 23 is 0x123. The matching write, 330,
    // sends the low byte first.
    s.ApplyReply(Reply(329, 2, {0x01, 0x23, 0x0F, 0xFF}));
    EXPECT_EQ(v.gpiCalibration[2].low, 0x123);
    EXPECT_EQ(v.gpiCalibration[2].high, 0xFFF);

    s.ApplyReply(Reply(240, 9, Bytes{'7'}));
    EXPECT_EQ(v.sacnOut[0], "7") << "an index past the ports picks port a";
    s.ApplyReply(Reply(240, 3, Bytes{'9'}));
    EXPECT_EQ(v.sacnOut[3], "9");
    // Index 4 is one past the four outputs. Here the reply is dropped, where 240 falls back to the
    // first port; the same holds for a mode reply with index 8.
    s.ApplyReply(Reply(283, 4, Bytes{'x'}));
    for (const std::string& out : v.kinetOut)
        EXPECT_EQ(out, "off");
    s.ApplyReply(Reply(165, 8, Bytes{'a'}));
    for (const std::string& mode : v.gpiMode)
        EXPECT_EQ(mode, "digital");

    // The year comes high byte first, 0x07E3 = 2019, followed by month 5 and day 0x1F = 31.
    s.ApplyReply(Reply(352, 1, {0x07, 0xE3, 0x05, 0x1F}));
    EXPECT_EQ(v.startDate[1].ToText(), "2019-05-31");
    s.ApplyReply(Reply(348, 1, {12, 30, 15}));
    EXPECT_EQ(v.startTime[1].ToStorageText(), "12-30-15-00");
    s.ApplyReply(Reply(348, 1, {12, 30}));
    EXPECT_EQ(v.startTime[1].ToStorageText(), "00-00-00-00");
    // Two bytes are not taken as the year 2019 that 0x07E3 would give; the expected date is
    // 2007-01-01, and nothing of the earlier one remains.
    s.ApplyReply(Reply(352, 1, {0x07, 0xE3}));
    EXPECT_EQ(v.startDate[1].ToText(), "2007-01-01");

    // Four address bytes in reading order, then the port low byte first: 40 1F is 0x1F40, or 8000.
    // Command 34 fills entry 0 and command 36 entry 1.
    s.ApplyReply(Reply(34, 0, {0xC0, 0xA8, 0x01, 0x28, 0x40, 0x1F}));
    EXPECT_EQ(FormatIpAddress(v.oscOut[0]), "192.168.1.40");
    EXPECT_EQ(v.oscOut[0].GetPort(), 8000);
    s.ApplyReply(Reply(36, 0, {0xC0, 0xA8, 0x01}));
    EXPECT_EQ(FormatIpAddress(v.oscOut[1]), "0.0.0.0");

    // A flag is true when the whole four-byte value is not zero, so a 2 in the last byte is
    // enough. The single byte 1 after it has the wrong length and reads as false.
    s.ApplyReply(Reply(28, 0, {0, 0, 0, 2}));
    EXPECT_TRUE(v.duplicate);
    s.ApplyReply(Reply(28, 0, {1}));
    EXPECT_FALSE(v.duplicate);
    // Only the first byte counts: as a full number, 07 01 00 00 would be 263.
    s.ApplyReply(Reply(198, 0, {7, 1, 0, 0}));
    EXPECT_EQ(v.databits, 7);
    // The value is signed: FE FF FF FF is -2.
    s.ApplyReply(Reply(46, 0, {0xFE, 0xFF, 0xFF, 0xFF}));
    EXPECT_EQ(v.utc, -2);
    s.ApplyReply(Reply(338, 0, {1, 0, 0, 0}));
    EXPECT_TRUE(v.rtpMidiServer);

    // Replies of no settings command and set commands change nothing.
    const std::string before = v.label;
    // 18 is the command that writes the label which 17 reads, so as a reply it must not touch the
    // record.
    s.ApplyReply(Reply(18, 0, Bytes{'n', 'o'}));
    s.ApplyReply(Reply(999, 0, Bytes{'n', 'o'}));
    EXPECT_EQ(v.label, before);
}

// SetLength shortens a message without clearing its data area. Decoding therefore has to go by the
// length: with two bytes, AB CD still gives the low value, while EF 12 behind them must not turn
// up as the high one.
TEST(VessaSettingsReplies, AShortCalibrationReadsZerosNotAnEarlierMessage)
{
    CVessaSettings s(nullptr);
    CVessaMessage reply(329, 1);
    reply.SetDataFromBytes({0xAB, 0xCD, 0xEF, 0x12});
    reply.SetLength(2); // the earlier bytes still lie in the data area
    s.ApplyReply(reply);
    EXPECT_EQ(s.Values().gpiCalibration[1].low, 0xABCD);
    EXPECT_EQ(s.Values().gpiCalibration[1].high, 0x0000);
    reply.SetLength(0);
    s.ApplyReply(reply);
    EXPECT_EQ(s.Values().gpiCalibration[1].low, 0x0000);
}

TEST(VessaSettingsPayloads, EqualPythonStruct)
{
    CVessaSettings s = Record(7, CVersionNumber(1, 25, 0));
    s.Values().gpiCalibration[2] = {0x123, 0xFFF};
    s.Values().startDate[0] = CDate(2019, 5, 31);
    s.Values().startTime[0] = CTime(23, 59, 58);
    s.Values().utc = -5;
    // These flags bring the messages looked up below into the write list: the mode flag of input 2
    // lets 330 through for that input, and the timespans flag lets 349 and 353 through. 280 and
    // 286 need no flag on this model.
    s.Present().gpiMode[2] = true;
    s.Present().timespans = true;
    s.Present().latitude = true;
    s.Present().utc = true;
    std::vector<CVessaMessage> messages;
    s.GetWriteRequests(messages);
    // Returns the payload of the first match. A missing message is reported as a failure and
    // yields empty bytes, so the test goes on to its other checks.
    auto find = [&](std::uint32_t command, std::uint16_t index) -> Bytes {
        for (const CVessaMessage& m : messages)
            if (m.GetCommand() == command && m.GetIndex1() == index)
                return PayloadOf(m);
        ADD_FAILURE() << "no message " << command << "[" << index << "]";
        return {};
    };
    EXPECT_EQ(find(330, 2), (Bytes{0x23, 0x01, 0xFF, 0x0F}));
    // The results are used by position as py[0] to py[9], so a new expression belongs at the end.
    // Byte order differs by kind: '<' for numbers and written calibration, '>' for the year of a
    // date and for calibration as it is read.
    const std::vector<Bytes> py = Python({"struct.pack('<HH', 0x123, 0xFFF)", "struct.pack('<f', 52.39)",
                                          "struct.pack('<i', -5)", "struct.pack('>HBB', 2019, 5, 31)",
                                          "struct.pack('BBB', 23, 59, 58)", "struct.pack('<I', 7000)",
                                          "bytes([0,0,0,0]) + struct.pack('<H', 0)", "struct.pack('>HH', 0x123, 0xFFF)",
                                          "struct.pack('<f', 4.64)", "struct.pack('>HBB', 2037, 12, 31)"});
    EXPECT_EQ(find(330, 2), py[0]);
    EXPECT_EQ(find(43, 0), py[1]);
    EXPECT_EQ(find(47, 0), py[2]);
    EXPECT_EQ(find(353, 0), py[3]);
    EXPECT_EQ(find(349, 0), py[4]);
    EXPECT_EQ(find(280, 0), py[5]);
    EXPECT_EQ(find(286, 3), py[6]);

    // Replies built by python3 decode into the same values.
    CVessaSettings decoded(nullptr);
    decoded.ApplyReply(Reply(329, 5, py[7]));
    EXPECT_EQ(decoded.Values().gpiCalibration[5].low, 0x123);
    EXPECT_EQ(decoded.Values().gpiCalibration[5].high, 0xFFF);
    decoded.ApplyReply(Reply(44, 0, py[8]));
    EXPECT_FLOAT_EQ(decoded.Values().longitude, 4.64f);
    decoded.ApplyReply(Reply(360, 3, py[9]));
    EXPECT_EQ(decoded.Values().finishDate[3].ToText(), "2037-12-31");
}

TEST(VessaSettingsLists, TextsEndInAZeroByteAndLabelsAndSetsOfTheFactory)
{
    CVessaSettings s = Record(6, CVersionNumber(1, 25, 0));
    std::vector<CVessaMessage> messages;
    s.GetFactoryRequests(messages);
    // Stops the test on an empty list, before messages[0] is touched.
    ASSERT_FALSE(messages.empty());
    EXPECT_EQ(messages[0].GetCommand(), 18u);
    EXPECT_EQ(messages[0].GetText(), CBaseVessa::GetDefaultName(6, CVessaDocument::kNoVariant));
    for (const CVessaMessage& m : messages) {
        if (m.GetCommand() == 172) {
            EXPECT_EQ(m.GetText(), "ABCD");
        }
        if (m.GetCommand() == 183) {
            EXPECT_EQ(m.GetText(), "Disabled") << "the daylight mode goes with 183";
        }
        if (m.GetCommand() == 18 || m.GetCommand() == 172 || m.GetCommand() == 183) {
            // Looks one byte past the counted length: the closing zero lies in the data area but
            // is not counted.
            EXPECT_EQ(m.GetData()[m.GetLength()], 0);
        }
    }
    CVessaMessage text(18);
    // 300 characters are cut to 249, which leaves byte 249 for the closing zero.
    text.SetText(std::string(300, 'x'));
    EXPECT_EQ(text.GetLength(), 249);
    EXPECT_EQ(text.GetData()[249], 0);
}

TEST(VessaSettingsLists, ReadListsPerModelAndFirmware)
{
    // Models 4, 5 and 12 read the common part alone; for model 5 even firmware 9.9.9 adds nothing.
    EXPECT_EQ(Reads(4, {}), kCommonReads);
    EXPECT_EQ(Reads(5, CVersionNumber(9, 9, 9)), kCommonReads);
    EXPECT_EQ(Reads(12, {}), kCommonReads);

    const auto model0 = [](CVersionNumber v) { return Reads(0, v); };
    auto has241 = [](const std::vector<std::uint32_t>& l) { return std::count(l.begin(), l.end(), 241u); };
    // 241 joins the list of model 0 at firmware 1.81.0, while model 9 has it even with a default
    // version.
    EXPECT_EQ(has241(model0(CVersionNumber(1, 80, 9))), 0);
    EXPECT_EQ(has241(model0(CVersionNumber(1, 81, 0))), 1);
    EXPECT_EQ(has241(Reads(9, {})), 1);
    EXPECT_EQ(model0(CVersionNumber(1, 81, 0)),
              Concat({kCommonReads, {28, 42, 44, 46, 184, 50, 54, 241, 56, 58, 60, 62, 64, 186, 188}}));

    const auto model1 = Reads(1, CVersionNumber(1, 36, 0));
    // 13 common reads, 8 of the model and 8 input modes make 29.
    EXPECT_EQ(model1.size(), 29u);
    EXPECT_EQ(std::count(model1.begin(), model1.end(), 171u), 1);
    EXPECT_EQ(model1, Concat({kCommonReads, {279, 171, 196, 198, 200, 202, 206, 241}, Repeat({165}, 8)}));

    const auto model8 = Reads(8, CVersionNumber(1, 6, 0));
    EXPECT_EQ(model8.size(), 39u);
    // These five are in the common part already, and model 8 asks for them a second time in its
    // own part, so the list must not be stripped of duplicates.
    for (std::uint32_t twice : {32u, 34u, 36u, 38u, 40u})
        EXPECT_EQ(std::count(model8.begin(), model8.end(), twice), 2) << twice;
    EXPECT_EQ(Reads(8, CVersionNumber(1, 2, 9)).size(), 33u);

    EXPECT_EQ(Reads(2, CVersionNumber(1, 20, 0)), Concat({kCommonReads, {241, 206}}));
    EXPECT_EQ(Reads(3, CVersionNumber(1, 19, 9)), Concat({kCommonReads, {206}}));

    // Eight commands for each of four entries, 32 requests in all. For model 6 they appear at
    // firmware 1.25.0 and are missing at 1.24.9, while 346 is there in both.
    const std::vector<std::uint32_t> timespans = Repeat({348, 350, 352, 354, 356, 358, 360, 362}, 4);
    const std::vector<std::uint32_t> model6Head = {234, 42, 44, 46, 184, 294, 279, 281, 50, 269, 271,
                                                   54,  273, 275, 241, 171, 290, 56, 58, 186, 188};
    EXPECT_EQ(Reads(6, CVersionNumber(1, 25, 0)),
              Concat({kCommonReads, model6Head, Repeat({277, 240}, 4), Repeat({283}, 4), {292}, Repeat({285}, 4),
                      {346}, timespans}));
    EXPECT_EQ(Reads(6, CVersionNumber(1, 24, 9)),
              Concat({kCommonReads, model6Head, Repeat({277, 240}, 4), Repeat({283}, 4), {292}, Repeat({285}, 4),
                      {346}}));

    std::vector<CVessaMessage> messages;
    Record(6, CVersionNumber(1, 25, 0)).GetReadRequests(messages);
    const SList list = ListOf(messages);
    // The timespan requests close the list, so counting back 32 from the end finds the first one.
    // Offset 8 is then the first request of entry 1, and offset 31 the last of entry 3.
    const std::size_t first = list.commands.size() - timespans.size();
    EXPECT_EQ(list.indexes[first], 0);
    EXPECT_EQ(list.indexes[first + 8], 1) << "the eight requests of an entry go together";
    EXPECT_EQ(list.indexes[first + 31], 3);

    // Input reads go out in runs, eight times 165, then eight times 329 and so on, unlike the
    // factory list of this model, which sends the four input commands together for each input.
    const auto model9 = Reads(9, CVersionNumber(1, 1, 0));
    EXPECT_EQ(model9, Concat({kCommonReads, {234, 279, 281, 241, 171, 290}, Repeat({277, 240}, 2), Repeat({283}, 2),
                              Repeat({165}, 8), Repeat({329}, 8), Repeat({331}, 8), Repeat({333}, 8),
                              {196, 198, 200, 202, 346}}));
    const auto model7 = Reads(7, CVersionNumber(1, 7, 0));
    EXPECT_EQ(model7, Concat({kCommonReads,
                              {234, 42, 44, 46, 184, 294, 279, 281, 50, 54, 241, 171, 290, 56, 58, 186, 188},
                              Repeat({277, 240}, 2), Repeat({283}, 2), {292}, Repeat({285}, 4), Repeat({165}, 4),
                              Repeat({329}, 4)}));
}

TEST(VessaSettingsLists, WriteListsFollowThePresenceFlags)
{
    // With no flag raised these models write nothing, whatever their factory values are.
    for (std::int32_t model : {0, 1, 2, 3, 4, 5, 10, 14}) {
        std::vector<CVessaMessage> messages;
        Record(model, CVersionNumber(9, 0, 0)).GetWriteRequests(messages);
        EXPECT_TRUE(messages.empty()) << "model " << model;
    }
    auto writes = [](const CVessaSettings& s) {
        std::vector<CVessaMessage> messages;
        s.GetWriteRequests(messages);
        return ListOf(messages);
    };
    // Model 6 sends these without any presence flag; flags and newer firmware add to them.
    const std::vector<std::uint32_t> model6Always = Concat(
        {{280, 282, 172, 291}, Repeat({278}, 4), Repeat({244}, 4), Repeat({286}, 4), {293}});
    EXPECT_EQ(writes(Record(6, CVersionNumber(1, 23, 0))).commands, model6Always);
    EXPECT_EQ(writes(Record(6, CVersionNumber(1, 24, 0))).commands, Concat({model6Always, {347}}));

    CVessaSettings kinet = Record(6, CVersionNumber(1, 24, 0));
    kinet.Present().kinet = true;
    const SList withKinet = writes(kinet);
    EXPECT_EQ(withKinet.commands,
              Concat({{280, 282}, Repeat({284}, 4), {172, 291}, Repeat({278}, 4), Repeat({244}, 4), Repeat({286}, 4),
                      {293, 347}}));
    // The flagged 284 messages go in after 282, not at the end: two single messages, entries 0 to
    // 3, then 172 and 291 with index 0.
    EXPECT_EQ((std::vector<std::uint16_t>(withKinet.indexes.begin(), withKinet.indexes.begin() + 8)),
              (std::vector<std::uint16_t>{0, 0, 0, 1, 2, 3, 0, 0}));

    CVessaSettings spans = Record(6, CVersionNumber(1, 24, 9));
    spans.Present().timespans = true;
    // The flag alone is not enough: below firmware 1.25.0 the one extra message is 347. SetModel
    // then raises the version and keeps the flag, and the 32 timespan messages follow.
    EXPECT_EQ(writes(spans).commands.size(), model6Always.size() + 1);
    spans.SetModel(6, CVersionNumber(1, 25, 0));
    EXPECT_EQ(writes(spans).commands.size(), model6Always.size() + 1 + 32);

    CVessaSettings modes = Record(7, CVersionNumber(1, 4, 0));
    // Eight flags are raised, but model 7 sends four inputs. From the older to the newer firmware
    // tested here, the same flags also let 330 through, right after the 166 of its input.
    modes.Present().gpiMode = {true, true, true, true, true, true, true, true};
    auto gpi = [&](const CVessaSettings& s) {
        std::vector<std::uint32_t> gpiCommands;
        for (std::uint32_t c : writes(s).commands)
            if (c == 166 || c == 330)
                gpiCommands.push_back(c);
        return gpiCommands;
    };
    EXPECT_EQ(gpi(modes), Repeat({166}, 4));
    modes.SetModel(7, CVersionNumber(1, 7, 0));
    EXPECT_EQ(gpi(modes), Repeat({166, 330}, 4));

    CVessaSettings horvane = Record(8, CVersionNumber(1, 3, 0));
    const auto model8 = writes(horvane).commands;
    EXPECT_NE(std::find(model8.begin(), model8.end(), 315u), model8.end());
    EXPECT_EQ(model8, (std::vector<std::uint32_t>{280, 33, 282, 35, 37, 39, 41, 278, 244, 57, 301, 303, 305, 307,
                                                  309, 311, 313, 315, 319, 321, 317}));

    // Every flag of the common part, in the common order.
    CVessaSettings all = Record(4, {});
    auto& p = all.Present();
    p.label = p.udpPort = p.tcpPort = p.oscPort = p.artnetSubnetIn = p.artnetSubnetOut = p.artnetDestination = true;
    p.oscOut = {true, true, true, true};
    // Seven single flags and four for oscOut make eleven messages, one for each flag.
    EXPECT_EQ(writes(all).commands, (std::vector<std::uint32_t>{18, 31, 280, 33, 35, 37, 39, 41, 49, 53, 242}));
}

TEST(VessaSettingsLists, FactoryListsPerModel)
{
    auto factory = [](std::int32_t model, CVersionNumber v) {
        std::vector<CVessaMessage> messages;
        Record(model, v).GetFactoryRequests(messages);
        return ListOf(messages).commands;
    };
    // The record behind this list has no flag raised, so factory messages do not depend on
    // presence. 280 is not in the common part here, though a raised flag puts it among the common
    // writes above.
    const std::vector<std::uint32_t> common = {18, 31, 33, 35, 37, 39, 41, 49, 53, 242};
    EXPECT_EQ(factory(4, {}), common);
    EXPECT_EQ(factory(13, {}), common);
    // Four commands per timespan entry are sent here, against eight in the write list, and they
    // come in the order 355, 351, 363, 359.
    EXPECT_EQ(factory(6, CVersionNumber(1, 25, 0)),
              Concat({common, {280, 282}, Repeat({284}, 4),
                      {172, 291, 43, 45, 47, 183, 187, 189, 295, 51, 270, 272, 55, 274, 276}, Repeat({278}, 4),
                      Repeat({244}, 4), {57, 59, 293}, Repeat({286}, 4), {347}, Repeat({355, 351, 363, 359}, 4)}));
    EXPECT_EQ(factory(9, CVersionNumber(1, 0, 0)),
              Concat({common, {280, 282, 284, 172, 291, 278, 244}, Repeat({166, 330, 332, 334}, 8),
                      {197, 199, 201, 203}}));
    // 33, 35, 37, 39 and 41 come twice, once in the common part and once in that of model 8, just
    // as their reads do.
    EXPECT_EQ(factory(8, CVersionNumber(1, 6, 0)),
              Concat({common, {280, 33, 282, 35, 37, 39, 41, 278, 244, 57, 301, 303, 305, 309, 311, 313, 319, 321,
                               317, 307, 315, 337, 339, 341, 347}}));
}
