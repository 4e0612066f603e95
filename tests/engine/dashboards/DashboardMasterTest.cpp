// The grand master and blackout: what they send and raise, and what they do
// to the output of patched fixtures whose units the engine built.
#include "DashboardRig.h"
#include "engine/dashboards/DashboardMaster.h"
#include "engine/programmer/Programmer.h"
#include "engine/selection/SelectionFixture.h"
#include "engine/universes/Universe.h"
#include "engine/universes/UniverseManager.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using dashboardtest::DashboardRig;

namespace {

// Every test gets a fresh rig and drives the master by direct calls or by macros posted to the
// inbox and worked off in a tick. The checks read the macros sent, the events raised, and what the
// master makes of an intensity or shutter. Taking the sent macros or the events empties that
// queue, so a later check sees only what came after the previous take. The last test follows the
// effect down to the channel levels of a universe.
constexpr int32_t kType = EObjectType::DashboardMaster;

class MasterTest : public ::testing::Test
{
protected:
    MasterTest()
    {
        // Whatever building the rig queued is dropped here, because the tests compare exact lists
        // and counts.
        rig.TakeSent();
        rig.TakeEvents();
    }
    CDashboardMaster& Master() { return *rig.Engine().GetDashboardMaster(); }
    DashboardRig rig;
};

TEST_F(MasterTest, TheLevelScalesIntensitiesBelowOne)
{
    struct Case
    {
        float level;
        float out;
    };
    // The level multiplies only below one: 0.8 at 0.5 gives 0.4, while 1.5 leaves 0.8 as it was.
    // Even a level of 0 does not touch the shutter; only blackout does.
    for (const Case& c : {Case{0.5f, 0.4f}, Case{1.0f, 0.8f}, Case{1.5f, 0.8f}, Case{0.0f, 0.0f}}) {
        Master().SetLevel(0, c.level);
        EXPECT_FLOAT_EQ(Master().ApplyToIntensity(0.8f), c.out) << c.level;
        EXPECT_FALSE(Master().ApplyToShutter(false));
    }
}

TEST_F(MasterTest, ALevelChangeSendsNineHundredAndRaisesLevelPrimairOnce)
{
    // Three calls leave one notification and one event: the repeated 0.5 is no change, and index 1
    // is ignored and reads back as 0.
    Master().SetLevel(0, 0.5f);
    Master().SetLevel(0, 0.5f);
    Master().SetLevel(1, 0.25f);
    EXPECT_EQ(DashboardRig::Notifications(rig.TakeSent(), kType), (std::vector<uint32_t>{900}));
    const auto events = rig.TakeEvents();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].source, 11);
    EXPECT_EQ(events[0].type, 27);
    EXPECT_EQ(events[0].flank, 0);
    EXPECT_FLOAT_EQ(events[0].value.GetFloat(), 0.5f);
    EXPECT_FLOAT_EQ(Master().GetLevel(0), 0.5f);
    EXPECT_FLOAT_EQ(Master().GetLevel(1), 0.0f);

    // Not a number is a change every time; it scales nothing.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // NaN never compares equal, not even to itself, so the second identical call is announced
    // again.
    Master().SetLevel(0, nan);
    Master().SetLevel(0, nan);
    EXPECT_EQ(DashboardRig::Notifications(rig.TakeSent(), kType), (std::vector<uint32_t>{900, 900}));
    EXPECT_FLOAT_EQ(Master().ApplyToIntensity(0.8f), 0.8f);
}

TEST_F(MasterTest, TheButtonTogglesBlackoutOnEachPress)
{
    Master().SetPressed(0, true);
    EXPECT_TRUE(Master().IsOn());
    EXPECT_EQ(DashboardRig::Notifications(rig.TakeSent(), kType), (std::vector<uint32_t>{700, 600}));
    auto events = rig.TakeEvents();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].type, 23);
    EXPECT_TRUE(events[0].value.GetBool());
    EXPECT_FLOAT_EQ(Master().ApplyToIntensity(0.8f), 0.0f);
    EXPECT_TRUE(Master().ApplyToShutter(false));

    // Letting go reports the button alone (700) and leaves blackout on; the toggle (600 and the
    // event) belongs to the press.
    Master().SetPressed(0, false);
    EXPECT_TRUE(Master().IsOn());
    EXPECT_EQ(DashboardRig::Notifications(rig.TakeSent(), kType), (std::vector<uint32_t>{700}));
    EXPECT_TRUE(rig.TakeEvents().empty());

    Master().SetPressed(1, true);
    EXPECT_TRUE(rig.TakeSent().empty());

    Master().SetPressed(0, true);
    EXPECT_FALSE(Master().IsOn());
    events = rig.TakeEvents();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_FALSE(events[0].value.GetBool());
}

TEST_F(MasterTest, RequestsAndCommandsThroughTheInbox)
{
    CMacro level = dashboardtest::Request(kType, ECommand::SetLevel, 0);
    level.SetValue2(CArgument::CArgumentOfFloat(0.25f));
    rig.Post(level);
    rig.Post(dashboardtest::Press(kType, 0, true));
    rig.Post(dashboardtest::Request(kType, ECommand::GetLevel, 0));
    rig.Post(dashboardtest::Request(kType, 488, 0));
    rig.Post(dashboardtest::Request(kType, 489, 0));
    // One tick works off the five macros in the order posted, so the requests already see the new
    // level and the press.
    rig.Tick();
    const std::vector<CMacro> sent = rig.TakeSent();
    EXPECT_FLOAT_EQ(DashboardRig::With(sent, kType, ECommand::GetLevel)[0].GetValue2().GetFloat(), 0.25f);
    EXPECT_TRUE(DashboardRig::With(sent, kType, 488)[0].GetValue2().GetBool());
    EXPECT_TRUE(DashboardRig::With(sent, kType, 489)[0].GetValue2().GetBool());
}

TEST_F(MasterTest, ThePatchedDimmerFollowsTheMasterAndBlackout)
{
    rig.Patch(dashboardtest::kCmySpot, 1);
    CFixture* spot = rig.patched.fixtures->GetFixture(0);
    ASSERT_NE(spot, nullptr);
    rig.Engine().GetSelectionFixture()->SelectAll();
    rig.Engine().GetProgrammer()->SetValueForSelection(3, CArgument::CArgumentOfFloat(1.0f));
    rig.Tick();
    // Start channels count from 1 and the level array from 0.
    const uint32_t dimmer = spot->GetAddress().GetStartChannel() - 1;
    auto level = [&] { return static_cast<int>(rig.patched.universes->GetUniverse(0)->GetLevels()[dimmer]); };
    ASSERT_EQ(level(), 255);

    Master().SetLevel(0, 0.5f);
    // Read before any tick: 0.5 of 255 is 127.5, and the tolerance of 1 allows either rounding.
    EXPECT_NEAR(level(), 127, 1) << "the units output again at once";
    rig.Tick();
    EXPECT_NEAR(level(), 127, 1);

    Master().SetPressed(0, true);
    EXPECT_EQ(level(), 0);
    Master().SetPressed(0, false);
    // This second press ends the blackout, and the output returns to the 0.5 still set on the
    // master, not to full.
    Master().SetPressed(0, true);
    rig.Tick();
    EXPECT_NEAR(level(), 127, 1);
    Master().SetLevel(0, 1.0f);
    rig.Tick();
    EXPECT_EQ(level(), 255);
}

} // namespace
