// Reading a big show's cuelist: one target for each head and cell of the
// full rig (512 fixtures on 64 universes, 1,792 heads and cells), each looked
// up among the fixtures by its label once the list is read, duplicates
// removed, and one cue with a stream per target. Read at an eighth, a
// quarter, a half and all of the targets: the report fits the growth of
// the time with the targets, which should be linear (a lookup that walks the
// whole fixture list for each target, or a duplicate check that compares
// each target with all after it, makes it square). Beside it, the baseline:
// parsing the same cuelist's text, which the load does anyway and which
// grows linearly. The same for a cuelist of up to 100,000 plain cues.
#include "FullRig.h"
#include "QuietCueManager.h"
#include "engine/EnginePart.h"
#include "engine/Macro.h"
#include "engine/PatchedEngineRig.h"
#include "engine/cues/CueTarget.h"
#include "engine/cues/Cuelist.h"
#include "engine/fixtures/Fixture.h"
#include "engine/fixtures/FixtureManager.h"
#include "engine/vocabulary/ObjectType.h"

#include <benchmark/benchmark.h>
#include <tinyxml.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace {

struct Rig
{
    Rig()
    {
        engine = std::make_unique<enginetest::TestEngine>(
            [this](EPartSlot slot, CEngine& owner) {
                CPartSlot part;
                patched.BuildPatchPart(slot, owner, part);
                return part;
            },
            false);
        full_rig::PatchAndHold(patched, nullptr);
        for (int32_t i = 0; i < patched.fixtures->GetPatchedCount(); ++i) {
            CFixture* fixture = patched.fixtures->GetPatched(i);
            if (fixture->GetSubCount() == 0)
                labels.push_back(fixture->GetLabel());
            for (int32_t s = 0; s < fixture->GetSubCount(); ++s)
                labels.push_back(fixture->GetSub(s)->GetLabel());
        }
        if (labels.size() != 1792) {
            std::fprintf(stderr, "The rig has %zu heads and cells, not 1,792\n", labels.size());
            std::exit(1);
        }
    }

    // The cuelist as a saved show holds it, with the first `count` targets.
    std::string CuelistText(size_t count) const
    {
        std::string text = "<cuelist label=\"Show\"><targets>";
        for (size_t i = 0; i < count; ++i)
            text += "<target>" + labels[i] + "</target>";
        text += "</targets><cues><cue number=\"1.0\">";
        for (size_t i = 0; i < count; ++i)
            text += "<stream />";
        return text + "</cue></cues></cuelist>";
    }

    enginetest::PatchedParts patched;
    std::unique_ptr<enginetest::TestEngine> engine;
    std::vector<std::string> labels;
};

Rig& TheRig()
{
    static Rig* rig = new Rig;
    return *rig;
}

void BM_ReadCuelist(benchmark::State& state)
{
    Rig& rig = TheRig();
    const auto count = static_cast<size_t>(state.range(0));
    TiXmlDocument document;
    document.Parse(rig.CuelistText(count).c_str());
    QuietManager manager;
    uint32_t resolved = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto cuelist = std::make_unique<CCuelist>(nullptr, &manager, rig.patched.fixtures, nullptr, "Show",
                                                  EObjectType::CueList);
        state.ResumeTiming();
        cuelist->ReadXml(document.RootElement());
        state.PauseTiming();
        resolved = 0;
        for (uint32_t i = 0; i < cuelist->GetCountTarget(); ++i)
            resolved += cuelist->GetTarget(static_cast<int32_t>(i))->GetFixture() != nullptr;
        cuelist.reset();
        state.ResumeTiming();
    }
    state.counters["resolved"] = resolved;
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_ReadCuelist)->Arg(224)->Arg(448)->Arg(896)->Arg(1792)->Unit(benchmark::kMillisecond)->Complexity();

// Parses the text at each iteration: the baselines.
void ParseEachTime(benchmark::State& state, const std::string& text)
{
    for (auto _ : state) {
        TiXmlDocument document;
        document.Parse(text.c_str());
        benchmark::DoNotOptimize(document.RootElement());
    }
    state.SetComplexityN(state.range(0));
}

// Baseline: the same text parsed.
void BM_ParseCuelistText(benchmark::State& state)
{
    ParseEachTime(state, TheRig().CuelistText(static_cast<size_t>(state.range(0))));
}
BENCHMARK(BM_ParseCuelistText)->Arg(224)->Arg(448)->Arg(896)->Arg(1792)->Unit(benchmark::kMillisecond)->Complexity();

// A cuelist of `count` plain cues as a saved show holds it, ten to a whole
// number: 1.0 to 1.9, 2.0 ...
std::string CuesText(size_t count)
{
    std::string text = "<cuelist label=\"Big\"><cues>";
    for (size_t cue = 0; cue < count; ++cue)
        text += "<cue number=\"" + std::to_string(cue / 10 + 1) + "." + std::to_string(cue % 10) + "\" />";
    return text + "</cues></cuelist>";
}

// Reading a cuelist of many cues: each cue reports its number and its change
// with its place in the list, so the time grows linearly only while finding
// that place costs no search through the list (a search makes 100,000 cues
// take minutes).
void BM_ReadCues(benchmark::State& state)
{
    const auto count = static_cast<size_t>(state.range(0));
    TiXmlDocument document;
    document.Parse(CuesText(count).c_str());
    QuietManager manager;
    for (auto _ : state) {
        state.PauseTiming();
        auto cuelist = std::make_unique<CCuelist>(nullptr, &manager, nullptr, nullptr, "Big", EObjectType::CueList);
        state.ResumeTiming();
        cuelist->ReadXml(document.RootElement());
        state.PauseTiming();
        if (cuelist->GetCount() != count) {
            state.SkipWithError("not every cue was read");
            break;
        }
        cuelist.reset();
        state.ResumeTiming();
    }
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_ReadCues)->Arg(12500)->Arg(25000)->Arg(50000)->Arg(100000)->Unit(benchmark::kMillisecond)->Complexity();

// Baseline: the same cues' text parsed.
void BM_ParseCuesText(benchmark::State& state)
{
    ParseEachTime(state, CuesText(static_cast<size_t>(state.range(0))));
}
BENCHMARK(BM_ParseCuesText)->Arg(12500)->Arg(25000)->Arg(50000)->Arg(100000)->Unit(benchmark::kMillisecond)->Complexity();

} // namespace

BENCHMARK_MAIN();
