// Clearing and refilling a watch set of 8192 subjects, the largest list an
// area follows, beside inserting the same pointers into a plain ordered set.
// Goal: a refill under 5 ms.
#include "proxy/WatchSet.h"
#include "proxy/WatchSetFill.h"

#include "proxy/Observer.h"
#include "proxy/Subject.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <set>
#include <vector>

namespace {

class Item : public CSubject
{
};

struct List
{
    std::uint32_t GetCount() const { return static_cast<std::uint32_t>(items.size()); }
    Item* GetEntry(std::uint32_t i) const { return items[i].get(); }
    // The list owns its items through pointers, so their addresses stay the same when the vector
    // grows or the list is returned; the benchmarks pass those addresses on.
    std::vector<std::unique_ptr<Item>> items;
};

List MakeList()
{
    List list;
    for (std::uint32_t i = 0; i < CWatchSet::kDefaultLimit; ++i)
        list.items.push_back(std::make_unique<Item>());
    return list;
}

void BM_WatchSetRefill(benchmark::State& state)
{
    // Declared before the observer and the set, and so destroyed after them: the subjects outlive
    // whatever was given their addresses.
    List list = MakeList();
    CObserver area;
    CWatchSet set;
    // An untimed first fill, so that the first timed pass also meets a set that was filled before,
    // as the later passes do.
    WatchSetFill::ObserveEntries(&area, &set, &list);
    for (auto _ : state) {
        WatchSetFill::ObserveEntries(&area, &set, &list);
        benchmark::DoNotOptimize(set.GetCount());
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(list.items.size()));
}
BENCHMARK(BM_WatchSetRefill)->Unit(benchmark::kMillisecond);

void BM_PlainOrderedSetInsert(benchmark::State& state)
{
    List list = MakeList();
    std::set<CSubject*> plain;
    for (auto _ : state) {
        // Clearing is inside the timed loop, so freeing the old nodes counts as well as the
        // inserts; the first pass clears an empty set.
        plain.clear();
        for (std::uint32_t i = 0; i < list.GetCount(); ++i)
            plain.insert(list.GetEntry(i));
        benchmark::DoNotOptimize(plain.size());
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(list.items.size()));
}
BENCHMARK(BM_PlainOrderedSetInsert)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
