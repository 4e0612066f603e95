// The operator's road through the palettes over the program's engine with
// patched test fixtures, programmer, cue manager, playback manager and
// palette manager, read as DMX from the universe: a palette recorded from
// the programmer and played through a cue that refers to it, re-recorded,
// edited, cleared and filled again by the macros the palette window sends,
// a programmer that follows a loaded palette and keeps its last values when
// the palette's changes go, and a stream that lets its fixture go when it
// is deleted and binds again when one of its label is patched.
#include "../PatchedEngineRig.h"
#include "engine/Macro.h"
#include "engine/actions/Action.h"
#include "engine/actions/ActionManager.h"
#include "engine/actions/ActionTask.h"
#include "engine/actions/ActionTaskPalette.h"
#include "engine/actions/Actionlist.h"
#include "engine/cues/Cue.h"
#include "engine/cues/CueChange.h"
#include "engine/cues/CueManager.h"
#include "engine/cues/CueStream.h"
#include "engine/cues/CueTarget.h"
#include "engine/cues/Cuelist.h"
#include "engine/fixtures/Fixture.h"
#include "engine/fixtures/FixtureManager.h"
#include "engine/palettes/Palette.h"
#include "engine/palettes/PaletteManager.h"
#include "engine/playbacks/Playback.h"
#include "engine/playbacks/PlaybackManager.h"
#include "engine/programmer/Programmer.h"
#include "engine/programmer/ProgrammerChange.h"
#include "engine/programmer/ProgrammerStream.h"
#include "engine/selection/SelectionFixture.h"
#include "engine/universes/Universe.h"
#include "engine/universes/UniverseManager.h"
#include "engine/vocabulary/Command.h"
#include "engine/vocabulary/ObjectType.h"
#include "utils/colour/ColourRgba.h"

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <string>

using enginetest::TestEngine;

namespace {

constexpr const char* kCmySpot = "\"Test Units A\" \"CMY Spot\" \"-\" \"-1\"";
// The CMY Spot mixes its colour as Colour CMY, from an RGB value; its cyan,
// magenta and yellow channels follow its two dimmer channels and its shutter.
constexpr uint32_t kColourRgb = 16;
constexpr uint32_t kCyanOffset = 3;

CArgument Colour(uint8_t red, uint8_t green, uint8_t blue)
{
    return CArgument::CArgumentOfColourRgba(CColourRgba(red, green, blue));
}

using Cmy = std::array<int, 3>;

class PaletteRoad : public ::testing::Test
{
protected:
    void SetUp() override
    {
        engine = std::make_unique<TestEngine>(
            enginetest::PatchedPartMaker(patched, {EPartSlot::SelectionFixture, EPartSlot::SelectionCuelist,
                                                   EPartSlot::SelectionPlayback, EPartSlot::SelectionPalette,
                                                   EPartSlot::Programmer, EPartSlot::CueManager,
                                                   EPartSlot::PlaybackManager, EPartSlot::PaletteManager,
                                                   EPartSlot::ActionManager}),
            false);
        enginetest::PostFixtures(*engine, kCmySpot, 3);
        for (int i = 0; i < 200 && !enginetest::FixturesPatched(patched, 3); ++i)
            engine->RunTick();
        ASSERT_EQ(patched.fixtures->GetCount(), 3);
        for (int32_t i = 0; i < 3; ++i)
            fixtures[i] = patched.fixtures->GetFixture(i);
        programmer = engine->GetProgrammer();
        palettes = engine->GetPaletteManager();
        ASSERT_NE(palettes, nullptr);
        ASSERT_EQ(palettes->GetCount(), 256);
        engine->GetPlaybackManager()->Clear();
    }
    void TearDown() override { engine.reset(); }

