// The driver's engine-thread side: polls, replies, states and macros, with
// no worker thread (nothing is sent) and a manual clock.
#include "engine/controllers/Vessa.h"

#include "engine/controllers/VessaTestOwner.h"
#include "engine/vocabulary/Command.h"
#include "engine/vocabulary/Notification.h"
#include "engine/vocabulary/ObjectType.h"
#include "utils/argument/Argument.h"
#include "utils/net/IpAddressText.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <memory>
#include <optional>
#include <vector>

namespace {

// Forty ticks make a second. 0.025 has no exact binary form, so the test that needs whole seconds
// ticks in quarters instead.
constexpr float kTick = 0.025f;

// A driver whose versions the test sets as the replies would.
class CProbeVessa : public CVessa
{
public:
    // All probes share one address, and the model number alone decides which controller they stand
    // for.
    CProbeVessa(CVessaOwner* owner, std::int32_t model)
        : CVessa(owner, Address(), model)
    {
    }
    // Static, because the constructor passes its result to the base class before this object
    // exists.
    static CIpAddress Address()
    {
        CIpAddress address;
        address.Parse("127.0.0.5:16946");
        return address;
    }
    // Writes the fields past HandleReply, so no notification, report or firmware change comes of
    // it. The tests use it to put a driver at a version before the first tick.
    void SetVersions(const CVersionNumber& protocol, const CVersionNumber& firmware)
    {
        m_versionProtocol = protocol;
        m_versionFirmware = firmware;
    }
    // Sets the master as if the controller had reported it, again without a notification or a log
    // line.
    void SetMasterField(const CIpAddress& master) { m_master = master; }
    void SetInputField(std::size_t port, std::uint16_t value) { m_inputValues[port] = value; }
};

// The commands waiting in the queue, in queue order. With no worker thread to send them they stay
// there until ClearRequests.
std::vector<std::uint32_t> Commands(const CVessa& vessa)
{
    std::vector<std::uint32_t> commands;
    for (const CVessaMessage& message : vessa.GetQueuedRequests())
        commands.push_back(message.GetCommand());
    return commands;
}

// The payload goes in byte for byte, so a test can also build replies of a wrong length; index1 is
// the port for replies that belong to one.
CVessaMessage Reply(std::uint32_t command, std::vector<std::uint8_t> payload, std::uint16_t index1 = 0)
{
    CVessaMessage reply(command, index1);
    reply.SetDataFromBytes(payload);
    return reply;
}

// Also used to build requests that carry a text, such as the label command 18.
CVessaMessage TextReply(std::uint32_t command, const std::string& text, std::uint16_t index1 = 0)
{
    CVessaMessage reply(command, index1);
    reply.SetText(text);
    return reply;
}

TEST(VessaPollTest, FirstTickOfAnOldProtocolTessor)
{
    CVessaTestOwner owner;
    CProbeVessa tessor(&owner, 6);
    // The constructor itself queues 204, the question for the protocol version, before any tick.
    EXPECT_EQ(Commands(tessor), (std::vector<std::uint32_t>{204}));
    tessor.Tick(kTick);
    // 204 first; the slow poll's own 204 waits behind none, as one already does.
    EXPECT_EQ(Commands(tessor), (std::vector<std::uint32_t>{204, 7, 9, 10, 0, 3, 5, 17, 11, 13, 136, 15}));
    // Polls are not queued again while they still wait.
    for (int i = 0; i < 400; ++i)
        tessor.Tick(kTick);
    // 400 ticks are ten seconds, in which the polls fall due many times over, yet the twelve
    // requests that nobody sends keep their repeats out.
    EXPECT_EQ(tessor.GetRequestCount(), 12u);
}

// One model at one pair of versions, with the exact requests it should queue. Whole lists are
// compared, so a missing, extra or reordered poll fails.
struct PollCase
{
    const char* name;
    std::int32_t model;
    // Decides how the identity is asked for: with 0.6 the models that poll it send a single 205,
    // while with 0.3 the Brendix1 and the Pindle1 ask for 7, 9, 10, 0, 3, 5, 17, 11 and 204 one by
    // one.
    CVersionNumber protocol;
    // Newer firmware brings more polls. For model 7, 1.5.0 adds four 165 and a 179 to what 1.4.9
    // gets, and 1.22.0 adds 335, 342 and 322 as well.
    CVersionNumber firmware;
    std::vector<std::uint32_t> first;  // after clearing, at the first tick
    // After clearing again and 1 s of ticks: the half-second poll's first,
    // then the one-second poll's; a poll still waiting is not queued twice.
    std::vector<std::uint32_t> second;
};

class VessaPollCaseTest : public testing::TestWithParam<PollCase>
{
};

TEST_P(VessaPollCaseTest, QueuesExactlyThePolls)
{
    const PollCase& c = GetParam();
    CVessaTestOwner owner;
    CProbeVessa vessa(&owner, c.model);
    vessa.SetVersions(c.protocol, c.firmware);
    // Drops the 204 from the constructor; where a list still has a 204, the tick queued it.
    vessa.ClearRequests();
    // All polls are due at the first tick, so a single one shows the full set.
    vessa.Tick(kTick);
    EXPECT_EQ(Commands(vessa), c.first);
    vessa.ClearRequests();
    // One second of ticks. The half-second poll falls due twice but shows up once, as its first
    // request is still waiting. The 165 and the identity parts asked one by one have longer
    // periods and stay out.
    for (int i = 0; i < 40; ++i)
        vessa.Tick(kTick);
    EXPECT_EQ(Commands(vessa), c.second);
}

// At the first tick the slower polls are queued before the faster ones, so 179 comes last for
// brendix2_150; afterwards the half-second poll is due first and 179 leads. The 165 comes once per
// port: four times for a Brendix2, eight times for a Pindle. Empty lists are results too: the
// tester is asked nothing, the plinthe just for its label.
const PollCase kPollCases[] = {
    {"brendix2_150", 7, {0, 6, 0}, {1, 5, 0},
     {165, 165, 165, 165, 205, 15, 13, 136, 234, 241, 171, 179},
     {179, 205, 15, 13, 136, 234, 241, 171}},
    {"brendix2_149", 7, {0, 6, 0}, {1, 4, 9},
     {205, 15, 13, 136, 234, 241, 171},
     {205, 15, 13, 136, 234, 241, 171}},
    {"brendix2_122", 7, {0, 6, 0}, {1, 22, 0},
     {165, 165, 165, 165, 205, 15, 13, 136, 234, 241, 171, 335, 342, 179, 322},
     {179, 322, 205, 15, 13, 136, 234, 241, 171, 335, 342}},
    {"tessor_new_protocol", 6, {0, 6, 0}, {1, 9, 0},
     {205, 15, 13, 136, 234, 241, 171, 322},
     {322, 205, 15, 13, 136, 234, 241, 171}},
    {"brendix1_old", 0, {0, 3, 0}, {1, 90, 0},
     {7, 9, 10, 0, 3, 5, 17, 11, 204, 13, 136, 15, 241, 179, 322},
     {179, 322, 15, 241}},
    {"pindle1_old", 1, {0, 3, 0}, {1, 31, 0},
     {7, 9, 10, 0, 3, 5, 17, 11, 204, 165, 165, 165, 165, 165, 165, 165, 165, 241, 180, 179},
     {180, 179, 241}},
    {"pindle2", 9, {0, 6, 0}, {0, 1, 0},
     {165, 165, 165, 165, 165, 165, 165, 165, 205, 234, 241, 171, 335, 342, 180, 179},
     {180, 179, 205, 234, 241, 171, 335, 342}},
    {"horvane_140", 8, {0, 6, 0}, {1, 4, 0},
     {205, 234, 241, 179, 335, 342, 322},
     {179, 322, 205, 234, 241, 335, 342}},
    {"vandro_114", 2, {0, 6, 0}, {1, 14, 0}, {205, 241, 179}, {179, 205, 241}},
    {"wexo", 4, {0, 6, 0}, {1, 0, 0}, {205, 234, 241}, {205, 234, 241}},
    {"tester_new_protocol", 11, {0, 6, 0}, {1, 0, 0}, {}, {}},
    {"plinthe", 13, {0, 3, 0}, {1, 0, 0}, {17}, {}},
};

// The name becomes part of the test's name, so it has to be unique and may hold only letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Models, VessaPollCaseTest, testing::ValuesIn(kPollCases),
                         [](const testing::TestParamInfo<PollCase>& info) { return std::string(info.param.name); });

