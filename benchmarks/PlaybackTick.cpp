// The playbacks' part of an engine tick on a busy show: 200 cuelists on 200
// fader playbacks (25 banks) driving 512 patched heads, each cuelist with 4
// targets whose second cue fades Dimmer, Colour RGB and Position over a
// long time, so every tick of the run is mid-fade. Measured: the cue
// manager's reset and the playback manager's tick, through the program's
// engine (notifications relayed and queued, delivered to a receiver every
// 64 ticks). Baseline in the same run: the same contributions handed
// straight to the fixtures' stacks in a loop. Reported beside them: the
// fixture manager's tick over the result of each playback tick (the
// playbacks' tick before it untimed), and GetOutputLevel over 512
// playbacks with one solo held. Goal: reset and tick within 0.5 ms median
// on one core.
#include "engine/Engine.h"
#include "engine/PatchedEngineRig.h"
#include "engine/cues/Cue.h"
#include "engine/cues/CueChange.h"
#include "engine/cues/CueManager.h"
#include "engine/cues/CueStream.h"
#include "engine/cues/CueTarget.h"
#include "engine/cues/Cuelist.h"
#include "engine/fixtures/Fixture.h"
#include "engine/fixtures/FixtureManager.h"
#include "engine/playbacks/Playback.h"
#include "engine/playbacks/PlaybackBank.h"
#include "engine/playbacks/PlaybackManager.h"
#include "engine/universes/UniverseManager.h"
#include "utils/colour/ColourValue.h"
#include "utils/fixtures/FixtureAddress.h"
#include "utils/fixtures/PersReference.h"
#include "utils/geometry/Coordinate.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace {

constexpr int32_t kFixtures = 512;
constexpr int32_t kCuelists = 200;
constexpr int32_t kTargets = 4;
constexpr int32_t kHeadChannels = 24;
constexpr int32_t kHeadsPerUniverse = 21;
constexpr uint32_t kPosition = 0;
constexpr uint32_t kDimmer = 3;
constexpr uint32_t kColourRgb = 14;
constexpr double kPeriod = 0.025;

const char* const kHead = "\"Test Units B\" \"Rig Head\" \"-\" \"-1\"";

class DropBatches : public CBatchReceiver
{
public:
    void Receive(const CMacroBatch& batch) override { macros += batch.GetCount(); }
    long macros = 0;
};

CColourValue Colour(float red, float green, float blue)
{
    CColourValue colour;
    colour.SetRed(red);
    colour.SetGreen(green);
    colour.SetBlue(blue);
    return colour;
}

class Show
{
public:
    Show()
    {
        engine = std::make_unique<enginetest::TestEngine>(
            [this](EPartSlot slot, CEngine& owner) {
                CPartSlot part;
                if (patched.BuildPatchPart(slot, owner, part))
                    return part;
                switch (slot) {
                case EPartSlot::CueManager:
                case EPartSlot::PlaybackManager:
                case EPartSlot::SelectionCuelist:
                case EPartSlot::SelectionPlayback:
                    return enginetest::TestEngine::MakeProgramPart(slot, owner);
                default:
                    return part;
                }
            },
            false);
        engine->SetProxy(&receiver);
        cues = engine->GetCueManager();
        playbacks = engine->GetPlaybackManager();

        const int32_t universes = (kFixtures + kHeadsPerUniverse - 1) / kHeadsPerUniverse;
        while (patched.universes->GetCount() < static_cast<uint32_t>(universes))
            patched.universes->Add(false);
        CPersReference head;
        head.SetText(kHead, patched.library->Get(), false);
        for (int32_t i = 0; i < kFixtures; ++i) {
            CFixture* fixture = patched.fixtures->AddFixture(head, "", -1, true);
            fixture->SetAddress(CFixtureAddress(static_cast<uint8_t>(i / kHeadsPerUniverse),
                                                static_cast<uint16_t>(1 + (i % kHeadsPerUniverse) * kHeadChannels)),
                                true);
            heads.push_back(fixture);
        }

        playbacks->Clear();
        while (playbacks->GetBankCount(0) < kCuelists / CPlaybackBank::kPlaybackCount)
            playbacks->AddBank(0, 0, true);
        for (int32_t c = 0; c < kCuelists; ++c) {
            CCuelist* cuelist = cues->CreateCuelist("Fade " + std::to_string(c + 1), -1, true);
            for (int32_t t = 0; t < kTargets; ++t)
                cuelist->AddTargetOfFixture(heads[static_cast<size_t>((c * kTargets + t) % kFixtures)], true);
            for (int32_t k = 0; k < 2; ++k) {
                CCue* cue = cuelist->AddCue(-1, false, true);
                cue->SetFadeIn(CTime(k == 0 ? 0.0 : 1000.0), true);
                cue->SetFadeOut(CTime(k == 0 ? 0.0 : 1000.0), true);
                for (int32_t t = 0; t < kTargets; ++t) {
                    CCueStream* stream = cue->GetStream(static_cast<uint32_t>(t));
                    const float x = k == 0 ? 0.1f : 0.9f;
                    stream->GetOrAddChange(kDimmer, true)->SetValue(CArgument::CArgumentOfFloat(x));
                    stream->GetOrAddChange(kColourRgb, true)
                        ->SetValue(CArgument::CArgumentOfColour(Colour(x, 1.0f - x, 0.5f)));
                    stream->GetOrAddChange(kPosition, true)
                        ->SetValue(CArgument::CArgumentOfCoordinate(CCoordinate(x, 1.0f - x)));
                }
            }
            CPlayback* playback = playbacks->GetPlayback(0, c);
            playback->AssignCuelist(cuelist);
            playback->SetLevel(1.0f);
            playback->Go();
        }
        Tick();
        for (int32_t c = 0; c < kCuelists; ++c)
            playbacks->GetPlayback(0, c)->Go();
        for (int i = 0; i < 40; ++i)
            Tick();
        // What every target hands its fixture now, for the baseline.
        for (int32_t c = 0; c < kCuelists; ++c) {
            CCuelist* cuelist = cues->GetCuelist(c);
            for (int32_t t = 0; t < kTargets; ++t) {
                CCueTarget* target = cuelist->GetTarget(t);
                for (uint32_t feature : {kDimmer, kColourRgb, kPosition})
                    if (const CArgument* value = target->FindValue(feature))
                        contributions.push_back({target, target->GetFixture(), static_cast<int32_t>(feature), *value});
            }
        }
    }

