#pragma once
#include "engine/Pacer.h"

#include <cstdint>

class CClock;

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

private:
    CPacer m_pacer;
};
