// The user interface mirroring a show of 64 actionlists of 100 actions with
// 4 tasks each, from empty show-control proxies until every proxy holds the
// engine's values: frame by frame, one engine tick then the delivery of the
// engine's batches to the hub, on this thread, so that the user interface's
// time (the hub's Receive and the proxies' requests) is timed apart.
//
// Goal: at most 500 ms of user-interface time for the whole show
// (MirrorShow, manual time). Baseline in the same run: the same batches
// handed through the hub to a proxy that stores nothing (HubOnly).
#include "engine/Engine.h"
#include "engine/actions/Action.h"
#include "engine/actions/ActionManager.h"
#include "engine/actions/ActionManagerSlot.h"
#include "engine/actions/Actionlist.h"
#include "engine/vocabulary/Command.h"
#include "engine/vocabulary/ObjectType.h"
#include "proxy/ProxyStagorin.h"
#include "proxy/actions/PrxAction.h"
#include "proxy/actions/PrxActionManager.h"
#include "proxy/actions/PrxActionSlots.h"
#include "proxy/actions/PrxActionTask.h"
#include "proxy/actions/PrxActionlist.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int kLists = 64;
constexpr int kActions = 100;
constexpr int kTasks = 4;
constexpr std::int32_t kProgrammerTask = 19;

class SteppedEngine : public CEngine
{
public:
    SteppedEngine()
        : CEngine(CEngineHost{},
                  [](EPartSlot slot, CEngine& engine) {
                      return slot == EPartSlot::ActionManager ? MakeActionManagerSlot(engine) : CPartSlot{};
                  },
                  CSchedulerTiming::System())
    {
        RunStart();
        CActionManager& manager = *GetActionManager();
        for (int l = 0; l < kLists; ++l) {
            CActionlist* list = manager.Add(7, -1, true);
            for (int a = 0; a < kActions; ++a) {
                CAction* action = list->AddAction(16, -1, true);
                action->SetLabel("A" + std::to_string(a));
                for (int t = 0; t < kTasks; ++t)
                    action->AddTask(kProgrammerTask, -1, true);
            }
        }
    }
    ~SteppedEngine() override { RunFinish(); }
    using CEngine::RunTick;
};

SteppedEngine& Engine()
{
    static SteppedEngine engine;
    return engine;
}

// Hands each batch to the hub, timing it and keeping a copy.
class TimedReceiver : public CBatchReceiver
{
public:
    explicit TimedReceiver(CBatchReceiver& hub, std::vector<CMacroBatch>* kept) : m_hub(hub), m_kept(kept) {}
    void Receive(const CMacroBatch& batch) override
    {
        if (m_kept)
            m_kept->push_back(batch);
        const auto start = std::chrono::steady_clock::now();
        m_hub.Receive(batch);
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    double seconds = 0;

private:
    CBatchReceiver& m_hub;
    std::vector<CMacroBatch>* m_kept;
};

class MirrorHub : public CProxyStagorin
{
public:
    explicit MirrorHub(CEngine* engine)
        : CProxyStagorin(engine, [](EProxySlot slot, CProxy& hub) {
            return slot == EProxySlot::ActionManager ? MakeActionManagerProxySlot(hub) : CProxySlot{};
        })
    {
    }
};

// Whether the mirror holds the engine's lists, actions, labels and tasks.
bool Mirrored(const CPrxActionManager& manager)
{
    if (manager.GetActionlistCount() != kLists)
        return false;
    for (int l = 0; l < kLists; ++l) {
        const CPrxActionlist* list = manager.GetActionlist(l);
        if (list->GetActionCount() != kActions || list->GetSourceKind() != 7)
            return false;
        for (int a = 0; a < kActions; ++a) {
            const CPrxAction* action = list->GetAction(a);
            if (action->GetLabel() != "A" + std::to_string(a) || action->GetTaskCount() != kTasks)
                return false;
            for (int t = 0; t < kTasks; ++t)
                if (action->GetTask(t)->GetKind() != kProgrammerTask)
                    return false;
        }
    }
    return true;
}

std::vector<CMacroBatch>& Delivered()
{
    static std::vector<CMacroBatch> batches;
    return batches;
}

void MirrorShow(benchmark::State& state)
{
    SteppedEngine& engine = Engine();
    std::uint64_t macros = 0;
    for (auto _ : state) {
        std::vector<CMacroBatch> kept;
        MirrorHub hub(&engine);
        TimedReceiver receiver(hub, Delivered().empty() ? &kept : nullptr);
        engine.SetProxy(&receiver);
        CPrxActionManager& manager = *hub.GetActionManager();
        const auto start = std::chrono::steady_clock::now();
        CMacro refresh(EObjectType::ActionManager, ECommand::Notify);
        refresh.SetValue(CArgument::CArgumentOfUnsigned(0));
        manager.Receive(refresh);
        receiver.seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        int frames = 0;
        while (frames < 2000 && !Mirrored(manager)) {
            engine.RunTick();
            engine.DeliverToProxy();
            ++frames;
        }
        engine.SetProxy(nullptr);
        state.counters["frames"] = frames;
        if (!Mirrored(manager)) {
            state.SkipWithError("the mirror does not hold the show");
            break;
        }
        state.SetIterationTime(receiver.seconds);
        if (Delivered().empty())
            Delivered() = std::move(kept);
    }
    for (const CMacroBatch& batch : Delivered())
        macros += batch.GetCount();
    state.counters["macros"] = static_cast<double>(macros);
}
BENCHMARK(MirrorShow)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

// The same batches through the hub to a proxy that stores nothing.
class CCountingProxy
{
public:
    void HandleMacro(const CMacro&) { ++handled; }
    std::uint64_t handled = 0;
};

class BaselineHub : public CProxyStagorin
{
public:
    BaselineHub()
        : CProxyStagorin(nullptr, [](EProxySlot slot, CProxy&) {
            return slot == EProxySlot::ActionManager ? MakeProxySlot(new CCountingProxy) : CProxySlot{};
        })
    {
    }
};

void HubOnly(benchmark::State& state)
{
    if (Delivered().empty()) {
        state.SkipWithError("run MirrorShow first");
        return;
    }
    for (auto _ : state) {
        BaselineHub hub;
        const auto start = std::chrono::steady_clock::now();
        for (const CMacroBatch& batch : Delivered())
            hub.Receive(batch);
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
}
BENCHMARK(HubOnly)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace

BENCHMARK_MAIN();