    void Post(const CMacro& macro)
    {
        enginetest::PostMacro(*engine, macro);
    }
    // The next tick: the posted macros first, then every part.
    void Tick(int count = 1)
    {
        for (int i = 0; i < count; ++i)
            engine->RunTick();
    }
    Cmy CmyOf(const CFixture* fixture) const
    {
        const CUniverse* universe = patched.universes->GetUniverse(0);
        const int32_t first = static_cast<int32_t>(fixture->GetAddress().GetStartChannel()) - 1 + kCyanOffset;
        return {universe->GetLevel(first), universe->GetLevel(first + 1), universe->GetLevel(first + 2)};
    }
    void Record(CPalette* palette, const CArgument& colour)
    {
        programmer->SetValueForFixture(fixtures[0], kColourRgb, colour);
        programmer->SetValueForFixture(fixtures[1], kColourRgb, colour);
        ASSERT_EQ(programmer->GetCount(), 2u);
        palette->RecordReplace();
        programmer->ClearAll();
    }
    static CMacro At(int32_t type, int32_t command, int32_t palette, int32_t stream = -1, int32_t change = -1)
    {
        CMacro macro(type, command);
        macro.SetIndex0(palette);
        macro.SetIndex1(stream);
        macro.SetIndex2(change);
        return macro;
    }
    // A cuelist on fader 0, at full, whose one cue gives the third fixture
    // the colour of palette 3 and yellow of its own.
    CCueChange* PlayCueOfPalette3()
    {
        CCuelist* cuelist = engine->GetCueManager()->CreateCuelist("Look", -1, false);
        CCueTarget* target = cuelist->AddTargetOfFixture(fixtures[2], false);
        EXPECT_NE(target, nullptr);
        CCue* cue = cuelist->AddCue(-1, false, false);
        cue->SetDelay(CTime(0.0), true);
        cue->SetFadeIn(CTime(0.0), true);
        cue->SetFadeOut(CTime(0.0), true);
        CCueChange* change = cue->GetStream(0)->GetOrAddChange(kColourRgb, true);
        change->SetValue(Colour(255, 255, 0));
        change->SetPalette(3);
        CMacro assign(EObjectType::PlaybackFader, 311);
        assign.SetIndex0(0);
        assign.SetIndex1(0);
        assign.SetValue(CArgument::CArgumentOfString("Look"));
        Post(assign);
        Tick();
        CPlayback* fader = engine->GetPlaybackManager()->GetPlayback(0, 0);
        EXPECT_EQ(fader->GetCuelist(), cuelist);
        fader->SetFaderStart(true);
        fader->SetLevel(1.0f);
        return change;
    }

