// A playback task end to end in a private network namespace, read back by
// tshark's Art-Net dissector: a Timecode "Start" task starts the internal
// clock, and at 00:00:02:00 a Timecode list's action raises the first
// playback fader with its Intensity task; the fader starts its cuelist, and
// the cue's dimmers go out in the desk's OpDmx.
#include "../EndToEndRig.h"
#include "engine/actions/Action.h"
#include "engine/actions/ActionManager.h"
#include "engine/actions/ActionTask.h"
#include "engine/actions/ActionTaskPlayback.h"
#include "engine/actions/ActionTaskTimecode.h"
#include "engine/actions/Actionlist.h"
#include "engine/cues/Cue.h"
#include "engine/cues/CueManager.h"
#include "engine/cues/CueStream.h"
#include "engine/cues/CueTarget.h"
#include "engine/cues/Cuelist.h"
#include "engine/playbacks/Playback.h"
#include "engine/playbacks/PlaybackManager.h"
#include "engine/timecode/TimecodeManager.h"
#include "engine/universes/Universe.h"
#include "utils/actions/ActionNames.h"
#include "utils/actions/ActionTaskVocabulary.h"
#include "utils/time/Time.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using enginetest::TestEngine;
using namespace nettest;

namespace {

// Follows one cue from clock to network and checks it at three points: the fader's level, the
// levels in the output universe and the captured packets. Everything is programmed while the clock
// rests; then the capture records the dark output, the clock is started by hand and the engine is
// ticked past the trigger time. The last check compares before with after, so one capture must
// hold packets from both sides of the cue.
constexpr const char* kCmySpot = "\"Test Units A\" \"CMY Spot\" \"-\" \"-1\"";
constexpr int32_t kDimmer = 3;

TEST(ActionPlaybackEndToEnd, AtTwoSecondsTheFadersTaskBringsTheCueUpOnTheWire)
{
    // Comes before the engine is built, because a socket stays in the network namespace in which
    // it was opened. A non-empty text gives the reason for skipping.
    if (const std::string missing = enginetest::EnterCaptureNetwork(); !missing.empty())
        GTEST_SKIP() << missing;

    // Declared before the engine and so destroyed after it, also when a failed ASSERT leaves the
    // test early.
    enginetest::PatchedParts patched;
    auto engine = std::make_unique<TestEngine>(
        enginetest::PatchedPartMaker(patched, {EPartSlot::GroupManager, EPartSlot::SelectionFixture,
                                               EPartSlot::ArtNetManager, EPartSlot::ActionManager,
                                               EPartSlot::TimecodeManager, EPartSlot::Programmer,
                                               EPartSlot::CueManager, EPartSlot::PlaybackManager,
                                               EPartSlot::SelectionCuelist, EPartSlot::SelectionPlayback}),
        false);
    std::vector<uint32_t> dimmers;
    CUniverse* output = nullptr;
    // The dimmer addresses it hands back count from 1, hence the - 1 wherever they index the
    // output's levels.
    ASSERT_TRUE(enginetest::PatchToLoopback(*engine, patched, kCmySpot, 2, dimmers, output));

    // A cuelist whose one cue holds both dimmers at half, on the first fader,
    // which starts it as its level rises from 0.
    CPlaybackManager* playbacks = engine->GetPlaybackManager();
    ASSERT_NE(playbacks, nullptr);
    playbacks->Clear();
    CCuelist* cuelist = engine->GetCueManager()->CreateCuelist("Dim", -1, false);
    for (int32_t i = 0; i < 2; ++i)
        ASSERT_NE(cuelist->AddTargetOfFixture(patched.fixtures->GetFixture(i), false), nullptr);
    CCue* cue = cuelist->AddCue(-1, false, false);
    // Without delay or fade the output jumps from 0 to half, so no level in between is expected on
    // the wire.
    cue->SetDelay(CTime(0.0), true);
    cue->SetFadeIn(CTime(0.0), true);
    for (uint32_t i = 0; i < 2; ++i)
        cue->GetStream(i)->GetOrAddChange(kDimmer, true)->SetValue(CArgument::CArgumentOfFloat(0.5f));
    // Indices count from 0 here, while the task below names the same fader as "1.1".
    CPlayback* fader = playbacks->GetPlayback(0, 0);
    fader->AssignCuelist(cuelist);
    fader->SetFaderStart(true);

    CActionManager* actions = engine->GetActionManager();
    CTimecodeManager* timecode = engine->GetTimecodeManager();
    ASSERT_NE(actions, nullptr);
    ASSERT_NE(timecode, nullptr);
    CActionlist* list = actions->Add(10, -1, false);
    CAction* atTwo = list->AddAction(16, -1, false);
    atTwo->SetTriggerType(TriggerType::Timecode);
    CTimecode two;
    two.SetSeconds(2);
    two.SetRateType(3);
    atTwo->SetTriggerValue(CArgument::CArgumentOfTimecode(two));
    CActionTask* raise = atTwo->AddTask(CActionTaskPlayback::kFaderKind, -1, false);
    ASSERT_NE(raise, nullptr);
    raise->SetFeature(CActionTaskPlayback::kIntensity);
    raise->SetFunction(TaskFunction::Set);
    raise->SetIdentifier(CArgument::CArgumentOfString("1.1"));
    raise->SetArgument1(CArgument::CArgumentOfFloat(1.0f));

    CActionlist* starter = actions->Add(7, -1, false);
    CAction* start = starter->AddAction(16, -1, false);
    CActionTask* startTask = start->AddTask(CActionTaskTimecode::kKind, -1, false);
    ASSERT_NE(startTask, nullptr);
    startTask->SetFeature(CActionTaskTimecode::kStart);

    PacketCapture capture;
    ASSERT_TRUE(capture.Start("udp port 6454"));
    // Packets with the dimmers still at 0 have to be captured before the clock starts, or the
    // change from 0000 could not be shown.
    ASSERT_TRUE(enginetest::TickAndWaitForOpDmx(*engine, capture, 3));
    start->Execute(CArgument::CArgumentOfFloat(1.0f), 0);
    EXPECT_TRUE(timecode->IsRunning());
    // Stays just short of two seconds of clock time, so that an early trigger shows up as a raised
    // level.
    enginetest::RunTicks(*engine, 79);
    EXPECT_EQ(fader->GetLevel(), 0.0f) << "not before 00:00:02:00";
    EXPECT_EQ(output->GetLevels()[dimmers[0] - 1], 0);
    ASSERT_TRUE(enginetest::TickUntil(*engine, [&] { return fader->GetLevel() == 1.0f; }));
    EXPECT_EQ(timecode->GetTimecode().GetSeconds(), 2u);
    // The output gets a wait of its own after the fader's. Half of the 16-bit 65535 is 32767, hex
    // 7fff, and its high byte is 127.
    ASSERT_TRUE(enginetest::TickUntil(*engine, [&] { return output->GetLevels()[dimmers[1] - 1] == 127; }));
    ASSERT_TRUE(enginetest::TickAndWaitForMoreOpDmx(*engine, capture, 3));
    capture.Stop();
    // The capture has stopped, so nothing sent during shutdown can enter it. The pointers into the
    // engine dangle from here on; the last check needs just the capture and the addresses.
    engine.reset();

    enginetest::ExpectOpDmxWentFromTo(capture, dimmers, "0000", "7fff", false);
}

} // namespace
