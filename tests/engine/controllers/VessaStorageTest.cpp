// The storage controllers' engine-thread side: date, time, clock calibration
// and drift, port letters, MIDI and timecode input, their macros and the
// live recording's requests, with no worker thread and a manual clock.
#include "engine/controllers/VessaStorage.h"

#include "../midi/MidiMapRig.h"
#include "../vessa/FakeVessaLink.h"
#include "engine/EnginePart.h"
#include "engine/controllers/RecordingStream.h"
#include "engine/controllers/VessaTestOwner.h"
#include "engine/timecode/TimecodeManager.h"
#include "engine/vocabulary/Command.h"
#include "engine/vocabulary/Notification.h"
#include "engine/vocabulary/ObjectType.h"
#include "utils/argument/Argument.h"
#include "utils/midi/MidiEvent.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <ostream>
#include <vector>

namespace {

// The address the probe drivers are built with. The rig's Horvane and the MIDI device's input use
// the same host, and the MIDI test relies on them agreeing: change one and the others must follow.
CIpAddress ControllerAddress()
{
    CIpAddress address;
    address.Parse("127.0.0.5:16946");
    return address;
}

// A storage driver whose firmware version the test sets as a reply would.
class CProbeStorage : public CVessaStorage
{
public:
    // Model 6 unless a test passes another; the Horvane tests pass 8.
    CProbeStorage(CVessaOwner* owner, std::int32_t model = 6)
        : CVessaStorage(owner, ControllerAddress(), model)
    {
    }
    // Writes the base class's member directly, so no version reply has to be handled first. The
    // recording test finds this version again in the payload of its first request.
    void SetFirmware(const CVersionNumber& firmware) { m_versionFirmware = firmware; }
    void SetOutput(std::uint32_t universe, std::uint32_t channel, std::uint8_t level)
    {
        // The output is one flat array over the universes, with universe and channel both counted
        // from 0: universe 3, channel 511 is 3 x 512 + 511 = 2047. Nothing is range-checked, so
        // callers must stay inside the array.
        m_dmxOutput[universe * kUniverseSize + channel] = level;
    }
};

// Builds a reply from raw bytes. The payload may have the wrong length or be empty, which several
// tests use to reach the handling of malformed replies.
CVessaMessage Reply(std::uint32_t command, std::vector<std::uint8_t> payload, std::uint16_t index1 = 0)
{
    CVessaMessage reply(command, index1);
    reply.SetDataFromBytes(payload);
    return reply;
}

// Four bytes, lowest first: 0x20009 becomes 09 00 02 00. Dates differ, as their year is sent high
// byte first.
std::vector<std::uint8_t> Little(std::uint32_t value)
{
    return {std::uint8_t(value), std::uint8_t(value >> 8), std::uint8_t(value >> 16), std::uint8_t(value >> 24)};
}

// Copies the payload out as a vector, so that it can be compared with an expected one including
// its length.
std::vector<std::uint8_t> Payload(const CVessaMessage& message)
{
    return std::vector<std::uint8_t>(message.GetData(), message.GetData() + message.GetPayloadSize());
}

// The queued requests after the protocol request every driver starts with.
std::vector<CVessaMessage> Requests(const CVessa& vessa)
{
    // Command 204 is removed only when it stands at the front, so the helper gives the right
    // result both on a new driver and after ClearRequests.
    std::vector<CVessaMessage> requests = vessa.GetQueuedRequests();
    if (!requests.empty() && requests.front().GetCommand() == 204)
        requests.erase(requests.begin());
    return requests;
}

// The answers the driver sent up, in order.
std::vector<CMacro> Answers(const CVessaTestOwner& owner)
{
    // Flattens the batches into one list. It covers everything since the owner was created, so the
    // counts expected by the tests add up over a whole test.
    std::vector<CMacro> answers;
    for (const CMacroBatch& batch : owner.m_batches)
        for (std::uint32_t i = 0; i < batch.GetCount(); ++i)
            answers.push_back(batch.Get(i));
    return answers;
}

// A macro for a storage controller with 2 as its first index, the same value the driver's own
// timecode report carries.
CMacro Ask(std::int32_t command)
{
    CMacro macro(EObjectType::Vessa, command);
    macro.SetIndex0(2);
    return macro;
}

// A time as the controller sends it: three plain binary bytes for hours, minutes and seconds. It
// serves both as a reply and as the expected payload of a set request.
std::vector<std::uint8_t> Hms(int hours, int minutes, int seconds)
{
    return {std::uint8_t(hours), std::uint8_t(minutes), std::uint8_t(seconds)};
}

TEST(VessaStorageCalibration, RepliesDecodeAndNotifyOnChange)
{
    struct SCase
    {
        std::vector<std::uint8_t> payload;
        double calibration;
    };
    // The low 17 bits hold n and bit 17 the sign, for a calibration of 1 / (n + 1): 9 gives 1/10 =
    // 0.1, 0x20009 gives -0.1, and 0x1FFFF gives 1/131072. A plain 0 means no calibration, while
    // 0x20000 is -1.0. Three bytes instead of four also give 0.0.
    const SCase cases[] = {
        {Little(0), 0.0},        {Little(0x20000), -1.0}, {Little(9), 0.1},
        {Little(0x20009), -0.1}, {{1, 2, 3}, 0.0},         {Little(0x1FFFF), 1.0 / 131072.0},
    };
    for (const SCase& c : cases) {
        CVessaTestOwner owner;
        CProbeStorage storage(&owner);
        // 7 decodes to 1/8 = 0.125, which no case uses. Without it the cases expecting 0.0 would
        // change nothing on a new driver, and no notification would come.
        storage.HandleReply(Reply(19, Little(7))); // away from every case first
        owner.m_notified.clear();
        storage.HandleReply(Reply(19, c.payload));
        EXPECT_DOUBLE_EQ(storage.GetCalibration(), c.calibration);
        EXPECT_EQ(owner.Notifications(), (std::vector<std::uint32_t>{NOTIFY_CALIBRATION}));
        storage.HandleReply(Reply(19, c.payload));
        EXPECT_EQ(owner.Notifications().size(), 1u) << "the same value again notifies nothing";
        // The getter answers from the stored value and queues nothing to wait for. The answer
        // carries a float, hence the cast in the comparison.
        storage.HandleMacro(Ask(ECommand::ccGetCalibration));
        ASSERT_EQ(Answers(owner).size(), 1u);
        EXPECT_FLOAT_EQ(Answers(owner)[0].PeekValue().GetFloat(), static_cast<float>(c.calibration));
    }
}

// EncodeCalibration takes the reciprocal, adds 0.5 and cuts the magnitude to a whole number, with
// 0x20000 added for a negative drift. What does not fit the 17 bits, or is below 1, becomes 0,
// which means no calibration.
TEST(VessaStorageCalibration, EncodingOfDrifts)
{
    struct SCase
    {
        double drift;
        std::uint32_t value;
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double infinity = std::numeric_limits<double>::infinity();
    // The 0.5 is added before the sign is removed, so equal drifts of opposite sign give different
    // numbers: 10000.5 becomes 10000, but -10000 + 0.5 becomes 9999. At the edge, 131071.5 still
    // fits as 131071, or 0x1FFFF. An infinite drift has the reciprocal 0 and so ends at 0.5, below
    // 1.
    const SCase cases[] = {
        {0.0, 0},
        {-0.0001, 0x20000 | 9999}, // |1/x + 0.5| = 9999.5
        {0.0001, 10000},           // 10000.5
        {0.5, 2},                  // 2.5
        {-1.0, 0},                 // 0.5: below 1
        {1.0 / 131071.0, 131071},  // the largest that fits
        {1.0 / 131072.0, 0},       // 131072.5: too large
        {1e-12, 0},                // far beyond 32 bits: never converted
        {-1e-300, 0},
        {nan, 0},
        {infinity, 0},
        {-infinity, 0},
    };
    for (const SCase& c : cases)
        EXPECT_EQ(CVessaStorage::EncodeCalibration(c.drift), c.value) << c.drift;
}

// Two reference replies, each after a time reply as ccMeasureClock asks
// them, then ccApplyDrift.
struct SMeasurement
{
    const char* name;
    // Payloads in the order they arrive: the controller's time and then the reference time, at the
    // start and again at the end of the measurement.
    std::vector<std::uint8_t> controller1, reference1, controller2, reference2;
    std::uint32_t calibration; // the GetCalibration reply
    // The part of the reference time by which the controller was slow, plus the calibration
    // already set; negative when the controller runs fast. A value that is not finite only asks
    // for a result that is not finite either.
    double drift;
    // The value command 20 must carry, which is the drift as EncodeCalibration encodes it.
    std::uint32_t applied;
};

// GoogleTest finds this through the type's namespace, so it has to stay in the same one as
// SMeasurement. Failures then show the name instead of raw bytes.
void PrintTo(const SMeasurement& measurement, std::ostream* out)
{
    *out << measurement.name;
}

class VessaStorageDrift : public testing::TestWithParam<SMeasurement>
{
};

TEST_P(VessaStorageDrift, MeasuredThenApplied)
{
    const SMeasurement& m = GetParam();
    CVessaTestOwner owner;
    CProbeStorage storage(&owner);
    // Queues the calibration request 19 ahead of the time 15 and the reference 23, because the
    // reported calibration becomes part of the drift.
    storage.HandleMacro(Ask(ECommand::ccMeasureClock));
    std::vector<std::uint32_t> commands;
    for (const CVessaMessage& request : Requests(storage))
        commands.push_back(request.GetCommand());
    EXPECT_EQ(commands, (std::vector<std::uint32_t>{19, 15, 23}));

    storage.HandleReply(Reply(19, Little(m.calibration)));
    storage.HandleReply(Reply(15, m.controller1));
    storage.HandleReply(Reply(23, m.reference1));
    // The first pair only sets the starting point. The driver stays in the calibration state until
    // a second reference reply arrives.
    EXPECT_EQ(storage.GetState(), CVessa::kCalibration);
    // Drops what the first pair notified, so that the checks below see the end of the measurement
    // alone.
    owner.m_notified.clear();
    storage.HandleReply(Reply(15, m.controller2));
    storage.HandleReply(Reply(23, m.reference2));
    EXPECT_EQ(storage.GetState(), CVessa::kIdle);
    std::vector<std::uint32_t> notified;
    // Picks out the two numbers that matter and keeps their order: the drift has to be announced
    // before the measurement is announced as finished. Other notifications in between do not
    // disturb the check.
    for (std::uint32_t number : owner.Notifications())
        if (number == NOTIFY_DRIFT || number == NOTIFY_CLOCK_MEASURED)
            notified.push_back(number);
    EXPECT_EQ(notified, (std::vector<std::uint32_t>{NOTIFY_DRIFT, NOTIFY_CLOCK_MEASURED}));
    // Comparing with NaN is false whatever the other side is, so EXPECT_NEAR could not pass for
    // such a case.
    if (std::isfinite(m.drift))
        EXPECT_NEAR(storage.GetDrift(), m.drift, 1e-12);
    else
        EXPECT_FALSE(std::isfinite(storage.GetDrift()));

    // Clears the measurement's requests, so the single one left must be the set request of
    // ccApplyDrift.
    storage.ClearRequests();
    storage.HandleMacro(Ask(ECommand::ccApplyDrift));
    const std::vector<CVessaMessage> requests = Requests(storage);
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].GetCommand(), 20u);
    EXPECT_EQ(Payload(requests[0]), Little(m.applied));
}

