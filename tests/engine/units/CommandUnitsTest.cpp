/*
 * Runs the command units for reset, lamp, display, LAD, stand-alone, macro and parked wheels
 * against an owner that logs, and compares each call's log with the expected lines. The owner and
 * its fake siblings append to one log, so the order across them is checked too. An entry such as
 * "0=220" is a channel and the value written, "N541" a notification with its number, and "dimmer
 * out" a sibling asked for its output. Take() hands over the entries and empties the log, so each
 * check sees only what came after the last Take().
 */
#include "UnitTestSupport.h"
#include "engine/units/UnitDisplay.h"
#include "engine/units/UnitLad.h"
#include "engine/units/UnitLamp.h"
#include "engine/units/UnitMacro.h"
#include "engine/units/UnitParked.h"
#include "engine/units/UnitReset.h"
#include "engine/units/UnitStandAlone.h"
#include "utils/fixtures/AttributeFeatures.h"

#include <gtest/gtest.h>

#include <functional>

using unittest::FakeSibling;
using unittest::Lines;
using unittest::LogOwner;
using unittest::Personalities;

namespace {

// Uses EXPECT because gtest's ASSERT macros need a function returning void. A missing wheel is
// thus reported with its model and part, and the null still goes back to the caller.
CPersWheel* WheelOf(const char* model, uint32_t part)
{
    CPersWheel* wheel = Personalities().Wheel(model, part);
    EXPECT_NE(wheel, nullptr) << model << " part " << part;
    return wheel;
}

// Ticks until the log shows something; the number of ticks taken.
int TicksUntilOutput(CUnit& unit, LogOwner& owner, float seconds, int most)
{
    // Counts from 1, so output at the very first tick gives 1. The log must be empty on entry, or
    // old entries would end the loop at once.
    for (int tick = 1; tick <= most; ++tick) {
        unit.Tick(seconds);
        if (!owner.log.empty())
            return tick;
    }
    // Lies more than one away from each expected count, so a unit that stays silent fails the
    // caller's EXPECT_NEAR.
    return -1;
}

} // namespace

// The control channel 0 of "Control Pulse" carries a dimmer 0..199, lamp on
// 200, lamp off 210, reset 220, display on 230 and off 240; 250..255 are
// idle. "Control Held" has the same channel with times -1 (lamp, reset) and
// 0 (display), and idle 0..199 there.
TEST(CommandUnitsTest, ResetPulsesTheWheelTimeAndASecond)
{
    struct Case
    {
        const char* model;
        float tick;
        int ticks;
        bool dimmerBusy;
        Lines end;
    };
    // Ticks times step gives the run time: 12 * 0.5 and 300 * 0.02 are both 6 s, so the tick
    // length must not matter. With time -1 only the extra second is left, 4 * 0.25. At the end a
    // busy dimmer is asked for its output; otherwise the idle value is written, 250 or 0.
    const Case cases[] = {
        {"Control Pulse", 0.5f, 12, true, {"dimmer out"}},
        {"Control Pulse", 0.02f, 300, false, {"0=250"}},
        {"Control Held", 0.25f, 4, false, {"0=0"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.model) + " every " + std::to_string(c.tick));
        LogOwner owner;
        FakeSibling dimmer(owner.log, "dimmer", {0});
        dimmer.busy = c.dimmerBusy;
        CUnitReset reset(&owner);
        // A null wheel must leave the unit able to take a real one afterwards.
        reset.SetWheel(nullptr);
        reset.SetWheel(WheelOf(c.model, WheelPart::Reset));
        reset.LinkIntensity(&dimmer);
        reset.LinkIntensity(nullptr);
        EXPECT_EQ(reset.GetIntensityLink(), &dimmer) << "a null sibling keeps the link";
        // Drops whatever the setup logged, so that the next check sees the reset value alone.
        owner.Take();

        reset.SetValue(Feature::Reset, CArgument::CArgumentOfBool(true));
        EXPECT_EQ(owner.Take(), Lines{"0=220"}) << "no notification";
        reset.SetValue(Feature::Reset, CArgument::CArgumentOfBool(true));
        EXPECT_TRUE(owner.Take().empty()) << "ignored while it runs";
        EXPECT_TRUE(reset.GetValue(Feature::Reset).GetBool());

        const int ticks = TicksUntilOutput(reset, owner, c.tick, 1000);
        // One tick of slack, since 0.02f has no exact binary form and 300 additions may reach 6 s
        // a tick early or late.
        EXPECT_NEAR(ticks, c.ticks, 1);
        EXPECT_EQ(owner.Take(), c.end);
        EXPECT_FALSE(reset.GetValue(Feature::Reset).GetBool());

        // An argument without a bool starts the reset as well, so the attribute alone is the
        // command.
        reset.SetValue(Feature::Reset, CArgument());
        EXPECT_EQ(owner.Take(), Lines{"0=220"}) << "a later reset runs again";
    }
}

