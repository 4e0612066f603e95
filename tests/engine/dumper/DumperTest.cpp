// The DMX recorder in the engine's tick: arming against the controllers'
// memory count, the capture measured from the playback's cuelist and run in
// show time, the channel masks, the upload block by block, a recording too
// big for a controller, cancelling, and the commands it takes and answers.
#include "DumperRig.h"
#include "engine/cues/CueChange.h"
#include "engine/cues/CueStream.h"
#include "engine/cues/CueTarget.h"
#include "engine/fixtures/Fixture.h"
#include "engine/fixtures/FixtureManager.h"
#include "engine/matrix/Matrix.h"
#include "engine/matrix/MatrixLayer.h"
#include "engine/playbacks/PlaybackBank.h"
#include "engine/tempo/BeatSynthesiser.h"
#include "engine/vocabulary/Command.h"
#include "support/RunCommand.h"
#include "support/SourcePaths.h"
#include "utils/fixtures/AttributeFeatures.h"
#include "utils/fixtures/FxValue.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <set>
#include <sstream>
#include <string>
#include <vector>

using dumpertest::DumperRig;
using dumpertest::RigOptions;

namespace {

// Bank kinds as Arm and GetPlayback take them. The rig puts its cuelists on kButton, number 0.
constexpr int32_t kFader = 0;
constexpr int32_t kButton = 1;
constexpr uint32_t kHalt = 0;
constexpr uint32_t kFollow = 1;

CArgument Unsigned(uint32_t value)
{
    return CArgument::CArgumentOfUnsigned(value);
}

// "command value" of every macro, the value as its kind reads.
std::vector<std::string> Describe(const std::vector<CMacro>& macros)
{
    // A kind without a case prints its number, so an unexpected one shows up in the comparison. A
    // float 1 prints as "1", just like an unsigned 1, and -1 sent as unsigned reads 4294967295.
    std::vector<std::string> lines;
    for (const CMacro& macro : macros) {
        const CArgument value = macro.GetValue();
        std::ostringstream line;
        line << macro.GetCommand() << " ";
        switch (value.GetKind()) {
        case ArgumentKind::Unsigned: line << value.GetUnsigned(); break;
        case ArgumentKind::Float: line << value.GetFloat(); break;
        case ArgumentKind::Bool: line << (value.GetBool() ? "true" : "false"); break;
        default: line << "kind " << value.GetKind(); break;
        }
        lines.push_back(line.str());
    }
    return lines;
}

// Armed on button 0 and the capture started at once, on the test's thread
// (which plays the engine thread).
void ArmAndStart(DumperRig& rig, int32_t recording = 0)
{
    // A failed ASSERT leaves this helper but not the calling test. StartCapture is called directly
    // instead of posted, so the measured length and the masks can be read before any tick has
    // recorded a frame.
    ASSERT_TRUE(rig.dumper->Arm(recording, 0, kButton));
    ASSERT_TRUE(rig.dumper->StartCapture());
}

// Asks a separate script for the effect lengths in frames, one whole number per speed, so the
// engine's arithmetic is checked against a second calculation.
std::vector<int> PythonFrames(uint32_t rate, const std::vector<float>& speeds)
{
    std::string command = std::string("python3 '") + STAGORIN_SOURCE_DIR + "/tests/engine/dumper/effect_frames.py' " +
                          std::to_string(rate);
    for (float speed : speeds)
        command += " " + std::to_string(speed);
    std::string output;
    // ASSERT cannot be used in a function that returns a value, so a failed run is noted here and
    // the caller has to compare the list it gets.
    EXPECT_TRUE(RunCommand(command, &output)) << command;
    std::vector<int> frames;
    std::istringstream lines(output);
    for (int value; lines >> value;)
        frames.push_back(value);
    return frames;
}

} // namespace

// ---------------------------------------------------------------------------
// Arming

TEST(DumperArm, TakesOnlyARecordingBelowTheMasteredControllersMemoryCount)
{
    // Recordings count from 0: with 4 memories 3 is the last one accepted, and with none even 0 is
    // refused.
    struct Case
    {
        const char* what;
        bool recorder;
        uint32_t memories;
        int32_t recording;
        bool accepted;
    };
    const Case cases[] = {
        {"below the count", true, 4, 2, true},
        {"the last memory", true, 4, 3, true},
        {"at the count", true, 4, 4, false},
        {"negative", true, 4, -1, false},
        {"no mastered controller", true, 0, 0, false},
        {"no controller manager", false, 0, 0, false},
    };
    for (const Case& c : cases) {
        DumperRig rig(RigOptions{.recorder = c.recorder});
        // Without the controller manager the rig's recorder pointer stays null.
        if (rig.recorder)
            rig.recorder->memories = c.memories;
        rig.AddCuelist("List", 1, kHalt, 1.0);
        EXPECT_EQ(rig.dumper->Arm(c.recording, 0, kButton), c.accepted) << c.what;
        // A refused Arm must leave no trace: state 0 and recording -1.
        EXPECT_EQ(rig.dumper->GetState(), c.accepted ? 1 : 0) << c.what;
        EXPECT_EQ(rig.dumper->GetRecording(), c.accepted ? c.recording : -1) << c.what;
        EXPECT_EQ(rig.dumper->IsRecording(), c.accepted) << c.what;
    }
}

