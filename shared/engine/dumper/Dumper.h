#pragma once
#include "engine/EnginePart.h"
#include "engine/dumper/BaseDumper.h"
#include "engine/vessa/VessaRecordingSink.h"

#include <cstdint>
#include <string>

class CArgument;
class CCue;
class CCuelist;
class CEngine;
class CFixtureSub;
class CMatrix;
class CPlayback;
class CPlaybackManager;
class CUniverseManager;

// The DMX recorder (object type Dumper): turns what one playback plays into
// a stand-alone recording inside the hardware controllers. Armed with a
// recording and a playback, it runs the playback's cuelist in show time and
// has the controllers encode their DMX output one frame per engine tick,
// then has them describe the recording and upload it block by block.
//
// While a dump is under way the engine advances the show by one frame
// period per tick (RecordingPeriod), so every frame covers exactly that much
// show time whatever the real time between ticks.
//
// The controllers are reached through CVessaRecordingSink in the controller
// manager's slot; with that slot empty nothing can be armed. The tempo clock
// and the matrix are asked through their slots.
//
// Engine thread only.
class CDumper : public CEnginePart, public CBaseDumper
{
public:
    // Commands of object type Dumper.
    static constexpr int32_t kGetCaptureProgress = 392;
    static constexpr int32_t kGetUploadProgress = 393;
    static constexpr int32_t kCancel = 394;
    static constexpr int32_t kStartCapture = 577;
    static constexpr int32_t kGetFrameRate = 578;
    static constexpr int32_t kSetFrameRate = 579;
    static constexpr int32_t kGetIsolate = 582;
    static constexpr int32_t kSetIsolate = 583;
    static constexpr int32_t kGetRecording = 592;

    // The recording's label as the controllers take it, in bytes.
    static constexpr size_t kMaxLabelBytes = 249;

    // The engine may be null (no neighbours then).
    explicit CDumper(CEngine* engine);
    ~CDumper() override;

    void OnMacro(const CMacro& macro) override;

    // The engine's initialisation pass: the playback manager, the controller
    // manager and the universe manager are taken from their slots.
    void Link();
    void Unlink();

    // Starts a dump of the playback (bank kind 0 fader, 1 button) into the
    // controllers' recording. Refused (false) while a dump is under way, for
    // a negative recording, without a controller manager, or for a
    // recording at or above the controllers' memory count.
    bool Arm(int32_t recording, int32_t playback, int32_t bankKind);
    // Once per engine tick, after the playback manager's.
    void Tick();
    // 1 / frame rate seconds while a dump is under way, else 0.
    double GetRecordingPeriod() const;

    // Each stores a new value and reports it to the user interface.
    void SetState(int32_t state);
    void SetRecording(int32_t recording);
    void SetPlayback(int32_t playback);
    void SetBankKind(int32_t kind);
    // Takes only 1 to 40 frames per second; false for anything else.
    bool SetFrameRate(uint32_t rate);
    void SetIsolate(bool isolate);
    void SetCaptureProgress(float progress);
    void SetUploadProgress(float progress);

    // Command 577: accepted only while armed.
    bool StartCapture();
    // Command 394: back to idle with no recording, from any state.
    void Cancel();

    uint32_t GetFramesTotal() const { return m_framesTotal; }
    int32_t GetFramesLeft() const { return m_framesLeft; }
    uint32_t GetBytesTotal() const { return m_bytesTotal; }
    uint32_t GetBytesLeft() const { return m_bytesLeft; }
    const CVessaRecordingSink::FrameMasks& GetChannelMasks() const { return m_masks; }

    // The label cut to at most kMaxLabelBytes bytes, on a whole UTF-8 character.
    static std::string CutLabel(const std::string& label);

private:
    void RebuildMasks();
    void MarkFeatures(CFixtureSub* fixture, const uint32_t* features, size_t count);
    void MarkMatrixMembers();
    void Measure();
    double EffectPeriod(const CCuelist& cuelist, const CCue& cue) const;
    // The playback of the dump as the playback manager has it now; null when
    // it is gone or is no longer the one the capture started with.
    CPlayback* CurrentPlayback() const;
    CMatrix* GetMatrix() const;
    void Capture();
    void Finish();
    void Upload();
    void Answer(const CMacro& request, const CArgument& value);

    CEngine* m_engine;
    CPlaybackManager* m_playbacks = nullptr;
    CVessaRecordingSink* m_recorder = nullptr;
    CUniverseManager* m_universes = nullptr;

    // Compared only, never followed: the playback a capture started with.
    const CPlayback* m_current = nullptr;
    uint32_t m_framesTotal = 0;
    int32_t m_framesLeft = 0;
    uint32_t m_bytesTotal = 0;
    uint32_t m_bytesLeft = 0;
    CVessaRecordingSink::FrameMasks m_masks;
};
