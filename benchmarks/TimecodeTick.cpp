// The timecode manager's tick with its internal clock running, each tick
// raising the new frame's "Timecode" event through the engine into a
// Timecode actionlist of 2,000 actions whose times lie ahead (goal: at most
// 200 µs a tick), beside 2,000 time code comparisons (the least the list's
// test of its actions can cost).
#include "engine/Engine.h"
#include "engine/MacroBatch.h"
#include "engine/actions/Action.h"
#include "engine/actions/ActionManager.h"
#include "engine/actions/ActionManagerSlot.h"
#include "engine/actions/Actionlist.h"
#include "engine/timecode/TimecodeManager.h"
#include "engine/timecode/TimecodeManagerSlot.h"
#include "utils/actions/ActionNames.h"
#include "utils/argument/Argument.h"
#include "utils/time/TimecodeFrames.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

constexpr int kActions = 2000;
constexpr int32_t kTimecodeSource = 10;

// An engine of two parts, run by the benchmark (no thread).
class BenchEngine : public CEngine
{
public:
    BenchEngine()
        : CEngine(
              CEngineHost{},
              [](EPartSlot slot, CEngine& engine) {
                  if (slot == EPartSlot::ActionManager)
                      return MakeActionManagerSlot(engine);
                  if (slot == EPartSlot::TimecodeManager)
                      return MakeTimecodeManagerSlot(engine);
                  return CPartSlot{};
              },
              CSchedulerTiming::System())
    {
    }
};

class Drop : public CBatchReceiver
{
public:
    void Receive(const CMacroBatch&) override {}
};

// The frame label of an action, an hour ahead of where the clock runs.
CTimecode Ahead(int index)
{
    return TimecodeFromFrameCount(30 * 3600 + index * 15, 3);
}

void TimecodeTickOver2000Actions(benchmark::State& state)
{
    BenchEngine engine;
    Drop drop;
    engine.SetProxy(&drop);
    CActionlist* list = engine.GetActionManager()->Add(kTimecodeSource, -1, true);
    for (int i = 0; i < kActions; ++i) {
        CAction* action = list->AddAction(16, -1, true);
        action->SetTriggerType(TriggerType::Timecode);
        action->SetTriggerValue(CArgument::CArgumentOfTimecode(Ahead(i)));
    }
    CTimecodeManager& manager = *engine.GetTimecodeManager();
    manager.Start();
    int64_t fired = 0;
    for (auto _ : state) {
        const CTimecode before = manager.GetTimecode();
        manager.Tick(1.0 / 40.0);
        fired += manager.GetTimecode().Differs(before) ? 1 : 0;
        state.PauseTiming();
        engine.DeliverToProxy();
        state.ResumeTiming();
    }
    state.counters["events per tick"] =
        benchmark::Counter(static_cast<double>(fired) / static_cast<double>(state.iterations()));
}
BENCHMARK(TimecodeTickOver2000Actions)->Unit(benchmark::kMicrosecond);

void TimecodeComparisons2000(benchmark::State& state)
{
    std::vector<CTimecode> triggers;
    for (int i = 0; i < kActions; ++i)
        triggers.push_back(Ahead(i));
    CTimecode now = TimecodeFromFrameCount(100, 3);
    for (auto _ : state) {
        int reached = 0;
        for (const CTimecode& trigger : triggers)
            reached += now.IsGreaterOrEqual(trigger) ? 1 : 0;
        benchmark::DoNotOptimize(reached);
        benchmark::DoNotOptimize(now);
    }
}
BENCHMARK(TimecodeComparisons2000)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
