// The user interface mirroring the largest manufacturer of a generated
// library (scripts/make-personality-library.py, fixed seed, a few hundred
// models), frame by frame: each frame runs one engine tick and then the
// user interface's delivery (the hub's Receive of everything the engine
// sent) and tick, on this thread, so that both sides are timed apart.
//
// Goal: the user interface spends under 10 ms per frame in Receive
// (ui_receive_max_ms). Reported beside it: the engine ticks' time answering
// the same requests (engine_tick_ms, engine_tick_max_ms), the frames from
// the load request until the mirror's digest equals the engine
// manufacturer's (frames), and those after the models were handed over
// (frames_after_models).
#include "engine/Engine.h"
#include "engine/libraries/LibrarySlots.h"
#include "engine/personality/PersManager.h"
#include "engine/personality/PersManagerSlot.h"
#include "engine/personality/PersManufacturer.h"
#include "proxy/ProxyStagorin.h"
#include "proxy/personality/PrxPersManager.h"
#include "proxy/personality/PrxPersManufacturer.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>

namespace fs = std::filesystem;

namespace
{
constexpr float kPeriod = 0.04f;

// A common folder whose "Personalities/User" holds the generated library.
const fs::path& CommonFolder()
{
    static const fs::path folder = [] {
        const fs::path common = fs::temp_directory_path() / "stagorin-bench-mirror";
        const fs::path user = common / "Personalities" / "User";
        fs::remove_all(common);
        fs::create_directories(user);
        const fs::path script = fs::path(STAGORIN_SOURCE_DIR) / "scripts" / "make-personality-library.py";
        const std::string command = "python3 '" + script.string() + "' '" + user.string() +
                                    "' --files 4 --models 75 --modes 3 --wheels 6 --slots 8 --ranges 3 --seed 7";
        if (std::system(command.c_str()) != 0)
            std::abort();
        return common;
    }();
    return folder;
}

// The engine with its three libraries, whose thread steps this thread runs.
class SteppedEngine : public CEngine
{
public:
    explicit SteppedEngine(const CEngineHost& host)
        : CEngine(host,
                  [](EPartSlot slot, CEngine& engine) {
                      switch (slot)
                      {
                      case EPartSlot::ColourManager:
                          return MakeColourManagerSlot(engine);
                      case EPartSlot::GoboManager:
                          return MakeGoboManagerSlot(engine);
                      case EPartSlot::PersManager:
                          return MakePersManagerSlot(engine);
                      default:
                          return CPartSlot{};
                      }
                  },
                  CSchedulerTiming::System())
    {
        RunStart();
    }
    ~SteppedEngine() override { RunFinish(); }
    using CEngine::RunTick;
};

double Milliseconds(std::chrono::steady_clock::duration d)
{
    return std::chrono::duration<double, std::milli>(d).count();
}

void BM_MirrorLargestManufacturer(benchmark::State& state)
{
    CEngineHost host;
    host.libraries.commonDirectory = CommonFolder().string();
    host.libraries.resourceDirectory = (fs::path(STAGORIN_SOURCE_DIR) / "resources").string();
    host.libraries.version = CVersionNumber(9, 9, 9);
    double receiveMax = 0, receiveTotal = 0, engineTotal = 0, engineMax = 0;
    double frames = 0, framesAfterModels = 0, models = 0, receiveFrames = 0;
    for (auto _ : state)
    {
        SteppedEngine engine(host);
        CProxyStagorin hub(&engine);
        engine.SetProxy(&hub);
        // The list of manufacturers first, untimed.
        for (int frame = 0; frame < 20; ++frame)
        {
            engine.RunTick();
            engine.DeliverToProxy();
            hub.Tick(kPeriod);
        }
        CPersManager* library = engine.GetPersManager();
        int largest = 0;
        for (int i = 1; i < library->GetCount(); ++i)
            if (fs::file_size(library->GetManufacturer(i)->GetFilePath()) >
                fs::file_size(library->GetManufacturer(largest)->GetFilePath()))
                largest = i;
        CPersManufacturer* source = library->GetManufacturer(largest);
        CPrxPersManufacturer* mirror = hub.GetPersManager()->GetManufacturer(largest);
        if (!mirror)
        {
            state.SkipWithError("the manufacturer list was not mirrored");
            break;
        }

        mirror->Load();
        double iterationReceive = 0;
        int frame = 0;
        int firstWithModels = -1;
        for (; frame < 100000; ++frame)
        {
            auto start = std::chrono::steady_clock::now();
            engine.RunTick();
            const double engineTime = Milliseconds(std::chrono::steady_clock::now() - start);
            engineTotal += engineTime;
            engineMax = std::max(engineMax, engineTime);

            start = std::chrono::steady_clock::now();
            engine.DeliverToProxy();
            const double receiveTime = Milliseconds(std::chrono::steady_clock::now() - start);
            hub.Tick(kPeriod);
            receiveMax = std::max(receiveMax, receiveTime);
            iterationReceive += receiveTime;
            ++receiveFrames;

            if (firstWithModels < 0 && mirror->GetCountModel() > 0)
                firstWithModels = frame;
            if (source->GetState() == 1 && mirror->GetCountModel() == uint32_t(source->GetCountModel()) &&
                mirror->GetDigest().Equals(source->GetDigest()))
                break;
            // While the loader thread reads the file nothing moves.
            if (source->GetState() != 1)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        state.SetIterationTime(iterationReceive / 1000.0);
        receiveTotal += iterationReceive;
        frames += frame + 1;
        framesAfterModels += firstWithModels < 0 ? 0 : frame + 1 - firstWithModels;
        models = source->GetCountModel();
        engine.SetProxy(nullptr);
    }
    const double n = double(state.iterations());
    state.counters["ui_receive_max_ms"] = receiveMax;
    state.counters["ui_receive_mean_ms"] = receiveFrames > 0 ? receiveTotal / receiveFrames : 0;
    state.counters["engine_tick_ms"] = engineTotal / n;
    state.counters["engine_tick_max_ms"] = engineMax;
    state.counters["frames"] = frames / n;
    state.counters["frames_after_models"] = framesAfterModels / n;
    state.counters["models"] = models;
}
BENCHMARK(BM_MirrorLargestManufacturer)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);

} // namespace

BENCHMARK_MAIN();
