// The operator's road through a palette where it passes the palette
// proxies, over the program's engine with patched test fixtures, programmer,
// cue manager, playback manager and palettes, read as DMX from the
// universe: a cue change that refers to palette 3 plays the palette's first
// stream on a fader, and an edit of one change through its proxy, a clear
// through the palette's proxy and the hub's undo of it each show at the
// next tick.
#include "../../engine/PatchedEngineRig.h"
#include "../ProxyTestSupport.h"
#include "PaletteRoadColours.h"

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
#include "engine/universes/Universe.h"
#include "engine/universes/UniverseManager.h"
#include "proxy/palettes/PrxPalette.h"
#include "proxy/palettes/PrxPaletteChange.h"
#include "proxy/palettes/PrxPaletteManager.h"
#include "proxy/palettes/PrxPaletteStream.h"

#include <gtest/gtest.h>

#include <array>
#include <memory>

namespace {

// Declared here, they hide the object type of the same name.
using paletteroad::Cmy;
using paletteroad::Colour;
using paletteroad::kBlue;
using paletteroad::kCmySpot;
using paletteroad::kColourCmy;
using paletteroad::kCyanOffset;
using paletteroad::kGreen;
using paletteroad::kRed;
using paletteroad::kYellow;

class PaletteProxyRoad : public ::testing::Test
{
protected:
    void SetUp() override
    {
        engine = std::make_unique<enginetest::TestEngine>(
            enginetest::PatchedPartMaker(patched, {EPartSlot::SelectionFixture, EPartSlot::SelectionCuelist,
                                                   EPartSlot::SelectionPlayback, EPartSlot::SelectionPalette,
                                                   EPartSlot::Programmer, EPartSlot::CueManager,
                                                   EPartSlot::PlaybackManager, EPartSlot::PaletteManager}),
            false);
        enginetest::PostFixtures(*engine, kCmySpot, 3);
        for (int i = 0; i < 200 && !enginetest::FixturesPatched(patched, 3); ++i)
            engine->RunTick();
        ASSERT_EQ(patched.fixtures->GetCount(), 3);
        for (int32_t i = 0; i < 3; ++i)
            fixtures[i] = patched.fixtures->GetFixture(i);
        engine->GetPlaybackManager()->Clear();
        // The hub comes in once the patch is made.
        hub = std::make_unique<proxytest::TestHub>(engine.get(), ProxyFactory());
        engine->SetProxy(hub.get());
        Mirror();
        ASSERT_EQ(hub->GetPaletteManager()->GetCount(), 256);
    }
    void TearDown() override
    {
        engine->SetProxy(nullptr);
        hub.reset();
        engine.reset();
    }

    // The next tick (the posted macros first, then every part); then the
    // hub hears what the engine said.
    void Tick()
    {
        engine->RunTick();
        engine->DeliverToProxy();
    }
    // Ticks until the hub's requests are answered and nothing more is said.
    void Mirror()
    {
        for (int round = 0; round < 6; ++round)
            Tick();
    }
    Cmy CmyOf(const CFixture* fixture) const
    {
        const CUniverse* universe = patched.universes->GetUniverse(0);
        const int32_t first = static_cast<int32_t>(fixture->GetAddress().GetStartChannel()) - 1 + kCyanOffset;
        return {universe->GetLevel(first), universe->GetLevel(first + 1), universe->GetLevel(first + 2)};
    }
    void Record(CPalette* palette, const CArgument& colour)
    {
        CProgrammer* programmer = engine->GetProgrammer();
        programmer->SetValueForFixture(fixtures[0], kColourCmy, colour);
        programmer->SetValueForFixture(fixtures[1], kColourCmy, colour);
        palette->RecordReplace();
        programmer->ClearAll();
    }

    enginetest::PatchedParts patched;
    std::unique_ptr<enginetest::TestEngine> engine;
    std::unique_ptr<proxytest::TestHub> hub;
    CFixture* fixtures[3] = {};
};

TEST_F(PaletteProxyRoad, ACueOnPalette3FollowsTheProxyEditTheClearAndItsUndo)
{
    CPalette* palette = engine->GetPaletteManager()->GetPalette(3);
    Record(palette, Colour(255, 0, 0));
    ASSERT_EQ(palette->GetCount(), 2);

    // A cue for the third fixture whose colour refers to palette 3, its own
    // value yellow, played on a fader at full.
    CCuelist* cuelist = engine->GetCueManager()->CreateCuelist("Look", -1, false);
    ASSERT_NE(cuelist->AddTargetOfFixture(fixtures[2], false), nullptr);
    CCue* cue = cuelist->AddCue(-1, false, false);
    cue->SetDelay(CTime(0.0), true);
    cue->SetFadeIn(CTime(0.0), true);
    cue->SetFadeOut(CTime(0.0), true);
    CCueChange* change = cue->GetStream(0)->GetOrAddChange(kColourCmy, true);
    change->SetValue(Colour(255, 255, 0));
    change->SetPalette(3);
    CMacro assign(EObjectType::PlaybackFader, 311);
    assign.SetIndex0(0);
    assign.SetIndex1(0);
    assign.SetValue(CArgument::CArgumentOfString("Look"));
    enginetest::PostMacro(*engine, assign);
    Tick();
    CPlayback* fader = engine->GetPlaybackManager()->GetPlayback(0, 0);
    ASSERT_EQ(fader->GetCuelist(), cuelist);
    fader->SetFaderStart(true);
    fader->SetLevel(1.0f);
    Mirror();
    EXPECT_EQ(CmyOf(fixtures[2]), kRed) << "the palette's first stream";

    Record(palette, Colour(0, 0, 255));
    Tick();
    EXPECT_EQ(CmyOf(fixtures[2]), kBlue) << "re-recorded";

    // The mirror follows; the first stream's colour edited through its proxy.
    Mirror();
    CPrxPalette& mirror = *hub->GetPaletteManager()->GetPalette(3);
    ASSERT_EQ(mirror.GetStreamCount(), 2);
    CPrxPaletteChange* first = mirror.GetStream(0)->FindChange(kColourCmy);
    ASSERT_NE(first, nullptr);
    ASSERT_TRUE(first->GetValue() == Colour(0, 0, 255));
    first->SetArgument(Colour(0, 255, 0));
    Tick();
    EXPECT_EQ(CmyOf(fixtures[2]), kGreen) << "one change edited";

    // Cleared through the palette's proxy: the cue's own value; the undo
    // brings the streams back with their values.
    Mirror();
    mirror.Clear();
    Tick();
    EXPECT_EQ(CmyOf(fixtures[2]), kYellow) << "cleared";
    Mirror();
    EXPECT_EQ(mirror.GetStreamCount(), 0);
    hub->Undo();
    Tick();
    EXPECT_EQ(CmyOf(fixtures[2]), kGreen) << "the clear undone";
    EXPECT_EQ(palette->GetFixtures(), (std::vector<CFixtureSub*>{fixtures[0], fixtures[1]}));
    Mirror();
    ASSERT_EQ(mirror.GetStreamCount(), 2);
    EXPECT_TRUE(mirror.GetStream(1)->FindChange(kColourCmy)->GetValue() == Colour(0, 0, 255));

    // Undoing the edit as well gives blue back.
    hub->Undo();
    Tick();
    EXPECT_EQ(CmyOf(fixtures[2]), kBlue) << "the edit undone";
}

} // namespace
