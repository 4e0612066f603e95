#pragma once
#include <array>
#include <cstdint>

// Limits the replies the desk sends to polls and probes (the Art-Net poll,
// the touch panel's identify request): a few per second to one address, and
// a total per second over all addresses. A reply is larger than the request,
// so unanswered limits would let a forged source turn the desk into an
// amplifier; the total holds even when requests rotate over more addresses
// than the limiter keeps. Each server keeps its own; server thread only.
class CReplyLimiter
{
public:
    static constexpr unsigned kRepliesPerSecond = 4;
    static constexpr unsigned kTotalRepliesPerSecond = 64;
    static constexpr unsigned kAddressCount = 32;

    // True when a reply to the address (first octet most significant) may be
    // sent at the time given (monotonic milliseconds); counts it then.
    bool Allow(std::uint32_t address, std::uint64_t now);

private:
    struct Entry
    {
        std::uint32_t address = 0;
        std::uint64_t windowStart = 0;
        unsigned count = 0;
        bool used = false;
    };
    std::array<Entry, kAddressCount> m_entries{};
    std::uint64_t m_totalWindowStart = 0;
    unsigned m_totalCount = 0;
    bool m_totalStarted = false;
};