// Marks a case whose drift is not finite. The test does not look for NaN itself, so an infinity
// from dividing by zero passes too.
const double kNotANumber = std::numeric_limits<double>::quiet_NaN();

// Each clock's elapsed time wraps at midnight on its own. From 23:59:00 to 02:45:41 is 60 + 9,941
// = 10,001 s, against 10,000 s of reference, which gives -1/10,000. In CalibrationAdded both
// clocks run 100 s, so the drift is the reported 0.1 alone, encoded as 10.5 cut to 10. The names
// become part of the test names and must be unique and made of letters and digits.
INSTANTIATE_TEST_SUITE_P(
    Measurements, VessaStorageDrift,
    testing::Values(
        // 10,000 s of reference against 10,001 s of controller time.
        SMeasurement{"TenThousandSeconds", Hms(1, 0, 0), Hms(1, 0, 0), Hms(3, 46, 41), Hms(3, 46, 40), 0, -0.0001,
                     0x20000 | 9999},
        // The same across midnight: both clocks pass 00:00:00.
        SMeasurement{"AcrossMidnight", Hms(23, 0, 0), Hms(23, 0, 0), Hms(1, 46, 41), Hms(1, 46, 40), 0, -0.0001,
                     0x20000 | 9999},
        // Only the controller's clock passes midnight.
        SMeasurement{"ControllerPassesMidnight", Hms(23, 59, 0), Hms(12, 0, 0), Hms(2, 45, 41), Hms(14, 46, 40), 0,
                     -0.0001, 0x20000 | 9999},
        // The calibration reported is added.
        SMeasurement{"CalibrationAdded", Hms(1, 0, 0), Hms(1, 0, 0), Hms(1, 1, 40), Hms(1, 1, 40), 9, 0.1, 10},
        // Equal reference times: no drift to apply.
        SMeasurement{"EqualReferences", Hms(1, 0, 0), Hms(1, 0, 0), Hms(1, 0, 5), Hms(1, 0, 0), 0, kNotANumber, 0}),
    [](const testing::TestParamInfo<SMeasurement>& info) { return std::string(info.param.name); });

