// The programmer wheels over the program's programmer and selection with
// patched fixtures: values by component, setting, turning and knocking
// out, labels from the personality, and what they send and raise.
#include "DashboardRig.h"
#include "engine/dashboards/DashboardProgWheel.h"
#include "engine/dashboards/DashboardProgrammer.h"
#include "engine/programmer/Programmer.h"
#include "engine/programmer/ProgrammerChange.h"
#include "engine/programmer/ProgrammerStream.h"
#include "engine/selection/SelectionFixture.h"
#include "engine/universes/Universe.h"
#include "engine/universes/UniverseManager.h"
#include "utils/colour/ColourValue.h"
#include "utils/geometry/Coordinate.h"

#include <gtest/gtest.h>

#include <functional>

using dashboardtest::DashboardRig;
using dashboardtest::Event;

namespace {

// Values travel both ways here: the tests program attributes and read them back through a wheel,
// or set and turn a wheel and read the programmer. A panel owns the wheels, and its attribute
// group decides which attribute or component each of them works on. Wheels pick up programmer
// changes when the panel is refreshed, so a test refreshes before it reads counts or values.
// Notifications and events are drained before the step under test, since many checks count them
// exactly.
constexpr int32_t kWheelType = EObjectType::DashboardProgWheel;
// Kept as one string because the wheel must give back exactly this text as its personality,
// besides patching by it.
constexpr const char* kCustomNine = "\"Test Units B\" \"Custom Nine\" \"-\" \"-1\"";

class WheelTest : public ::testing::Test
{
protected:
    WheelTest()
    {
        rig.TakeSent();
        rig.TakeEvents();
    }
    CDashboardProgrammer& Panel() { return *rig.Engine().GetDashboardProgrammer(); }
    CDashboardProgWheel& Wheel(int32_t n) { return *Panel().GetWheel(n); }
    CProgrammer& Programmer() { return *rig.Engine().GetProgrammer(); }
    CSelectionFixture& Selection() { return *rig.Engine().GetSelectionFixture(); }
    // Marks the panel dirty and runs one tick of a fortieth of a second, so the wheels reread the
    // programmer at once. Without it a wheel's count and values can still be those of the previous
    // refresh.
    void Refresh()
    {
        Panel().MarkDirty();
        Panel().Tick(1.0 / 40.0);
    }
    DashboardRig rig;
};

TEST_F(WheelTest, PositionWheelsShowAndSetOneCoordinateForEverySelectedFixture)
{
    rig.Patch(testpersonalities::kSpot16, 2);
    Selection().SelectAll();
    // Only the first of the two fixtures gets a position, which is why the wheel counts one value
    // although both are selected.
    Programmer().SetValueForFixture(Selection().GetFixture(0), 0,
                                    CArgument::CArgumentOfCoordinate(CCoordinate(0.25f, -0.5f)));
    Panel().SetAttributeGroup(1);
    Refresh();
    ASSERT_EQ(Wheel(0).GetCount(), 1u);
    EXPECT_FLOAT_EQ(Wheel(0).GetValue(0).GetFloat(), 0.25f) << "pan";
    EXPECT_FLOAT_EQ(Wheel(1).GetValue(0).GetFloat(), -0.5f) << "tilt";
    EXPECT_EQ(Wheel(9).GetValue(0).GetKind(), CArgument::CArgumentOfCoordinate(CCoordinate()).GetKind())
        << "the Position wheel shows the whole value";
    EXPECT_TRUE(Wheel(0).IsActive());
    EXPECT_TRUE(Wheel(0).IsEnabled());

    // A wheel is set on a scale of 0 to 1, but a coordinate runs from -1 to 1: 0.75 becomes 0.75 *
    // 2 - 1 = 0.5. Reading is not rescaled, as the -0.5 above shows. The second fixture had no
    // position, so its pan is filled in from the first stream.
    Wheel(1).SetValue(CArgument::CArgumentOfFloat(0.75f));
    for (uint32_t i = 0; i < 2; ++i) {
        const CCoordinate position = Programmer().FindStream(Selection().GetFixture(i))->FindChange(0)->GetValue().GetCoordinate();
        EXPECT_FLOAT_EQ(position.GetX(), 0.25f) << "the first stream's pan for fixture " << i;
        EXPECT_FLOAT_EQ(position.GetY(), 0.5f) << i;
    }
    Refresh();
    // Both fixtures now hold a position of their own.
    EXPECT_EQ(Wheel(1).GetCount(), 2u);
}

TEST_F(WheelTest, CyanSetsTheComplementOfRed)
{
    rig.Patch(testpersonalities::kHead20, 1);
    Selection().SelectAll();
    Panel().SetAttributeGroup(2);
    ASSERT_EQ(Wheel(7).GetLabel(), "Cyan");
    Wheel(7).SetValue(CArgument::CArgumentOfFloat(0.25f));
    const CColourValue colour = Programmer().GetFirstValue(16).GetColourValue();
    // A quarter of cyan leaves about three quarters of red: 49152 of 65535 is 0.75001. Reading it
    // back gives 0.24999, hence the tolerances below.
    EXPECT_EQ(colour.GetComponent(CColourValue::Red), 49152);
    Refresh();
    ASSERT_EQ(Wheel(7).GetCount(), 1u);
    EXPECT_NEAR(Wheel(7).GetValue(0).GetFloat(), 0.25f, 1e-4f);
    // The same colour read through wheel 0 is red itself, not its complement.
    EXPECT_NEAR(CDashboardProgWheel::ComponentOf(16, 0, Programmer().GetFirstValue(16)).GetFloat(), 0.75f, 1e-4f);
}

TEST_F(WheelTest, KnockoutLitKnocksTheAttributeOutInstead)
{
    rig.Patch(dashboardtest::kCmySpot, 1);
    Selection().SelectAll();
    Programmer().SetValueForSelection(3, CArgument::CArgumentOfFloat(0.4f));
    ASSERT_TRUE(Programmer().IsAttributeProgrammed(3));
    Panel().SetButton(1, true);
    // With Knockout lit the 0.9 is never stored: the wheel only names the attribute to remove. The
    // mode goes out after this one use.
    Wheel(0).SetValue(CArgument::CArgumentOfFloat(0.9f));
    EXPECT_FALSE(Programmer().IsAttributeProgrammed(3));
    EXPECT_FALSE(Panel().GetButton(1));
}

TEST_F(WheelTest, ShiftTurnsFine)
{
    rig.Patch(dashboardtest::kCmySpot, 1);
    Selection().SelectAll();
    Programmer().SetValueForSelection(3, CArgument::CArgumentOfFloat(0.5f));
    // One step is 0.01, and with Shift a tenth of that: 0.5 goes to 0.51, then to 0.511.
    Wheel(0).Turn(1);
    EXPECT_NEAR(Programmer().GetFirstValue(3).GetFloat(), 0.51f, 1e-5f);
    Panel().SetButton(4, true);
    Wheel(0).Turn(1);
    EXPECT_NEAR(Programmer().GetFirstValue(3).GetFloat(), 0.511f, 1e-5f);
    Wheel(0).Reset();
    EXPECT_NE(Programmer().GetFirstValue(3).GetFloat(), 0.511f);
}

TEST_F(WheelTest, CustomLabelsComeFromThePersonality)
{
    rig.Patch(kCustomNine, 1);
    Panel().SetAttributeGroup(5);
    Refresh();
    // Without a selection there is no personality to take names from, so the generic label stands.
    EXPECT_EQ(Wheel(0).GetLabel(), "CUS1") << "nothing selected";
    Selection().SelectAll();
    // Drops the label events raised so far, so the count at the end covers only those the
    // selection causes.
    rig.TakeEvents();
    // Ticks without MarkDirty on purpose: the change of selection alone has to make the panel
    // fetch the labels.
    Panel().Tick(1.0 / 40.0);
    const char* const names[] = {"Blower", "Two", "Three", "Four", "Five", "Six", "Seven", "Eight"};
    for (int32_t n = 0; n < 8; ++n)
        EXPECT_EQ(Wheel(n).GetLabel(), names[n]) << n;
    EXPECT_EQ(Wheel(0).GetPersonality().GetText(), kCustomNine);
    int labels = 0;
    for (const Event& event : rig.TakeEvents())
        if (event.type == 101) {
            // The trigger value is the wheel's number, so this also proves the order, 0 to 7, with
            // one event for each wheel.
            EXPECT_EQ(event.triggerValue.GetUnsigned(), static_cast<uint32_t>(labels));
            ++labels;
        }
    EXPECT_EQ(labels, 8);
}

TEST_F(WheelTest, LabelValueAndCountEdgeCases)
{
    CDashboardProgWheel& wheel = Wheel(11);
    // Three calls give two events: the repeated label is no change, and the empty one goes out as
    // a single space.
    wheel.SetLabel("Speed");
    wheel.SetLabel("Speed");
    wheel.SetLabel("");
    std::vector<Event> events = rig.TakeEvents();
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].type, 101);
    EXPECT_EQ(events[0].source, 14);
    EXPECT_EQ(events[0].triggerValue.GetUnsigned(), 11u);
    EXPECT_EQ(events[1].value.GetString(), " ") << "an empty label";
    std::vector<CMacro> sent = rig.TakeSent();
    const auto labels = DashboardRig::With(sent, kWheelType, ECommand::GetLabel);
    ASSERT_EQ(labels.size(), 2u);
    EXPECT_EQ(labels[0].GetIndex0(), 11);

    // Intensity on one fixture: a refresh with a value, then without.
    rig.Patch(dashboardtest::kCmySpot, 1);
    Selection().SelectAll();
    Programmer().SetValueForSelection(3, CArgument::CArgumentOfFloat(0.3f));
    Refresh();
    rig.TakeSent();
    rig.TakeEvents();
    // With the programmer cleared, the next refresh has to announce the loss once, as an empty
    // value and a count of 0.
    Programmer().Clear();
    Refresh();
    events = rig.TakeEvents();
    sent = rig.TakeSent();
    bool emptyValue = false;
    for (const Event& event : events)
        if (event.type == 102 && event.triggerValue.GetUnsigned() == 0)
            emptyValue = event.value.GetKind() == CArgument().GetKind();
    EXPECT_TRUE(emptyValue) << "WheelValue with an empty value";
    const auto counts = DashboardRig::With(sent, kWheelType, ECommand::GetCount);
    // The list is not filtered by wheel, so a single entry means that no other wheel told a count
    // either.
    ASSERT_EQ(counts.size(), 1u);
    EXPECT_EQ(counts[0].GetValue().GetUnsigned(), 0u);
    // Nothing has changed since the last refresh and there are no values, so neither a count nor a
    // value event may follow.
    Refresh();
    EXPECT_TRUE(DashboardRig::With(rig.TakeSent(), kWheelType, ECommand::GetCount).empty());
    for (const Event& event : rig.TakeEvents())
        EXPECT_NE(event.type, 102);
}

