// The tempo section with a beat clock of the test's own in the engine's
// tempo-clock slot.
#include "DashboardRig.h"
#include "engine/dashboards/DashboardTempo.h"

#include <gtest/gtest.h>

#include <limits>

using dashboardtest::DashboardRig;
using dashboardtest::Event;

namespace {

constexpr int32_t kType = EObjectType::DashboardTempo;
// Forty ticks make one second, the hold time that the tap button is tested against.
constexpr double kTick = 1.0 / 40.0;

class TempoTest : public ::testing::Test
{
protected:
    // The first refresh brings the section in step with the clock. What it sent, raised and
    // counted is then dropped, so a test starts from zero.
    TempoTest()
    {
        rig.clock.Refresh();
        rig.TakeSent();
        rig.TakeEvents();
        rig.clock.followCalls = 0;
    }
    CDashboardTempo& Tempo() { return *rig.Engine().GetDashboardTempo(); }
    DashboardRig rig;
};

TEST_F(TempoTest, AShortTapStopsFollowingAndTaps)
{
    // Following is set on the clock and reaches the section through Refresh(). The traffic this
    // causes is drained before the tap under test.
    rig.clock.follow = true;
    rig.clock.Refresh();
    ASSERT_TRUE(Tempo().IsFollowingMidi());
    rig.TakeSent();
    rig.TakeEvents();
    rig.clock.followCalls = 0;

    Tempo().SetPressed(0, true);
    EXPECT_FALSE(Tempo().IsFollowingMidi());
    EXPECT_FALSE(rig.clock.follow);
    // Exactly one call means the section told the clock once and did not echo the state that the
    // clock reported back.
    EXPECT_EQ(rig.clock.followCalls, 1) << "the clock's refresh ends the round";
    EXPECT_EQ(rig.clock.taps, 1);
    const std::vector<CMacro> sent = rig.TakeSent();
    const auto follow = DashboardRig::With(sent, kType, 119);
    ASSERT_EQ(follow.size(), 1u);
    EXPECT_FALSE(follow[0].GetValue().GetBool());
    std::vector<Event> events = rig.TakeEvents();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].source, 12);
    EXPECT_EQ(events[0].type, 77);
    EXPECT_TRUE(events[0].value.GetBool());

    // Ten ticks are 0.25 s, well short of the one second hold, so the release must leave following
    // off.
    for (int i = 0; i < 10; ++i)
        Tempo().Tick(kTick);
    Tempo().SetPressed(0, false);
    events = rig.TakeEvents();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_FALSE(events[0].value.GetBool());
    EXPECT_FALSE(Tempo().IsFollowingMidi());
}

TEST_F(TempoTest, HoldingTapASecondSwitchesFollowingOn)
{
    Tempo().SetPressed(0, true);
    // 39 ticks are 0.975 s, just under the limit; the single tick after the check completes the
    // second.
    for (int i = 0; i < 39; ++i)
        Tempo().Tick(kTick);
    EXPECT_FALSE(Tempo().IsFollowingMidi());
    Tempo().Tick(kTick);
    EXPECT_TRUE(Tempo().IsFollowingMidi());
    EXPECT_TRUE(rig.clock.follow);
    // Two more seconds of holding and then the release must not switch following a second time.
    for (int i = 0; i < 80; ++i)
        Tempo().Tick(kTick);
    Tempo().SetPressed(0, false);
    EXPECT_TRUE(Tempo().IsFollowingMidi()) << "held on, nothing more";
}

TEST_F(TempoTest, BreakGoesThroughTheClocksRefresh)
{
    Tempo().SetPressed(1, true);
    EXPECT_TRUE(rig.clock.onBreak);
    EXPECT_TRUE(Tempo().IsLit(1));
    // The press is notified before the lamp that the clock's refresh lights. The events below come
    // in the opposite order, because the press event is raised only after the action has run.
    EXPECT_EQ(DashboardRig::Notifications(rig.TakeSent(), kType), (std::vector<uint32_t>{701, 601}));
    std::vector<Event> events = rig.TakeEvents();
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].type, 79) << "BreakOn from the refresh";
    EXPECT_TRUE(events[0].value.GetBool());
    EXPECT_EQ(events[1].type, 78) << "then Break's press";
    Tempo().SetPressed(1, false);
    for (int i = 0; i < 80; ++i)
        Tempo().Tick(kTick);
    EXPECT_TRUE(rig.clock.onBreak) << "Break has no long press";
    // A second press ends the break, so the button toggles on each press and the release changes
    // nothing.
    Tempo().SetPressed(1, true);
    EXPECT_FALSE(rig.clock.onBreak);
    EXPECT_FALSE(Tempo().IsLit(1));
}

TEST_F(TempoTest, TempoStepAndLampFollowTheClock)
{
    rig.clock.bpm = 121;
    rig.clock.Refresh();
    std::vector<CMacro> sent = rig.TakeSent();
    const auto bpm = DashboardRig::With(sent, kType, 113);
    ASSERT_EQ(bpm.size(), 1u);
    EXPECT_EQ(bpm[0].GetValue().GetUnsigned(), 121u);
    std::vector<Event> events = rig.TakeEvents();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].type, 36);
    EXPECT_EQ(events[0].value.GetUnsigned(), 121u);
    // Nothing changed on the clock since the last refresh, so this one must be silent.
    rig.clock.Refresh();
    EXPECT_TRUE(rig.TakeSent().empty());
    EXPECT_TRUE(rig.TakeEvents().empty());

    // Step 13 lies in beat 1 (13 / 8 = 1) while the section was at step 0 in beat 0, so the step
    // is told. The flashing lamp adds the 600 notification.
    rig.clock.step = 13;
    rig.clock.flashing = true;
    rig.clock.Refresh();
    sent = rig.TakeSent();
    ASSERT_EQ(DashboardRig::With(sent, kType, 186).size(), 1u);
    EXPECT_EQ(DashboardRig::With(sent, kType, 186)[0].GetValue().GetUnsigned(), 13u);
    EXPECT_EQ(DashboardRig::Notifications(sent, kType), (std::vector<uint32_t>{600}));
    EXPECT_TRUE(rig.TakeEvents().empty()) << "the beat lamp raises nothing";
    EXPECT_EQ(Tempo().GetBpm(), 121);
    EXPECT_EQ(Tempo().GetStep(), 13);
    EXPECT_EQ(Tempo().GetBeat(), 1);
}

