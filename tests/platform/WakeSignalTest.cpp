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
