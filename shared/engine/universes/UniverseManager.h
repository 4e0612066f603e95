#pragma once
#include "engine/EnginePart.h"
#include "engine/universes/BaseUniverseManager.h"
#include "engine/universes/UniverseSnapshotStore.h"
#include "engine/units/UnitOwner.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

class CFixtureAddress;
class CMacro;
class CUniverse;
class CUniverseAddress;
class CUniversePatch;
class CVessaFinder;
class CVessaPorts;
class TiXmlElement;

// Owns the universes: at most 70, in an ordered list whose positions are
// the universe numbers of macros and fixture addresses. Creates, names,
// removes, moves and clears them, routes their macros, reads and writes the
// show-file section "universes", ticks them, writes DMX levels by fixture
// address, and after every tick publishes the snapshot the network outputs
// read from their own threads.
//
// Engine thread, except ResolveControllers and ForgetController (any
// thread) and the snapshot store.
class CUniverseManager : public CEnginePart, public CBaseUniverseManager
{
public:
    static constexpr uint32_t kMaxUniverses = 70;

    explicit CUniverseManager(CEnginePart* parent);
    // Tells the user interface it goes, then clears the list.
    ~CUniverseManager() override;

    void OnMacro(const CMacro& macro) override;
    void OnOwnMacro(const CMacro& macro);

    // The fixture manager and the controller manager attach themselves as
    // they initialise, and detach (null) before they go.
    void SetPatch(const CUniversePatch* patch) { m_patch = patch; }
    const CUniversePatch* GetPatch() const { return m_patch; }
    void SetVessaFinder(CVessaFinder* finder) { m_finder = finder; }

    CUniverse* GetUniverse(int32_t position) const;
    uint32_t GetCount() const { return static_cast<uint32_t>(m_universes.size()); }
    int32_t IndexOf(const CUniverse* universe) const;
    // The first universe whose label equals the text without regard to case.
    CUniverse* FindByLabel(const std::string& label) const;
    // The position of the first universe with that connection (port ignored), or -1.
    int32_t FindByConnection(const CUniverseAddress& connection) const;

    // Appends a universe with a free label; null at 70. Not loading marks the list modified.
    CUniverse* Add(bool loading);
    // The same, placed at the position (appended when it is at or past the end).
    CUniverse* AddAt(int32_t position, bool loading);
    // "universe01" .. "universe70": the first that no universe has; the last when all are taken.
    std::string NextFreeLabel() const;
    // Deletes every universe, the last first; reports 0 and marks nothing.
    void Clear();
    void RemoveByLabel(const std::string& label);
    void RemoveAt(int32_t position);
    // Swaps the universe one place at a time towards the end (places > 0) or
    // the start, stopping at either end; nothing for 512 places or more.
    void Move(int32_t position, int32_t places);
    // Every universe's subnet-valid flag: no other universe shares its sub-universe.
    void RefreshSubnetValid();
    // Adds universes until there are two.
    void EnsureMinimum();

    // Channel index = offset (low 16 bits) + start channel - 1 in the universe of the address.
    void SetChannel(const CFixtureAddress& address, uint32_t offset, uint8_t level);
    // As SetChannel for each in order, the universe found once; an offset
    // below 0 is left out.
    void SetChannels(const CFixtureAddress& address, const CUnitOwner::SChannel* channels, size_t count);
    uint8_t GetChannel(const CFixtureAddress& address, uint32_t offset) const;
    // One universe, or every universe for -1.
    void RefreshOccupancy(int32_t position);

    // Any thread: the universes look their controllers up again on the next tick.
    void ResolveControllers();
    // Any thread: no universe uses the controller once this returns. It
    // waits while a universe is using a controller, so the caller must not
    // hold a lock that the controller's port operations take.
    void ForgetController(CVessaPorts* controller);
    // Engine thread, for the universes: the controller connected at the address.
    CVessaPorts* FindController(const CIpAddress& address) const;
    // Engine thread, for the universes: holds the lock under which
    // controllers are used. Every controller forgotten since the last call
    // is dropped from the universes first; a candidate among them becomes null.
    std::unique_lock<std::mutex> LockControllers(CVessaPorts** candidate = nullptr);

    // Every universe in list order, then the snapshot is published. With the
    // output held (a show is being read in), the universes tick
    // but nothing new is handed to the network outputs: a universe is first
    // sent once its fixtures have written their state, never as zeros.
    void Tick(bool holdOutput = false);
    std::shared_ptr<CUniverseSnapshotStore> GetSnapshotStore() const { return m_snapshots; }

    bool IsModified() const;
    // Clearing also clears every universe's flag.
    void SetModified(bool modified);

    void ReadXml(const TiXmlElement& section);
    // How many items the last read of the section left out.
    std::size_t GetSkippedAtRead() const { return m_skippedAtRead; }
    void WriteXml(TiXmlElement& section);
    // One macro Notify with the number, sent as a batch.
    void SendNotification(uint32_t number);

private:
    void ReportCount();
    void PublishSnapshot();

    std::vector<std::unique_ptr<CUniverse>> m_universes;
    const CUniversePatch* m_patch = nullptr;
    CVessaFinder* m_finder = nullptr;
    bool m_modified = false;

    std::mutex m_controllerLock;
    std::vector<CVessaPorts*> m_forgotten;
    std::atomic<bool> m_resolvePending{false};

    std::shared_ptr<CUniverseSnapshotStore> m_snapshots = std::make_shared<CUniverseSnapshotStore>();
    // The levels mark of the universe whose levels each position of the
    // snapshot holds; 0 when not known. Marks are never given twice.
    std::array<uint64_t, kSnapshotUniverseCount> m_heldMarks{};
    uint64_t m_lastMark = 0;
    std::size_t m_skippedAtRead = 0;
};
