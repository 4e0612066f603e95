#pragma once
#include <array>
#include <cstdint>

// Limits the poll replies sent to one address to a few per second: a reply
// is larger than the poll, so unanswered limits would let a forged source
// turn the desk into an amplifier. Server thread only.
class CPollReplyLimiter
{
public:
    static constexpr unsigned kRepliesPerSecond = 4;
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
};
