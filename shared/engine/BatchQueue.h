#pragma once
#include "engine/MacroBatch.h"

#include <atomic>
#include <cstddef>
#include <vector>

class CMutex;

// One direction of the traffic between the user-interface thread and the
// engine thread: two vectors of batches and a flag that says which one the
// producer appends to. The consumer inverts the flag under the lock and then
// works through the other vector without holding it, so neither thread ever
// waits for the other's work, only for one append or one inversion.
class CBatchQueue
{
public:
    // The mutex is shared with the queue of the other direction.
    explicit CBatchQueue(CMutex& mutex);
    CBatchQueue(const CBatchQueue&) = delete;
    CBatchQueue& operator=(const CBatchQueue&) = delete;

    // Producer side: appends a copy of the batch.
    void Append(const CMacroBatch& batch);

    // Consumer side: takes every batch appended since the last call, hands
    // each to the function in the order appended, then empties the vector.
    // Batches appended meanwhile wait for the next call. Returns how many
    // batches were handed over.
    template <typename Handler>
    size_t Drain(Handler&& handle)
    {
        std::vector<CMacroBatch>& taken = Flip();
        const size_t count = taken.size();
        for (const CMacroBatch& batch : taken)
            handle(batch);
        taken.clear();
        return count;
    }

private:
    // Inverts the flag under the lock; returns the vector it no longer selects.
    std::vector<CMacroBatch>& Flip();

    CMutex& m_mutex;
    // Read and written under the mutex only; atomic so that no reading of it
    // can ever be torn or reordered away from the lock.
    std::atomic<bool> m_flag{false};
    std::vector<CMacroBatch> m_a;
    std::vector<CMacroBatch> m_b;
};
