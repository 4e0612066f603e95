#include "utils/system/Mutex.h"
#include "utils/system/MutexLock.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace {
// True when another thread could take the mutex right now.
bool FreeForOtherThreads(CMutex& cell)
{
    bool taken = false;
    std::thread other([&] {
        if (SDL_TryLockMutex(cell.GetMutex()) == 0)
        {
            taken = true;
            SDL_UnlockMutex(cell.GetMutex());
        }
    });
    other.join();
    return taken;
}
}

TEST(Mutex, LockHoldsForTheScopeAndIsReentrant)
{
    CMutex cell;
    ASSERT_TRUE(cell.HoldsMutex());
    {
        CMutexLock outer(&cell);
        EXPECT_FALSE(FreeForOtherThreads(cell));
        {
            CMutexLock inner(&cell);
            EXPECT_FALSE(FreeForOtherThreads(cell));
        }
        // Leaving the inner scope must not release the outer hold.
        EXPECT_FALSE(FreeForOtherThreads(cell));
    }
    EXPECT_TRUE(FreeForOtherThreads(cell));
}

TEST(Mutex, EarlyUnlockReleasesOnce)
{
    CMutex cell;
    {
        CMutexLock outer(&cell);
        CMutexLock inner(&cell);
        inner.Unlock();
        inner.Unlock();
        // A second release of the inner lock would have dropped the outer hold.
        EXPECT_FALSE(FreeForOtherThreads(cell));
    }
    EXPECT_TRUE(FreeForOtherThreads(cell));
}

TEST(Mutex, ReleasedWhenTheScopeIsLeftByAnException)
{
    CMutex cell;
    try
    {
        CMutexLock lock(&cell);
        throw 1;
    }
    catch (int)
    {
    }
    EXPECT_TRUE(FreeForOtherThreads(cell));
}

TEST(Mutex, EmptyOrMissingCellDoesNotLock)
{
    CMutex cell;
    cell.Destroy();
    EXPECT_FALSE(cell.HoldsMutex());
    EXPECT_EQ(cell.GetMutex(), nullptr);
    cell.Destroy(); // an empty cell stays empty
    {
        CMutexLock onEmpty(&cell);
        CMutexLock onNull(nullptr);
        onEmpty.Unlock();
        onNull.Unlock();
    }
    EXPECT_FALSE(cell.HoldsMutex());
}

TEST(Mutex, SerialisesThreads)
{
    CMutex cell;
    // A plain counter incremented in two steps loses updates without the lock.
    long counter = 0;
    std::atomic<bool> overlap{false};
    std::atomic<int> inside{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&] {
            for (int i = 0; i < 20000; ++i)
            {
                CMutexLock lock(&cell);
                if (inside.fetch_add(1) != 0)
                    overlap = true;
                long v = counter;
                counter = v + 1;
                inside.fetch_sub(1);
            }
        });
    for (auto& th : threads)
        th.join();
    EXPECT_FALSE(overlap.load());
    EXPECT_EQ(counter, 80000);
}
