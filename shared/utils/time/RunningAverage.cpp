/*
 * Holds a bounded set of samples and works out their mean afresh on each request; once full,
 * samples are overwritten in place.
 */
#include "utils/time/RunningAverage.h"

#include <algorithm>

CRunningAverage::CRunningAverage(size_t capacity) : m_capacity(capacity)
{
    m_samples.reserve(capacity);
}

void CRunningAverage::AddSample(float value)
{
    if (m_samples.size() < m_capacity) {
        m_samples.push_back(value);
        return;
    }
    // Full and empty at once means a capacity of 0, with no element to overwrite below.
    if (m_samples.empty())
        return;
    // Holding 1, 2 and 9 (mean 4), a 5 replaces the 1, a 3 replaces the 9.
    if (value > GetAverage())
        *std::min_element(m_samples.begin(), m_samples.end()) = value;
    else
        *std::max_element(m_samples.begin(), m_samples.end()) = value;
}

float CRunningAverage::GetAverage() const
{
    if (m_samples.empty())
        return 0.0f;
    double sum = 0.0;
    for (float sample : m_samples)
        sum += sample;
    return static_cast<float>(sum / static_cast<double>(m_samples.size()));
}
