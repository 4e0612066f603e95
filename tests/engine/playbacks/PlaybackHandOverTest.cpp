// How playbacks hand a fixture over as cuelists leave and come back, over the
// program's engine with patched spots, tick by tick against the python
// models of the playbacks (playback_models.py "release" and "takeback"): the
// release of the newer of two LTP cuelists ends on the older one's value, a
// fader-start fader raised during its release takes its cuelist back, and Go
// during a release runs the next cue.
#include "../PatchedEngineRig.h"
#include "PlaybackRig.h"
#include "engine/cues/Cue.h"
#include "engine/cues/CueChange.h"
#include "engine/cues/CueManager.h"
#include "engine/cues/CueStream.h"
#include "engine/cues/CueTarget.h"
#include "engine/cues/Cuelist.h"
#include "engine/fixtures/AttributeSources.h"
#include "engine/fixtures/AttributeStacks.h"
#include "engine/fixtures/FixtureSub.h"
#include "engine/fixtures/SourceContribution.h"
#include "engine/playbacks/Playback.h"
#include "engine/playbacks/PlaybackManager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

using enginetest::TestEngine;

namespace {

constexpr const char* kSpot = "\"Test Fixtures\" \"Spot 16\" \"-\" \"-1\"";
constexpr uint32_t kDimmer = 3;
constexpr uint32_t kZoom = 9;

// What the fixture shows of a feature, merged as the fixture merges its
// contributions (no programmer here).
float Shown(CFixtureSub* fixture, uint32_t feature)
{
    const CAttributeSources* stack = fixture->GetStacks().Find(static_cast<int32_t>(feature));
    if (!stack || stack->GetQueue().empty())
        return fixture->GetDefaultValue(static_cast<int32_t>(feature)).GetFloat();
    const auto& queue = stack->GetQueue();
    float result = queue.front().value.GetFloat();
    if (CAttributeSources::IsHtpAttribute(stack->GetAttribute()))
        for (size_t i = 1; i < queue.size() && queue[i - 1].precedence != SourcePrecedence::Ltp; ++i)
            result = std::max(result, queue[i].value.GetFloat());
    return result;
}

std::string Text(float value)
{
    char text[32];
    std::snprintf(text, sizeof(text), "%.9g", static_cast<double>(value));
    return text;
}

class PlaybackHandOver : public ::testing::Test
{
protected:
    void SetUp() override
    {
        engine = std::make_unique<TestEngine>(
            enginetest::PatchedPartMaker(patched, {EPartSlot::SelectionCuelist, EPartSlot::SelectionPlayback,
                                                   EPartSlot::CueManager, EPartSlot::PlaybackManager}),
            false);
        enginetest::PostFixtures(*engine, kSpot, 1);
        for (int i = 0; i < 200 && !enginetest::FixturesPatched(patched, 1); ++i)
            engine->RunTick();
        ASSERT_EQ(patched.fixtures->GetCount(), 1);
        fixture = patched.fixtures->GetFixture(0);
        cues = engine->GetCueManager();
        playbacks = engine->GetPlaybackManager();
        playbacks->Clear();
    }
    void TearDown() override { engine.reset(); }

    // A cuelist of one target (the spot) with one cue per list of values.
    CCuelist* MakeCuelist(const std::string& label, const std::vector<std::vector<std::pair<uint32_t, float>>>& cueValues,
                          double fade, double release)
    {
        CCuelist* cuelist = cues->CreateCuelist(label, -1, false);
        cuelist->AddTargetOfFixture(fixture, true);
        cuelist->SetReleaseTime(CTime(release), true);
        for (const auto& values : cueValues) {
            CCue* cue = cuelist->AddCue(-1, false, true);
            cue->SetDelay(CTime(), true);
            cue->SetFadeIn(CTime(fade), true);
            cue->SetFadeOut(CTime(fade), true);
            for (const auto& [feature, value] : values)
                cue->GetStream(0)->GetOrAddChange(feature, true)->SetValue(CArgument::CArgumentOfFloat(value));
        }
        return cuelist;
    }

    void Ticks(int count)
    {
        for (int i = 0; i < count; ++i)
            engine->RunTick();
    }

    std::vector<std::string> Model(const std::string& arguments) { return playbacktest::RunModel(arguments); }

