// A cuelist's fade on a fader, read where the light is made: the DMX bytes
// of a spot's 16-bit dimmer, an LED's colour mix and a moving head's 16-bit
// pan and tilt, tick by tick, against the python model of the fade, the
// level scaling and the DMX conversions; two cuelists on one dimmer merged
// by their precedence; the fader let down releasing the cuelist; and one
// frame on loopback read back by tshark's Art-Net dissector.
#include "../EndToEndRig.h"
#include "../network/PacketCapture.h"
#include "PlaybackRig.h"
#include "engine/Macro.h"
#include "engine/cues/Cue.h"
#include "engine/cues/CueChange.h"
#include "engine/cues/CueStream.h"
#include "engine/cues/CueTarget.h"
#include "engine/fixtures/Fixture.h"
#include "engine/fixtures/FixtureManager.h"
#include "engine/fixtures/SourceContribution.h"
#include "engine/universes/Universe.h"
#include "engine/vocabulary/ObjectType.h"
#include "utils/colour/ColourRgba.h"
#include "utils/colour/ColourValue.h"
#include "utils/geometry/Coordinate.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using enginetest::TestEngine;

namespace {

constexpr const char* kSpot = "\"Test Units A\" \"CMY Spot\" \"-\" \"-1\"";
constexpr const char* kLed = "\"Test Units A\" \"LED RGBWAU\" \"-\" \"-1\"";
constexpr const char* kHead = "\"Test Units A\" \"Moving Head\" \"-\" \"-1\"";
constexpr uint32_t kPosition = 0;
constexpr uint32_t kDimmer = 3;
constexpr uint32_t kColourRgb = 14;
constexpr int kTicks = 100;

CArgument Colour(uint8_t red, uint8_t green, uint8_t blue)
{
    return CArgument::CArgumentOfColour(CColourValue::CColourValueOfRgba(CColourRgba(red, green, blue)));
}

CArgument Point(float x, float y)
{
    return CArgument::CArgumentOfCoordinate(CCoordinate(x, y));
}

class PlaybackFadeDmx : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Before the engine, so that its Art-Net socket lives in the private network.
        wireMissing = enginetest::EnterCaptureNetwork();
        engine = std::make_unique<TestEngine>(
            enginetest::PatchedPartMaker(patched, {EPartSlot::SelectionFixture, EPartSlot::SelectionCuelist,
                                                   EPartSlot::SelectionPlayback, EPartSlot::CueManager,
                                                   EPartSlot::PlaybackManager,
                                                   EPartSlot::ArtNetManager}),
            false);
        for (const char* personality : {kSpot, kLed, kHead})
            enginetest::PostFixtures(*engine, personality, 1);
        ASSERT_TRUE(enginetest::TickUntil(*engine, [&] {
            if (patched.fixtures->GetCount() < 3)
                return false;
            return patched.fixtures->GetFixture(0)->GetUnit(EUnitSlot::Intensity) &&
                   patched.fixtures->GetFixture(1)->GetUnit(EUnitSlot::Colour) &&
                   patched.fixtures->GetFixture(2)->GetUnit(EUnitSlot::Position);
        }));
        for (int32_t i = 0; i < 3; ++i) {
            fixtures[i] = patched.fixtures->GetFixture(i);
            starts[i] = fixtures[i]->GetAddress().GetStartChannel();
        }
        // The LED has no dimmer channel: its colour is dimmed by a virtual one.
        fixtures[1]->SetVirtualDimmer(true, false);
        universe = patched.universes->GetUniverse(0);
        cues = engine->GetCueManager();
        playbacks = engine->GetPlaybackManager();
        playbacks->Clear();
    }
    void TearDown() override { engine.reset(); }

    // The channel's byte (1-based, as patched).
    int Byte(uint32_t channel) const { return universe->GetLevel(static_cast<int32_t>(channel) - 1); }

    // The bytes the model lists: spot dimmer coarse and fine, LED red, green,
    // blue and red fine, head pan and tilt coarse and fine.
    std::string Line() const
    {
        const uint32_t spot = starts[0];
        const uint32_t led = starts[1];
        const uint32_t head = starts[2];
        const uint32_t channels[] = {spot, spot + 1, led, led + 1, led + 2, led + 6, head, head + 1, head + 2, head + 3};
        std::string line;
        for (uint32_t channel : channels)
            line += (line.empty() ? "" : " ") + std::to_string(Byte(channel));
        return line;
    }

    // One cue of the road: the spot's dimmer, the LED's colour (at full on
    // its own virtual dimmer) and the head's position.
    CCue* AddCue(CCuelist* cuelist, float dimmer, const CArgument& colour, const CArgument& position)
    {
        CCue* cue = cuelist->AddCue(-1, false, false);
        cue->GetStream(0)->GetOrAddChange(kDimmer, true)->SetValue(CArgument::CArgumentOfFloat(dimmer));
        cue->GetStream(1)->GetOrAddChange(kDimmer, true)->SetValue(CArgument::CArgumentOfFloat(1.0f));
        cue->GetStream(1)->GetOrAddChange(kColourRgb, true)->SetValue(colour);
        cue->GetStream(2)->GetOrAddChange(kPosition, true)->SetValue(position);
        return cue;
    }

    void Assign(int32_t number, const std::string& label)
    {
        // As the user interface assigns a cuelist to a fader.
        CMacro assign(EObjectType::PlaybackFader, 311);
        assign.SetIndex0(0);
        assign.SetIndex1(number);
        assign.SetValue(CArgument::CArgumentOfString(label));
        enginetest::PostMacro(*engine, assign);
        engine->RunTick();
    }

    // Each tick's bytes against the model's lines; the tick each fade ends on.
    // A cue gone to counts its delay first: the output stays as it was.
    void ExpectDelay(double seconds, const char* stage)
    {
        const std::string before = Line();
        const int ticks = static_cast<int>(seconds / 0.025 + 0.5);
        for (int k = 0; k < ticks; ++k) {
            engine->RunTick();
            EXPECT_EQ(Line(), before) << stage << ", delay tick " << k + 1;
        }
    }

    void ExpectTicks(const std::vector<std::string>& model, const char* stage)
    {
        ASSERT_EQ(model.size(), static_cast<size_t>(kTicks)) << stage;
        for (int k = 0; k < kTicks; ++k) {
            engine->RunTick();
            EXPECT_EQ(Line(), model[static_cast<size_t>(k)]) << stage << ", tick " << k + 1;
        }
    }

    std::string wireMissing;
    enginetest::PatchedParts patched;
    std::unique_ptr<TestEngine> engine;
    CCueManager* cues = nullptr;
    CPlaybackManager* playbacks = nullptr;
    CUniverse* universe = nullptr;
    CFixture* fixtures[3] = {};
    uint32_t starts[3] = {};
};

