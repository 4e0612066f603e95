#pragma once
#include "utils/image/QuorvixImage.h"

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>

class CMovieDecoder;
class CVideoFrameSource;

// An image whose pixels come from a video file. The movie pattern keeps one
// in a layer's render state: it opens the file, advances it by the time of
// each render, and copies the picture into the layer image. Decoding keeps
// to real time (frames that fell behind are skipped), the file can repeat,
// and each decoded frame is turned and blurred before it becomes pixels.
//
// Only regular files are opened: anything else at the path (a FIFO, a
// device node, a folder) is refused and logged once. Opening and the first
// frame are read in the caller's thread; from then on a decoder thread of
// the movie's own reads ahead of the play position (CMovieDecoder), and a
// render only takes the frame that is due when it is ready. After a rewind
// or a jump the picture stays until the decoder has caught up. The thread
// ends when the file closes, ends or the image is destroyed.
class CQuorvixVideo : public CQuorvixImage
{
public:
    static constexpr int kSourceKind = 2;
    // A file that reports no frame rate is paced at this one.
    static constexpr std::int32_t kFallbackFrameRate = 25;

    // An empty image with a closed source reading files through FFmpeg.
    CQuorvixVideo();
    // The same over another frame source (tests stand in their own).
    explicit CQuorvixVideo(std::unique_ptr<CVideoFrameSource> source);
    CQuorvixVideo(const CQuorvixVideo&) = delete;
    CQuorvixVideo& operator=(const CQuorvixVideo&) = delete;
    ~CQuorvixVideo() override;

    // Releases the file and the frames; the pixels stay as they are. The
    // play position starts again from 0 and the source name is emptied.
    void Close();
    // Opens the file unless it is the open one already, or nothing exists
    // at the path (then the source stays as it was).
    void OpenFile(const std::string& path);
    // Back to the start of the file; the play position stays, so the
    // decoder reads ahead to it.
    void Rewind();
    // When switched on, the source reads the frame that is due at once.
    void SetLoop(bool repeat);
    void SetTurn(float turn);
    void SetBlur(float blur);
    // Moves the play position on and takes the frame due when it is ready.
    void Advance(float seconds);
    // Takes the frame due when it is ready, then converts the latest frame
    // into the pixels when a frame arrived or the turn, the blur or the size
    // changed since.
    void Update();
    // Waits until the decoder has read as far ahead of the play position as
    // it goes, or reached the end of the file (tests and benchmarks stand in
    // for the time between renders with it); true at once when closed.
    bool WaitForDecoder(std::chrono::milliseconds limit);
    // Waits until the frame due at the play position is decoded (after a
    // rewind or a jump), ready to be taken or taken already; false when
    // closed or when the time ran out first.
    bool WaitForDueFrame(std::chrono::milliseconds limit);

    std::string GetSourceName() const { return m_sourceName; }
    bool IsOpen() const;
    std::uint64_t GetPlayPosition() const { return m_playMs; }
    std::int32_t GetFrameRate() const { return m_frameRate; }
    std::int32_t GetFrameCount() const { return m_frameCount; }

    void Resize(std::uint32_t width, std::uint32_t height, bool discard) override;
    // Turns the frame being converted, not the pixels.
    void RotateByTurn(double turn) override;
    int GetSourceKind() const override;

private:
    struct Frames;

    bool Configure();
    void TakeDueFrame();
    void EndOfFile();
    void BlurFrame(float amount);
    void CopyFrameToImage();
    void LogOnce(std::string& noted, const std::string& path, const std::string& text);

    std::unique_ptr<CVideoFrameSource> m_source;
    std::unique_ptr<Frames> m_frames;
    // Reads the source while it exists; destroyed before the source is
    // used here again.
    std::unique_ptr<CMovieDecoder> m_decoder;
    std::string m_sourceName;
    bool m_repeat = false;
    std::int32_t m_frameCount = 0;
    std::int32_t m_frameRate = 0;
    std::uint32_t m_movieWidth = 0;
    std::uint32_t m_movieHeight = 0;
    // Whole milliseconds of play since the file was opened.
    std::uint64_t m_playMs = 0;
    float m_blur = 0.0f;
    float m_turn = 0.0f;
    bool m_settingsChanged = false;
    bool m_frameChanged = false;
    bool m_sizeChanged = false;
    // The last path refused or failed, so that a path retried at every
    // render is logged once.
    std::string m_refusedPath;
    std::string m_failedPath;
};
