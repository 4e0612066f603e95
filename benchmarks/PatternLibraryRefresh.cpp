// How long the user-interface side takes to mirror the pattern library again
// after a page was added to a library of 50 pages of 31 patterns: from the
// engine's page-count answer to the last field answer, the answers fed in
// the order the engine sends them, each proxy's requests posted to an
// engine that takes them and does nothing. Goal: at most 50 ms.
//
// Baseline, in the same run: the same number of macros handed through the
// hub to a receiver that does nothing with them.

#include "engine/Engine.h"
#include "engine/Macro.h"
#include "engine/MacroBatch.h"
#include "engine/vocabulary/Command.h"
#include "engine/vocabulary/ObjectType.h"
#include "proxy/ProxyStagorin.h"
#include "proxy/patterns/PrxPatternManager.h"
#include "proxy/patterns/PrxPatternSlots.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

constexpr int32_t kPages = 50;
constexpr int32_t kPatterns = 31;
constexpr int32_t kParameters = 6;

// An engine without parts or thread: what is posted waits in its inbox
// until drained, and is then dropped.
class CIdleEngine : public CEngine
{
public:
    CIdleEngine() : CEngine(CEngineHost{}, [](EPartSlot, CEngine&) { return CPartSlot{}; }, CSchedulerTiming::System())
    {
    }
};

class CDroppingProxy
{
public:
    void Receive(const CMacro&) { ++handled; }
    uint64_t handled = 0;
};

class CBenchHub : public CProxyStagorin
{
public:
    CBenchHub(CEngine* engine, bool empty)
        : CProxyStagorin(engine, [empty](EProxySlot slot, CProxy& hub) {
            if (slot != EProxySlot::PatternManager)
                return CProxySlot{};
            return empty ? MakeProxySlot(new CDroppingProxy) : MakePatternManagerProxySlot(hub);
        })
    {
    }
};

CMacro Answer(int32_t type, int32_t command, int32_t page, int32_t pattern, int32_t parameter, const CArgument& value)
{
    CMacro macro(type, command);
    macro.SetIndex0(page);
    macro.SetIndex1(pattern);
    macro.SetIndex2(parameter);
    macro.SetValue(value);
    return macro;
}

// Every answer of a library of the pages, in the order the engine sends
// them: the count, then page by page its label and count, pattern by pattern
// its label, count and type, and parameter by parameter its label and value.
std::vector<CMacroBatch> LibraryAnswers(int32_t pages)
{
    std::vector<CMacroBatch> answers;
    CMacroBatch count;
    count.Add(Answer(EObjectType::PatternManager, ECommand::GetCount, -1, -1, -1,
                     CArgument::CArgumentOfUnsigned(static_cast<uint32_t>(pages))));
    answers.push_back(count);
    for (int32_t p = 0; p < pages; ++p) {
        CMacroBatch page;
        page.Add(Answer(EObjectType::PatternPage, ECommand::GetLabel, p, -1, -1,
                        CArgument::CArgumentOfString("Page" + std::to_string(p + 1))));
        page.Add(Answer(EObjectType::PatternPage, ECommand::GetCount, p, -1, -1,
                        CArgument::CArgumentOfUnsigned(kPatterns)));
        answers.push_back(page);
        for (int32_t i = 0; i < kPatterns; ++i) {
            CMacroBatch pattern;
            pattern.Add(Answer(EObjectType::Pattern, ECommand::GetLabel, p, i, -1,
                               CArgument::CArgumentOfString("Pattern " + std::to_string(i))));
            pattern.Add(Answer(EObjectType::Pattern, ECommand::GetCount, p, i, -1,
                               CArgument::CArgumentOfUnsigned(kParameters)));
            pattern.Add(Answer(EObjectType::Pattern, ECommand::ccGetType, p, i, -1,
                               CArgument::CArgumentOfUnsigned(static_cast<uint32_t>(i))));
            answers.push_back(pattern);
            for (int32_t k = 0; k < kParameters; ++k) {
                CMacroBatch parameter;
                parameter.Add(Answer(EObjectType::PatternParameter, ECommand::GetLabel, p, i, k,
                                     CArgument::CArgumentOfString("Parameter " + std::to_string(k))));
                parameter.Add(Answer(EObjectType::PatternParameter, ECommand::GetValue, p, i, k,
                                     CArgument::CArgumentOfFloat(0.25f * static_cast<float>(k))));
                answers.push_back(parameter);
            }
        }
    }
    return answers;
}

size_t MacroCount(const std::vector<CMacroBatch>& batches)
{
    size_t count = 0;
    for (const CMacroBatch& batch : batches)
        count += batch.GetCount();
    return count;
}

void Run(benchmark::State& state, bool empty)
{
    CIdleEngine engine;
    CBenchHub hub(&engine, empty);
    // The library as it stands, then the answers after a page was added.
    for (const CMacroBatch& batch : LibraryAnswers(kPages))
        hub.Receive(batch);
    engine.DrainInbox();
    const std::vector<CMacroBatch> before = LibraryAnswers(kPages);
    const std::vector<CMacroBatch> after = LibraryAnswers(kPages + 1);
    for (auto _ : state) {
        for (const CMacroBatch& batch : after)
            hub.Receive(batch);
        state.PauseTiming();
        engine.DrainInbox();
        hub.Receive(before.front());
        engine.DrainInbox();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * MacroCount(after)));
    if (!empty) {
        const CPrxPatternManager* library = hub.GetPatternManager();
        state.counters["pages"] = library ? library->GetPageCount() : 0;
    }
}

void RefreshAfterPageAdd(benchmark::State& state) { Run(state, false); }
void BaselineEmptyReceiver(benchmark::State& state) { Run(state, true); }

BENCHMARK(BaselineEmptyReceiver)->Unit(benchmark::kMillisecond);
BENCHMARK(RefreshAfterPageAdd)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