TEST(VessaPollTest, Brendix2AsksForInputModesEveryFiveSeconds)
{
    CVessaTestOwner owner;
    // Each firmware comes with the number of 165 requests one round should bring: one for each of
    // the four ports from 1.5.0 on, none just below it.
    for (const auto& [firmware, expected] : {std::pair{CVersionNumber(1, 5, 0), 4}, std::pair{CVersionNumber(1, 4, 9), 0}}) {
        CProbeVessa brendix(&owner, 7);
        brendix.SetVersions(CVersionNumber(0, 6, 0), firmware);
        // Quarter seconds add up exactly, so the polls fall on whole seconds.
        std::vector<int> counts;
        for (int i = 0; i <= 40; ++i) {
            // Emptied at the start of each second, so that a count covers that second alone and
            // requests left from an earlier round do not keep the next one out.
            if (i % 4 == 0)
                brendix.ClearRequests();
            brendix.Tick(0.25f);
            int modes = 0;
            for (std::uint32_t command : Commands(brendix))
                modes += command == 165;
            // The fourth tick closes a second. Tick 40 opens the eleventh and is counted at once,
            // which gives the eleven entries compared below.
            if (i % 4 == 3 || i == 40)
                counts.push_back(modes);
        }
        // In the second from 0 s, from 5 s and at 10 s, never in between.
        std::vector<int> wanted(11, 0);
        wanted[0] = wanted[5] = wanted[10] = expected;
        EXPECT_EQ(counts, wanted) << FormatVersionText(firmware);
    }
}

TEST(VessaPollTest, InputsAreNotPolledWhileThisComputerIsMaster)
{
    CVessaTestOwner owner;
    CIpAddress here;
    here.Parse("10.77.0.1");
    // The driver knows this computer by the host's local addresses, so the master set below has to
    // be one of them.
    owner.Host().localAddresses = {here};
    CProbeVessa vandro(&owner, 2);
    vandro.SetVersions(CVersionNumber(0, 6, 0), CVersionNumber(1, 0, 0));
    vandro.SetMasterField(here);
    vandro.ClearRequests();
    vandro.Tick(kTick);
    // What remains is the identity request 205.
    EXPECT_EQ(Commands(vandro), (std::vector<std::uint32_t>{205}));
}