TEST(DumperArm, ReportsTheSettingsThenTheStateAndRefusesASecondDumpUntilCancelled)
{
    DumperRig rig;
    // Drops what building the rig sent, so the next list holds the reports of Arm alone.
    rig.TakeSent();
    ASSERT_TRUE(rig.dumper->Arm(2, 5, kFader));
    // The progress is 0 already: only the changes are reported.
    EXPECT_EQ(Describe(rig.TakeSent()), (std::vector<std::string>{"240 0", "186 5", "592 2", "62 1"}));

    // The refusal must also leave the first dump's recording and playback as they were.
    EXPECT_FALSE(rig.dumper->Arm(3, 0, kButton));
    EXPECT_EQ(rig.dumper->GetRecording(), 2);
    EXPECT_EQ(rig.dumper->GetPlayback(), 5);

    rig.Post(CDumper::kCancel);
    rig.Tick();
    // The state goes out before the recording, which is -1 and reads as 4294967295 because it
    // travels unsigned.
    EXPECT_EQ(Describe(rig.TakeSent()), (std::vector<std::string>{"62 0", "592 4294967295"}));
    EXPECT_TRUE(rig.dumper->Arm(3, 0, kButton));
}

// ---------------------------------------------------------------------------
// Capture and upload

TEST(DumperCapture, ThreeFollowCuesOfTwoSecondsAtTwentyFramesAreOneHundredTwentyTicksInShowTime)
{
    // Three cues of 2 s each, at 20 frames a second, make 6 s or 120 frames. The engine itself
    // ticks 40 times a second, so the two paces can be told apart.
    DumperRig rig;
    CCuelist* list = rig.AddCuelist("Three Follow", 3, kFollow, 2.0);
    int32_t furthest = -1;
    // Runs in a part ticked before the recorder and keeps the highest cue index seen, since the
    // list may have moved on by the time the test looks.
    rig.onTick = [&] { furthest = std::max(furthest, list->GetCurrentIndex()); };
    rig.Post(CDumper::kSetFrameRate, Unsigned(20));
    rig.Tick();
    ASSERT_EQ(rig.dumper->GetFrameRate(), 20u);
    ASSERT_TRUE(rig.dumper->Arm(2, 0, kButton));
    rig.Post(CDumper::kStartCapture);
    // Cleared while the start command is still waiting, so both lists cover the capture's ticks
    // and nothing from the setup.
    rig.showSeconds.clear();
    rig.engineSeconds.clear();

    // The tick that takes the command records the first frame.
    rig.Tick();
    EXPECT_EQ(rig.dumper->GetFramesTotal(), 120u);
    EXPECT_EQ(rig.recorder->calls, (std::vector<std::string>{"begin 2"}));
    const int rest = rig.TickUntilState(CDumper::Finishing, 1000);
    // TickUntilState counts from its own first tick, so the tick that took the command is added: 1
    // + 119.
    EXPECT_EQ(1 + rest, 120);
    EXPECT_EQ(rig.recorder->frames, 120u);
    ASSERT_EQ(rig.recorder->frameTicks.size(), 120u);
    // With 120 frames noted, a distance of 119 between first and last leaves no room for a tick
    // without a frame or with two.
    EXPECT_EQ(rig.recorder->frameTicks.back() - rig.recorder->frameTicks.front(), 119) << "one frame per tick";
    EXPECT_FLOAT_EQ(rig.dumper->GetCaptureProgress(), 1.0f);

    // Show time went by the frame period, the engine's own parts by its own.
    ASSERT_EQ(rig.showSeconds.size(), 120u);
    // The first tick counts as well: the new period must already apply in the tick that takes the
    // start command.
    for (double seconds : rig.showSeconds)
        EXPECT_DOUBLE_EQ(seconds, 1.0 / 20.0);
    for (double seconds : rig.engineSeconds)
        EXPECT_DOUBLE_EQ(seconds, 1.0 / 40.0);
    // Six seconds of show time: the third cue was reached (three at the
    // engine's own pace would not have left the second).
    EXPECT_EQ(furthest, 2);

    // The recording is closed and described, then uploaded one block a tick.
    rig.Tick();
    // Closing has a tick to itself: the end and the header are written, but no block is flushed
    // yet.
    EXPECT_EQ(rig.dumper->GetState(), CDumper::Uploading);
    EXPECT_EQ(rig.recorder->calls,
              (std::vector<std::string>{"begin 2", "end 120", "header 2 12 loop 20"}));
    EXPECT_EQ(rig.recorder->label, "Three Follow");
    // 120 frames of 100 bytes and the one byte added by closing: 12001. The total must therefore
    // be read after EndRecording.
    EXPECT_EQ(rig.dumper->GetBytesTotal(), 120u * 100u + 1u);
    const int uploadTicks = rig.TickUntilState(CDumper::Done, 1000);
    // Rounded up: 12001 bytes are 11 full blocks of 1024 and a last one of 737, so 12 blocks. Done
    // is reached in the tick that sends the last.
    const uint32_t blocks = (120u * 100u + 1u + 1023u) / 1024u;
    EXPECT_EQ(uploadTicks, static_cast<int>(blocks));
    EXPECT_EQ(rig.recorder->blocks.size(), blocks);
    EXPECT_EQ(rig.recorder->flushTicks.back() - rig.recorder->flushTicks.front(), static_cast<int>(blocks) - 1);
    EXPECT_FLOAT_EQ(rig.dumper->GetUploadProgress(), 1.0f);
    // The recording's number outlives the upload by one tick, so it can still be read while the
    // state is Done.
    EXPECT_EQ(rig.dumper->GetRecording(), 2);

    // Done is cleared on the next tick, and show time keeps the engine's pace.
    rig.Tick();
    EXPECT_EQ(rig.dumper->GetState(), CDumper::Idle);
    EXPECT_EQ(rig.dumper->GetRecording(), -1);
    rig.showSeconds.clear();
    rig.Tick(2);
    EXPECT_EQ(rig.showSeconds, (std::vector<double>{1.0 / 40.0, 1.0 / 40.0}));
    EXPECT_EQ(rig.recorder->blocks.size(), blocks) << "nothing is sent after the upload";
}

