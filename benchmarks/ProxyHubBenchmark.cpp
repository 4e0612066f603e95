// How long the hub takes to hand one received batch to its proxies: one
// selection by object type per macro, with every slot filled.

#include "engine/vocabulary/Command.h"
#include "engine/Macro.h"
#include "engine/MacroBatch.h"
#include "proxy/ProxyStagorin.h"

#include <benchmark/benchmark.h>

#include <cstdint>

namespace {

class CCountingProxy
{
public:
    void HandleMacro(const CMacro&) { ++handled; }
    uint64_t handled = 0;
};

class BenchHub : public CProxyStagorin
{
public:
    BenchHub()
        : CProxyStagorin(nullptr, [](EProxySlot, CProxy&) { return MakeProxySlot(new CCountingProxy); })
    {
    }
};

void ReceiveEveryObjectType(benchmark::State& state)
{
    BenchHub hub;
    CMacroBatch batch;
    for (int32_t type = 0; type <= 170; ++type) {
        CMacro macro = CMacro::InitTypeCommand(type, ECommand::GetLabel);
        macro.SetIndex0(type);
        batch.Add(macro);
    }
    for (auto _ : state)
        hub.Receive(batch);
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * batch.GetCount());
}
BENCHMARK(ReceiveEveryObjectType);

} // namespace

BENCHMARK_MAIN();
