// How many poll replies the limiter lets through: per address, and in total
// when polls rotate over more addresses than it keeps.
#include "engine/network/ReplyLimiter.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

TEST(ReplyLimiter, RepliesPerAddressAndInTotal)
{
    struct Case
    {
        const char* name;
        unsigned sources;   // addresses 10.0.0.1 onward, polling in turn
        unsigned rounds;    // polls of every source, spread over one second
        unsigned allowed;   // replies in that second
        unsigned nextSecond; // replies to one more round a second later
    };
    const Case cases[] = {
        {"one source", 1, 10, 4, 1},
        {"eight sources", 8, 10, 32, 8},
        {"40 rotating sources", 40, 10, CReplyLimiter::kTotalRepliesPerSecond, 40},
        {"a total cap over 200 sources", 200, 1, CReplyLimiter::kTotalRepliesPerSecond,
         CReplyLimiter::kTotalRepliesPerSecond},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CReplyLimiter limiter;
        const uint64_t start = 50000;
        const unsigned polls = c.sources * c.rounds;
        unsigned allowed = 0;
        for (unsigned i = 0; i < polls; ++i) {
            const uint32_t address = 0x0A000001u + i % c.sources;
            allowed += limiter.Allow(address, start + i * 999 / polls) ? 1 : 0;
        }
        EXPECT_EQ(allowed, c.allowed);
        unsigned later = 0;
        for (unsigned i = 0; i < c.sources; ++i)
            later += limiter.Allow(0x0A000001u + i, start + 1000 + i * 999 / c.sources) ? 1 : 0;
        EXPECT_EQ(later, c.nextSecond);
    }
}

TEST(ReplyLimiter, ARefusedReplyCountsForNeither)
{
    // Refused by the total, an address keeps its own allowance for the
    // next second.
    CReplyLimiter limiter;
    for (uint32_t i = 0; i < CReplyLimiter::kTotalRepliesPerSecond; ++i)
        ASSERT_TRUE(limiter.Allow(0x0A000100u + i, 1000));
    for (int i = 0; i < 10; ++i)
        EXPECT_FALSE(limiter.Allow(0x0B000001u, 1000));
    for (int i = 0; i < 4; ++i)
        EXPECT_TRUE(limiter.Allow(0x0B000001u, 2000)) << i;
    EXPECT_FALSE(limiter.Allow(0x0B000001u, 2000));
}

} // namespace