TEST(VessaStorageReplies, DateAndTimeReportedWhenTheyChange)
{
    CVessaTestOwner owner;
    CProbeStorage storage(&owner);
    // The year takes two bytes, high byte first: 0x07EA is 2026. Month and day follow. The reply
    // is sent twice, and only the first one may be reported.
    storage.HandleReply(Reply(13, {0x07, 0xEA, 12, 15}));
    storage.HandleReply(Reply(13, {0x07, 0xEA, 12, 15}));
    storage.HandleReply(Reply(15, Hms(12, 34, 56)));
    storage.HandleReply(Reply(15, Hms(12, 34, 56)));
    ASSERT_EQ(owner.Reports(ECommand::ccGetDate).size(), 1u);
    EXPECT_EQ(owner.Reports(ECommand::ccGetDate)[0].PeekValue().GetDate().ToText(), "2026-12-15");
    ASSERT_EQ(owner.Reports(ECommand::ccGetTime).size(), 1u);
    EXPECT_EQ(storage.GetControllerTime().GetSecondOfDay(), 12 * 3600 + 34 * 60 + 56);

    // Payloads of another length give the defaults.
    storage.HandleReply(Reply(13, {0x07, 0xEA, 12}));
    // A malformed reply does not leave the old value standing. It resets it, and since that is a
    // change, it is reported like any other: hence two reports of each kind below.
    storage.HandleReply(Reply(15, {1, 2}));
    EXPECT_EQ(storage.GetControllerDate().ToText(), CDate().ToText());
    EXPECT_EQ(storage.GetControllerTime().GetSecondOfDay(), 0);
    EXPECT_EQ(owner.Reports(ECommand::ccGetDate).size(), 2u);
    EXPECT_EQ(owner.Reports(ECommand::ccGetTime).size(), 2u);

    // The getters answer what was reported; the setters queue the bytes.
    storage.HandleReply(Reply(13, {0x07, 0xEA, 3, 5}));
    // The earlier reports do not appear among the batches, so the getter's answer is the only one
    // counted here.
    storage.HandleMacro(Ask(ECommand::ccGetDate));
    ASSERT_EQ(Answers(owner).size(), 1u);
    EXPECT_EQ(Answers(owner)[0].PeekValue().GetDate().ToText(), "2026-03-05");
    // Setting the date queues command 14 with the same four bytes a reply has, so 2027 goes out as
    // 07 EB. The time goes out as command 16.
    CMacro setDate = Ask(ECommand::ccSetDate);
    setDate.SetValue(CArgument::CArgumentOfDate(CDate(2027, 1, 31)));
    storage.HandleMacro(setDate);
    CMacro setTime = Ask(ECommand::ccSetTime);
    setTime.SetValue(CArgument::CArgumentOfTime(CTime(23, 59, 58)));
    storage.HandleMacro(setTime);
    const std::vector<CVessaMessage> requests = Requests(storage);
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0].GetCommand(), 14u);
    EXPECT_EQ(Payload(requests[0]), (std::vector<std::uint8_t>{0x07, 0xEB, 1, 31}));
    EXPECT_EQ(requests[1].GetCommand(), 16u);
    EXPECT_EQ(Payload(requests[1]), Hms(23, 59, 58));
}

