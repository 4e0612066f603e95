#include "engine/BatchQueue.h"

#include "utils/system/Mutex.h"
#include "utils/system/MutexLock.h"

CBatchQueue::CBatchQueue(CMutex& mutex)
    : m_mutex(mutex)
{
}

void CBatchQueue::Append(const CMacroBatch& batch)
{
    CMutexLock lock(&m_mutex);
    (m_flag.load(std::memory_order_relaxed) ? m_a : m_b).push_back(batch);
    ++m_appended;
}

std::uint64_t CBatchQueue::Append(CMacroBatch&& batch)
{
    CMutexLock lock(&m_mutex);
    (m_flag.load(std::memory_order_relaxed) ? m_a : m_b).push_back(std::move(batch));
    return ++m_appended;
}

bool CBatchQueue::IsWaiting(std::uint64_t mark) const
{
    return mark != 0 && mark > m_handed.load(std::memory_order_acquire);
}

std::vector<CMacroBatch>& CBatchQueue::Flip()
{
    bool nowSet;
    {
        CMutexLock lock(&m_mutex);
        nowSet = !m_flag.load(std::memory_order_relaxed);
        m_flag.store(nowSet, std::memory_order_relaxed);
    }
    return nowSet ? m_b : m_a;
}
