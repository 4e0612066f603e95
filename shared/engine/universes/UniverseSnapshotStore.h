#pragma once
#include "engine/universes/UniverseSnapshot.h"

#include <array>
#include <bitset>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <vector>

class CWakeSignal;

// Where the universe manager publishes the snapshot after every tick and the
// Art-Net, sACN and CITP senders copy it from their own threads. Every
// operation holds the store's lock only while it copies; a sender never
// reaches a universe, so a universe removed on the engine thread is never read.
//
// The store remembers the serial at which each position last changed, so a
// sender that keeps its own copy takes over only the positions that changed
// since it last looked (CopyChanged).
//
// A sender may also have its signal raised at every publication, so that it
// sends each of the engine's frames as it comes instead of waking on a clock
// of its own (AddFrameSignal).
class CUniverseSnapshotStore
{
public:
    using Positions = std::bitset<kSnapshotUniverseCount>;

    // Engine thread: replaces the published snapshot and gives it the next serial.
    void Publish(const CUniverseSnapshot& snapshot);
    // Engine thread: the same for a snapshot that differs from the one
    // published before only at the positions marked; the others are kept.
    void Publish(const CUniverseSnapshot& snapshot, const Positions& changed);
    // Engine thread: publishes in place, without a snapshot of its own in
    // between: for every position, fill(position, entry) brings the entry
    // published before up to date and answers whether it changed it; the
    // positions it changed take the new serial. Runs under the store's lock,
    // so fill must only compare and copy.
    template <typename Fill>
    void PublishInPlace(std::uint32_t count, Fill&& fill)
    {
        {
            std::lock_guard<std::mutex> lock(m_lock);
            const std::uint64_t serial = m_snapshot.serial + 1;
            m_snapshot.count = count;
            m_snapshot.serial = serial;
            for (std::size_t position = 0; position < kSnapshotUniverseCount; ++position)
                if (fill(position, m_snapshot.universes[position]))
                    m_changedAt[position] = serial;
        }
        RaiseFrameSignals();
    }
    // Any thread: the whole snapshot last published.
    void Copy(CUniverseSnapshot& into) const;
    // Any thread: brings a copy taken from this store (or a fresh snapshot,
    // serial 0) up to the snapshot last published, copying only the
    // positions that changed after the copy's serial. Returns the positions
    // it took over (all of them when the copy was replaced whole).
    Positions CopyChanged(CUniverseSnapshot& into) const;
    // Any thread: one position of it; false (and a default entry) outside 0..69.
    bool CopyUniverse(std::size_t position, CUniverseOutput& into) const;
    // Any thread: the serial of the snapshot last published, 0 before the first.
    std::uint64_t GetSerial() const;

    // Any thread: the signal is raised after every Publish from now on,
    // until it is removed; it must be removed before it is destroyed. Adding
    // one twice or removing one never added does nothing.
    void AddFrameSignal(CWakeSignal* signal);
    void RemoveFrameSignal(CWakeSignal* signal);

private:
    // Engine thread, after the snapshot's lock is let go.
    void RaiseFrameSignals();

    mutable std::mutex m_lock;
    CUniverseSnapshot m_snapshot;
    // The serial that last changed each position; 0 never.
    std::array<std::uint64_t, kSnapshotUniverseCount> m_changedAt{};
    // Guards the signals alone: a signal is raised under it, so one removed
    // is never raised after RemoveFrameSignal returns.
    std::mutex m_signalLock;
    std::vector<CWakeSignal*> m_frameSignals;
};
