// How a cuelist runs: a table of small cuelists and the events that drive
// them, the tempo divider and speed scaling against the python model, random
// order against glibc, chases under break and the beat.
#include "CueRig.h"
#include "engine/fixtures/AttributeSources.h"
#include "engine/fixtures/FixtureSub.h"
#include "engine/vocabulary/Notification.h"
#include "utils/cues/SpeedScaling.h"
#include "utils/log/LogMessage.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>

using namespace cuetest;

namespace {

constexpr double kPeriod = 0.03125; // exact in binary, so four ticks make a fade
constexpr double kFade = 0.125;

struct Step
{
    std::string event;    // G go, B go back, Jn jump, Sn snap jump, X stop, R release, Tn n ticks, Q ticks until quiet
    std::string expected; // "<state> <index> [<running>]" then "+R" while a release cue exists, then "{7,92 ...}"
};

// The last three fields have defaults, so a row without links, a release time or numbers ends
// after its steps.
struct RunRow
{
    // Becomes the last part of the gtest name, so it has to be unique in the table and made of
    // letters and digits.
    const char* name;
    // As the rows show, a cue of condition 0 waits for a Go, one of 1 follows when the cue before
    // it ends, and one of 2 starts alongside the running cue.
    std::vector<uint32_t> conditions; // one cue per entry
    // 0 loops, 1 bounces, 2 draws at random and 3 ends with a release.
    uint32_t repeat;
    std::vector<Step> steps;
    std::vector<std::pair<uint32_t, CCueNumber>> links = {};
    double releaseTime = 0.0;
    std::vector<CCueNumber> numbers = {};
};

// The names stand in the order of the state values. A value past the last gives "?" instead of
// reading past the array.
const char* StateName(uint32_t state)
{
    static const char* names[] = {"Playing", "Paused", "Releasing", "Stopped"};
    return state < 4 ? names[state] : "?";
}

class CuelistRun : public ::testing::TestWithParam<RunRow>
{
protected:
    // Puts all that a step checks into one string. The caller keeps seen from step to step: Trace
    // moves it to the end of the notifications, so the next call prints only those sent since. In
    // the rows 7 goes with a change of state and 92 with a change of index.
    std::string Trace(CueRig& rig, size_t& seen)
    {
        CCuelist& list = *rig.cuelist;
        std::ostringstream out;
        out << StateName(list.GetState()) << ' ' << list.GetCurrentIndex() << " [";
        for (size_t i = 0; i < list.GetRunningCues().size(); ++i) {
            const CCue* cue = list.GetRunningCues()[i];
            out << (i ? "," : "");
            if (cue == list.GetReleaseCue())
                out << 'R';
            else
                out << list.IndexOfCue(cue);
        }
        out << ']' << (list.GetReleaseCue() ? "+R" : "") << " {";
        bool first = true;
        const auto& notified = rig.manager.notified;
        for (; seen < notified.size(); ++seen) {
            const CMacro& macro = notified[seen];
            if (macro.GetObjectType() != EObjectType::CueList || macro.GetCommand() != 0)
                continue;
            const uint32_t n = macro.GetValue().GetUnsigned();
            if (n != NOTIFY_STATE && n != NOTIFY_INDEX)
                continue;
            out << (first ? "" : ",") << n;
            first = false;
        }
        out << '}';
        return out.str();
    }

