#include "app/FrameFollower.h"
#include "app/FrameTimer.h"

#include "engine/universes/UniverseSnapshotStore.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// Publishes an empty snapshot every period on a thread of its own, as the
// engine does at the end of every tick, and remembers when.
class CPublisher
{
public:
    CPublisher(std::shared_ptr<CUniverseSnapshotStore> store, Clock::duration period)
        : m_store(std::move(store))
        , m_thread([this, period] {
            Clock::time_point next = Clock::now() + period;
            while (!m_stop.load()) {
                std::this_thread::sleep_until(next);
                next += period;
                if (m_paused.load())
                    continue;
                {
                    std::lock_guard<std::mutex> lock(m_lock);
                    m_times.push_back(Clock::now());
                }
                m_store->Publish(m_snapshot);
            }
        })
    {
    }
    ~CPublisher()
    {
        m_stop.store(true);
        m_thread.join();
    }

    void Pause(bool paused) { m_paused.store(paused); }
    // The last publication at or before the given time.
    Clock::time_point LastBefore(Clock::time_point time)
    {
        std::lock_guard<std::mutex> lock(m_lock);
        Clock::time_point last{};
        for (Clock::time_point published : m_times)
            if (published <= time)
                last = published;
        return last;
    }

private:
    std::shared_ptr<CUniverseSnapshotStore> m_store;
    CUniverseSnapshot m_snapshot;
    std::atomic<bool> m_stop{false};
    std::atomic<bool> m_paused{false};
    std::mutex m_lock;
    std::vector<Clock::time_point> m_times;
    std::thread m_thread;
};

double Milliseconds(Clock::duration duration)
{
    return std::chrono::duration<double, std::milli>(duration).count();
}

long VoluntarySwitches()
{
    std::ifstream status("/proc/thread-self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("voluntary_ctxt_switches:", 0) == 0)
            return std::stol(line.substr(line.find(':') + 1));
    return -1;
}

// A wait lasts the time asked and ends with the next frame after it; frames
// before the time asked do not wake the waiter.
TEST(FrameFollower, AWaitEndsWithTheFirstFrameAfterTheTimeAskedFor)
{
    auto store = std::make_shared<CUniverseSnapshotStore>();
    CPublisher publisher(store, 25ms);
    CFrameFollower follower(store, 40ms);
    std::this_thread::sleep_for(30ms);

    const long switchesBefore = VoluntarySwitches();
    const int waits = 20;
    for (int i = 0; i < waits; ++i) {
        const Clock::time_point start = Clock::now();
        follower.Wait(38);
        const Clock::time_point end = Clock::now();
        EXPECT_GE(Milliseconds(end - start), 38.0);
        // Ended by a frame after the time asked, not by the grace.
        const Clock::time_point frame = publisher.LastBefore(end);
        EXPECT_GE(Milliseconds(frame - start), 38.0) << i;
        EXPECT_TRUE(follower.IsFollowing()) << i;
    }
    const long switches = VoluntarySwitches() - switchesBefore;
    // One wake a wait; a frame before the time asked would double it.
    EXPECT_LE(switches, waits + waits / 4);
}

// Without frames a wait ends a grace after the time asked and the next waits
// sleep on the timer; frames seen again are followed again.
TEST(FrameFollower, WithoutFramesItFallsBackOnTheTimerUntilTheyComeAgain)
{
    auto store = std::make_shared<CUniverseSnapshotStore>();
    CPublisher publisher(store, 25ms);
    publisher.Pause(true);
    CFrameFollower follower(store, 40ms);
    EXPECT_TRUE(follower.IsFollowing());

    Clock::time_point start = Clock::now();
    follower.Wait(20);
    EXPECT_GE(Milliseconds(Clock::now() - start), 60.0);
    EXPECT_FALSE(follower.IsFollowing());

    for (int i = 0; i < 3; ++i) {
        start = Clock::now();
        follower.Wait(20);
        const double waited = Milliseconds(Clock::now() - start);
        EXPECT_GE(waited, 20.0);
        EXPECT_LT(waited, 55.0);
        EXPECT_FALSE(follower.IsFollowing());
    }

    publisher.Pause(false);
    // A wait longer than a frame sees one and follows again.
    follower.Wait(60);
    EXPECT_TRUE(follower.IsFollowing());
    start = Clock::now();
    follower.Wait(30);
    const Clock::time_point end = Clock::now();
    EXPECT_GE(Milliseconds(publisher.LastBefore(end) - start), 30.0);
}

// A store gone from the follower never raises its signal again, and a
// follower without a store sleeps on the timer.
TEST(FrameFollower, WithoutAStoreItSleepsTheTimeAskedFor)
{
    CFrameFollower follower(nullptr, 40ms);
    EXPECT_FALSE(follower.IsFollowing());
    const Clock::time_point start = Clock::now();
    follower.Wait(15);
    const double waited = Milliseconds(Clock::now() - start);
    EXPECT_GE(waited, 15.0);
    EXPECT_LT(waited, 50.0);
}

// The loop following frames of 40 a second keeps 25 frames a second, each
// beginning just after a frame.
TEST(FrameFollower, TheLoopFollowingFramesKeepsItsRate)
{
    auto store = std::make_shared<CUniverseSnapshotStore>();
    CPublisher publisher(store, 25ms);
    CFrameTimer timer(25.0f);
    timer.FollowFrames(store);

    const int frames = 50;
    int followed = 0;
    timer.BeginFrame();
    const Clock::time_point start = Clock::now();
    for (int i = 0; i < frames; ++i) {
        std::this_thread::sleep_for(1ms); // the frame's work
        timer.EndFrame();
        timer.BeginFrame();
        const Clock::time_point begun = Clock::now();
        if (timer.IsFollowingFrames() && Milliseconds(begun - publisher.LastBefore(begun)) < 5.0)
            ++followed;
    }
    const double seconds = Milliseconds(Clock::now() - start) / 1000.0;
    EXPECT_NEAR(frames / seconds, 25.0, 1.0);
    EXPECT_GE(followed, frames * 9 / 10);
}

} // namespace