    enginetest::PatchedParts patched;
    std::unique_ptr<TestEngine> engine;
    CProgrammer* programmer = nullptr;
    CPaletteManager* palettes = nullptr;
    CFixture* fixtures[3] = {};
};

const Cmy kRed{0, 255, 255};
const Cmy kBlue{255, 255, 0};
const Cmy kGreen{255, 0, 255};
const Cmy kYellow{0, 0, 255};

TEST_F(PaletteRoad, ACueFollowsItsPaletteThroughRecordEditClearAndUndo)
{
    CPalette* palette = palettes->GetPalette(3);
    Record(palette, Colour(255, 0, 0));
    ASSERT_EQ(palette->GetCount(), 2);
    EXPECT_EQ(palette->GetFixtures(), (std::vector<CFixtureSub*>{fixtures[0], fixtures[1]}));

    PlayCueOfPalette3();
    Tick(3);
    EXPECT_EQ(CmyOf(fixtures[2]), kRed) << "a fixture the palette does not name takes the first stream's value";

    // Each step shows at the next tick, also in a cue that finished its fade.
    Record(palette, Colour(0, 0, 255));
    Tick();
    EXPECT_EQ(CmyOf(fixtures[2]), kBlue) << "re-recorded";

    CMacro edit = At(EObjectType::PaletteChange, ECommand::ccSetArgument, 3, 0, 0);
    edit.SetValue(Colour(0, 255, 0));
    Post(edit);
    Tick();
    EXPECT_EQ(CmyOf(fixtures[2]), kGreen) << "one change edited";

    Post(At(EObjectType::Palette, ECommand::Clear, 3));
    Tick();
    EXPECT_EQ(CmyOf(fixtures[2]), kYellow) << "cleared: the cue's own value";

    // Undoing the clear adds the streams again with their changes' values.
    CMacroBatch undo;
    for (int32_t stream = 0; stream < 2; ++stream) {
        CMacro add = At(EObjectType::Palette, ECommand::Add, 3, -1);
        add.SetValue(CArgument::CArgumentOfString(fixtures[stream]->GetLabel()));
        undo.Add(add);
        CMacro value = At(EObjectType::PaletteStream, ECommand::Add, 3, stream);
        value.SetValue(CArgument::CArgumentOfUnsigned(kColourRgb));
        value.SetValue2(stream == 0 ? Colour(0, 255, 0) : Colour(0, 0, 255));
        undo.Add(value);
    }
    engine->Post(undo);
    Tick();
    EXPECT_EQ(CmyOf(fixtures[2]), kGreen) << "the clear undone";
    EXPECT_EQ(palette->GetFixtures(), (std::vector<CFixtureSub*>{fixtures[0], fixtures[1]}));
}

// A finished cue's value follows its palette only when that cue set it last:
// a later cue without the attribute tracks it, a later cue with its own
// value hides it.
TEST_F(PaletteRoad, AFinishedCueFollowsThePaletteWhileItsValueHolds)
{
    CPalette* palette = palettes->GetPalette(3);
    Record(palette, Colour(255, 0, 0));
    PlayCueOfPalette3();
    CCuelist* cuelist = engine->GetCueManager()->FindCuelist("Look");
    for (int i = 0; i < 2; ++i) {
        CCue* cue = cuelist->AddCue(-1, false, false);
        cue->SetDelay(CTime(0.0), true);
        cue->SetFadeIn(CTime(0.0), true);
        cue->SetFadeOut(CTime(0.0), true);
        // The second cue sets only the dimmer; the third its own colour.
        if (i == 0)
            cue->GetStream(0)->GetOrAddChange(3, true)->SetValue(CArgument::CArgumentOfFloat(1.0f));
        else
            cue->GetStream(0)->GetOrAddChange(kColourRgb, true)->SetValue(Colour(0, 255, 0));
    }
    Tick(3);
    ASSERT_EQ(CmyOf(fixtures[2]), kRed);

    cuelist->Go();
    Tick(3);
    ASSERT_EQ(cuelist->GetCurrentIndex(), 1);
    Record(palette, Colour(0, 0, 255));
    Tick();
    EXPECT_EQ(CmyOf(fixtures[2]), kBlue) << "tracked through the second cue";
    cuelist->Go();
    Tick(3);
    ASSERT_EQ(cuelist->GetCurrentIndex(), 2);
    EXPECT_EQ(CmyOf(fixtures[2]), kGreen);
    Record(palette, Colour(255, 0, 0));
    Tick();
    EXPECT_EQ(CmyOf(fixtures[2]), kGreen) << "the third cue's own colour holds";
}

TEST_F(PaletteRoad, AProgrammerFollowsALoadedPaletteAndKeepsItsLastValues)
{
    CPalette* palette = palettes->GetPalette(3);
    Record(palette, Colour(255, 0, 0));
    engine->GetSelectionFixture()->SetList({fixtures[0], fixtures[2]});
    palette->LoadIntoProgrammer();
    Tick();
    EXPECT_EQ(CmyOf(fixtures[0]), kRed);
    EXPECT_EQ(CmyOf(fixtures[2]), kRed);

    CMacro edit = At(EObjectType::PaletteChange, ECommand::ccSetArgument, 3, 0, 0);
    edit.SetValue(Colour(0, 0, 255));
    Post(edit);
    Tick();
    EXPECT_EQ(CmyOf(fixtures[0]), kBlue) << "the programmer follows the edit";
    EXPECT_EQ(CmyOf(fixtures[2]), kBlue);
    const CProgrammerChange* linked = programmer->FindStream(fixtures[0])->FindChange(kColourRgb);
    ASSERT_NE(linked, nullptr);
    EXPECT_EQ(linked->GetPalette(), 3);

    // Re-recorded from that programmer, the palette's old changes go: the
    // programmer keeps their last values as its own.
    palette->RecordReplace();
    EXPECT_EQ(linked->GetPalette(), -1);
    EXPECT_EQ(linked->GetPaletteChange(), nullptr);
    EXPECT_EQ(linked->GetValue(), Colour(0, 0, 255));
    Post(At(EObjectType::Palette, ECommand::Clear, 3));
    Tick();
    EXPECT_EQ(CmyOf(fixtures[0]), kBlue) << "cleared: the programmer holds its own value";
}

TEST_F(PaletteRoad, AStreamLetsItsFixtureGoAndBindsToTheNextOfItsLabel)
{
    CPalette* palette = palettes->GetPalette(3);
    Record(palette, Colour(255, 0, 0));
    CPaletteStream* stream = palette->GetStream(0);
    const std::string label = fixtures[0]->GetLabel();
    ASSERT_EQ(stream->GetFixture(), fixtures[0]);

    CMacro remove(EObjectType::FixtureManager, ECommand::Remove);
    remove.SetValue(CArgument::CArgumentOfString(label));
    Post(remove);
    Tick();
    ASSERT_EQ(patched.fixtures->GetCount(), 2);
    EXPECT_EQ(stream->GetFixture(), nullptr);
    EXPECT_EQ(stream->GetLabel(), label);
    EXPECT_EQ(stream->GetCount(), 1u);

    enginetest::PostFixtures(*engine, kCmySpot, 1);
    for (int i = 0; i < 200 && !enginetest::FixturesPatched(patched, 3); ++i)
        Tick();
    ASSERT_EQ(patched.fixtures->GetCount(), 3);
    CFixture* patchedAgain = nullptr;
    for (int32_t i = 0; i < 3; ++i)
        if (patched.fixtures->GetFixture(i)->GetLabel() == label)
            patchedAgain = patched.fixtures->GetFixture(i);
    ASSERT_NE(patchedAgain, nullptr) << "the new fixture takes the free label";
    EXPECT_EQ(stream->GetFixture(), patchedAgain);

    // Loaded for it, the palette gives it the stream's red.
    engine->GetSelectionFixture()->SetList({patchedAgain});
    palette->LoadIntoProgrammer();
    Tick();
    EXPECT_EQ(CmyOf(patchedAgain), kRed);
}

} // namespace

