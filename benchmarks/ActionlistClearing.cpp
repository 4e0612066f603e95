// One big actionlist cleared, and removed, beside a second list as big: each
// list holds N actions of two tasks, one running its partner in the other
// list and one its neighbour in its own, so every action that goes is
// referred to. The time grows with N, not with its square (see
// ActionlistTest's count of the steps).
#include "engine/actions/Action.h"
#include "engine/actions/ActionManager.h"
#include "engine/actions/ActionTask.h"
#include "engine/actions/Actionlist.h"
#include "utils/actions/ActionTaskVocabulary.h"
#include "utils/argument/Argument.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

namespace {

constexpr std::int32_t kUdpSource = 7;

CArgument Reference(const std::string& list, const std::string& action)
{
    CArgument named = CArgument::CArgumentOfKind(ArgumentKind::Action);
    named.AssignString(CArgument::JoinActionText(list, action));
    return named;
}

// The manager with the lists "Big" and "Other" of `actions` actions each.
std::unique_ptr<CActionManager> TwoLists(int actions)
{
    auto manager = std::make_unique<CActionManager>(nullptr);
    CActionlist* lists[2] = {manager->Add(kUdpSource, -1, true), manager->Add(kUdpSource, -1, true)};
    const char* labels[2] = {"Big", "Other"};
    for (int l = 0; l < 2; ++l) {
        lists[l]->SetLabel(labels[l]);
        for (int i = 0; i < actions; ++i)
            lists[l]->AddAction(16, -1, true)->SetLabel(std::string(1, labels[l][0]) + std::to_string(i));
    }
    for (int l = 0; l < 2; ++l) {
        const std::string mine = labels[l];
        const std::string theirs = labels[1 - l];
        for (int i = 0; i < actions; ++i) {
            CAction* action = lists[l]->GetAction(i);
            action->AddTask(TaskKind::Action, -1, true)
                ->SetArgument1(Reference(theirs, std::string(1, theirs[0]) + std::to_string(i)));
            action->AddTask(TaskKind::Action, -1, true)
                ->SetArgument1(Reference(mine, std::string(1, mine[0]) + std::to_string((i + 1) % actions)));
        }
    }
    manager->RefreshLinks();
    return manager;
}

// The first list cleared, or removed from the manager when `remove`.
void BM_OneBigListGoes(benchmark::State& state, bool remove)
{
    const int actions = static_cast<int>(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        std::unique_ptr<CActionManager> manager = TwoLists(actions);
        state.ResumeTiming();
        if (remove)
            manager->Remove(manager->GetActionlist(0));
        else
            manager->GetActionlist(0)->ClearActions();
        state.PauseTiming();
        manager.reset();
        state.ResumeTiming();
    }
    state.SetComplexityN(actions);
}
// Three runs of each size, as the setup takes far longer than what is timed.
void Sizes(benchmark::internal::Benchmark* run)
{
    run->RangeMultiplier(2)->Range(1000, 4000)->Iterations(3)->Unit(benchmark::kMillisecond)->Complexity();
}
BENCHMARK_CAPTURE(BM_OneBigListGoes, Cleared, false)->Apply(Sizes);
BENCHMARK_CAPTURE(BM_OneBigListGoes, Removed, true)->Apply(Sizes);

} // namespace

BENCHMARK_MAIN();