// A lamp pulse lasts 12 ticks of 0.5 s. The on and off states exclude each other, and both read
// false once the pulse has ended. Both notifications go out at each change, even at the end of the
// pulse, where only the on state alters.
TEST(CommandUnitsTest, LampPulsesOrHolds)
{
    LogOwner owner;
    FakeSibling dimmer(owner.log, "dimmer", {0});
    CUnitLamp lamp(&owner);
    lamp.SetWheel(WheelOf("Control Pulse", WheelPart::Lamp));
    lamp.LinkIntensity(&dimmer);
    EXPECT_EQ(owner.Take(), Lines{"0=250"});
    EXPECT_TRUE(lamp.Supports(Feature::LampOn));
    EXPECT_TRUE(lamp.Supports(Feature::LampOff));

    const CArgument any;
    struct Step
    {
        const char* what;
        std::function<void()> act;
        Lines written;
        bool on;
        bool off;
    };
    // The steps share one lamp and depend on their order. Lamp on runs 6 ticks, lamp off cuts in,
    // and the next lamp on counts from zero: 11 ticks stay silent and the 12th writes idle 250.
    // Had the first 6 ticks still counted, the output would have come at the 6th.
    const std::vector<Step> steps = {
        {"lamp on", [&] { lamp.SetValue(Feature::LampOn, any); }, {"0=200", "N541", "N542"}, true, false},
        {"half the pulse", [&] { for (int i = 0; i < 6; ++i) lamp.Tick(0.5f); }, {}, true, false},
        {"lamp off", [&] { lamp.SetValue(Feature::LampOff, any); }, {"0=210", "N541", "N542"}, false, true},
        {"lamp on while off pulses restarts the count", [&] { lamp.SetValue(Feature::LampOn, any); },
         {"0=200", "N541", "N542"}, true, false},
        {"eleven more ticks", [&] { for (int i = 0; i < 11; ++i) lamp.Tick(0.5f); }, {}, true, false},
        {"the twelfth ends it; a dimmer at full does not get the channel", [&] { lamp.Tick(0.5f); },
         {"0=250", "N541", "N542"}, false, false},
        {"the dimmer below full gets its channel back", [&] { dimmer.busy = true; lamp.Output(); }, {"dimmer out"},
         false, false},
        {"a value of another attribute", [&] { lamp.SetValue(Feature::Reset, any); }, {}, false, false},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        step.act();
        EXPECT_EQ(owner.Take(), step.written);
        EXPECT_EQ(lamp.GetValue(Feature::LampOn).GetBool(), step.on);
        EXPECT_EQ(lamp.GetValue(Feature::LampOff).GetBool(), step.off);
    }
}

// With time -1 no pulse is counted: 1000 ticks of 0.02 s are 20 s, well past the 6 s pulse, and
// nothing is written. Lamp off then writes the idle 0 instead of 210 and goes straight to kIdle.
TEST(CommandUnitsTest, LampWithTimeMinusOneHoldsUntilLampOff)
{
    LogOwner owner;
    CUnitLamp lamp(&owner);
    lamp.SetWheel(WheelOf("Control Held", WheelPart::Lamp));
    EXPECT_EQ(owner.Take(), Lines{"0=0"});
    lamp.SetValue(Feature::LampOn, CArgument());
    EXPECT_EQ(owner.Take(), (Lines{"0=200", "N541", "N542"}));
    EXPECT_EQ(lamp.GetState(), CUnitLamp::kOnHeld);
    for (int i = 0; i < 1000; ++i)
        lamp.Tick(0.02f);
    EXPECT_TRUE(owner.Take().empty());
    EXPECT_TRUE(lamp.GetValue(Feature::LampOn).GetBool());
    lamp.SetValue(Feature::LampOff, CArgument());
    EXPECT_EQ(owner.Take(), (Lines{"0=0", "N541", "N542"}));
    EXPECT_EQ(lamp.GetState(), CUnitLamp::kIdle);
}