TEST(VessaPollTest, ProfessionalEditionClaimsAndReleases)
{
    CVessaTestOwner owner;
    CIpAddress here;
    here.Parse("10.77.0.1");
    owner.Host().localAddresses = {here};
    // The edition decides whether the driver takes part in mastership at all; the last part of
    // this test repeats the setup with the owner's default edition and expects no 219.
    owner.Host().edition = 14;
    CProbeVessa tessor(&owner, 6);
    tessor.SetVersions(CVersionNumber(0, 6, 0), CVersionNumber(1, 0, 0));
    tessor.ClearRequests();
    // A port this computer wants to play makes the next tick claim the controller, ahead of the
    // polls.
    tessor.SetPortMaster(1, true);
    tessor.Tick(kTick);
    std::vector<CVessaMessage> queued = tessor.GetQueuedRequests();
    ASSERT_FALSE(queued.empty());
    EXPECT_EQ(queued[0].GetCommand(), 219u);
    // 219 serves both ways: without data it claims, with an all-zero address of six bytes, four
    // for the address and two for the port, it releases.
    EXPECT_EQ(queued[0].GetLength(), 0); // claims

    tessor.ClearRequests();
    tessor.SetPortMaster(1, false);
    // Release needs both: no port wanted any more, and the controller still naming this computer
    // as its master.
    tessor.SetMasterField(here);
    for (int i = 0; i < 10; ++i)
        tessor.Tick(kTick);
    int releases = 0;
    for (const CVessaMessage& message : tessor.GetQueuedRequests())
        if (message.GetCommand() == 219) {
            ++releases;
            EXPECT_EQ(message.GetLength(), 6);
            EXPECT_EQ(message.GetAddressRecord().GetHostOrder(), 0u);
        }
    EXPECT_EQ(releases, 1); // once while one waits, not at every tick

    // Sent, its answer not yet handled: not again. Unanswered past the
    // head's timeout: asked again.
    const auto masterRequests = [&tessor] {
        const std::vector<CVessaMessage> queued = tessor.GetQueuedRequests();
        return std::count_if(queued.begin(), queued.end(), [](const CVessaMessage& m) { return m.GetCommand() == 219; });
    };
    // Emptying the queue stands for sending: the release is no longer waiting, but no answer has
    // come.
    tessor.ClearRequests();
    tessor.Tick(kTick);
    EXPECT_EQ(masterRequests(), 0);
    // The wait for the answer is measured on the owner's clock and not summed up from the ticks,
    // so moving the clock alone is enough to pass the timeout.
    owner.Advance(5.5);
    tessor.Tick(kTick);
    EXPECT_EQ(masterRequests(), 1);
    // Answered with another master: nothing more to let go.
    tessor.ClearRequests();
    tessor.HandleReply(Reply(219, {0, 0, 0, 0, 0, 0}));
    owner.Advance(10.0);
    tessor.Tick(kTick);
    EXPECT_EQ(masterRequests(), 0);

    // The counterpart with the default edition: one port is wanted and this computer is the
    // master, but neither a claim nor a release may follow.
    CVessaTestOwner plain;
    plain.Host().localAddresses = {here};
    CProbeVessa other(&plain, 6);
    other.SetVersions(CVersionNumber(0, 6, 0), CVersionNumber(1, 0, 0));
    other.SetMasterField(here);
    other.SetPortMaster(0, true);
    other.Tick(kTick);
    for (const CVessaMessage& message : other.GetQueuedRequests())
        EXPECT_NE(message.GetCommand(), 219u);
}

TEST(VessaQueueTest, DuplicateRules)
{
    CVessaTestOwner owner;
    CProbeVessa vessa(&owner, 6);
    vessa.ClearRequests();
    // A second 15 is dropped while the first waits, as one answer serves both. The label writes
    // with command 18 are both kept, even with the same text.
    vessa.QueueRequest(CVessaMessage(15));
    vessa.QueueRequest(CVessaMessage(15));
    vessa.QueueRequest(TextReply(18, "A"));
    vessa.QueueRequest(TextReply(18, "A"));
    EXPECT_EQ(Commands(vessa), (std::vector<std::uint32_t>{15, 18, 18}));

    CVessaMessage readMode(344);
    // 344 is left out while the firmware is not known to support it, and the rest of the same
    // batch still gets in.
    vessa.QueueRequests({readMode, CVessaMessage(17)});
    EXPECT_EQ(Commands(vessa), (std::vector<std::uint32_t>{15, 18, 18, 17}));
    // With firmware 1.24.0 the same request is accepted.
    vessa.SetVersions(CVersionNumber(0, 6, 0), CVersionNumber(1, 24, 0));
    vessa.QueueRequests({readMode});
    EXPECT_EQ(Commands(vessa).back(), 344u);
}

