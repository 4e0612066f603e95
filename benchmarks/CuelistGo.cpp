// Go and the tick after it on a cuelist of 500 cues, each with a stream of
// ten changes for each of 100 targets. The first cue also returns to their
// home values the features later cues set and it lacks, so its run builds
// those default changes; the same Go on the second cue, which builds none,
// is the baseline. Goal: the first cue's Go and tick within 2 ms.
#include "QuietCueManager.h"
#include "engine/EnginePart.h"
#include "engine/Macro.h"
#include "engine/cues/Cuelist.h"
#include "engine/vocabulary/ObjectType.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace {

constexpr int kCues = 500;
constexpr int kTargets = 100;
constexpr int kChanges = 10;

struct Show
{
    Show()
    {
        cuelist = std::make_unique<CCuelist>(nullptr, &manager, nullptr, nullptr, "Bench", EObjectType::CueList);
        for (int t = 0; t < kTargets; ++t)
            cuelist->AddTarget("Fixture " + std::to_string(t + 1), true);
        for (int c = 0; c < kCues; ++c) {
            CCue* cue = cuelist->AddCue(-1, false, true);
            cue->SetFadeIn(CTime(1.0), true);
            cue->SetFadeOut(CTime(1.0), true);
            // Cues after the first shift their features, so the first lacks
            // eight that others set.
            const uint32_t first = static_cast<uint32_t>(c % 5) * 2;
            for (int t = 0; t < kTargets; ++t) {
                CCueStream* stream = cue->GetStream(static_cast<uint32_t>(t));
                for (int k = 0; k < kChanges; ++k)
                    stream->GetOrAddChange(first + static_cast<uint32_t>(k), true)
                        ->SetValue(CArgument::CArgumentOfFloat(static_cast<float>(c % 7) / 7.0f));
            }
        }
    }

    QuietManager manager;
    std::unique_ptr<CCuelist> cuelist;
};

void GoAndTick(benchmark::State& state, uint32_t position)
{
    Show show;
    CCuelist& list = *show.cuelist;
    for (auto _ : state) {
        state.PauseTiming();
        list.Stop();
        list.SetTicked(false);
        state.ResumeTiming();
        list.Jump(position, false);
        list.Tick(false, 0.025, 0.5f, 1.0f, 0.0f);
    }
    state.counters["defaults"] =
        static_cast<double>(list.GetCue(position)->GetStream(0)->GetDefaultChangeCount());
}

void BM_GoFirstCue(benchmark::State& state)
{
    GoAndTick(state, 0);
}

void BM_GoSecondCue(benchmark::State& state)
{
    GoAndTick(state, 1);
}

BENCHMARK(BM_GoSecondCue)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_GoFirstCue)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
