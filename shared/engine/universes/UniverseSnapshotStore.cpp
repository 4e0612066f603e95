#include "engine/universes/UniverseSnapshotStore.h"

void CUniverseSnapshotStore::Publish(const CUniverseSnapshot& snapshot)
{
    std::lock_guard<std::mutex> lock(m_lock);
    const std::uint64_t serial = m_snapshot.serial + 1;
    m_snapshot = snapshot;
    m_snapshot.serial = serial;
}

void CUniverseSnapshotStore::Copy(CUniverseSnapshot& into) const
{
    std::lock_guard<std::mutex> lock(m_lock);
    into = m_snapshot;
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
