// How the end of a show's show control grows with its actions: 64 lists of
// 15,000 to 120,000 actions in all, each action with a task that runs the
// action before it, cleared as the desk clears them when it ends or opens
// another show.
//
// Goal: ending is linear in the actions, and 120,000 end well within the 2 s
// a closing desk may take. Each case reports the clear per action
// ("ns_per_action"), which stays flat as the count doubles when the clear is
// linear, beside the building of the same lists in the same run as its
// baseline ("build_ms", "ratio"). Before, the clear walked every task for
// each action that went: 60,000 actions took about 24 s.
#include "engine/actions/Action.h"
#include "engine/actions/ActionManager.h"
#include "engine/actions/ActionTask.h"
#include "engine/actions/Actionlist.h"
#include "utils/actions/ActionNames.h"
#include "utils/argument/Argument.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <string>

namespace {

using Clock = std::chrono::steady_clock;

constexpr std::int32_t kOsc = 8;

// Builds the lists; each task of kind "Action" refers to the action before it.
void Fill(CActionManager& manager, std::int64_t count)
{
    const std::int64_t perList = (count + 63) / 64;
    std::int64_t made = 0;
    const std::int32_t actionKind = ActionTaskKindFromName("Action");
    for (int l = 0; l < 64 && made < count; ++l) {
        CActionlist* list = manager.Add(kOsc, -1, true);
        list->SetLabel("L" + std::to_string(l));
        CAction* before = nullptr;
        for (std::int64_t a = 0; a < perList && made < count; ++a, ++made) {
            CAction* action = list->AddAction(16, -1, true);
            action->SetLabel("A" + std::to_string(a));
            if (CActionTask* task = action->AddTask(actionKind, -1, true); task && before)
                task->SetArgument1(CArgument::CArgumentOfAction(before));
            before = action;
        }
    }
}

void ClearOfManyActions(benchmark::State& state)
{
    const std::int64_t count = state.range(0);
    double buildSeconds = 0;
    double clearSeconds = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto manager = std::make_unique<CActionManager>(nullptr);
        const auto built = Clock::now();
        Fill(*manager, count);
        buildSeconds += std::chrono::duration<double>(Clock::now() - built).count();
        state.ResumeTiming();
        const auto start = Clock::now();
        manager.reset();
        clearSeconds += std::chrono::duration<double>(Clock::now() - start).count();
    }
    const double runs = static_cast<double>(state.iterations());
    state.counters["ns_per_action"] = clearSeconds / runs / static_cast<double>(count) * 1e9;
    state.counters["build_ms"] = buildSeconds / runs * 1e3;
    state.counters["clear_ms"] = clearSeconds / runs * 1e3;
    state.counters["ratio"] = clearSeconds / buildSeconds;
}
BENCHMARK(ClearOfManyActions)->Arg(15000)->Arg(30000)->Arg(60000)->Arg(120000)->Unit(benchmark::kMillisecond)->Iterations(2);

} // namespace

BENCHMARK_MAIN();