    // The engine's order for these two parts.
    [[gnu::noinline]] void Tick()
    {
        cues->ResetFrameFlags(false);
        playbacks->Tick(false, kPeriod);
    }

    struct Contribution
    {
        CEnginePart* source;
        CFixtureSub* fixture;
        int32_t attribute;
        CArgument value;
    };

    DropBatches receiver;
    enginetest::PatchedParts patched;
    std::unique_ptr<enginetest::TestEngine> engine;
    CCueManager* cues = nullptr;
    CPlaybackManager* playbacks = nullptr;
    std::vector<CFixture*> heads;
    std::vector<Contribution> contributions;
};

Show& TheShow()
{
    static Show show;
    return show;
}

void BM_PlaybackTick(benchmark::State& state)
{
    Show& show = TheShow();
    int64_t ticks = 0;
    for (auto _ : state) {
        show.Tick();
        if (++ticks % 64 == 0) {
            state.PauseTiming();
            show.engine->DeliverToProxy();
            state.ResumeTiming();
        }
    }
    state.counters["mid-fade"] = show.cues->GetCuelist(0)->GetState() == CCuelist::Playing ? 1 : 0;
    state.counters["contributions"] = static_cast<double>(show.contributions.size());
}
BENCHMARK(BM_PlaybackTick)->Unit(benchmark::kMicrosecond);

// The baseline: the same contributions straight into the stacks.
void BM_ContributionsStraightToStacks(benchmark::State& state)
{
    Show& show = TheShow();
    for (auto _ : state)
        for (const Show::Contribution& c : show.contributions)
            c.fixture->ApplySource(c.source, c.attribute, c.value, c.value, 1);
}
BENCHMARK(BM_ContributionsStraightToStacks)->Unit(benchmark::kMicrosecond);

// The fixtures' tick over what one playback tick handed them: every
// iteration first runs the playbacks' tick (not timed), so every head has
// new dimmer, colour and position values to resolve and send.
void BM_FixtureManagerTickOverTheResult(benchmark::State& state)
{
    Show& show = TheShow();
    int64_t ticks = 0;
    for (auto _ : state) {
        state.PauseTiming();
        show.Tick();
        if (++ticks % 64 == 0)
            show.engine->DeliverToProxy();
        state.ResumeTiming();
        show.patched.fixtures->Tick(kPeriod);
    }
    state.counters["mid-fade"] = show.cues->GetCuelist(0)->GetState() == CCuelist::Playing ? 1 : 0;
}
BENCHMARK(BM_FixtureManagerTickOverTheResult)->Unit(benchmark::kMicrosecond);

void BM_OutputLevelOf512WithOneSolo(benchmark::State& state)
{
    Show& show = TheShow();
    CPlaybackManager* manager = show.playbacks;
    while (manager->GetBankCount(0) < 32)
        manager->AddBank(0, 0, true);
    while (manager->GetBankCount(1) < 32)
        manager->AddBank(1, 0, true);
    manager->GetPlayback(1, 77)->SetSolo(true);
    std::vector<CPlayback*> all;
    for (int32_t kind = 0; kind < 2; ++kind)
        for (int32_t n = 0; n < 256; ++n)
            all.push_back(manager->GetPlayback(kind, n));
    for (auto _ : state) {
        float sum = 0.0f;
        for (const CPlayback* playback : all)
            sum += playback->GetOutputLevel();
        benchmark::DoNotOptimize(sum);
    }
    manager->GetPlayback(1, 77)->SetSolo(false);
}
BENCHMARK(BM_OutputLevelOf512WithOneSolo)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