    static void Tick(CueRig& rig)
    {
        // A cuelist runs once until its ticked mark is cleared; without this line the ticks after
        // the first would leave the cues where they are.
        rig.cuelist->SetTicked(false);
        rig.cuelist->Tick(false, kPeriod, 0.5f, 1.0f, 0.0f);
    }
};

TEST_P(CuelistRun, Steps)
{
    const RunRow& row = GetParam();
    CueRig rig;
    rig.cuelist->SetRandomSource([] { return 0; });
    rig.cuelist->SetRepeat(row.repeat);
    rig.cuelist->SetReleaseTime(CTime(row.releaseTime), true);
    for (uint32_t condition : row.conditions) {
        // No delay and a fade of 0.125 s: a cue started by a Go is done on the fourth tick, as
        // HaltFollowHalt shows with T3 and then T1.
        CCue* cue = rig.AddCue(0, kFade, kFade, condition);
        rig.Set(cue, 0, 3, Float(1.0f));
    }
    for (const auto& [position, link] : row.links)
        rig.cuelist->GetCue(position)->SetLink(link);
    for (size_t i = 0; i < row.numbers.size(); ++i)
        rig.cuelist->GetCue(static_cast<uint32_t>(i))->SetNumber(row.numbers[i]);
    // Building the cues may have notified already; starting behind those keeps them out of the
    // first step.
    size_t seen = rig.manager.notified.size();
    for (const Step& step : row.steps) {
        const char kind = step.event[0];
        const int n = step.event.size() > 1 ? std::stoi(step.event.substr(1)) : 0;
        switch (kind) {
        case 'G': rig.cuelist->Go(); break;
        case 'B': rig.cuelist->GoBack(); break;
        case 'J': rig.cuelist->Jump(static_cast<uint32_t>(n), false); break;
        case 'S': rig.cuelist->Jump(static_cast<uint32_t>(n), true); break;
        case 'X': rig.cuelist->Stop(); break;
        case 'R': rig.cuelist->Release(); break;
        case 'T':
            for (int i = 0; i < n; ++i)
                Tick(rig);
            break;
        // Releasing does not count as quiet, so a release runs on to Stopped. The cap of 400 ticks
        // is 12.5 s, well over the longest release time in the table, 1 s.
        case 'Q':
            for (int i = 0; i < 400; ++i) {
                Tick(rig);
                const uint32_t state = rig.cuelist->GetState();
                if (state == CCuelist::Paused || state == CCuelist::Stopped)
                    break;
            }
            break;
        default: FAIL() << step.event;
        }
        EXPECT_EQ(Trace(rig, seen), step.expected) << "after " << step.event;
    }
}

// OffReleasesThenStops, step by step: cue 0 fades for four ticks, cue 1 follows for four more, and
// with nothing after it the eighth tick starts the release cue at index 1. The release time is 0,
// so one more tick stops the list and puts the index back to 0. In
// LinkOfMajorTwoReachesPositionOne the link 2.0 leads to position 1, which holds cue 1.5, and not
// to position 2 with the number 2.0: the major part counts as a position from one.
INSTANTIATE_TEST_SUITE_P(
    Table, CuelistRun,
    ::testing::Values(
        RunRow{"HaltFollowHalt", {0, 1, 0}, 0,
               {{"G", "Playing 0 [0] {92,7}"}, {"T3", "Playing 0 [0] {}"}, {"T1", "Playing 1 [1] {92}"},
                {"Q", "Paused 1 [] {7}"}, {"G", "Playing 2 [2] {92,7}"}}},
        RunRow{"WaitStartsAlongsideAndNeverBecomesCurrent", {0, 2}, 0,
               {{"G", "Playing 0 [0] {92,7}"}, {"T1", "Playing 0 [0,1] {}"}, {"Q", "Paused 0 [] {7}"},
                {"G", "Playing 1 [1,0] {92,7}"}}},
        RunRow{"LoopComesBackToTheFirst", {0, 0, 0}, 0,
               {{"J2", "Playing 2 [2] {92,7}"}, {"G", "Playing 0 [0] {92}"}}},
        RunRow{"Bounce", {0, 0, 0}, 1,
               {{"G", "Playing 0 [0] {92,7}"}, {"G", "Playing 1 [1] {92}"}, {"G", "Playing 2 [2] {92}"},
                {"G", "Playing 1 [1] {92}"}, {"G", "Playing 0 [0] {92}"}, {"G", "Playing 1 [1] {92}"}}},
        RunRow{"OneCueRandom", {0}, 2,
               {{"G", "Playing 0 [0] {92,7}"}, {"Q", "Paused 0 [] {7}"}, {"G", "Playing 0 [0] {7}"}}},
        RunRow{"OneCueBounce", {0}, 1,
               {{"G", "Playing 0 [0] {92,7}"}, {"G", "Playing 0 [0] {}"}, {"Q", "Paused 0 [] {7}"},
                {"G", "Playing 0 [0] {7}"}}},
        RunRow{"OffReleasesThenStops", {0, 1}, 3,
               {{"G", "Playing 0 [0] {92,7}"}, {"T8", "Releasing 1 [R]+R {92,7}"}, {"T1", "Stopped 0 [] {7,92}"}}},
        RunRow{"LinkOfMajorTwoReachesPositionOne", {0, 0, 0, 0}, 3,
               {{"J3", "Playing 3 [3] {92,7}"}, {"G", "Playing 1 [1] {92}"}},
               {{3, CCueNumber(2, 0)}}, 0.0,
               {CCueNumber(1, 0), CCueNumber(1, 5), CCueNumber(2, 0), CCueNumber(3, 0)}},
        RunRow{"WentBackHoldsTheFollowCue", {0, 1}, 3,
               {{"G", "Playing 0 [0] {92,7}"}, {"B", "Playing 0 [0] {}"}, {"Q", "Paused 0 [] {7}"},
                {"G", "Playing 1 [1] {92,7}"}}},
        RunRow{"GoBackFromTheFirstInLoopJumpsToTheLast", {0, 0, 0}, 0,
               {{"G", "Playing 0 [0] {92,7}"}, {"B", "Playing 2 [2] {92}"}, {"B", "Playing 1 [1] {92}"}}},
        // A jump ends the release: the last cue then releases again, over
        // the release time, before the cuelist stops.
        RunRow{"JumpFromReleasingEndsTheRelease", {0, 0}, 3,
               {{"G", "Playing 0 [0] {92,7}"}, {"R", "Releasing 0 [R]+R {7}"}, {"J1", "Playing 1 [1] {92,7}"},
                {"T5", "Releasing 1 [R]+R {7}"}, {"Q", "Stopped 0 [] {7,92}"}, {"G", "Playing 0 [0] {7}"}},
               {}, 1.0},
        // Go while releasing runs the cue after the current one.
        RunRow{"GoDuringAReleaseRunsTheNextCue", {0, 0, 0}, 0,
               {{"G", "Playing 0 [0] {92,7}"}, {"R", "Releasing 0 [R]+R {7}"}, {"G", "Playing 1 [1] {92,7}"},
                {"Q", "Paused 1 [] {7}"}},
               {}, 1.0},
        // Random draws the cue after a running one once: a Wait cue drawn
        // starts alongside, and the step then takes that same draw.
        RunRow{"RandomStartsADrawnWaitCueAlongside", {0, 2, 0}, 2,
               {{"G", "Playing 0 [0] {92,7}"}, {"T1", "Playing 0 [0,1] {}"}, {"Q", "Paused 0 [] {7}"},
                {"G", "Playing 1 [1,2] {92,7}"}}},
        RunRow{"StopAndReleaseWhenStopped", {0, 0}, 0,
               {{"X", "Stopped -1 [] {}"}, {"R", "Stopped -1 [] {}"}, {"G", "Playing 0 [0] {92,7}"},
                {"X", "Stopped 0 [] {7}"}, {"J5", "Stopped 0 [] {}"}}},
        RunRow{"SnapJumpStandsAtTheEndOfTheFade", {0, 0}, 0,
               {{"S1", "Playing 1 [1] {92,7}"}, {"T1", "Paused 1 [] {7}"}}}),
    [](const ::testing::TestParamInfo<RunRow>& info) { return std::string(info.param.name); });

TEST(CuelistRunTime, EmptyCuelistIgnoresGo)
{
    CueRig rig;
    rig.manager.Clear();
    rig.cuelist->Go();
    rig.cuelist->GoBack();
    EXPECT_EQ(rig.cuelist->GetState(), CCuelist::Stopped);
    EXPECT_TRUE(rig.manager.Notifications(EObjectType::CueList).empty());
}

TEST(CuelistRunTime, TempoDividerAndSpeedScalingMatchTheModel)
{
    const std::vector<float> speeds = {0.9f, 0.6f, 0.1f, 0.4f, 0.75f, 0.25f, 0.5f, 1.0f, 0.0f, 0.95f, 0.55f, 0.2f};
    // std::to_string writes six decimals, so the model gets 0.900000 where the C++ functions get
    // the float just below 0.9.
    std::string arguments;
    for (float speed : speeds)
        arguments += " " + std::to_string(speed);
    const auto dividers = RunModel("divider" + arguments);
    const auto scaled = RunModel("scale 0.025" + arguments);
    ASSERT_EQ(dividers.size(), speeds.size());
    ASSERT_EQ(scaled.size(), speeds.size());
    for (size_t i = 0; i < speeds.size(); ++i) {
        EXPECT_EQ(TempoDividerOfSpeed(speeds[i]), std::stoul(dividers[i])) << speeds[i];
        EXPECT_DOUBLE_EQ(ScaleBySpeed(0.025, speeds[i]), std::stod(scaled[i])) << speeds[i];
    }
    // The named boundaries.
    EXPECT_EQ(TempoDividerOfSpeed(0.9f), 1u);
    EXPECT_EQ(TempoDividerOfSpeed(0.6f), 2u);
    EXPECT_EQ(TempoDividerOfSpeed(0.1f), 5u);
    EXPECT_EQ(TempoDividerOfSpeed(0.4f), 3u);
    // 5.5 times the period. At speed 0.5, which most of the other tests run with, a tick counts
    // its period unchanged.
    EXPECT_DOUBLE_EQ(ScaleBySpeed(0.025, 0.75f), 0.1375);
}

TEST(CuelistRunTime, SpeedAcrossAThresholdRetimesTheCues)
{
    CueRig rig;
    for (int i = 0; i < 3; ++i)
        rig.Set(rig.AddCue(0, 1.0, 1.0), 0, 3, Float(1.0f));
    rig.cuelist->Go();
    rig.Tick(4, false, 0.55f);
    EXPECT_EQ(rig.cuelist->GetTempoDivider(), 3u);
    rig.manager.Clear();
    const float before = rig.cuelist->GetStepTime();
    rig.Tick(1, false, 0.65f);
    EXPECT_EQ(rig.cuelist->GetTempoDivider(), 2u);
    // The step time goes with two to the power of the divider: 2^3 = 8 before, 2^2 = 4 after, so
    // it halves.
    EXPECT_FLOAT_EQ(rig.cuelist->GetStepTime(), before / 8 * 4);
    EXPECT_EQ(rig.manager.Notifications(EObjectType::CueList), std::vector<uint32_t>{NOTIFY_TEMPO_DIVIDER});
}

TEST(CuelistRunTime, RandomFollowsGlibcAfterSrand)
{
    CueRig rig;
    for (int i = 0; i < 4; ++i)
        rig.AddCue();
    rig.cuelist->SetRepeat(2);
    const auto numbers = RunModel("rand 1 64");
    ASSERT_EQ(numbers.size(), 64u);
    std::srand(1);
    // The first Go starts cue 0 without a draw, so drawn and expected both begin at 0.
    rig.cuelist->Go();
    size_t drawn = 0;
    int32_t expected = 0;
    for (int go = 0; go < 12; ++go) {
        // A draw that gives the current cue again is used up and the next one taken. At position
        // 3, a number 7 gives 7 % 4 = 3 and is dropped; a 9 after it gives 1 and is taken.
        do {
            ASSERT_LT(drawn, numbers.size());
            const int32_t candidate = static_cast<int32_t>(std::stoul(numbers[drawn++]) % 4);
            if (candidate != expected) {
                expected = candidate;
                break;
            }
        } while (true);
        rig.cuelist->Go();
        EXPECT_EQ(rig.cuelist->GetCurrentIndex(), expected) << "go " << go;
    }
}

TEST(CuelistRunTime, ChaseFreezesUnderBreakWhileTargetsFollowTheLevel)
{
    CueRig rig;
    rig.cuelist->SetChase(true);
    rig.cuelist->SetStepPeriod(0.125f); // a step of 1 s
    CCue* first = rig.AddCue();
    rig.Set(first, 0, 3, Float(1.0f));
    rig.Set(rig.AddCue(), 0, 3, Float(0.5f));
    // Destroyed before the rig, being declared after it, so the target must let go of it by
    // ClearFixture at the end.
    CFixtureSub fixture(nullptr, nullptr, CPersReference(), nullptr, nullptr);
    fixture.AddAttribute(3);
    CCueTarget* target = rig.cuelist->GetTarget(0);
    target->SetFixture(&fixture);
    rig.cuelist->Go();
    rig.Tick(8); // 0.2 s into the first step
    const double position = first->GetPosition().GetTotalSeconds();
    for (float level : {1.0f, 0.5f, 0.25f}) {
        rig.Tick(10, true, 0.5f, level);
        EXPECT_DOUBLE_EQ(first->GetPosition().GetTotalSeconds(), position) << "frozen under break";
        const CSourceContribution* own = nullptr;
        for (const CSourceContribution& contribution : fixture.GetStacks().Find(3)->GetQueue())
            if (contribution.source == target)
                own = &contribution;
        ASSERT_NE(own, nullptr);
        EXPECT_FLOAT_EQ(own->value.GetFloat(), target->FindValue(3)->GetFloat() * level);
    }
    // 40 ticks are 1 s, which takes the chase from 0.2 s to 1.2 s: past the end of the first step,
    // but not of the second.
    rig.Tick(40, false);
    EXPECT_EQ(rig.cuelist->GetCurrentIndex(), 1) << "the chase goes on once the break ends";
    target->ClearFixture();
}

TEST(CuelistRunTime, BeatStepPullsTheChaseCueHalfwayToTheBeat)
{
    struct Row
    {
        double position;
        uint32_t step;
        double expected;
    };
    // A step that is a multiple of the 8 eighths is a beat. At 0.3 the nearer beat is 0, so half
    // the way gives 0.15; at 0.8 it is 1 s, giving 0.9. The tie at 0.5 goes back towards 0 and
    // gives 0.25. A position past the 1 s step, 1.2, stays, and step 3 falls on no beat, so 0.3
    // stays too.
    const Row rows[] = {{0.3, 0, 0.15}, {0.8, 0, 0.9}, {1.2, 0, 1.2}, {0.3, 3, 0.3}, {0.8, 8, 0.9}, {0.5, 16, 0.25}};
    for (const Row& row : rows) {
        CueRig rig;
        rig.cuelist->SetChase(true);
        rig.AddCue();
        rig.AddCue();
        rig.cuelist->Go();
        CCue* cue = rig.cuelist->GetCue(0);
        cue->SetPosition(CTime(row.position));
        rig.cuelist->BeatStep(row.step, 0.125f); // "1/1": 8 eighths, T = 1 s
        EXPECT_FLOAT_EQ(rig.cuelist->GetStepTime(), 1.0f);
        EXPECT_NEAR(cue->GetPosition().GetTotalSeconds(), row.expected, 0.0005) << row.position << " step " << row.step;
    }
}

TEST(CuelistRunTime, TickRunsOncePerEngineTick)
{
    CueRig rig;
    rig.Set(rig.AddCue(0, 1.0, 1.0), 0, 3, Float(1.0f));
    rig.cuelist->Go();
    // Cleared once for two calls: the second finds the list ticked already and leaves the cue
    // alone, which would otherwise stand at 0.05.
    rig.cuelist->SetTicked(false);
    rig.cuelist->Tick(false, 0.025, 0.5f, 1.0f, 0.0f);
    rig.cuelist->Tick(false, 0.025, 0.5f, 1.0f, 0.0f); // a second playback in the same tick
    EXPECT_DOUBLE_EQ(rig.cuelist->GetCue(0)->GetPosition().GetTotalSeconds(), 0.025);
}

TEST(CuelistRunTime, JumpLogEscapesControlCharactersOfTheLabel)
{
    static std::vector<std::string> lines;
    lines.clear();
    SetLogSink([](const std::string& source, const std::string& text, int level) {
        if (source == "Cuelist" && level == 3)
            lines.push_back(text);
    });
    CueRig rig;
    rig.cuelist->SetLabel("Act\n[ERROR] forged\\");
    rig.AddCue();
    rig.cuelist->Jump(0, false);
    // Taken out before the assertions, since a failing ASSERT returns at once and would leave the
    // sink in place for the tests after it.
    SetLogSink(nullptr);
    ASSERT_EQ(lines.size(), 1u);
    // The line break becomes \x0A, so the label stays on one log line. The backslash is escaped as
    // well, to \x5C, so an escape in the log cannot be mistaken for text of the label.
    EXPECT_EQ(lines[0], "Cuelist \"Act\\x0A[ERROR] forged\\x5C\" jumps to cue 1");
}

} // namespace

