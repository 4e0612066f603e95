// The first-generation Brendix driver: its engine-thread side with a manual
// clock (calibration and drift in the model's own number form, the
// identity's date, MIDI input, the console cue, the default list, the
// production test and the live recording), and its DMX output as a
// simulated controller receives it in a private network.
#include "engine/controllers/Brendix.h"

#include "../midi/MidiMapRig.h"
#include "../vessa/FakeVessaLink.h"
#include "engine/EnginePart.h"
#include "engine/controllers/ControllerRig.h"
#include "engine/controllers/RecordingDecoder.h"
#include "engine/controllers/VessaTestOwner.h"
#include "engine/vocabulary/Command.h"
#include "engine/vocabulary/Notification.h"
#include "engine/vocabulary/ObjectType.h"
#include "support/controllers/ControllerSimulator.h"
#include "utils/argument/Argument.h"
#include "utils/midi/MidiEvent.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <string>
#include <thread>
#include <vector>

namespace {

// Seconds per engine tick, so 40 ticks make one second; the network tests count their repeat
// intervals in these ticks.
constexpr float kTick = 0.025f;

// Nothing here checks the parse, so pass only well-formed literals, with or without a port.
CIpAddress Address(const char* text)
{
    CIpAddress address;
    address.Parse(text);
    return address;
}

// A Brendix whose master and firmware the test sets as answers would; its
// worker talks to an address where nothing listens unless a test hosts one.
class CProbeBrendix : public CBrendix
{
public:
    explicit CProbeBrendix(CVessaOwner* owner, const char* address = "127.0.0.77:16946")
        : CBrendix(owner, Address(address))
    {
    }
    // Writes the field directly. SetMasterAddress would also log and notify, which the DMX tests
    // don't want mixed in.
    void SetMasterField(const char* master) { m_master = Address(master); }
    // The recording header carries this version, so the recording test sets it before anything is
    // sent.
    void SetFirmware(const CVersionNumber& firmware) { m_versionFirmware = firmware; }
};

// Builds an answer as if it had come from the controller. Tests hand it straight to HandleReply or
// HandleIdentify, so no network or worker timing is involved.
CVessaMessage Reply(std::uint32_t command, std::vector<std::uint8_t> payload, std::uint16_t index1 = 0)
{
    CVessaMessage reply(command, index1);
    reply.SetDataFromBytes(payload);
    return reply;
}

// Lowest byte first: 131071 is 0x1FFFF and becomes FF FF 01 00. Shifting the value, not copying
// its memory, keeps the result the same on any host.
std::vector<std::uint8_t> Little(std::uint32_t value)
{
    return {std::uint8_t(value), std::uint8_t(value >> 8), std::uint8_t(value >> 16), std::uint8_t(value >> 24)};
}

std::vector<std::uint8_t> Payload(const CVessaMessage& message)
{
    return std::vector<std::uint8_t>(message.GetData(), message.GetData() + message.GetPayloadSize());
}

// The characters alone, without a terminating zero, which is how the tests expect text payloads to
// be sent.
std::vector<std::uint8_t> Bytes(const std::string& text)
{
    return std::vector<std::uint8_t>(text.begin(), text.end());
}

// The queued requests after the protocol request every driver starts with.
std::vector<CVessaMessage> Requests(const CVessa& vessa)
{
    // Only a 204 at the very front is dropped; one further back stays in the list and would show
    // up in a test's count. Call ClearRequests first when a test wants just the requests of its
    // next step.
    std::vector<CVessaMessage> requests = vessa.GetQueuedRequests();
    if (!requests.empty() && requests.front().GetCommand() == 204)
        requests.erase(requests.begin());
    return requests;
}

// Flattens the batches into one list in the order they were sent. Nothing here empties the owner's
// batches, so the list covers everything since the owner was created, and a fresh owner per case
// keeps the counts at 1.
std::vector<CMacro> Answers(const CVessaTestOwner& owner)
{
    std::vector<CMacro> answers;
    for (const CMacroBatch& batch : owner.m_batches)
        for (std::uint32_t i = 0; i < batch.GetCount(); ++i)
            answers.push_back(batch.Get(i));
    return answers;
}

CMacro Ask(std::int32_t command)
{
    CMacro macro(EObjectType::Vessa, command);
    macro.SetIndex0(2);
    return macro;
}

// With a start position of 0, rfind can match only at the beginning, so this is a starts-with
// test. The tests that call it create a CLogCapture first.
std::vector<std::string> LogLines(const std::string& prefix)
{
    std::vector<std::string> found;
    for (const std::string& line : CLogCapture::Get())
        if (line.rfind(prefix, 0) == 0)
            found.push_back(line);
    return found;
}

// Covers one reply's whole path: decoding, the stored value, the notification on a change, and the
// answer to a later ccGetCalibration macro.
TEST(BrendixCalibration, RepliesReadTheModelsOwnForm)
{
    struct SCase
    {
        std::vector<std::uint8_t> payload;
        float calibration;
    };
    // The low 17 bits are the magnitude in units of 1/131071 and bit 17 (0x20000) is the sign. So
    // 0x20000 | 65535 reads as -65535/131071, about -0.5, and a sign bit with no magnitude
    // compares equal to 0.
    const SCase cases[] = {
        {Little(131071), 1.0f},
        {Little(0x20000 | 65535), -65535.0f / 131071.0f},
        {Little(0), 0.0f},
        {Little(0x20000), 0.0f},
        {Little(0x40000 | 131071), 1.0f}, // bits above the sign are no part of it
        {{0xFF, 0xFF, 0x01}, 0.0f},      // three bytes count as 0
    };
    for (const SCase& c : cases) {
        CVessaTestOwner owner;
        CProbeBrendix brendix(&owner);
        // 7 decodes to about 0.00005, which none of the cases yields. Without it, the rows that
        // decode to 0 might match the starting value and give no notification.
        brendix.HandleReply(Reply(19, Little(7))); // away from every case first
        owner.m_notified.clear();
        brendix.HandleReply(Reply(19, c.payload));
        EXPECT_FLOAT_EQ(brendix.GetCalibration(), c.calibration);
        EXPECT_EQ(owner.Notifications(), (std::vector<std::uint32_t>{NOTIFY_CALIBRATION}));
        brendix.HandleReply(Reply(19, c.payload));
        EXPECT_EQ(owner.Notifications().size(), 1u) << "the same value again notifies nothing";
        brendix.HandleMacro(Ask(ECommand::ccGetCalibration));
        ASSERT_EQ(Answers(owner).size(), 1u);
        EXPECT_FLOAT_EQ(Answers(owner)[0].PeekValue().GetFloat(), c.calibration);
    }
    // The exact value is -0.4999962, about 0.0000038 away from -0.5, hence a tolerance and not an
    // equality.
    EXPECT_NEAR(CBrendix::DecodeCalibration(0x20000 | 65535), -0.5f, 1e-5f);
}

// A measurement over the controller's and the reference clock gives the
// drift; applying it sends the model's number as text, or nothing at all
// for a drift that has no such number.
TEST(BrendixCalibration, MeasuredDriftIsAppliedAsText)
{
    struct SCase
    {
        std::uint32_t calibration;
        int controllerSeconds; // from 10:00:00
        int referenceSeconds;
        float drift;
        const char* sent; // null: nothing sent, one log line
    };
    // The drift follows controller seconds divided by reference seconds, minus 1, with the
    // calibration already in force carried in: 50/100 gives -0.5, and a calibration of 1 with
    // equal clocks stays at 1. The number sent is cut, not rounded: 0.5 * 131071 is 65535.5,
    // becomes 65535, and with the sign bit 196607.
    const SCase cases[] = {
        {0, 50, 100, -0.5f, "196607"},
        {0, 125, 100, 0.25f, "32767"},
        {131071, 100, 100, 1.0f, nullptr},          // magnitude 1 would need the sign bit
        {0, 250, 100, 1.5f, nullptr},
        {0, 10, 0, std::numeric_limits<float>::infinity(), nullptr}, // equal reference times
        {0, 0, 0, std::numeric_limits<float>::quiet_NaN(), nullptr},
        {0, 100, 100, 0.0f, "0"},
    };
    for (const SCase& c : cases) {
        CLogCapture log;
        CVessaTestOwner owner;
        CProbeBrendix brendix(&owner);
        brendix.HandleReply(Reply(19, Little(c.calibration)));
        // A measurement takes two pairs of readings, each the controller's clock (15) and then the
        // reference clock (23). This first pair is the starting point at 10:00:00 and leaves the
        // driver in the calibration state.
        brendix.HandleReply(Reply(15, {10, 0, 0}));
        brendix.HandleReply(Reply(23, {10, 0, 0}));
        EXPECT_EQ(brendix.GetState(), CVessa::kCalibration);
        // Splits the seconds into minutes and seconds, so 125 is sent as 10:02:05.
        brendix.HandleReply(Reply(15, {10, std::uint8_t(c.controllerSeconds / 60), std::uint8_t(c.controllerSeconds % 60)}));
        // Cleared between the two readings of the second pair, so that only what the closing
        // reference reading causes is looked at.
        owner.m_notified.clear();
        brendix.HandleReply(Reply(23, {10, std::uint8_t(c.referenceSeconds / 60), std::uint8_t(c.referenceSeconds % 60)}));
        EXPECT_EQ(brendix.GetState(), CVessa::kIdle);
        // The state's own notification first, then the measurement's.
        std::vector<std::uint32_t> notified = owner.Notifications();
        // Must hold before the next line, since end() - 2 is no valid iterator on a shorter list.
        ASSERT_GE(notified.size(), 2u);
        notified.erase(notified.begin(), notified.end() - 2);
        EXPECT_EQ(notified, (std::vector<std::uint32_t>{NOTIFY_DRIFT, NOTIFY_CLOCK_MEASURED}));
        // NaN equals nothing, not even itself, so the rows without a finite drift can only be
        // checked for being non-finite.
        if (std::isfinite(c.drift))
            EXPECT_FLOAT_EQ(brendix.GetDrift(), c.drift) << c.controllerSeconds;
        else
            EXPECT_FALSE(std::isfinite(brendix.GetDrift()));
        // The clock readings may have left requests of their own in the queue; from here on it
        // holds only what applying the drift adds.
        brendix.ClearRequests();
        brendix.HandleMacro(Ask(ECommand::ccApplyDrift));
        const std::vector<CVessaMessage> sent = Requests(brendix);
        if (c.sent) {
            ASSERT_EQ(sent.size(), 1u);
            EXPECT_EQ(sent[0].GetCommand(), 20u);
            EXPECT_EQ(Payload(sent[0]), Bytes(c.sent));
            EXPECT_TRUE(LogLines("[Brendix/1]").empty());
        } else {
            EXPECT_TRUE(sent.empty()) << c.controllerSeconds;
            // A refusal is not silent: exactly one line at level 1 tells the user why no request
            // went out.
            EXPECT_EQ(LogLines("[Brendix/1]").size(), 1u);
        }
    }
}

// Both ends of the range are refused, although the reply value 131071 decodes to 1.0. Encoding and
// decoding are therefore not exact inverses at the limit, and a controller can report a
// calibration that cannot be sent back.
TEST(BrendixCalibration, EncodingHasNoSignOverflow)
{
    struct SCase
    {
        float drift;
        bool encodable;
        std::uint32_t value;
    };
    // Magnitudes are cut downwards here too: 0.999999 * 131071 is about 131070.9 and gives 131070.
    // The negative row has the same magnitude with 0x20000 added.
    const SCase cases[] = {
        {-0.5f, true, 196607},
        {0.25f, true, 32767},
        {0.999999f, true, 131070},
        {-0.999999f, true, 0x20000 | 131070},
        {1.0f, false, 0},
        {-1.0f, false, 0},
        {std::numeric_limits<float>::quiet_NaN(), false, 0},
        {-std::numeric_limits<float>::infinity(), false, 0},
    };
    for (const SCase& c : cases) {
        std::uint32_t value = 0;
        EXPECT_EQ(CBrendix::EncodeCalibration(c.drift, value), c.encodable) << c.drift;
        if (c.encodable) {
            EXPECT_EQ(value, c.value) << c.drift;
            // No bit above the sign may be set, so an encoded value is always below 0x40000.
            EXPECT_EQ(value & ~0x3FFFFu, 0u);
        }
    }
}

// The identity record carries the controller's date (year little-endian)
// and time from byte 118 on; a shorter record leaves them as they were.
TEST(BrendixIdentity, DateAndTimeOnlyFromARecordThatReachesThem)
{
    struct SCase
    {
        std::size_t size;
        bool dated;
    };
    // The date and time take the seven bytes 118 to 124, so 125 is the smallest record that holds
    // them and 124 is the longest that must be ignored.
    const SCase cases[] = {{125, true}, {160, true}, {124, false}, {100, false}, {0, false}};
    for (const SCase& c : cases) {
        CVessaTestOwner owner;
        CProbeBrendix brendix(&owner);
        std::vector<std::uint8_t> record(c.size, 0);
        if (c.size >= 100) {
            record[50] = 6; // protocol 0.6
        }
        // Year low byte first, 0x07EA = 2026, then month, day, hour, minute and second.
        const std::uint8_t dated[] = {0xEA, 0x07, 12, 16, 10, 20, 30};
        // Writes as many bytes as fit. The 124-byte record so gets six of the seven, everything
        // but the second, and a driver that accepted a partial date would be noticed.
        for (std::size_t i = 0; i < sizeof dated && 118 + i < record.size(); ++i)
            record[118 + i] = dated[i];
        brendix.HandleIdentify(Reply(206, record));
        if (c.dated) {
            EXPECT_FALSE(brendix.GetControllerDate().Differs(CDate(2026, 12, 16))) << c.size;
            EXPECT_TRUE(brendix.GetControllerTime().Equals(CTime(10, 20, 30))) << c.size;
            EXPECT_EQ(owner.Reports(ECommand::ccGetDate).size(), 1u);
            EXPECT_EQ(owner.Reports(ECommand::ccGetTime).size(), 1u);
        } else {
            // A new driver holds a default date, so still finding it shows that the short record
            // changed nothing.
            EXPECT_FALSE(brendix.GetControllerDate().Differs(CDate())) << c.size;
            EXPECT_TRUE(owner.Reports(ECommand::ccGetDate).empty()) << c.size;
        }
    }
}

// Date replies put the year's high byte first, the reverse of the identity record: 07 EA is 2026
// here, EA 07 there.
TEST(BrendixReplies, DateAndTimeRepliesAsTheStorageModelsRead)
{
    CVessaTestOwner owner;
    CProbeBrendix brendix(&owner);
    brendix.HandleReply(Reply(13, {0x07, 0xEA, 3, 4}));
    EXPECT_FALSE(brendix.GetControllerDate().Differs(CDate(2026, 3, 4)));
    // A repeated date is stored without a second report; the count of 1 below covers both replies.
    brendix.HandleReply(Reply(13, {0x07, 0xEA, 3, 4}));
    EXPECT_EQ(owner.Reports(ECommand::ccGetDate).size(), 1u);
    brendix.HandleReply(Reply(15, {23, 59, 58}));
    EXPECT_TRUE(brendix.GetControllerTime().Equals(CTime(23, 59, 58)));
    // Two bytes are too few for a time. The driver doesn't keep the old one but falls back to a
    // default time, and as that is a change it is reported, which makes the second ccGetTime
    // report.
    brendix.HandleReply(Reply(15, {1, 2}));
    EXPECT_TRUE(brendix.GetControllerTime().Equals(CTime()));
    EXPECT_EQ(owner.Reports(ECommand::ccGetTime).size(), 2u);

    brendix.HandleReply(Reply(136, Little(8)));
    EXPECT_EQ(brendix.GetRecorderMemoryCount(), 8u);
    ASSERT_EQ(owner.Reports(ECommand::ccGetRecorderMemoryCount).size(), 1u);

    // Answered from the model itself, as no reply about input ports was given to the driver.
    brendix.HandleMacro(Ask(ECommand::ccGetDmxInputPorts));
    ASSERT_EQ(Answers(owner).size(), 1u);
    EXPECT_EQ(Answers(owner)[0].PeekValue().GetString(), "A");
}

// The line holds the byte count and then each byte in two-digit hex. An empty message is logged as
// well, with the count 0 and no bytes.
TEST(BrendixReplies, MidiInputIsLoggedWithoutAMidiManager)
{
    struct SCase
    {
        std::vector<std::uint8_t> bytes;
        const char* line;
    };
    const SCase cases[] = {
        {{0x90, 0x3C, 0x7F}, "[Brendix/3] ProcessIncomingMidi(3, 0x90, 0x3C, 0x7F)"},
        {{0xF8}, "[Brendix/3] ProcessIncomingMidi(1, 0xF8)"},
        {{}, "[Brendix/3] ProcessIncomingMidi(0)"},
    };
    for (const SCase& c : cases) {
        CLogCapture log;
        CVessaTestOwner owner;
        CProbeBrendix brendix(&owner);
        brendix.HandleReply(Reply(221, c.bytes));
        EXPECT_EQ(LogLines("[Brendix/"), (std::vector<std::string>{c.line}));
    }
}

// The controller manager's part as the MIDI manager sees it: one Brendix1.
class CBrendixListing : public CEnginePart, public vessatest::FakeVessaLink
{
public:
    explicit CBrendixListing(CEnginePart* parent) : CEnginePart(parent, EObjectType::VessaManager)
    {
        // The same address as CProbeBrendix uses by default. The MIDI manager finds the input
        // controller by address, so the two have to agree for the routing to work.
        Connect("127.0.0.77", 0);
    }
    void OnMacro(const CMacro&) override {}
};

// With a MIDI manager the same line is logged and the bytes reach the
// device that chose the controller as its input.
TEST(BrendixReplies, MidiInputIsLoggedAndRoutedWithAMidiManager)
{
    // Declared before the rig because the slot's destroy function writes to it: locals are
    // destroyed in reverse order, so the variable outlives the rig.
    CBrendixListing* listing = nullptr;
    miditest::MidiMapRig rig({EPartSlot::ActionManager}, [&listing](CEngine& owner) {
        listing = new CBrendixListing(&owner);
        CPartSlot slot;
        // The slot names one object twice, as owner handle and as engine part. Only destroy
        // deletes it, and clears the pointer so that no stale address remains.
        slot.object = listing;
        slot.part = listing;
        slot.destroy = [&listing] {
            delete listing;
            listing = nullptr;
        };
        return slot;
    });
    rig.Device(0).SetInput("127.0.0.77");
    // Without a resolved input controller the bytes would be logged but reach no device, so there
    // is no point in going on.
    ASSERT_TRUE(rig.Device(0).HasInputController());
    // Both this log and the text log below are emptied after the setup, so that each count is due
    // to the one reply alone.
    rig.Manager().ClearLogs();
    CVessaTestOwner owner;
    CProbeBrendix brendix(&owner);
    brendix.AttachManagers(&rig.Manager(), nullptr);
    miditest::LogLines().clear();
    brendix.HandleReply(Reply(221, {0x90, 0x3C, 0x7F}));
    std::vector<std::string> lines;
    for (const std::string& line : miditest::LogLines())
        if (line.rfind("Brendix|", 0) == 0)
            lines.push_back(line);
    // Through the manager a line reads source, text and level divided by bars, while the text
    // itself is the same as without a manager.
    EXPECT_EQ(lines, (std::vector<std::string>{"Brendix|ProcessIncomingMidi(3, 0x90, 0x3C, 0x7F)|3"}));
    ASSERT_EQ(rig.Manager().GetInputLogCount(), 1u);
    // Status 0x90 splits into message type 9 and channel 0, 0x3C is note 60 and 0x7F is the value
    // 127.
    EXPECT_FALSE(rig.Manager().GetInputLogEvent(0).Differs(CMidiEvent(127, CMidiKey(9, 0, 60), CTime())));
    brendix.AttachManagers(nullptr, nullptr);
}

TEST(BrendixReplies, MasterChangeIsLoggedAndNotifiedOnce)
{
    CLogCapture log;
    CVessaTestOwner owner;
    CProbeBrendix brendix(&owner, "127.0.0.5:16946");
    brendix.SetMasterAddress(Address("127.0.0.1"));
    // Setting the master that is already set does nothing: the log line and the notification come
    // from the first call only.
    brendix.SetMasterAddress(Address("127.0.0.1"));
    EXPECT_EQ(owner.Notifications(), (std::vector<std::uint32_t>{NOTIFY_MASTER}));
    const std::vector<std::string> lines = LogLines("[Brendix/2]");
    ASSERT_EQ(lines.size(), 1u);
    // The controller's name stands between the fixed start and this part, so the line is checked
    // in two pieces and doesn't depend on the name.
    EXPECT_NE(lines[0].find(" at 127.0.0.5 is set to 127.0.0.1"), std::string::npos) << lines[0];
    EXPECT_EQ(lines[0].rfind("[Brendix/2] Master of ", 0), 0u) << lines[0];
}

// A cue holds both universes, 1024 levels, sent as eight sections of 128. Sections 0 to 3 come
// from the first universe and 4 to 7 from the second, so section 5 starts at channel 128 of the
// second.
TEST(BrendixOutput, StoreCurrentAsCueQueuesEightSections)
{
    CVessaTestOwner owner;
    CProbeBrendix brendix(&owner);
    std::array<std::uint8_t, 512> first{}, second{};
    for (std::size_t i = 0; i < 512; ++i) {
        first[i] = std::uint8_t(i * 3 + 1);
        second[i] = std::uint8_t(255 - i);
    }
    brendix.SetDmxOutput(0, first.data());
    brendix.SetDmxOutput(4, second.data()); // any index but 0 is the second universe
    EXPECT_EQ(std::memcmp(brendix.GetDmxOutput(1), second.data(), 512), 0);
    brendix.ClearRequests();
    brendix.StoreCurrentAsCue(3);
    const std::vector<CVessaMessage> requests = Requests(brendix);
    ASSERT_EQ(requests.size(), 8u);
    for (std::size_t s = 0; s < 8; ++s) {
        EXPECT_EQ(requests[s].GetCommand(), 124u);
        EXPECT_EQ(requests[s].GetIndex1(), 3u);
        EXPECT_EQ(requests[s].GetIndex2(), s);
        const std::uint8_t* expected = s < 4 ? first.data() + s * 128 : second.data() + (s - 4) * 128;
        EXPECT_EQ(Payload(requests[s]), std::vector<std::uint8_t>(expected, expected + 128)) << s;
    }
    // No such cue: nothing.
    for (std::int32_t cue : {-1, 256, 70000}) {
        // The cue numbers tried lie outside 0 to 255. Index 1 of a request has 16 bits, so without
        // the check 70000 would be cut to 4464 and -1 to 65535.
        brendix.ClearRequests();
        brendix.StoreCurrentAsCue(cue);
        EXPECT_TRUE(Requests(brendix).empty()) << cue;
    }
}

// Each MIDI message becomes a request of its own, in the order sent; two in a row are not merged.
TEST(BrendixOutput, MidiOutputGoesAsMidiOutputRequests)
{
    CVessaTestOwner owner;
    CProbeBrendix brendix(&owner);
    brendix.ClearRequests();
    brendix.SendMidiOutput(0x90, 0x3C, 0x7F);
    brendix.SendMidiOutput(0xB0, 0x07, 0x00);
    const std::vector<CVessaMessage> requests = Requests(brendix);
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0].GetCommand(), 222u);
    EXPECT_EQ(Payload(requests[0]), (std::vector<std::uint8_t>{0x90, 0x3C, 0x7F}));
    EXPECT_EQ(requests[1].GetCommand(), 222u);
    EXPECT_EQ(Payload(requests[1]), (std::vector<std::uint8_t>{0xB0, 0x07, 0x00}));
}

