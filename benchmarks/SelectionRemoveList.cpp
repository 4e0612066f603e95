// The fixture selection with the highlight on: removing half of about 2,000
// selected fixtures and sub-fixtures in one RemoveList, against one
// highlight pass over every entry.
#include "../tests/engine/programmer/TestRig.h"
#include "engine/EnginePart.h"
#include "engine/Macro.h"
#include "engine/MacroBatch.h"
#include "engine/selection/SelectionFixture.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <unordered_map>
#include <vector>

namespace {

using enginetest::RigFixture;

// Times CSelectionFixture's RemoveList and ApplyHighlight over a patch built in memory. Each
// benchmark makes a parent that counts macros and drops them, then a patch whose fixtures get that
// parent, then a selection initialised with the patch. Selecting and switching the highlight on
// stay outside the measured work. Detach runs last, while the patch and the parent still exist,
// since locals are destroyed in reverse order.
class SinkParent : public CEnginePart
{
public:
    SinkParent() : CEnginePart(nullptr, 72) {}
    void OnMacro(const CMacro&) override {}
    void SendBatch(const CMacroBatch& batch) override { macros += batch.GetCount(); }
    void Notify(const CMacro&) override { ++macros; }
    long macros = 0;
};

// A patch of fixtures with three sub-fixtures each, looked up by hash.
class BenchPatch : public CFixtureLookup
{
public:
    // Lays the entries out flat, each fixture followed by its three subs: fixture i lands at 4 * i
    // and its subs at the next three positions, so fixture 2 is entry 8 and its subs are 9 to 11.
    BenchPatch(CEnginePart* parent, int fixtures)
    {
        for (int i = 0; i < fixtures; ++i) {
            m_fixtures.push_back(std::make_unique<RigFixture>(parent, nullptr, "B" + std::to_string(i),
                                                              std::set<int32_t>{3}));
            // The raw pointer stays valid as the vector grows, because only the unique_ptr moves,
            // not the fixture it owns.
            RigFixture* fixture = m_fixtures.back().get();
            fixture->index = i;
            m_index[fixture] = i;
            // The size is read before the push, so it equals the position the entry is about to
            // take.
            m_allIndex[fixture] = static_cast<int32_t>(m_entries.size());
            m_entries.push_back(fixture);
            for (int s = 0; s < 3; ++s) {
                fixture->subs.push_back(std::make_unique<RigFixture>(parent, fixture, "", std::set<int32_t>{3}));
                m_allIndex[fixture->subs.back().get()] = static_cast<int32_t>(m_entries.size());
                m_entries.push_back(fixture->subs.back().get());
            }
        }
    }
    int32_t GetCount() const override { return static_cast<int32_t>(m_fixtures.size()); }
    CFixtureSub* GetFixture(int32_t position) const override
    {
        return position >= 0 && position < GetCount() ? m_fixtures[position].get() : nullptr;
    }
    // Only main fixtures are keys here, so a sub-fixture gives -1 and therefore has no subs of its
    // own in GetSubCount and GetSub.
    int32_t GetIndex(const CFixtureSub* fixture) const override
    {
        const auto found = m_index.find(fixture);
        return found == m_index.end() ? -1 : found->second;
    }
    int32_t GetSubCount(const CFixtureSub* fixture) const override
    {
        const int32_t index = GetIndex(fixture);
        return index < 0 ? 0 : static_cast<int32_t>(m_fixtures[index]->subs.size());
    }
    CFixtureSub* GetSub(const CFixtureSub* fixture, int32_t position) const override
    {
        const int32_t index = GetIndex(fixture);
        if (index < 0 || position < 0 || position >= GetSubCount(fixture))
            return nullptr;
        return m_fixtures[index]->subs[position].get();
    }
    int32_t GetAllCount() const override { return static_cast<int32_t>(m_entries.size()); }
    CFixtureSub* GetAllItem(int32_t position) const override
    {
        return position >= 0 && position < GetAllCount() ? m_entries[position] : nullptr;
    }
    int32_t GetAllIndex(const CFixtureSub* entry) const override
    {
        const auto found = m_allIndex.find(entry);
        return found == m_allIndex.end() ? -1 : found->second;
    }
    CFixtureSub* FindByLabel(const std::string&) const override { return nullptr; }
    const std::vector<CFixtureSub*>& Entries() const { return m_entries; }

private:
    // Owns the main fixtures, which own their subs; the other containers hold plain pointers to
    // them.
    std::vector<std::unique_ptr<RigFixture>> m_fixtures;
    std::vector<CFixtureSub*> m_entries;
    std::unordered_map<const CFixtureSub*, int32_t> m_index;
    std::unordered_map<const CFixtureSub*, int32_t> m_allIndex;
};

constexpr int kFixtures = 500;  // 2,000 entries with their sub-fixtures

// RemoveList of every other entry, 1,000 of 2,000, highlight on.
void SelectionRemoveHalfWithHighlight(benchmark::State& state)
{
    SinkParent parent;
    BenchPatch patch(&parent, kFixtures);
    CSelectionFixture selection(&parent);
    selection.Init(&patch, nullptr, nullptr, nullptr);
    selection.SetHighlight(true);
    std::vector<CFixtureSub*> half;
    // Even positions are 4 * i and 4 * i + 2, so the half holds 500 fixtures and the second sub of
    // each.
    for (size_t i = 0; i < patch.Entries().size(); i += 2)
        half.push_back(patch.Entries()[i]);
    for (auto _ : state) {
        // Refills the selection outside the timed span; without it, later iterations would find
        // the half already gone.
        selection.SelectAll();
        const auto start = std::chrono::steady_clock::now();
        selection.RemoveList(half);
        const auto end = std::chrono::steady_clock::now();
        state.SetIterationTime(std::chrono::duration<double>(end - start).count());
        benchmark::DoNotOptimize(selection.GetCount());
    }
    state.counters["selected"] = static_cast<double>(selection.GetCount());
    selection.Detach();
}
// UseManualTime makes the library report the times passed to SetIterationTime, which leaves
// SelectAll out of the result.
BENCHMARK(SelectionRemoveHalfWithHighlight)->UseManualTime()->Unit(benchmark::kMillisecond);

// The baseline: one highlight pass over the 2,000 entries.
void SelectionHighlightPass(benchmark::State& state)
{
    SinkParent parent;
    BenchPatch patch(&parent, kFixtures);
    CSelectionFixture selection(&parent);
    selection.Init(&patch, nullptr, nullptr, nullptr);
    selection.SelectAll();
    selection.SetHighlight(true);
    for (auto _ : state)
        selection.ApplyHighlight();
    selection.Detach();
}
// Reported in microseconds, so divide by 1,000 before setting it beside the removal's
// milliseconds.
BENCHMARK(SelectionHighlightPass)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
