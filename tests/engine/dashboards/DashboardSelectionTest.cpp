// The selection buttons over the program's fixture selection with patched
// fixtures, and the events they raise.
#include "DashboardRig.h"
#include "engine/dashboards/DashboardProgrammer.h"
#include "engine/dashboards/DashboardSelection.h"
#include "engine/selection/SelectionFixture.h"

#include <gtest/gtest.h>

using dashboardtest::DashboardRig;
using dashboardtest::Event;

namespace {

constexpr int32_t kType = EObjectType::DashboardSelection;

// Three fixtures are patched, at indices 0 to 2. The messages and events raised by patching are
// drained in the constructor, so each test counts only what its own buttons cause.
class SelectionButtonsTest : public ::testing::Test
{
protected:
    SelectionButtonsTest()
    {
        rig.Patch(testpersonalities::kSpot16, 3);
        rig.TakeSent();
        rig.TakeEvents();
    }
    CDashboardSelection& Buttons() { return *rig.Engine().GetDashboardSelection(); }
    CSelectionFixture& Selection() { return *rig.Engine().GetSelectionFixture(); }
    CFixtureSub* Fixture(int32_t i) { return rig.patched.fixtures->GetFixture(i); }
    // A click is both flanks, so it raises two events even though the action happens on the press
    // alone.
    void Click(int32_t button)
    {
        Buttons().SetPressed(button, true);
        Buttons().SetPressed(button, false);
    }
    std::vector<CFixtureSub*> Selected() { return Selection().GetFixtures(); }
    DashboardRig rig;
};

TEST_F(SelectionButtonsTest, NextAndPreviousWrap)
{
    // Fixture 2 is the last of the three, so one step forward has to wrap round to index 0.
    Selection().Set(Fixture(2));
    Click(1);
    EXPECT_EQ(Selected(), (std::vector<CFixtureSub*>{Fixture(0)})) << "last selected: next is the first";
    Selection().Clear();
    Click(0);
    EXPECT_EQ(Selected(), (std::vector<CFixtureSub*>{Fixture(2)})) << "none selected: previous is the last";
    Click(0);
    EXPECT_EQ(Selected(), (std::vector<CFixtureSub*>{Fixture(1)}));
}

TEST_F(SelectionButtonsTest, ShiftTakesFirstAndLastAndStaysOn)
{
    // Button 4 of the programmer changes what buttons 0 and 1 do here: they jump to the ends
    // instead of stepping. The second click shows the difference, since a plain step on from
    // fixture 0 would give fixture 1, not 2.
    rig.Engine().GetDashboardProgrammer()->SetButton(4, true);
    Selection().Set(Fixture(1));
    Click(0);
    EXPECT_EQ(Selected(), (std::vector<CFixtureSub*>{Fixture(0)}));
    Click(1);
    EXPECT_EQ(Selected(), (std::vector<CFixtureSub*>{Fixture(2)}));
    EXPECT_TRUE(rig.Engine().GetDashboardProgrammer()->GetButton(4));
}

TEST_F(SelectionButtonsTest, AllAndNoneAndTheirEvents)
{
    Buttons().SetPressed(2, true);
    EXPECT_EQ(Selection().GetCount(), 3u);
    // Clearing between the two flanks exposes a release that also selects: the count would go back
    // to 3.
    Selection().Clear();
    Buttons().SetPressed(2, false);
    EXPECT_EQ(Selection().GetCount(), 0u) << "only the press acts";
    EXPECT_EQ(DashboardRig::Notifications(rig.TakeSent(), kType), (std::vector<uint32_t>{702, 702}));
    std::vector<Event> events = rig.TakeEvents();
    ASSERT_EQ(events.size(), 2u);
    for (size_t i = 0; i < 2; ++i) {
        EXPECT_EQ(events[i].source, 13);
        EXPECT_EQ(events[i].type, 25) << "ButtonTertiair";
        EXPECT_EQ(events[i].flank, 0);
    }
    EXPECT_TRUE(events[0].value.GetBool()) << "the press";
    EXPECT_FALSE(events[1].value.GetBool()) << "the release";

    Selection().SelectAll();
    Click(3);
    EXPECT_EQ(Selection().GetCount(), 0u);
    // Two events are expected, the click's press and release. The direct SelectAll() call before
    // it adds none.
    events = rig.TakeEvents();
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].type, 26);
}

TEST_F(SelectionButtonsTest, ButtonsWithoutActionAndOutOfRange)
{
    Selection().Set(Fixture(1));
    // Button 4 leaves the selection alone but still raises its pair of events.
    Click(4);
    EXPECT_EQ(Selected(), (std::vector<CFixtureSub*>{Fixture(1)}));
    std::vector<Event> events = rig.TakeEvents();
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].type, 113);
    // Drains what the click on button 4 sent, so the empty checks below speak only for the
    // out-of-range indices.
    rig.TakeSent();
    // The valid indices are 0 to 5. One past the end and one below zero are both dropped without a
    // message or an event.
    Buttons().SetPressed(6, true);
    Buttons().SetPressed(-1, true);
    EXPECT_TRUE(rig.TakeSent().empty());
    EXPECT_TRUE(rig.TakeEvents().empty());
    EXPECT_FALSE(Buttons().IsPressed(6));
    for (int32_t button = 0; button < 6; ++button)
        EXPECT_FALSE(Buttons().IsLit(button));
}

TEST_F(SelectionButtonsTest, RequestsThroughTheInbox)
{
    // Posted messages take effect in the Tick(). The press goes first, so the 489 request finds
    // button 2 held and answers true.
    rig.Post(dashboardtest::Press(kType, 2, true));
    rig.Post(dashboardtest::Request(kType, 489, 2));
    rig.Post(dashboardtest::Request(kType, 488, 2));
    rig.Tick();
    const std::vector<CMacro> sent = rig.TakeSent();
    EXPECT_TRUE(DashboardRig::With(sent, kType, 489)[0].GetValue2().GetBool());
    EXPECT_FALSE(DashboardRig::With(sent, kType, 488)[0].GetValue2().GetBool());
    EXPECT_EQ(Selection().GetCount(), 3u);
}

} // namespace