// A jump starts the cues it drops afresh: a cue cut short mid-fade runs its
// whole delay and fade again the next time, with every change.
TEST(CuelistRunTime, AJumpResetsTheCuesItDrops)
{
    CueRig rig;
    CCue* first = rig.AddCue(0.1, 1.0, 1.0);
    rig.Set(first, 0, 3, Float(1.0f));
    rig.Set(rig.AddCue(0, 1.0, 1.0), 0, 3, Float(0.5f));
    rig.cuelist->Go();
    // 0.25 s: the delay of 0.1 s is over and the fade is 0.15 s in, so the jump cuts it short.
    rig.Tick(10);
    ASSERT_EQ(first->GetRunPhase(), CBaseCue::PhaseRunning);
    rig.cuelist->Jump(1, false);
    EXPECT_EQ(first->GetRunPhase(), CBaseCue::PhaseReset);
    EXPECT_DOUBLE_EQ(first->GetPosition().GetTotalSeconds(), 0.0);
    rig.cuelist->Jump(0, false);
    // Three ticks make 0.075 s, still inside the delay; the fourth reaches 0.1 s. Had the jump
    // kept the old position, the delay would be over already.
    rig.Tick(3);
    EXPECT_EQ(first->GetRunPhase(), CBaseCue::PhaseReset) << "counting its delay again";
    rig.Tick(1);
    EXPECT_EQ(first->GetRunPhase(), CBaseCue::PhaseStarted);
}
