// How long the hub takes to hand one received batch to its proxies: one
// selection by object type per macro, with every slot filled.
//
// And the user interface's frame on the programmed full rig: 512 fixtures
// over 64 universes (on each 4 moving heads and 4 pixel bars of 6 cells),
// every one held in the programmer with dimmer, position or colour and an
// effect, on the engine's real road (the program's fixture manager,
// programmer and selection, the engine ticked by the benchmark). The frame
// hands the engine's batches of one tick to the program's hub and ticks the
// hub: the fixture proxies take in the attribute notices, ask for the values
// the screen shows and store the answers. The first 64 fixtures and their
// cells are watched as the fixture view's first page watches them: by
// tiles reading every attribute, then by tiles reading only the dimmer, whose
// other attributes wait for the refresh. Beside it
// the same rig's frame handed to a receiver that only counts the batches
// (the floor of the delivery itself).
#include "engine/Engine.h"
#include "FullRig.h"
#include "engine/PatchedEngineRig.h"
#include "engine/fixtures/Fixture.h"
#include "engine/programmer/Programmer.h"
#include "engine/vocabulary/Command.h"
#include "engine/vocabulary/Notification.h"
#include "engine/Macro.h"
#include "engine/MacroBatch.h"
#include "proxy/Observer.h"
#include "proxy/ProxyStagorin.h"
#include "proxy/fixtures/PrxFixture.h"
#include "proxy/fixtures/PrxFixtureManager.h"
#include "proxy/personality/PrxPersManager.h"
#include "proxy/personality/PrxPersReference.h"
#include "proxy/personality/PrxPersManufacturer.h"
#include "proxy/programmer/PrxProgrammer.h"
#include "utils/colour/ColourValue.h"
#include "utils/fixtures/AttributeFeatures.h"
#include "utils/fixtures/FixtureAddress.h"
#include "utils/fixtures/FxValue.h"
#include "utils/fixtures/PersReference.h"
#include "utils/geometry/Coordinate.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <iostream>
#include <memory>
#include <thread>
#include <vector>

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

// ---------------------------------------------------------------------------
// The programmed full rig

using namespace full_rig;

constexpr int32_t kShownFixtures = 64;
constexpr uint32_t kFirstAttributeNotice = 500;

// Reads the reported value back at every attribute notice, as a tile of the
// fixture view does; with one attribute given, only that one's, as the tile
// of that attribute does.
class CShownTile : public CObserver
{
public:
    explicit CShownTile(int32_t only = -1) : m_only(only) {}
    bool ReadsAttribute(int32_t attribute) const override { return m_only < 0 || attribute == m_only; }
    void OnNotify(CSubject* subject, uint32_t notification) override
    {
        if (notification < kFirstAttributeNotice || notification >= kFirstAttributeNotice + 100)
            return;
        if (m_only >= 0 && notification != kFirstAttributeNotice + static_cast<uint32_t>(m_only))
            return;
        const auto* item = static_cast<CPrxFixtureSub*>(subject);
        benchmark::DoNotOptimize(item->GetValue(static_cast<int32_t>(notification - kFirstAttributeNotice)));
        ++reads;
    }
    uint64_t reads = 0;

private:
    int32_t m_only;
};

// Counts what it is handed and lets it go.
class CCountingReceiver : public CBatchReceiver
{
public:
    void Receive(const CMacroBatch& batch) override { macros += batch.GetCount(); }
    uint64_t macros = 0;
};

