#include "linux/QuitSignals.h"

#include <gtest/gtest.h>

#include <atomic>
#include <pthread.h>
#include <signal.h>
#include <thread>
#include <unistd.h>

namespace {

std::atomic<int> g_caught{0};

void CountSignal(int)
{
    g_caught.fetch_add(1);
}

// Installs a counting handler the way a library posting a quit request
// does: no SA_RESTART. Puts the old one back at the end.
class QuitSignals : public ::testing::Test
{
protected:
    void SetUp() override
    {
        g_caught.store(0);
        for (int i = 0; i < 2; ++i) {
            struct sigaction action {};
            action.sa_handler = &CountSignal;
            sigemptyset(&action.sa_mask);
            action.sa_flags = 0;
            ASSERT_EQ(sigaction(kSignals[i], &action, &m_old[i]), 0);
        }
    }
    void TearDown() override
    {
        for (int i = 0; i < 2; ++i)
            sigaction(kSignals[i], &m_old[i], nullptr);
    }
    static int FlagsOf(int signalNumber)
    {
        struct sigaction action {};
        sigaction(signalNumber, nullptr, &action);
        return action.sa_flags;
    }

    static constexpr int kSignals[2] = {SIGINT, SIGTERM};
    struct sigaction m_old[2] {};
};

TEST_F(QuitSignals, HandlersGetRestartAndKeepTheirFunction)
{
    EXPECT_EQ(RestartCallsAfterQuitSignals(), 2);
    for (int signalNumber : kSignals) {
        EXPECT_TRUE(FlagsOf(signalNumber) & SA_RESTART) << signalNumber;
        struct sigaction action {};
        sigaction(signalNumber, nullptr, &action);
        EXPECT_EQ(action.sa_handler, &CountSignal);
    }
    // Already restarting: nothing more to change.
    EXPECT_EQ(RestartCallsAfterQuitSignals(), 0);
}

TEST_F(QuitSignals, DefaultAndIgnoredSignalsAreLeftAlone)
{
    struct sigaction deflt {};
    deflt.sa_handler = SIG_DFL;
    sigaction(SIGINT, &deflt, nullptr);
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigaction(SIGTERM, &ignore, nullptr);
    EXPECT_EQ(RestartCallsAfterQuitSignals(), 0);
    EXPECT_FALSE(FlagsOf(SIGINT) & SA_RESTART);
    EXPECT_FALSE(FlagsOf(SIGTERM) & SA_RESTART);
}

// A thread blocked reading a pipe is sent SIGTERM. Without restarting its
// read fails at once; with restarting handlers it stays blocked through the
// signals and reads the data written afterwards.
TEST_F(QuitSignals, ABlockedReadGoesOnThroughTheSignal)
{
    for (bool restart : {false, true}) {
        SCOPED_TRACE(restart);
        if (restart)
            RestartCallsAfterQuitSignals();
        int ends[2];
        ASSERT_EQ(pipe(ends), 0);
        std::atomic<bool> reading{false};
        std::atomic<bool> done{false};
        ssize_t got = 0;
        char byte = 0;
        std::thread reader([&] {
            reading.store(true);
            got = read(ends[0], &byte, 1);
            done.store(true);
        });
        while (!reading.load())
            std::this_thread::yield();
        if (!restart) {
            // The first signal may land before the read begins; the next
            // ones find it blocked.
            for (int tries = 0; tries < 500 && !done.load(); ++tries) {
                pthread_kill(reader.native_handle(), SIGTERM);
                usleep(10000);
            }
            EXPECT_TRUE(done.load());
            if (!done.load()) {
                ASSERT_EQ(write(ends[1], "x", 1), 1);
            }
            reader.join();
            EXPECT_EQ(got, -1);
        }
        else {
            const int before = g_caught.load();
            for (int i = 0; i < 10; ++i) {
                pthread_kill(reader.native_handle(), SIGTERM);
                usleep(10000);
            }
            EXPECT_GE(g_caught.load() - before, 10);
            EXPECT_FALSE(done.load());
            ASSERT_EQ(write(ends[1], "x", 1), 1);
            reader.join();
            EXPECT_EQ(got, 1);
            EXPECT_EQ(byte, 'x');
        }
        close(ends[0]);
        close(ends[1]);
    }
}

} // namespace