// The macro queues five requests in a fixed order: variant, name, a fixed text, date and time. The
// variant comes from the host's edition, where 9 and 14 share variant 0, and it also decides the
// default name.
TEST(BrendixOutput, ProductionTestPerEdition)
{
    struct SCase
    {
        std::int32_t edition;
        std::uint32_t variant;
    };
    const SCase cases[] = {{9, 0}, {14, 0}, {10, 1}, {11, 2}};
    for (const SCase& c : cases) {
        CVessaTestOwner owner;
        owner.Host().edition = c.edition;
        CProbeBrendix brendix(&owner);
        brendix.ClearRequests();
        brendix.HandleMacro(CMacro(EObjectType::Vessa, ECommand::ccPrepareProductionTest));
        const std::vector<CVessaMessage> requests = Requests(brendix);
        ASSERT_EQ(requests.size(), 5u);
        EXPECT_EQ(requests[0].GetCommand(), 8u);
        EXPECT_EQ(Payload(requests[0]), Little(c.variant));
        EXPECT_EQ(requests[1].GetCommand(), 18u);
        EXPECT_EQ(requests[1].GetText(), CBaseVessa::GetDefaultName(0, static_cast<std::int32_t>(c.variant)));
        EXPECT_EQ(requests[2].GetCommand(), 73u);
        EXPECT_EQ(requests[2].GetText(), "Production Test");
        EXPECT_EQ(requests[3].GetCommand(), 14u);
        EXPECT_EQ(requests[3].GetPayloadSize(), 4u);
        // High byte first, as in the date reply. The date is the real one of the day the test
        // runs, so only a lower bound can be checked.
        const int year = requests[3].GetData()[0] << 8 | requests[3].GetData()[1];
        EXPECT_GE(year, 2024);
        EXPECT_EQ(requests[4].GetCommand(), 16u);
        EXPECT_EQ(requests[4].GetPayloadSize(), 3u);
        EXPECT_LT(requests[4].GetData()[0], 24u);
    }
    CVessaTestOwner owner;
    owner.Host().edition = 9;
    CProbeBrendix brendix(&owner);
    brendix.ClearRequests();
    brendix.HandleMacro(CMacro(EObjectType::Vessa, ECommand::ccPrepareProductionTest));
    EXPECT_EQ(Requests(brendix)[1].GetText(), "MyBrendix");
}