TEST(VessaStorageReplies, PortLettersAndMemoryCount)
{
    CVessaTestOwner owner;
    CProbeStorage storage(&owner);
    CVessaMessage ports(171);
    ports.SetText("IOIO");
    storage.HandleReply(ports);
    storage.HandleReply(ports);
    EXPECT_EQ(owner.Notifications(), (std::vector<std::uint32_t>{NOTIFY_DMX_PORTS}));
    storage.HandleMacro(Ask(ECommand::ccGetDmxInputPorts));
    ASSERT_EQ(Answers(owner).size(), 1u);
    EXPECT_EQ(Answers(owner)[0].PeekValue().GetString(), "AC");

    // The count is a four-byte number, reported only when it changes. The recording tests use the
    // same reply to limit which memories exist.
    storage.HandleReply(Reply(136, Little(32)));
    storage.HandleReply(Reply(136, Little(32)));
    ASSERT_EQ(owner.Reports(ECommand::ccGetRecorderMemoryCount).size(), 1u);
    EXPECT_EQ(owner.Reports(ECommand::ccGetRecorderMemoryCount)[0].PeekValue().GetUnsigned(), 32u);
    EXPECT_EQ(storage.GetRecorderMemoryCount(), 32u);
}

// The controller manager's part as the MIDI rig stands it in: a Horvane
// (MIDI in and out) at the driver's address.
class CListedHorvane : public CEnginePart, public vessatest::FakeVessaLink
{
public:
    explicit CListedHorvane(CEnginePart* parent)
        : CEnginePart(parent, EObjectType::VessaManager)
    {
        // Model 8 is the Horvane, the same number the MIDI test gives its driver.
        Connect("127.0.0.5", 8);
    }
    void OnMacro(const CMacro&) override {}
};