// Repeat value 3 is the one that plays once; 0, 1 and 2 all set the loop flag in the header.
TEST(DumperCapture, TheLoopFlagIsOffOnlyForACuelistThatDoesNotRepeat)
{
    for (uint32_t repeat : {0u, 1u, 2u, 3u}) {
        DumperRig rig;
        rig.AddCuelist("L", 1, kHalt, 0.0)->SetRepeat(repeat);
        // A lone Halt cue without fades or effect is measured as one second, so rate 2 keeps the
        // recording down to two frames.
        rig.dumper->SetFrameRate(2);
        ArmAndStart(rig);
        rig.TickUntilState(CDumper::Uploading, 100);
        ASSERT_EQ(rig.recorder->calls.size(), 3u) << repeat;
        // The third call, after begin and end: memory 0, a label of one byte, the loop flag and
        // the rate.
        EXPECT_EQ(rig.recorder->calls[2], repeat == 3 ? "header 0 1 once 2" : "header 0 1 loop 2") << repeat;
    }
}

TEST(DumperCapture, AnUploadWithNothingToSendShowsItsProgressComplete)
{
    DumperRig rig;
    rig.AddCuelist("L", 1, kHalt, 0.0);
    // No bytes for the frame or for closing, so the upload starts with a total of 0 and its
    // progress cannot come from a division by it.
    rig.recorder->bytesPerFrame = 0;
    rig.recorder->endBytes = 0;
    rig.dumper->SetFrameRate(1);
    ArmAndStart(rig);
    rig.Tick(2); // the only frame, then finishing
    ASSERT_EQ(rig.dumper->GetState(), CDumper::Uploading);
    ASSERT_EQ(rig.dumper->GetBytesTotal(), 0u);
    rig.TakeSent();
    rig.Tick();
    EXPECT_EQ(rig.dumper->GetState(), CDumper::Done);
    EXPECT_EQ(rig.dumper->GetUploadProgress(), 1.0f);
    // The full progress is reported before the state changes to Done (5), so a listener sees the
    // bar complete first.
    EXPECT_EQ(Describe(rig.TakeSent()), (std::vector<std::string>{"393 1", "62 5"}));
}

// ---------------------------------------------------------------------------
// Measuring

TEST(DumperMeasure, AChaseLastsItsCuesTimesTheBeatStepsOfItsDivider)
{
    // Frames are cues x beat x 0.125 x steps x 40. The steps double with each divider, from 1 at 0
    // to 64 at 6. Divider 3 at 120 bpm gives 4 s, thus 160 frames.
    struct Case
    {
        uint32_t divider;
        bool tempoClock;
        uint32_t bpm;
        uint32_t frames;
    };
    const Case cases[] = {
        {3, true, 120, 160},  // 8 x 0.5 s x 0.125 x 8 = 4 s
        {0, true, 120, 20},   // 8 x 0.5 x 0.125 x 1
        {6, true, 120, 1280}, // 8 x 0.5 x 0.125 x 64 = 32 s
        {7, true, 120, 20},   // unknown: one step
        {3, true, 60, 320},   // a beat of 1 s
        {3, true, 0, 40},     // a stopped clock has no beat: one second
        {3, false, 0, 40},    // no tempo clock: one second
    };
    for (const Case& c : cases) {
        DumperRig rig(RigOptions{.tempoClock = c.tempoClock});
        // Null when the rig was built without a tempo clock; the bpm of that case is not used.
        if (CBeatSynthesiser* clock = rig.engine->GetTempoClock())
            clock->SetBpm(c.bpm);
        // No clock gives a period of 0 and a stopped clock an infinite one. Neither can be
        // multiplied into a length, so both cases expect one second, 40 frames.
        EXPECT_DOUBLE_EQ(rig.engine->GetBeatPeriod(),
                         !c.tempoClock ? 0.0 : c.bpm == 0 ? std::numeric_limits<double>::infinity() : 60.0 / c.bpm);
        CCuelist* chase = rig.AddCuelist("Chase", 8, kHalt, 1.0);
        chase->SetChase(true);
        chase->SetRepeat(0);
        // The chase is already running when the capture starts, which shows that starting it puts
        // the list back to a known cue first.
        rig.Button()->Go();
        rig.Tick(3);
        // Changed after the warm-up, so the divider under test has no part in where the chase
        // stood before the capture.
        chase->SetTempoDivider(c.divider);
        ArmAndStart(rig);
        EXPECT_EQ(rig.dumper->GetFramesTotal(), c.frames) << c.divider << " " << c.tempoClock << " " << c.bpm;
        // No tick has passed since the start, so every frame is still to come.
        EXPECT_EQ(rig.dumper->GetFramesLeft(), static_cast<int32_t>(c.frames));
        // Stopped, then in Loop mode on the cue at index 1.
        EXPECT_EQ(chase->GetCurrentIndex(), 1);
    }
}