// One expected request of the default list.
struct SRequest
{
    std::uint32_t command;
    std::uint16_t index1;
    std::vector<std::uint8_t> payload;
};

// The bit pattern of a 32-bit float, low byte first. It is copied with memcpy, as reading a float
// through an integer pointer is undefined behaviour in C++.
std::vector<std::uint8_t> FloatBytes(float value)
{
    std::uint32_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    return Little(bits);
}

// The model's defaults as the controller's documentation lists them.
std::vector<SRequest> ExpectedDefaults()
{
    const std::vector<std::uint8_t> none = Little(0xFFFFFFFFu);
    // Entries with an empty payload are requests sent with no data at all, which is not the same
    // as four zero bytes. The order counts as much as the content, since the test compares entry
    // by entry.
    std::vector<SRequest> list = {{109, 0, Little(1)}, {111, 0, Little(0)}};
    for (std::uint16_t n = 0; n < 256; ++n) {
        list.push_back({113, n, {}});
        list.push_back({115, n, Little(0)});
        list.push_back({117, n, Little(0)});
        list.push_back({119, n, none});
        list.push_back({121, n, none});
        list.push_back({125, n, none});
    }
    for (std::uint16_t g = 0; g < 12; ++g) {
        list.push_back({127, g, {}});
        list.push_back({131, g, {}});
    }
    // Recorder-wide settings, which come before those of the sixteen memories below. The commands
    // are not in ascending order, and the list must keep them as they stand.
    const std::vector<SRequest> recorder = {{146, 0, {}},          {133, 0, Little(1)},  {135, 0, Little(0)},
                                            {137, 0, Little(16)},  {141, 0, Little(0)},  {143, 0, Little(40)},
                                            {145, 0, Bytes("dmx")}, {139, 0, Bytes("HTP")}};
    list.insert(list.end(), recorder.begin(), recorder.end());
    for (std::uint16_t m = 0; m < 16; ++m) {
        list.push_back({148, m, {}});
        list.push_back({155, m, Little(1)});
        list.push_back({157, m, Little(0)});
        list.push_back({195, m, Bytes("00:00:00.00")});
        list.push_back({173, m, Little(0)});
    }
    const std::vector<SRequest> tail = {
        {71, 0, {}},
        {67, 0, Little(1)},
        {69, 0, Little(0)},
        {230, 0, Little(0)},
        {51, 0, Little(3)},
        {55, 0, Little(1)},
        {29, 0, Little(0)},
        {43, 0, {0xCD, 0xCC, 0x50, 0x42}}, // 52.2 as a 32-bit float
        {45, 0, {0x00, 0x00, 0x90, 0x40}}, // 4.5
        {47, 0, Little(1)},
        {187, 0, Bytes("00:00")},
        {189, 0, Bytes("00:00")},
        {191, 0, Bytes("00:00")},
        {183, 0, Bytes("Disabled")},
        {57, 0, Bytes("SMPTE")},
        {59, 0, Bytes("SMPTE (30fps)")},
        {61, 0, Little(0)},
        {63, 0, Little(0)},
        {65, 0, Little(0)},
    };
    list.insert(list.end(), tail.begin(), tail.end());
    return list;
}