// Supplies an engine with a MIDI manager, an action manager and a timecode manager, so that a test
// can follow bytes from a reply to the manager that takes them.
class VessaStorageInput : public testing::Test
{
protected:
    // The lambda gives the rig the part that stands in for the controller manager. Inside it,
    // owner is the engine and not the fixture's member of that name.
    VessaStorageInput()
        : rig({EPartSlot::ActionManager, EPartSlot::TimecodeManager},
              [this](CEngine& owner) {
                  // The same object fills both fields of the slot. It is deleted through destroy,
                  // which also clears the fixture's pointer so that nothing uses it afterwards.
                  listed = new CListedHorvane(&owner);
                  CPartSlot slot;
                  slot.object = listed;
                  slot.part = listed;
                  slot.destroy = [this] {
                      delete listed;
                      listed = nullptr;
                  };
                  return slot;
              },
              {"Port A"})
    {
    }

    // Has to be declared before rig. Members are initialised in this order, so a later declaration
    // would reset to null what the rig's constructor stored through the lambda. On the way out the
    // rig goes first, while destroy can still write here.
    CListedHorvane* listed = nullptr;
    miditest::MidiMapRig rig;
    CVessaTestOwner owner;
};

TEST_F(VessaStorageInput, MidiBytesReachTheMidiManager)
{
    rig.Manager().UpdateDeviceLists();
    rig.Device(0).SetInput("127.0.0.5");
    // Without a listed controller at that address the device has no input, and the log checks
    // below would mean nothing.
    ASSERT_TRUE(rig.Device(0).HasInputController());
    rig.Manager().ClearLogs();
    CProbeStorage storage(&owner, 8);

    // Dropped before the driver is attached.
    storage.HandleReply(Reply(221, {0x90, 0x3C, 0x7F}));
    EXPECT_EQ(rig.Manager().GetInputLogCount(), 0u);

    storage.Attach(rig.engine.get());
    storage.HandleReply(Reply(221, {0x90, 0x3C, 0x7F}));
    // An empty payload is ignored even while attached, so the log still holds one event.
    storage.HandleReply(Reply(221, {}));
    ASSERT_EQ(rig.Manager().GetInputLogCount(), 1u);
    // 0x90 is status 9 on channel 0, 0x3C is key 60 and 0x7F is velocity 127.
    EXPECT_FALSE(rig.Manager().GetInputLogEvent(0).Differs(CMidiEvent(127, CMidiKey(9, 0, 60), CTime())));

    storage.Detach();
    storage.HandleReply(Reply(221, {0x90, 0x3D, 0x7F}));
    EXPECT_EQ(rig.Manager().GetInputLogCount(), 1u) << "dropped once detached";
}

