#pragma once
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <utility>

namespace enginetest {

// Runs a piece of work on the engine thread at its next tick and lets the
// caller wait for it. A test gives it a part of its own, whose tick calls
// Tick, so that the work runs where in the tick that slot ticks.
class CEngineThreadProbe
{
public:
    // False when the engine did not run it within 30 seconds.
    bool Run(std::function<void()> work)
    {
        std::unique_lock<std::mutex> lock(m_lock);
        m_work = std::move(work);
        m_done = false;
        return m_changed.wait_for(lock, std::chrono::seconds(30), [this] { return m_done; });
    }

    // Engine thread.
    void Tick()
    {
        std::function<void()> work;
        {
            std::lock_guard<std::mutex> lock(m_lock);
            if (!m_work)
                return;
            work = std::exchange(m_work, nullptr);
        }
        work();
        {
            std::lock_guard<std::mutex> lock(m_lock);
            m_done = true;
        }
        m_changed.notify_all();
    }

private:
    std::mutex m_lock;
    std::condition_variable m_changed;
    std::function<void()> m_work;
    bool m_done = true;
};

} // namespace enginetest
