/*
 * Drives one model 0 controller: it sends DMX levels, queues requests, takes in replies and
 * answers macros. The levels handed in are kept in m_dmxOutput, which feeds the timed datagram, a
 * stored cue and the live recording frames alike. Replies come to HandleReply, which updates the
 * clock, the calibration and the memory count and reports what changed. Measuring the clock spans
 * two reference time replies, told apart by m_state; ApplyDrift can then send the result. The MIDI
 * and timecode managers are borrowed links that may be null.
 */
#include "engine/controllers/Brendix.h"

#include "engine/Engine.h"
#include "engine/Macro.h"
#include "engine/controllers/Brendix2.h"
#include "engine/controllers/VessaHost.h"
#include "engine/controllers/VessaOwner.h"
#include "engine/midi/MidiManager.h"
#include "engine/timecode/TimecodeManager.h"
#include "engine/vocabulary/Command.h"
#include "engine/vocabulary/Notification.h"
#include "utils/argument/Argument.h"
#include "utils/log/LogMessage.h"
#include "utils/net/IpAddressText.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <ctime>

namespace {

enum EDevice : std::uint32_t
{
    kSetOem = 8,
    kGetDate = 13,
    kGetTime = 15,
    kSetLabel = 18,
    kGetCalibration = 19,
    kSetCalibration = 20,
    kGetReferenceTime = 23,
    kSettingsSetDuplicate = 29,
    kSettingsSetLatitude = 43,
    kSettingsSetLongitude = 45,
    kSettingsSetUtc = 47,
    kSettingsSetArtnetSubnetInB = 51,
    kSettingsSetArtnetSubnetOutB = 55,
    kSettingsSetTimecodeSource = 57,
    kSettingsSetTimecodeFps = 59,
    kSettingsSetTimecodeOutputMtc = 61,
    kSettingsSetTimecodeOutputOsc = 63,
    kSettingsSetTimecodeOutputArtnet = 65,
    kShowControlSetRouteDmx = 67,
    kShowControlSetRouteArtnet = 69,
    kShowControlClear = 71,
    kShowControlAddTemplate = 73,
    kConsoleSetRouteDmx = 109,
    kConsoleSetRouteArtnet = 111,
    kCueSetLabel = 113,
    kCueSetFade = 115,
    kCueSetHold = 117,
    kCueSetLinkForward = 119,
    kCueSetLinkBack = 121,
    kCueSetSection = 124,
    kCueClearChannels = 125,
    kGroupSetLabel = 127,
    kGroupClearChannels = 131,
    kRecorderSetRouteDmx = 133,
    kRecorderSetRouteArtnet = 135,
    kRecorderGetMemories = 136,
    kRecorderSetMemories = 137,
    kRecorderSetPrecedence = 139,
    kRecorderSetTrigger = 141,
    kRecorderSetSampleRate = 143,
    kRecorderSetSource = 145,
    kRecorderDefaults = 146,
    kRecordingSetLabel = 148,
    kRecordingSetLoop = 155,
    kRecordingSetTimecode = 157,
    kRecordingErase = 173,
    kDmxOutput = 182,
    kSettingsSetDaylightSavingTimeMode = 183,
    kSettingsSetSunriseOffset = 187,
    kSettingsSetSunsetOffset = 189,
    kSettingsSunOffset = 191,
    kRecordingSetTimecodeOffset = 195,
    kDmxInput = 220,
    kMidiInput = 221,
    kTimecodeInput = 228,
    kShowControlSetDmxAddress = 230,
};

// A calibration travels as sign and magnitude, not as two's complement: bits 0 to 16 hold the size
// in steps of 1/131071, and bit 17 marks a negative value.
constexpr std::uint32_t kCalibrationMask = 0x1FFFF;
constexpr std::uint32_t kCalibrationNegative = 0x20000;
constexpr double kCalibrationScale = 131071.0;
constexpr std::int32_t kConsoleGroups = 12;
// The identity record carries the date and time in bytes 118 to 124.
constexpr std::size_t kIdentityDate = 118;
constexpr std::size_t kIdentityDateEnd = 125;

// Reads the low byte first: 0x10, 0, 0, 0 gives 16. It reads four bytes unchecked, so callers
// compare the reply's length with 4 beforehand.
std::uint32_t Little32(const std::uint8_t* at)
{
    return std::uint32_t(at[0]) | std::uint32_t(at[1]) << 8 | std::uint32_t(at[2]) << 16 | std::uint32_t(at[3]) << 24;
}

CVessaMessage Number(std::uint32_t command, std::uint32_t value, std::uint16_t index1 = 0)
{
    CVessaMessage message(command, index1);
    message.SetUnsigned32(value);
    return message;
}

CVessaMessage Text(std::uint32_t command, const std::string& text, std::uint16_t index1 = 0)
{
    CVessaMessage message(command, index1);
    message.SetText(text);
    return message;
}

// Sends the bit pattern of the float, not a rounded number: 4.5 goes out as 0x40900000. Copying
// the bytes avoids the undefined behaviour of reading a float through an integer pointer.
CVessaMessage Float(std::uint32_t command, float value)
{
    std::uint32_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    return Number(command, bits);
}

} // namespace

