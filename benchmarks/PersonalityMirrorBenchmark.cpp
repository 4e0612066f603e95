// The user interface mirroring the largest manufacturer of a generated
// library (scripts/make-personality-library.py, fixed seed, a few hundred
// models), frame by frame: each frame runs one engine tick and then the
// user interface's delivery (the hub's Receive of the engine's batches, as
// many as the frame's delivery budget allows, the rest waiting in order for
// the next frames) and tick, on this thread, so that both sides are timed
// apart.
//
// Goal: the user interface spends under 10 ms per frame in Receive
// (ui_receive_max_ms, wall clock). Beside it: ui_receive_max_cpu_ms, the
// most processor time one frame's Receive used, which a busy machine does
// not stretch; ui_batch_max_ms, the longest single batch, which no budget
// can split; the engine ticks' time answering the same requests
// (engine_tick_ms, engine_tick_max_ms); the frames from the load request
// until the mirror's digest equals the engine manufacturer's (frames), and
// those after the models were handed over (frames_after_models).
#include "engine/Engine.h"
#include "engine/libraries/LibrarySlots.h"
#include "engine/personality/PersManager.h"
#include "engine/personality/PersManagerSlot.h"
#include "engine/personality/PersManufacturer.h"
#include "proxy/ProxyStagorin.h"
#include "proxy/personality/PrxPersManager.h"
#include "proxy/personality/PrxPersManufacturer.h"
#include "support/SourcePaths.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>

#include <time.h>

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

// The processor time this thread has used: unlike the wall clock it does not
// count the time the thread waited for a processor on a busy machine.
double ThreadMilliseconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1000.0 + double(now.tv_nsec) / 1e6;
}

// Passes each batch on to the hub and keeps the longest single Receive, with
// the first macro of that batch: a delivery budget cannot split one batch.
class TimedReceiver : public CBatchReceiver
{
public:
    explicit TimedReceiver(CBatchReceiver& hub)
        : m_hub(hub)
    {
    }
    void Receive(const CMacroBatch& batch) override
    {
        const auto start = std::chrono::steady_clock::now();
        m_hub.Receive(batch);
        const double time = Milliseconds(std::chrono::steady_clock::now() - start);
        if (time > longest)
        {
            longest = time;
            longestType = batch.Get(0).GetObjectType();
            longestCommand = batch.Get(0).GetCommand();
        }
    }
    double longest = 0;
    uint32_t longestType = 0;
    uint32_t longestCommand = 0;

private:
    CBatchReceiver& m_hub;
};

void BM_MirrorLargestManufacturer(benchmark::State& state)
{
    CEngineHost host;
    host.libraries.commonDirectory = CommonFolder().string();
    host.libraries.resourceDirectory = (fs::path(STAGORIN_SOURCE_DIR) / "resources").string();
    host.libraries.version = CVersionNumber(9, 9, 9);
    double receiveMax = 0, receiveTotal = 0, engineTotal = 0, engineMax = 0;
    double frames = 0, framesAfterModels = 0, models = 0, receiveFrames = 0;
    double receiveCpuMax = 0;
    double batchMax = 0, batchMaxType = 0, batchMaxCommand = 0;
    for (auto _ : state)
    {
        SteppedEngine engine(host);
        CProxyStagorin hub(&engine);
        TimedReceiver timed(hub);
        engine.SetProxy(&timed);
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
            const double cpuStart = ThreadMilliseconds();
            engine.DeliverToProxyWithin(CEngine::kDeliveryBudget);
            const double receiveTime = Milliseconds(std::chrono::steady_clock::now() - start);
            receiveCpuMax = std::max(receiveCpuMax, ThreadMilliseconds() - cpuStart);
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
        if (timed.longest > batchMax)
        {
            batchMax = timed.longest;
            batchMaxType = timed.longestType;
            batchMaxCommand = timed.longestCommand;
        }
        engine.SetProxy(nullptr);
    }
    const double n = double(state.iterations());
    state.counters["ui_receive_max_ms"] = receiveMax;
    state.counters["ui_receive_max_cpu_ms"] = receiveCpuMax;
    state.counters["ui_receive_mean_ms"] = receiveFrames > 0 ? receiveTotal / receiveFrames : 0;
    state.counters["engine_tick_ms"] = engineTotal / n;
    state.counters["engine_tick_max_ms"] = engineMax;
    state.counters["frames"] = frames / n;
    state.counters["frames_after_models"] = framesAfterModels / n;
    state.counters["models"] = models;
    state.counters["ui_batch_max_ms"] = batchMax;
    state.counters["ui_batch_max_type"] = batchMaxType;
    state.counters["ui_batch_max_command"] = batchMaxCommand;
}
BENCHMARK(BM_MirrorLargestManufacturer)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);

} // namespace

BENCHMARK_MAIN();
