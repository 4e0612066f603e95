// One engine tick in which 10,000 patched sub-fixtures each change colour
// slot, gobo and gobo rotation through their run-time wheels (which write
// their channels and announce every change). Beside it, bare level-to-byte
// stores of the same channels. Goal: the wheel tick under 2.5 ms, a tenth of
// the 25 ms engine tick.
#include "engine/EnginePart.h"
#include "engine/Macro.h"
#include "engine/personality/PersModel.h"
#include "engine/personality/PersModelOwner.h"
#include "engine/personality/PersSlot.h"
#include "engine/personality/PersWheel.h"
#include "engine/units/UnitOwner.h"
#include "engine/vocabulary/ObjectType.h"
#include "engine/wheels/WheelColour.h"
#include "engine/wheels/WheelGobo.h"
#include "utils/fixtures/AttributeFeatures.h"

#include <benchmark/benchmark.h>

#include <array>
#include <memory>
#include <vector>

namespace {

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

// A sub-fixture's DMX channels and its count of announcements.
class SubFixture : public CUnitOwner
{
public:
    void SetChannel(int32_t offset, uint8_t value) override { dmx[static_cast<size_t>(offset) & 511u] = value; }
    void NotifyAttribute(uint32_t) override { ++announced; }
    void ReportAttribute(int32_t, const CArgument&) override {}

    std::array<uint8_t, 512> dmx{};
    uint32_t announced = 0;
};

constexpr int kSubFixtures = 10000;

// A spot's wheels: eight colour slots on channel 9 with a Scroll range there,
// seven gobo slots on channel 10 and a Rotate CW range on channel 11.
struct Personality
{
    Personality()
    {
        model = std::make_unique<CPersModel>(nullptr, nullptr, &manufacturer);
        colour = model->AddWheel(WheelPart::ColourFix, -1, true);
        for (int i = 0; i < 8; ++i)
        {
            CPersSlot* slot = colour->AddSlot(true, -1, false);
            slot->AddColour(CColourRgba(static_cast<uint8_t>(30 * i), 0, 0), "", -1, true);
            slot->AddRange(CChannelFunction(0, 9, static_cast<uint8_t>(10 * i), static_cast<uint8_t>(10 * i + 9)), -1,
                           true);
        }
        colour->AddRange(CChannelFunction(42, 9, 128, 255), true);
        gobo = model->AddWheel(WheelPart::Gobo, -1, true);
        for (int i = 0; i < 7; ++i)
            gobo->AddSlot(true, -1, false)
                ->AddRange(CChannelFunction(0, 10, static_cast<uint8_t>(10 * i), static_cast<uint8_t>(10 * i + 9)), -1,
                           true);
        gobo->AddRange(CChannelFunction(13, 11, 0, 255), true);
    }
    QuietManufacturer manufacturer;
    std::unique_ptr<CPersModel> model;
    CPersWheel* colour = nullptr;
    CPersWheel* gobo = nullptr;
};

struct Patch
{
    explicit Patch(Personality& personality) : fixtures(kSubFixtures)
    {
        for (SubFixture& fixture : fixtures)
        {
            auto colour = std::make_unique<CWheelColour>(0, &fixture);
            for (int i = 0; i < personality.colour->GetCountSlot(); ++i)
                colour->AddSlot(*personality.colour->GetSlot(i));
            for (int i = 0; i < personality.colour->GetCountRange(); ++i)
                colour->AddRange(personality.colour->GetRangeChannelFunction(i));
            colours.push_back(std::move(colour));
            gobos.push_back(std::make_unique<CWheelGobo>(nullptr, 0, &fixture, personality.gobo));
            gobos.back()->Refresh();
        }
    }
    std::vector<SubFixture> fixtures;
    std::vector<std::unique_ptr<CWheelColour>> colours;
    std::vector<std::unique_ptr<CWheelGobo>> gobos;
};

void BM_WheelTick(benchmark::State& state)
{
    Personality personality;
    Patch patch(personality);
    uint32_t tick = 0;
    for (auto _ : state)
    {
        ++tick;
        for (int i = 0; i < kSubFixtures; ++i)
        {
            const uint32_t step = tick + static_cast<uint32_t>(i);
            patch.colours[static_cast<size_t>(i)]->SelectSlot(step % 8u);
            patch.gobos[static_cast<size_t>(i)]->Select(static_cast<int32_t>(step % 7u));
            patch.gobos[static_cast<size_t>(i)]->SetRotation((step % 2u) ? 0.4f : 0.6f);
        }
        benchmark::DoNotOptimize(patch.fixtures.data());
        benchmark::ClobberMemory();
    }
    state.counters["sub-fixtures"] = kSubFixtures;
}
BENCHMARK(BM_WheelTick)->Unit(benchmark::kMillisecond);

// The same five stores a sub-fixture's wheels make in that tick (colour slot;
// gobo and rotation twice), straight from level to byte.
void BM_BareStores(benchmark::State& state)
{
    Personality personality;
    std::vector<SubFixture> fixtures(kSubFixtures);
    const CChannelFunction colourSlot(0, 9, 10, 19);
    const CChannelFunction goboSlot(0, 10, 20, 29);
    const CChannelFunction rotation(13, 11, 0, 255);
    uint32_t tick = 0;
    for (auto _ : state)
    {
        ++tick;
        for (int i = 0; i < kSubFixtures; ++i)
        {
            SubFixture& fixture = fixtures[static_cast<size_t>(i)];
            const float level = ((tick + static_cast<uint32_t>(i)) % 2u) ? 0.4f : 0.6f;
            fixture.WriteRange(colourSlot, 0.0f);
            fixture.WriteRange(rotation, level);
            fixture.WriteRange(goboSlot, 0.0f);
            fixture.WriteRange(rotation, level);
            fixture.WriteRange(goboSlot, 0.0f);
        }
        benchmark::DoNotOptimize(fixtures.data());
        benchmark::ClobberMemory();
    }
    state.counters["sub-fixtures"] = kSubFixtures;
}
BENCHMARK(BM_BareStores)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
