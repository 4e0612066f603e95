#pragma once
#include "engine/Scheduler.h"

#include <chrono>
#include <cstdint>

class CClock;

// Keeps the user-interface loop at its frame rate by the same rule that
// keeps the engine thread at its tick rate: every frame is measured, the rest
// of the period is slept away, and lateness is paid off from later frames'
// spare time before any sleep. Frames are measured on a monotonic clock, so
// setting the wall clock neither stalls nor hurries the loop; the wall clock
// only gives the date and time the user interface shows.
//
// User-interface thread only.
class CFrameTimer
{
public:
    static constexpr int32_t kLongestSleep = 100;   // milliseconds
    static constexpr int32_t kLatenessLimit = 5000; // milliseconds

    // The clock, when given, is set to the current local date and time at the
    // beginning and at the end of every frame. Empty timing functions mean
    // the steady clock of the process and SDL_Delay.
    explicit CFrameTimer(float rate, CClock* clock = nullptr, CSchedulerTiming timing = {});

    CFrameTimer(const CFrameTimer&) = delete;
    CFrameTimer& operator=(const CFrameTimer&) = delete;

    void BeginFrame();
    // Sleeps for what is left of the period, less any lateness.
    void EndFrame();

    // The period in seconds (0.04 at 25 frames per second).
    float GetPeriod() const { return m_period / 1000.0f; }
    float GetPeriodMilliseconds() const { return m_period; }
    int32_t GetLateness() const { return m_lateness; }
    int32_t GetRemaining() const { return m_remaining; }
    // What the last frame end meant to sleep; 0 or negative when it did not.
    int32_t GetRequestedSleep() const { return m_requestedSleep; }

private:
    CClock* m_clock;
    CSchedulerTiming m_timing;
    float m_period;
    std::chrono::microseconds m_begin{0};
    std::chrono::microseconds m_end{0};
    int32_t m_requestedSleep = 0;
    int32_t m_remaining = 0;
    int32_t m_lateness;
};