TEST(VessaReplyTest, FieldsNotificationsAndReports)
{
    CVessaTestOwner owner;
    CProbeVessa brendix(&owner, 7);
    brendix.HandleReply(Reply(0, {1, 2, 3, 4, 5, 6}));
    // The same address a second time changes nothing, which is why NOTIFY_MAC stands only once in
    // the list below.
    brendix.HandleReply(Reply(0, {1, 2, 3, 4, 5, 6}));
    brendix.HandleReply(Reply(3, {255, 255, 0, 0, 0, 0}));
    brendix.HandleReply(Reply(5, {10, 0, 0, 1, 0, 0}));
    brendix.HandleReply(Reply(7, {1, 0, 0, 0}));
    // Major number first, then minor: 1.22. The identity record has them the other way round.
    brendix.HandleReply(Reply(9, {1, 22}));
    brendix.HandleReply(Reply(10, {3, 1}));
    // Numbers come with the low byte first: 0x3039 is 12,345.
    brendix.HandleReply(Reply(11, {0x39, 0x30, 0, 0}));
    brendix.HandleReply(TextReply(17, "Stage"));
    brendix.HandleReply(Reply(204, {0, 6}));
    // Index 2 is the third port, which turns its letter into the A of "DDAD    "; the blanks are
    // the places of ports a Brendix2 does not have.
    brendix.HandleReply(TextReply(165, "ANALOG", 2));
    brendix.HandleReply(TextReply(165, "analog", 6)); // no such port on a Brendix2
    brendix.HandleReply(Reply(180, {5, 0, 0, 0}));
    brendix.HandleReply(Reply(218, {10, 77, 0, 1, 0, 0}));
    EXPECT_EQ(brendix.GetMac(), (std::array<std::uint8_t, 6>{1, 2, 3, 4, 5, 6}));
    EXPECT_EQ(brendix.GetSubnet().GetHostOrder(), 0xFFFF0000u);
    EXPECT_EQ(brendix.GetRouter().GetHostOrder(), 0x0A000001u);
    EXPECT_EQ(brendix.GetVariant(), 1);
    EXPECT_EQ(brendix.GetVersionFirmware(), CVersionNumber(1, 22, 0));
    EXPECT_EQ(brendix.GetVersionPcb(), CVersionNumber(3, 1, 0));
    EXPECT_EQ(brendix.GetSerial(), 12345u);
    EXPECT_EQ(brendix.GetLabel(), "Stage");
    EXPECT_TRUE(brendix.GetAnswered());
    EXPECT_EQ(brendix.GetVersionProtocol(), CVersionNumber(0, 6, 0));
    EXPECT_EQ(brendix.GetChunkSize(), 1074u);
    EXPECT_EQ(brendix.GetPortModes(), "DDAD    ");
    EXPECT_EQ(brendix.GetOutputMask(), 5u);
    EXPECT_EQ(FormatIpAddress(brendix.GetMaster()), "10.77.0.1");
    // A first version replaces an unknown one, which does not count as a change.
    EXPECT_FALSE(brendix.GetFirmwareChanged());
    // The notifications follow the order of the replies, one for each value that changed.
    EXPECT_EQ(owner.Notifications(),
              (std::vector<std::uint32_t>{NOTIFY_MAC, NOTIFY_SUBNET, NOTIFY_ROUTER, NOTIFY_VARIANT,
                                          NOTIFY_VERSION_FIRMWARE, NOTIFY_VERSION_PCB, NOTIFY_SERIAL, NOTIFY_LABEL,
                                          NOTIFY_VERSION_PROTOCOL, NOTIFY_PORT_MODES, NOTIFY_OUTPUTS, NOTIFY_MASTER}));
    // Fourteen replies, but the driver reports only once that the controller has answered.
    ASSERT_EQ(owner.Reports(ECommand::ccGetAnswered).size(), 1u);
    EXPECT_EQ(owner.m_notified.front().GetObjectType(), EObjectType::Vessa);
    // The index the owner gives this driver, the same 2 that stands in the driver's log line.
    EXPECT_EQ(owner.m_notified.front().GetIndex0(), 2);

    // Wrong lengths read as zero.
    owner.m_notified.clear();
    // One byte too many is enough to refuse the address; falling back to zeros is a change and is
    // notified like any other.
    brendix.HandleReply(Reply(0, {1, 2, 3, 4, 5, 6, 7}));
    brendix.HandleReply(Reply(11, {1, 2, 3}));
    EXPECT_EQ(brendix.GetMac(), (std::array<std::uint8_t, 6>{}));
    EXPECT_EQ(brendix.GetSerial(), 0u);
    EXPECT_EQ(owner.Notifications(), (std::vector<std::uint32_t>{NOTIFY_MAC, NOTIFY_SERIAL}));
}

TEST(VessaReplyTest, FlagsAreReportedWhenTheyChange)
{
    CVessaTestOwner owner;
    CProbeVessa vessa(&owner, 6);
    const std::pair<std::uint32_t, std::int32_t> flags[] = {
        {234, ECommand::ccGetDhcp}, {335, ECommand::ccGetIndicator}, {342, ECommand::ccGetLock}};
    for (const auto& [command, report] : flags) {
        // Any value but zero means set, so the 7 after this 1 changes nothing. The three bytes
        // that follow have the wrong length and read as zero, which brings the second report, now
        // false.
        vessa.HandleReply(Reply(command, {1, 0, 0, 0}));
        vessa.HandleReply(Reply(command, {7, 0, 0, 0}));
        vessa.HandleReply(Reply(command, {1, 0, 0}));
        const auto reports = owner.Reports(report);
        ASSERT_EQ(reports.size(), 2u) << command;
        EXPECT_TRUE(reports[0].PeekValue().GetBool());
        EXPECT_FALSE(reports[1].PeekValue().GetBool());
    }
    vessa.HandleReply(Reply(70, {3, 0, 0, 0}));
    ASSERT_EQ(owner.Reports(ECommand::ccGetShowControlCount).size(), 1u);
    // The port follows the address with its low byte first: 0x1936 is 6454.
    vessa.HandleReply(Reply(241, {10, 77, 1, 255, 0x36, 0x19}));
    const auto destination = owner.Reports(ECommand::ccGetArtnetDestination);
    ASSERT_EQ(destination.size(), 1u);
    EXPECT_EQ(destination[0].PeekValue().GetIpAddress().GetPort(), 6454);
}

TEST(VessaReplyTest, TimecodeIsReportedWithBothInputsEveryTime)
{
    CVessaTestOwner owner;
    CProbeVessa vessa(&owner, 6);
    vessa.HandleReply(TextReply(322, "01:02:03:04"));
    // The same timecode again is reported again, unlike the flags, which are reported only on a
    // change.
    vessa.HandleReply(TextReply(322, "01:02:03:04"));
    // An hour of 25 is no timecode: nothing is reported and the last good one stays.
    vessa.HandleReply(TextReply(322, "25:00:00:00"));
    EXPECT_EQ(vessa.GetTimecode().ToText(), "01:02:03:04");
    const auto reports = owner.Reports(ECommand::ccGetTimecode);
    ASSERT_EQ(reports.size(), 2u);
    EXPECT_EQ(reports[0].PeekValue().GetTimecode().ToText(), "01:02:03:04");
    // The second value belongs to the other input, which has heard nothing and stands at zero.
    EXPECT_EQ(reports[0].PeekValue2().GetTimecode().ToText(), "00:00:00:00");
    EXPECT_EQ(owner.Notifications(), (std::vector<std::uint32_t>{NOTIFY_TIMECODE, NOTIFY_TIMECODE}));
}

