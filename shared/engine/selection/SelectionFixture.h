#pragma once
#include "engine/EnginePart.h"
#include "engine/programmer/SelectedItems.h"

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

class CFixtureLookup;
class CFixtureSub;
class CGridCells;
class CGroupManager;
class CProgrammerPanel;
class CSelectionFixtureItem;

// The engine's one selection of fixtures and sub-fixtures: the direct
// items, chosen one by one or as a list, followed by the members of every
// group whose selected mark is set. A fixture a marked group brings leaves
// the direct items, so nothing is selected twice. Adding, replacing,
// truncating and stepping clear every group's mark first.
//
// Membership is a hash lookup, and the highlight is applied once at the end
// of each operation, however many reports the operation makes.
//
// Object type SelectionFixture; items are addressed by their positions.
// Engine thread only.
class CSelectionFixture : public CEnginePart, public CSelectedItems
{
public:
    static constexpr uint32_t kDirectLimit = 3500;
    static constexpr uint32_t kNotifyAppended = 103;

    explicit CSelectionFixture(CEnginePart* engine);
    // Clears, then deletes the group items.
    ~CSelectionFixture() override;

    // Any of them may be null.
    void Init(CFixtureLookup* fixtures, CGroupManager* groups, CGridCells* fixtureCells, CProgrammerPanel* panel);
    void Detach();

    void OnMacro(const CMacro& macro) override;
    // Reports upward, then applies the highlight (at the end of the running
    // operation), then refreshes the dashboards.
    void Notify(const CMacro& macro) override;
    CDigest ComputeDigest() override;

    uint32_t GetCount() const override;
    CFixtureSub* GetFixture(uint32_t position) const override;
    CSelectionFixtureItem* GetItem(uint32_t position) const;
    int32_t IndexOfItem(const CSelectionFixtureItem* item) const;
    uint32_t GetDirectCount() const { return static_cast<uint32_t>(m_direct.size()); }
    std::vector<CFixtureSub*> GetFixtures() const;
    // The n-th selected entry that is not a sub-fixture.
    CFixtureSub* GetMainFixture(uint32_t n) const;
    bool Contains(const CFixtureSub* fixture) const;

    void Clear();
    void Add(CFixtureSub* fixture);
    void Set(CFixtureSub* fixture);
    void Remove(CFixtureSub* fixture);
    void Toggle(CFixtureSub* fixture);
    void AddList(const std::vector<CFixtureSub*>& fixtures);
    void SetList(const std::vector<CFixtureSub*>& fixtures);
    void RemoveList(const std::vector<CFixtureSub*>& fixtures);
    void Truncate(uint32_t count);
    void ClearSubs();
    void SelectAll();
    void SelectAllFixtures();
    void SelectAllSubs();
    void Next();
    void Previous();
    void NextFixture();
    void PreviousFixture();
    void SelectFirstFixture();
    void SelectLastFixture();
    void SelectOdd();
    void SelectEven();
    void SetSubs(CFixtureSub* fixture);
    void ToggleSubs(CFixtureSub* fixture);
    void RebuildGroupItems();
    void LabelChanged(const CFixtureSub* fixture);

    void SetHighlight(bool highlight);
    bool GetHighlight() const { return m_highlight; }
    void SetWiggle(bool wiggle);
    bool GetWiggle() const { return m_wiggle; }
    bool HasAttribute(int32_t attribute, int32_t function) const;
    std::string GetCustomLabel(int32_t attribute) const;

    // For the benchmark: one highlight pass over every entry.
    void ApplyHighlight();

private:
    class COperation;
    using Items = std::vector<std::unique_ptr<CSelectionFixtureItem>>;

    void ClearMarks();
    void Append(Items& list, CFixtureSub* fixture);
    void DestroyAt(Items& list, size_t position);
    void DestroyAll(Items& list);
    int32_t FindDirect(const CFixtureSub* fixture) const;
    void SendNotification(uint32_t number);
    void SelectEntries(const std::vector<CFixtureSub*>& entries);
    void Step(bool forward, bool fixturesOnly);
    void KeepEveryOther(size_t first);
    std::vector<CFixtureSub*> SubsOf(const CFixtureSub* fixture) const;
    CFixtureSub* FindByLabel(const std::string& label) const;

    CFixtureLookup* m_fixtures = nullptr;
    CGroupManager* m_groups = nullptr;
    Items m_direct;
    Items m_groupItems;
    // How many items of each list hold a fixture.
    std::unordered_map<const CFixtureSub*, uint32_t> m_directHeld;
    std::unordered_map<const CFixtureSub*, uint32_t> m_groupHeld;
    bool m_highlight = false;
    bool m_wiggle = false;
    CGridCells* m_fixtureCells = nullptr;
    CProgrammerPanel* m_panel = nullptr;
    int m_operationDepth = 0;
    bool m_highlightPending = false;
};
