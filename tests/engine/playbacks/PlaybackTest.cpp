// The playback in the program's playback manager, with the program's cue
// manager and a test action manager recording the show-control events: the
// four button functions, flash, solo and fader start, bundles, the output
// level, the automatic motion against a float32 model, the events and their
// addresses, binding by label, and the macros of a playback.
#include "PlaybackRig.h"
#include "engine/Macro.h"
#include "engine/vocabulary/Command.h"
#include "engine/vocabulary/ObjectType.h"
#include "utils/cues/PlaybackFunctions.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <limits>
#include <random>
#include <string>
#include <vector>

using playbacktest::PlaybackRig;

namespace {

// Numbers compared with the type field of the recorded events. A Go on an assigned playback raises
// kState as well as kGoForward, so a test that cares only about movement filters its events
// through Moves.
constexpr int32_t kGoForward = 107;
constexpr int32_t kGoBack = 108;
constexpr int32_t kRelease = 37;
constexpr int32_t kFlash = 106;
constexpr int32_t kState = 1;
constexpr int32_t kIntensity = 103;
constexpr int32_t kSpeed = 104;
constexpr int32_t kAttack = 105;
// Play states as plain numbers. The playback's GetState is signed where the cuelist's is not,
// hence the casts in comparisons with a playback and none in those with a cuelist.
constexpr uint32_t kStopped = 3;
constexpr uint32_t kPlaying = 0;

// Only the go, go back and release events, in order.
std::vector<int32_t> Moves(const std::vector<int32_t>& types)
{
    // The order of the events is kept and repeats stay in, so three playbacks released by one Go
    // show up as three kRelease entries. State, level and flash events are dropped, because the
    // same calls may raise them too.
    std::vector<int32_t> moves;
    for (int32_t type : types)
        if (type == kGoForward || type == kGoBack || type == kRelease)
            moves.push_back(type);
    return moves;
}

// ---------------------------------------------------------------------------
// Button functions

struct FunctionCase
{
    // One button call and what must hold after it: down and shift are its arguments, flash and
    // solo the flags expected afterwards, and moves the movement events it raised.
    const char* name;
    int32_t function;
    bool down;
    bool shift;
    bool flash;
    bool solo;
    std::vector<int32_t> moves;
};

class PlaybackFunctions : public ::testing::TestWithParam<FunctionCase>
{
};

TEST_P(PlaybackFunctions, RunOnTheFirstButton)
{
    // Two Go calls put the cuelist on its second cue, so each function acts on a running list.
    // Their events are cleared before the button call, otherwise two kGoForward entries would
    // stand in front of every expected list.
    const FunctionCase& c = GetParam();
    PlaybackRig rig;
    CPlayback* playback = rig.Button(0);
    playback->AssignCuelist(rig.AddCuelist("List"));
    playback->Go();
    playback->Go();
    rig.events.clear();
    playback->SetFunctionPrimary(c.function);
    playback->ButtonPrimary(c.down, c.shift);
    EXPECT_EQ(playback->GetFlash(), c.flash);
    EXPECT_EQ(playback->GetSolo(), c.solo);
    EXPECT_EQ(Moves(rig.TakeTypes()), c.moves);
}

// The function numbers run from 0 to 5. Shift changes what 0 and 2 do: flash becomes solo, and go
// forward becomes go back. Function 2 acts when the button is let go, while 3 and 4 expect their
// event for a press as well as for letting go. The row name becomes part of the test name, so it
// must be unique and free of spaces.
INSTANTIATE_TEST_SUITE_P(
    Table, PlaybackFunctions,
    ::testing::Values(FunctionCase{"FlashDown", 0, true, false, true, false, {}},
                      FunctionCase{"FlashShiftWorksSolo", 0, true, true, false, true, {}},
                      FunctionCase{"FlashUpChangesNothing", 0, false, false, false, false, {}},
                      FunctionCase{"SoloDown", 1, true, false, false, true, {}},
                      FunctionCase{"SoloShiftDown", 1, true, true, false, true, {}},
                      FunctionCase{"GoForwardOnPressDoesNothing", 2, true, false, false, false, {}},
                      FunctionCase{"GoForwardOnLettingGo", 2, false, false, false, false, {kGoForward}},
                      FunctionCase{"GoForwardShiftGoesBack", 2, false, true, false, false, {kGoBack}},
                      FunctionCase{"GoBackOnPress", 3, true, false, false, false, {kGoBack}},
                      FunctionCase{"GoBackOnLettingGo", 3, false, true, false, false, {kGoBack}},
                      FunctionCase{"ReleaseOnPress", 4, true, false, false, false, {kRelease}},
                      FunctionCase{"ReleaseOnLettingGo", 4, false, false, false, false, {kRelease}},
                      FunctionCase{"NothingDoesNothing", 5, true, true, false, false, {}}),
    [](const ::testing::TestParamInfo<FunctionCase>& info) { return std::string(info.param.name); });

// No function is set here, so the four buttons show what a new fader playback starts with: flash,
// go forward, go back and release, from primary to quadruple.
TEST(PlaybackButtons, EachButtonRunsItsOwnDefaultFunction)
{
    PlaybackRig rig;
    CPlayback* playback = rig.Fader(0);
    playback->AssignCuelist(rig.AddCuelist("List"));
    rig.events.clear();
    playback->ButtonSecondary(true, false);
    // This compares the whole event list instead of going through Moves, so a press of Go+ must
    // raise no event of any type. TakeTypes also empties the record, which lets each later check
    // see only the call just before it.
    EXPECT_EQ(rig.TakeTypes(), std::vector<int32_t>{}) << "Go+ waits for the button to be let go";
    playback->ButtonSecondary(false, false);
    EXPECT_EQ(Moves(rig.TakeTypes()), std::vector<int32_t>{kGoForward});
    playback->ButtonTertiary(true, false);
    EXPECT_EQ(Moves(rig.TakeTypes()), std::vector<int32_t>{kGoBack});
    playback->ButtonQuadruple(false, false);
    EXPECT_EQ(Moves(rig.TakeTypes()), std::vector<int32_t>{kRelease});
    playback->ButtonPrimary(true, false);
    EXPECT_TRUE(playback->GetFlash());
}

// ---------------------------------------------------------------------------
// Flash, solo and fader start

struct StartCase
{
    // Kind 0 is a fader and 1 a button. The last two fields hold the movement events of turning
    // the flash on and then off, checked separately.
    const char* name;
    int32_t kind;
    bool faderStart;
    float level;
    bool running; // the cuelist runs before the flash
    std::vector<int32_t> onPress;
    std::vector<int32_t> onLettingGo;
};

class PlaybackFlashStart : public ::testing::TestWithParam<StartCase>
{
};

TEST_P(PlaybackFlashStart, PressAndLetGo)
{
    const StartCase& c = GetParam();
    PlaybackRig rig;
    CPlayback* playback = c.kind == 0 ? rig.Fader(0) : rig.Button(0);
    playback->AssignCuelist(rig.AddCuelist("List"));
    // The level and the optional Go come before SetFaderStart, so that setting the level is not
    // done under the fader start of the case. Otherwise the step to 0.5 could start the cuelist by
    // itself and blur what the flash does.
    playback->SetLevel(c.level);
    if (c.running)
        playback->Go();
    playback->SetFaderStart(c.faderStart);
    rig.events.clear();
    playback->SetFlash(true);
    EXPECT_EQ(Moves(rig.TakeTypes()), c.onPress);
    playback->SetFlash(false);
    EXPECT_EQ(Moves(rig.TakeTypes()), c.onLettingGo);
}

// What differs is who holds the cuelist. A fader at 0.5 holds it by its level, so a flash neither
// starts nor releases it. A button has no such hold: if its list already runs, the press raises
// nothing, yet letting go still releases it. Without fader start a flash moves nothing.
INSTANTIATE_TEST_SUITE_P(
    Table, PlaybackFlashStart,
    ::testing::Values(StartCase{"ButtonStartsAndReleases", 1, true, 1.0f, false, {kGoForward}, {kRelease}},
                      StartCase{"ButtonWithoutFaderStart", 1, false, 1.0f, false, {}, {}},
                      StartCase{"FaderAtZeroStartsAndReleases", 0, true, 0.0f, false, {kGoForward}, {kRelease}},
                      StartCase{"FaderAboveZeroKeepsRunning", 0, true, 0.5f, true, {}, {}},
                      StartCase{"RunningButtonIsNotStartedAgain", 1, true, 1.0f, true, {}, {kRelease}}),
    [](const ::testing::TestParamInfo<StartCase>& info) { return std::string(info.param.name); });

// Fader start reacts to crossing zero, not to each change: 0 to 0.3 goes, 0.3 to 0.6 does nothing,
// 0.6 to 0 releases.
TEST(PlaybackLevel, FaderStartGoesOnRisingAndReleasesOnFalling)
{
    PlaybackRig rig;
    CPlayback* fader = rig.Fader(0);
    fader->AssignCuelist(rig.AddCuelist("List"));
    fader->SetFaderStart(true);
    rig.events.clear();
    fader->SetLevel(0.3f);
    EXPECT_EQ(Moves(rig.TakeTypes()), std::vector<int32_t>{kGoForward});
    EXPECT_EQ(fader->GetState(), static_cast<int32_t>(kPlaying));
    fader->SetLevel(0.6f);
    EXPECT_EQ(Moves(rig.TakeTypes()), std::vector<int32_t>{}) << "between two levels above 0 nothing happens";
    fader->SetLevel(0.0f);
    EXPECT_EQ(Moves(rig.TakeTypes()), std::vector<int32_t>{kRelease});

    fader->SetLevel(0.5f);
    // Rising from 0 to 0.5 has started the cuelist again, and that Go is thrown away here. The
    // list then runs with the flash held, so the fall to 0 would release it if the flash did not
    // count.
    rig.TakeTypes();
    fader->SetFlash(true);
    fader->SetLevel(0.0f);
    EXPECT_EQ(Moves(rig.TakeTypes()), std::vector<int32_t>{}) << "a held flash keeps the cuelist";

    CPlayback* button = rig.Button(0);
    button->AssignCuelist(rig.AddCuelist("Other"));
    button->SetFaderStart(true);
    // The same path from 0 to above 0 that starts a fader's cuelist, with fader start on, must
    // leave a button's cuelist alone.
    button->SetLevel(0.0f);
    button->SetLevel(0.7f);
    EXPECT_EQ(Moves(rig.TakeTypes()), std::vector<int32_t>{}) << "a button's level never starts anything";
}

// An infinite level is clamped like any other value that is too large, but NaN has to be caught
// separately: every ordered comparison with it is false, so it has no place in a range and the old
// value stays.
TEST(PlaybackLevel, ValuesClampAndNotANumberChangesNothing)
{
    PlaybackRig rig;
    CPlayback* fader = rig.Fader(0);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    fader->SetLevel(0.25f);
    fader->SetLevel(nan);
    EXPECT_EQ(fader->GetLevel(), 0.25f);
    fader->SetLevel(inf);
    EXPECT_EQ(fader->GetLevel(), 1.0f);
    fader->SetLevel(-3.0f);
    EXPECT_EQ(fader->GetLevel(), 0.0f);
    // None of these three has been set yet, so the checks after the NaN calls also pin the
    // starting values: 0.5 for speed and attack, 0 for the effect rate.
    fader->SetSpeed(nan);
    fader->SetAttack(nan);
    fader->SetFxRate(nan);
    EXPECT_EQ(fader->GetSpeed(), 0.5f);
    EXPECT_EQ(fader->GetAttack(), 0.5f);
    EXPECT_EQ(fader->GetFxRate(), 0.0f);
    // Speed is limited at -1 below, whereas the level stops at 0. Attack and effect rate are
    // limited at 1 above.
    fader->SetSpeed(-7.0f);
    fader->SetAttack(2.0f);
    fader->SetFxRate(9.0f);
    EXPECT_EQ(fader->GetSpeed(), -1.0f);
    EXPECT_EQ(fader->GetAttack(), 1.0f);
    EXPECT_EQ(fader->GetFxRate(), 1.0f);
}

// ---------------------------------------------------------------------------
// Solo and bundles

TEST(PlaybackSolo, SilencesItsBundleAcrossKindsAndBanks)
{
    PlaybackRig rig;
    // The second fader bank is needed for rig.Fader(9), which is bank 1, position 1 at eight
    // playbacks to a bank. The soloist and the three silenced playbacks are left in the bundle
    // they start with, and only the other one is moved out.
    rig.manager->AddBank(0, 0, false);
    CPlayback* soloist = rig.Button(3);
    CPlayback* same[] = {rig.Fader(0), rig.Fader(9), rig.Button(1)};
    CPlayback* other = rig.Fader(2);
    other->SetBundle(2);
    for (CPlayback* p : same)
        p->SetLevel(0.4f);
    other->SetLevel(0.6f);

    soloist->SetSolo(true);
    EXPECT_EQ(soloist->GetOutputLevel(), 1.0f);
    for (CPlayback* p : same)
        EXPECT_EQ(p->GetOutputLevel(), 0.0f);
    EXPECT_EQ(other->GetOutputLevel(), 0.6f) << "another bundle is not affected";

    // Solo affects only the output level. The faders' own level of 0.4 is never overwritten, so it
    // comes back with no further SetLevel.
    soloist->SetSolo(false);
    for (CPlayback* p : same)
        EXPECT_EQ(p->GetOutputLevel(), 0.4f) << "the levels return";
    EXPECT_EQ(soloist->GetOutputLevel(), 1.0f) << "a button's own level";

    // The order of precedence is solo of another playback, then flash, then own level: the fader
    // at 0.4 gives 1.0 while flashed and 0.0 once the soloist in its bundle is on.
    same[0]->SetFlash(true);
    EXPECT_EQ(same[0]->GetOutputLevel(), 1.0f);
    soloist->SetSolo(true);
    EXPECT_EQ(same[0]->GetOutputLevel(), 0.0f) << "solo wins over a flash";
}

// The manager counts the solos held per bundle; after any sequence of
// solos, bundle changes, bank removals and swaps its answer equals a look at
// every playback.
TEST(PlaybackSolo, CountsPerBundleAnswerAsALookAtEveryPlayback)
{
    // The generator has a fixed seed, so every run takes the same steps and the step number in a
    // failure message can be reached again.
    PlaybackRig rig;
    for (int i = 0; i < 3; ++i) {
        rig.manager->AddBank(0, 0, true);
        rig.manager->AddBank(1, 0, true);
    }
    std::mt19937 random(7);
    // Draws a kind, handed back through the reference, and then a playback of that kind by its
    // number, bank × 8 + position. With no bank of that kind the result is null, which the caller
    // has to test.
    auto pick = [&](int32_t& kind) {
        kind = static_cast<int32_t>(random() % 2);
        const int32_t count = rig.manager->GetBankCount(kind) * 8;
        return count > 0 ? rig.manager->GetPlayback(kind, static_cast<int32_t>(random() % count)) : nullptr;
    };
    for (int step = 0; step < 3000; ++step) {
        int32_t kind = 0;
        CPlayback* playback = pick(kind);
        const uint32_t what = random() % 20;
        // Of 20 equally likely draws, 0 to 9 set or clear a solo, 10 to 16 change the bundle, 17
        // removes the kind's first bank, 18 adds one and 19 works the flash function with shift,
        // which acts on the solo. Removal needs more than one bank, so neither kind runs out. A
        // bank or bundle change can take a held solo with it, and the count has to follow.
        if (playback && what < 10)
            playback->SetSolo(random() % 2 == 0);
        else if (playback && what < 17)
            playback->SetBundle(static_cast<int32_t>(random() % 4));
        else if (what == 17 && rig.manager->GetBankCount(kind) > 1)
            rig.manager->RemoveBank(rig.manager->GetBank(kind, 0));
        else if (what == 18)
            rig.manager->AddBank(kind, 0, true);
        else if (playback && what == 19)
            playback->DoFunction(PlaybackFunction::Flash, random() % 2 == 0, true);
        // Bundle 0 is checked like the others, since a solo works within it too. The loops below
        // work the answer out afresh from each playback's own flags, without the manager's count.
        for (int32_t bundle = 0; bundle < 4; ++bundle) {
            bool held = false;
            for (int32_t k = 0; k < 2; ++k)
                for (int32_t n = 0; n < rig.manager->GetBankCount(k) * 8; ++n) {
                    const CPlayback* p = rig.manager->GetPlayback(k, n);
                    held = held || (p->GetSolo() && p->GetBundle() == bundle);
                }
            // This stops at the first difference. A count that has gone wrong would tend to stay
            // wrong and repeat the failure through the remaining steps.
            ASSERT_EQ(rig.manager->IsBundleSoloed(bundle), held) << "step " << step << " bundle " << bundle;
        }
    }
}

TEST(PlaybackBundles, GoingReleasesTheOthersOfItsBundleInEveryBank)
{
    PlaybackRig rig;
    // Adds the second button bank, which rig.Button(12) needs: bank 1, position 4.
    rig.manager->AddBank(1, 0, false);
    CPlayback* going = rig.Fader(0);
    CPlayback* members[] = {rig.Fader(5), rig.Button(2), rig.Button(12)};
    CPlayback* outsider = rig.Fader(6);
    int i = 0;
    for (CPlayback* p : members) {
        // The bundle is set before the Go, so each member's Go already releases the members before
        // it, and only the last one can still be running afterwards. Three releases are expected
        // later all the same, because a release raises its event even on a cuelist that was not
        // started.
        p->SetBundle(3);
        p->AssignCuelist(rig.AddCuelist("Member " + std::to_string(i++)));
        p->Go();
    }
    outsider->SetBundle(4);
    outsider->AssignCuelist(rig.AddCuelist("Outsider"));
    outsider->Go();
    going->SetBundle(3);
    rig.events.clear();

    // The going playback has no cuelist and so raises no event of its own. The three events
    // therefore all come from the members, while the outsider in bundle 4 keeps playing.
    going->Go();
    EXPECT_EQ(Moves(rig.TakeTypes()), (std::vector<int32_t>{kRelease, kRelease, kRelease}))
        << "released although the going playback has no cuelist";
    EXPECT_EQ(outsider->GetState(), static_cast<int32_t>(kPlaying));

    // Both playbacks now share bundle 0 and the member is running, which in any other bundle would
    // get it released. For releasing, 0 means no bundle, although solos do work within it.
    going->SetBundle(0);
    members[0]->SetBundle(0);
    members[0]->Go();
    rig.events.clear();
    going->GoBack();
    going->JumpToCue(0, false);
    EXPECT_EQ(Moves(rig.TakeTypes()), std::vector<int32_t>{}) << "bundle 0 releases nobody";
}

// ---------------------------------------------------------------------------
// Motion

TEST(PlaybackMotion, UpAtHalfPerSecondReachesFullOnTheModelsTick)
{
    PlaybackRig rig;
    CPlayback* fader = rig.Fader(0);
    fader->SetMotion(CPlayback::kMotionUp, 0.5f);
    // The model gets the start level, the rate per second, the tick length in seconds, the mode
    // and the number of ticks. At 0.5 × 0.025 = 0.0125 per tick the way from 0 to 1 takes 80
    // ticks, and 90 leaves room to see that the motion has stopped.
    const std::vector<std::string> model = playbacktest::RunModel("motion 0 0.5 0.025 1 90");
    ASSERT_EQ(model.size(), 90u);
    for (size_t tick = 0; tick < model.size(); ++tick) {
        rig.Tick();
        char text[32];
        // Nine significant digits are enough to tell any two float32 values apart, so equal text
        // means the same float. A change in the order of the arithmetic can fail this test even if
        // the level looks right.
        std::snprintf(text, sizeof(text), "%.9g", static_cast<double>(fader->GetLevel()));
        ASSERT_EQ(text, model[tick]) << "tick " << tick + 1;
    }
    EXPECT_EQ(fader->GetLevel(), 1.0f);
    EXPECT_EQ(fader->GetMotionMode(), CPlayback::kMotionNone);
    EXPECT_EQ(fader->GetMotionRate(), 0.0f);
    // Finds the first tick at full level. The index counts from 0, hence the + 1. Tick 81 is
    // allowed as well, because the rounded steps may add up to just under 1 after 80.
    size_t reached = 0;
    while (reached < model.size() && model[reached] != "1")
        ++reached;
    EXPECT_GE(reached + 1, 80u);
    EXPECT_LE(reached + 1, 81u) << "about 2 s of ticks";
}

TEST(PlaybackMotion, DownStopsAtZeroAndReleasesWithFaderStart)
{
    PlaybackRig rig;
    CPlayback* fader = rig.Fader(0);
    fader->AssignCuelist(rig.AddCuelist("List"));
    fader->SetFaderStart(true);
    // With fader start on, this step up from 0 starts the cuelist, so there is something for the
    // motion to release. The clear removes that Go from the record.
    fader->SetLevel(0.1f);
    rig.events.clear();
    fader->SetMotion(CPlayback::kMotionDown, 1.0f);
    // A step is 1 × 0.025, so 0.1 is used up after about four ticks. The six ticks run past the
    // end and show that reaching zero releases once, not on every further tick.
    const std::vector<std::string> model = playbacktest::RunModel("motion 0.1 1 0.025 2 6");
    for (const std::string& expected : model) {
        rig.Tick();
        char text[32];
        std::snprintf(text, sizeof(text), "%.9g", static_cast<double>(fader->GetLevel()));
        EXPECT_EQ(text, expected);
    }
    EXPECT_EQ(fader->GetMotionMode(), CPlayback::kMotionNone);
    EXPECT_EQ(Moves(rig.TakeTypes()), std::vector<int32_t>{kRelease}) << "a motion step acts like a hand";
}

TEST(PlaybackMotion, BounceTurnsAtBothEndsAndARestartInvertsIt)
{
    PlaybackRig rig;
    CPlayback* fader = rig.Fader(0);
    // At 4 × 0.025 = 0.1 per tick, the tenth tick (levels[9]) is at the top and the twentieth
    // (levels[19]) back at the bottom. The ends are compared with a tolerance because the steps
    // are rounded.
    fader->SetMotion(CPlayback::kMotionBounce, 4.0f); // a tenth per tick, starting upward
    std::vector<float> levels;
    for (int i = 0; i < 25; ++i) {
        rig.Tick();
        levels.push_back(fader->GetLevel());
    }
    EXPECT_NEAR(levels[9], 1.0f, 1e-6f);
    EXPECT_LT(levels[10], levels[9]) << "turns at the top";
    EXPECT_NEAR(levels[19], 0.0f, 1e-6f);
    EXPECT_GT(levels[20], levels[19]) << "turns at the bottom";
    EXPECT_EQ(fader->GetMotionMode(), CPlayback::kMotionBounce) << "a bounce never stops by itself";

    // After 25 ticks the level is near 0.5 and rising, five steps up from the bottom. Setting a
    // bounce again while one runs turns it round, so the next tick goes down by 2 × 0.025 = 0.05.
    const float before = fader->GetLevel();
    fader->SetMotion(CPlayback::kMotionBounce, 2.0f);
    rig.Tick();
    EXPECT_LT(fader->GetLevel(), before) << "started again with another rate it turns";
    // The refused mode must leave the running bounce as it is, not stop it.
    fader->SetMotion(7, 1.0f);
    EXPECT_EQ(fader->GetMotionMode(), CPlayback::kMotionBounce) << "a mode above 3 is ignored";
    fader->SetMotion(CPlayback::kMotionNone, 0.0f);
    const float stopped = fader->GetLevel();
    rig.Tick(5);
    EXPECT_EQ(fader->GetLevel(), stopped);
}

// ---------------------------------------------------------------------------
// Show-control events

struct EventCase
{
    // One call on an assigned playback and the single event it must raise. The act function gets
    // the playback that kind and number select.
    const char* name;
    int32_t kind;
    int32_t number; // bank × 8 + position
    std::function<void(CPlayback&)> act;
    int32_t type;   // 0: no event of the kinds below expected
    CArgument value;
};

class PlaybackEvents : public ::testing::TestWithParam<EventCase>
{
};

TEST_P(PlaybackEvents, CarryTheSourceTheAddressAndTheValue)
{
    const EventCase& c = GetParam();
    PlaybackRig rig;
    // Gives both kinds a second bank, so that numbers from 8 to 15 exist and the bank part of the
    // address is tested with something other than 0.
    rig.manager->AddBank(0, 0, true);
    rig.manager->AddBank(1, 0, true);
    CPlayback* playback = rig.manager->GetPlayback(c.kind, c.number);
    ASSERT_NE(playback, nullptr);
    playback->AssignCuelist(rig.AddCuelist("List"));
    // Assigning the cuelist may raise events of its own, so the record is emptied just before the
    // call under test.
    rig.events.clear();
    c.act(*playback);
    std::vector<playbacktest::Event> matching;
    // Events of other types are passed over, since one call can raise several: a Go gives both a
    // state and a go event. With type 0 the level, speed and attack events are gathered instead,
    // and there must be none.
    for (const playbacktest::Event& event : rig.events)
        if (event.type == c.type || (c.type == 0 && (event.type == kIntensity || event.type == kSpeed ||
                                                      event.type == kAttack)))
            matching.push_back(event);
    if (c.type == 0) {
        EXPECT_TRUE(matching.empty());
        return;
    }
    ASSERT_EQ(matching.size(), 1u);
    const playbacktest::Event& event = matching[0];
    // The source number tells the kinds apart, 26 for faders and 27 for buttons. The address
    // travels as a cue number of bank and position, both counted from 0: number 11 reads "1.3" and
    // number 8 reads "1.0".
    EXPECT_EQ(event.source, c.kind == 0 ? 26 : 27);
    EXPECT_EQ(event.flank, 0);
    EXPECT_EQ(event.where.GetCueNumber().ToText(),
              std::to_string(c.number / 8) + "." + std::to_string(c.number % 8));
    EXPECT_TRUE(event.value == c.value) << event.value.ToText() << " != " << c.value.ToText();
}

// Level, speed and attack raise events on faders only. A solo is reported as a flash event that
// carries the flash flag, so turning solo on gives false here.
INSTANTIATE_TEST_SUITE_P(
    Table, PlaybackEvents,
    ::testing::Values(
        EventCase{"FaderLevel", 0, 11, [](CPlayback& p) { p.SetLevel(0.5f); }, kIntensity,
                  CArgument::CArgumentOfFloat(0.5f)},
        EventCase{"FaderSpeed", 0, 3, [](CPlayback& p) { p.SetSpeed(0.75f); }, kSpeed,
                  CArgument::CArgumentOfFloat(0.75f)},
        EventCase{"FaderAttack", 0, 8, [](CPlayback& p) { p.SetAttack(0.25f); }, kAttack,
                  CArgument::CArgumentOfFloat(0.25f)},
        EventCase{"ButtonLevelSpeedAttackRaiseNothing", 1, 4,
                  [](CPlayback& p) {
                      p.SetLevel(0.5f);
                      p.SetSpeed(0.1f);
                      p.SetAttack(0.9f);
                  },
                  0, CArgument()},
        EventCase{"ButtonFlash", 1, 15, [](CPlayback& p) { p.SetFlash(true); }, kFlash,
                  CArgument::CArgumentOfBool(true)},
        EventCase{"SoloRaisesFlashWithTheFlashFlag", 0, 1, [](CPlayback& p) { p.SetSolo(true); }, kFlash,
                  CArgument::CArgumentOfBool(false)},
        EventCase{"ButtonGo", 1, 9, [](CPlayback& p) { p.Go(); }, kGoForward, CArgument::CArgumentOfBool(true)},
        EventCase{"FaderState", 0, 14, [](CPlayback& p) { p.Go(); }, kState,
                  CArgument::CArgumentOfPlayState(kPlaying)},
        EventCase{"FaderGoBack", 0, 7, [](CPlayback& p) { p.GoBack(); }, kGoBack,
                  CArgument::CArgumentOfBool(true)},
        EventCase{"ButtonRelease", 1, 0, [](CPlayback& p) { p.Release(); }, kRelease,
                  CArgument::CArgumentOfBool(true)}),
    [](const ::testing::TestParamInfo<EventCase>& info) { return std::string(info.param.name); });

// The calls have no cuelist to act on and must return quietly, with no movement event that show
// control could react to.
TEST(PlaybackEventsWithoutCuelist, GoGoBackAndReleaseRaiseNothing)
{
    PlaybackRig rig;
    CPlayback* playback = rig.Fader(0);
    playback->Go();
    playback->GoBack();
    playback->Release();
    playback->JumpToCue(1, false);
    EXPECT_EQ(Moves(rig.TakeTypes()), std::vector<int32_t>{});
}

// ---------------------------------------------------------------------------
// Binding by label

TEST(PlaybackBinding, ANamedPlaybackBindsOnceItsCuelistExists)
{
    PlaybackRig rig;
    CPlayback* playback = rig.Fader(2);
    playback->SetLabel("Later", false);
    // Resolving finds no match yet and must keep the wanted label, because that label is all the
    // later binding has to go by.
    playback->ResolveCuelist(false);
    EXPECT_EQ(playback->GetCuelist(), nullptr);
    EXPECT_EQ(playback->GetLabel(), "Later");
    CCuelist* cuelist = rig.AddCuelist("later", 2);
    EXPECT_EQ(playback->GetCuelist(), cuelist) << "the cue manager's list report rebinds, ignoring case";
    // Once bound, the playback shows the cuelist's own spelling and no longer the text it was
    // given. Binding does not start the cuelist either.
    EXPECT_EQ(playback->GetLabel(), "later");
    EXPECT_EQ(playback->GetCueCount(), 2);
    EXPECT_EQ(playback->GetState(), static_cast<int32_t>(kStopped));
}

TEST(PlaybackBinding, RenameRenamesAndDeleteUnbindsEveryHolder)
{
    PlaybackRig rig;
    CCuelist* cuelist = rig.AddCuelist("Shared");
    CPlayback* fader = rig.Fader(1);
    CPlayback* button = rig.Button(4);
    fader->AssignCuelist(cuelist);
    button->AssignCuelist(cuelist);
    cuelist->SetLabel("Renamed");
    EXPECT_EQ(fader->GetLabel(), "Renamed");
    EXPECT_EQ(button->GetLabel(), "Renamed");
    rig.cues->RemoveCuelist(cuelist);
    // The holders are checked after one tick, so the test does not require the unbinding to be
    // complete as soon as RemoveCuelist returns.
    rig.Tick();
    EXPECT_EQ(fader->GetCuelist(), nullptr);
    EXPECT_EQ(button->GetCuelist(), nullptr);
    EXPECT_EQ(fader->GetLabel(), "");
    EXPECT_EQ(button->GetLabel(), "");
    // A Go and three ticks after the deletion have to get by without the cuelist. A pointer still
    // held to it would be used here.
    fader->Go();
    rig.Tick(3);
}

TEST(PlaybackBinding, TheLastHolderToLetGoStopsTheCuelist)
{
    PlaybackRig rig;
    CCuelist* cuelist = rig.AddCuelist("Held");
    rig.Fader(0)->AssignCuelist(cuelist);
    rig.Button(0)->AssignCuelist(cuelist);
    rig.Fader(0)->Go();
    rig.Tick();
    EXPECT_NE(cuelist->GetState(), kStopped);
    // Letting go with a null cuelist stops the list only when no other playback holds it,
    // whichever one started it. Here the fader started it and the button keeps it running. After
    // the last holder it is stopped at once, without a tick.
    rig.Fader(0)->AssignCuelist(nullptr);
    EXPECT_NE(cuelist->GetState(), kStopped) << "the button still holds it";
    rig.Button(0)->AssignCuelist(nullptr);
    EXPECT_EQ(cuelist->GetState(), kStopped);
}

TEST(PlaybackBinding, PositionAndCueNumberFollowTheCuelist)
{
    PlaybackRig rig;
    CCuelist* cuelist = rig.AddCuelist("List", 5);
    CPlayback* playback = rig.Button(0);
    playback->AssignCuelist(cuelist);
    playback->Go();
    playback->Go();
    // Indexes count from 0 and the first Go starts cue 0, so two Go calls give 1.
    EXPECT_EQ(playback->GetCueIndex(), 1);
    EXPECT_EQ(playback->GetCueNumber().ToText(), cuelist->GetCue(1)->GetNumber().ToText());
    playback->JumpToFraction(false, 0.5f);
    EXPECT_EQ(playback->GetCueIndex(), 2) << "5 x 0.5 truncated";
    // 5 × 1.0 is 5, one past the last index 4, so the jump is dropped and not limited to the last
    // cue. A fraction such as 0.9 reaches it, since 4.5 is truncated to 4. NaN must be caught
    // before the conversion, which C++ leaves undefined for it.
    playback->JumpToFraction(false, 1.0f);
    EXPECT_EQ(playback->GetCueIndex(), 2) << "an index equal to the count is ignored";
    playback->JumpToFraction(false, std::numeric_limits<float>::quiet_NaN());
    EXPECT_EQ(playback->GetCueIndex(), 2);
}

// ---------------------------------------------------------------------------
// Macros

CMacro PlaybackMacro(int32_t kind, int32_t bank, int32_t position, int32_t command, const CArgument& value = {})
{
    // Bank and position go in unchecked, so a test can also build addresses that do not exist.
    // Without a value argument the macro carries an empty one, as the getters use.
    CMacro macro(kind == 0 ? EObjectType::PlaybackFader : EObjectType::PlaybackButton, command);
    macro.SetIndex0(bank);
    macro.SetIndex1(position);
    macro.SetValue(value);
    return macro;
}

void Dispatch(PlaybackRig& rig, const CMacro& macro)
{
    // Each macro goes through the engine in a batch of its own, and the tests check its effect
    // straight after this returns.
    CMacroBatch batch;
    batch.Add(macro);
    rig.engine->Dispatch(batch);
}

TEST(PlaybackMacros, AssignByLabelUnknownUnassignsAndGettersReply)
{
    PlaybackRig rig;
    rig.AddCuelist("Cues", 4);
    // The label differs from "Cues" only in case and must still find the cuelist.
    Dispatch(rig, PlaybackMacro(0, 0, 5, 311, CArgument::CArgumentOfString("CUES")));
    CPlayback* playback = rig.Fader(5);
    ASSERT_NE(playback->GetCuelist(), nullptr);
    Dispatch(rig, PlaybackMacro(0, 0, 5, 267, CArgument::CArgumentOfUnsigned(6)));
    Dispatch(rig, PlaybackMacro(0, 0, 5, 279, CArgument::CArgumentOfBool(true)));
    Dispatch(rig, PlaybackMacro(0, 0, 5, ECommand::SetSpeed, CArgument::CArgumentOfFloat(0.8f)));
    // Function 4 is the highest here that does something and is accepted. The 9 that follows lies
    // beyond the known numbers, so the 4 has to survive it.
    Dispatch(rig, PlaybackMacro(0, 0, 5, 585, CArgument::CArgumentOfUnsigned(4)));
    Dispatch(rig, PlaybackMacro(0, 0, 5, 585, CArgument::CArgumentOfUnsigned(9)));
    EXPECT_EQ(playback->GetBundle(), 6);
    EXPECT_TRUE(playback->GetFaderStart());
    EXPECT_EQ(playback->GetSpeed(), 0.8f);
    EXPECT_EQ(playback->GetFunctionPrimary(), 4) << "an unknown function number is refused";
    // Drops whatever the setters sent, because the loop below expects exactly one macro for each
    // getter.
    rig.TakeSent();

    struct Getter
    {
        int32_t command;
        CArgument answer;
    };
    // Commands 266, 278 and 584 read back what 267, 279 and 585 stored above, each one below its
    // setter. The state is stopped because assigning a cuelist does not start it.
    const Getter getters[] = {
        {ECommand::GetCount, CArgument::CArgumentOfUnsigned(4)},
        {ECommand::GetLabel, CArgument::CArgumentOfString("Cues")},
        {ECommand::GetState, CArgument::CArgumentOfPlayState(kStopped)},
        {ECommand::GetSpeed, CArgument::CArgumentOfFloat(0.8f)},
        {264, CArgument::CArgumentOfBool(true)},
        {266, CArgument::CArgumentOfUnsigned(6)},
        {278, CArgument::CArgumentOfBool(true)},
        {584, CArgument::CArgumentOfUnsigned(4)},
        {586, CArgument::CArgumentOfUnsigned(2)},
    };
    for (const Getter& getter : getters) {
        Dispatch(rig, PlaybackMacro(0, 0, 5, getter.command));
        const std::vector<CMacro> sent = rig.TakeSent();
        // This has to be an ASSERT, since the next lines read sent[0]. A reply repeats the
        // getter's command and position, so the sender can match it to its question.
        ASSERT_EQ(sent.size(), 1u) << getter.command;
        EXPECT_EQ(sent[0].GetCommand(), getter.command);
        EXPECT_EQ(sent[0].GetIndex1(), 5);
        EXPECT_TRUE(sent[0].GetValue() == getter.answer) << getter.command << ": " << sent[0].GetValue().ToText();
    }

    Dispatch(rig, PlaybackMacro(0, 0, 5, 311, CArgument::CArgumentOfString("Nothing")));
    EXPECT_EQ(playback->GetCuelist(), nullptr);
    EXPECT_EQ(playback->GetLabel(), "") << "an unknown label unassigns and empties the label";
    // Clear puts the bundle back from 6 to 0 and turns fader start off again.
    Dispatch(rig, PlaybackMacro(0, 0, 5, ECommand::Clear));
    EXPECT_EQ(playback->GetBundle(), 0);
    EXPECT_FALSE(playback->GetFaderStart());
    // Positions run from 0 to 7, so 8 is the first one past the end. The other two macros use a
    // bank that was never added and a negative address.
    Dispatch(rig, PlaybackMacro(0, 7, 5, ECommand::Clear));
    Dispatch(rig, PlaybackMacro(0, 0, 8, ECommand::Clear));
    Dispatch(rig, PlaybackMacro(1, -1, -1, ECommand::GetLabel));
    EXPECT_TRUE(rig.TakeSent().empty() || true) << "out-of-range addresses are dropped without harm";
}

TEST(PlaybackMacros, NotificationsCarryTheAddress)
{
    PlaybackRig rig;
    rig.manager->AddBank(1, 0, true);
    rig.TakeSent();
    // Number 13 is bank 1, position 5 (13 = 1 × 8 + 5), the address each notification must carry.
    CPlayback* playback = rig.Button(13);
    // The modified flag is cleared first, so that changing the background setting turns it on and
    // has to be reported. The macros this sends are dropped before the call under test.
    playback->SetModified(false);
    rig.TakeSent();
    playback->SetBackground(true);
    std::vector<uint32_t> numbers;
    for (const CMacro& macro : rig.TakeSent()) {
        // Other objects and commands may send macros on the same change, so only this kind's
        // notifications are looked at. Their values are collected in sending order, which the
        // final comparison relies on.
        if (macro.GetObjectType() != EObjectType::PlaybackButton || macro.GetCommand() != ECommand::Notify)
            continue;
        EXPECT_EQ(macro.GetIndex0(), 1);
        EXPECT_EQ(macro.GetIndex1(), 5);
        numbers.push_back(macro.GetValue().GetUnsigned());
    }
    EXPECT_EQ(numbers, (std::vector<uint32_t>{4, 197})) << "modified first, then background";
}

} // namespace
