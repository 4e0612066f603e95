#pragma once
#include "engine/EnginePart.h"
#include "engine/timecode/BaseTimecodeManager.h"

#include <atomic>
#include <cstdint>
#include <mutex>

class CEngine;
class CMacro;
class COptions;

// The show's current timecode (object type TimecodeManager). It follows one
// selected source: its own internal clock, a controller's SMPTE or MTC, the
// MIDI inputs' quarter frames, or Art-Net. Each change of the timecode
// raises one "Timecode" event through the engine and is reported upward.
//
// Input may come from any thread: it waits under the lock as the pending
// timecode (a later one replaces it) together with a rate type the source
// announced; the engine tick takes both under the lock and fires and reports
// after it, so actions never run with the lock held. The internal clock
// counts at the rate type chosen (29.97 numbered drop-frame) and fires that
// type.
class CTimecodeManager : public CEnginePart, public CBaseTimecodeManager
{
public:
    static constexpr int32_t kTimecodeSourceKind = 10;
    static constexpr int32_t kTimecodeTrigger = 6;
    static constexpr int32_t kDefaultInternalRate = 3;

    explicit CTimecodeManager(CEngine* engine);

    // Takes the options and selects the source they keep.
    void Init(COptions* options);
    void ReleaseOptions();

    // Any thread.
    void Input(int32_t source, const CTimecode& timecode);
    void InputFromController(const void* controller, int32_t source, const CTimecode& timecode);
    void SetRateTypeFromSource(int32_t source, int32_t rateType);

    // Engine thread.
    void SetSource(int32_t source);
    void Tick(double period);
    void Start();
    void StartPause();
    void Pause();
    void Stop();
    void Restart();
    // Only with the internal source: a rate type 0..3 that differs.
    void SetInternalRateType(int32_t rateType);
    void Fire(const CTimecode& timecode);
    void Report(uint32_t kind);
    void OnMacro(const CMacro& macro) override;

    // The internal clock's time, in microseconds since 00:00:00:00.
    int64_t GetInternalMicroseconds() const { return m_clockMicros; }
    // The label of the internal clock at the current rate type.
    CTimecode GetInternalTimecode() const;

    // Option numbers of the source: the options name a fifth source between
    // MTC and Art-Net that the manager has not, so Art-Net is stored as the
    // options' "Art-Net" and read back from it or from that fifth number.
    static uint32_t ToOptionSource(int32_t source);
    static int32_t FromOptionSource(uint32_t option);

private:
    CEngine* m_engine;
    COptions* m_options = nullptr;
    int64_t m_clockMicros = 0;

    mutable std::mutex m_mutex;
    std::atomic<int32_t> m_selected{kInternal};
    CTimecode m_pending;
    bool m_hasPending = false;
    int32_t m_pendingRate = 0;
    bool m_hasPendingRate = false;
};
