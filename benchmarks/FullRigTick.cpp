// One engine tick of a full rig: 512 patched fixtures over 64 universes, on
// each universe 4 moving heads of 24 channels and 4 pixel bars of 6 RGBW
// cells. Every tick the programmer re-applies dimmer, position and colour
// (and the effects) held in its slot of every stack, the fixtures resolve
// and play them (a circle on every head, a dimmer sinus and a rainbow on
// every cell), and the universe manager hands the changed levels on as
// notifications. A copy of the 64 x 512 levels is measured beside it.
//
// The real road beside it: the same rig in the program's engine, which is
// the parent of every part (each notification queued for the user interface
// and relayed), the values held by the program's programmer, whose tick
// applies them, and the engine's whole tick, which also answers the
// GetAttribute requests the user interface sent for the last tick's
// notifications. Goal: at most 1 ms median on one core.
//
// The same rig at rest on the real road (nothing programmed): the desk's
// idle tick, which should cost next to nothing per fixture.
//
// The desk's load on the real road: every item follows the whole-desk
// measurement's palettes (slow effects, values read through the palettes'
// changes), the engine thread's share of that measurement.
//
// The played show's rig: 64 universes of 4 heads (16-bit pan and tilt)
// running a circle a quarter apart and 4 bars of 8 RGBW cells running a
// rainbow along the bar, their values applied once as a cue applies them;
// every tick is the fixtures' walk and the universes' tick alone. Hot: tick
// after tick. Cold: a tick after the caches were filled with other memory,
// as in the desk, where 25 ms of other work pass between two ticks; its
// baseline is the same eviction with no tick. On the real road: the engine's
// whole tick of the played rig, the engine as the parent of every part; at
// the desk's pace, with the fixture grid, and the user interface taking the
// notices at two frames to three ticks.
#include "engine/Engine.h"
#include "engine/EnginePart.h"
#include "FullRig.h"
#include "engine/PatchedEngineRig.h"
#include "engine/Macro.h"
#include "engine/MacroBatch.h"
#include "engine/fixtures/Fixture.h"
#include "engine/fixtures/FixtureManager.h"
#include "engine/libraries/ColourManager.h"
#include "engine/libraries/GoboManager.h"
#include "engine/libraries/LibraryHost.h"
#include "engine/personality/PersManager.h"
#include "engine/programmer/PaletteChangeLink.h"
#include "engine/programmer/Programmer.h"
#include "engine/programmer/ProgrammerStream.h"
#include "engine/universes/Universe.h"
#include "engine/vocabulary/Command.h"
#include "engine/universes/UniverseManager.h"
#include "utils/colour/ColourValue.h"
#include "utils/fixtures/AttributeFeatures.h"
#include "utils/fixtures/FixtureAddress.h"
#include "utils/fixtures/FxValue.h"
#include "utils/fixtures/PersReference.h"
#include "utils/geometry/Coordinate.h"
#include "support/SourcePaths.h"

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <memory>
#include <vector>