TEST(DumperMeasure, AChaseOfEightCuesAtHalfASecondBeatCapturesOneHundredSixtyFrames)
{
    DumperRig rig;
    CCuelist* chase = rig.AddCuelist("Chase", 8, kHalt, 1.0);
    chase->SetChase(true);
    // The length below rests on the default divider 3, with 8 steps: 8 x 0.5 s x 0.125 x 8 = 4 s,
    // or 160 frames at 40 a second.
    ASSERT_EQ(chase->GetTempoDivider(), 3u);
    ASSERT_TRUE(rig.dumper->Arm(0, 0, kButton));
    rig.Post(CDumper::kStartCapture);
    rig.Tick();
    EXPECT_EQ(rig.dumper->GetFramesTotal(), 160u);
    // The tick that took the command has already recorded frame 1, which leaves 159.
    EXPECT_EQ(rig.TickUntilState(CDumper::Finishing, 1000), 159);
    EXPECT_EQ(rig.recorder->frames, 160u);
}

TEST(DumperMeasure, EffectPeriodsAgreeWithTheFormula)
{
    const std::vector<float> speeds = {1.0f, 0.5f, 0.25f};
    // 40 is the dumper's rate when none is set, and the rigs below leave it alone.
    const std::vector<int> expected = PythonFrames(40, speeds);
    // Pins the script's own answers too, so that a change to the script cannot quietly change what
    // the engine is held to. An empty list from a failed run stops the test here.
    ASSERT_EQ(expected, (std::vector<int>{33, 69, 142}));
    for (size_t i = 0; i < speeds.size(); ++i) {
        DumperRig rig;
        CCuelist* list = rig.AddCuelist("Fx", 1, kHalt, 1.0);
        // The target comes first, as the effect is put on the cue's stream 0, which belongs to it.
        list->AddTarget("Spot", true);
        CFxValue fx;
        fx.SetShape(1);
        fx.SetSpeed(speeds[i]);
        fx.SetSize(1.0f);
        list->GetCue(0)->GetStream(0)->GetOrAddChange(Feature::Shape, true)->SetValue(
            CArgument::CArgumentOfShape(fx));
        ArmAndStart(rig);
        // A cue without an effect would count as one second, 40 frames, and none of the three
        // lengths is 40, so a match shows that the effect was measured.
        EXPECT_EQ(rig.dumper->GetFramesTotal(), static_cast<uint32_t>(expected[i])) << speeds[i];
    }
}

// The order of the features decides, not that of the streams: a shape on stream 0 gives way to an
// intensity effect on stream 1. Several Follow cues are measured by their durations instead, even
// with an effect present.
TEST(DumperMeasure, TheEffectOfTheFirstFeatureInOrderGivesThePeriod)
{
    // Speed 1 lasts 33 frames, 0.5 69 and 0.25 142 (see above).
    struct Change
    {
        uint32_t stream;
        uint32_t feature;
        float speed;
    };
    struct Case
    {
        const char* what;
        std::vector<Change> changes;
        uint32_t condition;
        int cues;
        uint32_t frames;
    };
    const Case cases[] = {
        {"intensity effect before shape", {{0, Feature::Shape, 1.0f}, {1, Feature::IntensityFx, 0.25f}}, kHalt, 1, 142},
        {"colour mix first", {{1, Feature::IntensityFx, 0.25f}, {1, Feature::ColourMixFx, 0.5f}}, kHalt, 1, 69},
        {"iris before shape", {{0, Feature::Shape, 0.25f}, {1, Feature::IrisFx, 1.0f}}, kHalt, 1, 33},
        {"no effect: one second", {{0, Feature::Dimmer, 1.0f}}, kHalt, 1, 40},
        {"a negative speed: one second", {{0, Feature::Shape, -0.5f}}, kHalt, 1, 40},
        {"speed 0: one second", {{0, Feature::Shape, 0.0f}}, kHalt, 1, 40},
        {"a Halt cue among others", {{0, Feature::Shape, 0.5f}}, kHalt, 3, 69},
        {"a single Follow cue", {{0, Feature::Shape, 0.5f}}, kFollow, 1, 69},
        {"Follow cues: their durations", {{0, Feature::Shape, 0.5f}}, kFollow, 3, 3 * 40},
    };
    for (const Case& c : cases) {
        DumperRig rig;
        CCuelist* list = rig.AddCuelist("Fx", c.cues, c.condition, 1.0);
        // Two targets, so that the cases have a stream 0 and a stream 1 to put their changes on.
        list->AddTarget("A", true);
        list->AddTarget("B", true);
        for (const Change& change : c.changes) {
            CFxValue fx;
            fx.SetShape(1);
            fx.SetSpeed(change.speed);
            // The dimmer takes a plain level and the other features an effect, so the "no effect"
            // case really has none.
            const CArgument value = change.feature == Feature::Dimmer ? CArgument::CArgumentOfFloat(1.0f)
                                                                     : CArgument::CArgumentOfShape(fx);
            list->GetCue(0)->GetStream(change.stream)->GetOrAddChange(change.feature, true)->SetValue(value);
        }
        ArmAndStart(rig);
        EXPECT_EQ(rig.dumper->GetFramesTotal(), c.frames) << c.what;
    }
}