TEST_F(TempoTest, TheStepIsToldOnlyWhenItsBeatChanges)
{
    // The screen lights one lamp a beat: eight steps a beat, four beats a
    // bar, 64 steps round. The step is kept exact and answered when asked.
    struct Case {
        int32_t step;
        bool told;
        int32_t beat;
    };
    // The beat is step / 8, modulo 4: step 39 gives 4, which is beat 0 again. The rows run in
    // order on one section, so "told" depends on the row before. Going from 12 to 40 stays silent,
    // because 40 / 8 = 5 is beat 1 as well. Step -1 counts as the end of the round, beat 3.
    const Case cases[] = {
        {1, false, 0},  {7, false, 0}, {8, true, 1},   {9, false, 1},  {15, false, 1}, {16, true, 2},
        {31, true, 3},  {32, true, 0}, {39, false, 0}, {63, true, 3},  {0, true, 0},   {15, true, 1},
        {12, false, 1}, {40, false, 1}, {-1, true, 3},
    };
    for (const Case& c : cases) {
        rig.clock.step = c.step;
        rig.clock.Refresh();
        const std::vector<CMacro> told = DashboardRig::With(rig.TakeSent(), kType, 186);
        ASSERT_EQ(told.size(), c.told ? 1u : 0u) << c.step;
        if (c.told) {
            // For step -1 the message carries the value wrapped to unsigned, hence the cast on the
            // expected side.
            EXPECT_EQ(told[0].GetValue().GetUnsigned(), static_cast<uint32_t>(c.step)) << c.step;
        }
        EXPECT_EQ(Tempo().GetBeat(), c.beat) << c.step;
        EXPECT_EQ(Tempo().GetStep(), c.step);

        // A request is answered for every row, including those whose change was not told, and must
        // not be rounded to the start of the beat.
        rig.Post(dashboardtest::Request(kType, 186, 0));
        rig.Tick();
        const std::vector<CMacro> answer = DashboardRig::With(rig.TakeSent(), kType, 186);
        ASSERT_EQ(answer.size(), 1u) << c.step;
        EXPECT_EQ(answer[0].GetValue().GetUnsigned(), static_cast<uint32_t>(c.step)) << "the exact step is answered";
    }
}

TEST_F(TempoTest, LevelsAndTheirEdgeCases)
{
    // Only the first call may be heard. The repeated 0.5 changes nothing, index 1 has no level and
    // reads back as 0, and NaN is refused, leaving 0.5 in place.
    Tempo().SetLevel(0, 0.5f);
    Tempo().SetLevel(0, 0.5f);
    Tempo().SetLevel(1, 0.25f);
    Tempo().SetLevel(0, std::numeric_limits<float>::quiet_NaN());
    EXPECT_EQ(DashboardRig::Notifications(rig.TakeSent(), kType), (std::vector<uint32_t>{900}));
    const std::vector<Event> events = rig.TakeEvents();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].type, 27);
    EXPECT_FLOAT_EQ(events[0].value.GetFloat(), 0.5f);
    EXPECT_FLOAT_EQ(Tempo().GetLevel(0), 0.5f);
    EXPECT_FLOAT_EQ(Tempo().GetLevel(1), 0.0f);
}

TEST_F(TempoTest, RequestsThroughTheInbox)
{
    // The tempo is set before it is asked for and one Tick() handles the whole queue. So the first
    // 113 message is the notice of the change to 99 and the second is the reply.
    CMacro bpm = dashboardtest::Request(kType, ECommand::ccSetBpm, 99);
    rig.Post(bpm);
    for (int32_t command : {113, 119, 186})
        rig.Post(CMacro(kType, command));
    rig.Post(dashboardtest::Request(kType, ECommand::GetLevel, 0));
    rig.Post(dashboardtest::Request(kType, 488, 1));
    rig.Post(dashboardtest::Press(kType, 2, true));
    rig.Tick();
    EXPECT_EQ(rig.clock.bpm, 99);
    const std::vector<CMacro> sent = rig.TakeSent();
    const auto bpms = DashboardRig::With(sent, kType, 113);
    ASSERT_EQ(bpms.size(), 2u) << "the change and the reply";
    EXPECT_EQ(bpms[1].GetValue().GetUnsigned(), 99u);
    EXPECT_FALSE(DashboardRig::With(sent, kType, 119)[0].GetValue().GetBool());
    EXPECT_EQ(DashboardRig::With(sent, kType, 186)[0].GetValue().GetUnsigned(), 0u);
    // No level was set in this test, so this is the starting level, 1.0.
    EXPECT_FLOAT_EQ(DashboardRig::With(sent, kType, ECommand::GetLevel)[0].GetValue2().GetFloat(), 1.0f);
    EXPECT_FALSE(DashboardRig::With(sent, kType, 488)[0].GetValue2().GetBool());
    EXPECT_TRUE(DashboardRig::With(sent, kType, 489).empty());
}

} // namespace
