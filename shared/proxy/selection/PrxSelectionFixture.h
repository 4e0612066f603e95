#pragma once
#include "proxy/Observer.h"
#include "proxy/Subject.h"

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

class CMacro;
class CMacroBatch;
class CPrxFixtureManager;
class CPrxFixtureSub;
class CPrxSelectionFixtureItem;
class CProxy;

// The user interface's mirror of the engine's fixture selection: one item
// per engine item, position for position, each naming its fixture proxy by
// label. Changes go to the engine as batches without undo lists, so they are
// never undo steps; the mirror changes when the engine reports back.
//
// A fixture proxy an item holds that reports its release takes its item out
// of the list at once, so no item ever points at a proxy that is gone.
//
// Observers hear NOTIFY_LIST when the number of items changed and
// NOTIFY_UNKNOWN when an item was added, left, or found another fixture.
//
// User-interface thread only.
class CPrxSelectionFixture : public CSubject
{
public:
    static constexpr uint32_t kNotifyItemAdded = 103;
    static constexpr int32_t kPreviousFixture = 179;
    static constexpr int32_t kNextFixture = 180;
    static constexpr int32_t kToggleSubs = 183;
    static constexpr int32_t kTruncate = 600;

    CPrxSelectionFixture(CProxy* hub, CPrxFixtureManager* fixtures);
    ~CPrxSelectionFixture() override;

    // Macros of object types SelectionFixture and SelectionFixtureItem.
    void OnMacro(const CMacro& macro);

    // Changes, each one batch to the engine; a null fixture sends nothing.
    void Clear();
    void ClearSubs();
    void AllFixtures();
    void AllSubs();
    void NextFixture();
    void PreviousFixture();
    void Set(const CPrxFixtureSub* fixture);
    void Add(const CPrxFixtureSub* fixture);
    void Remove(const CPrxFixtureSub* fixture);
    void Toggle(const CPrxFixtureSub* fixture);
    // Adds (true) or removes (false) each fixture, in order, in one batch;
    // nothing for an empty list.
    void AddRemove(const std::vector<std::pair<const CPrxFixtureSub*, bool>>& changes);
    // The whole fixture's sub-fixtures; a sub-fixture sends nothing.
    void ToggleSubs(const CPrxFixtureSub* fixture);
    // Makes the selection equal the list: keeps the common leading items
    // and adds the rest. Null entries are skipped.
    void SetList(const std::vector<CPrxFixtureSub*>& fixtures);
    void ReplaceList(const std::vector<CPrxFixtureSub*>& fixtures);
    void AddList(const std::vector<CPrxFixtureSub*>& fixtures);
    void ToggleList(const std::vector<CPrxFixtureSub*>& fixtures);

    uint32_t GetCount() const { return static_cast<uint32_t>(m_items.size()); }
    CPrxSelectionFixtureItem* GetItem(uint32_t position) const;
    // Null past the end or while the item names no fixture proxy.
    CPrxFixtureSub* GetFixture(uint32_t position) const;
    bool Contains(const CPrxFixtureSub* fixture) const;
    std::vector<CPrxFixtureSub*> GetFixtures() const;
    // Whole fixtures only, in item order.
    uint32_t CountMainFixtures() const;
    CPrxFixtureSub* GetMainFixture(uint32_t n) const;
    std::vector<CPrxFixtureSub*> GetMainFixtures() const;
    int32_t IndexOfItem(const CPrxSelectionFixtureItem* item) const;

    // Every item looks its fixture proxy up again.
    void ResolveAll();
    // The items holding the fixture proxy leave the list; nothing without one.
    void ForgetFixture(const CSubject* fixture);

    // Requests of the items go this way; an empty batch is not sent.
    void SendBatch(const CMacroBatch& batch);
    // An item found another fixture proxy.
    void ItemResolved();

private:
    // Hears the release of the fixture proxies the items hold.
    class CFixtureWatcher : public CObserver
    {
    public:
        explicit CFixtureWatcher(CPrxSelectionFixture& owner) : m_owner(owner) {}
        void OnNotify(CSubject* subject, uint32_t notification) override;

    private:
        CPrxSelectionFixture& m_owner;
    };

    void OnOwnMacro(const CMacro& macro);
    void Resize(uint32_t count);
    void Append();
    // Observes exactly the fixture proxies the items hold.
    void Rewatch();
    void SendOne(int32_t command, const CPrxFixtureSub* fixture);

    std::vector<std::unique_ptr<CPrxSelectionFixtureItem>> m_items;
    CPrxFixtureManager* m_fixtures;
    CProxy* m_hub;
    CFixtureWatcher m_watcher;
    std::vector<CSubject*> m_watched;
};
