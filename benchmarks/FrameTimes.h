// Frame times of a benchmark's loop, for the goals that hold for every frame
// and not only for the mean: the median, the 99th percentile and the slowest
// frame, in milliseconds, by the wall clock and by the processor time of the
// thread that draws (the second leaves out the time a shared machine took
// the processor away).
#pragma once

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <cstddef>
#include <vector>

namespace benchtimes {

// The calling thread's processor time in milliseconds.
inline double ThreadMilliseconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}

// The value at the percent's place of the sorted values (sorts them).
inline double Percentile(std::vector<double>& values, int percent)
{
    if (values.empty())
        return 0.0;
    std::sort(values.begin(), values.end());
    const std::size_t at = std::min(values.size() - 1, values.size() * static_cast<std::size_t>(percent) / 100);
    return values[at];
}

class FrameTimes
{
public:
    void Start()
    {
        m_start = std::chrono::steady_clock::now();
        m_cpuStart = ThreadMilliseconds();
    }
    void Stop()
    {
        m_cpuTimes.push_back(ThreadMilliseconds() - m_cpuStart);
        m_times.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - m_start).count());
    }
    // "p50_ms", "p99_ms" and "max_ms", and the same by processor time
    // ("p50_cpu_ms" ...), beside the benchmark's own figures.
    void Report(benchmark::State& state)
    {
        state.counters["p50_ms"] = Percentile(m_times, 50);
        state.counters["p99_ms"] = Percentile(m_times, 99);
        state.counters["max_ms"] = m_times.empty() ? 0.0 : m_times.back();
        state.counters["p50_cpu_ms"] = Percentile(m_cpuTimes, 50);
        state.counters["p99_cpu_ms"] = Percentile(m_cpuTimes, 99);
        state.counters["max_cpu_ms"] = m_cpuTimes.empty() ? 0.0 : m_cpuTimes.back();
    }

private:
    std::chrono::steady_clock::time_point m_start;
    double m_cpuStart = 0.0;
    std::vector<double> m_times;
    std::vector<double> m_cpuTimes;
};

} // namespace benchtimes
