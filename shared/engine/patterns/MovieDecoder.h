#pragma once
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>

namespace cv {
class Mat;
}

class CVideoFrameSource;

// Decodes an open movie ahead of its play position on a thread of its own,
// so that the engine's render only takes a frame that is ready. The thread
// keeps a few frames beyond the play position the engine last gave it and
// waits; frames that the next one would replace before they are due are
// never handed over (a decoder slower than real time drops frames rather
// than falling behind). A play position further than a second beyond the
// last decoded frame is reached by a seek and a few frames.
//
// While the decoder exists the thread alone uses the source: the owner
// touches the source again only after destroying the decoder, which ends the
// thread once the frame it is decoding is done. The frames are handed over
// under a lock; nothing else is done while it is held.
class CMovieDecoder
{
public:
    // Frames kept decoded beyond the play position.
    static constexpr std::size_t kFramesAhead = 2;
    // A play position further than this beyond the decoded frames is reached
    // by a seek to shortly before it.
    static constexpr std::uint64_t kSeekAheadMs = 1000;

    enum class ETake
    {
        // Nothing new is due: the picture stays.
        kNothing,
        // The frame due at the play position.
        kFrame,
        // The play position reached the end of the file.
        kEnd,
    };

    // Goes on from the frame the owner read last, at lastMs in the file;
    // intervalMs is the time of one frame.
    CMovieDecoder(CVideoFrameSource& source, std::uint64_t lastMs, std::uint64_t intervalMs);
    CMovieDecoder(const CMovieDecoder&) = delete;
    CMovieDecoder& operator=(const CMovieDecoder&) = delete;
    // Ends the thread; the source stays open at wherever it was.
    ~CMovieDecoder();

    // Reads the next frame of the source as 8-bit blue, green, red and where
    // it stands in the file; false at the end of the file or when the frame
    // cannot be had.
    static bool ReadFrame(CVideoFrameSource& source, cv::Mat& frame, std::uint64_t& ms);

    // The latest frame due at the play position, moved into frame (8-bit
    // blue, green, red), and the play position handed to the thread.
    ETake Take(std::uint64_t playMs, cv::Mat& frame);
    // Back to the start of the file and forward to playMs: the frames
    // waiting are dropped, and the picture stays until the thread has the
    // frame due.
    void Restart(std::uint64_t playMs);
    // Waits until the thread has decoded as far ahead as it goes (or reached
    // the end of the file); false when the time ran out first.
    bool WaitUntilIdle(std::chrono::milliseconds limit);
    // Waits until the frame due at the play position (or the end of the
    // file) is ready to be taken or was taken already; false when the time
    // ran out first.
    bool WaitUntilDue(std::chrono::milliseconds limit);

private:
    struct Shared;

    void Run();
    bool IsIdleLocked() const;

    CVideoFrameSource& m_source;
    const std::uint64_t m_intervalMs;
    // Thread only: the file position of the last frame read.
    std::uint64_t m_lastMs;
    bool m_haveLast = true;

    std::unique_ptr<Shared> m_shared;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::thread m_thread;
};
