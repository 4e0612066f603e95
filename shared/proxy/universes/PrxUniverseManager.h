#pragma once
#include "engine/universes/BaseUniverseManager.h"
#include "proxy/LabelContext.h"
#include "proxy/Subject.h"
#include "proxy/universes/PrxUniverse.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CBaseUniverse;
class CFixtureAddress;
class CMacro;
class CMacroBatch;
class CObserver;
class CPrxUniverse;
class CProxy;
class CUniverseAddress;
class CWatchSet;

// The user interface's mirror of the universe manager: one universe proxy
// per engine universe, position for position. Every engine count refreshes
// all of them; a smaller count takes proxies from the front of the list, a
// larger one appends. The list operations send their change with the
// macros that reverse it, as one undo step: universes are removed by
// position, the highest first, and re-added at their former position with
// all their settings.
//
// Observers hear NOTIFY_LIST when the number of universes changed.
//
// User-interface thread only.
class CPrxUniverseManager : public CSubject, public CBaseUniverseManager, public CLabelContext
{
public:
    explicit CPrxUniverseManager(CProxy* hub);
    // Deletes the universe proxies, the last first.
    ~CPrxUniverseManager() override;

    // Macros of object types 39 and 40.
    void OnMacro(const CMacro& macro);

    CPrxUniverse* GetUniverse(int32_t position) const;
    uint32_t GetCount() const { return static_cast<uint32_t>(m_universes.size()); }
    int32_t IndexOf(const CPrxUniverse* universe) const;
    // The first whose label equals the text without regard to case.
    CPrxUniverse* FindByLabel(const std::string& label) const;
    // The labels of the universes for the rename dialog, in list order.
    uint32_t GetLabelCount() const override { return GetCount(); }
    std::string GetLabelAt(uint32_t index) const override;
    CLabelledObject* FindLabelled(const std::string& label) const override { return FindByLabel(label); }
    // Port ignored.
    bool IsConnectionUsed(const CUniverseAddress& connection) const;
    // False without a universe at the address's position.
    bool IsRangeFree(const CFixtureAddress& address, uint32_t count) const;

    void Add();
    void Remove(CPrxUniverse* universe);
    // Universes of the list that are not in the manager are skipped, and so
    // is a universe named twice.
    void RemoveSeveral(const std::vector<CPrxUniverse*>& universes);
    void Clear();
    // By places towards the end (positive) or the start, as far as the list goes.
    void Move(CPrxUniverse* universe, int32_t places);
    // Appends one universe per clipboard record with its settings.
    void Paste(const std::vector<CBaseUniverse>& records);

    // Empties the set and observes every universe proxy through it, as far
    // as its limit goes.
    void ObserveAll(CObserver* area, CWatchSet* set);
    void ObserveUniverses(CObserver* area, CWatchSet* set) { ObserveAll(area, set); }

    // Through the hub; an empty batch is not sent.
    void SendBatch(const CMacroBatch& batch);

private:
    void OnOwnMacro(const CMacro& macro);
    void Resize(uint32_t count);

    CProxy* m_hub;
    std::vector<std::unique_ptr<CPrxUniverse>> m_universes;
};