TEST_F(VessaStorageInput, TimecodeReachesTheTimecodeManagerAndTheProxy)
{
    CTimecodeManager& timecode = *rig.engine->GetTimecodeManager();
    // The manager is set to input 2, so the first reply below has to be for that input to show in
    // its time.
    timecode.SetSource(2);
    CProbeStorage storage(&owner);
    storage.Attach(rig.engine.get());

    // Input 2 at 01:02:03, frame 12 (120 tenths), rate type 1.
    storage.HandleReply(Reply(228, {2, 1, 1, 2, 3, 120, 0}));
    // The reply alone is not checked: the manager's time is read after a tick. The payload holds
    // input, rate type, hours, minutes, seconds, and then tenths of frames, low byte first, so 120
    // gives frame 12.
    timecode.Tick(0.025);
    EXPECT_EQ(timecode.GetTimecode().GetHours(), 1u);
    EXPECT_EQ(timecode.GetTimecode().GetMinutes(), 2u);
    EXPECT_EQ(timecode.GetTimecode().GetSeconds(), 3u);
    EXPECT_EQ(timecode.GetTimecode().GetFrames(), 12u);
    EXPECT_EQ(storage.GetSecondTimecode().GetRateType(), 1);

    // Input 1, with a frame count too large to be one: the frames stay.
    storage.HandleReply(Reply(228, {1, 3, 4, 5, 6, 0x2C, 0x01}));
    // Both accepted replies sent an answer. The second reply's 0x2C 0x01 is 300 tenths, or frame
    // 30; it is not taken over, but hours, minutes and seconds are.
    std::vector<CMacro> answers = Answers(owner);
    ASSERT_EQ(answers.size(), 2u);
    const CMacro& report = answers[1];
    EXPECT_EQ(report.GetCommand(), ECommand::ccGetTimecode);
    EXPECT_EQ(report.GetIndex0(), 2);
    EXPECT_EQ(report.GetIndex1(), 1);
    EXPECT_EQ(report.PeekValue().GetTimecode().GetHours(), 4u);
    EXPECT_EQ(report.PeekValue().GetTimecode().GetFrames(), 0u);
    // A report carries both inputs: input 1 as its value and input 2 as its second value. Input 2
    // still shows the time of the earlier reply.
    EXPECT_EQ(report.PeekValue2().GetTimecode().GetSeconds(), 3u);
    EXPECT_EQ(report.PeekValue2().GetTimecode().GetFrames(), 12u);

    // Other lengths and other inputs are ignored.
    storage.HandleReply(Reply(228, {1, 3, 4, 5, 6, 0}));
    // The reply before this one is a byte short, and this one has the right length but names input
    // 3. Neither may send an answer.
    storage.HandleReply(Reply(228, {3, 3, 4, 5, 6, 0, 0}));
    EXPECT_EQ(Answers(owner).size(), 2u);
}

