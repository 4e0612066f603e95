#pragma once
#include <cstddef>

// When a driver sends its DMX output: at once after new levels (Arm), else
// once a second has passed since the last send (the 42nd tick at 40 Hz).
class CDmxSendTimer
{
public:
    // New levels: the output is due at the next tick.
    void Arm() { m_seconds = 1.0f; }
    // At the end of a tick: whether the output is due; a due output starts
    // the second again.
    bool Take(float seconds);
    // The seconds until due, at most `due` (none once the second has passed).
    float GetSecondsUntilDue(float due) const;
    // The ticks a sleeping driver missed, in order, as Take would have
    // stepped through them.
    void CatchUp(const float* seconds, std::size_t count);

private:
    float m_seconds = 0.0f;
};