// Arm checks the memory but not the playback, so a dump of a missing one is accepted and has to
// end by itself.
TEST(DumperMeasure, WithoutThePlaybackTheCaptureIsOneSecondAndFallsBackToIdleOnTheNextTick)
{
    DumperRig rig;
    ASSERT_TRUE(rig.dumper->Arm(1, 20, kButton)); // no third bank
    rig.Post(CDumper::kStartCapture);
    rig.Tick();
    // The one second, 40 frames, is the length used when there is no cuelist to measure; the total
    // stays although no frame follows.
    EXPECT_EQ(rig.dumper->GetFramesTotal(), 40u);
    EXPECT_EQ(rig.dumper->GetState(), CDumper::Idle);
    EXPECT_EQ(rig.dumper->GetRecording(), 1) << "cancel clears it";
    EXPECT_EQ(rig.recorder->frames, 0u);
    // Cancel must work in the idle state too, because the recording's number was left standing.
    rig.Post(CDumper::kCancel);
    rig.Tick();
    EXPECT_EQ(rig.dumper->GetRecording(), -1);
}

// The list would run for 6 s, so five ticks are well inside the capture. The sixth must find the
// playback gone before it records: the frames stay at 5.
TEST(DumperMeasure, APlaybackRemovedDuringTheCaptureEndsItWithoutTouchingThePlayback)
{
    DumperRig rig;
    rig.AddCuelist("L", 3, kFollow, 2.0);
    ArmAndStart(rig);
    rig.Tick(5);
    ASSERT_EQ(rig.dumper->GetState(), CDumper::Capturing);
    rig.playbacks->RemoveBank(rig.playbacks->GetBank(kButton, 0));
    rig.Tick();
    EXPECT_EQ(rig.dumper->GetState(), CDumper::Idle);
    EXPECT_EQ(rig.recorder->frames, 5u);
}

// ---------------------------------------------------------------------------
// Channel masks

TEST(DumperMasks, IsolateMarksTheChannelsOfTheWheelsTheCuesUseInsideTheUniverse)
{
    // Channels past 512 are cut off, not carried into the next universe. From 510, position would
    // need 510 to 514 and the dimmer 515, so three remain; from 507 the dimmer falls exactly on
    // 512.
    struct Case
    {
        uint16_t start;
        std::set<int32_t> channels;
    };
    // Position (offsets 0 to 4) and Dimmer (offset 5) of a 16-channel spot.
    const Case cases[] = {
        {510, {510, 511, 512}},
        {1, {1, 2, 3, 4, 5, 6}},
        {507, {507, 508, 509, 510, 511, 512}},
    };
    for (const Case& c : cases) {
        DumperRig rig(RigOptions{.patch = true});
        enginetest::PostFixtures(*rig.engine, testpersonalities::kSpot16, 2);
        // The posted fixtures are patched over the following ticks, so the rig ticks until both
        // are there and gives up after 200.
        for (int i = 0; i < 200 && !enginetest::FixturesPatched(rig.patched, 2); ++i)
            rig.Tick();
        ASSERT_TRUE(enginetest::FixturesPatched(rig.patched, 2));
        CFixture* spot = rig.patched.fixtures->GetFixture(0);
        spot->SetAddress(CFixtureAddress(0, c.start), true);
        // Guards the case itself: the spot's 16 channels run past 512 from 507 and 510, and the
        // address must still be taken as given.
        ASSERT_EQ(spot->GetAddress().GetStartChannel(), c.start);
        // The second spot is a target whose streams change nothing.
        CCuelist* list = rig.AddCuelist("Iso", 2, kHalt, 1.0);
        list->AddTargetOfFixture(spot, true);
        list->AddTargetOfFixture(rig.patched.fixtures->GetFixture(1), true);
        // Position is used by the first cue and the dimmer by the second, so the mask has to join
        // the wheels of all cues. An added change counts without a value.
        list->GetCue(0)->GetStream(0)->GetOrAddChange(Feature::Position, true);
        list->GetCue(1)->GetStream(0)->GetOrAddChange(Feature::Dimmer, true);
        rig.dumper->SetIsolate(true);
        ArmAndStart(rig);
        // A reference into the dumper, compared again after the tick with the masks the recorder
        // was handed.
        const auto& masks = rig.dumper->GetChannelMasks();
        // One mask for each universe; the spot sits in universe 0, so the first mask is the one
        // examined.
        ASSERT_EQ(masks.size(), rig.patched.universes->GetCount());
        std::set<int32_t> marked;
        for (int32_t channel = 1; channel <= 512; ++channel)
            if (CVessaRecordingSink::IsMarked(masks[0], channel))
                marked.insert(channel);
        EXPECT_EQ(marked, c.channels) << c.start;
        rig.Tick();
        EXPECT_EQ(rig.recorder->masks, masks) << "the frames go through the masks";

        // Without isolating, every channel of every universe.
        rig.Post(CDumper::kCancel);
        // Arm is refused while a capture runs, so the cancel has to be carried out before the dump
        // is armed again.
        rig.Tick();
        rig.dumper->SetIsolate(false);
        ArmAndStart(rig);
        for (const auto& mask : rig.dumper->GetChannelMasks())
            for (uint64_t word : mask)
                EXPECT_EQ(word, ~uint64_t{0});
    }
}

