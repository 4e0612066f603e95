// The universe manager's tick: the level reports of the changed channels,
// the snapshot for the network outputs, and a sender's copy of it.
#include "engine/EnginePart.h"
#include "engine/Macro.h"
#include "engine/MacroBatch.h"
#include "engine/universes/Universe.h"
#include "engine/universes/UniverseManager.h"

#include <benchmark/benchmark.h>

namespace {

// Stands where the engine would and drops what it is sent.
class SinkParent : public CEnginePart
{
public:
    SinkParent() : CEnginePart(nullptr, 72) {}
    void OnMacro(const CMacro&) override {}
    void SendBatch(const CMacroBatch& batch) override { macros += batch.GetCount(); }
    void Notify(const CMacro&) override { ++macros; }
    long macros = 0;
};

// Every channel of the given number of universes changes once per tick.
void UniverseTickAllChannelsChange(benchmark::State& state)
{
    SinkParent parent;
    CUniverseManager manager(&parent);
    const auto universes = static_cast<int32_t>(state.range(0));
    for (int32_t i = 0; i < universes; ++i)
        manager.Add(false);
    uint8_t level = 0;
    for (auto _ : state) {
        ++level;
        for (int32_t position = 0; position < universes; ++position) {
            CUniverse* universe = manager.GetUniverse(position);
            for (int32_t channel = 0; channel < 512; ++channel)
                universe->SetLevel(channel, level);
        }
        manager.Tick();
    }
    state.counters["macros/tick"] = benchmark::Counter(static_cast<double>(parent.macros) /
                                                       static_cast<double>(state.iterations()));
}
BENCHMARK(UniverseTickAllChannelsChange)->Arg(1)->Arg(16)->Arg(70)->Unit(benchmark::kMillisecond);

// Nothing changes: the tick only publishes the snapshot.
void UniverseTickNoChange(benchmark::State& state)
{
    SinkParent parent;
    CUniverseManager manager(&parent);
    for (int32_t i = 0; i < 70; ++i)
        manager.Add(false);
    for (auto _ : state)
        manager.Tick();
}
BENCHMARK(UniverseTickNoChange)->Unit(benchmark::kMicrosecond);

// What a network output's period pays to copy the snapshot.
void UniverseSnapshotCopy(benchmark::State& state)
{
    CUniverseSnapshotStore store;
    store.Publish(CUniverseSnapshot{});
    auto snapshot = std::make_unique<CUniverseSnapshot>();
    for (auto _ : state) {
        store.Copy(*snapshot);
        benchmark::DoNotOptimize(snapshot->serial);
    }
}
BENCHMARK(UniverseSnapshotCopy)->Unit(benchmark::kMicrosecond);

// One engine tick's hand-over at rest and one sender's period taking it:
// the whole snapshot published and copied (0), as the outputs did before
// they took only changes, beside nothing published and only the changes
// taken (1).
void UniverseSnapshotHandOverAtRest(benchmark::State& state)
{
    const bool changesOnly = state.range(0) != 0;
    CUniverseSnapshotStore store;
    auto published = std::make_unique<CUniverseSnapshot>();
    published->count = 64;
    for (size_t position = 0; position < 64; ++position)
        published->universes[position].present = true;
    store.Publish(*published);
    auto snapshot = std::make_unique<CUniverseSnapshot>();
    store.Copy(*snapshot);
    const CUniverseSnapshotStore::Positions none;
    for (auto _ : state) {
        if (changesOnly) {
            store.Publish(*published, none);
            store.CopyChanged(*snapshot);
        } else {
            store.Publish(*published);
            store.Copy(*snapshot);
        }
        benchmark::DoNotOptimize(snapshot->serial);
    }
}
BENCHMARK(UniverseSnapshotHandOverAtRest)->ArgName("changes only")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
