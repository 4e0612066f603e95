// Frame times of a benchmark's loop, by the wall clock, for the goals that
// hold for every frame and not only for the mean: the median, the 99th
// percentile and the slowest frame, in milliseconds.
#pragma once

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <vector>

namespace benchtimes {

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
    void Start() { m_start = std::chrono::steady_clock::now(); }
    void Stop()
    {
        m_times.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - m_start).count());
    }
    // "p50_ms", "p99_ms" and "max_ms" beside the benchmark's own figures.
    void Report(benchmark::State& state)
    {
        state.counters["p50_ms"] = Percentile(m_times, 50);
        state.counters["p99_ms"] = Percentile(m_times, 99);
        state.counters["max_ms"] = m_times.empty() ? 0.0 : m_times.back();
    }

private:
    std::chrono::steady_clock::time_point m_start;
    std::vector<double> m_times;
};

} // namespace benchtimes
