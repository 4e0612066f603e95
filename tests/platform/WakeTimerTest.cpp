#include "linux/WakeTimer.h"

#include <gtest/gtest.h>

#include <poll.h>

#include <chrono>
#include <thread>

namespace {

bool Readable(const CWakeTimer& timer, int milliseconds)
{
    pollfd watched{timer.GetFd(), POLLIN, 0};
    return ::poll(&watched, 1, milliseconds) == 1 && (watched.revents & POLLIN) != 0;
}

// A timer set is due once at its time and taken once; one never set, or
// already taken, is never due, and a take never waits.
TEST(WakeTimerTest, ATimerIsDueOnceAtItsTime)
{
    CWakeTimer timer;
    ASSERT_GE(timer.GetFd(), 0);
    EXPECT_FALSE(Readable(timer, 20));
    EXPECT_FALSE(timer.Take());
    const auto set = std::chrono::steady_clock::now();
    ASSERT_TRUE(timer.SetIn(30000));
    EXPECT_FALSE(Readable(timer, 10));
    EXPECT_TRUE(Readable(timer, 1000));
    EXPECT_GE(std::chrono::steady_clock::now() - set, std::chrono::milliseconds(30));
    EXPECT_TRUE(timer.Take());
    EXPECT_FALSE(Readable(timer, 50));
    EXPECT_FALSE(timer.Take());
    ASSERT_TRUE(timer.SetIn(0));
    EXPECT_TRUE(Readable(timer, 100));
    EXPECT_TRUE(timer.Take());
}

// Set again before it is due, from another thread, the timer keeps its
// waiter asleep: the waiter wakes only once the setting stops. Set again
// after it was due but before it was taken, it is no longer due.
TEST(WakeTimerTest, SettingItAgainPutsItsWaiterOff)
{
    CWakeTimer timer;
    ASSERT_GE(timer.GetFd(), 0);
    ASSERT_TRUE(timer.SetIn(40000));
    const auto start = std::chrono::steady_clock::now();
    std::thread setter([&] {
        for (int i = 0; i < 10; ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
            timer.SetIn(40000);
        }
    });
    EXPECT_TRUE(Readable(timer, 2000));
    const auto woken = std::chrono::steady_clock::now();
    setter.join();
    // The last setting came about 100 ms in, and was due 40 ms after it.
    EXPECT_GE(woken - start, std::chrono::milliseconds(120));

    ASSERT_TRUE(timer.SetIn(0));
    ASSERT_TRUE(Readable(timer, 100));
    ASSERT_TRUE(timer.SetIn(1000000));
    EXPECT_FALSE(Readable(timer, 20));
    EXPECT_FALSE(timer.Take());
}

} // namespace