namespace {

namespace fs = std::filesystem;

using namespace full_rig;

constexpr double kPeriod = 0.025;

// Stands where the engine would and drops what it is sent.
class SinkParent : public CEnginePart
{
public:
    SinkParent() : CEnginePart(nullptr, 72) {}
    void OnMacro(const CMacro&) override {}
    void SendBatch(const CMacroBatch& batch) override { macros += batch.GetCount(); }
    void Notify(const CMacro&) override { ++macros; }
    long macros = 0;
};

// What the programmer holds for one fixture or cell, by attribute.
struct Held
{
    CFixtureSub* item;
    std::vector<std::pair<int32_t, CArgument>> values;
};

// Patches the played show's rig into the fixtures, whose universes are
// there already, and has `source` apply every item's values once, as a
// cue's, after a first tick built the units. Returns the items played.
long PatchPlayedShow(CFixtureManager& fixtures, CPersManager& personalities, CEnginePart* source)
{
    CPersReference head;
    head.SetText("\"Test Played Show\" \"Show Head\" \"-\" \"-1\"", &personalities, false);
    CPersReference bar;
    bar.SetText("\"Test Played Show\" \"Show Bar\" \"8 Cells\" \"-1\"", &personalities, false);
    CColourValue amber;
    amber.SetRed(1.0f);
    amber.SetGreen(0.5f);
    const auto effect = [](const char* shape, float speed, float size, float offset) {
        CFxValue value;
        value.SetShape(CFxValue::ShapeOfName(shape));
        value.SetSpeed(speed);
        value.SetSize(size);
        value.SetOffset(offset);
        return CArgument::CArgumentOfShape(value);
    };
    std::vector<Held> applied;
    for (int32_t universe = 0; universe < kUniverses; ++universe) {
        int32_t start = 1;
        for (int32_t i = 0; i < kHeadsPerUniverse; ++i, start += 18) {
            CFixture* fixture = fixtures.AddFixture(head, "", -1, true);
            if (!fixture)
                continue;
            fixture->SetAddress(CFixtureAddress(static_cast<uint8_t>(universe), static_cast<uint16_t>(start)), true);
            applied.push_back({fixture,
                               {{Feature::Dimmer, CArgument::CArgumentOfFloat(1.0f)},
                                {Feature::Position, CArgument::CArgumentOfCoordinate(CCoordinate(0.5f, 0.5f))},
                                {Feature::ColourRgb, CArgument::CArgumentOfColour(amber)},
                                {Feature::Shape, effect("Circle", 0.6f, 0.5f, static_cast<float>(i) / 4.0f)}}});
        }
        for (int32_t i = 0; i < kBarsPerUniverse; ++i, start += 32) {
            CFixture* fixture = fixtures.AddFixture(bar, "D", -1, true);
            if (!fixture)
                continue;
            fixture->SetAddress(CFixtureAddress(static_cast<uint8_t>(universe), static_cast<uint16_t>(start)), true);
            for (int32_t cell = 0; cell < fixture->GetSubCount(); ++cell)
                applied.push_back(
                    {fixture->GetSub(cell),
                     {{Feature::Dimmer, CArgument::CArgumentOfFloat(1.0f)},
                      {Feature::ColourRgb, CArgument::CArgumentOfColour(amber)},
                      {Feature::ColourMixFx,
                       effect("Rainbow", 0.2f, 1.0f, static_cast<float>(cell) / static_cast<float>(fixture->GetSubCount()))}}});
        }
    }
    // Built at the first tick, then given their values once.
    fixtures.Tick(kPeriod);
    for (const Held& item : applied)
        for (const auto& [attribute, value] : item.values)
            item.item->ApplySource(source, attribute, value, value, 0, "cue");
    return static_cast<long>(applied.size());
}

class Rig
{
public:
    enum class Show
    {
        Programmed,
        Played,
    };

