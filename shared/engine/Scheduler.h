#pragma once
#include "utils/RunningAverage.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>

class CClock;

// Where the scheduler reads the time and how it waits. Ticks are paced by a
// monotonic clock, so setting the wall clock (or a daylight-saving change)
// neither stretches nor squeezes them; the wall clock only gives the date
// and time values the parts read.
struct CSchedulerTiming
{
    // Monotonic time since any fixed origin.
    std::function<std::chrono::microseconds()> now;
    // Waits about the given number of milliseconds.
    std::function<void(uint32_t milliseconds)> sleep;

    // The steady clock of the process and SDL_Delay.
    static CSchedulerTiming System();
};

// Keeps the engine thread at its rate: measures every tick, sleeps for the
// rest of the period, and pays off lateness from later ticks' spare time. It
// never runs extra ticks to catch up and never sleeps longer than 100 ms at
// once. Lives on the engine thread only.
class CScheduler
{
public:
    static constexpr int32_t kLongestSleep = 100;     // milliseconds
    static constexpr int32_t kLatenessLimit = 5000;   // milliseconds

    // The clock, when given, is set to the current local date and time at the
    // start and at the end of every tick.
    CScheduler(float rate, CClock* clock, CSchedulerTiming timing);
    ~CScheduler();

    CScheduler(const CScheduler&) = delete;
    CScheduler& operator=(const CScheduler&) = delete;

    void BeginTick();
    // Sleeps for what is left of the period, less any lateness.
    void EndTick();

    float GetPeriod() const { return m_period; }
    // How far the ticks are behind their schedule; negative when ahead.
    int32_t GetLateness() const { return m_lateness; }
    int32_t GetRemaining() const { return m_remaining; }
    // What the last tick end meant to sleep; 0 or negative when it did not.
    int32_t GetRequestedSleep() const { return m_requestedSleep; }
    // Mean seconds between tick starts over the recent ticks.
    float GetAverageTickPeriod() const { return m_average.GetAverage(); }

private:
    CClock* m_clock;
    CSchedulerTiming m_timing;
    CRunningAverage m_average;
    float m_period;
    std::optional<std::chrono::microseconds> m_previousStart;
    std::chrono::microseconds m_tickStart{0};
    std::chrono::microseconds m_tickEnd{0};
    int32_t m_requestedSleep = 0;
    int32_t m_remaining = 0;
    int32_t m_lateness;
};
