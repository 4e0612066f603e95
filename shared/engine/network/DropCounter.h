#pragma once
#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <string>

// Counts received datagrams that were dropped, by reason, and writes a log
// line for a reason at most once a minute, with the count so far. Counting
// and logging happen on the server thread; the counts may be read anywhere.
template <std::size_t ReasonCount>
class CDropCounter
{
public:
    static constexpr std::uint64_t kLogInterval = 60000;

    // Counts that many datagrams; returns true when a log line is due for
    // the reason at the time given (monotonic milliseconds).
    bool Count(std::size_t reason, std::uint64_t now, std::uint64_t count = 1)
    {
        if (reason >= ReasonCount)
            return false;
        m_counts[reason].fetch_add(count, std::memory_order_relaxed);
        if (m_logged[reason] && now - m_lastLog[reason] < kLogInterval)
            return false;
        m_logged[reason] = true;
        m_lastLog[reason] = now;
        return true;
    }

    std::uint64_t Get(std::size_t reason) const
    {
        return reason < ReasonCount ? m_counts[reason].load(std::memory_order_relaxed) : 0;
    }

private:
    std::array<std::atomic<std::uint64_t>, ReasonCount> m_counts{};
    std::array<std::uint64_t, ReasonCount> m_lastLog{};
    std::array<bool, ReasonCount> m_logged{};
};