TEST(BrendixOutput, DefaultListIsTheModelsExactSequence)
{
    // Checks the helper itself against bytes worked out by hand, so that a mistake in it can't
    // hide behind an equally wrong expectation.
    EXPECT_EQ(FloatBytes(52.2f), (std::vector<std::uint8_t>{0xCD, 0xCC, 0x50, 0x42}));
    CVessaTestOwner owner;
    CProbeBrendix brendix(&owner);
    std::vector<CVessaMessage> messages;
    // Fills the list without queueing anything, so the worker and the network play no part here.
    brendix.GetDefaultMessages(messages);
    const std::vector<SRequest> expected = ExpectedDefaults();
    ASSERT_EQ(messages.size(), expected.size());
    // 2 + 256 * 6 + 12 * 2 + 8 + 16 * 5 + 19 = 1669. The fixed number catches an entry lost from
    // both lists at once.
    ASSERT_EQ(messages.size(), 1669u);
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(messages[i].GetCommand(), expected[i].command) << i;
        EXPECT_EQ(messages[i].GetIndex1(), expected[i].index1) << i;
        EXPECT_EQ(messages[i].GetIndex2(), 0u) << i;
        EXPECT_EQ(Payload(messages[i]), expected[i].payload) << i;
    }
}

// The live recording over two ports: memories 0 to 15 only, the stream as
// an independent decoder reads it, the header and the blocks.
TEST(BrendixRecording, TwoPortsIntoMemoriesZeroToFifteen)
{
    CVessaTestOwner owner;
    CProbeBrendix brendix(&owner);
    brendix.SetFirmware(CVersionNumber(1, 21, 0));
    CRecordingEncoder::CChannelMask all;
    all.fill(~std::uint64_t{0});
    CRecordingEncoder::CChannelMask none{};
    // One mask per port, in port order; a set bit lets that channel into the recording.
    const CRecordingEncoder::CChannelMask both[2] = {all, all};
    const CRecordingEncoder::CChannelMask secondOnly[2] = {none, all};

    // Memories outside 0..15 are not accepted: no end byte, nothing begun.
    for (std::int32_t memory : {-1, 16, 40}) {
        brendix.BeginRecording(memory);
        // Ending a recording normally adds an end byte. None may appear here, as the refused
        // BeginRecording left nothing open.
        brendix.EndRecording();
        EXPECT_EQ(brendix.GetPendingRecordingBytes(), 0u) << memory;
    }

    std::array<std::uint8_t, 512> first{}, second{};
    std::vector<std::vector<std::uint8_t>> played;
    // Puts the levels out and notes the same frame as the decoder should return it: 1024 channels,
    // the second universe behind the first.
    auto play = [&] {
        brendix.SetDmxOutput(0, first.data());
        brendix.SetDmxOutput(1, second.data());
        std::vector<std::uint8_t> frame(first.begin(), first.end());
        frame.insert(frame.end(), second.begin(), second.end());
        played.push_back(frame);
    };
    brendix.BeginRecording(15);
    first[0] = 0xC0;
    second[511] = 7; // channel 1023
    play();
    // Only the mask is passed. The levels come from the current DMX output, so play has to run
    // before each frame is added.
    brendix.AddRecordingFrame(both);
    for (std::size_t i = 100; i < 140; ++i)
        second[i] = std::uint8_t(i);
    first[5] = 9; // masked out below: never recorded
    play();
    brendix.AddRecordingFrame(secondOnly);
    // Channel 5 changed while its port was masked, so the decoded stream still has its old 0.
    // Channel 0 keeps the 0xC0 of the first frame, since a masked channel holds its last recorded
    // level.
    played.back()[5] = 0;
    brendix.EndRecording();
    EXPECT_GT(brendix.GetPendingRecordingBytes(), 0u);

    brendix.ClearRequests();
    // The header queues four requests: the firmware's first two numbers, the name, the flag and
    // the value 25. They are left in the queue on purpose for the next check.
    brendix.SendRecordingHeader(15, "Show", false, 25);
    std::vector<CVessaMessage> header = Requests(brendix);
    ASSERT_EQ(header.size(), 4u);
    EXPECT_EQ(header[0].GetCommand(), 160u);
    EXPECT_EQ(header[0].GetIndex1(), 15u);
    EXPECT_EQ(Payload(header[0]), (std::vector<std::uint8_t>{1, 21}));
    EXPECT_EQ(header[1].GetText(), "Show");
    EXPECT_EQ(Payload(header[2]), Little(0));
    EXPECT_EQ(header[3].GetCommand(), 153u);
    EXPECT_EQ(Payload(header[3]), Little(25));

    // It waits for an empty queue, always.
    const std::size_t pending = brendix.GetPendingRecordingBytes();
    // The header is still queued, so nothing may leave the buffer; the second call, on an emptied
    // queue, sends it all.
    brendix.FlushRecording();
    EXPECT_EQ(brendix.GetPendingRecordingBytes(), pending);
    brendix.ClearRequests();
    brendix.FlushRecording();
    EXPECT_EQ(brendix.GetPendingRecordingBytes(), 0u);
    const std::vector<CVessaMessage> blocks = Requests(brendix);
    ASSERT_EQ(blocks.size(), 2u);
    EXPECT_EQ(blocks[0].GetCommand(), 177u);
    EXPECT_EQ(blocks[0].GetIndex1(), 15u);
    EXPECT_EQ(blocks[0].GetIndex2(), 0u);
    EXPECT_EQ(blocks[1].GetCommand(), 162u);
    EXPECT_EQ(Payload(blocks[1]), Little(2));
    std::vector<std::uint8_t> stream = Payload(blocks[0]);
    // The block always goes out at its full 1024 bytes though the recording is shorter. Cutting it
    // back to the pending count removes the filling, and the last byte left is the end byte 0xE0.
    ASSERT_EQ(stream.size(), 1024u);
    stream.resize(pending);
    EXPECT_EQ(stream.back(), 0xE0);
    // The decoder shares no code with the encoder, so an error common to writing and reading can't
    // cancel itself out.
    EXPECT_EQ(recordingtest::DecodeWithPython(stream, 1024), played);
}