    explicit Rig(Show show = Show::Programmed)
    {
        const fs::path source = fs::path(STAGORIN_SOURCE_DIR);
        m_common = fs::temp_directory_path() / ("stagorin-rig-" + std::to_string(::getpid()));
        const fs::path factory = m_common / "Personalities" / "Factory";
        fs::create_directories(factory);
        fs::create_directories(m_common / "Personalities" / "User");
        for (const char* file : {"Test Units B.xml", "Test Played Show.xml"})
            fs::copy_file(source / "tests" / "data" / "personalities" / file, factory / file,
                          fs::copy_options::overwrite_existing);

        CLibraryHost host;
        host.commonDirectory = m_common.string();
        host.resourceDirectory = (source / "resources").string();
        host.version = CVersionNumber(9, 9, 9);
        colours = std::make_unique<CColourManager>(&parent, host);
        colours->Load();
        gobos = std::make_unique<CGoboManager>(host.resourceDirectory);
        gobos->Load();
        CLibraryHost library;
        library.commonDirectory = m_common.string();
        library.version = host.version;
        personalities = std::make_unique<CPersManager>(&parent, library);
        personalities->Initialise(colours.get(), gobos.get());
        personalities->Load();

        universes = std::make_unique<CUniverseManager>(&parent);
        for (int32_t i = 0; i < kUniverses; ++i)
            universes->Add(false);
        fixtures = std::make_unique<CFixtureManager>(&parent);
        CFixtureManagerParts parts;
        parts.personalities = personalities.get();
        parts.gobos = gobos.get();
        parts.universes = universes.get();
        fixtures->Init(parts);

        if (show == Show::Played) {
            PatchPlayed();
            return;
        }
        CPersReference head;
        head.SetText(kHead, personalities.get(), false);
        CPersReference bar;
        bar.SetText(kBar, personalities.get(), false);
        CColourValue amber;
        amber.SetRed(1.0f);
        amber.SetGreen(0.5f);
        for (int32_t universe = 0; universe < kUniverses; ++universe) {
            int32_t start = 1;
            for (int32_t i = 0; i < kHeadsPerUniverse; ++i, start += kHeadChannels) {
                CFixture* fixture = fixtures->AddFixture(head, "", -1, true);
                if (!fixture)
                    continue;
                fixture->SetAddress(CFixtureAddress(static_cast<uint8_t>(universe), static_cast<uint16_t>(start)), true);
                held.push_back({fixture,
                                {{Feature::Dimmer, CArgument::CArgumentOfFloat(0.8f)},
                                 {Feature::Position, CArgument::CArgumentOfCoordinate(CCoordinate(0.5f, 0.5f))},
                                 {Feature::Shape, Effect("Circle", 60.0f, 0.5f)},
                                 {Feature::ColourRgb, CArgument::CArgumentOfColour(amber)}}});
            }
            for (int32_t i = 0; i < kBarsPerUniverse; ++i, start += kBarChannels) {
                // "D": the cells dim through their colour.
                CFixture* fixture = fixtures->AddFixture(bar, "D", -1, true);
                if (!fixture)
                    continue;
                fixture->SetAddress(CFixtureAddress(static_cast<uint8_t>(universe), static_cast<uint16_t>(start)), true);
                for (int32_t cell = 0; cell < fixture->GetSubCount(); ++cell)
                    held.push_back({fixture->GetSub(cell),
                                    {{Feature::Dimmer, CArgument::CArgumentOfFloat(0.6f)},
                                     {Feature::IntensityFx, Effect("Sinus", 30.0f, 0.4f)},
                                     {Feature::ColourRgb, CArgument::CArgumentOfColour(amber)},
                                     {Feature::ColourMixFx, Effect("Rainbow", 20.0f, 1.0f)}}});
            }
        }
        Tick();
    }
    ~Rig()
    {
        fixtures.reset();
        universes.reset();
        personalities.reset();
        gobos.reset();
        colours.reset();
        std::error_code ignored;
        fs::remove_all(m_common, ignored);
    }

    // The programmer's re-application, the fixtures' tick and the universes'.
    // Kept out of line so a profiler can count one tick by its name.
    [[gnu::noinline]] void Tick()
    {
        for (const Held& item : held)
            for (const auto& [attribute, value] : item.values)
                item.item->SetProgrammerValue(&source, attribute, value);
        fixtures->Tick(kPeriod);
        universes->Tick();
    }

    // The played show's rig, its values applied once by a source as a cue's.
    void PatchPlayed()
    {
        played = PatchPlayedShow(*fixtures, *personalities, &source);
        // Settling ticks, under another name than the measured one.
        for (int i = 0; i < 4; ++i) {
            fixtures->Tick(kPeriod);
            universes->Tick();
        }
    }