namespace {

// The show-control palette task reaches the show's palettes through the
// action manager: the colour set on palette 3 changes every stream that
// holds it, and the cue on palette 3 shows it at the next tick.
TEST_F(PaletteRoad, APaletteTaskSetsTheColourOfEveryStreamHoldingIt)
{
    CPalette* palette = palettes->GetPalette(3);
    Record(palette, Colour(255, 0, 0));
    PlayCueOfPalette3();
    Tick(3);
    ASSERT_EQ(CmyOf(fixtures[2]), kRed);

    CActionManager* actions = engine->GetActionManager();
    ASSERT_NE(actions, nullptr);
    CAction* action = actions->Add(7, -1, true)->AddAction(16, -1, true);
    CActionTask* task = action->AddTask(CActionTaskPalette::kKind, -1, true);
    ASSERT_NE(task, nullptr);
    task->SetIdentifier(CArgument::CArgumentOfUnsigned(3));
    task->SetFeature(CActionTaskPalette::kColourCmy);
    task->SetFunction(TaskFunction::Set);
    task->SetArgument1(Colour(0, 255, 0));
    action->Execute(CArgument(), 0);
    Tick();
    EXPECT_EQ(CmyOf(fixtures[2]), kGreen);
    for (int32_t stream = 0; stream < palette->GetCount(); ++stream)
        EXPECT_EQ(palette->GetStream(stream)->FindChange(kColourRgb)->GetValue(), Colour(0, 255, 0)) << stream;
}

} // namespace
