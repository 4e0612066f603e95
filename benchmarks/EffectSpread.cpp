// The effects' share of one engine tick of the played show: 2,048 cells
// running a rainbow and 256 heads running a circle, each phase advanced and
// evaluated as the units do it, in the order the fixtures are ticked.
//
// Spread: the rainbow runs along each bar of 8 cells (8 angles, one an
// eighth of the cycle after the other) and the heads a quarter apart (4
// angles), as in the played show. Baseline in the same run: every cell and
// every head in step (one angle each), where a shape is worked out once a
// tick for all of them.
#include "engine/effects/EffectPhase.h"
#include "utils/argument/Argument.h"
#include "utils/fixtures/FxValue.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

constexpr int kBars = 256;
constexpr int kCells = 8;
constexpr int kHeads = 256;
constexpr double kPeriod = 0.025;

CFxValue Effect(int32_t shape, float speed, float size)
{
    CFxValue fx;
    fx.SetShape(shape);
    fx.SetSpeed(speed);
    fx.SetSize(size);
    return fx;
}

void RunEffects(benchmark::State& state, bool spread)
{
    const CFxValue rainbow = Effect(12, 0.2f, 1.0f);
    const CFxValue circle = Effect(1, 0.6f, 0.5f);
    std::vector<CEffectPhase> cells(kBars * kCells, CEffectPhase(ArgumentKind::Colour));
    std::vector<CEffectPhase> heads(kHeads, CEffectPhase(ArgumentKind::Coordinate));
    std::vector<double> cellOffsets(cells.size(), 0.0);
    std::vector<double> headOffsets(heads.size(), 0.0);
    if (spread) {
        for (size_t cell = 0; cell < cells.size(); ++cell)
            cellOffsets[cell] = static_cast<double>(cell % kCells) / kCells;
        for (size_t head = 0; head < heads.size(); ++head)
            headOffsets[head] = static_cast<double>(head % 4) / 4.0;
    }
    for (auto _ : state) {
        // Four heads, then their universe's 32 cells, as the fixtures tick.
        size_t cell = 0;
        for (size_t head = 0; head < heads.size(); ++head) {
            heads[head].SetOffset(headOffsets[head]);
            heads[head].Advance(heads[head].IncrementOf(circle, kPeriod));
            heads[head].Evaluate(circle);
            if (head % 4 != 3)
                continue;
            for (size_t n = 0; n < 4 * kCells; ++n, ++cell) {
                cells[cell].SetOffset(cellOffsets[cell]);
                cells[cell].Advance(cells[cell].IncrementOf(rainbow, kPeriod));
                cells[cell].Evaluate(rainbow);
            }
        }
        benchmark::DoNotOptimize(cells.back().GetContributionColour());
        benchmark::DoNotOptimize(heads.back().GetContributionCoordinate());
    }
}

void EffectsInStep(benchmark::State& state)
{
    RunEffects(state, false);
}

void EffectsSpread(benchmark::State& state)
{
    RunEffects(state, true);
}

} // namespace

BENCHMARK(EffectsInStep)->Unit(benchmark::kMicrosecond);
BENCHMARK(EffectsSpread)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
