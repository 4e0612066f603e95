#pragma once
#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <vector>

class CPaletteChangeLink;
class CProgrammerChange;
class CProgrammerStream;

// What the programmer hands on again at its next tick, so that a tick
// visits only what moved: the streams whose sub-fixture asked for all their
// values again, the changes whose value moved, and, at every tick, the
// changes that follow a palette change which does not tell of its new
// values. It also knows which changes follow which palette change, to queue
// them when that palette change tells of a new value.
//
// Engine thread only.
class CHeldValueQueue
{
public:
    CHeldValueQueue() = default;
    CHeldValueQueue(const CHeldValueQueue&) = delete;
    CHeldValueQueue& operator=(const CHeldValueQueue&) = delete;

    // Each is queued once however often it asks.
    void QueueStream(CProgrammerStream* stream);
    void QueueChange(CProgrammerChange* change);
    // The change stops following `before` and follows `after` (either may be null).
    void Follow(CProgrammerChange* change, const CPaletteChangeLink* before, const CPaletteChangeLink* after);
    // The palette change has a new value: every change following it is queued.
    void PaletteChangeMoved(const CPaletteChangeLink* paletteChange);
    // The changes following the palette change, in the order they began to.
    std::vector<CProgrammerChange*> GetFollowers(const CPaletteChangeLink* paletteChange) const;
    // A stream or change that goes leaves every list.
    void Forget(CProgrammerStream* stream);
    void Forget(CProgrammerChange* change);

    // Hands on what is queued and what is read at every tick; the queue ends empty.
    void HandOn();
    // Empties the queue without handing anything on.
    void Drop();
    bool IsQueued(const CProgrammerChange* change) const;
    bool IsQueued(const CProgrammerStream* stream) const;
    // How many streams and changes wait for the next tick.
    size_t GetQueuedCount() const;

private:
    // Queued items keep their slot here and its position in themselves; a
    // slot whose item went is null.
    std::vector<CProgrammerStream*> m_streams;
    std::vector<CProgrammerChange*> m_changes;
    // The changes following a palette change that does not tell of its values.
    std::vector<CProgrammerChange*> m_polled;
    size_t m_polledGone = 0;
    std::unordered_map<const CPaletteChangeLink*, std::vector<CProgrammerChange*>> m_followers;
};