// The user interface reads every value of a wheel again when it is told the
// count, so a refresh tells it only when the values moved; the panels' value
// trigger is raised at every refresh with values, as before.
TEST_F(WheelTest, ARefreshTellsTheCountOnlyWhenTheValuesMoved)
{
    rig.Patch(dashboardtest::kCmySpot, 2);
    Selection().SelectAll();
    // counts lists the counts wheel 0 tells during a step, in order, and stays empty when it must
    // tell none. valueEvents is the number of value triggers for that wheel.
    struct Step
    {
        const char* what;
        std::function<void()> act;
        std::vector<uint32_t> counts;
        int valueEvents;
    };
    const auto dimmer = [this](uint32_t fixture, float level) {
        Programmer().SetValueForFixture(Selection().GetFixture(fixture), 3, CArgument::CArgumentOfFloat(level));
    };
    // The steps build on each other, so their order matters. Going from 0.3 to 0.6 tells a count
    // of 1 again, because the value moved though the number did not. Deselecting a fixture drops
    // the count from 2 to 1 while the programmer still holds its value, since a wheel shows
    // selected fixtures only. Emptying raises one last value event, and after that there is
    // silence.
    const Step steps[] = {
        {"a first value", [&] { dimmer(0, 0.3f); }, {1}, 1},
        {"nothing moved", [] {}, {}, 1},
        {"the same value set again", [&] { dimmer(0, 0.3f); }, {}, 1},
        {"another value, the same count", [&] { dimmer(0, 0.6f); }, {1}, 1},
        {"a second fixture", [&] { dimmer(1, 0.6f); }, {2}, 1},
        {"another attribute programmed",
         [&] { Programmer().SetValueForSelection(9, CArgument::CArgumentOfFloat(0.5f)); }, {}, 1},
        {"one fixture deselected", [&] { Selection().Remove(Selection().GetFixture(1)); }, {1}, 1},
        {"emptied", [&] { Programmer().Clear(); }, {0}, 1},
        {"still empty", [] {}, {}, 0},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        // Drained before the action, not just before the refresh, so anything the action itself
        // sends counts as well.
        rig.TakeSent();
        rig.TakeEvents();
        step.act();
        Refresh();
        std::vector<uint32_t> counts;
        for (const CMacro& macro : DashboardRig::With(rig.TakeSent(), kWheelType, ECommand::GetCount))
            if (macro.GetIndex0() == 0)
                counts.push_back(macro.GetValue().GetUnsigned());
        EXPECT_EQ(counts, step.counts);
        int valueEvents = 0;
        for (const Event& event : rig.TakeEvents())
            if (event.type == 102 && event.triggerValue.GetUnsigned() == 0)
                ++valueEvents;
        EXPECT_EQ(valueEvents, step.valueEvents);
    }
}

