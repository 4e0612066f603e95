// The programmer dashboard's refresh of one tick: 512 selected fixtures
// that hold dimmer, position and colour in the programmer, the active
// flags and all fourteen wheels recomputed (on the Beam page, with the
// dimmer on a wheel, and on the Colourmix page, where seven wheels each
// read one colour component of every fixture). One pass over the
// programmer's streams reading those three values is measured beside it.
#include "engine/Engine.h"
#include "engine/dashboards/DashboardProgrammer.h"
#include "engine/fixtures/Fixture.h"
#include "engine/fixtures/FixtureManager.h"
#include "engine/fixtures/FixtureManagerSlot.h"
#include "engine/libraries/ColourManager.h"
#include "engine/libraries/GoboManager.h"
#include "engine/libraries/LibraryHost.h"
#include "engine/personality/PersManager.h"
#include "engine/programmer/Programmer.h"
#include "engine/programmer/ProgrammerChange.h"
#include "engine/programmer/ProgrammerStream.h"
#include "engine/selection/SelectionFixture.h"
#include "engine/universes/UniverseManager.h"
#include "engine/universes/UniverseManagerSlot.h"
#include "utils/colour/ColourValue.h"
#include "utils/fixtures/FixtureAddress.h"
#include "utils/fixtures/PersReference.h"
#include "utils/geometry/Coordinate.h"
#include "support/SourcePaths.h"

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <filesystem>
#include <memory>

namespace {

namespace fs = std::filesystem;

// 64 universes of 8 heads give the 512 fixtures of the run; changing either number changes the
// load, and results are then no longer comparable.
constexpr int32_t kUniverses = 64;
constexpr int32_t kHeadsPerUniverse = 8;
// The spacing between start addresses, so it must be at least the channels one head takes or
// neighbours overlap. The last of 8 heads starts at 1 + 7 * 24 = 169.
constexpr int32_t kHeadChannels = 24;
constexpr double kPeriod = 0.025;
const char* const kHead = "\"Test Units B\" \"Rig Head\" \"-\" \"-1\"";

// Takes and drops what the engine sends to the user interface.
class Sink : public CBatchReceiver
{
public:
    void Receive(const CMacroBatch& batch) override { macros += batch.GetCount(); }
    long macros = 0;
};

// The engine with the libraries, the patch, the selection, the programmer
// and the programmer dashboard; no thread.
class RigEngine : public CEngine
{
public:
    explicit RigEngine(const PartFactory& factory) : CEngine(CEngineHost{}, factory, CSchedulerTiming::System()) {}
    ~RigEngine() override { StopThread(); }
    using CEngine::MakeProgramPart;
};

class Rig
{
public:
    // Builds in a fixed order: library folder, engine, universes, fixtures, selection, values.
    // Each step uses what the one before it made.
    Rig()
    {
        const fs::path source = fs::path(STAGORIN_SOURCE_DIR);
        // The process id keeps two runs at the same time apart. Within one process every Rig has
        // the same path, so only one may live at a time: the destructor of one would delete the
        // folder of the other.
        m_common = fs::temp_directory_path() / ("stagorin-dashboards-" + std::to_string(::getpid()));
        const fs::path factory = m_common / "Personalities" / "Factory";
        fs::create_directories(factory);
        fs::create_directories(m_common / "Personalities" / "User");
        fs::copy_file(source / "tests" / "data" / "personalities" / "Test Units B.xml", factory / "Test Units B.xml",
                      fs::copy_options::overwrite_existing);

        // The three libraries are owned by this Rig, not by the engine: the slot carries plain
        // pointers, and its destroy callback resets the owner here. The callbacks hold this, so
        // the Rig must stay at its address while the engine lives; source is captured by value
        // because it is a local of the constructor.
        engine = std::make_unique<RigEngine>([this, source](EPartSlot slot, CEngine& owner) {
            CPartSlot part;
            CLibraryHost host;
            host.commonDirectory = m_common.string();
            host.resourceDirectory = (source / "resources").string();
            host.version = CVersionNumber(9, 9, 9);
            switch (slot) {
            case EPartSlot::ColourManager:
                colours = std::make_unique<CColourManager>(&owner, host);
                colours->Load();
                part.object = colours.get();
                part.part = colours.get();
                part.destroy = [this] { colours.reset(); };
                return part;
            case EPartSlot::GoboManager:
                gobos = std::make_unique<CGoboManager>(host.resourceDirectory);
                gobos->Load();
                part.object = gobos.get();
                part.destroy = [this] { gobos.reset(); };
                return part;
            case EPartSlot::PersManager:
                // Leaves the temporary common directory as the only folder handed to this library,
                // so the installed resources do not add to what is patched.
                host.resourceDirectory.clear();
                personalities = std::make_unique<CPersManager>(&owner, host);
                // Both pointers are null unless the colour and gobo slots were filled earlier, so
                // this relies on the engine asking for those two first.
                personalities->Initialise(colours.get(), gobos.get());
                personalities->Load();
                part.object = personalities.get();
                part.part = personalities.get();
                part.destroy = [this] { personalities.reset(); };
                return part;
            case EPartSlot::UniverseManager:
                return MakeUniverseManagerSlot(owner);
            case EPartSlot::FixtureManager:
                return MakeFixtureManagerSlot(owner);
            case EPartSlot::GroupManager:
            case EPartSlot::SelectionFixture:
            case EPartSlot::Programmer:
            case EPartSlot::DashboardProgrammer:
                return RigEngine::MakeProgramPart(slot, owner);
            default:
                // Every other slot stays empty, which keeps parts that are not measured out of the
                // tick.
                return part;
            }
        });
        engine->SetProxy(&sink);

        CUniverseManager* universes = engine->GetUniverseManager();
        for (int32_t i = 0; i < kUniverses; ++i)
            universes->Add(false);
        CPersReference head;
        head.SetText(kHead, personalities.get(), false);
        CFixtureManager* fixtures = engine->GetFixtureManager();
        // Universes count from 0 and channels from 1: heads 0, 1 and 7 of a universe start at 1,
        // 25 and 169. A head that cannot be added is skipped, and the selected counter then shows
        // fewer than 512.
        for (int32_t universe = 0; universe < kUniverses; ++universe)
            for (int32_t i = 0; i < kHeadsPerUniverse; ++i)
                if (CFixture* fixture = fixtures->AddFixture(head, "", -1, true))
                    fixture->SetAddress(CFixtureAddress(static_cast<uint8_t>(universe),
                                                        static_cast<uint16_t>(1 + i * kHeadChannels)),
                                        true);
        // Must come after the patch and before the values, which are set for whatever is selected
        // at that moment.
        engine->GetSelectionFixture()->SelectAll();
        CColourValue amber;
        amber.SetRed(1.0f);
        amber.SetGreen(0.5f);
        CProgrammer* programmer = engine->GetProgrammer();
        programmer->SetValueForSelection(3, CArgument::CArgumentOfFloat(0.8f));
        programmer->SetValueForSelection(0, CArgument::CArgumentOfCoordinate(CCoordinate(0.5f, 0.25f)));
        programmer->SetValueForSelection(14, CArgument::CArgumentOfColour(amber));
        // Hands over what the setup queued, so that the first timed pass does not pay for it.
        engine->DeliverToProxy();
    }

