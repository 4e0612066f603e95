// One engine tick of the matrix and the fixtures it feeds: four layers under
// Blend (a rainbow that moves every tick, a zoomed circular gradient, a
// blurred radial gradient and a static streak) composed and mapped onto RGB
// panels, then the fixture and universe managers' ticks. The engine runs
// them as its thread does, so what the tick reports goes over to the user
// interface's queue as on the desk: under one lock when the tick ends.
//   64 x 64: 64 panels of 8 x 8 cells, two to a universe.
//   256 x 256: one panel of 16 x 8 cells in each of 70 universes.
// The baseline composes four precomputed images of the same size by each
// channel's maximum and copies every mapped cell's bytes into DMX arrays.
#include "engine/Engine.h"
#include "engine/fixtures/Fixture.h"
#include "engine/fixtures/FixtureManager.h"
#include "engine/libraries/ColourManager.h"
#include "engine/libraries/GoboManager.h"
#include "engine/libraries/LibraryHost.h"
#include "engine/matrix/Matrix.h"
#include "engine/patterns/PatternManager.h"
#include "engine/personality/PersManager.h"
#include "engine/universes/UniverseManager.h"
#include "engine/universes/UniverseManagerSlot.h"
#include "utils/fixtures/PersReference.h"
#include "support/SourcePaths.h"

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <memory>
#include <vector>

