// Colour lookups by label (the personality loader resolves every slot colour
// this way) and gobo lookups by key (slots, wheels and the run-time gobo
// wheels), each beside the plain first-match scan over the same lists that
// the index replaces. Goal: under 200 ns per lookup with 5,000 colours and
// with full libraries of 2,048 gobos.
#include "engine/libraries/ColourManager.h"
#include "engine/libraries/GoboFolders.h"
#include "engine/libraries/GoboManager.h"
#include "utils/text/CompareNoCase.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Together 50 x 100 = 5,000 colours and 8 x 2,048 = 16,384 gobos. Build's sampling arithmetic and
// the label format both depend on these counts.
constexpr int kColourLibraries = 50;
constexpr int kColoursPerLibrary = 100;
constexpr int kGoboLibraries = 8;
constexpr int kGobosPerLibrary = 2048;

// Build fills this once and the benchmarks only read it. The labels and keys are the queries, 64
// of each, which the indexed and the scanning benchmark of a pair walk in the same order.
struct Libraries
{
    fs::path folder;
    std::unique_ptr<CColourManager> colours;
    std::unique_ptr<CGoboManager> gobos;
    // Labels and keys spread over the whole lists, the last ones included.
    std::vector<std::string> labels;
    std::vector<std::string> keys;
    // The gobo names as a scan compares them, per library.
    std::vector<std::vector<std::string>> names;
};

// Benchmark functions receive nothing but their State, so the fixture reaches them through this
// pointer. It does not own: main points it at its local before the run and clears it afterwards.
Libraries* g_libraries = nullptr;

// Used both to write the file and to make the queries, so the two always agree. Library 1, colour
// 58 gives "Tint 01-058"; the library number in the label keeps labels distinct across libraries.
std::string ColourLabel(int library, int colour)
{
    char text[32];
    std::snprintf(text, sizeof text, "Tint %02d-%03d", library, colour);
    return text;
}

void Build(Libraries& libraries)
{
    // mkdtemp writes the generated name over the X's, so this has to be a writable array and not a
    // pointer to a literal.
    char pattern[] = "/tmp/stagorin-bench-libraries-XXXXXX";
    libraries.folder = mkdtemp(pattern);

    const fs::path factory = libraries.folder / "Common" / "Colours" / "Factory";
    fs::create_directories(factory);
    std::ofstream xml(factory / "bench.xml");
    xml << "<?xml version=\"1.0\" ?>\n<show><libraries>\n";
    for (int l = 0; l < kColourLibraries; ++l) {
        xml << "<library label=\"Family " << l << "\" palette=\"false\">";
        // The colour value is six hex digits, and since c stays below 1000 each colour gets its
        // own: library 2, colour 5 is 0x100000 + 2005. The stream returns to decimal afterwards
        // because the next library's label prints l through it.
        for (int c = 0; c < kColoursPerLibrary; ++c)
            xml << "<colour label=\"" << ColourLabel(l, c) << "\">#" << std::hex << (0x100000 + l * 1000 + c)
                << std::dec << "</colour>";
        xml << "</library>\n";
    }
    xml << "</libraries></show>\n";
    // Flushes the buffered text to disk before the manager reads the file below.
    xml.close();
    CLibraryHost host;
    host.commonDirectory = (libraries.folder / "Common").string();
    libraries.colours = std::make_unique<CColourManager>(nullptr, host);
    libraries.colours->Load();
    for (int i = 0; i < 64; ++i) {
        // Spreads 64 samples evenly with both ends included: i = 0 gives 0, i = 1 gives 4999 / 63
        // = 79 ("Tint 00-079"), i = 63 gives 4999 ("Tint 49-099").
        const int at = i * (kColourLibraries * kColoursPerLibrary - 1) / 63;
        libraries.labels.push_back(ColourLabel(at / kColoursPerLibrary, at % kColoursPerLibrary));
    }

    const fs::path gobos = libraries.folder / "Resources" / "glyphs" / "gobo";
    for (int l = 0; l < kGoboLibraries; ++l) {
        char name[16];
        std::snprintf(name, sizeof name, "Lib%02d", l);
        fs::create_directories(gobos / name);
        std::ofstream(gobos / name / "library.txt") << "Prefix = \"L" << l << "_\"\nLabel = \"" << name << "\"\n";
        for (int g = 0; g < kGobosPerLibrary; ++g) {
            char file[16];
            std::snprintf(file, sizeof file, "g%04d.gif", g);
            // The temporary stream creates an empty file and closes it at once, so only the file's
            // name carries information.
            std::ofstream(gobos / name / file);
        }
    }
    libraries.gobos = std::make_unique<CGoboManager>((libraries.folder / "Resources").string());
    libraries.gobos->Load();
    for (int i = 0; i < 64; ++i) {
        const int at = i * (kGoboLibraries * kGobosPerLibrary - 1) / 63;
        char key[32];
        // The case is deliberately opposite to the files' "L1_" prefix and "g0032" name, so a
        // match has to ignore case. For i = 8, at is 8 * 16383 / 63 = 2080, which gives
        // "l1_G0032".
        std::snprintf(key, sizeof key, "l%d_G%04d", at / kGobosPerLibrary, at % kGobosPerLibrary);
        libraries.keys.push_back(key);
    }
    // Kept in the manager's own order, so names[l][g] belongs to GetLibrary(l)->GetGobo(g); the
    // scan relies on this to turn a matching index back into a gobo.
    for (size_t l = 0; l < libraries.gobos->GetLibraryCount(); ++l) {
        std::vector<std::string> names;
        const CGoboLibrary* library = libraries.gobos->GetLibrary(l);
        for (size_t g = 0; g < library->GetCountGobo(); ++g)
            names.push_back(library->GetGobo(g)->GetName());
        libraries.names.push_back(names);
    }
}