CBrendix::CBrendix(CVessaOwner* owner, const CIpAddress& address, const char* threadName)
    : CVessa(owner, address, 0)
{
    // Started in the constructor's body, when the base and the members already exist for the
    // worker to use.
    StartWorker(threadName ? threadName : kThreadName);
}

CBrendix::~CBrendix()
{
    // The members are destroyed after this body ends, so the worker has to be stopped here, while
    // they still exist.
    StopWorker();
}

// ---------------------------------------------------------------------------
// Links

void CBrendix::Attach(CEngine* engine)
{
    // A null engine clears both links, the same as Detach.
    AttachManagers(engine ? engine->GetMidiManager() : nullptr, engine ? engine->GetTimecodeManager() : nullptr);
}

void CBrendix::Detach()
{
    AttachManagers(nullptr, nullptr);
}

void CBrendix::AttachManagers(CMidiManager* midi, CTimecodeManager* timecode)
{
    m_midi = midi;
    m_timecodeManager = timecode;
}

void CBrendix::SetMasterAddress(const CIpAddress& master)
{
    // An unchanged master ends here, so setting the same address again causes no device list
    // update, log line or notification.
    if (IsSameIpAddress(master, m_master))
        return;
    // Stored before the calls below, so that whoever reads the master in response to them finds
    // the new one. It also decides, from the next Tick on, whether this machine sends DMX.
    m_master = master;
    if (m_midi)
        m_midi->UpdateDeviceLists();
    LogMessage(kLogSource,
               "Master of " + GetModelName() + " at " + FormatIpAddress(m_address) + " is set to " +
                   FormatIpAddress(master),
               2);
    Notify(NOTIFY_MASTER);
}

// ---------------------------------------------------------------------------
// DMX output

const std::uint8_t* CBrendix::GetDmxOutput(std::uint32_t universe) const
{
    // The pointer leads into m_dmxOutput itself, so it shows later levels too and must not outlive
    // this object. A universe out of range gives null.
    return universe < kUniverses ? m_dmxOutput.data() + universe * kUniverseSize : nullptr;
}

void CBrendix::SetDmxOutput(std::uint32_t universe, const std::uint8_t* levels)
{
    if (!levels)
        return;
    // Reads kUniverseSize bytes from the caller, so a shorter buffer must not be passed. Universe
    // 0 fills the first block, any other number the second. Nothing is sent yet: arming the timer
    // leaves that to Tick.
    std::copy(levels, levels + kUniverseSize, m_dmxOutput.begin() + (universe == 0 ? 0 : kUniverseSize));
    m_sendTimer.Arm();
}

float CBrendix::GetSecondsUntilDue() const
{
    return m_sendTimer.GetSecondsUntilDue(CVessa::GetSecondsUntilDue());
}

void CBrendix::CatchUpTicks(const float* seconds, std::size_t count)
{
    // The base and the send timer each keep their own time, so both must be given the same missed
    // ticks.
    CVessa::CatchUpTicks(seconds, count);
    m_sendTimer.CatchUp(seconds, count);
}

void CBrendix::Tick(float seconds)
{
    CVessa::Tick(seconds);
    // Take stands first in the condition so that the timer is given the seconds of every tick,
    // even when there is no owner or the master is another machine. In those cases the due
    // datagram is not sent.
    if (m_sendTimer.Take(seconds) && m_owner && IsMasterLocal(m_owner->GetHost().localAddresses))
        SendDmx();
}