TEST_F(WheelTest, RequestsAnswerEveryField)
{
    rig.Patch(dashboardtest::kCmySpot, 1);
    Selection().SelectAll();
    Programmer().SetValueForSelection(3, CArgument::CArgumentOfFloat(0.3f));
    Refresh();
    rig.TakeSent();
    for (int32_t command : {1, 15, 58, 143, 185, 385, 502}) {
        CMacro request(kWheelType, command);
        request.SetIndex0(0);
        rig.Post(request);
    }
    CMacro value(kWheelType, ECommand::GetValue);
    value.SetIndex0(0);
    value.SetIndex1(0);
    rig.Post(value);
    // Index 1 picks the value within the wheel. Only one exists, so position 4 is answered with an
    // empty argument, whereas a wheel number out of range gets no answer at all.
    value.SetIndex1(4);
    rig.Post(value);
    value.SetIndex0(14);
    rig.Post(value);
    rig.Tick();
    const std::vector<CMacro> sent = rig.TakeSent();
    EXPECT_EQ(DashboardRig::With(sent, kWheelType, 1)[0].GetValue().GetUnsigned(), 1u);
    EXPECT_EQ(DashboardRig::With(sent, kWheelType, 15)[0].GetValue().GetString(), "Intensity");
    EXPECT_EQ(DashboardRig::With(sent, kWheelType, 58)[0].GetValue().GetUnsigned(), 3u);
    // These replies carry their answer in the first value; the personality reply also fills the
    // second.
    EXPECT_FALSE(DashboardRig::With(sent, kWheelType, 143)[0].GetValue().GetBool());
    EXPECT_TRUE(DashboardRig::With(sent, kWheelType, 185)[0].GetValue().GetBool());
    EXPECT_EQ(DashboardRig::With(sent, kWheelType, 385)[0].GetValue().GetString(), dashboardtest::kCmySpot);
    EXPECT_FALSE(DashboardRig::With(sent, kWheelType, 385)[0].GetValue2().GetBool());
    EXPECT_TRUE(DashboardRig::With(sent, kWheelType, 502)[0].GetValue().GetBool());
    const auto values = DashboardRig::With(sent, kWheelType, ECommand::GetValue);
    ASSERT_EQ(values.size(), 2u) << "wheel 14 does not exist";
    EXPECT_FLOAT_EQ(values[0].GetValue().GetFloat(), 0.3f);
    EXPECT_EQ(values[1].GetValue().GetKind(), CArgument().GetKind());
}

