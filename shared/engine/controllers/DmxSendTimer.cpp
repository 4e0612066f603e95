/*
 * Counts seconds up to one and reports the output due on the call after that: with ticks of 0.5 s,
 * the third Take returns true.
 */
#include "engine/controllers/DmxSendTimer.h"

#include <algorithm>

bool CDmxSendTimer::Take(float seconds)
{
    if (m_seconds < 1.0f) {
        m_seconds += seconds;
        return false;
    }
    m_seconds = 0.0f;
    return true;
}

float CDmxSendTimer::GetSecondsUntilDue(float due) const
{
    return m_seconds < 1.0f ? std::min(due, 1.0f - m_seconds) : 0.0f;
}

void CDmxSendTimer::CatchUp(const float* seconds, std::size_t count)
{
    for (std::size_t i = 0; i < count; ++i)
        if (m_seconds < 1.0f)
            m_seconds += seconds[i];
}
