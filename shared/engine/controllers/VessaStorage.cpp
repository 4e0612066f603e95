/*
 * Extends the base controller with DMX output, clock and calibration handling, MIDI and timecode
 * input, and live recording. Replies arrive in HandleReply, which updates the stored values and
 * reports them; HandleMacro answers from those values or queues requests whose replies come back
 * the same way. What either does not know goes on to the base class. The levels in m_dmxOutput are
 * shared: StoreDmxOutput fills them, and both SendDmxBlock and the recorder read them.
 */
#include "engine/controllers/VessaStorage.h"

#include "engine/Engine.h"
#include "engine/controllers/VessaHost.h"
#include "engine/controllers/VessaOwner.h"
#include "engine/Macro.h"
#include "engine/MacroBatch.h"
#include "engine/midi/MidiManager.h"
#include "engine/timecode/TimecodeManager.h"
#include "engine/vocabulary/Command.h"
#include "engine/vocabulary/Notification.h"
#include "engine/vocabulary/ObjectType.h"
#include "utils/argument/Argument.h"
#include "utils/time/Timecode.h"

#include <algorithm>
#include <cmath>

namespace {

// A reply carries the number of the request it answers, so kGetCalibration, for example, is both
// queued by HandleMacro and matched by HandleReply.
enum EDevice : std::uint32_t
{
    kGetDate = 13,
    kGetTime = 15,
    kGetCalibration = 19,
    kSetCalibration = 20,
    kGetReferenceTime = 23,
    kShowControlAddTemplate = 73,
    kRecorderGetMemories = 136,
    kDmxOutput = 182,
    kMidiInput = 221,
    kTimecodeInput = 228,
};

// The low 17 bits hold the size of the correction and the bit above them its sign.
constexpr std::uint32_t kCalibrationMask = 0x1FFFF;
constexpr std::uint32_t kCalibrationNegative = 0x20000;

// Assembles the value byte by byte, so the result does not depend on the byte order of the host:
// 01 02 00 00 gives 513. The caller must have checked that four bytes are there.
std::uint32_t Little32(const std::uint8_t* at)
{
    return std::uint32_t(at[0]) | std::uint32_t(at[1]) << 8 | std::uint32_t(at[2]) << 16 | std::uint32_t(at[3]) << 24;
}

} // namespace

CVessaStorage::CVessaStorage(CVessaOwner* owner, const CIpAddress& address, std::int32_t model)
    : CVessa(owner, address, model)
{
}

// ---------------------------------------------------------------------------
// Links

void CVessaStorage::Attach(CEngine* engine)
{
    // A null engine clears both links, just as Detach does. HandleReply tests m_midi before use,
    // so MIDI input is dropped while nothing is attached.
    AttachManagers(engine ? engine->GetMidiManager() : nullptr, engine ? engine->GetTimecodeManager() : nullptr);
}

void CVessaStorage::Detach()
{
    AttachManagers(nullptr, nullptr);
}

void CVessaStorage::AttachManagers(CMidiManager* midi, CTimecodeManager* timecode)
{
    m_midi = midi;
    m_timecodeManager = timecode;
}

const std::uint8_t* CVessaStorage::GetDmxOutput(std::uint32_t universe) const
{
    // Points into the live buffer, so the levels seen through it change with the next
    // StoreDmxOutput.
    return universe < kUniverses ? m_dmxOutput.data() + universe * kUniverseSize : nullptr;
}

// ---------------------------------------------------------------------------
// DMX output

void CVessaStorage::StoreDmxOutput(std::uint32_t universe, const std::uint8_t* levels)
{
    // The universe must exist on this model as well as in the buffer. A non-null levels pointer
    // must have kUniverseSize bytes behind it, as a full universe is copied.
    if (universe >= GetDmxPortCount() || universe >= kUniverses || !levels)
        return;
    std::copy(levels, levels + kUniverseSize, m_dmxOutput.begin() + universe * kUniverseSize);
    m_sendTimer.Arm();
}

float CVessaStorage::GetSecondsUntilDmxDue() const
{
    return m_sendTimer.GetSecondsUntilDue(CVessa::GetSecondsUntilDue());
}

void CVessaStorage::CatchUpDmxTimer(const float* seconds, std::size_t count)
{
    m_sendTimer.CatchUp(seconds, count);
}

bool CVessaStorage::TakeDmxDue(float seconds)
{
    return m_sendTimer.Take(seconds);
}

