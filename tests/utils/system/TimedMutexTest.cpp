#include "utils/system/HoldTimes.h"
#include "utils/system/TimedMutex.h"

#include <gtest/gtest.h>

#include <chrono>
#include <mutex>
#include <thread>

TEST(TimedMutex, TimesEachHoldWhileWatchedAndNothingOtherwise)
{
    CTimedMutex mutex;
    CHoldTimes times;
    {
        std::lock_guard<CTimedMutex> lock(mutex); // unwatched: not counted
    }
    mutex.Watch(&times);
    {
        std::lock_guard<CTimedMutex> lock(mutex);
        std::this_thread::sleep_for(std::chrono::milliseconds(3));
    }
    {
        std::lock_guard<CTimedMutex> lock(mutex);
    }
    mutex.Watch(nullptr);
    {
        std::lock_guard<CTimedMutex> lock(mutex);
        std::this_thread::sleep_for(std::chrono::milliseconds(6));
    }
    EXPECT_EQ(times.GetCount(), 2u);
    EXPECT_GE(times.GetMaxSeconds(), 3e-3);
    // Sleeping gives the core up: that hold is not one the holder kept.
    EXPECT_GE(times.GetSwitchedCount(), 1u);
    EXPECT_LT(times.GetMaxKeptSeconds(), 3e-3);
    EXPECT_LT(times.GetQuantileSeconds(0.5), 3e-3);
}

// A watch that starts while the mutex is held does not time that hold from
// a stale start.
TEST(TimedMutex, AWatchBegunDuringAHoldCountsFromTheNextHold)
{
    CTimedMutex mutex;
    CHoldTimes times;
    mutex.lock();
    mutex.Watch(&times);
    mutex.unlock();
    EXPECT_EQ(times.GetCount(), 0u);
    ASSERT_TRUE(mutex.try_lock());
    mutex.unlock();
    EXPECT_EQ(times.GetCount(), 1u);
}

// Two threads contending: every hold is recorded once and the mutex still
// excludes (checked under the thread sanitizer too).
TEST(TimedMutex, ExcludesAndCountsEveryHoldFromTwoThreads)
{
    CTimedMutex mutex;
    CHoldTimes times;
    mutex.Watch(&times);
    int shared = 0;
    auto work = [&] {
        for (int i = 0; i < 20000; ++i) {
            std::lock_guard<CTimedMutex> lock(mutex);
            ++shared;
        }
    };
    std::thread a(work), b(work);
    a.join();
    b.join();
    EXPECT_EQ(shared, 40000);
    EXPECT_EQ(times.GetCount(), 40000u);
}