// ---------------------------------------------------------------------------
// DMX output on the network

class BrendixDmx : public testing::Test
{
protected:
    void SetUp() override
    {
        // Has to come before any socket is opened, so that simulator and drivers live in the
        // private network. Where that isn't possible the tests are skipped, not failed.
        if (!vessarig::EnterControllerNetwork())
            GTEST_SKIP() << "no private network namespace";
        m_owner.Host().localAddresses = {Address("127.0.0.1")};
        m_simulator.Add(vessarig::Controller("Brendix", 0, "127.0.0.31"));
        ASSERT_TRUE(m_simulator.Start()) << m_simulator.GetError();
    }
    void TearDown() override { m_simulator.Stop(); }

    static bool WaitConnected(const CVessa& driver)
    {
        // The worker thread connects on its own time, so this polls, for about two seconds at
        // most.
        for (int i = 0; i < 1000 && !driver.IsConnected(); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        return driver.IsConnected();
    }
    // The DMX datagrams (182) that reached the controller, whole.
    std::vector<std::vector<std::uint8_t>> Datagrams() const
    {
        std::vector<std::vector<std::uint8_t>> found;
        // A datagram starts with its command, high byte first: 00 B6 is 182. Discovery traffic is
        // left out.
        for (const CControllerSimulator::SReceived& received : m_simulator.GetReceived())
            if (!received.discovery && received.bytes.size() >= 2 && received.bytes[0] == 0 &&
                received.bytes[1] == 0xB6)
                found.push_back(received.bytes);
        return found;
    }
    bool WaitForDatagrams(std::size_t count)
    {
        for (int i = 0; i < 1000 && Datagrams().size() < count; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        return Datagrams().size() >= count;
    }
    bool NoMoreThan(std::size_t count)
    {
        // That nothing arrives can't be polled for, so this waits a fixed time and then counts.
        std::this_thread::sleep_for(std::chrono::milliseconds(60));
        return Datagrams().size() <= count;
    }

    CVessaTestOwner m_owner;
    CControllerSimulator m_simulator;
};

TEST_F(BrendixDmx, BothUniversesInOneDatagramOnTheTickOfAChange)
{
    CProbeBrendix brendix(&m_owner, "127.0.0.31:16946");
    ASSERT_TRUE(WaitConnected(brendix));
    brendix.SetMasterField("127.0.0.1");
    std::array<std::uint8_t, 512> first{}, second{};
    for (std::size_t i = 0; i < 512; ++i) {
        first[i] = std::uint8_t(i * 7 + 1);
        second[i] = std::uint8_t(i * 13 + 5);
    }
    // No port needs to be in use; two changes in one tick make one datagram.
    brendix.SetDmxOutput(0, first.data());
    // Setting levels only stores them; the tick sends. Index 9 stands for the second universe, as
    // any index but 0 does.
    brendix.SetDmxOutput(9, second.data());
    brendix.Tick(kTick);
    ASSERT_TRUE(WaitForDatagrams(1));
    brendix.Tick(kTick);
    EXPECT_TRUE(NoMoreThan(1));
    const std::vector<std::uint8_t> datagram = Datagrams()[0];
    // A header of 9 bytes and two universes of 512 levels: 9 + 1024 = 1033.
    ASSERT_EQ(datagram.size(), 1033u);
    EXPECT_EQ(std::vector<std::uint8_t>(datagram.begin(), datagram.begin() + 9),
              (std::vector<std::uint8_t>{0x00, 0xB6, 0, 0, 0, 0, 0, 0, 2}));
    const simdmx::SReception dmx = m_simulator.GetDmx(0);
    EXPECT_EQ(dmx.refused, 0u);
    ASSERT_EQ(dmx.universes.count(0), 1u);
    ASSERT_EQ(dmx.universes.count(1), 1u);
    EXPECT_EQ(dmx.universes.at(0).levels, first);
    EXPECT_EQ(dmx.universes.at(1).levels, second);

    // Unchanged, it repeats on the 42nd tick at 40 Hz.
    for (int tick = 1; tick <= 40; ++tick)
        brendix.Tick(kTick);
    EXPECT_TRUE(NoMoreThan(1));
    brendix.Tick(kTick);
    ASSERT_TRUE(WaitForDatagrams(2));
    // The count starts anew with each datagram, repeats included, so again 41 ticks stay quiet.
    for (int tick = 1; tick <= 41; ++tick)
        brendix.Tick(kTick);
    EXPECT_TRUE(NoMoreThan(2));
    brendix.Tick(kTick);
    ASSERT_TRUE(WaitForDatagrams(3));
}

// A download runs at the network's pace while the engine may be held up
// (a show being read): the answers waiting for its tick stay few, those
// refused meanwhile are asked again, and a head the controller keeps
// answering is never given up for silence, however long the hold.
TEST_F(BrendixDmx, AnswersWaitingForAHeldEngineStayFewAndNoneIsLost)
{
    CLogCapture log;
    CProbeBrendix brendix(&m_owner, "127.0.0.31:16946");
    ASSERT_TRUE(WaitConnected(brendix));
    // Plays the engine: ticks and handles replies until no request and no reply is left or the
    // time is up. The result tells only whether the requests ran out.
    auto drain = [&](int seconds) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
        while (std::chrono::steady_clock::now() < end &&
               (brendix.GetRequestCount() > 0 || brendix.GetWaitingReplyCount() > 0)) {
            brendix.Tick(kTick);
            brendix.ProcessReplies();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return brendix.GetRequestCount() == 0;
    };
    ASSERT_TRUE(drain(10)) << "the connection's own requests";
    // The connection may have asked for 165 too, so later counts are taken relative to this one.
    const std::size_t askedBefore = m_simulator.CountRequests(0, 165);
    constexpr std::size_t kQueued = 3000;
    for (std::size_t i = 0; i < kQueued; ++i)
        brendix.QueueRequest(CVessaMessage(165, static_cast<std::uint16_t>(i % 8)));

    // Held past the five seconds after which a silent head is dropped, the
    // desk's clock going on meanwhile.
    std::size_t mostWaiting = 0;
    auto last = std::chrono::steady_clock::now();
    const auto heldUntil = last + std::chrono::milliseconds(5600);
    // Neither Tick nor ProcessReplies is called in this loop, which is what holds the engine:
    // replies pile up while the worker goes on.
    while (last < heldUntil) {
        mostWaiting = std::max(mostWaiting, brendix.GetWaitingReplyCount());
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        const auto now = std::chrono::steady_clock::now();
        // The owner's clock is a manual one. Moving it by the real time passed lets the driver see
        // all 5.6 seconds, without which its five-second limit could never be reached.
        m_owner.Advance(std::chrono::duration<double>(now - last).count());
        last = now;
    }
    // Far below the 3000 queued requests, so the limit has to act. The refused count then proves
    // that it did.
    EXPECT_LE(mostWaiting, 1024u);
    EXPECT_GT(brendix.GetRefusedReplyCount(), 0u);
    EXPECT_GT(brendix.GetRequestCount(), 0u) << "the download waited for the engine";

    EXPECT_TRUE(drain(30));
    EXPECT_EQ(brendix.GetWaitingReplyCount(), 0u);
    // At least, not exactly: a request whose answer was refused is sent again and counted again by
    // the simulator.
    EXPECT_GE(m_simulator.CountRequests(0, 165) - askedBefore, kQueued);
    for (const std::string& line : CLogCapture::Get())
        EXPECT_EQ(line.find("No answer from"), std::string::npos) << line;
}

TEST_F(BrendixDmx, NoneWhileMasteredElsewhere)
{
    CProbeBrendix brendix(&m_owner, "127.0.0.31:16946");
    ASSERT_TRUE(WaitConnected(brendix));
    brendix.SetMasterField("127.0.0.99");
    std::array<std::uint8_t, 512> levels{};
    levels.fill(200);
    brendix.SetDmxOutput(0, levels.data());
    // More than two repeat intervals of 42 ticks, so neither the change nor a repeat may get out
    // under a foreign master.
    for (int tick = 0; tick < 90; ++tick)
        brendix.Tick(kTick);
    EXPECT_TRUE(NoMoreThan(0));
    brendix.SetMasterField("127.0.0.1");
    brendix.SetDmxOutput(1, levels.data());
    brendix.Tick(kTick);
    ASSERT_TRUE(WaitForDatagrams(1));
}

// GetDate and GetTime answer another date and time: the identity record
// alone tells the simulated controller's own.
TEST_F(BrendixDmx, TheIdentityRecordGivesTheControllersDateAndTime)
{
    CControllerSimulator::SForcedAnswer date;
    // 07 E0 is 2016, so this answer is 1 January 2016 and can't be mistaken for the record's date.
    date.payload = {0x07, 0xE0, 1, 1};
    m_simulator.SetForcedAnswer(0, 13, date);
    CControllerSimulator::SForcedAnswer time;
    time.payload = {1, 2, 3};
    m_simulator.SetForcedAnswer(0, 15, time);
    // Seconds since midnight: 36000 + 1200 + 30 = 37230, which is 10:20:30.
    m_simulator.SetClocks(0, 10 * 3600 + 20 * 60 + 30, 0);
    CProbeBrendix brendix(&m_owner, "127.0.0.31:16946");
    ASSERT_TRUE(WaitConnected(brendix));
    // Looks through all reports and not just the last, because the identity record and the forced
    // answers may arrive in either order and overwrite each other.
    auto reported = [&](std::int32_t command, const std::function<bool(const CArgument&)>& matches) {
        for (const CMacro& macro : m_owner.Reports(command))
            if (matches(macro.PeekValue()))
                return true;
        return false;
    };
    auto identityDate = [](const CArgument& value) { return !value.GetDate().Differs(CDate(2026, 12, 15)); };
    auto identityTime = [](const CArgument& value) { return value.GetTime().Equals(CTime(10, 20, 30)); };
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (std::chrono::steady_clock::now() < end &&
           !(reported(ECommand::ccGetDate, identityDate) && reported(ECommand::ccGetTime, identityTime))) {
        brendix.Tick(kTick);
        brendix.ProcessReplies();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_TRUE(reported(ECommand::ccGetDate, identityDate));
    EXPECT_TRUE(reported(ECommand::ccGetTime, identityTime));
    // Shows that the forced answer did arrive, so the record's date was told apart from it and not
    // merely found alone.
    EXPECT_TRUE(reported(ECommand::ccGetDate, [](const CArgument& value) {
        return !value.GetDate().Differs(CDate(2016, 1, 1));
    })) << "GetDate was answered too";
    EXPECT_GT(m_simulator.CountRequests(0, 205), 0u);
}

} // namespace
