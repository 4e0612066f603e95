#pragma once
#include "engine/controllers/DmxSendTimer.h"
#include "engine/controllers/RecordingEncoder.h"
#include "engine/controllers/Vessa.h"
#include "engine/controllers/VessaClock.h"
#include "utils/time/Date.h"
#include "utils/time/Time.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

class CEngine;
class CMidiManager;
class CTimecodeManager;

// The driver base of the controllers that run from a real-time clock, keep
// their configuration on the device and record DMX into memories (Tessor,
// Brendix2, Horvane). Beside the base it keeps the controller's date, time
// and clock calibration, measures the clock's drift against the
// controller's reference time, forwards the MIDI and timecode input the
// controller reports, and records the DMX output into the controller's
// memories. Engine thread only, as the base's engine side.
class CVessaStorage : public CVessa
{
public:
    static constexpr std::size_t kUniverses = 4;
    static constexpr std::size_t kUniverseSize = 512;

    // Starts no worker: the model's driver does at the end of its construction.
    CVessaStorage(CVessaOwner* owner, const CIpAddress& address, std::int32_t model);

    void HandleMacro(const CMacro& macro) override;
    void HandleReply(const CVessaMessage& reply) override;
    // Links to the engine's MIDI manager and timecode manager; either may
    // be absent, and its input is then dropped.
    void Attach(CEngine* engine) override;
    void Detach() override;
    void AttachManagers(CMidiManager* midi, CTimecodeManager* timecode);

    // The live recording of the DMX output into a memory of the controller.
    // Memories at or above the controller's memory count are not accepted.
    void BeginRecording(std::int32_t memory);
    // One mask a port, four in all.
    void AddRecordingFrame(const CRecordingEncoder::CChannelMask* masks);
    void EndRecording();
    void SendRecordingHeader(std::int32_t memory, const std::string& label, bool loop, std::uint32_t sampleRate);
    // The next block of the stream; unless forced, only while no request waits.
    void FlushRecording(bool force);
    std::size_t GetPendingRecordingBytes() const { return m_recording.GetPendingRecordingBytes(); }
    // The present output as the one frame of memory n, labelled "Cue n+1";
    // the first block goes at once, the others with later flushes.
    void StoreCurrentAsCue(std::int32_t memory);

    CDate GetControllerDate() const { return m_clock.GetDate(); }
    CTime GetControllerTime() const { return m_clock.GetTime(); }
    double GetCalibration() const { return m_calibration; }
    double GetDrift() const { return m_drift; }
    // The 512 levels of a universe of the output, null above the fourth.
    const std::uint8_t* GetDmxOutput(std::uint32_t universe) const;

    // The controller's calibration value as a rate: 0 for 0, else
    // 1 / ((r AND 0x1FFFF) + 1), negative with bit 0x20000.
    static double DecodeCalibration(std::uint32_t value);
    // A drift as the controller's calibration value: 0 for a drift of 0,
    // for one that is not a finite number and for one whose encoding falls
    // outside 1..131071.
    static std::uint32_t EncodeCalibration(double drift);

    // The DMX output datagram: 182 with the block in byte 2 and two universes.
    static constexpr std::size_t kDmxDatagramSize = 9 + 2 * kUniverseSize;

protected:
    // The models with DMX ports: the levels of a universe below the model's
    // DMX port count go to the output and make it due at the next tick;
    // any other universe is ignored.
    void StoreDmxOutput(std::uint32_t universe, const std::uint8_t* levels);
    // At the end of a tick: whether the output is due, at once after a
    // change, else once the send timer has passed a second (the 42nd tick
    // at 40 Hz); a due output restarts the timer.
    bool TakeDmxDue(float seconds);
    // For the models that send with TakeDmxDue: the base's seconds until
    // due, at most those until the send timer passes its second (none while
    // it has); and the send timer stepped through missed ticks as
    // TakeDmxDue would have.
    float GetSecondsUntilDmxDue() const;
    void CatchUpDmxTimer(const float* seconds, std::size_t count);
    // The output of universes block and block + 1 to the controller at once,
    // when the model has both ports; built in the driver's own buffer.
    void SendDmxBlock(std::uint32_t block);
    // Whether this computer is the controller's master.
    bool IsMasterHere() const;
    // The factory production test's closing request: the template
    // "Production Test" into the controller's show control.
    void QueueProductionTemplate();

    // Four universes of 512 levels; the models with DMX ports fill and send them.
    std::array<std::uint8_t, kUniverses * kUniverseSize> m_dmxOutput{};

private:
    void SetControllerTime(const CTime& time);
    void HandleReferenceTime(const CVessaMessage& reply);
    void QueueRecordingRequests();

    CVessaClock m_clock;
    double m_calibration = 0.0;
    double m_drift = 0.0;
    CMidiManager* m_midi = nullptr;
    CTimecodeManager* m_timecodeManager = nullptr;
    CRecordingEncoder m_recording{kUniverses};
    // Kept between flushes, so that a block costs no new room.
    std::vector<CVessaMessage> m_recordingRequests;
    std::array<std::uint8_t, kDmxDatagramSize> m_dmxDatagram{};
    CDmxSendTimer m_sendTimer;
};