void CBrendix::SendDmx()
{
    std::uint8_t* out = m_dmxDatagram.data();
    // The datagram is a member that is used again for each send, so its nine header bytes are
    // cleared before the few that matter are set. The levels follow directly from byte 9.
    std::fill(out, out + 9, std::uint8_t{0});
    // The command number goes out high byte first: 182 becomes 0x00, 0xB6.
    out[0] = static_cast<std::uint8_t>(kDmxOutput >> 8);
    out[1] = static_cast<std::uint8_t>(kDmxOutput & 0xFF);
    out[8] = kUniverses; // two blocks of 512
    std::copy(m_dmxOutput.begin(), m_dmxOutput.end(), out + 9);
    SendDatagramNow(out, m_dmxDatagram.size());
}

// ---------------------------------------------------------------------------
// Calibration

float CBrendix::DecodeCalibration(std::uint32_t value)
{
    // The sign bit is masked off before scaling: 0x2FFFF has the magnitude 65535, which gives
    // about -0.5. Both the largest magnitudes, 0x1FFFF and 0x3FFFF, decode to exactly 1 and -1.
    const double rate = static_cast<double>(value & kCalibrationMask) / kCalibrationScale;
    return static_cast<float>((value & kCalibrationNegative) != 0 ? -rate : rate);
}

// Turns a drift between -1 and 1, both excluded, into the form DecodeCalibration reads. For any
// other number it returns false and leaves value untouched.
bool CBrendix::EncodeCalibration(float drift, std::uint32_t& value)
{
    const double magnitude = std::fabs(static_cast<double>(drift));
    // Compared so that a number that is not finite fails too: its value
    // would run into the sign bit.
    if (!(magnitude < 1.0))
        return false;
    // The fraction is cut off, not rounded: 0.5 scales to 65535.5 and is stored as 65535. For -0.5
    // the sign bit is added, which makes 196607. As the magnitude is below 1, it cannot reach bit
    // 17.
    value = static_cast<std::uint32_t>(magnitude * kCalibrationScale);
    if (drift < 0.0f)
        value |= kCalibrationNegative;
    return true;
}

void CBrendix::ApplyDrift()
{
    std::uint32_t value = 0;
    if (!EncodeCalibration(m_drift, value)) {
        char text[64];
        std::snprintf(text, sizeof text, "%g", static_cast<double>(m_drift));
        LogMessage(kLogSource,
                   "The drift " + std::string(text) + " of " + GetModelName() + " at " + FormatIpAddress(m_address) +
                       " is no calibration: nothing is sent",
                   1);
        return;
    }
    // The encoded number is sent as decimal text, not as four bytes: a drift of -0.5 goes out as
    // "196607".
    QueueRequest(Text(kSetCalibration, std::to_string(value)));
}

// ---------------------------------------------------------------------------
// Replies

void CBrendix::StoreDate(const CDate& date)
{
    // The date is reported only when the clock returns true for it, so a reply does not always
    // lead to a report.
    if (m_clock.StoreDate(date))
        Report(ECommand::ccGetDate, CArgument::CArgumentOfDate(date));
}

void CBrendix::StoreTime(const CTime& time)
{
    // When the clock returns false, m_controllerTime keeps its value as well, and the base sees no
    // movement.
    if (!m_clock.StoreTime(time))
        return;
    // The base watches this number to tell whether the clock runs.
    m_controllerTime = static_cast<std::uint64_t>(time.GetTotalMilliseconds()) + 1;
    Report(ECommand::ccGetTime, CArgument::CArgumentOfTime(time));
}

void CBrendix::HandleIdentify(const CVessaMessage& reply)
{
    CVessa::HandleIdentify(reply);
    // The base has handled the record by now. One shorter than 125 bytes does not hold the whole
    // date and time, so the clock is left as it was instead of reading past the payload.
    if (reply.GetPayloadSize() < kIdentityDateEnd)
        return;
    const std::uint8_t* data = reply.GetData() + kIdentityDate;
    // The year takes two bytes, low byte first: 0xD0, 0x07 gives 2000. Month and day follow in one
    // byte each, then hour, minute and second.
    StoreDate(CDate(data[0] | data[1] << 8, data[2], data[3]));
    StoreTime(CTime(data[4], data[5], data[6]));
}

