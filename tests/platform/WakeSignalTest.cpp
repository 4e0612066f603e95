#include "linux/WakeSignal.h"

#include <gtest/gtest.h>

#include <poll.h>

#include <thread>

namespace {

bool Readable(const CWakeSignal& signal, int milliseconds)
{
    pollfd watched{signal.GetFd(), POLLIN, 0};
    return ::poll(&watched, 1, milliseconds) == 1 && (watched.revents & POLLIN) != 0;
}

// Raises before a take count as one; a take empties the signal, and one
// with nothing raised returns at once.
TEST(WakeSignalTest, RaisesAreTakenOnceAndATakeNeverWaits)
{
    CWakeSignal signal;
    ASSERT_GE(signal.GetFd(), 0);
    EXPECT_FALSE(Readable(signal, 0));
    EXPECT_FALSE(signal.Take());
    signal.Raise();
    signal.Raise();
    EXPECT_TRUE(Readable(signal, 0));
    EXPECT_TRUE(signal.Take());
    EXPECT_FALSE(Readable(signal, 0));
    EXPECT_FALSE(signal.Take());
}

// A raise from another thread ends a wait on the descriptor.
TEST(WakeSignalTest, ARaiseFromAnotherThreadEndsAWait)
{
    CWakeSignal signal;
    std::thread raiser([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        signal.Raise();
    });
    EXPECT_TRUE(Readable(signal, 5000));
    raiser.join();
    EXPECT_TRUE(signal.Take());
}

} // namespace

namespace {

// Raises before the quiet time are dropped, raises after it are heard;
// quiet for now drops every raise and hearing all none.
TEST(WakeSignalTest, RaisesBeforeTheQuietTimeAreDropped)
{
    using Clock = std::chrono::steady_clock;
    struct SCase
    {
        const char* name;
        int quiet; // -1 hear all, -2 quiet for now, else milliseconds from now
        bool heard;
    };
    const SCase cases[] = {
        {"hearing all", -1, true},
        {"quiet for now", -2, false},
        {"quiet until a time to come", 60'000, false},
        {"quiet until a time gone by", -60'000 - 3, true},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        CWakeSignal signal;
        if (c.quiet == -1)
            signal.HearAll();
        else if (c.quiet == -2)
            signal.QuietForNow();
        else
            signal.SetQuietUntil(Clock::now() + std::chrono::milliseconds(c.quiet));
        signal.Raise();
        EXPECT_EQ(Readable(signal, 0), c.heard);
        EXPECT_EQ(signal.Take(), c.heard);
    }

    // A quiet time reached lets the next raise through.
    CWakeSignal signal;
    signal.SetQuietUntil(Clock::now() + std::chrono::milliseconds(30));
    signal.Raise();
    EXPECT_FALSE(Readable(signal, 0));
    std::this_thread::sleep_for(std::chrono::milliseconds(40));
    signal.Raise();
    EXPECT_TRUE(Readable(signal, 0));
}

} // namespace
