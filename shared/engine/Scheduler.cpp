/*
 * Wraps each engine tick in one pacer period and logs what the pacing did. BeginTick feeds the
 * time between tick starts into a running average, and EndTick sleeps through the pacer and
 * reports a cut sleep or forgiven lateness. The destructor logs the average as a rate.
 */
#include "engine/Scheduler.h"

#include "utils/log/LogMessage.h"

#include <charconv>
#include <string>

namespace {

const char* const kSource = "Schedular";

// The shortest text that reads back as the same float ("40", "29.97").
std::string FloatText(float value)
{
    char buffer[32];
    const auto result = std::to_chars(buffer, buffer + sizeof(buffer), value);
    return std::string(buffer, result.ptr);
}

} // namespace

CScheduler::CScheduler(float rate, CClock* clock, CSchedulerTiming timing)
    : m_pacer(rate, clock, std::move(timing))
    , m_average(20)
{
    LogMessage(kSource, "Schedular set to " + FloatText(rate) + " Hz", 1);
}

CScheduler::~CScheduler()
{
    const float average = m_average.GetAverage();
    // An average of 0 is logged as 0 Hz instead of being divided by; 0.025 seconds gives 40 Hz.
    const float rate = average > 0.0f ? 1.0f / average : 0.0f;
    LogMessage(kSource, "Schedular average was " + FloatText(rate) + " Hz", 1);
}

void CScheduler::BeginTick()
{
    const std::chrono::microseconds start = m_pacer.Begin();
    // The first tick has nothing to measure against.
    if (m_previousStart) {
        // Converts microseconds to seconds: 25000 becomes 0.025.
        const std::chrono::duration<float> between = start - *m_previousStart;
        m_average.AddSample(between.count());
    }
    m_previousStart = start;
}

void CScheduler::EndTick()
{
    const CPacer::SEnd end = m_pacer.End();
    if (end.cutSleep != 0)
        LogMessage(kSource, "EMERGENCY, delay = " + std::to_string(end.cutSleep) + " Ms", 1);
    if (end.latenessForgiven)
        LogMessage(kSource, "Surplus reset to 0 miliseconds", 1);
}
