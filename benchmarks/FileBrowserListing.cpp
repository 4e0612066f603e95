// The file browser over a data folder of 5,000 shows of 40 KB: listing it,
// which the window and the engine's first tick wait for (goal: well under
// 1 s), and reading every show, which runs in the background.
#include "engine/files/FileBrowser.h"
#include "engine/files/File.h"

#include <benchmark/benchmark.h>

#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

namespace fs = std::filesystem;

namespace {

constexpr int kShows = 5000;

// The folder is made once for all the benchmarks and removed at exit.
const fs::path& ShowFolder()
{
    static const fs::path folder = [] {
        std::string pattern = (fs::temp_directory_path() / "stagorin-bench-shows-XXXXXX").string();
        if (!mkdtemp(pattern.data()))
            std::abort();
        std::string show = "<?xml version=\"1.0\" ?>\n<show application=\"Stagorin\" version=\"1.4.39\">\n";
        while (show.size() < 40 * 1024)
            show += "<cue number=\"1\" label=\"a cue of the show\" fade=\"2.5\" />\n";
        show += "</show>\n";
        for (int i = 0; i < kShows; ++i)
        {
            char name[32];
            std::snprintf(name, sizeof name, "show%04d.xml", i);
            std::ofstream(fs::path(pattern) / name) << show;
        }
        std::atexit([] {
            std::error_code ignored;
            fs::remove_all(ShowFolder(), ignored);
        });
        return fs::path(pattern);
    }();
    return folder;
}

bool IsEdition(const std::string& name)
{
    return name == "Stagorin";
}

// What the start waits for: the browser lists the folder.
void ListFiveThousandShows(benchmark::State& state)
{
    const std::string folder = ShowFolder().string();
    for (auto _ : state)
    {
        auto browser = std::make_unique<CFileBrowser>(nullptr, folder, &IsEdition);
        benchmark::DoNotOptimize(browser->GetCount());
        // Not timed: the browser going stops the reading it began.
        state.PauseTiming();
        browser.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(ListFiveThousandShows)->Unit(benchmark::kMillisecond)->Iterations(5);

// Everything: the listing and every show read, as the background does it.
void ListAndReadFiveThousandShows(benchmark::State& state)
{
    const std::string folder = ShowFolder().string();
    for (auto _ : state)
    {
        CFileBrowser browser(nullptr, folder, &IsEdition);
        browser.FinishClassification();
        if (!browser.GetEntry(browser.GetCount() - 1)->MatchesFilter())
            state.SkipWithError("a show does not match");
    }
}
BENCHMARK(ListAndReadFiveThousandShows)->Unit(benchmark::kMillisecond)->Iterations(2);

} // namespace

BENCHMARK_MAIN();