    ~Rig()
    {
        // The engine goes first because its slots point into the libraries held here, and the
        // folder is removed only once they are gone. Left to member destruction, the engine would
        // outlive the folder.
        engine.reset();
        std::error_code ignored;
        // The error_code form reports a failed removal instead of throwing out of a destructor.
        fs::remove_all(m_common, ignored);
    }

    Sink sink;
    std::unique_ptr<CColourManager> colours;
    std::unique_ptr<CGoboManager> gobos;
    std::unique_ptr<CPersManager> personalities;
    std::unique_ptr<RigEngine> engine;

private:
    fs::path m_common;
};

// Argument: the attribute page, 0 Beam or 2 Colourmix.
void DashboardRefresh(benchmark::State& state)
{
    Rig rig;
    CDashboardProgrammer* panel = rig.engine->GetDashboardProgrammer();
    panel->SetAttributeGroup(static_cast<int32_t>(state.range(0)));
    for (auto _ : state) {
        // Nothing in the loop changes the programmer, so the panel is marked by hand before each
        // tick to ask for a full recompute.
        panel->MarkDirty();
        panel->Tick(kPeriod);
        // What the refresh sends goes on to the user interface, as each frame does.
        rig.engine->DeliverToProxy();
    }
    // Read after the loop, so the counters cost no measured time; they show whether the rig really
    // held the intended load.
    state.counters["selected"] = static_cast<double>(rig.engine->GetSelectionFixture()->GetCount());
    state.counters["streams"] = static_cast<double>(rig.engine->GetProgrammer()->GetCount());
}
// Registers two separate runs, one for each page, and each builds its own Rig.
BENCHMARK(DashboardRefresh)->Arg(0)->Arg(2)->Unit(benchmark::kMicrosecond);

// The baseline: one pass over the programmer's streams reading dimmer,
// position and colour.
void ProgrammerStreamPass(benchmark::State& state)
{
    Rig rig;
    const CProgrammer* programmer = rig.engine->GetProgrammer();
    for (auto _ : state) {
        float sum = 0.0f;
        for (uint32_t index = 0; index < programmer->GetCount(); ++index) {
            const CProgrammerStream* stream = programmer->GetStream(index);
            // The same three attributes the constructor set. A stream without one of them yields
            // null and adds nothing; 512 streams holding all three make 1,536 lookups a pass.
            for (int32_t attribute : {3, 0, 14})
                if (const CProgrammerChange* change = stream->FindChange(attribute))
                    sum += change->GetValue().GetFloat();
        }
        // Keeps the compiler from dropping the reads, since the sum is used nowhere else.
        benchmark::DoNotOptimize(sum);
    }
}
BENCHMARK(ProgrammerStreamPass)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