    SinkParent parent;
    SinkParent source;
    long played = 0;
    std::unique_ptr<CColourManager> colours;
    std::unique_ptr<CGoboManager> gobos;
    std::unique_ptr<CPersManager> personalities;
    std::unique_ptr<CUniverseManager> universes;
    std::unique_ptr<CFixtureManager> fixtures;
    std::vector<Held> held;

private:
    fs::path m_common;
};

void FullRigTick(benchmark::State& state)
{
    Rig rig;
    const long before = rig.parent.macros;
    for (auto _ : state)
        rig.Tick();
    state.counters["fixtures"] = static_cast<double>(rig.fixtures->GetPatchedCount());
    state.counters["items"] = static_cast<double>(rig.fixtures->GetAllCount());
    state.counters["stacks held"] = static_cast<double>(rig.held.size());
    state.counters["macros/tick"] = static_cast<double>(rig.parent.macros - before) /
                                    static_cast<double>(std::max<int64_t>(state.iterations(), 1));
}
BENCHMARK(FullRigTick)->Unit(benchmark::kMicrosecond);

// Fills the caches with other memory, as the desk's other work between two
// ticks does.
class Eviction
{
public:
    void Run()
    {
        for (size_t i = 0; i < m_memory.size(); i += 64)
            m_memory[i] = static_cast<uint8_t>(m_memory[i] + 1);
        benchmark::ClobberMemory();
    }

private:
    std::vector<uint8_t> m_memory = std::vector<uint8_t>(16u << 20, 1);
};

void CountPlayed(benchmark::State& state, const Rig& rig)
{
    state.counters["fixtures"] = static_cast<double>(rig.fixtures->GetPatchedCount());
    state.counters["items played"] = static_cast<double>(rig.played);
}

void PlayedRigTick(benchmark::State& state)
{
    Rig rig(Rig::Show::Played);
    for (auto _ : state)
        rig.Tick();
    CountPlayed(state, rig);
}
BENCHMARK(PlayedRigTick)->Unit(benchmark::kMicrosecond);

void PlayedRigTickCold(benchmark::State& state)
{
    Rig rig(Rig::Show::Played);
    Eviction eviction;
    for (auto _ : state) {
        state.PauseTiming();
        eviction.Run();
        state.ResumeTiming();
        rig.Tick();
    }
    CountPlayed(state, rig);
}
BENCHMARK(PlayedRigTickCold)->Unit(benchmark::kMicrosecond)->Iterations(400);

// The baseline of the cold tick: the eviction, then a copy of the levels of
// 64 universes, from memory as cold.
void LevelsCopyCold(benchmark::State& state)
{
    Eviction eviction;
    std::vector<uint8_t> from(kUniverses * 512, 7);
    std::vector<uint8_t> to(kUniverses * 512);
    for (auto _ : state) {
        state.PauseTiming();
        eviction.Run();
        state.ResumeTiming();
        std::memcpy(to.data(), from.data(), from.size());
        benchmark::DoNotOptimize(to.data());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(LevelsCopyCold)->Unit(benchmark::kMicrosecond)->Iterations(400);

// The user interface's side of the real road: for every notification it
// receives, a GetAttribute request of the same address, posted back to the
// engine as the proxies do, to be answered in the next tick.
class AskBack : public CBatchReceiver
{
public:
    void Receive(const CMacroBatch& batch) override
    {
        for (uint32_t i = 0; i < batch.GetCount(); ++i) {
            CMacro macro = batch.Get(i);
            ++received;
            if (macro.GetCommand() != ECommand::Notify)
                continue;
            macro.ClearValues();
            macro.SetCommand(ECommand::GetAttribute);
            requests.Add(macro);
        }
    }
    void Post(CEngine& engine)
    {
        asked += requests.GetCount();
        engine.Post(requests);
        requests = CMacroBatch();
    }
    CMacroBatch requests;
    long received = 0;
    long asked = 0;
};

// A palette's change as the programmer follows it: the attribute and the
// value it holds. Like the palettes' own changes it tells the programmer of
// every new value; its value never moves here.
class PaletteValue : public CPaletteChangeLink
{
public:
    PaletteValue(int32_t attribute, CArgument value) : m_attribute(attribute), m_value(std::move(value)) {}
    uint32_t GetAttribute() const override { return static_cast<uint32_t>(m_attribute); }
    CArgument GetValue() const override { return m_value; }
    const CArgument* GetHeldValue() const override { return &m_value; }
    bool TellsOfNewValues() const override { return true; }
    int32_t GetPaletteIndex() const override { return 0; }

private:
    int32_t m_attribute;
    CArgument m_value;
};

// The desk's two palettes as the load test holds them: every head follows
// the first (dimmer, position, a slow circle, colour), every cell the second
// (dimmer, a dimmer sinus, colour, a rainbow), all through one stream each.
struct DeskPalettes
{
    DeskPalettes()
    {
        CColourValue amber;
        amber.SetRed(1.0f);
        amber.SetGreen(0.5f);
        heads = {PaletteValue(Feature::Dimmer, CArgument::CArgumentOfFloat(0.8f)),
                 PaletteValue(Feature::Position, CArgument::CArgumentOfCoordinate(CCoordinate(0.5f, 0.5f))),
                 PaletteValue(Feature::Shape, Effect("Circle", 0.6f, 0.5f)),
                 PaletteValue(Feature::ColourRgb, CArgument::CArgumentOfColour(amber))};
        cells = {PaletteValue(Feature::Dimmer, CArgument::CArgumentOfFloat(0.6f)),
                 PaletteValue(Feature::IntensityFx, Effect("Sinus", 0.3f, 0.4f)),
                 PaletteValue(Feature::ColourRgb, CArgument::CArgumentOfColour(amber)),
                 PaletteValue(Feature::ColourMixFx, Effect("Rainbow", 0.2f, 1.0f))};
    }
    // Every head, then every cell, in patch order, as the desk's two groups
    // load them; the count of items.
    long Load(enginetest::PatchedParts& patched, CProgrammer& programmer)
    {
        long items = 0;
        const auto follow = [&](CFixtureSub* item, std::vector<PaletteValue>& palette) {
            CProgrammerStream* stream = programmer.FindOrAddStream(item);
            for (PaletteValue& change : palette)
                stream->ReferencePaletteChange(&change);
            ++items;
        };
        for (int32_t i = 0; i < patched.fixtures->GetPatchedCount(); ++i)
            if (CFixture* fixture = patched.fixtures->GetPatched(i); fixture->GetSubCount() == 0)
                follow(fixture, heads);
        for (int32_t i = 0; i < patched.fixtures->GetPatchedCount(); ++i)
            if (CFixture* fixture = patched.fixtures->GetPatched(i))
                for (int32_t cell = 0; cell < fixture->GetSubCount(); ++cell)
                    follow(fixture->GetSub(cell), cells);
        return items;
    }
    std::vector<PaletteValue> heads;
    std::vector<PaletteValue> cells;
};

enum class Holding
{
    Nothing,
    Values,
    Palettes,
    Played,
};

// The same rig on the real road: the programmer holds the values of every
// item, or has every item follow the desk's palettes, or holds nothing and
// the rig rests.
class RealRoad
{
public:
    // grid: the engine has the fixture grid as well, which hears the
    // fixtures' notices as the desk's does.
    explicit RealRoad(Holding held = Holding::Values, bool grid = false)
    {
        engine = std::make_unique<enginetest::TestEngine>(
            [this, grid](EPartSlot slot, CEngine& owner) {
                CPartSlot part;
                if (patched.BuildPatchPart(slot, owner, part))
                    return part;
                switch (slot) {
                case EPartSlot::Programmer:
                case EPartSlot::SelectionFixture:
                    return enginetest::TestEngine::MakeProgramPart(slot, owner);
                case EPartSlot::DashboardFixture:
                    return grid ? enginetest::TestEngine::MakeProgramPart(slot, owner) : part;
                default:
                    return part;
                }
            },
            false);
        engine->SetProxy(&ui);
        programmer = engine->GetProgrammer();
        if (held != Holding::Played)
            items = full_rig::PatchAndHold(patched, held == Holding::Values ? programmer : nullptr);
        if (held == Holding::Palettes)
            items = palettes.Load(patched, *programmer);
        if (held == Holding::Played) {
            while (patched.universes->GetCount() < static_cast<uint32_t>(kUniverses))
                patched.universes->Add(false);
            items = PatchPlayedShow(*patched.fixtures, *patched.library->Get(), &cue);
        }
        // Settling ticks, outside the measured function, so a profiler
        // counting the rig's Tick sees the steady ticks alone.
        for (int i = 0; i < 8; ++i) {
            engine->RunTick();
            Frame();
        }
    }
    // The engine's whole tick.
    [[gnu::noinline]] void Tick() { engine->RunTick(); }
    // The user interface's frame: takes the notifications, asks back.
    void Frame()
    {
        engine->DeliverToProxy();
        ui.Post(*engine);
    }

    // Stands for the cue that applies the played show's values; it outlives
    // the engine, whose stacks hold it.
    SinkParent cue;
    AskBack ui;
    enginetest::PatchedParts patched;
    std::unique_ptr<enginetest::TestEngine> engine;
    CProgrammer* programmer = nullptr;
    DeskPalettes palettes;
    long items = 0;

};

// Ticks the rig with the user interface's frame between ticks, untimed;
// with a frame skip of n, every n-th tick has no frame after it.
void RunRealRoad(benchmark::State& state, RealRoad& rig, int64_t frameSkip = 0)
{
    const long received = rig.ui.received;
    const long asked = rig.ui.asked;
    int64_t tick = 0;
    for (auto _ : state) {
        rig.Tick();
        if (frameSkip > 0 && ++tick % frameSkip == 0)
            continue;
        state.PauseTiming();
        rig.Frame();
        state.ResumeTiming();
    }
    const auto ticks = static_cast<double>(std::max<int64_t>(state.iterations(), 1));
    state.counters["fixtures"] = static_cast<double>(rig.patched.fixtures->GetPatchedCount());
    state.counters["items held"] = static_cast<double>(rig.items);
    state.counters["macros/tick"] = static_cast<double>(rig.ui.received - received) / ticks;
    state.counters["requests/tick"] = static_cast<double>(rig.ui.asked - asked) / ticks;
}

void FullRigTickRealRoad(benchmark::State& state)
{
    RealRoad rig;
    RunRealRoad(state, rig);
}
BENCHMARK(FullRigTickRealRoad)->Unit(benchmark::kMicrosecond);

// The desk's load: the same rig following the desk's two palettes, as the
// whole-desk measurement loads them into the programmer (the engine's share
// of that measurement, without the rest of the desk).
void DeskPalettesTickRealRoad(benchmark::State& state)
{
    RealRoad rig(Holding::Palettes);
    RunRealRoad(state, rig);
}
BENCHMARK(DeskPalettesTickRealRoad)->Unit(benchmark::kMicrosecond);

// The played show's rig on the real road: the engine is the parent, its
// notifications are queued and relayed, the user interface asks back; the
// values are applied once, as a cue applies them (the cue stands in for the
// playback).
void PlayedRigTickRealRoad(benchmark::State& state)
{
    RealRoad rig(Holding::Played);
    RunRealRoad(state, rig);
}
BENCHMARK(PlayedRigTickRealRoad)->Unit(benchmark::kMicrosecond);

// The played show as the desk plays it: the engine has the fixture grid,
// and the user interface takes the notices at its own pace, two frames to
// three ticks (the desk draws some 26 frames a second to the engine's 40
// ticks), so a notice may still wait when its value moves again.
void PlayedRigTickDeskPace(benchmark::State& state)
{
    RealRoad rig(Holding::Played, true);
    RunRealRoad(state, rig, 3);
}
BENCHMARK(PlayedRigTickDeskPace)->Unit(benchmark::kMicrosecond);

// The same rig at rest: 512 fixtures patched, nothing programmed, the
// engine's whole tick. A resting fixture should cost next to nothing.
void IdleRigTickRealRoad(benchmark::State& state)
{
    RealRoad rig(Holding::Nothing);
    const long received = rig.ui.received;
    for (auto _ : state) {
        rig.Tick();
        state.PauseTiming();
        rig.Frame();
        state.ResumeTiming();
    }
    const auto ticks = static_cast<double>(std::max<int64_t>(state.iterations(), 1));
    state.counters["fixtures"] = static_cast<double>(rig.patched.fixtures->GetPatchedCount());
    state.counters["macros/tick"] = static_cast<double>(rig.ui.received - received) / ticks;
}
BENCHMARK(IdleRigTickRealRoad)->Unit(benchmark::kMicrosecond);

// The baseline: a copy of the levels of 64 universes.
void LevelsCopy(benchmark::State& state)
{
    std::vector<uint8_t> from(kUniverses * 512, 7);
    std::vector<uint8_t> to(kUniverses * 512);
    for (auto _ : state) {
        std::memcpy(to.data(), from.data(), from.size());
        benchmark::DoNotOptimize(to.data());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(LevelsCopy)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