TEST(VessaReplyTest, FirmwareChangedOnlyBetweenTwoKnownVersions)
{
    CVessaTestOwner owner;
    CProbeVessa vessa(&owner, 6);
    vessa.HandleReply(Reply(9, {1, 25}));
    EXPECT_FALSE(vessa.GetFirmwareChanged());
    vessa.HandleReply(Reply(9, {1}));  // malformed: 0.0.0
    EXPECT_FALSE(vessa.GetFirmwareChanged());
    vessa.HandleReply(Reply(9, {1, 25}));
    EXPECT_FALSE(vessa.GetFirmwareChanged());
    // Here both sides are known, 1.25 and now 1.26. The earlier replies of 1.25 each followed
    // 0.0.0, at the start and after the malformed reply, and so did not count.
    vessa.HandleReply(Reply(9, {1, 26}));
    EXPECT_TRUE(vessa.GetFirmwareChanged());
}

// Builds the answer to 205. The driver takes it at 100 bytes; another size gives a record it has
// to refuse. The size must be at least 54, as the fields up to byte 53 are written without a
// check.
std::vector<std::uint8_t> IdentityRecord(std::size_t size, std::uint8_t firmwareMinor)
{
    std::vector<std::uint8_t> record(size, 0);
    const std::string label = "Rig left";
    // The label stands at the front and ends at the zeros the record is filled with.
    std::copy(label.begin(), label.end(), record.begin());
    // Addresses are stored last byte first here, the reverse of the single replies to 3 and 5.
    record[20] = 0; record[21] = 0; record[22] = 255; record[23] = 255; // 255.255.0.0
    record[24] = 1; record[25] = 0; record[26] = 77; record[27] = 10;  // 10.77.0.1
    record[32] = 2;                                                     // variant
    // Low byte first: 0x2710 is 10,000.
    record[36] = 0x10; record[37] = 0x27;                              // serial 10000
    for (int i = 0; i < 6; ++i)
        record[40 + i] = std::uint8_t(0xA0 + i);
    // In the record the minor number comes before the major one, so 25 and 1 read as 1.25, 4 and 2
    // as 2.4, and 6 and 0 as 0.6.
    record[46] = firmwareMinor; record[47] = 1;
    record[48] = 4; record[49] = 2;
    record[50] = 6; record[51] = 0;
    // Low byte first: 9 + 1 * 256 = 265.
    record[52] = 9; record[53] = 1;                                    // 265 show-control entries
    return record;
}

TEST(VessaReplyTest, IdentityRecord)
{
    CVessaTestOwner owner;
    CProbeVessa vessa(&owner, 6);
    // One byte short: no field is taken over, and the protocol falls back to 0.3.0, with which the
    // driver asks for the parts of the identity one by one.
    vessa.HandleReply(Reply(205, IdentityRecord(99, 25)));
    EXPECT_EQ(vessa.GetVersionProtocol(), CVersionNumber(0, 3, 0));
    EXPECT_EQ(vessa.GetLabel(), "");
    EXPECT_EQ(owner.Notifications(), (std::vector<std::uint32_t>{NOTIFY_VERSION_PROTOCOL}));

    owner.m_notified.clear();
    vessa.HandleReply(Reply(205, IdentityRecord(100, 25)));
    EXPECT_EQ(vessa.GetLabel(), "Rig left");
    EXPECT_EQ(vessa.GetVariant(), 2);
    EXPECT_EQ(vessa.GetSerial(), 10000u);
    EXPECT_EQ(FormatIpAddress(vessa.GetSubnet()), "255.255.0.0");
    EXPECT_EQ(FormatIpAddress(vessa.GetRouter()), "10.77.0.1");
    EXPECT_EQ(vessa.GetMac()[5], 0xA5);
    EXPECT_EQ(vessa.GetVersionFirmware(), CVersionNumber(1, 25, 0));
    EXPECT_EQ(vessa.GetVersionPcb(), CVersionNumber(2, 4, 0));
    EXPECT_EQ(vessa.GetVersionProtocol(), CVersionNumber(0, 6, 0));
    EXPECT_EQ(vessa.GetShowControlCount(), 265u);
    // The order in which the driver takes the fields over, not their order in the record. The
    // show-control count has no notification in this list.
    EXPECT_EQ(owner.Notifications(),
              (std::vector<std::uint32_t>{NOTIFY_LABEL, NOTIFY_VARIANT, NOTIFY_MAC, NOTIFY_SERIAL, NOTIFY_SUBNET,
                                          NOTIFY_ROUTER, NOTIFY_VERSION_FIRMWARE, NOTIFY_VERSION_PCB,
                                          NOTIFY_VERSION_PROTOCOL}));
    // The refused record left the firmware unknown, so 1.25 is a first version; only the 1.26
    // after it is a change.
    EXPECT_FALSE(vessa.GetFirmwareChanged());
    vessa.HandleReply(Reply(205, IdentityRecord(100, 26)));
    EXPECT_TRUE(vessa.GetFirmwareChanged());
}

TEST(VessaStateTest, ProgressAndIdle)
{
    CVessaTestOwner owner;
    // A model without defaults of its own: nothing is queued.
    CProbeVessa vessa(&owner, 4);
    vessa.ClearRequests();
    // Applying defaults starts a progress display whose base is the number of requests queued for
    // it, here none.
    CMacro defaults(EObjectType::Vessa, ECommand::ccApplyDefaults);
    vessa.HandleMacro(defaults);
    EXPECT_EQ(vessa.GetState(), 7);
    EXPECT_EQ(vessa.GetProgressBase(), 0u);
    vessa.Tick(kTick);
    EXPECT_EQ(vessa.GetStatusText(), "100%"); // nothing to write is all written
    // 41 ticks are just over a second, for which the finished 100% stays on show before the driver
    // goes idle and the text is cleared.
    for (int i = 0; i < 41; ++i)
        vessa.Tick(kTick);
    EXPECT_EQ(vessa.GetState(), 0);
    EXPECT_EQ(vessa.GetStatusText(), "");

    vessa.SetState(2);
    vessa.ClearRequests();
    for (int i = 0; i < 10; ++i)
        vessa.QueueRequest(CVessaMessage(18, static_cast<std::uint16_t>(i)));
    // Ten of forty requests left means three quarters are done: 1 - 10/40 = 0.75.
    vessa.ShowProgress(1.0f - 10.0f / 40.0f);
    EXPECT_EQ(vessa.GetStatusText(), "75%");
    // More requests than at the start would give a negative share, which is shown as 0%.
    vessa.ShowProgress(-2.0f);
    EXPECT_EQ(vessa.GetStatusText(), "0%");
}

