#pragma once
#include <array>
#include <atomic>
#include <cstdint>

// How long a lock was held, gathered from any number of threads without a
// lock of its own: a histogram in steps of a quarter microsecond up to 1 ms
// (longer holds count in the last step) and the longest hold exactly. Holds
// during which the holder lost its core (the scheduler ran something else)
// are also counted apart, so that the longest hold the code itself made can
// be told from the machine's load.
class CHoldTimes
{
public:
    static constexpr double kStepSeconds = 0.25e-6;
    static constexpr std::size_t kSteps = 4000;

    void Record(std::uint64_t nanoseconds, bool switchedOut = false);
    std::uint64_t GetCount() const;
    double GetMaxSeconds() const;
    // Holds the holder kept its core throughout: the longest of them.
    double GetMaxKeptSeconds() const;
    // Holds during which the holder was switched out.
    std::uint64_t GetSwitchedCount() const;
    // The hold that fraction of all holds did not exceed, to the step's upper edge.
    double GetQuantileSeconds(double fraction) const;
    void Clear();

private:
    std::array<std::atomic<std::uint64_t>, kSteps> m_steps{};
    std::atomic<std::uint64_t> m_count{0};
    std::atomic<std::uint64_t> m_maxNanoseconds{0};
    std::atomic<std::uint64_t> m_maxKeptNanoseconds{0};
    std::atomic<std::uint64_t> m_switched{0};
};
