#include "engine/patterns/MovieDecoder.h"

#include "engine/patterns/VideoFrameSource.h"

#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

#include <pthread.h>

#include <algorithm>
#include <cmath>
#include <deque>
#include <exception>
#include <utility>
#include <vector>

namespace {

struct SFrame
{
    cv::Mat picture;
    // Where the frame stands in the file; for the end, when it is due.
    std::uint64_t ms = 0;
    bool end = false;
};

// Frames of other layouts than 8-bit blue, green, red made into one; false
// when there is no such conversion.
bool AsBgr(cv::Mat& frame)
{
    if (frame.depth() != CV_8U)
        return false;
    if (frame.channels() == 3)
        return true;
    cv::Mat converted;
    if (frame.channels() == 1)
        cv::cvtColor(frame, converted, cv::COLOR_GRAY2BGR);
    else if (frame.channels() == 4)
        cv::cvtColor(frame, converted, cv::COLOR_BGRA2BGR);
    else
        return false;
    frame = converted;
    return true;
}

} // namespace

struct CMovieDecoder::Shared
{
    // Frames ready, oldest first.
    std::deque<SFrame> frames;
    // The play position the engine gave last.
    std::uint64_t playMs = 0;
    // Counts restarts: a frame read before the latest one is dropped.
    std::uint64_t generation = 0;
    bool restart = false;
    bool stop = false;
    // The end of the file is among the frames or was taken.
    bool ended = false;
    // The thread is reading a frame.
    bool busy = false;
    // The place of the last frame handed over since the start or a restart.
    std::uint64_t takenMs = 0;
    bool taken = false;
};

bool CMovieDecoder::ReadFrame(CVideoFrameSource& source, cv::Mat& frame, std::uint64_t& ms)
{
    try {
        source.Read(frame);
        if (frame.empty() || frame.total() == 0 || !AsBgr(frame)) {
            frame.release();
            return false;
        }
        const double position = source.Get(CVideoFrameSource::kPositionMs);
        ms = std::isfinite(position) && position > 0.0 ? static_cast<std::uint64_t>(std::min(position, 1e18)) : 0;
        return true;
    } catch (const std::exception&) {
        // A frame that cannot be had (out of memory, a broken conversion)
        // ends the file as a failed read does.
        frame.release();
        return false;
    }
}

CMovieDecoder::CMovieDecoder(CVideoFrameSource& source, std::uint64_t lastMs, std::uint64_t intervalMs)
    : m_source(source)
    , m_intervalMs(std::max<std::uint64_t>(intervalMs, 1))
    , m_lastMs(lastMs)
    , m_shared(std::make_unique<Shared>())
{
    m_shared->playMs = lastMs;
    m_thread = std::thread(&CMovieDecoder::Run, this);
}

CMovieDecoder::~CMovieDecoder()
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_shared->stop = true;
    }
    m_changed.notify_all();
    m_thread.join();
}

CMovieDecoder::ETake CMovieDecoder::Take(std::uint64_t playMs, cv::Mat& frame)
{
    ETake taken = ETake::kNothing;
    // Frames passed over are freed once the lock is given back.
    std::vector<SFrame> passed;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        Shared& shared = *m_shared;
        shared.playMs = playMs;
        while (!shared.frames.empty() && shared.frames.front().ms <= playMs) {
            passed.push_back(std::move(shared.frames.front()));
            shared.frames.pop_front();
        }
        if (!passed.empty()) {
            SFrame& due = passed.back();
            if (due.end) {
                taken = ETake::kEnd;
            } else {
                frame = std::move(due.picture);
                taken = ETake::kFrame;
                shared.takenMs = due.ms;
                shared.taken = true;
            }
        }
    }
    if (taken != ETake::kNothing)
        m_changed.notify_all();
    return taken;
}

