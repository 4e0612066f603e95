// How the libraries' loading time grows with the files' element counts: a
// personality file of 10,000, 20,000 and 40,000 manufacturers, a colour file
// of 25,000 and 50,000 libraries, and a model of 50,000 and 100,000 modes.
//
// Goal: loading is linear in the elements (n log n at most). Each case
// reports the load per element ("us_per_element"), which stays flat as the
// count doubles when the load is linear, and the bare TinyXML parse of the
// same text in the same run as its baseline ("parse_ms", "ratio").
#include "engine/EnginePart.h"
#include "engine/Macro.h"
#include "engine/MacroBatch.h"
#include "engine/libraries/ColourManager.h"
#include "engine/libraries/LibraryHost.h"
#include "engine/personality/PersManager.h"
#include "engine/personality/PersModel.h"
#include "engine/vocabulary/ObjectType.h"

#include <benchmark/benchmark.h>
#include <tinyxml.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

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

using Clock = std::chrono::steady_clock;

double Milliseconds(Clock::duration d)
{
    return std::chrono::duration<double, std::milli>(d).count();
}

std::string Numbered(const char* base, int n)
{
    char text[32];
    std::snprintf(text, sizeof text, "%s %06d", base, n);
    return text;
}

fs::path Scratch(const char* name)
{
    const fs::path folder = fs::temp_directory_path() / "stagorin-bench-load-growth" / name;
    fs::remove_all(folder);
    fs::create_directories(folder);
    return folder;
}

double BareParse(const fs::path& file)
{
    const auto start = Clock::now();
    TiXmlDocument document;
    document.LoadFile(file.c_str());
    benchmark::DoNotOptimize(document.RootElement());
    return Milliseconds(Clock::now() - start);
}

void Report(benchmark::State& state, double load, double parse)
{
    const double n = static_cast<double>(state.iterations());
    state.counters["load_ms"] = load / n;
    state.counters["parse_ms"] = parse / n;
    state.counters["ratio"] = load / parse;
    state.counters["us_per_element"] = load * 1000.0 / n / static_cast<double>(state.range(0));
}

// One user file of many manufacturers, read by the library's start-up scan.
void BM_ManufacturersInOneFile(benchmark::State& state)
{
    const int count = static_cast<int>(state.range(0));
    const fs::path common = Scratch("manufacturers");
    const fs::path user = common / "Personalities" / "User";
    fs::create_directories(user);
    const fs::path file = user / "many.xml";
    {
        std::ofstream out(file);
        out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<personalities>\n";
        for (int i = 0; i < count; ++i)
            out << "<manufacturer label=\"" << Numbered("Maker", count - i) << "\" revision=\"1\"/>\n";
        out << "</personalities>\n";
    }
    QuietEngine engine;
    CLibraryHost host;
    host.commonDirectory = common.string();
    double load = 0;
    double parse = 0;
    for (auto _ : state)
    {
        const auto start = Clock::now();
        auto manager = std::make_unique<CPersManager>(&engine, host);
        manager->Initialise(nullptr, nullptr);
        manager->Load();
        load += Milliseconds(Clock::now() - start);
        if (manager->GetCount() < count)
            state.SkipWithError("manufacturers missing");
        manager.reset();
        parse += BareParse(file);
    }
    Report(state, load, parse);
}
BENCHMARK(BM_ManufacturersInOneFile)->Arg(10000)->Arg(20000)->Arg(40000)->Unit(benchmark::kMillisecond)->Iterations(3);

// One colour file of many libraries of one colour each.
void BM_ColourLibrariesInOneFile(benchmark::State& state)
{
    const int count = static_cast<int>(state.range(0));
    const fs::path folder = Scratch("colours");
    const fs::path file = folder / "many.xml";
    {
        std::ofstream out(file);
        out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<show><libraries>\n";
        for (int i = 0; i < count; ++i)
            out << "<library label=\"" << Numbered("Family", i) << "\" palette=\"false\"><colour label=\""
                << Numbered("Colour", i) << "\">#102030</colour></library>\n";
        out << "</libraries></show>\n";
    }
    CLibraryHost host;
    host.commonDirectory = (folder / "Common").string();
    double load = 0;
    double parse = 0;
    for (auto _ : state)
    {
        CColourManager colours(nullptr, host);
        const auto start = Clock::now();
        colours.LoadFile(file.string());
        load += Milliseconds(Clock::now() - start);
        if (colours.GetLibraryCount() != static_cast<size_t>(count))
            state.SkipWithError("libraries missing");
        parse += BareParse(file);
    }
    Report(state, load, parse);
}
BENCHMARK(BM_ColourLibrariesInOneFile)->Arg(25000)->Arg(50000)->Unit(benchmark::kMillisecond)->Iterations(3);

// One model of many modes, read from its element.
void BM_ModesOfOneModel(benchmark::State& state)
{
    const int count = static_cast<int>(state.range(0));
    const fs::path folder = Scratch("modes");
    const fs::path file = folder / "model.xml";
    {
        std::ofstream out(file);
        out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<model label=\"Big\">\n";
        for (int i = 0; i < count; ++i)
            out << "<mode label=\"" << Numbered("Mode", i) << "\"/>\n";
        out << "</model>\n";
    }
    TiXmlDocument document;
    document.LoadFile(file.c_str());
    double load = 0;
    double parse = 0;
    for (auto _ : state)
    {
        CPersModel model(nullptr, nullptr, nullptr);
        const auto start = Clock::now();
        model.ReadXml(document.RootElement());
        load += Milliseconds(Clock::now() - start);
        if (model.GetCountMode() != count)
            state.SkipWithError("modes missing");
        parse += BareParse(file);
    }
    Report(state, load, parse);
}
BENCHMARK(BM_ModesOfOneModel)->Arg(50000)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(3);
} // namespace

BENCHMARK_MAIN();