TEST(CommandUnitsTest, DisplayPulsedOrHeld)
{
    struct Case
    {
        const char* model;
        bool linkDimmer;
        Lines built, on, outputWhileOn, afterTicks, off;
    };
    // With a pulse, 230 is written once and the next Output() already gives idle 250; after the
    // ticks a linked dimmer gets the channel, though it was not marked busy, and without one 250
    // is written again. With time 0 the value is held: Output() repeats 230, the ticks write
    // nothing and switching off writes idle 0.
    const Case cases[] = {
        {"Control Pulse", true, {"0=250"}, {"0=230", "N548"}, {"0=250"}, {"dimmer out"}, {"0=240", "N548"}},
        {"Control Pulse", false, {"0=250"}, {"0=230", "N548"}, {"0=250"}, {"0=250"}, {"0=240", "N548"}},
        {"Control Held", true, {"0=0"}, {"0=230", "N548"}, {"0=230"}, {}, {"0=0", "N548"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.model) + (c.linkDimmer ? " with dimmer" : ""));
        LogOwner owner;
        FakeSibling dimmer(owner.log, "dimmer", {0});
        FakeSibling elsewhere(owner.log, "shutter", {9});
        CUnitDisplay display(&owner);
        display.SetWheel(WheelOf(c.model, WheelPart::Display));
        EXPECT_EQ(owner.Take(), c.built);
        // Linked after SetWheel, as the display's own channels come from the wheel. Channel 9 is
        // not among them, so the link is refused.
        display.LinkShutter(&elsewhere);
        EXPECT_EQ(display.GetShutterLink(), nullptr) << "shares no channel";
        if (c.linkDimmer)
            display.LinkIntensity(&dimmer);
        display.SetValue(Feature::Display, CArgument::CArgumentOfBool(true));
        EXPECT_EQ(owner.Take(), c.on);
        display.Output();
        EXPECT_EQ(owner.Take(), c.outputWhileOn);
        for (int i = 0; i < 12; ++i)
            display.Tick(0.5f);
        EXPECT_EQ(owner.Take(), c.afterTicks);
        // The state outlives the pulse: the display still reads as on although 230 is no longer
        // written.
        EXPECT_TRUE(display.GetValue(Feature::Display).GetBool());
        display.SetValue(Feature::Display, CArgument::CArgumentOfBool(false));
        EXPECT_EQ(owner.Take(), c.off);
    }
}

// A float counts as on from 0.5 upwards, and an unsigned value when it is not zero. Only a change
// of state writes and notifies, so 0.5 after 0.7 logs nothing while 0.49 switches off.
TEST(CommandUnitsTest, TwoStateUnitsReadFloatsBoolsAndOtherKinds)
{
    struct Step
    {
        CArgument value;
        Lines written;
    };
    // LAD on channel 1: "On" 100..149, idle from 0.
    const std::vector<Step> steps = {
        {CArgument::CArgumentOfFloat(0.7f), {"1=100", "N546"}},
        {CArgument::CArgumentOfFloat(0.5f), {}},
        {CArgument::CArgumentOfFloat(0.49f), {"1=0", "N546"}},
        {CArgument::CArgumentOfBool(true), {"1=100", "N546"}},
        {CArgument::CArgumentOfBool(true), {}},
        {CArgument::CArgumentOfUnsigned(0), {"1=0", "N546"}},
        {CArgument::CArgumentOfUnsigned(1), {"1=100", "N546"}},
    };
    LogOwner owner;
    CUnitLad lad(&owner);
    lad.SetWheel(WheelOf("Control Held", WheelPart::Lad));
    EXPECT_EQ(owner.Take(), Lines{"1=0"});
    for (size_t i = 0; i < steps.size(); ++i) {
        SCOPED_TRACE("step " + std::to_string(i));
        lad.SetValue(Feature::Lad, steps[i].value);
        EXPECT_EQ(owner.Take(), steps[i].written);
    }
    // The last step left the LAD on, so a false that was taken for its own would show up as "1=0".
    lad.SetValue(Feature::StandAlone, CArgument::CArgumentOfBool(false));
    EXPECT_TRUE(owner.Take().empty()) << "another attribute";
    EXPECT_TRUE(lad.Supports(Feature::Lad));
    EXPECT_FALSE(lad.Supports(Feature::StandAlone));
}

