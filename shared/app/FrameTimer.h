#pragma once
#include "engine/Pacer.h"

#include <cstdint>
#include <memory>

class CClock;
class CFrameFollower;
class CUniverseSnapshotStore;

// Keeps the user-interface loop at its frame rate by the same rule that
// keeps the engine thread at its tick rate (CPacer). Frames are measured on a
// monotonic clock, so setting the wall clock neither stalls nor hurries the
// loop; the wall clock only gives the date and time the user interface shows.
//
// User-interface thread only.
class CFrameTimer
{
public:
    static constexpr int32_t kLongestSleep = CPacer::kLongestSleep;   // milliseconds
    static constexpr int32_t kLatenessLimit = CPacer::kLatenessLimit; // milliseconds

    // The clock, when given, is set to the current local date and time at the
    // beginning and at the end of every frame. Empty timing functions mean
    // the steady clock of the process and SDL_Delay.
    explicit CFrameTimer(float rate, CClock* clock = nullptr, CSchedulerTiming timing = {});
    ~CFrameTimer();

    CFrameTimer(const CFrameTimer&) = delete;
    CFrameTimer& operator=(const CFrameTimer&) = delete;

    void BeginFrame() { m_pacer.Begin(); }
    // Sleeps for what is left of the period, less any lateness.
    void EndFrame() { m_pacer.End(); }

    // The period in seconds (0.04 at 25 frames per second).
    float GetPeriod() const { return m_pacer.GetPeriod() / 1000.0f; }
    float GetPeriodMilliseconds() const { return m_pacer.GetPeriod(); }
    int32_t GetLateness() const { return m_pacer.GetLateness(); }
    int32_t GetRemaining() const { return m_pacer.GetRemaining(); }
    // What the last frame end meant to sleep; 0 or negative when it did not.
    int32_t GetRequestedSleep() const { return m_pacer.GetRequestedSleep(); }

    // From now on each frame's sleep ends with the first frame the engine
    // publishes after it, a period later at most (CFrameFollower): the count
    // of frames stays, since the pacing rule pays the wait beyond the sleep
    // back from the next frames. Only for the system's timing; the store is
    // held until the timer goes.
    void FollowFrames(std::shared_ptr<CUniverseSnapshotStore> store);
    // Whether the last sleep ended with a frame (false when not following).
    bool IsFollowingFrames() const;

    // The loop slept outside the frames (it rested while nothing changed):
    // the frames are counted afresh from the next one, so that the time
    // slept is neither owed nor paid back.
    void Restart();

private:
    // The timing with its sleep through Sleep.
    CSchedulerTiming ThroughSleep(CSchedulerTiming timing);
    void Sleep(uint32_t milliseconds);

    float m_rate;
    CClock* m_clock;
    CSchedulerTiming m_timing;
    std::function<void(uint32_t)> m_sleep;
    std::unique_ptr<CFrameFollower> m_follower;
    CPacer m_pacer;
};
