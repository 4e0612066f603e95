#pragma once
#include "engine/Pacer.h"
#include "utils/time/RunningAverage.h"

#include <chrono>
#include <cstdint>
#include <optional>

class CClock;

// Keeps the engine thread at its rate with the pacing rule of CPacer, and
// reports what the rule did and how fast the ticks really came. Lives on the
// engine thread only.
class CScheduler
{
public:
    static constexpr int32_t kLongestSleep = CPacer::kLongestSleep;   // milliseconds
    static constexpr int32_t kLatenessLimit = CPacer::kLatenessLimit; // milliseconds

    // The clock, when given, is set to the current local date and time at the
    // start and at the end of every tick.
    CScheduler(float rate, CClock* clock, CSchedulerTiming timing);
    ~CScheduler();

    CScheduler(const CScheduler&) = delete;
    CScheduler& operator=(const CScheduler&) = delete;

    void BeginTick();
    // Sleeps for what is left of the period, less any lateness.
    void EndTick();

    float GetPeriod() const { return m_pacer.GetPeriod(); }
    // How far the ticks are behind their schedule; negative when ahead.
    int32_t GetLateness() const { return m_pacer.GetLateness(); }
    int32_t GetRemaining() const { return m_pacer.GetRemaining(); }
    // What the last tick end meant to sleep; 0 or negative when it did not.
    int32_t GetRequestedSleep() const { return m_pacer.GetRequestedSleep(); }
    // Mean seconds between tick starts over the recent ticks.
    float GetAverageTickPeriod() const { return m_average.GetAverage(); }

private:
    CPacer m_pacer;
    CRunningAverage m_average;
    std::optional<std::chrono::microseconds> m_previousStart;
};