void CBrendix::HandleReply(const CVessaMessage& reply)
{
    const std::uint8_t* data = reply.GetData();
    const std::uint8_t length = reply.GetLength();
    switch (reply.GetCommand()) {
    case kGetDate:
        StoreDate(CVessaClock::ReadDate(reply));
        break;
    case kGetTime:
        StoreTime(CVessaClock::ReadTime(reply));
        break;
    case kGetCalibration: {
        // A reply that is not four bytes long counts as 0. Listeners are notified only when the
        // decoded value differs from the stored one, so repeated replies stay quiet.
        const float calibration = DecodeCalibration(length == 4 ? Little32(data) : 0);
        if (calibration != m_calibration) {
            m_calibration = calibration;
            Notify(NOTIFY_CALIBRATION);
        }
        break;
    }
    case kGetReferenceTime:
        HandleReferenceTime(reply);
        break;
    case kRecorderGetMemories: {
        const std::uint32_t count = length == 4 ? Little32(data) : 0;
        // Same rule as for the calibration: another length counts as 0, and only a change is
        // stored and reported.
        if (count != m_recorderMemoryCount) {
            m_recorderMemoryCount = count;
            Report(ECommand::ccGetRecorderMemoryCount, CArgument::CArgumentOfUnsigned(count));
        }
        break;
    }
    case kDmxInput:
        HandleDmxInput(reply);
        break;
    case kMidiInput:
        HandleMidi(reply);
        break;
    case kTimecodeInput:
        HandleTimecodeInput(reply, m_timecodeManager);
        break;
    default:
        CVessa::HandleReply(reply);
        break;
    }
}

void CBrendix::HandleReferenceTime(const CVessaMessage& reply)
{
    // Called once for each reference time reply. The first finds the state idle, starts the
    // measurement and changes the state; the next ends it and computes the drift.
    const CTime reference = CVessaClock::ReadTime(reply);
    if (m_state == kIdle) {
        m_clock.BeginMeasurement(reference);
        SetState(kCalibration);
        return;
    }
    // Back to idle before the notifications, so that the next reply starts a new measurement.
    SetState(kIdle);
    // Equal reference times give no finite drift; applying it then sends nothing.
    m_drift = static_cast<float>(static_cast<double>(m_calibration) - m_clock.EndMeasurement(reference));
    // Sent after m_drift is stored, so that a listener asking for the drift gets the new value.
    Notify(NOTIFY_DRIFT);
    Notify(NOTIFY_CLOCK_MEASURED);
}

void CBrendix::HandleMidi(const CVessaMessage& reply)
{
    const std::size_t count = reply.GetPayloadSize();
    const std::uint8_t* data = reply.GetData();
    std::string line = "ProcessIncomingMidi(" + std::to_string(count);
    // Each byte adds its hexadecimal form, so the bytes 0x90, 0x3C, 0x7F log as
    // "ProcessIncomingMidi(3, 0x90, 0x3C, 0x7F)". One piece takes six characters and the closing
    // zero, which fits the buffer of eight.
    for (std::size_t i = 0; i < count; ++i) {
        char hex[8];
        std::snprintf(hex, sizeof hex, ", 0x%02X", data[i]);
        line += hex;
    }
    line += ")";
    LogMessage(kLogSource, line, 3);
    // The log line above is written even for an empty message or without a manager; routing needs
    // both bytes and a manager. The address tells the manager which controller they came from.
    if (count != 0 && m_midi)
        m_midi->RouteControllerMidi(m_address, data, count);
}

// ---------------------------------------------------------------------------
// Macros

void CBrendix::HandleMacro(const CMacro& macro)
{
    // The get commands answer at once from the values last stored and do not ask the controller.
    // The set commands queue a request and leave the stored values alone; these change when a
    // reply brings new ones.
    const CArgument& value = macro.PeekValue();
    switch (macro.GetCommand()) {
    case ECommand::ccGetDate:
        Answer(macro, CArgument::CArgumentOfDate(m_clock.GetDate()));
        break;
    case ECommand::ccSetDate:
        QueueRequest(CVessaClock::DateRequest(value.GetDate()));
        break;
    case ECommand::ccGetTime:
        Answer(macro, CArgument::CArgumentOfTime(m_clock.GetTime()));
        break;
    case ECommand::ccSetTime:
        QueueRequest(CVessaClock::TimeRequest(value.GetTime()));
        break;
    case ECommand::ccMeasureClock:
        // The calibration is asked for first because HandleReferenceTime subtracts the measured
        // value from it. One run asks for the reference time once, so a full measurement takes two
        // runs.
        QueueRequest(CVessaMessage(kGetCalibration));
        QueueRequest(CVessaMessage(kGetTime));
        QueueRequest(CVessaMessage(kGetReferenceTime));
        break;
    case ECommand::ccGetDmxInputPorts:
        Answer(macro, CArgument::CArgumentOfString("A"));
        break;
    case ECommand::ccGetCalibration:
        Answer(macro, CArgument::CArgumentOfFloat(m_calibration));
        break;
    case ECommand::ccGetDrift:
        Answer(macro, CArgument::CArgumentOfFloat(m_drift));
        break;
    case ECommand::ccApplyDrift:
        ApplyDrift();
        break;
    case ECommand::ccPrepareProductionTest:
        PrepareProductionTest();
        break;
    default:
        // Cancel, backup and restore as the base answers them.
        CVessa::HandleMacro(macro);
        break;
    }
}