namespace {

namespace fs = std::filesystem;

constexpr int32_t kRainbowLinear = 11;
constexpr int32_t kGradientCircular = 5;
constexpr int32_t kGradientRadial = 3;
constexpr int32_t kStaticStreak = 1;

struct SScenario
{
    int32_t side;
    const char* panel;
    int32_t panelWidth;
    int32_t panelHeight;
    int32_t panels;
    int32_t panelsPerUniverse;
};

constexpr SScenario kSmall{64, "\"Test Matrix\" \"Panel 8x8\" \"RGB\" \"-1\"", 8, 8, 64, 2};
constexpr SScenario kLarge{256, "\"Test Matrix\" \"Panel 16x8\" \"RGB\" \"-1\"", 16, 8, 70, 1};

// Stands for the programmer: a source of the layers' attribute values.
class Source : public CEnginePart
{
public:
    Source() : CEnginePart(nullptr, 0) {}
    void OnMacro(const CMacro&) override {}
};

// Takes what the engine sends to the user interface and drops it.
class Sink : public CBatchReceiver
{
public:
    void Receive(const CMacroBatch&) override {}
};

// The engine with the parts the matrix works with, built without a thread.
class MatrixEngine : public CEngine
{
public:
    explicit MatrixEngine(const PartFactory& factory) : CEngine(CEngineHost{}, factory, CSchedulerTiming::System()) {}
    using CEngine::MakeProgramPart;
    using CEngine::RunTick;
};

class Rig
{
public:
    explicit Rig(const SScenario& scenario)
    {
        const fs::path source = fs::path(STAGORIN_SOURCE_DIR);
        m_common = fs::temp_directory_path() / ("stagorin-matrix-" + std::to_string(::getpid()));
        const fs::path factory = m_common / "Personalities" / "Factory";
        fs::create_directories(factory);
        fs::create_directories(m_common / "Personalities" / "User");
        fs::copy_file(source / "tests" / "data" / "personalities" / "Test Matrix.xml", factory / "Test Matrix.xml",
                      fs::copy_options::overwrite_existing);
        fs::copy_file(source / "resources" / "personalities" / "Quorvix.xml", factory / "Quorvix.xml",
                      fs::copy_options::overwrite_existing);
        CLibraryHost host;
        host.commonDirectory = m_common.string();
        host.resourceDirectory = (source / "resources").string();
        host.version = CVersionNumber(9, 9, 9);

        engine = std::make_unique<MatrixEngine>([this, host](EPartSlot slot, CEngine& owner) {
            CPartSlot part;
            switch (slot) {
            case EPartSlot::PersManager: {
                colours = std::make_unique<CColourManager>(nullptr, host);
                colours->Load();
                gobos = std::make_unique<CGoboManager>(host.resourceDirectory);
                gobos->Load();
                CLibraryHost library;
                library.commonDirectory = host.commonDirectory;
                library.version = host.version;
                personalities = std::make_unique<CPersManager>(&owner, library);
                personalities->Initialise(colours.get(), gobos.get());
                personalities->Load();
                part.object = personalities.get();
                part.part = personalities.get();
                part.destroy = [this] { personalities.reset(); };
                return part;
            }
            case EPartSlot::UniverseManager:
            case EPartSlot::FixtureManager:
            case EPartSlot::Matrix:
            case EPartSlot::SelectionLayer:
            case EPartSlot::PatternManager:
                return MatrixEngine::MakeProgramPart(slot, owner);
            default:
                return part;
            }
        });
        engine->SetProxy(&m_sink);
        matrix = engine->GetMatrix();
        fixtures = engine->GetFixtureManager();
        universes = engine->GetUniverseManager();
        engine->GetPatternManager()->ResetToDefault();

        const int32_t universeCount = (scenario.panels + scenario.panelsPerUniverse - 1) / scenario.panelsPerUniverse;
        while (static_cast<int32_t>(universes->GetCount()) < universeCount)
            universes->Add(false);
        matrix->SetWidth(static_cast<uint32_t>(scenario.side));
        matrix->SetHeight(static_cast<uint32_t>(scenario.side));

        CPersReference panel;
        panel.SetText(scenario.panel, personalities.get(), false);
        const int32_t columns = scenario.side / scenario.panelWidth;
        for (int32_t i = 0; i < scenario.panels; ++i) {
            CFixture* fixture = fixtures->AddFixture(panel, "", -1, true);
            if (!fixture)
                continue;
            const auto universe = static_cast<uint8_t>(i / scenario.panelsPerUniverse);
            const auto start =
                static_cast<uint16_t>(1 + (i % scenario.panelsPerUniverse) * scenario.panelWidth * scenario.panelHeight * 3);
            fixture->SetAddress(CFixtureAddress(universe, start), true);
            CMatrixMember* member = matrix->AddMember(fixture->GetLabel(), true);
            member->SetX((i % columns) * scenario.panelWidth);
            member->SetY((i / columns) * scenario.panelHeight);
            ++members;
        }

        struct SLayer
        {
            int32_t type;
            int32_t attribute;
            float value;
            CColourRgba colour;
        };
        for (const SLayer& wanted : {SLayer{kRainbowLinear, 52, 0.9f, CColourRgba(255, 255, 255)},
                                     SLayer{kGradientCircular, 9, 0.75f, CColourRgba(255, 80, 0)},
                                     SLayer{kGradientRadial, 10, 0.5f, CColourRgba(0, 120, 255)},
                                     SLayer{kStaticStreak, 53, 0.3f, CColourRgba(200, 0, 200)}}) {
            CMatrixLayer* layer = matrix->AddLayer();
            Set(layer, 3, CArgument::CArgumentOfFloat(1.0f));
            Set(layer, 5, CArgument::CArgumentOfBool(false));
            Set(layer, 14, CArgument::CArgumentOfColourRgba(wanted.colour));
            Set(layer, 27, CArgument::CArgumentOfUnsigned(0));
            Set(layer, 29, CArgument::CArgumentOfUnsigned(static_cast<uint32_t>(wanted.type)));
            Set(layer, wanted.attribute, CArgument::CArgumentOfFloat(wanted.value));
        }
        Tick();
        Tick();
    }

    ~Rig()
    {
        engine.reset();
        gobos.reset();
        colours.reset();
        std::error_code ignored;
        fs::remove_all(m_common, ignored);
    }

    void Set(CMatrixLayer* layer, int32_t attribute, const CArgument& value)
    {
        layer->ApplySource(&m_source, attribute, value, value, 1);
    }

