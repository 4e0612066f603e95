// The operator's road through palette 3 over the real engine thread and the
// hub in front of it, as the program runs them: the engine ticks on its own
// thread at its own pace, the hub hears it on the test's thread, and the DMX
// is read from the universe of the patched test fixtures at the next ticks.
// A cue change that refers to palette 3 plays the palette's first stream on
// a fader; re-recording, an edit of one change through its proxy, a clear
// through the palette's proxy and the hub's undos each reach the DMX; a
// programmer loaded from the palette follows the edit and keeps its values
// once the palette is re-recorded. A stream lets its fixture go when that is
// deleted and binds again when a fixture of its label is patched.
#include "../../engine/EngineThreadProbe.h"
#include "../../engine/PatchedEngineRig.h"
#include "../ProxyTestSupport.h"
#include "PaletteRoadColours.h"

#include "engine/Macro.h"
#include "engine/cues/Cue.h"
#include "engine/cues/CueChange.h"
#include "engine/cues/CueManager.h"
#include "engine/cues/CueStream.h"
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
#include "proxy/palettes/PrxPalette.h"
#include "proxy/palettes/PrxPaletteChange.h"
#include "proxy/palettes/PrxPaletteManager.h"
#include "proxy/palettes/PrxPaletteStream.h"

#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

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

// Runs work on the engine thread within a tick, after the universes were
// written, and lets the test wait for it.
using CTickProbe = enginetest::CEngineThreadProbe;

class PaletteThreadRoad : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The probe ticks in the file manager's slot, after the universes; it
        // is no file manager, so the slot holds no object for others to find.
        engine = std::make_unique<enginetest::TestEngine>(
            enginetest::PatchedPartMaker(patched,
                                         {EPartSlot::SelectionFixture, EPartSlot::SelectionCuelist,
                                          EPartSlot::SelectionPlayback, EPartSlot::SelectionPalette,
                                          EPartSlot::Programmer, EPartSlot::CueManager, EPartSlot::PlaybackManager,
                                          EPartSlot::PaletteManager},
                                         [this](EPartSlot slot, CEngine&, CPartSlot& part) {
                                             if (slot != EPartSlot::FileManager)
                                                 return;
                                             part.tick = [this](double) { probe.Tick(); };
                                         }),
            true, CSchedulerTiming::System());
        enginetest::PostFixtures(*engine, kCmySpot, 3);
        bool patchedAll = false;
        for (int i = 0; i < 400 && !patchedAll; ++i)
            ASSERT_TRUE(probe.Run([&] { patchedAll = enginetest::FixturesPatched(patched, 3); }));
        ASSERT_TRUE(patchedAll);
        ASSERT_TRUE(probe.Run([this] {
            for (int32_t i = 0; i < 3; ++i)
                fixtures[i] = patched.fixtures->GetFixture(i);
            engine->GetPlaybackManager()->Clear();
        }));
        // The hub comes in once the patch is made.
        hub = std::make_unique<proxytest::TestHub>(engine.get(), ProxyFactory());
        engine->SetProxy(hub.get());
        ASSERT_TRUE(Until([this] { return hub->GetPaletteManager()->GetCount() == 256; }));
    }
    void TearDown() override
    {
        engine->SetProxy(nullptr);
        hub.reset();
        engine.reset();
    }

    // Hands the hub what the engine says, frame by frame, until the
    // condition holds (false when it did not within 30 seconds).
    bool Until(const std::function<bool()>& done)
    {
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (std::chrono::steady_clock::now() < giveUp) {
            engine->DeliverToProxy();
            hub->Tick(0.04f);
            if (done())
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return done();
    }
    Cmy CmyOf(int fixture)
    {
        Cmy levels{-1, -1, -1};
        EXPECT_TRUE(probe.Run([&] {
            const CUniverse* universe = patched.universes->GetUniverse(0);
            const int32_t first =
                static_cast<int32_t>(fixtures[fixture]->GetAddress().GetStartChannel()) - 1 + kCyanOffset;
            levels = {universe->GetLevel(first), universe->GetLevel(first + 1), universe->GetLevel(first + 2)};
        }));
        return levels;
    }
    // The levels at the next ticks: a request posted while a tick was under
    // way is drained at the one after; the first ticks that show the wanted
    // levels, or the last read.
    Cmy CmySoon(int fixture, const Cmy& wanted)
    {
        Cmy levels = CmyOf(fixture);
        for (int tick = 0; tick < 2 && levels != wanted; ++tick)
            levels = CmyOf(fixture);
        return levels;
    }
    // Engine thread: the first two fixtures in the programmer at the colour,
    // recorded into the palette, the programmer emptied.
    void Record(int32_t index, const CArgument& colour)
    {
        ASSERT_TRUE(probe.Run([&] {
            CProgrammer* programmer = engine->GetProgrammer();
            programmer->SetValueForFixture(fixtures[0], kColourCmy, colour);
            programmer->SetValueForFixture(fixtures[1], kColourCmy, colour);
            engine->GetPaletteManager()->GetPalette(index)->RecordReplace();
            programmer->ClearAll();
        }));
    }

    // A cue for the third fixture whose colour refers to palette 3, its own
    // value yellow, played on a fader at full.
    void PlayCueOfPalette3()
    {
        ASSERT_TRUE(probe.Run([this] {
            CCuelist* cuelist = engine->GetCueManager()->CreateCuelist("Look", -1, false);
            ASSERT_NE(cuelist->AddTargetOfFixture(fixtures[2], false), nullptr);
            CCue* cue = cuelist->AddCue(-1, false, false);
            cue->SetDelay(CTime(0.0), true);
            cue->SetFadeIn(CTime(0.0), true);
            cue->SetFadeOut(CTime(0.0), true);
            CCueChange* change = cue->GetStream(0)->GetOrAddChange(kColourCmy, true);
            change->SetValue(Colour(255, 255, 0));
            change->SetPalette(3);
        }));
        CMacro assign(EObjectType::PlaybackFader, 311);
        assign.SetIndex0(0);
        assign.SetIndex1(0);
        assign.SetValue(CArgument::CArgumentOfString("Look"));
        enginetest::PostMacro(*engine, assign);
        ASSERT_TRUE(probe.Run([] {}));
        ASSERT_TRUE(probe.Run([this] {
            CPlayback* fader = engine->GetPlaybackManager()->GetPlayback(0, 0);
            ASSERT_NE(fader->GetCuelist(), nullptr);
            fader->SetFaderStart(true);
            fader->SetLevel(1.0f);
        }));
    }

    enginetest::PatchedParts patched;
    CTickProbe probe;
    std::unique_ptr<enginetest::TestEngine> engine;
    std::unique_ptr<proxytest::TestHub> hub;
    CFixture* fixtures[3] = {};
};

