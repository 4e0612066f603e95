#pragma once
#include "engine/universes/UniverseSnapshot.h"

#include <cstddef>
#include <cstdint>
#include <mutex>

// Where the universe manager publishes the snapshot after every tick and the
// Art-Net, sACN and CITP senders copy it from their own threads. Every
// operation holds the store's lock only while it copies; a sender never
// reaches a universe, so a universe removed on the engine thread is never read.
class CUniverseSnapshotStore
{
public:
    // Engine thread: replaces the published snapshot and gives it the next serial.
    void Publish(const CUniverseSnapshot& snapshot);
    // Any thread: the whole snapshot last published.
    void Copy(CUniverseSnapshot& into) const;
    // Any thread: one position of it; false (and a default entry) outside 0..69.
    bool CopyUniverse(std::size_t position, CUniverseOutput& into) const;
    // Any thread: the serial of the snapshot last published, 0 before the first.
    std::uint64_t GetSerial() const;

private:
    mutable std::mutex m_lock;
    CUniverseSnapshot m_snapshot;
};