void CVessaStorage::SendDmxBlock(std::uint32_t block)
{
    // The block is the first universe of a pair. Block 2 carries universes 2 and 3, so a
    // controller with fewer than four ports sends nothing for it.
    if (GetDmxPortCount() < block + 2 || block + 2 > kUniverses)
        return;
    std::uint8_t* out = m_dmxDatagram.data();
    // The header is nine bytes, with the command high byte first: 182 goes out as 0 and 182. Byte
    // 2 is the first universe, and the bytes not set below stay 0. The levels start at offset 9,
    // so the buffer needs room for 9 bytes plus two universes.
    std::fill(out, out + 9, std::uint8_t{0});
    out[0] = static_cast<std::uint8_t>(kDmxOutput >> 8);
    out[1] = static_cast<std::uint8_t>(kDmxOutput & 0xFF);
    out[2] = static_cast<std::uint8_t>(block);
    out[8] = 2; // two blocks of 512
    std::copy(m_dmxOutput.begin() + block * kUniverseSize, m_dmxOutput.begin() + (block + 2) * kUniverseSize,
              out + 9);
    SendDatagramNow(out, m_dmxDatagram.size());
}

bool CVessaStorage::IsMasterHere() const
{
    return m_owner && IsMasterLocal(m_owner->GetHost().localAddresses);
}

void CVessaStorage::QueueProductionTemplate()
{
    CVessaMessage request(kShowControlAddTemplate);
    request.SetText("Production Test");
    QueueRequest(request);
}

// ---------------------------------------------------------------------------
// Calibration

double CVessaStorage::DecodeCalibration(std::uint32_t value)
{
    // Zero stands for no correction and needs its own case, because the formula below would turn
    // it into 1.0.
    if (value == 0)
        return 0.0;
    // The stored number is one less than the divisor: 9 gives 1 / 10 = 0.1, and 0x20009, with the
    // sign bit set, gives -0.1.
    const double rate = 1.0 / (static_cast<double>(value & kCalibrationMask) + 1.0);
    return (value & kCalibrationNegative) != 0 ? -rate : rate;
}

std::uint32_t CVessaStorage::EncodeCalibration(double drift)
{
    // Dividing by a zero drift, or converting one that is not finite, has no usable result, so
    // both are sent as 0, no correction. A drift too small for 17 bits ends the same way: 0.000001
    // gives a divisor near a million.
    if (!std::isfinite(drift) || drift == 0.0)
        return 0;
    const double divisor = std::fabs(1.0 / drift + 0.5);
    // Compared as a float first: a value beyond the integers must not be converted.
    if (!(divisor >= 1.0 && divisor < static_cast<double>(kCalibrationMask) + 1.0))
        return 0;
    std::uint32_t value = static_cast<std::uint32_t>(divisor);
    if (drift < 0.0)
        value |= kCalibrationNegative;
    return value;
}

// ---------------------------------------------------------------------------
// Replies

void CVessaStorage::SetControllerTime(const CTime& time)
{
    // When the clock does not take the time, the running number stays as it was and nothing is
    // reported.
    if (!m_clock.StoreTime(time))
        return;
    // The base watches this number to tell whether the clock runs.
    m_controllerTime = static_cast<std::uint64_t>(time.GetTotalMilliseconds()) + 1;
    Report(ECommand::ccGetTime, CArgument::CArgumentOfTime(time));
}

void CVessaStorage::HandleReply(const CVessaMessage& reply)
{
    const std::uint8_t* data = reply.GetData();
    const std::uint8_t length = reply.GetLength();
    switch (reply.GetCommand()) {
    case kGetDate: {
        const CDate date = CVessaClock::ReadDate(reply);
        if (m_clock.StoreDate(date))
            Report(ECommand::ccGetDate, CArgument::CArgumentOfDate(date));
        break;
    }
    case kGetTime:
        SetControllerTime(CVessaClock::ReadTime(reply));
        break;
    case kGetCalibration: {
        // A reply that is not four bytes long counts as 0, which decodes to no correction.
        const double calibration = DecodeCalibration(length == 4 ? Little32(data) : 0);
        // Listeners are told only when the value differs, so repeated polling with the same answer
        // stays quiet.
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
        // A malformed reply sets the count to 0. The recording methods below pass this count on to
        // the encoder.
        const std::uint32_t count = length == 4 ? Little32(data) : 0;
        if (count != m_recorderMemoryCount) {
            m_recorderMemoryCount = count;
            Report(ECommand::ccGetRecorderMemoryCount, CArgument::CArgumentOfUnsigned(count));
        }
        break;
    }
    case kMidiInput:
        if (length != 0 && m_midi)
            m_midi->RouteControllerMidi(m_address, data, length);
        break;
    case kTimecodeInput:
        HandleTimecodeInput(reply, m_timecodeManager);
        break;
    default:
        // The port letters (171) and DMX input (220) as the base reads them.
        CVessa::HandleReply(reply);
        break;
    }
}

void CVessaStorage::HandleReferenceTime(const CVessaMessage& reply)
{
    const CTime reference = CVessaClock::ReadTime(reply);
    // A measurement takes two reference times: the first reply, while idle, opens it and the
    // second closes it. One ccMeasureClock macro queues only one such request.
    if (m_state == kIdle) {
        m_clock.BeginMeasurement(reference);
        SetState(kCalibration);
        return;
    }
    // The clock already ran with m_calibration applied, so the measured rest is added to it. With
    // 0.00001 stored and 0.00002 measured, the drift is 0.00003, a complete new correction and not
    // an increment.
    SetState(kIdle);
    // Equal reference times give no finite drift; applying it then sends 0.
    m_drift = m_clock.EndMeasurement(reference) + m_calibration;
    Notify(NOTIFY_DRIFT);
    Notify(NOTIFY_CLOCK_MEASURED);
}

