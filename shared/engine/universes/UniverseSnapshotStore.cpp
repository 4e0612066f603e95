/*
 * Hands finished snapshots from the engine thread to the sender threads by copying them under one
 * lock. A publication takes the next serial and stamps it on the positions it changed; a reader
 * compares those stamps with the serial of its own copy. The signals have a separate lock and are
 * raised after the snapshot's lock is released, so a woken sender finds the new serial in place.
 */
#include "engine/universes/UniverseSnapshotStore.h"

#include "linux/WakeSignal.h"

#include <algorithm>

void CUniverseSnapshotStore::Publish(const CUniverseSnapshot& snapshot)
{
    {
        std::lock_guard<std::mutex> lock(m_lock);
        // Taken before the assignment below, which overwrites the store's serial with whatever the
        // caller's snapshot carries.
        const std::uint64_t serial = m_snapshot.serial + 1;
        m_snapshot = snapshot;
        m_snapshot.serial = serial;
        // Nothing is compared here, so every position counts as changed.
        m_changedAt.fill(serial);
    }
    RaiseFrameSignals();
}

void CUniverseSnapshotStore::Publish(const CUniverseSnapshot& snapshot, const Positions& changed)
{
    // An unmarked position keeps its entry and its older stamp, so readers that already hold it
    // skip it.
    PublishInPlace(snapshot.count, [&](std::size_t position, CUniverseOutput& entry) {
        if (!changed[position])
            return false;
        entry = snapshot.universes[position];
        return true;
    });
}

void CUniverseSnapshotStore::AddFrameSignal(CWakeSignal* signal)
{
    if (!signal)
        return;
    std::lock_guard<std::mutex> lock(m_signalLock);
    if (std::find(m_frameSignals.begin(), m_frameSignals.end(), signal) == m_frameSignals.end())
        m_frameSignals.push_back(signal);
}

void CUniverseSnapshotStore::RemoveFrameSignal(CWakeSignal* signal)
{
    std::lock_guard<std::mutex> lock(m_signalLock);
    m_frameSignals.erase(std::remove(m_frameSignals.begin(), m_frameSignals.end(), signal), m_frameSignals.end());
}

void CUniverseSnapshotStore::RaiseFrameSignals()
{
    std::lock_guard<std::mutex> lock(m_signalLock);
    for (CWakeSignal* signal : m_frameSignals)
        signal->Raise();
}

void CUniverseSnapshotStore::Copy(CUniverseSnapshot& into) const
{
    std::lock_guard<std::mutex> lock(m_lock);
    into = m_snapshot;
}

CUniverseSnapshotStore::Positions CUniverseSnapshotStore::CopyChanged(CUniverseSnapshot& into) const
{
    Positions taken;
    std::lock_guard<std::mutex> lock(m_lock);
    if (into.serial == m_snapshot.serial)
        return taken;
    // A copy ahead of the store cannot have come from it: it is replaced whole.
    if (into.serial > m_snapshot.serial) {
        into = m_snapshot;
        return taken.set();
    }
    for (std::size_t position = 0; position < kSnapshotUniverseCount; ++position) {
        // For a copy at serial 5, a position stamped 5 is already held and one stamped 6 is
        // copied.
        if (m_changedAt[position] > into.serial) {
            into.universes[position] = m_snapshot.universes[position];
            taken.set(position);
        }
    }
    into.count = m_snapshot.count;
    // Taken over even when no position was newer, so the next call can return at the serial
    // comparison.
    into.serial = m_snapshot.serial;
    return taken;
}

bool CUniverseSnapshotStore::CopyUniverse(std::size_t position, CUniverseOutput& into) const
{
    if (position >= kSnapshotUniverseCount) {
        into = CUniverseOutput{};
        return false;
    }
    std::lock_guard<std::mutex> lock(m_lock);
    into = m_snapshot.universes[position];
    return true;
}

std::uint64_t CUniverseSnapshotStore::GetSerial() const
{
    std::lock_guard<std::mutex> lock(m_lock);
    return m_snapshot.serial;
}
