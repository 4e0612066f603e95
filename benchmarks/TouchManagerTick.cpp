// The touch-panel part's engine tick with 64 touch-panel actionlists of 256
// labelled actions each, its server running on loopback:
//   TouchTickUnchanged: the tick of a desk where nothing the panel sees
//     changed, the common case: the published lists are compared with the
//     action manager's in place (goal: a small part of the baseline below,
//     which every tick paid before).
//   TouchTickAfterAnEdit: an action's label changed before every tick, so
//     each tick takes and publishes a new snapshot with its digests.
// Baseline, in the same run: TouchSnapshotTakenAndCompared, the copy of
// every list and the comparison with the published one that the tick made
// whether or not anything changed.
#include "engine/actions/Action.h"
#include "engine/actions/ActionManager.h"
#include "engine/actions/Actionlist.h"
#include "engine/network/TouchManager.h"
#include "engine/network/TouchSnapshot.h"

#include "PrivateNetwork.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>

namespace {

constexpr int kLists = 64;
constexpr int kActions = 256;

struct TouchRig
{
    TouchRig()
    {
        for (int list = 0; list < kLists; ++list) {
            CActionlist* actionlist = manager.Add(CTouchManager::kSourceKind, -1, true);
            actionlist->SetLabel("List " + std::to_string(list));
            actionlist->AddPage("Page 1");
            for (int action = 0; action < kActions; ++action)
                actionlist->AddAction(16, -1, true)->SetLabel("Action " + std::to_string(action));
        }
        touch = std::make_unique<CTouchManager>(nullptr, CTouchManager::Identity{"Stagorin", CVersionNumber(1, 0, 0), "Linux"});
        touch->Init(&manager, "127.0.0.1");
        for (int wait = 0; wait < 200 && touch->GetState() != CBaseUdpServer::kRunning; ++wait)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        touch->Tick();
    }
    ~TouchRig() { touch->Release(); }

    bool Running() const { return touch->GetState() == CBaseUdpServer::kRunning; }

    CActionManager manager{nullptr};
    std::unique_ptr<CTouchManager> touch;
};

// Whether the rig's server runs; the benchmark is skipped when not.
bool Started(benchmark::State& state, const TouchRig& rig)
{
    if (rig.Running())
        return true;
    state.SkipWithError("the touch-panel server did not start");
    return false;
}

void TouchTickUnchanged(benchmark::State& state)
{
    TouchRig rig;
    if (!Started(state, rig))
        return;
    const std::uint64_t generation = rig.touch->GetSnapshot()->generation;
    for (auto _ : state)
        rig.touch->Tick();
    if (rig.touch->GetSnapshot()->generation != generation)
        state.SkipWithError("a tick without edits published a snapshot");
    state.counters["actions"] = kLists * kActions;
}
BENCHMARK(TouchTickUnchanged)->Unit(benchmark::kMicrosecond);

void TouchTickAfterAnEdit(benchmark::State& state)
{
    TouchRig rig;
    if (!Started(state, rig))
        return;
    CAction* edited = rig.manager.GetActionlistOfKind(CTouchManager::kSourceKind, kLists - 1)->GetAction(kActions - 1);
    const std::uint64_t generation = rig.touch->GetSnapshot()->generation;
    std::uint64_t edits = 0;
    for (auto _ : state) {
        edited->SetLabel(edits % 2 == 0 ? "Edited" : "Action");
        ++edits;
        rig.touch->Tick();
    }
    if (rig.touch->GetSnapshot()->generation != generation + edits)
        state.SkipWithError("an edit was not published");
}
BENCHMARK(TouchTickAfterAnEdit)->Unit(benchmark::kMicrosecond);

void TouchSnapshotTakenAndCompared(benchmark::State& state)
{
    TouchRig rig;
    if (!Started(state, rig))
        return;
    const std::shared_ptr<const CTouchSnapshot> published = rig.touch->GetSnapshot();
    for (auto _ : state) {
        const CTouchSnapshot next = CTouchSnapshot::Take(rig.manager);
        benchmark::DoNotOptimize(published->SameContent(next));
    }
}
BENCHMARK(TouchSnapshotTakenAndCompared)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    return benchnet::RunInPrivateNetwork(argc, argv);
}