TEST_F(WheelTest, ComponentsByWheelNumber)
{
    CColourValue colour;
    colour.SetComponent(CColourValue::Red, 65535);
    colour.SetComponent(CColourValue::Amber, 32768);
    const CArgument rgb = CArgument::CArgumentOfColour(colour);
    // The arguments are the attribute, the wheel number and the value to take apart. Wheels 0 and
    // 5 read red and amber directly, and 32768 of 65535 is just over 0.5.
    EXPECT_FLOAT_EQ(CDashboardProgWheel::ComponentOf(14, 0, rgb).GetFloat(), 1.0f);
    EXPECT_NEAR(CDashboardProgWheel::ComponentOf(14, 5, rgb).GetFloat(), 0.5f, 1e-4f);
    // The wheels from 7 on show complements: full red gives no cyan, and absent green gives full
    // magenta.
    EXPECT_FLOAT_EQ(CDashboardProgWheel::ComponentOf(14, 7, rgb).GetFloat(), 0.0f) << "cyan";
    EXPECT_FLOAT_EQ(CDashboardProgWheel::ComponentOf(14, 8, rgb).GetFloat(), 1.0f) << "magenta";
    EXPECT_EQ(CDashboardProgWheel::ComponentOf(14, 10, rgb).GetKind(), rgb.GetKind()) << "the whole value";
    const CArgument position = CArgument::CArgumentOfCoordinate(CCoordinate(0.5f, -0.25f));
    // A coordinate's part comes back as stored, from -1 to 1, without the scaling used when a
    // wheel sets it.
    EXPECT_FLOAT_EQ(CDashboardProgWheel::ComponentOf(0, 1, position).GetFloat(), -0.25f);
    EXPECT_EQ(CDashboardProgWheel::ComponentOf(0, 9, position).GetKind(), position.GetKind());
    // A plain number has no components and passes through unchanged.
    EXPECT_EQ(CDashboardProgWheel::ComponentOf(3, 0, CArgument::CArgumentOfFloat(0.2f)).GetFloat(), 0.2f);
}

} // namespace