    enginetest::PatchedParts patched;
    std::unique_ptr<TestEngine> engine;
    CCueManager* cues = nullptr;
    CPlaybackManager* playbacks = nullptr;
    CFixtureSub* fixture = nullptr;
};

TEST_F(PlaybackHandOver, ReleasingTheNewerOfTwoLtpCuelistsEndsOnTheOlderOnesValue)
{
    CCuelist* older = MakeCuelist("Older", {{{kDimmer, 0.2f}}}, 0.0, 1.0);
    CCuelist* newer = MakeCuelist("Newer", {{{kDimmer, 0.8f}}}, 0.0, 1.0);
    CPlayback* first = playbacks->GetPlayback(0, 0);
    CPlayback* second = playbacks->GetPlayback(0, 1);
    first->AssignCuelist(older);
    second->AssignCuelist(newer);
    first->SetLevel(1.0f);
    second->SetLevel(1.0f);
    first->Go();
    engine->RunTick();
    second->Go();
    Ticks(3);
    ASSERT_EQ(Text(Shown(fixture, kDimmer)), "0.800000012");

    second->Release();
    const int ticks = 50;
    const std::vector<std::string> model = Model("release 0.2 0.8 1 0.025 " + std::to_string(ticks));
    ASSERT_EQ(model.size(), static_cast<size_t>(ticks));
    // One tick's fade step over the 1 s release: 0.6 / 40.
    const float step = 0.6f / 40.0f;
    float before = Shown(fixture, kDimmer);
    for (int k = 0; k < ticks; ++k) {
        engine->RunTick();
        const float now = Shown(fixture, kDimmer);
        EXPECT_EQ(Text(now), model[static_cast<size_t>(k)]) << "tick " << k + 1;
        EXPECT_LE(std::fabs(now - before), step * 1.0001f) << "tick " << k + 1;
        before = now;
    }
    EXPECT_EQ(newer->GetState(), static_cast<uint32_t>(CCuelist::Stopped));
    EXPECT_EQ(older->GetState(), static_cast<uint32_t>(CCuelist::Paused));
}

// Below full level the fader scales the dimmer, the cuelist's dominant
// feature: the release still ends on what the older cuelist shows, with no
// tick moving further than one step of the release's fade, also when the
// value underneath stands above the level.
TEST_F(PlaybackHandOver, ReleasingBelowFullLevelEndsOnTheValueUnderneath)
{
    const struct
    {
        float under;
        float value;
        float level;
    } rows[] = {{0.2f, 0.8f, 0.5f}, {0.6f, 0.8f, 0.25f}, {0.3f, 0.3f, 0.75f}};
    int32_t position = 0;
    for (const auto& row : rows) {
        const std::string name = Text(row.under) + " " + Text(row.value) + " " + Text(row.level);
        SCOPED_TRACE(name);
        CCuelist* older = MakeCuelist("Older " + name, {{{kDimmer, row.under}}}, 0.0, 1.0);
        CCuelist* newer = MakeCuelist("Newer " + name, {{{kDimmer, row.value}}}, 0.0, 1.0);
        CPlayback* first = playbacks->GetPlayback(0, position++);
        CPlayback* second = playbacks->GetPlayback(0, position++);
        first->AssignCuelist(older);
        second->AssignCuelist(newer);
        first->SetLevel(1.0f);
        second->SetLevel(row.level);
        first->Go();
        engine->RunTick();
        second->Go();
        Ticks(3);
        const float shown = Shown(fixture, kDimmer);
        ASSERT_NEAR(shown, row.level * row.value, 1e-6f);

        second->Release();
        const int ticks = 50;
        const std::vector<std::string> model = Model("release_level " + Text(row.under) + " " + Text(row.value) +
                                                     " " + Text(row.level) + " 1 0.025 " + std::to_string(ticks));
        ASSERT_EQ(model.size(), static_cast<size_t>(ticks));
        // One tick's fade step over the 1 s release.
        const float step = std::fabs(row.under - shown) / 40.0f;
        float before = shown;
        for (int k = 0; k < ticks; ++k) {
            engine->RunTick();
            const float now = Shown(fixture, kDimmer);
            // The engine fades the value the level then scales, the model
            // what the fixture shows: the two differ in the last bits only.
            EXPECT_NEAR(now, std::stof(model[static_cast<size_t>(k)]), 2e-6f) << "tick " << k + 1;
            EXPECT_LE(std::fabs(now - before), step * 1.0001f + 1e-6f) << "tick " << k + 1;
            before = now;
        }
        EXPECT_EQ(newer->GetState(), static_cast<uint32_t>(CCuelist::Stopped));
        EXPECT_EQ(Text(Shown(fixture, kDimmer)), Text(row.under));
        first->Stop();
        engine->RunTick();
    }
}

TEST_F(PlaybackHandOver, AFaderStartFaderRaisedDuringItsReleaseTakesItsCuelistBack)
{
    CCuelist* cuelist = MakeCuelist("Take back", {{{kDimmer, 1.0f}, {kZoom, 0.8f}}}, 0.25, 1.0);
    CPlayback* fader = playbacks->GetPlayback(0, 0);
    fader->AssignCuelist(cuelist);
    fader->SetFaderStart(true);
    fader->SetLevel(1.0f);
    EXPECT_EQ(cuelist->GetState(), static_cast<uint32_t>(CCuelist::Playing));
    Ticks(20);
    ASSERT_EQ(Text(Shown(fixture, kZoom)), "0.800000012");

    const std::string home = Text(fixture->GetDefaultValue(static_cast<int32_t>(kZoom)).GetFloat());
    const int raise = 16;
    const int ticks = 40;
    const std::vector<std::string> model =
        Model("takeback 0.8 " + home + " 0.25 1 " + std::to_string(raise) + " 0.025 " + std::to_string(ticks));
    ASSERT_EQ(model.size(), static_cast<size_t>(ticks));
    fader->SetLevel(0.0f);
    EXPECT_EQ(cuelist->GetState(), static_cast<uint32_t>(CCuelist::Releasing));
    for (int k = 1; k <= ticks; ++k) {
        if (k == raise) {
            fader->SetLevel(1.0f);
            EXPECT_EQ(cuelist->GetState(), static_cast<uint32_t>(CCuelist::Playing)) << "taken back";
        }
        engine->RunTick();
        EXPECT_EQ(Text(Shown(fixture, kZoom)), model[static_cast<size_t>(k - 1)]) << "tick " << k;
    }
    // The release is over for good: the cuelist stays with the fader up.
    Ticks(60);
    EXPECT_NE(cuelist->GetState(), static_cast<uint32_t>(CCuelist::Stopped));
    EXPECT_EQ(cuelist->GetReleaseCue(), nullptr);
    EXPECT_EQ(Text(Shown(fixture, kDimmer)), "1");
    EXPECT_EQ(Text(Shown(fixture, kZoom)), "0.800000012");
}

TEST_F(PlaybackHandOver, GoDuringAReleaseRunsTheNextCue)
{
    CCuelist* cuelist = MakeCuelist("Next", {{{kZoom, 0.2f}}, {{kZoom, 0.6f}}}, 0.5, 2.0);
    CPlayback* fader = playbacks->GetPlayback(0, 0);
    fader->AssignCuelist(cuelist);
    fader->SetLevel(1.0f);
    fader->Go();
    Ticks(30);
    fader->Release();
    Ticks(10);
    ASSERT_EQ(cuelist->GetState(), static_cast<uint32_t>(CCuelist::Releasing));
    const float left = Shown(fixture, kZoom);

    fader->Go();
    EXPECT_EQ(cuelist->GetState(), static_cast<uint32_t>(CCuelist::Playing));
    EXPECT_EQ(cuelist->GetCurrentIndex(), 1);
    // From where the release left the zoom to cue 2's value over its 0.5 s.
    float before = left;
    for (int k = 1; k <= 20; ++k) {
        engine->RunTick();
        const float now = Shown(fixture, kZoom);
        const float expected = left + (0.6f - left) * static_cast<float>(k) / 20.0f;
        EXPECT_NEAR(now, expected, 1e-5f) << "tick " << k;
        EXPECT_LE(std::fabs(now - before), std::fabs(0.6f - left) / 20.0f + 1e-5f) << "tick " << k;
        before = now;
    }
    Ticks(10);
    EXPECT_EQ(Text(Shown(fixture, kZoom)), "0.600000024");
    EXPECT_EQ(cuelist->GetState(), static_cast<uint32_t>(CCuelist::Paused));
}

} // namespace
