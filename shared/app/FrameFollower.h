#pragma once
#include "linux/WakeSignal.h"

#include <chrono>
#include <cstdint>
#include <memory>

class CUniverseSnapshotStore;

// Lets the user-interface loop end its sleeps with the engine's frames
// instead of on a timer of its own, so that one thread of the program is
// woken by a timer and the others follow it: a wake by another thread costs
// the system far less than a timer's.
//
// A wait lasts at least the time asked for and then ends at the next frame
// the engine publishes, or a grace later at most. Frames published before the
// time asked for are not even signalled. When a wait runs out without a frame
// (the engine holds its output while a show loads, or stalls), the next waits
// sleep the time asked for on the timer, until a frame is seen again.
//
// User-interface thread only (the store raises the signal on the engine
// thread).
class CFrameFollower
{
public:
    CFrameFollower(std::shared_ptr<CUniverseSnapshotStore> store, std::chrono::milliseconds grace);
    ~CFrameFollower();
    CFrameFollower(const CFrameFollower&) = delete;
    CFrameFollower& operator=(const CFrameFollower&) = delete;

    // Waits as above.
    void Wait(uint32_t milliseconds);

    // Whether the waits end with the frames (true at the start).
    bool IsFollowing() const { return m_following; }

private:
    std::shared_ptr<CUniverseSnapshotStore> m_store;
    CWakeSignal m_signal;
    std::chrono::milliseconds m_grace;
    bool m_following = true;
};