TEST(VessaStorageMacros, HorvaneAnswersTheStorageMacros)
{
    // The Horvane keeps its clock as its siblings do and answers for it.
    CVessaTestOwner owner;
    CProbeStorage horvane(&owner, 8);
    // 9 decodes to 1 / (9 + 1) = 0.1, the value the getter must answer below.
    horvane.HandleReply(Reply(19, Little(9)));
    horvane.HandleMacro(Ask(ECommand::ccGetCalibration));
    horvane.HandleMacro(Ask(ECommand::ccMeasureClock));
    ASSERT_EQ(Answers(owner).size(), 1u);
    EXPECT_FLOAT_EQ(Answers(owner)[0].PeekValue().GetFloat(), 0.1f);
    EXPECT_EQ(Requests(horvane).size(), 3u);
}

TEST(VessaStorageRecording, StoreCurrentAsCueQueuesTheMemory)
{
    CVessaTestOwner owner;
    CProbeStorage storage(&owner);
    storage.SetFirmware(CVersionNumber(1, 25, 0));
    // Two outputs at the far ends of the range, one in universe 0 and the other the last channel
    // of universe 3, so the stream needs both a small and a large channel number.
    storage.SetOutput(0, 5, 255);
    storage.SetOutput(3, 511, 7);
    // Memories count from 0, names from 1: memory 2 is stored as "Cue 3". The call queues header,
    // data and closing request at once, six in all, with no recording begun beforehand.
    storage.StoreCurrentAsCue(2);
    const std::vector<CVessaMessage> requests = Requests(storage);
    ASSERT_EQ(requests.size(), 6u);
    EXPECT_EQ(requests[0].GetCommand(), 160u);
    EXPECT_EQ(requests[0].GetIndex1(), 2u);
    EXPECT_EQ(requests[0].GetIndex3(), 1u);
    EXPECT_EQ(Payload(requests[0]), (std::vector<std::uint8_t>{1, 25}));
    EXPECT_EQ(requests[1].GetCommand(), 148u);
    EXPECT_EQ(requests[1].GetText(), "Cue 3");
    EXPECT_EQ(requests[2].GetCommand(), 155u);
    EXPECT_EQ(Payload(requests[2]), Little(1));
    EXPECT_EQ(requests[3].GetCommand(), 153u);
    EXPECT_EQ(Payload(requests[3]), Little(40));
    EXPECT_EQ(requests[4].GetCommand(), 177u);
    EXPECT_EQ(requests[4].GetIndex1(), 2u);
    EXPECT_EQ(requests[4].GetIndex2(), 0u);
    // Channel 5 at 255, channel 3 x 512 + 511 at 7, the frame, the end.
    const std::vector<std::uint8_t> block = Payload(requests[4]);
    // Data goes out in blocks of 1024 bytes even when the stream is shorter; the rest is filled
    // with 0xFF.
    ASSERT_EQ(block.size(), 1024u);
    // A level takes three bytes: a nibble 1, twelve bits of channel number and the level. Channel
    // 5 gives 10 05 FF, and channel 2047, or 0x7FF, gives 17 FF 07. D0 ends the frame and E0 the
    // stream.
    const std::vector<std::uint8_t> stream = {0x10, 0x05, 0xFF, 0x17, 0xFF, 0x07, 0xD0, 0xE0};
    EXPECT_TRUE(std::equal(stream.begin(), stream.end(), block.begin()));
    EXPECT_TRUE(std::all_of(block.begin() + stream.size(), block.end(), [](std::uint8_t b) { return b == 0xFF; }));
    // The closing request names the last block, here 0, and carries the number of frames, here 1.
    EXPECT_EQ(requests[5].GetCommand(), 162u);
    EXPECT_EQ(requests[5].GetIndex2(), 0u);
    EXPECT_EQ(Payload(requests[5]), Little(1));
    EXPECT_EQ(storage.GetPendingRecordingBytes(), 0u);
}