TEST(CommandUnitsTest, StandAloneHandsTheChannelToADimmerBelowFull)
{
    struct Case
    {
        const char* what;
        std::set<int32_t> dimmerChannels;
        bool dimmerBusy;
        Lines off;
    };
    // The dimmer gets the channel only if it both shares channel 2 and is busy. When either is
    // lacking, the unit writes its own idle 0.
    const Case cases[] = {
        {"shared dimmer at 0.4", {2}, true, {"dimmer out", "N547"}},
        {"shared dimmer at full", {2}, false, {"2=0", "N547"}},
        {"dimmer elsewhere", {7}, true, {"2=0", "N547"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LogOwner owner;
        FakeSibling dimmer(owner.log, "dimmer", c.dimmerChannels);
        dimmer.busy = c.dimmerBusy;
        CUnitStandAlone alone(&owner);
        alone.LinkIntensity(&dimmer);
        EXPECT_EQ(alone.GetIntensityLink(), nullptr) << "no wheel yet";
        alone.SetWheel(WheelOf("Control Held", WheelPart::StandAlone));
        alone.LinkIntensity(&dimmer);
        // Holds for the dimmer on channel 7 too: once there is a wheel the link is kept, and
        // sharing matters only when switching off.
        EXPECT_EQ(alone.GetIntensityLink(), &dimmer);
        owner.Take();
        alone.SetState(true);
        EXPECT_EQ(owner.Take(), (Lines{"2=200", "N547"}));
        alone.SetState(false);
        EXPECT_EQ(owner.Take(), c.off);
    }
}

// "Macro Colour": macros at 200, 210, 220 on the colour channel 0, idle 0..199.
TEST(CommandUnitsTest, MacroYieldsToABusySibling)
{
    struct Case
    {
        const char* busy;
        Lines selected;
    };
    // One busy sibling is enough to hold back the macro's value. The selection still counts and is
    // notified, so only "0=200" drops out of the log.
    const Case cases[] = {
        {"", {"0=200", "N550"}},       {"colour", {"N550"}},  {"gobo", {"N550"}},
        {"dimmer", {"N550"}},          {"shutter", {"N550"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("busy: ") + c.busy);
        LogOwner owner;
        FakeSibling colour(owner.log, "colour", {0});
        FakeSibling gobo(owner.log, "gobo", {0, 1});
        FakeSibling dimmer(owner.log, "dimmer", {0});
        FakeSibling shutter(owner.log, "shutter", {0});
        // Marks the one sibling whose name matches; the empty name matches none.
        for (FakeSibling* sibling : {&colour, &gobo, &dimmer, &shutter})
            sibling->busy = std::string(c.busy) == (sibling == &colour  ? "colour"
                                                    : sibling == &gobo  ? "gobo"
                                                    : sibling == &dimmer ? "dimmer"
                                                                         : "shutter");
        CUnitMacro macro(&owner);
        macro.LinkColour(&colour);
        EXPECT_EQ(macro.GetColourLink(), nullptr) << "no wheel yet";
        macro.SetWheel(WheelOf("Macro Colour", WheelPart::Macro));
        macro.LinkColour(&colour);
        macro.LinkGobo(&gobo);
        macro.LinkIntensity(&dimmer);
        macro.LinkShutter(&shutter);
        EXPECT_EQ(owner.Take(), Lines{"0=0"});
        macro.SetValue(Feature::Macro, CArgument::CArgumentOfUnsigned(1));
        EXPECT_EQ(owner.Take(), c.selected);
        EXPECT_TRUE(macro.IsActive());
        macro.SetValue(Feature::Macro, CArgument::CArgumentOfUnsigned(0));
        // Deselecting asks all four siblings for their output in this fixed order, busy or not,
        // and the macro writes no idle value of its own.
        EXPECT_EQ(owner.Take(), (Lines{"colour out", "gobo out", "dimmer out", "shutter out", "N550"}));
    }
}

TEST(CommandUnitsTest, MacroNumbersAndTheChannelItShares)
{
    LogOwner owner;
    FakeSibling elsewhere(owner.log, "gobo", {5});
    CUnitMacro macro(&owner);
    CPersWheel* wheel = WheelOf("Macro Colour", WheelPart::Macro);
    macro.SetWheel(wheel);
    macro.SetWheel(WheelOf("Macro Full", WheelPart::Macro));
    EXPECT_EQ(macro.GetWheel(), wheel) << "the first wheel is kept";
    macro.LinkGobo(&elsewhere);
    macro.LinkColour(nullptr);
    EXPECT_EQ(macro.GetGoboLink(), nullptr);
    owner.Take();

    struct Step
    {
        uint32_t number;
        Lines written;
        uint32_t selected;
    };
    // Numbers above the last macro are held to it: 5 selects 3 and writes 220, so the following 3
    // changes nothing and logs nothing. Zero deselects and writes idle 0.
    const Step steps[] = {
        {5, {"0=220", "N550"}, 3}, {3, {}, 3}, {2, {"0=210", "N550"}, 2}, {0, {"0=0", "N550"}, 0}, {0, {}, 0},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.number);
        macro.SetValue(Feature::Macro, CArgument::CArgumentOfUnsigned(step.number));
        EXPECT_EQ(owner.Take(), step.written);
        EXPECT_EQ(macro.GetValue(Feature::Macro).GetUnsigned(), step.selected);
    }
    EXPECT_TRUE(macro.UsesFirstChannel(0));
    EXPECT_FALSE(macro.UsesFirstChannel(1));
    // One common channel is enough, wherever it stands in the set.
    EXPECT_TRUE(macro.SharesChannels({3, 0}));
    EXPECT_FALSE(macro.SharesChannels({3}));
    macro.Select(1);
    owner.Take();
    // Releasing a channel the macro does not use leaves the selection alone; releasing channel 0
    // deselects it just as Select(0) would.
    macro.ReleaseChannel(1);
    EXPECT_TRUE(macro.IsActive()) << "not its channel";
    macro.ReleaseChannel(0);
    EXPECT_FALSE(macro.IsActive());
    EXPECT_EQ(owner.Take(), (Lines{"0=0", "N550"}));

    // Without a wheel a selection neither writes nor notifies.
    CUnitMacro unwheeled(&owner);
    unwheeled.Select(2);
    EXPECT_FALSE(unwheeled.UsesFirstChannel(0));
    EXPECT_TRUE(owner.Take().empty());
}

// Zero stands in for the missing idle value both when the wheel is set and when the macro is
// deselected.
TEST(CommandUnitsTest, MacroWithoutIdleValuesWritesZero)
{
    LogOwner owner;
    CUnitMacro macro(&owner);
    macro.SetWheel(WheelOf("Macro Full", WheelPart::Macro));
    EXPECT_EQ(owner.Take(), Lines{"3=0"});
    macro.Select(2);
    EXPECT_EQ(owner.Take(), (Lines{"3=128", "N550"}));
    macro.Select(0);
    EXPECT_EQ(owner.Take(), (Lines{"3=0", "N550"}));
}

TEST(CommandUnitsTest, ParkedWheelsHoldTheirOnAndControlMinima)
{
    LogOwner owner;
    CUnitParked parked(&owner);
    CPersWheel* first = WheelOf("Parked", WheelPart::Parked);
    CPersWheel* second = Personalities().Wheel("Parked", WheelPart::Parked, 1);
    // ASSERT stops the test here, before a null second wheel could be added.
    ASSERT_NE(second, nullptr);
    parked.AddWheel(first);
    EXPECT_EQ(owner.Take(), (Lines{"0=100", "1=50"}));
    // Adding a wheel writes all parked channels again, not just the new one, in the order the
    // wheels were added.
    parked.AddWheel(second);
    EXPECT_EQ(owner.Take(), (Lines{"0=100", "1=50", "2=77"}));
    parked.Output();
    EXPECT_EQ(owner.Take(), (Lines{"0=100", "1=50", "2=77"}));
    EXPECT_EQ(parked.GetCount(), 2);
    // No attribute from 0 to 60 may reach a parked unit.
    for (int32_t attribute = 0; attribute <= 60; ++attribute)
        EXPECT_FALSE(parked.Supports(attribute));
}
