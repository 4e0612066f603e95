// The playbacks' part of an engine tick when the cues take their values from
// palettes: the busy show of 200 cuelists on 200 fader playbacks driving 512
// patched heads (4 targets each, the second cue fading Dimmer, Colour RGB
// and Position over a long time, so every tick is mid-fade), once with the
// cues' own values (the baseline, in the same run) and once with every cue
// change referring to one of 8 palettes of 256 streams, each stream bound
// to a head by label. Half the targets find a stream of their own head, the
// others fall back to the palette's first stream. Measured: the cue
// manager's tick (with its palette refresh) and the playback manager's tick,
// through the program's engine. Goal: with palettes at most 1.5 times the
// baseline per tick.
#include "engine/Engine.h"
#include "engine/PatchedEngineRig.h"
#include "engine/cues/Cue.h"
#include "engine/cues/CueChange.h"
#include "engine/cues/CueManager.h"
#include "engine/cues/CueStream.h"
#include "engine/cues/Cuelist.h"
#include "engine/fixtures/Fixture.h"
#include "engine/fixtures/FixtureManager.h"
#include "engine/palettes/Palette.h"
#include "engine/palettes/PaletteManager.h"
#include "engine/palettes/PaletteStream.h"
#include "engine/playbacks/Playback.h"
#include "engine/playbacks/PlaybackBank.h"
#include "engine/playbacks/PlaybackManager.h"
#include "engine/universes/UniverseManager.h"
#include "utils/colour/ColourValue.h"
#include "utils/fixtures/FixtureAddress.h"
#include "utils/fixtures/PersReference.h"
#include "utils/geometry/Coordinate.h"

#include <benchmark/benchmark.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int32_t kFixtures = 512;
constexpr int32_t kCuelists = 200;
constexpr int32_t kTargets = 4;
constexpr int32_t kPalettes = 8;
constexpr int32_t kStreamsPerPalette = 256;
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

// The three values of a change at fraction x: a dimmer, a colour and a position.
void SetValues(uint32_t feature, float x, const std::function<void(const CArgument&)>& set)
{
    switch (feature) {
    case kDimmer:
        set(CArgument::CArgumentOfFloat(x));
        break;
    case kColourRgb:
        set(CArgument::CArgumentOfColour(Colour(x, 1.0f - x, 0.5f)));
        break;
    default:
        set(CArgument::CArgumentOfCoordinate(CCoordinate(x, 1.0f - x)));
        break;
    }
}

class Show
{
public:
    explicit Show(bool fromPalettes)
    {
        engine = std::make_unique<enginetest::TestEngine>(
            [this](EPartSlot slot, CEngine& owner) {
                CPartSlot part;
                if (patched.BuildPatchPart(slot, owner, part))
                    return part;
                switch (slot) {
                case EPartSlot::CueManager:
                case EPartSlot::PlaybackManager:
                case EPartSlot::PaletteManager:
                case EPartSlot::SelectionCuelist:
                case EPartSlot::SelectionPlayback:
                case EPartSlot::SelectionPalette:
                    return enginetest::TestEngine::MakeProgramPart(slot, owner);
                default:
                    return part;
                }
            },
            false);
        engine->SetProxy(&receiver);
        cues = engine->GetCueManager();
        playbacks = engine->GetPlaybackManager();
        palettes = engine->GetPaletteManager();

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
            fixture->SetLabel("Head " + std::to_string(i + 1), true);
            heads.push_back(fixture);
        }

        // Palette p holds the heads from p * 256 on, wrapping; its values
        // are those the fading cue's own values would be.
        for (int32_t p = 0; p < kPalettes; ++p) {
            CPalette* palette = palettes->GetPalette(static_cast<uint64_t>(p));
            for (int32_t s = 0; s < kStreamsPerPalette; ++s) {
                CFixture* fixture = heads[static_cast<size_t>((p * kStreamsPerPalette + s) % kFixtures)];
                CPaletteStream* stream = palette->AddStream(fixture->GetLabel(), -1, true);
                bound += stream->GetFixture() == fixture ? 1 : 0;
                for (uint32_t feature : {kDimmer, kColourRgb, kPosition})
                    SetValues(feature, 0.9f, [&](const CArgument& value) {
                        stream->EnsureChange(feature, true)->SetValue(value);
                    });
            }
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
                    for (uint32_t feature : {kDimmer, kColourRgb, kPosition}) {
                        CCueChange* change = stream->GetOrAddChange(feature, true);
                        SetValues(feature, k == 0 ? 0.1f : 0.9f, [&](const CArgument& value) { change->SetValue(value); });
                        if (fromPalettes)
                            change->SetPalette(c % kPalettes);
                    }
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
    }

    // The engine's order for these parts: the cue manager's tick, then the playbacks'.
    [[gnu::noinline]] void Tick()
    {
        cues->ResetFrameFlags(false);
        cues->RefreshPaletteValues();
        playbacks->Tick(false, kPeriod);
    }

    DropBatches receiver;
    enginetest::PatchedParts patched;
    std::unique_ptr<enginetest::TestEngine> engine;
    CCueManager* cues = nullptr;
    CPlaybackManager* playbacks = nullptr;
    CPaletteManager* palettes = nullptr;
    std::vector<CFixture*> heads;
    int bound = 0;
};

Show& ShowOf(bool fromPalettes)
{
    static Show own(false);
    static Show palette(true);
    return fromPalettes ? palette : own;
}

void RunTicks(benchmark::State& state, bool fromPalettes)
{
    Show& show = ShowOf(fromPalettes);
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
    state.counters["bound-streams"] = show.bound;
}

void BM_TickOwnValues(benchmark::State& state)
{
    RunTicks(state, false);
}
BENCHMARK(BM_TickOwnValues)->Unit(benchmark::kMicrosecond);

void BM_TickPaletteValues(benchmark::State& state)
{
    RunTicks(state, true);
}
BENCHMARK(BM_TickPaletteValues)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