// The I/O thread may hold a driver's answers back briefly to read them with
// others only while the driver polls with a round's worth of requests: a
// transfer state or a long queue (a download) keeps it reading at once.
TEST(VessaStateTest, AnswersMayWaitOnlyWhilePollingWithAShortQueue)
{
    // The limit lies between 32 and 33 waiting requests. A transfer state rules waiting out
    // whatever the queue holds, even nothing, as the backup case shows.
    struct SCase
    {
        std::int32_t state;
        int queued;
        bool patient;
    };
    const SCase cases[] = {
        {CVessa::kIdle, 0, true},           {CVessa::kIdle, 32, true},
        {CVessa::kIdle, 33, false},         {CVessa::kCalibration, 5, true},
        {CVessa::kFirmwarePrepare, 5, true}, {CVessa::kBackup, 0, false},
        {CVessa::kRestore, 1, false},       {CVessa::kFirmwareUpload, 1, false},
        {CVessa::kApplyDefaults, 1, false},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE("state " + std::to_string(c.state) + ", " + std::to_string(c.queued) + " queued");
        CVessaTestOwner owner;
        CProbeVessa vessa(&owner, 6);
        vessa.ClearRequests();
        vessa.SetState(c.state);
        // Cleared a second time because entering a state may queue requests of its own; the queue
        // must hold exactly the number the case names.
        vessa.ClearRequests();
        // Command 18 with a different index each time, so that no request is dropped as a
        // duplicate; the assertion after the loop makes sure of it.
        for (int i = 0; i < c.queued; ++i)
            vessa.QueueRequest(CVessaMessage(18, static_cast<std::uint16_t>(i)));
        ASSERT_EQ(vessa.GetRequestCount(), static_cast<std::size_t>(c.queued));
        EXPECT_EQ(vessa.IsIoPatient(), c.patient);
        // Back to polling with the queue emptied, it may wait again.
        vessa.SetState(CVessa::kIdle);
        vessa.ClearRequests();
        EXPECT_TRUE(vessa.IsIoPatient());
    }
}

TEST(VessaStateTest, BackupDots)
{
    CVessaTestOwner owner;
    CProbeVessa vessa(&owner, 6);
    vessa.SetState(1);
    std::vector<std::string> texts;
    for (int i = 0; i < 8; ++i) {
        vessa.QueueRequest(TextReply(18, "x" + std::to_string(i))); // keeps the state
        // 21 ticks are 0.525 s, just over the half second between two steps, so each round moves
        // the display by one. After six dots it is blank for a step and starts again.
        for (int t = 0; t < 21; ++t)
            vessa.Tick(kTick);
        texts.push_back(vessa.GetStatusText());
    }
    EXPECT_EQ(texts, (std::vector<std::string>{".", "..", "...", "....", ".....", "......", "", "."}));
}

// The DMX input ports a mirror asks for are the letters of the ports the
// controller reports as inputs; a Pindle's one port answers with a word and
// a Brendix1's is always its input.
TEST(VessaMacroTest, DmxInputPortsAreTheLettersOfTheInputs)
{
    struct Row
    {
        std::int32_t model;
        const char* reply; // nullptr: no DmxGetPorts answer at all
        const char* letters;
        bool notified;
    };
    const Row rows[] = {
        {6, nullptr, "", false},  {6, "oooo", "", false},  {6, "IoIo", "AC", true}, {6, "oooI", "D", true},
        {7, "iI", "B", true},     {9, "Input", "A", true}, {9, "i", "A", true},     {9, "Output", "", false},
        {1, "INPUT", "A", true},  {0, nullptr, "A", false}, {0, "oo", "A", false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::to_string(row.model) + " " + (row.reply ? row.reply : "-"));
        CVessaTestOwner owner;
        CProbeVessa vessa(&owner, row.model);
        // Leaves out anything heard while the driver was built, so that the count belongs to the
        // reply alone.
        owner.m_notified.clear();
        if (row.reply)
            vessa.HandleReply(TextReply(171, row.reply));
        const std::vector<std::uint32_t> heard = owner.Notifications();
        EXPECT_EQ(std::count(heard.begin(), heard.end(), std::uint32_t(NOTIFY_DMX_PORTS)), row.notified ? 1 : 0);
        // Answered at once from what the last reply left, with no request to the controller in
        // between.
        vessa.HandleMacro(CMacro(EObjectType::Vessa, ECommand::ccGetDmxInputPorts));
        ASSERT_EQ(owner.m_batches.size(), 1u);
        const CArgument& answer = owner.m_batches[0].At(0).PeekValue();
        // Without inputs the answer is an empty string and not a missing value.
        EXPECT_EQ(answer.GetKind(), ArgumentKind::String);
        EXPECT_EQ(answer.GetString(), row.letters);
    }
}

