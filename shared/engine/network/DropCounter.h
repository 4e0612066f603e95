#pragma once
#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <string>

// Counts received datagrams that were dropped, by reason, and writes a log
// line for a reason at most once a minute, with the count so far. Counting
// happens on the server thread and on the thread that ends a period (own
// output sent); the counts may be read anywhere.
template <std::size_t ReasonCount>
class CDropCounter
{
public:
    static constexpr std::uint64_t kLogInterval = 60000;

    CDropCounter()
    {
        for (auto& at : m_loggedAt)
            at.store(kNever, std::memory_order_relaxed);
    }

    // Counts that many datagrams; returns true when a log line is due for
    // the reason at the time given (monotonic milliseconds).
    bool Count(std::size_t reason, std::uint64_t now, std::uint64_t count = 1)
    {
        if (reason >= ReasonCount)
            return false;
        m_counts[reason].fetch_add(count, std::memory_order_relaxed);
        // One thread alone wins a due line.
        std::uint64_t logged = m_loggedAt[reason].load(std::memory_order_relaxed);
        if (logged != kNever && now - logged < kLogInterval)
            return false;
        return m_loggedAt[reason].compare_exchange_strong(logged, now, std::memory_order_relaxed);
    }

    std::uint64_t Get(std::size_t reason) const
    {
        return reason < ReasonCount ? m_counts[reason].load(std::memory_order_relaxed) : 0;
    }

private:
    std::array<std::atomic<std::uint64_t>, ReasonCount> m_counts{};
    static constexpr std::uint64_t kNever = ~std::uint64_t{0};
    // When a line was last due per reason; kNever before the first.
    std::array<std::atomic<std::uint64_t>, ReasonCount> m_loggedAt;
};