void CBrendix::PrepareProductionTest()
{
    // Without an owner the edition counts as 0. The variant chosen here sets both the OEM number
    // and the default label: variant 0 gives "MyBrendix", variant 1 "MySollen".
    const std::int32_t variant = CBrendix2::ProductionVariant(m_owner ? m_owner->GetHost().edition : 0);
    QueueRequest(Number(kSetOem, static_cast<std::uint32_t>(variant)));
    QueueRequest(Text(kSetLabel, GetDefaultName(0, variant)));
    QueueRequest(Text(kShowControlAddTemplate, "Production Test"));
    const std::time_t now = std::time(nullptr);
    // localtime_r fills this local struct, where localtime would use one shared by all threads.
    // Its year counts from 1900 and its month from 0, hence the additions below.
    std::tm local{};
    localtime_r(&now, &local);
    QueueRequest(CVessaClock::DateRequest(CDate(local.tm_year + 1900, static_cast<unsigned>(local.tm_mon + 1),
                                   static_cast<unsigned>(local.tm_mday))));
    QueueRequest(CVessaClock::TimeRequest(CTime(local.tm_hour, local.tm_min, local.tm_sec)));
}

// ---------------------------------------------------------------------------
// Defaults

void CBrendix::GetDefaultMessages(std::vector<CVessaMessage>& messages)
{
    // The base's messages come first, and this class appends its own without clearing the vector.
    // The order of the list matters, since several later messages set values for a part that an
    // earlier one resets.
    CVessa::GetDefaultMessages(messages);
    constexpr std::uint32_t kNone = 0xFFFFFFFFu;

    // Console.
    messages.push_back(Number(kConsoleSetRouteDmx, 1));
    messages.push_back(Number(kConsoleSetRouteArtnet, 0));
    // Each cue is reset by six messages that carry its 0-based number as the index. Both links get
    // kNone, all 32 bits set, because 0 is itself the number of a cue.
    for (std::int32_t cue = 0; cue < kConsoleCues; ++cue) {
        const auto index = static_cast<std::uint16_t>(cue);
        messages.push_back(Text(kCueSetLabel, "", index));
        messages.push_back(Number(kCueSetFade, 0, index));
        messages.push_back(Number(kCueSetHold, 0, index));
        messages.push_back(Number(kCueSetLinkForward, kNone, index));
        messages.push_back(Number(kCueSetLinkBack, kNone, index));
        messages.push_back(Number(kCueClearChannels, kNone, index));
    }
    for (std::int32_t group = 0; group < kConsoleGroups; ++group) {
        const auto index = static_cast<std::uint16_t>(group);
        messages.push_back(Text(kGroupSetLabel, "", index));
        messages.push_back(Text(kGroupClearChannels, "", index));
    }

    // Recorder.
    messages.emplace_back(kRecorderDefaults);
    // The general recorder defaults are requested just above, so the values from here on are the
    // last ones the controller gets.
    messages.push_back(Number(kRecorderSetRouteDmx, 1));
    messages.push_back(Number(kRecorderSetRouteArtnet, 0));
    messages.push_back(Number(kRecorderSetMemories, kMemories));
    messages.push_back(Number(kRecorderSetTrigger, 0));
    messages.push_back(Number(kRecorderSetSampleRate, 40));
    messages.push_back(Text(kRecorderSetSource, "dmx"));
    messages.push_back(Text(kRecorderSetPrecedence, "HTP"));
    // Five messages per memory, with the 0-based memory number as the index.
    for (std::int32_t memory = 0; memory < kMemories; ++memory) {
        const auto index = static_cast<std::uint16_t>(memory);
        messages.push_back(Text(kRecordingSetLabel, "", index));
        messages.push_back(Number(kRecordingSetLoop, 1, index));
        messages.push_back(Number(kRecordingSetTimecode, 0, index));
        messages.push_back(Text(kRecordingSetTimecodeOffset, "00:00:00.00", index));
        messages.push_back(Number(kRecordingErase, 0, index));
    }

    // Show control.
    messages.emplace_back(kShowControlClear);
    messages.push_back(Number(kShowControlSetRouteDmx, 1));
    messages.push_back(Number(kShowControlSetRouteArtnet, 0));
    messages.push_back(Number(kShowControlSetDmxAddress, 0));

    // Settings.
    messages.push_back(Number(kSettingsSetArtnetSubnetInB, 3));
    messages.push_back(Number(kSettingsSetArtnetSubnetOutB, 1));
    messages.push_back(Number(kSettingsSetDuplicate, 0));
    messages.push_back(Float(kSettingsSetLatitude, 52.2f));
    messages.push_back(Float(kSettingsSetLongitude, 4.5f));
    messages.push_back(Number(kSettingsSetUtc, 1));
    messages.push_back(Text(kSettingsSetSunriseOffset, "00:00"));
    messages.push_back(Text(kSettingsSetSunsetOffset, "00:00"));
    messages.push_back(Text(kSettingsSunOffset, "00:00"));
    messages.push_back(Text(kSettingsSetDaylightSavingTimeMode, "Disabled"));
    messages.push_back(Text(kSettingsSetTimecodeSource, "SMPTE"));
    messages.push_back(Text(kSettingsSetTimecodeFps, "SMPTE (30fps)"));
    messages.push_back(Number(kSettingsSetTimecodeOutputMtc, 0));
    messages.push_back(Number(kSettingsSetTimecodeOutputOsc, 0));
    messages.push_back(Number(kSettingsSetTimecodeOutputArtnet, 0));
}