namespace {

// The factory test spot's 8-bit dimmer (offset 5) takes a value set for the
// selection, and the dimmer wheel of the Beam page both shows and turns it.
TEST_F(WheelTest, TheTestSpotsDimmerTakesValuesForTheSelection)
{
    rig.Patch(testpersonalities::kSpot16, 2);
    Selection().SelectAll();
    ASSERT_EQ(Selection().GetCount(), 2u);
    Programmer().SetValueForSelection(3, CArgument::CArgumentOfFloat(0.5f));
    ASSERT_TRUE(Programmer().IsAttributeProgrammed(3));
    ASSERT_EQ(Programmer().GetCount(), 2u);
    // The units write their channels in the tick, so the levels are read only after it.
    rig.Tick();
    const auto levels = [this](int32_t fixture) {
        const uint32_t start = rig.patched.fixtures->GetFixture(fixture)->GetAddress().GetStartChannel();
        // The start channel counts from 1, so one is taken off before the dimmer's offset of 5 is
        // added: a fixture starting at channel 1 has its dimmer at index 5.
        return static_cast<int>(rig.patched.universes->GetUniverse(0)->GetLevels()[start - 1 + 5]);
    };
    // 0.5 of 255 is 127.5, which is cut to 127.
    EXPECT_EQ(levels(0), 127);
    EXPECT_EQ(levels(1), 127);

    Panel().SetAttributeGroup(0);
    Refresh();
    ASSERT_EQ(Wheel(0).GetCount(), 2u) << "one value per selected fixture";
    EXPECT_FLOAT_EQ(Wheel(0).GetValue(0).GetFloat(), 0.5f);
    EXPECT_FLOAT_EQ(Wheel(0).GetValue(1).GetFloat(), 0.5f);
    // One wheel movement sets both selected fixtures, so both dimmers have to reach full.
    Wheel(0).SetValue(CArgument::CArgumentOfFloat(1.0f));
    rig.Tick();
    EXPECT_EQ(levels(0), 255);
    EXPECT_EQ(levels(1), 255);
}

} // namespace