    // The engine's tick: of the parts built here, the matrix, the fixture
    // manager and the universe manager tick, in that order.
    [[gnu::noinline]] void Tick()
    {
        engine->RunTick();
        // What went to the user interface is dropped: there is none here.
        engine->DeliverToProxy();
    }

    std::unique_ptr<CColourManager> colours;
    std::unique_ptr<CGoboManager> gobos;
    std::unique_ptr<CPersManager> personalities;
    std::unique_ptr<MatrixEngine> engine;
    CMatrix* matrix = nullptr;
    CFixtureManager* fixtures = nullptr;
    CUniverseManager* universes = nullptr;
    int32_t members = 0;

private:
    Sink m_sink;
    Source m_source;
    fs::path m_common;
};

void MatrixTick(benchmark::State& state, const SScenario& scenario)
{
    Rig rig(scenario);
    const CQuorvixImage before = rig.matrix->GetImage();
    for (auto _ : state)
        rig.Tick();
    state.counters["members"] = rig.members;
    state.counters["image changes"] = rig.matrix->GetImage().Differs(before) ? 1 : 0;
}

// The baseline: four precomputed images composed by each channel's maximum,
// then every mapped cell's three bytes copied to its DMX channels.
void PlainLoops(benchmark::State& state, const SScenario& scenario)
{
    const auto pixels = static_cast<size_t>(scenario.side) * static_cast<size_t>(scenario.side);
    std::array<std::vector<uint8_t>, 4> layers;
    for (size_t l = 0; l < layers.size(); ++l) {
        layers[l].resize(pixels * 4);
        for (size_t i = 0; i < layers[l].size(); ++i)
            layers[l][i] = static_cast<uint8_t>((i * (l + 3) + l * 17) & 0xff);
    }
    std::vector<uint8_t> composed(pixels * 4);
    const int32_t universeCount = (scenario.panels + scenario.panelsPerUniverse - 1) / scenario.panelsPerUniverse;
    std::vector<std::array<uint8_t, 512>> dmx(static_cast<size_t>(universeCount));
    // Cell c of panel p: its pixel index and its DMX place.
    struct SCell
    {
        size_t pixel;
        size_t universe;
        size_t channel;
    };
    std::vector<SCell> cells;
    const int32_t columns = scenario.side / scenario.panelWidth;
    for (int32_t p = 0; p < scenario.panels; ++p)
        for (int32_t c = 0; c < scenario.panelWidth * scenario.panelHeight; ++c) {
            const int32_t x = (p % columns) * scenario.panelWidth + c % scenario.panelWidth;
            const int32_t y = (p / columns) * scenario.panelHeight + c / scenario.panelWidth;
            const size_t channel = static_cast<size_t>((p % scenario.panelsPerUniverse) * scenario.panelWidth *
                                                       scenario.panelHeight * 3 + 3 * c);
            if (y < scenario.side && channel + 3 <= 512)
                cells.push_back({static_cast<size_t>(y * scenario.side + x),
                                 static_cast<size_t>(p / scenario.panelsPerUniverse), channel});
        }
    for (auto _ : state) {
        std::fill(composed.begin(), composed.end(), 0);
        for (const auto& layer : layers)
            for (size_t i = 0; i < composed.size(); ++i)
                composed[i] = std::max(composed[i], layer[i]);
        for (const SCell& cell : cells)
            std::copy_n(composed.data() + cell.pixel * 4, 3, dmx[cell.universe].data() + cell.channel);
        benchmark::DoNotOptimize(dmx.data());
        benchmark::ClobberMemory();
    }
    state.counters["cells"] = static_cast<double>(cells.size());
}

} // namespace

BENCHMARK_CAPTURE(MatrixTick, 64x64_64_panels_8x8, kSmall)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(PlainLoops, 64x64_64_panels_8x8, kSmall)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(MatrixTick, 256x256_70_panels_16x8, kLarge)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(PlainLoops, 256x256_70_panels_16x8, kLarge)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