TEST_F(PlaybackFadeDmx, AFaderFadesMergesAndReleasesByteForByteAsTheModelSays)
{
    CCuelist* road = cues->CreateCuelist("Road", -1, false);
    road->SetPrecedence(SourcePrecedence::Htp);
    for (CFixture* fixture : fixtures)
        ASSERT_NE(road->AddTargetOfFixture(fixture, false), nullptr);
    road->SetReleaseTime(CTime(1.0), true);
    CCue* first = AddCue(road, 0.2f, Colour(255, 0, 0), Point(-0.5f, -0.5f));
    CCue* up = AddCue(road, 0.8f, Colour(0, 128, 255), Point(0.5f, 0.25f));
    CCue* down = AddCue(road, 0.2f, Colour(0, 128, 255), Point(0.5f, 0.25f));
    for (CCue* cue : {first, up, down}) {
        cue->SetDelay(CTime(cue == first ? 0.0 : 0.5), true);
        cue->SetFadeIn(CTime(cue == first ? 0.0 : 2.0), true);
        cue->SetFadeOut(CTime(cue == first ? 0.0 : 5.0), true);
    }
    Assign(0, "Road");
    CPlayback* fader = playbacks->GetPlayback(0, 0);
    ASSERT_EQ(fader->GetCuelist(), road);
    fader->SetFaderStart(true);
    fader->SetLevel(0.5f);
    engine->RunTick();
    const std::vector<std::string> still = playbacktest::RunModel("road 0.025 1 0.5 0.2:0.2/255,0,0:255,0,0/"
                                                                  "-0.5,-0.5:-0.5,-0.5/0/0");
    ASSERT_EQ(still.size(), 1u);
    EXPECT_EQ(Line(), still[0]) << "raising the fader from 0 went to the first cue";

    // Up: the dimmer rises over the fade-in, the colour mixes and the head
    // moves over the same 2 s once the cue has counted its 0.5 s of delay,
    // so all three end on the 80th tick after it.
    fader->ButtonSecondary(false, false);
    ExpectDelay(0.5, "up");
    const std::vector<std::string> rising =
        playbacktest::RunModel("road 0.025 100 0.5 0.2:0.8/255,0,0:0,128,255/-0.5,-0.5:0.5,0.25/2/5");
    ExpectTicks(rising, "up");
    EXPECT_NE(rising[78], rising[79]);
    EXPECT_EQ(rising[79], rising[99]) << "the fade ends on the 80th tick";

    // Down: the dimmer falls over the fade-out, 5 s, so past the ticks here.
    fader->ButtonSecondary(false, false);
    ExpectDelay(0.5, "down");
    const std::vector<std::string> falling =
        playbacktest::RunModel("road 0.025 100 0.5 0.8:0.2/0,128,255:0,128,255/0.5,0.25:0.5,0.25/2/5");
    ExpectTicks(falling, "down");
    for (int k = 0; k < 100; ++k)
        engine->RunTick();
    const std::vector<std::string> fallen =
        playbacktest::RunModel("road 0.025 200 0.5 0.8:0.2/0,128,255:0,128,255/0.5,0.25:0.5,0.25/2/5");
    ASSERT_EQ(fallen.size(), 200u);
    EXPECT_NE(fallen[198], fallen[199]);
    EXPECT_EQ(Line(), fallen[199]) << "the fade-out ends on the 200th tick";

    // A second cuelist on the spot's dimmer, latest-takes-precedence (the
    // first is highest-takes-precedence): the stacks give the higher of the two.
    CCuelist* over = cues->CreateCuelist("Over", -1, false);
    over->SetPrecedence(SourcePrecedence::Ltp);
    ASSERT_NE(over->AddTargetOfFixture(fixtures[0], false), nullptr);
    CCue* only = over->AddCue(-1, false, false);
    only->GetStream(0)->GetOrAddChange(kDimmer, true)->SetValue(CArgument::CArgumentOfFloat(0.6f));
    only->SetFadeIn(CTime(0.0), true);
    Assign(1, "Over");
    CPlayback* second = playbacks->GetPlayback(0, 1);
    ASSERT_EQ(second->GetCuelist(), over);
    second->SetFaderStart(true);
    struct Case
    {
        float level;
        const char* model;
    } const merges[] = {{1.0f, "merge 0.1 0.6"}, {0.1f, "merge 0.1 0.06"}, {0.5f, "merge 0.1 0.3"}};
    for (const Case& merge : merges) {
        second->SetLevel(merge.level);
        enginetest::RunTicks(*engine, 2);
        const std::vector<std::string> expected = playbacktest::RunModel(merge.model);
        ASSERT_EQ(expected.size(), 1u);
        EXPECT_EQ(std::to_string(Byte(starts[0])) + " " + std::to_string(Byte(starts[0] + 1)), expected[0])
            << merge.model;
    }

    // One frame on the wire holds the bytes the universe holds.
    if (wireMissing.empty()) {
        enginetest::ArtNetToLoopback(patched);
        nettest::PacketCapture capture;
        ASSERT_TRUE(capture.Start("udp port 6454"));
        ASSERT_TRUE(enginetest::TickAndWaitForOpDmx(*engine, capture, 3));
        capture.Stop();
        const auto payloads = capture.Fields(std::string("-Y '") + enginetest::kUniverseZero + "'", {"udp.payload"});
        ASSERT_FALSE(payloads.empty());
        const std::string& last = payloads.back();
        const uint32_t led = starts[1];
        for (uint32_t channel : {starts[0], starts[0] + 1, led, led + 1, led + 2, starts[2], starts[2] + 3}) {
            const size_t at = 36 + 2 * (channel - 1);
            ASSERT_GE(last.size(), at + 2);
            EXPECT_EQ(std::stoi(last.substr(at, 2), nullptr, 16), Byte(channel)) << "channel " << channel;
        }
        const std::vector<std::string> merged = playbacktest::RunModel("merge 0.1 0.3");
        EXPECT_EQ(std::to_string(std::stoi(last.substr(36 + 2 * (starts[0] - 1), 2), nullptr, 16)),
                  merged[0].substr(0, merged[0].find(' ')));
    } else {
        std::printf("[ SKIPPED  ] the wire: %s\n", wireMissing.c_str());
    }

    // The fader let down: the cuelist releases over its release time, 40 ticks.
    fader->SetLevel(0.0f);
    EXPECT_EQ(road->GetState(), CCuelist::Releasing);
    int released = 0;
    for (int k = 1; k <= 60 && released == 0; ++k) {
        engine->RunTick();
        if (road->GetState() == CCuelist::Stopped)
            released = k;
    }
    EXPECT_EQ(released, 40);
    const std::vector<std::string> alone = playbacktest::RunModel("merge 0 0.3");
    EXPECT_EQ(std::to_string(Byte(starts[0])) + " " + std::to_string(Byte(starts[0] + 1)), alone[0])
        << "the other cuelist alone holds the dimmer";
}

} // namespace