// Run with and without the matrix: the first case resolves the layer to its members, the second
// has a target name that leads to no fixture.
TEST(DumperMasks, AMatrixLayerMarksTheDimmerAndColourChannelsOfEveryMember)
{
    for (bool matrix : {true, false}) {
        DumperRig rig(RigOptions{.patch = true, .matrix = matrix});
        // The par starts at channel 100 and the spot at 200, far enough apart to tell whose
        // channels were marked. The spot's dimmer is at offset 5, hence 205.
        CFixture* par = rig.Patch(testpersonalities::kRgbPar, 0, 100);
        CFixture* spot = rig.Patch(testpersonalities::kSpot16, 0, 200);
        ASSERT_TRUE(par && spot);
        CCuelist* list = rig.AddCuelist("Layer", 1, kHalt, 1.0);
        if (matrix) {
            CMatrix* grid = rig.engine->GetMatrix();
            ASSERT_NE(grid->AddMember(par->GetLabel(), false), nullptr);
            ASSERT_NE(grid->AddMember(spot->GetLabel(), false), nullptr);
            CMatrixLayer* layer = grid->AddLayer();
            ASSERT_NE(layer, nullptr);
            list->AddTargetOfFixture(layer, true);
        } else {
            // A bare name in place of the layer; no fixture stands behind it, so there are no
            // channels to mark.
            list->AddTarget("Matrix", true);
        }
        CFxValue fx;
        fx.SetShape(1);
        fx.SetSpeed(0.5f);
        // The same effect in both cases: speed 0.5 would last 69 frames, which shows when the
        // layer's period is used in its place.
        list->GetCue(0)->GetStream(0)->GetOrAddChange(Feature::Shape, true)->SetValue(CArgument::CArgumentOfShape(fx));
        rig.dumper->SetIsolate(true);
        ArmAndStart(rig);
        std::set<int32_t> marked;
        for (int32_t channel = 1; channel <= 512; ++channel)
            if (CVessaRecordingSink::IsMarked(rig.dumper->GetChannelMasks().at(0), channel))
                marked.insert(channel);
        if (matrix) {
            // The par's red, green and blue, the spot's dimmer; the layer's
            // period (no pattern: one second) before the effect's 69 frames.
            EXPECT_EQ(marked, (std::set<int32_t>{100, 101, 102, 205}));
            EXPECT_EQ(rig.dumper->GetFramesTotal(), 40u);
        } else {
            // Without the matrix the target is a fixture no one patched.
            EXPECT_TRUE(marked.empty());
            EXPECT_EQ(rig.dumper->GetFramesTotal(), 69u);
        }
    }
}

// Channels count from 1 to 512, and marking one outside that range must do nothing.
TEST(DumperMasks, ChannelBitsFollowTheControllersWordLayout)
{
    CVessaRecordingSink::ChannelMask mask{};
    // 0, 513 and -3 are out of range. 64 is bit 63 of word 0, 65 is bit 0 of word 1, and 512 is
    // bit 63 of word 7, the last bit of the mask.
    for (int32_t channel : {0, 1, 64, 65, 512, 513, -3})
        CVessaRecordingSink::MarkChannel(mask, channel);
    // Channel c is bit (c - 1) mod 64 of word (c - 1) / 64.
    EXPECT_EQ(mask[0], uint64_t{1} | (uint64_t{1} << 63));
    EXPECT_EQ(mask[1], uint64_t{1});
    EXPECT_EQ(mask[7], uint64_t{1} << 63);
    // No bit may stray into the words between, neither from the three marked edges nor from the
    // refused channels.
    for (size_t word = 2; word < 7; ++word)
        EXPECT_EQ(mask[word], 0u);
}

// ---------------------------------------------------------------------------
// A recording too big, cancelling

TEST(DumperBudget, AFrameBeyondAControllersMemoryStopsTheCaptureAsTooBig)
{
    // The recorder counts the refused frame too. With a budget of 1000 ten frames fit exactly and
    // the eleventh is refused; with 950 the tenth, which is also the last, is refused, so too big
    // must win over finished.
    struct Case
    {
        uint32_t rate;
        uint32_t budget;
        uint32_t framesSent;
    };
    // 100 bytes a frame over one second: the eleventh frame, or the last one.
    for (const Case& c : {Case{40, 1000, 11}, Case{10, 950, 10}}) {
        DumperRig rig;
        rig.AddCuelist("L", 1, kHalt, 0.0);
        rig.recorder->budget = c.budget;
        rig.dumper->SetFrameRate(c.rate);
        ArmAndStart(rig);
        // More ticks than either capture needs: unlike Done, TooBig does not clear itself and
        // holds until cancelled.
        rig.Tick(60);
        EXPECT_EQ(rig.dumper->GetState(), CDumper::TooBig) << c.rate;
        EXPECT_EQ(rig.recorder->frames, c.framesSent) << c.rate;
        EXPECT_EQ(rig.recorder->calls, (std::vector<std::string>{"begin 0"})) << "neither closed nor sent";
        EXPECT_FALSE(rig.dumper->Arm(1, 0, kButton));
        rig.Post(CDumper::kCancel);
        rig.Tick();
        EXPECT_EQ(rig.dumper->GetState(), CDumper::Idle);
        EXPECT_TRUE(rig.dumper->Arm(1, 0, kButton));
    }
}

