// The personality library over a generated library of a few hundred models
// (scripts/make-personality-library.py, fixed seed).
//
// Goals: the start-up scan (labels and revisions only) takes at most 1.5
// times a bare TinyXML parse of the same files, both measured in the same
// run; while the largest manufacturer loads in the background, the engine
// thread spends under 2 ms per tick on it (the loader thread's reading time
// is reported beside it); GetClass of a model without a stored class stays
// under 50 ns, with DetectClass measured beside it.
#include "engine/EnginePart.h"
#include "engine/Macro.h"
#include "engine/MacroBatch.h"
#include "engine/personality/PersManager.h"
#include "engine/personality/PersManufacturer.h"
#include "engine/personality/PersModel.h"
#include "engine/vocabulary/ObjectType.h"
#include "utils/text/FolderListing.h"

#include <benchmark/benchmark.h>
#include <tinyxml.h>

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace
{
class QuietEngine : public CEnginePart
{
public:
    QuietEngine() : CEnginePart(nullptr, EObjectType::Engine) {}
    void OnMacro(const CMacro&) override {}
    void SendBatch(const CMacroBatch&) override {}
    void Notify(const CMacro&) override {}
};

// A common folder whose "Personalities/User" holds the generated library.
const fs::path& CommonFolder()
{
    static const fs::path folder = [] {
        const fs::path common = fs::temp_directory_path() / "stagorin-bench-personalities";
        const fs::path user = common / "Personalities" / "User";
        fs::remove_all(common);
        fs::create_directories(user);
        // The source file's path is relative to the build folder, the parent
        // of this program's folder.
        fs::path source(__FILE__);
        if (source.is_relative())
            source = fs::read_symlink("/proc/self/exe").parent_path().parent_path() / source;
        const fs::path script = source.parent_path().parent_path() / "scripts" / "make-personality-library.py";
        const std::string command = "python3 '" + script.string() + "' '" + user.string() +
                                    "' --files 8 --models 40 --modes 3 --wheels 6 --slots 8 --ranges 3 --seed 7";
        if (std::system(command.c_str()) != 0)
            std::abort();
        return common;
    }();
    return folder;
}

std::vector<std::string> Files()
{
    std::vector<std::string> files;
    ListFolderEntries((CommonFolder() / "Personalities" / "User").string(), "*.xml", files, true);
    SortFolderEntries(files);
    return files;
}

std::unique_ptr<CPersManager> StartLibrary(QuietEngine& engine)
{
    CLibraryHost host;
    host.commonDirectory = CommonFolder().string();
    auto manager = std::make_unique<CPersManager>(&engine, host);
    manager->Initialise(nullptr, nullptr);
    manager->Load();
    return manager;
}

double Seconds(std::chrono::steady_clock::duration d)
{
    return std::chrono::duration<double>(d).count();
}

// Both in one run: the scan by the library, then a bare parse of each file.
void BM_StartupScanBesideBareParse(benchmark::State& state)
{
    const std::vector<std::string> files = Files();
    QuietEngine engine;
    double scan = 0;
    double parse = 0;
    for (auto _ : state)
    {
        auto start = std::chrono::steady_clock::now();
        auto manager = StartLibrary(engine);
        scan += Seconds(std::chrono::steady_clock::now() - start);
        benchmark::DoNotOptimize(manager->GetCount());
        manager.reset();
        start = std::chrono::steady_clock::now();
        for (const std::string& file : files)
        {
            TiXmlDocument document;
            document.LoadFile(file.c_str());
            benchmark::DoNotOptimize(document.RootElement());
        }
        parse += Seconds(std::chrono::steady_clock::now() - start);
    }
    state.counters["scan_ms"] = scan * 1000 / double(state.iterations());
    state.counters["bare_parse_ms"] = parse * 1000 / double(state.iterations());
    state.counters["ratio"] = scan / parse;
}
BENCHMARK(BM_StartupScanBesideBareParse)->Unit(benchmark::kMillisecond)->Iterations(10);

// The engine thread's share of a background load: one Tick per 25 ms until
// the largest manufacturer holds its models.
void BM_BackgroundLoadEngineTick(benchmark::State& state)
{
    QuietEngine engine;
    double worstTick = 0;
    double handOver = 0;
    double reading = 0;
    double ticks = 0;
    for (auto _ : state)
    {
        state.PauseTiming();
        auto manager = StartLibrary(engine);
        CPersManufacturer* largest = manager->GetManufacturer(0);
        for (int i = 1; i < manager->GetCount(); ++i)
            if (fs::file_size(manager->GetManufacturer(i)->GetFilePath()) > fs::file_size(largest->GetFilePath()))
                largest = manager->GetManufacturer(i);
        state.ResumeTiming();
        const auto start = std::chrono::steady_clock::now();
        largest->LoadInBackground();
        while (largest->GetState() == 0)
        {
            const auto tickStart = std::chrono::steady_clock::now();
            manager->Tick();
            const double tick = Seconds(std::chrono::steady_clock::now() - tickStart);
            worstTick = std::max(worstTick, tick);
            if (largest->GetState() == 1)
            {
                handOver = std::max(handOver, tick);
                reading += Seconds(std::chrono::steady_clock::now() - start);
            }
            ticks += 1;
            if (largest->GetState() == 0)
                SDL_Delay(25);
        }
        state.PauseTiming();
        manager.reset();
        state.ResumeTiming();
    }
    state.counters["worst_tick_ms"] = worstTick * 1000;
    state.counters["hand_over_tick_ms"] = handOver * 1000;
    state.counters["loader_read_ms"] = reading * 1000 / double(state.iterations());
    state.counters["ticks"] = ticks / double(state.iterations());
}
BENCHMARK(BM_BackgroundLoadEngineTick)->Unit(benchmark::kMillisecond)->Iterations(3);

// The model whose class takes longest to derive.
CPersModel* AModel(CPersManager& manager)
{
    CPersManufacturer* manufacturer = manager.GetManufacturer(0);
    manufacturer->LoadNow();
    CPersModel* slowest = manufacturer->GetModel(0);
    double worst = 0;
    for (int i = 0; i < manufacturer->GetCountModel(); ++i)
    {
        CPersModel* model = manufacturer->GetModel(i);
        const auto start = std::chrono::steady_clock::now();
        for (int n = 0; n < 1000; ++n)
            benchmark::DoNotOptimize(model->DetectClass());
        const double took = Seconds(std::chrono::steady_clock::now() - start);
        if (took > worst)
        {
            worst = took;
            slowest = model;
        }
    }
    return slowest;
}

void BM_GetClassWithoutStoredClass(benchmark::State& state)
{
    QuietEngine engine;
    auto manager = StartLibrary(engine);
    CPersModel* model = AModel(*manager);
    // As in the running desk, where the mirrors keep asking for digests.
    model->GetDigest();
    for (auto _ : state)
        benchmark::DoNotOptimize(model->GetClass());
}
BENCHMARK(BM_GetClassWithoutStoredClass);

void BM_DetectClass(benchmark::State& state)
{
    QuietEngine engine;
    auto manager = StartLibrary(engine);
    CPersModel* model = AModel(*manager);
    for (auto _ : state)
        benchmark::DoNotOptimize(model->DetectClass());
}
BENCHMARK(BM_DetectClass);
} // namespace

BENCHMARK_MAIN();