void ColourByLabelIndexed(benchmark::State& state)
{
    const Libraries& libraries = *g_libraries;
    size_t next = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(libraries.colours->GetColourByLabel(libraries.labels[next]));
        // Wraps round the 64 labels. The step is timed, but the scan pays the same.
        next = (next + 1) % libraries.labels.size();
    }
}
BENCHMARK(ColourByLabelIndexed);

// The first colour of the list, library by library, whose label matches.
void ColourByLabelScan(benchmark::State& state)
{
    const Libraries& libraries = *g_libraries;
    const CColourManager& colours = *libraries.colours;
    size_t next = 0;
    for (auto _ : state) {
        const std::string& label = libraries.labels[next];
        CColourRgba found(0, 0, 0, 255);
        bool done = false;
        // The break below leaves only the inner loop; done stops the walk over the libraries.
        for (size_t l = 0; l < colours.GetLibraryCount() && !done; ++l) {
            const CColourLibrary* library = colours.GetLibrary(int(l));
            for (size_t c = 0; c < library->GetColourCount(); ++c) {
                if (CompareNoCase(library->GetColour(c)->GetLabel(), label) == 0) {
                    found = library->GetColour(c)->GetColour();
                    done = true;
                    break;
                }
            }
        }
        benchmark::DoNotOptimize(found);
        next = (next + 1) % libraries.labels.size();
    }
}
BENCHMARK(ColourByLabelScan);

void GoboByKeyIndexed(benchmark::State& state)
{
    const Libraries& libraries = *g_libraries;
    size_t next = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(libraries.gobos->FindGobo(libraries.keys[next]));
        next = (next + 1) % libraries.keys.size();
    }
}
BENCHMARK(GoboByKeyIndexed);

// The key split after its first "_", the first library of that prefix, then
// the first gobo whose upper-cased name equals the rest.
void GoboByKeyScan(benchmark::State& state)
{
    const Libraries& libraries = *g_libraries;
    const CGoboManager& gobos = *libraries.gobos;
    size_t next = 0;
    for (auto _ : state) {
        // Splitting the key is part of the timed work, since FindGobo is also handed the whole
        // key.
        std::string prefix, name;
        SplitGoboKey(libraries.keys[next], prefix, name);
        const CGobo* found = nullptr;
        for (size_t l = 0; l < gobos.GetLibraryCount() && !found; ++l) {
            const CGoboLibrary* library = gobos.GetLibrary(l);
            if (CompareNoCase(library->GetPrefix(), prefix) != 0)
                continue;
            const std::vector<std::string>& names = libraries.names[l];
            for (size_t g = 0; g < names.size(); ++g) {
                // The length test comes first so that names of another length are rejected without
                // building two upper-cased strings.
                if (names[g].size() == name.size() && UpperCaseName(names[g]) == UpperCaseName(name)) {
                    found = library->GetGobo(g);
                    break;
                }
            }
            // Only the first library with the prefix is searched, whether or not the name was in
            // it.
            break;
        }
        benchmark::DoNotOptimize(found);
        next = (next + 1) % libraries.keys.size();
    }
}
BENCHMARK(GoboByKeyScan);

} // namespace

// Written out instead of BENCHMARK_MAIN because the libraries must be built before any benchmark
// runs and their folder removed after the last. Building happens once, outside all timing, even
// when a filter selects a single benchmark.
int main(int argc, char** argv)
{
    Libraries libraries;
    Build(libraries);
    g_libraries = &libraries;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    g_libraries = nullptr;
    // Both managers are released before the folder they were loaded from is deleted.
    libraries.colours.reset();
    libraries.gobos.reset();
    // With an error code remove_all reports failure without throwing, so a folder that cannot be
    // removed does not change the exit status.
    std::error_code ignored;
    fs::remove_all(libraries.folder, ignored);
    return 0;
}
