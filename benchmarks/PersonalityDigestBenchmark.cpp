// A personality model's digest after one range edit: only the parts on the
// way from the edited range up to the model are computed again, the rest
// come from their caches. The full computation of the same model is
// measured beside it. Goal: under 50 µs for the stale path of a model of
// about 10,000 ranges.
#include "engine/Macro.h"
#include "engine/personality/PersMode.h"
#include "engine/personality/PersModel.h"
#include "engine/personality/PersModelOwner.h"
#include "engine/personality/PersRange.h"
#include "engine/personality/PersWheel.h"
#include "engine/vocabulary/ObjectType.h"
#include "utils/fixtures/AttributeFeatures.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace {

// Stands where the manufacturer and the engine would and drops every report.
class QuietManufacturer : public CEnginePart, public CPersModelOwner
{
public:
    QuietManufacturer() : CEnginePart(nullptr, EObjectType::PersManufacturer) {}
    void OnMacro(const CMacro&) override {}
    void SendBatch(const CMacroBatch&) override {}
    void Notify(const CMacro&) override {}
    CEnginePart* GetModelParent() override { return this; }
    void FillOwnerAddress(CMacro& macro) const override { macro.SetIndex0(0); }
    int32_t IndexOfModel(const CPersModel*) const override { return 0; }
    void SetModelModified() override {}
};

constexpr int kModes = 10;
constexpr int kSubsPerMode = 10;
constexpr int kRangesPerWheel = 100;

// 10 modes of 10 sub-fixtures, each with one wheel of 100 ranges: 10,000 ranges.
struct GeneratedModel
{
    GeneratedModel() : model(std::make_unique<CPersModel>(nullptr, nullptr, &manufacturer))
    {
        for (int m = 0; m < kModes; ++m)
        {
            CPersMode* mode = model->AddMode("Mode " + std::to_string(m), -1, true);
            for (int s = 0; s < kSubsPerMode; ++s)
            {
                CPersWheel* wheel =
                    mode->AddSub(EObjectType::PersModeSub, -1, true)->AddWheel(WheelPart::Parked, -1, true);
                for (int r = 0; r < kRangesPerWheel; ++r)
                    ranges.push_back(wheel->AddRange(CChannelFunction(0, r, 0, 255), true));
            }
        }
        model->GetDigest();
    }

    QuietManufacturer manufacturer;
    std::unique_ptr<CPersModel> model;
    std::vector<CPersRange*> ranges;
};

void DigestAfterOneRangeEdit(benchmark::State& state)
{
    GeneratedModel generated;
    CPersRange* range = generated.ranges[generated.ranges.size() / 2];
    int value = 0;
    for (auto _ : state)
    {
        range->SetMin(++value & 1);
        benchmark::DoNotOptimize(generated.model->GetDigest());
    }
    state.counters["ranges"] = static_cast<double>(generated.ranges.size());
}
BENCHMARK(DigestAfterOneRangeEdit)->Unit(benchmark::kMicrosecond);

void FullDigest(benchmark::State& state)
{
    GeneratedModel generated;
    for (auto _ : state)
    {
        state.PauseTiming();
        // Every range stale marks every part above it stale too.
        for (CPersRange* range : generated.ranges)
            range->Invalidate();
        state.ResumeTiming();
        benchmark::DoNotOptimize(generated.model->GetDigest());
    }
    state.counters["ranges"] = static_cast<double>(generated.ranges.size());
}
BENCHMARK(FullDigest)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
