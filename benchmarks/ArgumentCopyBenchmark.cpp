// Macros copy their two values in both directions for every request, reply
// and notification, so a copy must take only what the value's kind uses.
#include "engine/MacroBatch.h"
#include "utils/argument/Argument.h"

#include <benchmark/benchmark.h>

namespace {

void CopyFloat(benchmark::State& state)
{
    // The value holds a text before it is turned into a float, so the copy timed is that of a
    // float whose object has been used for a string.
    CArgument value = CArgument::CArgumentOfString("a text that a float copy must not touch");
    value.SetFloat(0.5f);
    for (auto _ : state) {
        CArgument copy(value);
        benchmark::DoNotOptimize(copy);
    }
}
BENCHMARK(CopyFloat);

void CopyColour(benchmark::State& state)
{
    CArgument value = CArgument::CArgumentOfColourRgba(CColourRgba(255, 128, 0));
    for (auto _ : state) {
        CArgument copy(value);
        benchmark::DoNotOptimize(copy);
    }
}
BENCHMARK(CopyColour);

void CopyString(benchmark::State& state)
{
    const CArgument value = CArgument::CArgumentOfString("Main Stage - Go");
    for (auto _ : state) {
        CArgument copy(value);
        benchmark::DoNotOptimize(copy);
    }
}
BENCHMARK(CopyString);

// Times both filling a new batch and copying it whole, so the growth of the batch is part of the
// result. The macro itself is prepared once, outside the loop.
void BatchOfNotifications(benchmark::State& state)
{
    CMacro macro = CMacro::InitTypeCommand(EObjectType::Fixture, ECommand::Notify);
    macro.SetIndex0(3);
    macro.SetValue(CArgument::CArgumentOfUnsigned(56));
    for (auto _ : state) {
        CMacroBatch batch;
        for (int i = 0; i < state.range(0); ++i)
            batch.Add(macro);
        CMacroBatch crossed(batch);
        // Reads the first macro of the copy, so the count passed to Arg must be at least 1.
        benchmark::DoNotOptimize(crossed.Get(0));
    }
}
BENCHMARK(BatchOfNotifications)->Arg(64);

} // namespace

BENCHMARK_MAIN();
