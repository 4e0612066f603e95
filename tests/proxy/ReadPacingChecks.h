#pragma once
// What the tests of a mirror's paced reads check of one run over a slow
// interface.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdio>

namespace proxytest {

// Paced, the most answers that waited for a later frame stays within the
// bound and nothing is left to send or awaited; unpaced, the most is kept
// for the comparison that ends the test.
inline void CheckMostWaiting(bool paced, long most, long bound, std::size_t waitingReads,
                             std::size_t portionsInFlight, long& unpacedMost)
{
    std::printf("[ %s ] at most %ld answers waited for a later frame\n", paced ? "paced" : "unpaced", most);
    if (paced) {
        EXPECT_LE(most, bound);
        EXPECT_EQ(waitingReads, 0u);
        EXPECT_EQ(portionsInFlight, 0u);
    } else {
        unpacedMost = most;
    }
}

} // namespace proxytest