TEST_F(PaletteThreadRoad, ACueOnPalette3FollowsReRecordingTheProxyEditTheClearAndTheUndos)
{
    Record(3, Colour(255, 0, 0));
    ASSERT_NO_FATAL_FAILURE(PlayCueOfPalette3());
    EXPECT_EQ(CmySoon(2, kRed), kRed) << "the palette's first stream";

    Record(3, Colour(0, 0, 255));
    EXPECT_EQ(CmySoon(2, kBlue), kBlue) << "re-recorded";

    // The mirror follows; the first stream's colour edited through its proxy.
    CPrxPalette& mirror = *hub->GetPaletteManager()->GetPalette(3);
    const auto firstValueIs = [&mirror](const CArgument& value) {
        if (mirror.GetStreamCount() != 2)
            return false;
        const CPrxPaletteChange* change = mirror.GetStream(0)->FindChange(kColourCmy);
        return change && change->GetValue() == value;
    };
    ASSERT_TRUE(Until([&] { return firstValueIs(Colour(0, 0, 255)); }));
    CPrxPaletteChange* first = mirror.GetStream(0)->FindChange(kColourCmy);

    // A programmer loaded from the palette follows the edit.
    ASSERT_TRUE(probe.Run([this] {
        engine->GetSelectionFixture()->SetList({fixtures[0]});
        engine->GetPaletteManager()->GetPalette(3)->LoadIntoProgrammer();
    }));
    EXPECT_EQ(CmySoon(0, kBlue), kBlue) << "the programmer loaded from the palette";
    first->SetArgument(Colour(0, 255, 0));
    EXPECT_EQ(CmySoon(2, kGreen), kGreen) << "one change edited";
    EXPECT_EQ(CmySoon(0, kGreen), kGreen) << "the programmer follows the palette";

    // Cleared through the palette's proxy: the cue's own value; the undo
    // brings the streams back with their values.
    ASSERT_TRUE(Until([&] { return firstValueIs(Colour(0, 255, 0)); }));
    mirror.Clear();
    EXPECT_EQ(CmySoon(2, kYellow), kYellow) << "cleared";
    EXPECT_EQ(CmySoon(0, kGreen), kGreen) << "the programmer keeps its last value";
    ASSERT_TRUE(probe.Run([this] {
        const CProgrammerStream* stream = engine->GetProgrammer()->FindStream(fixtures[0]);
        const CProgrammerChange* kept = stream ? stream->FindChange(kColourCmy) : nullptr;
        ASSERT_NE(kept, nullptr);
        EXPECT_EQ(kept->GetPalette(), -1) << "no longer linked";
        EXPECT_EQ(kept->GetPaletteChange(), nullptr);
    }));
    ASSERT_TRUE(Until([&] { return mirror.GetStreamCount() == 0; }));
    hub->Undo();
    EXPECT_EQ(CmySoon(2, kGreen), kGreen) << "the clear undone";
    ASSERT_TRUE(Until([&] { return firstValueIs(Colour(0, 255, 0)); }));
    EXPECT_TRUE(mirror.GetStream(1)->FindChange(kColourCmy)->GetValue() == Colour(0, 0, 255));

    // Undoing the edit as well gives blue back.
    hub->Undo();
    EXPECT_EQ(CmySoon(2, kBlue), kBlue) << "the edit undone";
    EXPECT_TRUE(Until([&] { return firstValueIs(Colour(0, 0, 255)); }));
}

