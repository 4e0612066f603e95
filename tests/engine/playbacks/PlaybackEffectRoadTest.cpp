// An effect's road from the programmer to the stage through a cue: two
// moving heads get a circle in the programmer (shape, size, speed and
// phase), Record puts it into a new cuelist on an empty fader, the show's
// cuelists are written and read back, and the fader plays the read cue:
// pan and tilt move in the universe with the fader's effect rate added to
// the recorded speed, and stand still once the fader's release has ended.
#include "../EndToEndRig.h"
#include "PlaybackRig.h"
#include "engine/cues/Cue.h"
#include "engine/cues/CueChange.h"
#include "engine/cues/CueStream.h"
#include "engine/cues/CueTarget.h"
#include "engine/fixtures/Fixture.h"
#include "engine/fixtures/FixtureManager.h"
#include "engine/programmer/Programmer.h"
#include "engine/programmer/ProgrammerPanel.h"
#include "engine/universes/Universe.h"
#include "utils/fixtures/AttributeFeatures.h"
#include "utils/fixtures/FxValue.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <array>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

using enginetest::TestEngine;

namespace {

constexpr const char* kHead = "\"Test Units A\" \"Moving Head\" \"-\" \"-1\"";

class Panel : public CProgrammerPanel
{
public:
    bool GetButton(int32_t button) const override { return button >= 0 && button < 20 && buttons[button]; }
    int32_t GetAttributeGroup() const override { return kNoGroup; }
    void SetButton(int32_t button, bool on) override
    {
        if (button >= 0 && button < 20)
            buttons[button] = on;
    }
    void ReleaseButton(int32_t button) override { SetButton(button, false); }
    void MarkForRefresh() override {}
    std::array<bool, 20> buttons{};
};

CFxValue Circle(float speed, float size, float phase)
{
    CFxValue value;
    value.SetShape(1);
    value.SetSpeed(speed);
    value.SetSize(size);
    value.SetOffset(phase);
    return value;
}

class PlaybackEffectRoad : public ::testing::Test
{
protected:
    void SetUp() override
    {
        engine = std::make_unique<TestEngine>(
            enginetest::PatchedPartMaker(patched, {EPartSlot::SelectionFixture, EPartSlot::SelectionCuelist,
                                                   EPartSlot::SelectionPlayback, EPartSlot::Programmer,
                                                   EPartSlot::CueManager, EPartSlot::PlaybackManager}),
            false);
        enginetest::PostFixtures(*engine, kHead, 2);
        ASSERT_TRUE(enginetest::TickUntil(*engine, [&] {
            return patched.fixtures->GetCount() == 2 && patched.fixtures->GetFixture(0)->GetUnit(EUnitSlot::Position) &&
                   patched.fixtures->GetFixture(1)->GetUnit(EUnitSlot::Position);
        }));
        for (int32_t i = 0; i < 2; ++i) {
            heads[i] = patched.fixtures->GetFixture(i);
            starts[i] = heads[i]->GetAddress().GetStartChannel();
        }
        universe = patched.universes->GetUniverse(0);
        cues = engine->GetCueManager();
        programmer = engine->GetProgrammer();
        playbacks = engine->GetPlaybackManager();
        programmer->SetPanel(&panel);
        playbacks->Clear();
    }
    void TearDown() override
    {
        programmer->SetPanel(nullptr);
        engine.reset();
    }

    // Pan and tilt (coarse and fine) of both heads.
    std::vector<int> PanTilt() const
    {
        std::vector<int> bytes;
        for (uint32_t start : starts)
            for (uint32_t offset = 0; offset < 4; ++offset)
                bytes.push_back(universe->GetLevel(static_cast<int32_t>(start + offset) - 1));
        return bytes;
    }
    // How many different pan and tilt readings the ticks give.
    size_t Readings(int ticks)
    {
        std::set<std::vector<int>> seen;
        for (int k = 0; k < ticks; ++k) {
            engine->RunTick();
            seen.insert(PanTilt());
        }
        return seen.size();
    }
    // The effect the head's position unit runs.
    CFxValue Running(int32_t head) const
    {
        const CArgument value = heads[head]->GetValue(Feature::Shape);
        return value.GetKind() == ArgumentKind::Shape ? value.GetShape() : CFxValue();
    }