// The models with switched outputs answer the mirror's question for them
// with the mask GpoGetAll last reported, and tell it when the mask changes;
// the others have no outputs to answer for.
TEST(VessaMacroTest, OutputsAreTheMaskGpoGetAllReported)
{
    struct Row
    {
        std::int32_t model;
        bool answers;
    };
    // Models 1, 2, 3 and 9 have switched outputs; the other four must stay silent.
    const Row rows[] = {{1, true}, {2, true}, {3, true}, {9, true}, {0, false}, {6, false}, {7, false}, {8, false}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.model);
        CVessaTestOwner owner;
        CProbeVessa vessa(&owner, row.model);
        // Asks for the mask and gives nothing when the driver does not answer, which keeps "no
        // outputs" apart from a mask of 0.
        const auto outputs = [&]() -> std::optional<std::uint32_t> {
            owner.m_batches.clear();
            CMacro request(EObjectType::Vessa, ECommand::ccGetOutputs);
            // Not the driver's own index: the answer has to carry the index of the question.
            request.SetIndex0(3);
            vessa.HandleMacro(request);
            if (owner.m_batches.empty())
                return std::nullopt;
            EXPECT_EQ(owner.m_batches.size(), 1u);
            const CMacro& answer = owner.m_batches[0].At(0);
            EXPECT_EQ(answer.GetCommand(), ECommand::ccGetOutputs);
            EXPECT_EQ(answer.GetIndex0(), 3);
            EXPECT_EQ(answer.PeekValue().GetKind(), ArgumentKind::Unsigned);
            return answer.PeekValue().GetUnsigned();
        };
        // Counts since the last clearing, so the expected numbers below add up: 1, still 1, then
        // 2.
        const auto outputNotices = [&] {
            const std::vector<std::uint32_t> heard = owner.Notifications();
            return std::count(heard.begin(), heard.end(), std::uint32_t(NOTIFY_OUTPUTS));
        };
        if (!row.answers) {
            // Even a model without outputs is sent a mask, to show that the reply does not make it
            // answer.
            vessa.HandleReply(Reply(180, {0x05, 0, 0, 0}));
            EXPECT_EQ(outputs(), std::nullopt);
            continue;
        }
        // Before any reply the mask is 0, and the question is answered all the same.
        EXPECT_EQ(outputs(), 0u);
        owner.m_notified.clear();
        // Low byte first, so the 0x80 at the end is the top bit: 0x80000005, a value that would
        // turn negative if it were handled as a signed number.
        vessa.HandleReply(Reply(180, {0x05, 0, 0, 0x80}));
        EXPECT_EQ(outputNotices(), 1);
        EXPECT_EQ(outputs(), 0x80000005u);
        // The same mask again tells nothing new.
        vessa.HandleReply(Reply(180, {0x05, 0, 0, 0x80}));
        EXPECT_EQ(outputNotices(), 1);
        // Switching everything off is a change like any other.
        vessa.HandleReply(Reply(180, {0, 0, 0, 0}));
        EXPECT_EQ(outputNotices(), 2);
        EXPECT_EQ(outputs(), 0u);
    }
}

TEST(VessaMacroTest, GettersAnswerOnceEach)
{
    CVessaTestOwner owner;
    CProbeVessa vessa(&owner, 6);
    vessa.HandleReply(TextReply(17, "Foh"));
    const std::int32_t getters[] = {ECommand::GetLabel, ECommand::ccGetLock, ECommand::GetState,
                                    ECommand::ccGetVersionPcb, ECommand::ccGetDmxInputPorts, ECommand::ccGetVersion,
                                    ECommand::ccGetMaster, ECommand::ccGetStatusText, ECommand::ccGetIp,
                                    ECommand::ccGetSubnet, ECommand::ccGetMac, ECommand::ccGetSerial,
                                    ECommand::ccGetVariant, ECommand::ccGetRouter, ECommand::ccGetModel,
                                    ECommand::ccGetShowControlCount, ECommand::ccGetPortModes,
                                    ECommand::ccGetInputValue, ECommand::ccGetVersionProtocol,
                                    ECommand::ccGetRecorderMemoryCount, ECommand::ccGetArtnetDestination,
                                    ECommand::ccGetDhcp, ECommand::ccGetAnswered, ECommand::ccGetClockRunning,
                                    ECommand::ccGetIndicator};
    for (std::int32_t command : getters) {
        // The batches pile up until cleared, so each getter is looked at alone.
        owner.m_batches.clear();
        CMacro request(EObjectType::Vessa, command);
        // Both indices have to come back in the answer; index1 also picks the input for
        // ccGetInputValue, where 1 is within range.
        request.SetIndex0(2);
        request.SetIndex1(1);
        vessa.HandleMacro(request);
        ASSERT_EQ(owner.m_batches.size(), 1u) << command;
        ASSERT_EQ(owner.m_batches[0].GetCount(), 1u) << command;
        const CMacro& answer = owner.m_batches[0].At(0);
        EXPECT_EQ(answer.GetCommand(), command);
        EXPECT_EQ(answer.GetIndex0(), 2);
        EXPECT_EQ(answer.GetIndex1(), 1);
    }
    owner.m_batches.clear();
    CMacro label(EObjectType::Vessa, ECommand::GetLabel);
    vessa.HandleMacro(label);
    EXPECT_EQ(owner.m_batches.at(0).At(0).PeekValue().GetString(), "Foh");
    CMacro model(EObjectType::Vessa, ECommand::ccGetModel);
    vessa.HandleMacro(model);
    // The batches were not cleared between the two questions, so the model's answer is the second
    // one.
    EXPECT_EQ(owner.m_batches.at(1).At(0).PeekValue().GetUnsigned(), 6u);

    owner.m_batches.clear();
    CMacro outside(EObjectType::Vessa, ECommand::ccGetInputValue);
    // Index 8 lies outside the inputs, and 9999 is no command the driver knows. Both are passed
    // over without any answer, not answered with a zero.
    outside.SetIndex1(8);
    vessa.HandleMacro(outside);
    vessa.HandleMacro(CMacro(EObjectType::Vessa, 9999));
    EXPECT_TRUE(owner.m_batches.empty());
}

