#pragma once
#include <chrono>
#include <cstdint>
#include <functional>

class CClock;

// Where a pacer reads the time and how it waits. Periods are paced by a
// monotonic clock, so setting the wall clock (or a daylight-saving change)
// neither stretches nor squeezes them; the wall clock only gives the date
// and time values the program reads.
struct CSchedulerTiming
{
    // Monotonic time since any fixed origin.
    std::function<std::chrono::microseconds()> now;
    // Waits about the given number of milliseconds.
    std::function<void(uint32_t milliseconds)> sleep;

    // The steady clock of the process and SDL_Delay.
    static CSchedulerTiming System();
};

// The one pacing rule of the engine thread and the user-interface loop:
// every period is measured, the rest of it is slept away, and lateness is
// paid off from later periods' spare time before any sleep. It never runs
// extra periods to catch up, never sleeps longer than 100 ms at once, and
// forgives a lateness above 5000 ms instead of paying it back.
//
// The rule keeps its account in microseconds and sleeps whole milliseconds:
// the part of a millisecond a sleep leaves out, a period's work shorter than
// a millisecond and the part of a millisecond a sleep runs over are all
// carried into the next period instead of being dropped, so the periods keep
// their rate on average however the sleeps fall. The getters give whole
// milliseconds (truncated), as the rule counts them.
class CPacer
{
public:
    static constexpr int32_t kLongestSleep = 100;   // milliseconds
    static constexpr int32_t kLatenessLimit = 5000; // milliseconds

    // What the end of a period did beyond the plain rule, for the owners
    // that report it.
    struct SEnd
    {
        // The sleep wanted when it was cut to the longest sleep; 0 otherwise.
        int32_t cutSleep = 0;
        bool latenessForgiven = false;
    };

    // The clock, when given, is set to the current local date and time at the
    // beginning and at the end of every period. Empty timing functions mean
    // the steady clock of the process and SDL_Delay.
    CPacer(float rate, CClock* clock, CSchedulerTiming timing);

    // Returns the monotonic time the period began.
    std::chrono::microseconds Begin();
    // Sleeps for what is left of the period, less any lateness.
    SEnd End();

    // Milliseconds.
    float GetPeriod() const { return m_period; }
    // How far the periods are behind their schedule; negative when ahead.
    int32_t GetLateness() const { return WholeMilliseconds(m_lateness); }
    int32_t GetRemaining() const { return WholeMilliseconds(m_remaining); }
    // What the last period end meant to sleep; 0 or negative when it did not.
    int32_t GetRequestedSleep() const { return WholeMilliseconds(m_requestedSleep); }
    // The same in microseconds.
    int64_t GetLatenessMicroseconds() const { return m_lateness; }

private:
    static int32_t WholeMilliseconds(int64_t microseconds);

    CClock* m_clock;
    CSchedulerTiming m_timing;
    float m_period;
    // The period and the account, in microseconds.
    int64_t m_periodMicroseconds;
    std::chrono::microseconds m_begin{0};
    std::chrono::microseconds m_end{0};
    int64_t m_requestedSleep = 0;
    int64_t m_remaining = 0;
    int64_t m_lateness;
};
