#pragma once
#include <cmath>
#include <cstdint>

// The one-second timer of a dashboard element that tells a long press from
// a short one. It counts whole microseconds, so that forty ticks of 1/40 s
// take exactly one second, with nothing left over as a sum of floats would.
class CPressTimer
{
public:
    static constexpr int64_t kLongPress = 1'000'000;

    void Start() { m_remaining = kLongPress; }
    bool IsRunning() const { return m_remaining > 0; }
    // Counts the period down; true in the call that reaches zero.
    bool CountDown(double seconds)
    {
        if (m_remaining <= 0)
            return false;
        const double micro = seconds * 1e6;
        if (!std::isfinite(micro) || micro <= 0.0)
            return false;
        m_remaining -= static_cast<int64_t>(std::llround(micro));
        return m_remaining <= 0;
    }

private:
    int64_t m_remaining = 0;
};
