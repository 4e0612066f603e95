// The cost of one engine tick with no show loaded, and of one macro that
// crosses from the user-interface side to the part that owns it.
#include "engine/Engine.h"
#include "engine/Macro.h"
#include "engine/MacroBatch.h"

#include <benchmark/benchmark.h>

namespace {

// The program's engine, driven by hand instead of by its thread.
class DrivenEngine : public CEngine
{
public:
    using CEngine::PartFactory;

    explicit DrivenEngine(const PartFactory& makePart)
        : CEngine(CEngineHost{}, makePart, CSchedulerTiming{})
    {
    }

    using CEngine::MakeProgramPart;
    using CEngine::RunTick;
};

// Takes the macros of one object type and counts them.
class CountingPart : public CEnginePart
{
public:
    explicit CountingPart(CEnginePart* parent)
        : CEnginePart(parent, 39)
    {
    }
    void OnMacro(const CMacro&) override { ++received; }
    long received = 0;
};

void EngineTickNoShow(benchmark::State& state)
{
    DrivenEngine engine{DrivenEngine::PartFactory{}};
    for (auto _ : state)
        engine.RunTick();
}
BENCHMARK(EngineTickNoShow);

void DispatchOneMacro(benchmark::State& state)
{
    CountingPart* counter = nullptr;
    DrivenEngine engine([&counter](EPartSlot slot, CEngine& owner) {
        if (slot != EPartSlot::UniverseManager)
            return DrivenEngine::MakeProgramPart(slot, owner);
        counter = new CountingPart(&owner);
        CPartSlot made;
        made.object = counter;
        made.part = counter;
        made.destroy = [counter] { delete counter; };
        return made;
    });
    CMacro macro(39, 1);
    CMacroBatch batch;
    batch.Add(macro);
    for (auto _ : state) {
        engine.Post(batch);
        engine.DrainInbox();
    }
    benchmark::DoNotOptimize(counter->received);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(DispatchOneMacro);

} // namespace

BENCHMARK_MAIN();
