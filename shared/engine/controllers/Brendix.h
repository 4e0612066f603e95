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

// The driver of a first-generation Brendix (model 0, also the model of any
// discovery name no other model claims): two universes of DMX output sent
// as one datagram, the controller's date, time and clock calibration in
// its own number form, its MIDI and timecode input, the present output
// stored as a console cue, live recordings into its 16 memories and the
// model's default configuration. Engine thread only, as the base's engine
// side.
class CBrendix : public CVessa
{
public:
    static constexpr const char* kThreadName = "BrendixThread";
    static constexpr const char* kLogSource = "Brendix";
    static constexpr std::size_t kUniverses = 2;
    static constexpr std::size_t kUniverseSize = 512;
    static constexpr std::int32_t kMemories = 16;
    static constexpr std::int32_t kConsoleCues = 256;
    // The DMX output datagram: 182, byte 8 = 2, then both universes.
    static constexpr std::size_t kDmxDatagramSize = 9 + kUniverses * kUniverseSize;
    // A console cue travels as eight sections of 128 levels.
    static constexpr std::size_t kCueSections = 8;
    static constexpr std::size_t kCueSectionSize = 128;

    // Starts the worker under the thread name (the model's own when null).
    CBrendix(CVessaOwner* owner, const CIpAddress& address, const char* threadName = nullptr);
    ~CBrendix() override;

    void HandleMacro(const CMacro& macro) override;
    // The base's tick, then the DMX output when it is due.
    void Tick(float seconds) override;
    float GetSecondsUntilDue() const override;
    void CatchUpTicks(const float* seconds, std::size_t count) override;
    // Universe 0 fills the first universe of the output, any other the
    // second; the output is due at the next tick.
    void SetDmxOutput(std::uint32_t universe, const std::uint8_t* levels) override;
    void Attach(CEngine* engine) override;
    void Detach() override;
    void AttachManagers(CMidiManager* midi, CTimecodeManager* timecode);
    void GetDefaultMessages(std::vector<CVessaMessage>& messages) override;
    void SetMasterAddress(const CIpAddress& master) override;
    void HandleReply(const CVessaMessage& reply) override;
    // The base's identity, then the controller's date and time when the
    // record carries them (bytes 118 to 124).
    void HandleIdentify(const CVessaMessage& reply) override;

    // The present output as console cue n (0..255): eight CueSetSection
    // requests of 128 levels each. Any other n stores nothing.
    void StoreCurrentAsCue(std::int32_t cue);

    // The live recording of the output into memory 0..15; other memories
    // are not accepted.
    void BeginRecording(std::int32_t memory);
    // One mask a port, two in all.
    void AddRecordingFrame(const CRecordingEncoder::CChannelMask* masks);
    void EndRecording();
    void SendRecordingHeader(std::int32_t memory, const std::string& label, bool loop, std::uint32_t sampleRate);
    // The next block of the stream, only while no request waits.
    void FlushRecording();
    std::size_t GetPendingRecordingBytes() const { return m_recording.GetPendingRecordingBytes(); }

    CDate GetControllerDate() const { return m_clock.GetDate(); }
    CTime GetControllerTime() const { return m_clock.GetTime(); }
    float GetCalibration() const { return m_calibration; }
    float GetDrift() const { return m_drift; }
    // The 512 levels of universe 0 or 1 of the output, null for any other.
    const std::uint8_t* GetDmxOutput(std::uint32_t universe) const;

    // The controller's calibration value: (r AND 0x1FFFF) / 131071,
    // negative with bit 0x20000.
    static float DecodeCalibration(std::uint32_t value);
    // A drift as the controller's calibration value: the integer part of
    // |drift| x 131071, with bit 0x20000 for a negative drift. False for a
    // drift of magnitude 1 or more and one that is not a finite number:
    // those have no such value.
    static bool EncodeCalibration(float drift, std::uint32_t& value);

private:
    void StoreDate(const CDate& date);
    void StoreTime(const CTime& time);
    void HandleReferenceTime(const CVessaMessage& reply);
    void HandleMidi(const CVessaMessage& reply);
    void ApplyDrift();
    void PrepareProductionTest();
    void SendDmx();
    void QueueRecordingRequests();

    CVessaClock m_clock;
    float m_calibration = 0.0f;
    float m_drift = 0.0f;
    CMidiManager* m_midi = nullptr;
    CTimecodeManager* m_timecodeManager = nullptr;
    std::array<std::uint8_t, kUniverses * kUniverseSize> m_dmxOutput{};
    CDmxSendTimer m_sendTimer;
    CRecordingEncoder m_recording{kUniverses};
    // Kept between flushes, so that a block costs no new room.
    std::vector<CVessaMessage> m_recordingRequests;
    std::array<std::uint8_t, kDmxDatagramSize> m_dmxDatagram{};
};