TEST_F(PaletteThreadRoad, AStreamLetsItsDeletedFixtureGoAndBindsToTheNextOfItsLabel)
{
    Record(3, Colour(255, 0, 0));
    ASSERT_NO_FATAL_FAILURE(PlayCueOfPalette3());
    ASSERT_EQ(CmySoon(2, kRed), kRed);
    CPaletteStream* stream = nullptr;
    std::string label;
    ASSERT_TRUE(probe.Run([&] {
        stream = engine->GetPaletteManager()->GetPalette(3)->GetStream(0);
        label = fixtures[0]->GetLabel();
    }));
    ASSERT_NE(stream, nullptr);
    CPrxPalette& mirror = *hub->GetPaletteManager()->GetPalette(3);
    ASSERT_TRUE(Until([&] { return mirror.GetStreamCount() == 2; }));

    // Deleted by the fixture manager's own command: the stream stays, under
    // the label the fixture bore, with its change, and bound to nothing.
    CMacro remove(EObjectType::FixtureManager, ECommand::Remove);
    remove.SetValue(CArgument::CArgumentOfString(label));
    enginetest::PostMacro(*engine, remove);
    fixtures[0] = nullptr;
    bool removed = false;
    for (int i = 0; i < 3 && !removed; ++i)
        ASSERT_TRUE(probe.Run([&] { removed = patched.fixtures->GetCount() == 2; }));
    ASSERT_TRUE(removed);
    ASSERT_TRUE(probe.Run([&] {
        EXPECT_EQ(stream->GetFixture(), nullptr);
        EXPECT_EQ(stream->GetLabel(), label);
        EXPECT_EQ(stream->GetCount(), 1u);
        EXPECT_EQ(engine->GetPaletteManager()->GetPalette(3)->GetCount(), 2);
    }));
    EXPECT_EQ(CmySoon(2, kRed), kRed) << "the detached first stream still serves the cue";
    EXPECT_TRUE(Until([&] { return mirror.GetStreamCount() == 2 && mirror.GetStream(0)->GetLabel() == label; }));

    // A fixture patched again takes the free label and the stream binds it.
    enginetest::PostFixtures(*engine, kCmySpot, 1);
    bool patchedAll = false;
    for (int i = 0; i < 400 && !patchedAll; ++i)
        ASSERT_TRUE(probe.Run([&] { patchedAll = enginetest::FixturesPatched(patched, 3); }));
    ASSERT_TRUE(patchedAll);
    CFixture* patchedAgain = nullptr;
    ASSERT_TRUE(probe.Run([&] {
        for (int32_t i = 0; i < patched.fixtures->GetCount(); ++i)
            if (patched.fixtures->GetFixture(i)->GetLabel() == label)
                patchedAgain = patched.fixtures->GetFixture(i);
        EXPECT_EQ(stream->GetFixture(), patchedAgain);
        EXPECT_EQ(engine->GetPaletteManager()->GetPalette(3)->FindStream(patchedAgain), stream);
    }));
    ASSERT_NE(patchedAgain, nullptr) << "the new fixture takes the free label";
    fixtures[0] = patchedAgain;

    // Loaded for it, the palette gives it the stream's red at the next ticks.
    ASSERT_TRUE(probe.Run([this] {
        engine->GetSelectionFixture()->SetList({fixtures[0]});
        engine->GetPaletteManager()->GetPalette(3)->LoadIntoProgrammer();
    }));
    EXPECT_EQ(CmySoon(0, kRed), kRed);
}

} // namespace