void CMovieDecoder::Restart(std::uint64_t playMs)
{
    std::deque<SFrame> dropped;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        Shared& shared = *m_shared;
        dropped.swap(shared.frames);
        shared.playMs = playMs;
        shared.restart = true;
        shared.ended = false;
        shared.taken = false;
        ++shared.generation;
    }
    m_changed.notify_all();
}

bool CMovieDecoder::IsIdleLocked() const
{
    const Shared& shared = *m_shared;
    if (shared.stop)
        return true;
    if (shared.busy || shared.restart)
        return false;
    if (shared.ended)
        return true;
    std::size_t ahead = 0;
    for (const SFrame& frame : shared.frames)
        if (frame.ms > shared.playMs)
            ++ahead;
    return ahead >= kFramesAhead;
}

bool CMovieDecoder::WaitUntilIdle(std::chrono::milliseconds limit)
{
    std::unique_lock<std::mutex> lock(m_mutex);
    return m_changed.wait_for(lock, limit, [this] { return IsIdleLocked(); });
}

bool CMovieDecoder::WaitUntilDue(std::chrono::milliseconds limit)
{
    std::unique_lock<std::mutex> lock(m_mutex);
    return m_changed.wait_for(lock, limit, [this] {
        const Shared& shared = *m_shared;
        if (shared.stop)
            return true;
        if (shared.restart)
            return false;
        // A frame due waits, or the one handed over last is still the one due.
        if (!shared.frames.empty() && shared.frames.front().ms <= shared.playMs)
            return true;
        if (shared.taken && shared.takenMs + m_intervalMs > shared.playMs)
            return true;
        return shared.ended && shared.frames.empty();
    });
}

void CMovieDecoder::Run()
{
    pthread_setname_np(pthread_self(), "MovieDecoder");
    std::unique_lock<std::mutex> lock(m_mutex);
    Shared& shared = *m_shared;
    // A frame not handed over, freed once the lock is given back.
    SFrame unused;
    for (;;) {
        m_changed.wait(lock, [this] { return m_shared->stop || !IsIdleLocked(); });
        if (shared.stop)
            return;
        const std::uint64_t generation = shared.generation;
        const bool restart = shared.restart;
        const std::uint64_t target = shared.playMs;
        shared.restart = false;
        shared.busy = true;
        lock.unlock();
        unused = SFrame();

        if (restart) {
            m_lastMs = 0;
            m_haveLast = false;
        }
        // Far behind (after a rewind or a jump of the play position): seek
        // to shortly before the play position and decode forward from there.
        // Otherwise a restart goes back to the start of the file.
        if (target > m_lastMs + kSeekAheadMs) {
            const std::uint64_t seekMs = target > 2 * m_intervalMs ? target - 2 * m_intervalMs : 0;
            try {
                m_source.Set(CVideoFrameSource::kPositionMs, static_cast<double>(seekMs));
            } catch (const std::exception&) {
            }
            m_lastMs = seekMs;
            m_haveLast = false;
        } else if (restart) {
            try {
                m_source.Set(CVideoFrameSource::kRelativePosition, 0.0);
            } catch (const std::exception&) {
            }
        }
        SFrame frame;
        if (ReadFrame(m_source, frame.picture, frame.ms)) {
            // A file whose frames report no later place than the one before
            // is played at its frame rate.
            if (m_haveLast && frame.ms <= m_lastMs)
                frame.ms = m_lastMs + m_intervalMs;
        } else {
            frame.end = true;
            frame.ms = m_lastMs + m_intervalMs;
        }
        m_lastMs = frame.ms;
        m_haveLast = true;

        lock.lock();
        shared.busy = false;
        if (shared.generation != generation) {
            unused = std::move(frame);
            continue;
        }
        if (frame.end)
            shared.ended = true;
        // A frame the next one replaces before it is due is never shown.
        if (frame.end || frame.ms + m_intervalMs > shared.playMs)
            shared.frames.push_back(std::move(frame));
        else
            unused = std::move(frame);
        m_changed.notify_all();
    }
}
