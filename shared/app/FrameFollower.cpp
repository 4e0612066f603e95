#include "app/FrameFollower.h"

#include "engine/universes/UniverseSnapshotStore.h"
#include "utils/time/PollMilliseconds.h"

#include <poll.h>

#include <cerrno>
#include <thread>
#include <utility>

namespace {

using Clock = std::chrono::steady_clock;

} // namespace

CFrameFollower::CFrameFollower(std::shared_ptr<CUniverseSnapshotStore> store, std::chrono::milliseconds grace)
    : m_store(std::move(store))
    , m_grace(grace)
{
    // Nobody waits between waits: the engine need not write.
    m_signal.QuietForNow();
    if (m_store && m_signal.GetFd() >= 0)
        m_store->AddFrameSignal(&m_signal);
    else
        m_following = false;
}

CFrameFollower::~CFrameFollower()
{
    if (m_store)
        m_store->RemoveFrameSignal(&m_signal);
}

void CFrameFollower::Wait(uint32_t milliseconds)
{
    const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(milliseconds);
    if (m_signal.GetFd() < 0 || !m_store) {
        std::this_thread::sleep_until(deadline);
        return;
    }

    // While following, only a frame after the deadline counts; on the timer,
    // any frame tells that they come again.
    bool following = m_following;
    Clock::time_point limit = deadline;
    if (following) {
        limit += m_grace;
        m_signal.SetQuietUntil(deadline);
    } else {
        m_signal.HearAll();
    }
    // A raise left from before this wait is no frame of it.
    m_signal.Take();

    bool sawFrame = false;
    for (;;) {
        const Clock::time_point now = Clock::now();
        if (now >= limit)
            break;
        pollfd watched{m_signal.GetFd(), POLLIN, 0};
        const int ready = ::poll(&watched, 1, PollMilliseconds(limit - now));
        if (ready < 0 && errno != EINTR) {
            // Nothing to wait on: the rest of the time on the timer.
            std::this_thread::sleep_until(deadline);
            break;
        }
        if (ready <= 0 || !m_signal.Take())
            continue;
        sawFrame = true;
        if (Clock::now() >= deadline)
            break;
        // A frame before the deadline (on the timer, or one raised as the
        // deadline was being set): follow the next one after it.
        if (!following) {
            following = true;
            limit = deadline + m_grace;
            m_signal.SetQuietUntil(deadline);
        }
    }
    m_following = sawFrame;
    m_signal.QuietForNow();
}