TEST(DumperCancel, ReturnsToIdleFromEveryStateAndSendsNothingMore)
{
    // Relies on the states from Armed to TooBig having consecutive numbers.
    for (int32_t state = CDumper::Armed; state <= CDumper::TooBig; ++state) {
        DumperRig rig;
        rig.AddCuelist("L", 1, kHalt, 0.0);
        // Frames of 1000 bytes against a budget of 150 make the first one fail. In the other cases
        // four frames and the closing byte make 4001 bytes, or four blocks, so the cancel meets an
        // upload still under way.
        rig.recorder->budget = state == CDumper::TooBig ? 150 : 1u << 30;
        rig.recorder->bytesPerFrame = 1000;
        rig.dumper->SetFrameRate(4);
        ASSERT_TRUE(rig.dumper->Arm(0, 0, kButton));
        if (state != CDumper::Armed) {
            rig.Post(CDumper::kStartCapture);
            if (state == CDumper::Capturing)
                rig.Tick();
            else
                ASSERT_GT(rig.TickUntilState(state, 100), 0) << state;
        }
        ASSERT_EQ(rig.dumper->GetState(), state);
        // Copied before the cancel; the ten ticks after it are more than the rest of the capture
        // or upload would need, so anything still sent would show.
        const std::vector<std::string> calls = rig.recorder->calls;
        const uint32_t frames = rig.recorder->frames;
        const size_t blocks = rig.recorder->blocks.size();
        rig.Post(CDumper::kCancel);
        rig.Tick(10);
        EXPECT_EQ(rig.dumper->GetState(), CDumper::Idle) << state;
        EXPECT_EQ(rig.dumper->GetRecording(), -1) << state;
        EXPECT_EQ(rig.recorder->calls, calls) << state;
        EXPECT_EQ(rig.recorder->frames, frames) << state;
        EXPECT_EQ(rig.recorder->blocks.size(), blocks) << state;
        // A period of 0 means no recording sets the pace any more.
        EXPECT_DOUBLE_EQ(rig.dumper->GetRecordingPeriod(), 0.0) << state;
    }
}

// ---------------------------------------------------------------------------
// Commands

TEST(DumperCommands, TheCaptureStartsOnlyWhileArmed)
{
    DumperRig rig;
    rig.AddCuelist("L", 1, kHalt, 0.0);
    // Two frames and the closing byte make 6001 bytes, or six blocks, so the upload is still
    // running when the second start command is taken.
    rig.recorder->bytesPerFrame = 3000;
    rig.dumper->SetFrameRate(2);

    rig.Post(CDumper::kStartCapture);
    rig.Tick();
    EXPECT_EQ(rig.dumper->GetState(), CDumper::Idle) << "idle";
    EXPECT_TRUE(rig.recorder->calls.empty());

    ASSERT_TRUE(rig.dumper->Arm(0, 0, kButton));
    rig.Post(CDumper::kStartCapture);
    ASSERT_GT(rig.TickUntilState(CDumper::Uploading, 100), 0);
    // Again during the upload: the recording in the controllers is not restarted.
    rig.Post(CDumper::kStartCapture);
    rig.Tick();
    EXPECT_EQ(rig.dumper->GetState(), CDumper::Uploading);
    // A single "begin": a restart would have wiped the pending bytes and frames of the recording
    // being sent.
    EXPECT_EQ(rig.recorder->calls, (std::vector<std::string>{"begin 0", "end 2", "header 0 1 loop 2"}));
    EXPECT_GT(rig.TickUntilState(CDumper::Idle, 100), 0);
    // The repeated command cost no data either: all blocks went out before the state returned to
    // idle.
    EXPECT_EQ(rig.recorder->pending, 0u);
}

TEST(DumperCommands, TheFrameRateTakesOneToFortyOnly)
{
    // The cases run in order on one dumper, so a refused value is expected to leave the rate of
    // the case before it: 0 and 41 keep 20, the largest unsigned keeps 1, and a float keeps 5
    // because it is of the wrong kind.
    struct Case
    {
        CArgument value;
        uint32_t rate;
    };
    const Case cases[] = {
        {Unsigned(20), 20}, {Unsigned(0), 20},   {Unsigned(41), 20},
        {Unsigned(40), 40}, {Unsigned(1), 1},    {Unsigned(0xffffffffu), 1},
        {Unsigned(5), 5},   {CArgument::CArgumentOfFloat(30.0f), 5},
    };
    DumperRig rig;
    rig.TakeSent();
    uint32_t previous = rig.dumper->GetFrameRate();
    for (const Case& c : cases) {
        rig.Post(CDumper::kSetFrameRate, c.value);
        rig.Tick();
        EXPECT_EQ(rig.dumper->GetFrameRate(), c.rate);
        // A report is due just when the rate changes; a refused value is passed over in silence.
        const std::vector<std::string> expected =
            c.rate != previous ? std::vector<std::string>{"578 " + std::to_string(c.rate)} : std::vector<std::string>{};
        EXPECT_EQ(Describe(rig.TakeSent()), expected) << c.rate;
        previous = c.rate;
    }
}

// Answers come in the order of the queries and under the command numbers used for reports. The
// type query and the unknown 9999 get none, so nine queries give seven answers.
TEST(DumperCommands, QueriesAreAnsweredWithTheirValuesAndTheTypeIsNot)
{
    DumperRig rig;
    ASSERT_TRUE(rig.dumper->Arm(3, 9, kFader));
    rig.dumper->SetIsolate(true);
    rig.dumper->SetFrameRate(10);
    // Throws away the reports of the setup, so what is collected later can only be answers.
    rig.TakeSent();
    CMacroBatch batch;
    for (int32_t command : std::vector<int32_t>{ECommand::GetState, ECommand::ccGetIndex, ECommand::ccGetType, CDumper::kGetCaptureProgress,
                            CDumper::kGetUploadProgress, CDumper::kGetFrameRate, CDumper::kGetIsolate,
                            CDumper::kGetRecording, 9999})
        batch.Add(CMacro(EObjectType::Dumper, command));
    rig.engine->Post(batch);
    rig.Tick();
    EXPECT_EQ(Describe(rig.TakeSent()),
              (std::vector<std::string>{"62 1", "186 9", "392 0", "393 0", "578 10", "582 true", "592 3"}));
}