// ---------------------------------------------------------------------------
// Macros

void CVessaStorage::HandleMacro(const CMacro& macro)
{
    const CArgument& value = macro.PeekValue();
    switch (macro.GetCommand()) {
    case ECommand::ccGetDate:
        // The get macros answer at once with the last stored value and send nothing to the
        // controller.
        Answer(macro, CArgument::CArgumentOfDate(m_clock.GetDate()));
        break;
    case ECommand::ccSetDate:
        // Only the controller is told; the stored date changes when a later date reply arrives.
        QueueRequest(CVessaClock::DateRequest(value.GetDate()));
        break;
    case ECommand::ccGetTime:
        Answer(macro, CArgument::CArgumentOfTime(m_clock.GetTime()));
        break;
    case ECommand::ccSetTime:
        QueueRequest(CVessaClock::TimeRequest(value.GetTime()));
        break;
    case ECommand::ccMeasureClock:
        // The calibration is requested ahead of the reference time, so that its reply can refresh
        // m_calibration before HandleReferenceTime adds it to the drift.
        QueueRequest(CVessaMessage(kGetCalibration));
        QueueRequest(CVessaMessage(kGetTime));
        QueueRequest(CVessaMessage(kGetReferenceTime));
        break;
    case ECommand::ccGetCalibration:
        Answer(macro, CArgument::CArgumentOfFloat(static_cast<float>(m_calibration)));
        break;
    case ECommand::ccGetDrift:
        Answer(macro, CArgument::CArgumentOfFloat(static_cast<float>(m_drift)));
        break;
    case ECommand::ccApplyDrift: {
        CVessaMessage request(kSetCalibration);
        // m_drift already contains the old calibration, so it replaces the controller's value as a
        // whole. m_calibration follows with the next calibration reply.
        request.SetUnsigned32(EncodeCalibration(m_drift));
        QueueRequest(request);
        break;
    }
    default:
        // The port letters, cancel, backup and restore as the base answers them.
        CVessa::HandleMacro(macro);
        break;
    }
}

// ---------------------------------------------------------------------------
// Live recording

void CVessaStorage::BeginRecording(std::int32_t memory)
{
    m_recording.BeginRecording(memory, static_cast<std::int32_t>(m_recorderMemoryCount));
}

void CVessaStorage::AddRecordingFrame(const CRecordingEncoder::CChannelMask* masks)
{
    // Samples the levels as they stand now, so StoreDmxOutput has to run before the frame is
    // added.
    m_recording.AddRecordingFrame(masks, m_dmxOutput.data());
}

void CVessaStorage::EndRecording()
{
    m_recording.EndRecording(static_cast<std::int32_t>(m_recorderMemoryCount));
}

void CVessaStorage::SendRecordingHeader(std::int32_t memory, const std::string& label, bool loop,
                                        std::uint32_t sampleRate)
{
    // m_recordingRequests is a scratch list shared with FlushRecording. It is emptied before the
    // encoder fills it and again after queuing, so no request is queued twice.
    m_recordingRequests.clear();
    m_recording.SendRecordingHeader(memory, label, loop, sampleRate, m_versionFirmware, m_recordingRequests);
    QueueRecordingRequests();
}

void CVessaStorage::FlushRecording(bool force)
{
    if (GetPendingRecordingBytes() == 0)
        return;
    m_recordingRequests.clear();
    // The encoder is also told whether earlier requests are still waiting in the queue.
    m_recording.FlushRecording(force, GetRequestCount() != 0, m_recordingRequests);
    QueueRecordingRequests();
}

void CVessaStorage::QueueRecordingRequests()
{
    QueueRequests(m_recordingRequests);
    m_recordingRequests.clear();
}

void CVessaStorage::StoreCurrentAsCue(std::int32_t memory)
{
    CRecordingEncoder::CChannelMask all;
    // Every bit of every mask word is set, so all channels of the four universes are recorded,
    // including those at level 0.
    all.fill(~std::uint64_t{0});
    const CRecordingEncoder::CChannelMask masks[kUniverses] = {all, all, all, all};
    // A cue is a recording of a single frame. It takes the same steps as a live one: begin, add,
    // end, then the header and the data.
    BeginRecording(memory);
    AddRecordingFrame(masks);
    EndRecording();
    // Memories count from 0 but labels from 1, so memory 0 is called "Cue 1". The cue is marked as
    // looping, with a sample rate of 40.
    SendRecordingHeader(memory, "Cue " + std::to_string(memory + 1), true, 40);
    FlushRecording(true);
}
