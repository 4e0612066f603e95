#pragma once
#include <cstdint>

// The settings and progress of a dump, shared by the engine's DMX recorder
// and its user-interface mirror. Plain data.
class CBaseDumper
{
public:
    // The states of a dump.
    enum State : int32_t
    {
        Idle = 0,
        // Recording and playback chosen, waiting for the capture to start.
        Armed = 1,
        // One frame per engine tick.
        Capturing = 2,
        // The recording is closed and described.
        Finishing = 3,
        // At most one block per engine tick.
        Uploading = 4,
        // Cleared on the next tick.
        Done = 5,
        // A controller's recording ran out of memory; stays until cancelled.
        TooBig = 6,
    };

    static constexpr uint32_t kDefaultFrameRate = 40;
    // The frame rates a dump takes.
    static constexpr uint32_t kMinFrameRate = 1;
    static constexpr uint32_t kMaxFrameRate = 40;

    // A dump is under way exactly while the recording is 0 or more.
    bool IsRecording() const { return m_recording >= 0; }

    int32_t GetRecording() const { return m_recording; }
    int32_t GetPlayback() const { return m_playback; }
    int32_t GetBankKind() const { return m_bankKind; }
    float GetCaptureProgress() const { return m_captureProgress; }
    float GetUploadProgress() const { return m_uploadProgress; }
    uint32_t GetFrameRate() const { return m_frameRate; }
    int32_t GetState() const { return m_state; }
    bool GetIsolate() const { return m_isolate; }

protected:
    // The controller recording being written (0-based); -1 without a dump.
    int32_t m_recording = -1;
    // Bank index x 8 + position within the bank kind.
    int32_t m_playback = -1;
    // 0 a fader bank, 1 a button bank.
    int32_t m_bankKind = 1;
    float m_captureProgress = 0.0f;
    float m_uploadProgress = 0.0f;
    // Frames per second of show time.
    uint32_t m_frameRate = kDefaultFrameRate;
    int32_t m_state = Idle;
    // Only the channels the playback's cuelist drives are recorded.
    bool m_isolate = false;
};
