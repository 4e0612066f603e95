// The heap the engine's personality objects take for a library of many
// modes: models of 100 modes each, every mode a label and nothing else (the
// shape of the big library the program tests read), read from their
// elements as the manufacturer's loader reads them.
//
// Goal: the models and modes read take at most a few times the file's size
// (about 26 bytes of file a mode). Each case reports the heap the objects
// hold a mode ("bytes_per_mode", counted by the allocator once the models
// are read and again once they are gone) and, as its baseline in the same
// run, the file's bytes a mode ("file_bytes_per_mode") and the bytes a mode
// of the TinyXML document the text parses into ("parse_bytes_per_mode").
#include "engine/personality/PersModel.h"

#include <benchmark/benchmark.h>
#include <malloc.h>
#include <tinyxml.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace
{
constexpr int kModesPerModel = 100;

// The text of a manufacturer's models, as the big library writes them.
std::string LibraryText(int modes)
{
    std::string text = "<?xml version=\"1.0\" ?>\n<personalities>\n<manufacturer label=\"Many Modes\">\n";
    for (int model = 0; model * kModesPerModel < modes; ++model)
    {
        text += "<model label=\"Dimmer " + std::to_string(model + 1) +
                "\" class=\"Dimmer\"><part attribute=\"Dimmer\"><range function=\"Dimmer\" "
                "offset=\"0\">0,255</range></part>\n";
        for (int mode = 0; mode < kModesPerModel && model * kModesPerModel + mode < modes; ++mode)
            text += "<mode label=\"Mode " + std::to_string(mode + 1) + "\" />\n";
        text += "</model>\n";
    }
    text += "</manufacturer>\n</personalities>\n";
    return text;
}

size_t HeapInUse()
{
    return mallinfo2().uordblks;
}

void BM_ModesRead(benchmark::State& state)
{
    const int modes = static_cast<int>(state.range(0));
    const std::string text = LibraryText(modes);
    double held = 0;
    double parsed = 0;
    for (auto _ : state)
    {
        const size_t beforeParse = HeapInUse();
        auto document = std::make_unique<TiXmlDocument>();
        document->Parse(text.c_str());
        const TiXmlElement* manufacturer = document->RootElement()->FirstChildElement("manufacturer");
        parsed += static_cast<double>(HeapInUse() - beforeParse);

        std::vector<std::unique_ptr<CPersModel>> models;
        const size_t before = HeapInUse();
        int read = 0;
        for (const TiXmlElement* element = manufacturer->FirstChildElement("model"); element;
             element = element->NextSiblingElement("model"))
        {
            models.push_back(std::make_unique<CPersModel>(nullptr, nullptr, nullptr));
            models.back()->ReadXml(element);
            read += models.back()->GetCountMode();
        }
        const size_t after = HeapInUse();
        models.clear();
        const size_t gone = HeapInUse();
        if (read != modes)
            state.SkipWithError("modes missing");
        // What the models held, counted both ways: what reading added and
        // what deleting them gave back.
        held += static_cast<double>(std::max(after - before, after - gone));
    }
    const double n = static_cast<double>(state.iterations()) * static_cast<double>(modes);
    state.counters["bytes_per_mode"] = held / n;
    state.counters["parse_bytes_per_mode"] = parsed / n;
    state.counters["file_bytes_per_mode"] = static_cast<double>(text.size()) / static_cast<double>(modes);
    state.counters["times_file"] = held / static_cast<double>(state.iterations()) / static_cast<double>(text.size());
}
BENCHMARK(BM_ModesRead)->Arg(30000)->Arg(300000)->Unit(benchmark::kMillisecond)->Iterations(3);
} // namespace

BENCHMARK_MAIN();