    Panel panel;
    enginetest::PatchedParts patched;
    std::unique_ptr<TestEngine> engine;
    CCueManager* cues = nullptr;
    CProgrammer* programmer = nullptr;
    CPlaybackManager* playbacks = nullptr;
    CUniverse* universe = nullptr;
    CFixture* heads[2] = {};
    uint32_t starts[2] = {};
};

TEST_F(PlaybackEffectRoad, ARecordedCircleIsSavedLoadedPlayedAtTheEffectRateAndStoppedByTheRelease)
{
    const CFxValue recorded[2] = {Circle(0.3f, 0.5f, 0.0f), Circle(0.3f, 0.5f, 0.25f)};
    for (int32_t i = 0; i < 2; ++i)
        programmer->SetValueForFixture(heads[i], Feature::Shape, CArgument::CArgumentOfShape(recorded[i]));
    engine->RunTick();
    EXPECT_GT(Readings(20), 10u) << "the programmer's circle moves the heads";

    // Record onto an empty fader: a new cuelist with one cue holding both circles.
    CPlayback* fader = playbacks->GetPlayback(0, 2);
    panel.SetButton(CProgrammerPanel::kRecord, true);
    ASSERT_TRUE(programmer->RecordPlayback(fader));
    ASSERT_NE(fader->GetCuelist(), nullptr);
    const std::string label = fader->GetCuelist()->GetLabel();
    ASSERT_EQ(fader->GetCuelist()->GetCount(), 1u);
    for (uint32_t s = 0; s < 2; ++s) {
        const CCueChange* change = fader->GetCuelist()->GetCue(0)->GetStream(s)->FindChange(Feature::Shape);
        ASSERT_NE(change, nullptr) << s;
        ASSERT_EQ(change->GetValue().GetKind(), ArgumentKind::Shape) << s;
        EXPECT_FALSE(change->GetValue().GetShape().Differs(recorded[s])) << s << ": " << change->GetValue().GetShape().ToText();
    }

    // The programmer let go: the heads stand still.
    programmer->ClearAll();
    for (int k = 0; k < 5; ++k)
        engine->RunTick();
    EXPECT_EQ(Readings(20), 1u) << "nothing moves the heads";

    // Written and read back: the cuelist comes back with the same values,
    // and the fader finds it by its label.
    TiXmlElement section("cuelists");
    cues->WriteXml(&section);
    cues->ReadXml(&section);
    engine->RunTick();
    CCuelist* loaded = cues->FindCuelist(label);
    ASSERT_NE(loaded, nullptr);
    ASSERT_EQ(fader->GetCuelist(), loaded);
    for (uint32_t s = 0; s < 2; ++s) {
        const CCueChange* change = loaded->GetCue(0)->GetStream(s)->FindChange(Feature::Shape);
        ASSERT_NE(change, nullptr) << s;
        ASSERT_EQ(change->GetValue().GetKind(), ArgumentKind::Shape) << s;
        EXPECT_FALSE(change->GetValue().GetShape().Differs(recorded[s])) << s << ": " << change->GetValue().GetShape().ToText();
    }

    // Played on the fader with an effect rate of 0.5: the circles run with
    // speed 0.3 + 0.5, pan and tilt move.
    fader->SetFxRate(0.5f);
    fader->SetLevel(1.0f);
    fader->Go();
    for (int k = 0; k < 5; ++k)
        engine->RunTick();
    for (int32_t i = 0; i < 2; ++i) {
        const CFxValue running = Running(i);
        EXPECT_EQ(running.GetShape(), 1) << i;
        EXPECT_FLOAT_EQ(running.GetSpeed(), 0.8f) << i;
        EXPECT_FLOAT_EQ(running.GetSize(), 0.5f) << i;
        EXPECT_FLOAT_EQ(running.GetOffset(), recorded[i].GetOffset()) << i;
    }
    EXPECT_GT(Readings(40), 20u) << "the cue's circle moves the heads";
    // A rate that takes the speed past 1 holds it there; a rate of -0.3 stops the circle.
    fader->SetFxRate(1.0f);
    engine->RunTick();
    EXPECT_FLOAT_EQ(Running(0).GetSpeed(), 1.0f);
    fader->SetFxRate(-0.3f);
    engine->RunTick();
    EXPECT_FLOAT_EQ(Running(0).GetSpeed(), 0.0f);
    fader->SetFxRate(0.0f);
    engine->RunTick();
    EXPECT_FLOAT_EQ(Running(1).GetSpeed(), 0.3f);
    EXPECT_GT(Readings(40), 20u);

    // Released: once the release has ended the heads stand still.
    fader->Release();
    int ticks = 0;
    while (loaded->GetState() != CCuelist::Stopped && ticks < 400) {
        engine->RunTick();
        ++ticks;
    }
    ASSERT_EQ(loaded->GetState(), CCuelist::Stopped);
    engine->RunTick();
    EXPECT_EQ(Running(0).GetShape(), 0) << Running(0).ToText();
    EXPECT_EQ(Readings(40), 1u) << "the released circle stops";
}

// The size of a cue's effect fades both ways, and a release lets the
// running circle shrink away over the release time instead of stopping it
// at once: the shape, speed and phase stay the circle's until the end.
TEST_F(PlaybackEffectRoad, AnEffectsSizeFadesDownAndAReleasedCircleShrinksAway)
{
    CCuelist* cuelist = cues->CreateCuelist("Fx", -1, false);
    CCueTarget* target = cuelist->AddTargetOfFixture(heads[0], false);
    ASSERT_NE(target, nullptr);
    const float sizes[2] = {0.6f, 0.2f};
    for (float size : sizes) {
        CCue* cue = cuelist->AddCue(-1, false, false);
        cue->SetFadeIn(CTime(size == sizes[0] ? 0.0 : 1.0), true);
        cue->SetFadeOut(CTime(size == sizes[0] ? 0.0 : 1.0), true);
        cue->GetStream(0)->GetOrAddChange(Feature::Shape, true)->SetValue(
            CArgument::CArgumentOfShape(Circle(0.3f, size, 0.5f)));
    }
    cuelist->SetReleaseTime(CTime(1.0), true);
    CPlayback* fader = playbacks->GetPlayback(0, 0);
    fader->AssignCuelist(cuelist);
    fader->SetLevel(1.0f);
    fader->Go();
    engine->RunTick();
    const auto held = [&] {
        const CArgument* value = target->FindValue(Feature::Shape);
        return value && value->GetKind() == ArgumentKind::Shape ? value->GetShape() : CFxValue();
    };
    EXPECT_FLOAT_EQ(held().GetSize(), 0.6f);

    // 0.6 to 0.2 over 1 s: halfway after 20 ticks, there after 40.
    fader->Go();
    std::vector<float> steps;
    for (int k = 0; k < 45; ++k) {
        engine->RunTick();
        steps.push_back(held().GetSize());
        EXPECT_EQ(held().GetShape(), 1) << k;
    }
    EXPECT_NEAR(steps[19], 0.4f, 0.02f);
    EXPECT_FLOAT_EQ(steps.back(), 0.2f);
    for (size_t k = 1; k < steps.size(); ++k)
        EXPECT_LE(steps[k] - steps[k - 1], 0.0f) << "no step up at tick " << k;
    EXPECT_LE(steps[0] - steps.back(), 0.4f + 1e-6f);
    for (size_t k = 1; k < 40; ++k)
        EXPECT_LT(steps[k - 1] - steps[k], 0.02f) << "no jump at tick " << k;

    // Released over 1 s: the circle runs on, shrinking, then it is gone.
    fader->Release();
    std::vector<CFxValue> release;
    while (cuelist->GetState() != CCuelist::Stopped && release.size() < 200) {
        engine->RunTick();
        release.push_back(held());
    }
    ASSERT_GE(release.size(), 30u);
    const CFxValue middle = release[release.size() / 2];
    EXPECT_EQ(middle.GetShape(), 1) << middle.ToText();
    EXPECT_FLOAT_EQ(middle.GetSpeed(), 0.3f);
    EXPECT_FLOAT_EQ(middle.GetOffset(), 0.5f);
    EXPECT_NEAR(middle.GetSize(), 0.1f, 0.02f) << middle.ToText();
    engine->RunTick();
    EXPECT_EQ(Running(0).GetShape(), 0) << Running(0).ToText();
    EXPECT_EQ(Readings(20), 1u) << "the released circle stops";
}

} // namespace