class ProgrammedRig
{
public:
    // With an attribute given, the tiles show only that attribute.
    explicit ProgrammedRig(int32_t shown = -1)
        : engine(
              [this](EPartSlot slot, CEngine& owner) {
                  CPartSlot part;
                  if (patched.BuildPatchPart(slot, owner, part)) {
                      // Finishes the loads the library mirrors ask for.
                      if (slot == EPartSlot::PersManager)
                          part.tick = [this](double) { patched.library->Get()->Tick(); };
                      return part;
                  }
                  if (slot == EPartSlot::Programmer || slot == EPartSlot::SelectionFixture)
                      return enginetest::TestEngine::MakeProgramPart(slot, owner);
                  return part;
              },
              false)
        , hub(&engine)
    {
        engine.SetProxy(&hub);
        // The library reported its first count before the hub listened.
        NotifyList(EObjectType::PersManager);
        // The library mirror holds the test manufacturer's models before the
        // fixtures are patched, as it does when the desk reads its show.
        CPrxPersManager& library = *hub.GetPersManager();
        CPrxPersReference headMirror;
        CPrxPersReference barMirror;
        bool loading = false;
        // The library reads its files on a thread of its own.
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (std::chrono::steady_clock::now() < giveUp) {
            if (headMirror.SetText(kHead, &library, false) && barMirror.SetText(kBar, &library, false))
                break;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
            for (uint32_t i = 0; i < library.GetCountManufacturer() && !loading; ++i) {
                if (library.GetManufacturer(static_cast<int>(i))->GetLabel() == "Test Units B") {
                    library.GetManufacturer(static_cast<int>(i))->Load();
                    loading = true;
                }
            }
            engine.RunTick();
            Frame();
        }
        if (!headMirror.IsValid() || !barMirror.IsValid())
            Fail("mirroring the personality library");
        held = static_cast<uint32_t>(full_rig::PatchAndHold(patched, engine.GetProgrammer()));
        // The patch was made straight in the engine's parts: the mirrors ask.
        for (int32_t type : {EObjectType::UniverseManager, EObjectType::FixtureManager, EObjectType::SelectionFixture,
                             EObjectType::Programmer})
            NotifyList(type);
        CPrxFixtureManager& fixtures = *hub.GetFixtureManager();
        const auto mirrored = [&] {
            if (fixtures.GetCount(true) != kUniverses * (kHeadsPerUniverse + kBarsPerUniverse))
                return false;
            for (int32_t i = 0; i < fixtures.GetCount(true); ++i)
                if (fixtures.GetFixture(i, true)->GetSubCount() != patched.fixtures->GetFixture(i)->GetSubCount())
                    return false;
            return hub.GetProgrammer()->GetCount() == held;
        };
        for (int round = 0; round < 4000 && !mirrored(); ++round) {
            engine.RunTick();
            Frame();
        }
        if (!mirrored())
            Fail("mirroring the rig");
        for (int32_t i = 0; i < kShownFixtures; ++i) {
            CPrxFixture* fixture = fixtures.GetFixture(i, true);
            tiles.push_back(std::make_unique<CShownTile>(shown));
            tiles.back()->Observe(fixture);
            for (int32_t sub = 0; sub < fixture->GetSubCount(); ++sub) {
                tiles.push_back(std::make_unique<CShownTile>(shown));
                tiles.back()->Observe(fixture->GetSub(sub));
            }
        }
        for (int i = 0; i < 40; ++i) {
            engine.RunTick();
            Frame();
        }
    }
    ~ProgrammedRig()
    {
        tiles.clear();
        engine.SetProxy(nullptr);
    }
    static void Fail(const char* what)
    {
        std::cerr << "the rig failed while " << what << "\n";
        std::exit(1);
    }
    void NotifyList(int32_t type)
    {
        CMacro notify(type, ECommand::Notify);
        notify.SetValue(CArgument::CArgumentOfUnsigned(NOTIFY_LIST));
        CMacroBatch batch;
        batch.Add(notify);
        hub.Receive(batch);
    }
    // The user interface's frame, delivering within the budget the desk's
    // main loop gives it.
    void Frame()
    {
        engine.DeliverToProxyWithin(CEngine::kDeliveryBudget);
        hub.Tick(0.04f);
    }
    // The frame as measured, kept out of line so that a profiler can count
    // one frame by its name.
    [[gnu::noinline]] void MeasuredFrame() { Frame(); }
    uint64_t Reads() const
    {
        uint64_t reads = 0;
        for (const auto& tile : tiles)
            reads += tile->reads;
        return reads;
    }

    enginetest::PatchedParts patched;
    enginetest::TestEngine engine;
    CProxyStagorin hub;
    std::vector<std::unique_ptr<CShownTile>> tiles;
    // The fixtures and cells the programmer holds.
    uint32_t held = 0;
};

void ProgrammedRigFrame(benchmark::State& state)
{
    ProgrammedRig rig(static_cast<int32_t>(state.range(0)));
    const uint64_t batches = rig.hub.GetReceivedCount();
    const uint32_t posted = rig.engine.GetReceivedBatchCount();
    const uint64_t reads = rig.Reads();
    for (auto _ : state) {
        state.PauseTiming();
        rig.engine.RunTick();
        state.ResumeTiming();
        rig.MeasuredFrame();
    }
    const auto frames = static_cast<double>(std::max<int64_t>(state.iterations(), 1));
    state.counters["batches in"] = static_cast<double>(rig.hub.GetReceivedCount() - batches) / frames;
    state.counters["batches out"] = static_cast<double>(rig.engine.GetReceivedBatchCount() - posted) / frames;
    state.counters["values read"] = static_cast<double>(rig.Reads() - reads) / frames;
}
// Every attribute shown (-1), then only the dimmer's tiles (3).
BENCHMARK(ProgrammedRigFrame)->Arg(-1)->Arg(3)->Unit(benchmark::kMicrosecond);

// The baseline: the same rig's tick delivered to a receiver that only counts.
void ProgrammedRigDeliveryOnly(benchmark::State& state)
{
    ProgrammedRig rig;
    CCountingReceiver counter;
    rig.engine.SetProxy(&counter);
    rig.engine.RunTick();
    rig.engine.DeliverToProxy();
    for (auto _ : state) {
        state.PauseTiming();
        rig.engine.RunTick();
        state.ResumeTiming();
        rig.engine.DeliverToProxy();
    }
    state.counters["macros in"] =
        static_cast<double>(counter.macros) / static_cast<double>(std::max<int64_t>(state.iterations(), 1));
}
BENCHMARK(ProgrammedRigDeliveryOnly)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