TEST(VessaMacroTest, SettersQueueTheirRequests)
{
    CVessaTestOwner owner;
    CProbeVessa vessa(&owner, 6);
    // ccSetIp queues nothing while the serial is 0, as the next test shows, so one has to be known
    // first.
    vessa.HandleReply(Reply(11, {1, 0, 0, 0})); // the serial is known
    vessa.ClearRequests();
    CIpAddress address;
    // The port shows up in the payloads low byte first: 16946 is 0x4232, sent as 0x32, 0x42.
    address.Parse("10.77.1.9:16946");

    auto with = [](std::int32_t command, const CArgument& value) {
        CMacro macro(EObjectType::Vessa, command);
        macro.SetValue(value);
        return macro;
    };
    vessa.HandleMacro(with(ECommand::SetLabel, CArgument::CArgumentOfString("Left")));
    vessa.HandleMacro(with(ECommand::ccSetLock, CArgument::CArgumentOfBool(true)));
    vessa.HandleMacro(CMacro(EObjectType::Vessa, ECommand::ccBlink));
    vessa.HandleMacro(CMacro(EObjectType::Vessa, ECommand::ccReset));
    vessa.HandleMacro(with(ECommand::ccSetIp, CArgument::CArgumentOfIpAddress(address)));
    vessa.HandleMacro(with(ECommand::ccSetSubnet, CArgument::CArgumentOfIpAddress(address)));
    vessa.HandleMacro(with(ECommand::ccSetMac, CArgument::CArgumentOfMacAddress({1, 2, 3, 4, 5, 6})));
    vessa.HandleMacro(with(ECommand::ccSetSerial, CArgument::CArgumentOfUnsigned(0x01020304)));
    vessa.HandleMacro(with(ECommand::ccSetRouter, CArgument::CArgumentOfIpAddress(address)));
    vessa.HandleMacro(CMacro(EObjectType::Vessa, ECommand::ccClearShowControl));
    vessa.HandleMacro(with(ECommand::ccSetArtnetDestination, CArgument::CArgumentOfIpAddress(address)));
    vessa.HandleMacro(with(ECommand::ccSetDhcp, CArgument::CArgumentOfBool(false)));
    using Bytes = std::vector<std::uint8_t>;
    // The requests in the order of the macros. The address bytes go out in reading order, the
    // numbers low byte first, so the serial 0x01020304 becomes 4, 3, 2, 1. A flag takes four
    // bytes.
    const std::vector<std::pair<std::uint32_t, Bytes>> expected = {
        {18, {'L', 'e', 'f', 't'}},
        {343, {1, 0, 0, 0}},
        {22, {}},
        {296, {}},
        {2, {10, 77, 1, 9, 0x32, 0x42}},
        {4, {10, 77, 1, 9, 0x32, 0x42}},
        {1, {1, 2, 3, 4, 5, 6}},
        {12, {4, 3, 2, 1}},
        {6, {10, 77, 1, 9, 0x32, 0x42}},
        {71, {}},
        {242, {10, 77, 1, 9, 0x32, 0x42}},
        {235, {0, 0, 0, 0}},
    };
    const std::vector<CVessaMessage> queued = vessa.GetQueuedRequests();
    // Asserted, because the loop indexes both lists by the same position.
    ASSERT_EQ(queued.size(), expected.size());
    for (std::size_t i = 0; i < queued.size(); ++i) {
        EXPECT_EQ(queued[i].GetCommand(), expected[i].first) << i;
        EXPECT_EQ(Bytes(queued[i].GetData(), queued[i].GetData() + queued[i].GetLength()), expected[i].second) << i;
    }
    EXPECT_TRUE(owner.m_batches.empty()); // setters answer nothing
    EXPECT_EQ(vessa.GetLabel(), "");      // nor change the driver before the controller replies
}

TEST(VessaMacroTest, SetIpWithoutSerialQueuesNothing)
{
    CVessaTestOwner owner;
    CProbeVessa vessa(&owner, 6);
    // Takes out the 204 queued by the constructor, so that any request left at the end would come
    // from the macro.
    vessa.ClearRequests();
    CMacro macro(EObjectType::Vessa, ECommand::ccSetIp);
    CIpAddress address;
    address.Parse("10.77.1.9");
    macro.SetValue(CArgument::CArgumentOfIpAddress(address));
    vessa.HandleMacro(macro);
    EXPECT_EQ(vessa.GetRequestCount(), 0u);
}

TEST(VessaTest, MasterAddressIsLoggedOnce)
{
    // Set up before the driver, so that nothing the driver logs is missed.
    CLogCapture log;
    CVessaTestOwner owner;
    owner.Host().edition = 10;
    CProbeVessa vessa(&owner, 7);
    vessa.HandleReply(Reply(219, {10, 77, 0, 1, 0, 0}));
    // Both 218 and 219 bring the master. This one names the address already known, so it adds no
    // second line.
    vessa.HandleReply(Reply(218, {10, 77, 0, 1, 0, 0}));
    EXPECT_EQ(CLogCapture::Get(),
              (std::vector<std::string>{"[Vessa/2] Master of Sollen2 at 127.0.0.5 is set to 10.77.0.1"}));
}

TEST(VessaTest, PortsAndOrder)
{
    CVessaTestOwner owner;
    CProbeVessa tessor(&owner, 6);
    tessor.SetPortMaster(3, true);
    // Port 4 is past the four ports of a Tessor, 0 to 3; setting it has no effect that IsPortInUse
    // would show.
    tessor.SetPortMaster(4, true);
    EXPECT_TRUE(tessor.IsPortInUse(3));
    EXPECT_FALSE(tessor.IsPortInUse(4));
    CProbeVessa vandro(&owner, 2);
    vandro.SetPortMaster(0, true);
    // For this model not even port 0 counts as in use, although it was set just before.
    EXPECT_FALSE(vandro.IsPortInUse(0));
    CVessa low(&owner, CIpAddress::Loopback(), 6);
    EXPECT_TRUE(CVessa::IsAddressBefore(&low, &tessor));
    EXPECT_FALSE(CVessa::IsAddressBefore(&tessor, &low));
    EXPECT_FALSE(CVessa::IsAddressBefore(&tessor, &tessor));
    // Without an owner there is no index to ask for, so the driver gives -1; its constructor has
    // to accept the null owner as well.
    EXPECT_EQ(CVessa(nullptr, CIpAddress(), 6).GetIndex(), -1);
}

} // namespace