// ---------------------------------------------------------------------------
// Console cue and live recording

void CBrendix::StoreCurrentAsCue(std::int32_t cue)
{
    // Cue numbers run from 0 to kConsoleCues - 1; any other is ignored without a message. The
    // check also comes before the cast to 16 bits, which would turn -1 into 65535.
    if (cue < 0 || cue >= kConsoleCues)
        return;
    std::vector<CVessaMessage> requests;
    requests.reserve(kCueSections);
    // The levels are cut into kCueSections pieces of equal size. The first index names the cue and
    // the second the piece, so all the pieces together must stay within m_dmxOutput.
    for (std::size_t section = 0; section < kCueSections; ++section) {
        CVessaMessage request(kCueSetSection, static_cast<std::uint16_t>(cue), static_cast<std::uint16_t>(section));
        request.SetData(m_dmxOutput.data() + section * kCueSectionSize, kCueSectionSize);
        requests.push_back(request);
    }
    // Handed over in one call, after the last piece has been built.
    QueueRequests(requests);
}

void CBrendix::BeginRecording(std::int32_t memory)
{
    m_recording.BeginRecording(memory, kMemories);
}

void CBrendix::AddRecordingFrame(const CRecordingEncoder::CChannelMask* masks)
{
    // Records the levels as they stand in m_dmxOutput at this moment, so new ones must be set
    // before the frame is added.
    m_recording.AddRecordingFrame(masks, m_dmxOutput.data());
}

void CBrendix::EndRecording()
{
    m_recording.EndRecording(kMemories);
}

void CBrendix::SendRecordingHeader(std::int32_t memory, const std::string& label, bool loop,
                                   std::uint32_t sampleRate)
{
    // The request list is a member used again by each call. It is emptied before it is filled, so
    // that no request from an earlier call is queued twice.
    m_recordingRequests.clear();
    m_recording.SendRecordingHeader(memory, label, loop, sampleRate, m_versionFirmware, m_recordingRequests);
    QueueRecordingRequests();
}

void CBrendix::FlushRecording()
{
    // Without pending bytes there is nothing to send, so this can be called at any time at little
    // cost.
    if (GetPendingRecordingBytes() == 0)
        return;
    m_recordingRequests.clear();
    // The second argument tells the recording whether requests are still waiting in this
    // controller's queue.
    m_recording.FlushRecording(false, GetRequestCount() != 0, m_recordingRequests);
    QueueRecordingRequests();
}

void CBrendix::QueueRecordingRequests()
{
    QueueRequests(m_recordingRequests);
    m_recordingRequests.clear();
}