TEST(DumperCommands, IsolateIsSetByABoolOnly)
{
    DumperRig rig;
    rig.TakeSent();
    // The first sets it, the second changes nothing and so is not reported, and the unsigned 0 is
    // of the wrong kind and must not switch it off.
    rig.Post(CDumper::kSetIsolate, CArgument::CArgumentOfBool(true));
    rig.Post(CDumper::kSetIsolate, CArgument::CArgumentOfBool(true));
    rig.Post(CDumper::kSetIsolate, Unsigned(0));
    rig.Tick();
    EXPECT_TRUE(rig.dumper->GetIsolate());
    EXPECT_EQ(Describe(rig.TakeSent()), (std::vector<std::string>{"582 true"}));
}

// ---------------------------------------------------------------------------
// The label

TEST(DumperLabel, IsCutTo249BytesOnAWholeCharacter)
{
    // Spelled as UTF-8 bytes, so the lengths below do not depend on how the source file is read.
    const std::string e = "\xc3\xa9";          // two bytes
    const std::string euro = "\xe2\x82\xac";   // three bytes
    const std::string clef = "\xf0\x9d\x84\x9e"; // four bytes
    struct Case
    {
        std::string label;
        size_t bytes;
    };
    // A character that would cross byte 249 is dropped whole: 248 letters and a two-byte one make
    // 250 bytes and are cut to 248, while 247 letters and the same character fill 249 and stay.
    const Case cases[] = {
        {"", 0},
        {std::string(249, 'a'), 249},
        {std::string(250, 'a'), 249},
        {std::string(248, 'a') + e, 248},
        {std::string(247, 'a') + e, 249},
        {std::string(247, 'a') + euro, 247},
        {std::string(246, 'a') + euro, 249},
        {std::string(246, 'a') + clef, 246},
        {std::string(1000, 'a'), 249},
    };
    for (const Case& c : cases) {
        const std::string cut = CDumper::CutLabel(c.label);
        EXPECT_EQ(cut.size(), c.bytes) << c.label.size();
        // The cut text is a plain prefix; nothing is added or replaced at its end.
        EXPECT_EQ(cut, c.label.substr(0, c.bytes));
    }
}

// 130 characters of two bytes make 260. Byte 249 would be the first half of a character, so the
// header carries 248 bytes, or 124 characters.
TEST(DumperLabel, TheHeaderCarriesThePlaybacksLabelCut)
{
    DumperRig rig;
    std::string label;
    for (int i = 0; i < 130; ++i)
        label += "\xc3\xa9";
    rig.AddCuelist(label, 1, kHalt, 0.0);
    // The playback takes its label from the cuelist, uncut; the shortening belongs to the dumper.
    ASSERT_EQ(rig.Button()->GetLabel(), label);
    rig.dumper->SetFrameRate(1);
    ArmAndStart(rig);
    rig.TickUntilState(CDumper::Uploading, 10);
    EXPECT_EQ(rig.recorder->label, label.substr(0, 248));
}

TEST(DumperCommandLine, DumpTypedArmsOnlyAPlaybackThatExistsAndARecordingTheControllersHave)
{
    struct Case
    {
        const char* line;
        int32_t recording;
        int32_t playback;
        int32_t kind;
    };
    // Typed numbers count from 1 and the dumper's from 0: "dump 3 pb1.1" is recording 2 on
    // playback 0, and pf picks the fader banks. 17 would be memory 16 of sixteen, one past the
    // last.
    const Case cases[] = {
        {"dump 3 pb1.1", 2, 0, kButton},
        {"dump 1 pb1.8", 0, 7, kButton},
        {"dump 2 pf1.2", 1, 1, kFader},
        {"dump 17 pb1.1", -1, -1, kButton}, // sixteen memories
        {"dump 3 pb2.1", -1, -1, kButton},  // no second bank
        {"dump 3", -1, -1, kButton},        // the controllers' cue, not a dump
    };
    for (const Case& c : cases) {
        DumperRig rig;
        CMacroBatch batch;
        // The typed text goes between two macros of the same command, all in one batch, so a
        // single tick carries out the whole line.
        batch.Add(CMacro(EObjectType::CommandLine, 208));
        CMacro text(EObjectType::CommandLine, 207);
        text.SetValue(CArgument::CArgumentOfString(c.line));
        batch.Add(text);
        batch.Add(CMacro(EObjectType::CommandLine, 208));
        rig.engine->Post(batch);
        rig.Tick();
        EXPECT_EQ(rig.dumper->GetRecording(), c.recording) << c.line;
        EXPECT_EQ(rig.dumper->GetPlayback(), c.playback) << c.line;
        // A refused line leaves the dumper's settings untouched, so the last three cases expect
        // the values of a fresh dumper: playback -1 and the button kind.
        EXPECT_EQ(rig.dumper->GetBankKind(), c.kind) << c.line;
        EXPECT_EQ(rig.dumper->GetState(), c.recording >= 0 ? 1 : 0) << c.line;
    }
}