TEST(VessaStorageRecording, MemoriesAboveTheCountAndUnforcedFlushes)
{
    CVessaTestOwner owner;
    CProbeStorage storage(&owner);
    // A count of 4 leaves memories 0 to 3, so 4 below is the first one refused and 3 the last one
    // accepted.
    storage.HandleReply(Reply(136, Little(4)));
    CRecordingEncoder::CChannelMask all;
    // Sets the bits of every word, so no channel is masked out. There is one mask for each of the
    // four universes.
    all.fill(~std::uint64_t{0});
    const CRecordingEncoder::CChannelMask masks[4] = {all, all, all, all};

    storage.BeginRecording(4); // not a memory of this controller
    storage.EndRecording();
    EXPECT_EQ(storage.GetPendingRecordingBytes(), 0u);

    storage.BeginRecording(3);
    // Each frame changes channel 0 of one universe, taking turns. Levels run from 1 to 200, and a
    // universe never gets the same level twice in a row. At three bytes for a level and one for
    // the frame, the stream grows well beyond one block.
    for (int frame = 0; frame < 600; ++frame) {
        storage.SetOutput(frame % 4, 0, std::uint8_t(frame % 200 + 1));
        storage.AddRecordingFrame(masks);
    }
    storage.EndRecording();
    const std::size_t pending = storage.GetPendingRecordingBytes();
    EXPECT_GT(pending, 1024u);
    // The header's requests fill the queue, which is what holds back the flush that follows.
    storage.SendRecordingHeader(3, "Show", false, 40);
    // Unforced flushes wait while requests wait.
    storage.FlushRecording(false);
    EXPECT_EQ(storage.GetPendingRecordingBytes(), pending);
    storage.ClearRequests();
    std::size_t blocks = 0;
    // The limit of ten ends the loop should a flush ever stop reducing what is pending.
    while (storage.GetPendingRecordingBytes() != 0 && blocks < 10) {
        storage.FlushRecording(false);
        const std::vector<CVessaMessage> sent = storage.GetQueuedRequests();
        ASSERT_FALSE(sent.empty());
        EXPECT_EQ(sent[0].GetCommand(), 177u);
        // Each flush sends one block, and the blocks are numbered from 0 in the order sent.
        EXPECT_EQ(sent[0].GetIndex2(), blocks);
        ++blocks;
        // The flush that empties the buffer also queues the closing request, with the last block's
        // number and all 600 frames.
        if (storage.GetPendingRecordingBytes() == 0) {
            ASSERT_EQ(sent.size(), 2u);
            EXPECT_EQ(sent[1].GetCommand(), 162u);
            EXPECT_EQ(sent[1].GetIndex2(), blocks - 1);
            EXPECT_EQ(Payload(sent[1]), Little(600));
        }
        // Needed before the next round, as an unforced flush does nothing while requests are
        // queued.
        storage.ClearRequests();
    }
    // Division rounded up: 2,401 pending bytes, for example, would give 3,424 / 1024 = 3 blocks,
    // the last one partly filled.
    EXPECT_EQ(blocks, (pending + 1023) / 1024);
}

} // namespace
