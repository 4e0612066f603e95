#pragma once
#include <cstddef>
#include <vector>

// The mean of at most a fixed number of float samples. Once full, each new
// sample replaces an outlier on its own side of the mean, so the average
// follows a steady level and shrugs off single spikes.
class CRunningAverage
{
public:
    explicit CRunningAverage(size_t capacity);

    // Appends while fewer samples than the capacity are held. Once full, a
    // value above the current average replaces the smallest held sample, any
    // other value the largest (the first of equal ones in both cases). With a
    // capacity of 0 nothing is ever held.
    void AddSample(float value);

    // The mean of the held samples; 0 while none is held.
    float GetAverage() const;

    size_t GetCount() const { return m_samples.size(); }
    size_t GetCapacity() const { return m_capacity; }

private:
    size_t m_capacity;
    std::vector<float> m_samples;
};
