// The roads a show takes through playbacks, over the program's engine with
// patched test fixtures, programmer, cue manager and playback manager:
// recording from the programmer into a cuelist and onto an empty playback
// (and knocking it out again), and a fader with fader start that goes when
// raised and fades its dimmer exactly as the python model of the fade
// arithmetic says, tick by tick, scaled by the fader's level on its way to
// the fixture.
#include "../PatchedEngineRig.h"
#include "PlaybackRig.h"
#include "engine/Macro.h"
#include "engine/cues/Cue.h"
#include "engine/cues/CueChange.h"
#include "engine/cues/CueStream.h"
#include "engine/cues/CueTarget.h"
#include "engine/fixtures/Fixture.h"
#include "engine/fixtures/FixtureManager.h"
#include "engine/programmer/Programmer.h"
#include "engine/programmer/ProgrammerPanel.h"
#include "engine/units/Unit.h"
#include "engine/vocabulary/Command.h"
#include "engine/vocabulary/Notification.h"
#include "engine/vocabulary/ObjectType.h"
#include "utils/colour/ColourRgba.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

using enginetest::TestEngine;

namespace {

constexpr const char* kCmySpot = "\"Test Units A\" \"CMY Spot\" \"-\" \"-1\"";
constexpr uint32_t kDimmer = 3;
constexpr uint32_t kColourRgb = 14;

// The programmer dashboard's buttons, as the programmer reads them.
class TestPanel : public CProgrammerPanel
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

class PlaybackRoad : public ::testing::Test
{
protected:
    void SetUp() override
    {
        engine = std::make_unique<TestEngine>(
            enginetest::PatchedPartMaker(patched, {EPartSlot::SelectionFixture, EPartSlot::SelectionCuelist,
                                                   EPartSlot::SelectionPlayback, EPartSlot::Programmer,
                                                   EPartSlot::CueManager, EPartSlot::PlaybackManager}),
            false);
        enginetest::PostFixtures(*engine, kCmySpot, 2);
        for (int i = 0; i < 200 && !enginetest::FixturesPatched(patched, 2); ++i)
            engine->RunTick();
        ASSERT_EQ(patched.fixtures->GetCount(), 2);
        for (int32_t i = 0; i < 2; ++i)
            fixtures[i] = patched.fixtures->GetFixture(i);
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

    void Post(const CMacro& macro)
    {
        enginetest::PostMacro(*engine, macro);
        engine->RunTick();
    }

    void FillProgrammer()
    {
        programmer->SetValueForFixture(fixtures[0], kDimmer, CArgument::CArgumentOfFloat(0.5f));
        programmer->SetValueForFixture(fixtures[0], kColourRgb,
                                       CArgument::CArgumentOfColourRgba(CColourRgba(255, 128, 0)));
        programmer->SetValueForFixture(fixtures[1], kDimmer, CArgument::CArgumentOfFloat(0.75f));
        programmer->SetValueForFixture(fixtures[1], kColourRgb,
                                       CArgument::CArgumentOfColourRgba(CColourRgba(0, 0, 255)));
    }

    TestPanel panel;
    enginetest::PatchedParts patched;
    std::unique_ptr<TestEngine> engine;
    CCueManager* cues = nullptr;
    CProgrammer* programmer = nullptr;
    CPlaybackManager* playbacks = nullptr;
    CFixtureSub* fixtures[2] = {};
};

TEST_F(PlaybackRoad, RecordOntoAnEmptyPlaybackAndKnockItOut)
{
    FillProgrammer();
    CPlayback* fader = playbacks->GetPlayback(0, 3);
    panel.SetButton(CProgrammerPanel::kRecord, true);
    EXPECT_TRUE(programmer->RecordPlayback(fader));
    ASSERT_NE(fader->GetCuelist(), nullptr);
    CCuelist* recorded = fader->GetCuelist();
    EXPECT_EQ(recorded->GetLabel(), "CueList01");
    EXPECT_EQ(fader->GetLabel(), "CueList01") << "bound by label";
    EXPECT_EQ(recorded->GetCountTarget(), 2u);
    EXPECT_EQ(recorded->GetCount(), 1u);
    EXPECT_EQ(fader->GetCueCount(), 1);
    EXPECT_FALSE(panel.GetButton(CProgrammerPanel::kRecord));
    const CCueChange* dimmer = recorded->GetCue(0)->GetStream(1)->GetChange(0);
    ASSERT_NE(dimmer, nullptr);
    EXPECT_EQ(dimmer->GetValue().GetFloat(), 0.75f);

    // The cuelist's Add with record appends cue 2.0, and the playback counts it.
    CMacro add(EObjectType::CueList, ECommand::Add);
    add.SetIndex0(cues->IndexOf(recorded));
    add.SetIndex1(-1);
    add.SetValue(CArgument::CArgumentOfBool(true));
    Post(add);
    ASSERT_EQ(recorded->GetCount(), 2u);
    EXPECT_EQ(recorded->GetCue(1)->GetNumber().ToText(), "2.0");
    EXPECT_EQ(fader->GetCueCount(), 2);

    // Knocking out twice deletes the last cue, then the cuelist, and the
    // playback forgets it.
    for (int i = 0; i < 2; ++i) {
        panel.SetButton(CProgrammerPanel::kKnockout, true);
        EXPECT_TRUE(programmer->KnockoutPlayback(fader));
        engine->RunTick();
    }
    EXPECT_EQ(cues->FindCuelist("CueList01"), nullptr);
    EXPECT_EQ(fader->GetCuelist(), nullptr);
    EXPECT_EQ(fader->GetLabel(), "");
}

TEST_F(PlaybackRoad, AFaderWithFaderStartFadesAsTheModelSays)
{
    CCuelist* cuelist = cues->CreateCuelist("Dim", -1, false);
    CCueTarget* target = cuelist->AddTargetOfFixture(fixtures[0], false);
    ASSERT_NE(target, nullptr);
    CCue* first = cuelist->AddCue(-1, false, false);
    first->GetStream(0)->GetOrAddChange(kDimmer, true)->SetValue(CArgument::CArgumentOfFloat(0.2f));
    CCue* second = cuelist->AddCue(-1, false, false);
    second->SetDelay(CTime(0.5), true);
    second->SetFadeIn(CTime(2.0), true);
    second->SetFadeOut(CTime(5.0), true);
    second->GetStream(0)->GetOrAddChange(kDimmer, true)->SetValue(CArgument::CArgumentOfFloat(0.8f));
    first->SetFadeIn(CTime(0.0), true);
    first->SetFadeOut(CTime(0.0), true);
    first->SetDelay(CTime(0.0), true);

    // Assigned by the playback's macro, as the user interface does it.
    CMacro assign(EObjectType::PlaybackFader, 311);
    assign.SetIndex0(0);
    assign.SetIndex1(0);
    assign.SetValue(CArgument::CArgumentOfString("Dim"));
    Post(assign);
    CPlayback* fader = playbacks->GetPlayback(0, 0);
    ASSERT_EQ(fader->GetCuelist(), cuelist);
    fader->SetFaderStart(true);
    fader->SetLevel(0.5f);
    EXPECT_EQ(cuelist->GetState(), 0u) << "raising the level from 0 goes";
    engine->RunTick();
    ASSERT_NE(target->FindValue(kDimmer), nullptr);
    EXPECT_EQ(target->FindValue(kDimmer)->GetFloat(), 0.2f);

    // Go+ to the second cue; a cue gone to counts its 0.5 s of delay, then
    // fades.
    fader->ButtonSecondary(false, false);
    const int ticks = 120;
    std::vector<std::string> model;
    std::string output;
    RunCommand("python3 " + std::string(STAGORIN_SOURCE_DIR) +
                   "/tests/engine/cues/cue_models.py fade 0.2 0.8 2 5 0.5 3 0.025 " + std::to_string(ticks),
               &output);
    std::istringstream lines(output);
    for (std::string line; std::getline(lines, line);)
        model.push_back(line);
    ASSERT_EQ(model.size(), static_cast<size_t>(ticks));
    int ended = -1;
    for (int k = 0; k < ticks; ++k) {
        engine->RunTick();
        const std::string& expected = model[static_cast<size_t>(k)];
        const CArgument* held = target->FindValue(kDimmer);
        ASSERT_NE(held, nullptr);
        char text[32];
        std::snprintf(text, sizeof(text), "%.9g", static_cast<double>(held->GetFloat()));
        // While the cue counts its delay the first cue's value stays.
        const std::string want = expected == "-" ? "0.200000003" : expected.substr(0, expected.find(' '));
        EXPECT_EQ(want, text) << "tick " << k + 1;
        if (ended < 0 && expected.substr(0, expected.find(' ')) == "0.800000012")
            ended = k + 1;
    }
    EXPECT_EQ(ended, 100) << "0.5 s of delay and 2 s of fade end on the 100th tick";

    // Lowering the level to 0 releases the cuelist.
    fader->SetLevel(0.0f);
    EXPECT_EQ(cuelist->GetState(), 2u) << "releasing";
}

} // namespace

// A running cue's position moves at every tick; the user interface is told
// once per delivery and reads the position then, so a notice that still
// waits for it is not queued again, while every other report of the run is.
TEST_F(PlaybackRoad, ARunningCuesPositionNoticeWaitsForTheUserInterfaceOnce)
{
    CCuelist* cuelist = cues->CreateCuelist("Long", -1, false);
    CCueTarget* target = cuelist->AddTargetOfFixture(fixtures[0], false);
    ASSERT_NE(target, nullptr);
    CCue* cue = cuelist->AddCue(-1, false, false);
    cue->SetFadeIn(CTime(60.0), true);
    cue->GetStream(0)->GetOrAddChange(kDimmer, true)->SetValue(CArgument::CArgumentOfFloat(0.8f));
    CPlayback* fader = playbacks->GetPlayback(0, 0);
    fader->AssignCuelist(cuelist);
    fader->SetLevel(1.0f);
    fader->Go();
    enginetest::BatchCollector ui;
    engine->SetProxy(&ui);
    engine->RunTick();
    engine->DeliverToProxy();
    ui.Clear();
    const auto positionNotices = [&] {
        int count = 0;
        for (const CMacroBatch& batch : ui.Batches())
            for (uint32_t i = 0; i < batch.GetCount(); ++i) {
                const CMacro macro = batch.Get(i);
                if (macro.GetObjectType() == EObjectType::Cue && macro.GetCommand() == ECommand::Notify &&
                    macro.GetValue().GetUnsigned() == 500 && macro.GetIndex1() == 0)
                    ++count;
            }
        ui.Clear();
        return count;
    };
    const struct
    {
        int ticks;
        int notices;
    } frames[] = {{1, 1}, {5, 1}, {0, 0}, {2, 1}};
    for (const auto& frame : frames) {
        const double before = cue->GetPosition().GetTotalSeconds();
        for (int t = 0; t < frame.ticks; ++t)
            engine->RunTick();
        EXPECT_NEAR(cue->GetPosition().GetTotalSeconds() - before, 0.025 * frame.ticks, 1e-9) << frame.ticks;
        engine->DeliverToProxy();
        EXPECT_EQ(positionNotices(), frame.notices) << frame.ticks << " ticks between deliveries";
    }
    EXPECT_EQ(cuelist->GetState(), 0u) << "still running";
    // Without a receiver nothing is taken: the one notice keeps waiting.
    engine->SetProxy(nullptr);
    for (int t = 0; t < 4; ++t)
        engine->RunTick();
    engine->SetProxy(&ui);
    engine->DeliverToProxy();
    EXPECT_EQ(positionNotices(), 1);
    engine->SetProxy(nullptr);
}

// While an effect runs, a fixture's attribute changes at every tick and
// its unit reports it at every tick; the notice, too, waits in the queue
// once until the user interface takes it, so a busy interface never falls
// behind without bound. Each attribute waits on its own.
TEST_F(PlaybackRoad, AMovingAttributesNoticeWaitsForTheUserInterfaceOnce)
{
    constexpr uint32_t kIntensity = 503;
    constexpr uint32_t kColour = 514;
    enginetest::BatchCollector ui;
    engine->SetProxy(&ui);
    engine->RunTick();
    engine->DeliverToProxy();
    ui.Clear();
    const int32_t index = fixtures[0]->GetIndex();
    const auto notices = [&](uint32_t number) {
        int count = 0;
        for (const CMacroBatch& batch : ui.Batches())
            for (uint32_t i = 0; i < batch.GetCount(); ++i) {
                const CMacro macro = batch.Get(i);
                if (macro.GetObjectType() == EObjectType::Fixture && macro.GetCommand() == ECommand::Notify &&
                    macro.GetIndex0() == index && macro.GetValue().GetUnsigned() == number)
                    ++count;
            }
        return count;
    };
    const struct
    {
        int intensity;
        int colour;
    } frames[] = {{1, 0}, {5, 1}, {0, 0}, {3, 7}};
    for (const auto& frame : frames) {
        for (int i = 0; i < frame.intensity; ++i)
            fixtures[0]->NotifyAttribute(kIntensity);
        for (int i = 0; i < frame.colour; ++i)
            fixtures[0]->NotifyAttribute(kColour);
        engine->DeliverToProxy();
        EXPECT_EQ(notices(kIntensity), frame.intensity > 0 ? 1 : 0) << frame.intensity;
        EXPECT_EQ(notices(kColour), frame.colour > 0 ? 1 : 0) << frame.colour;
        ui.Clear();
    }
    // Without a receiver nothing is handed over: the one notice keeps waiting.
    engine->SetProxy(nullptr);
    for (int i = 0; i < 10; ++i)
        fixtures[0]->NotifyAttribute(kIntensity);
    engine->SetProxy(&ui);
    engine->DeliverToProxy();
    EXPECT_EQ(notices(kIntensity), 1);
    // Other notices of the fixture are all queued.
    ui.Clear();
    fixtures[0]->Notify(NOTIFY_LABEL);
    fixtures[0]->Notify(NOTIFY_LABEL);
    engine->DeliverToProxy();
    EXPECT_EQ(notices(NOTIFY_LABEL), 2);
    engine->SetProxy(nullptr);
}
