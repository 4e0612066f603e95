/*
 * Grants a reply when both the address and the total have room in their one-second windows. A
 * window opens at the first request after the previous one ran out, so up to twice the limit can
 * fall around a boundary.
 */
#include "engine/network/ReplyLimiter.h"

namespace {
constexpr std::uint64_t kWindow = 1000;
}

bool CReplyLimiter::Allow(std::uint32_t address, std::uint64_t now)
{
    Entry* entry = nullptr;
    Entry* oldest = &m_entries[0];
    for (Entry& candidate : m_entries) {
        if (candidate.used && candidate.address == address) {
            entry = &candidate;
            break;
        }
        // An unused slot beats a used one, and among used slots the earliest window start is
        // chosen.
        if (!candidate.used || (oldest->used && candidate.windowStart < oldest->windowStart))
            oldest = &candidate;
    }
    if (!entry) {
        // The address least recently started a window makes room.
        entry = oldest;
        *entry = Entry{};
        entry->used = true;
        entry->address = address;
        entry->windowStart = now;
    }
    if (now - entry->windowStart >= kWindow) {
        entry->windowStart = now;
        entry->count = 0;
    }
    if (entry->count >= kRepliesPerSecond)
        return false;
    if (!m_totalStarted || now - m_totalWindowStart >= kWindow) {
        m_totalStarted = true;
        m_totalWindowStart = now;
        m_totalCount = 0;
    }
    // A refusal here leaves both counts alone.
    if (m_totalCount >= kTotalRepliesPerSecond)
        return false;
    ++m_totalCount;
    ++entry->count;
    return true;
}
