/*
 * Checks which level a shutter unit puts on its DMX channel when closing, strobes, highlight,
 * blackout and linked units compete for it. The fixture loads real personality wheels, and Make
 * builds a unit that writes into the shared owner, where the tests read levels, writes and
 * notifications. Attribute 5 closes the shutter; 11, 12 and 13 set the linear, pulse and random
 * strobe rates. Links to intensity, gobo, colour and macro units matter where those units share
 * the shutter's channel.
 */
#include "engine/units/UnitShutter.h"

#include "UnitRig.h"
#include "engine/units/SharedShutterMacro.h"
#include "engine/units/UnitColour.h"
#include "engine/units/UnitGobo.h"
#include "engine/units/UnitIntensity.h"

#include <gtest/gtest.h>

using namespace unittest;

namespace {

// gtest builds a new fixture for each test, so the personalities are loaded afresh and no level or
// blackout carries over from one test to the next.
class UnitShutterTest : public ::testing::Test
{
protected:
    // The unit gets raw pointers to the owner, the master and a wheel of the rig, so it must not
    // outlive the fixture. Pass a null master where blackout plays no part.
    std::unique_ptr<CUnitShutter> Make(const std::string& model, CMasterControl* withMaster)
    {
        auto unit = std::make_unique<CUnitShutter>(&owner, withMaster);
        unit->SetWheel(rig.Wheel(model, WheelPart::Shutter));
        return unit;
    }

    PersonalityRig rig;
    DmxOwner owner;
    TestMaster master;
};

// The spot's shutter channel 2: On 0..7 (kept as a closing range), Closed
// 8..15, Linear 16..127, Pulse 128..191, Random 192..250, idle 251..255.
TEST_F(UnitShutterTest, WhatTheShutterChannelShows)
{
    ASSERT_NE(rig.Wheel("CMY Spot", WheelPart::Shutter), nullptr);
    struct Row
    {
        const char* what;
        bool closed;
        float linear;
        float pulse;
        float random;
        bool highlight;
        bool blackout;
        int channel;
    };
    // Strobe rates are cut to a byte before they are scaled into their range. Linear 0.5 gives
    // byte 127 and 16 + 111 * 127 / 255 = 71.3, so 71; pulse 0.3 gives byte 76 and 128 + 63 * 76 /
    // 255 = 146.8, so 146. The two flags before the channel are highlight, then blackout.
    const Row rows[] = {
        {"open without strobe: idle", false, 0, 0, 0, false, false, 251},
        {"closed: the first closing range's minimum", true, 0, 0, 0, false, false, 0},
        {"linear strobe", false, 0.5f, 0, 0, false, false, 71},
        {"pulse strobe", false, 0, 0.5f, 0, false, false, 159},
        {"random strobe at full", false, 0, 0, 1.0f, false, false, 250},
        {"linear wins over pulse", false, 0.2f, 0.7f, 0, false, false, 38},
        {"pulse wins over random", false, 0, 0.3f, 0.9f, false, false, 146},
        {"closed and strobing on one channel: closed", true, 0.5f, 0, 0, false, false, 0},
        {"blackout closes an open shutter", false, 0, 0, 0, false, true, 0},
        {"highlight beats blackout", false, 0, 0, 0, true, true, 251},
        {"highlight opens a closed shutter", true, 0, 0, 0, true, false, 251},
        {"highlight keeps the strobe", false, 0.5f, 0, 0, true, false, 71},
    };
    for (const Row& row : rows) {
        // Sets the levels to -1, which no DMX byte can equal, so a level left by the previous row
        // can't pass for this one's.
        owner.ClearLevels();
        auto unit = Make("CMY Spot", &master);
        // The master is shared by the rows, so the flag is set both ways, not just switched on.
        master.blackout = row.blackout;
        unit->SetValue(5, B(row.closed));
        unit->SetValue(11, F(row.linear));
        unit->SetValue(12, F(row.pulse));
        unit->SetValue(13, F(row.random));
        unit->SetHighlight(row.highlight);
        // Neither the master's flag nor its effect is part of a SetValue, so a final Output makes
        // the level reflect the full row.
        unit->Output();
        EXPECT_EQ(owner.Level(2), row.channel) << row.what;
        // Blackout never changes the stored value.
        EXPECT_EQ(unit->GetValue(5).GetBool(), row.closed) << row.what;
    }
}

TEST_F(UnitShutterTest, AFloatClosesFromOneHalf)
{
    struct Row
    {
        CArgument value;
        bool closed;
    };
    const Row rows[] = {
        {F(0.5f), true}, {F(0.49f), false}, {F(1.0f), true}, {B(true), true}, {B(false), false}, {U(1), true},
    };
    for (const Row& row : rows) {
        auto unit = Make("CMY Spot", nullptr);
        unit->SetValue(5, row.value);
        EXPECT_EQ(unit->GetValue(5).GetBool(), row.closed) << row.value.GetFloat();
        // With the strobes left at zero, the unit counts as active exactly when it is closed.
        EXPECT_EQ(unit->IsActive(), row.closed);
    }
}

TEST_F(UnitShutterTest, SupportFollowsTheWheelsRangesAndUnsupportedStrobesAreNotStored)
{
    auto spot = Make("CMY Spot", nullptr);
    for (int32_t attribute : {5, 11, 12, 13})
        EXPECT_TRUE(spot->Supports(attribute)) << attribute;
    EXPECT_FALSE(spot->Supports(3));

    // Never given a wheel, so it has no ranges and even closing is unsupported.
    CUnitShutter bare(&owner, nullptr);
    for (int32_t attribute : {5, 11, 12, 13})
        EXPECT_FALSE(bare.Supports(attribute)) << attribute;
    // Both units write to the same owner; clearing here makes the empty records below speak for
    // the bare unit alone.
    owner.ClearRecords();
    bare.SetValue(11, F(0.5f));
    EXPECT_EQ(bare.GetValue(11).GetFloat(), 0.0f);
    EXPECT_TRUE(owner.notified.empty());
    EXPECT_TRUE(owner.writes.empty());
    EXPECT_FALSE(bare.UsesChannelOffset(2));

    // Rates are held to 0..1.
    spot->SetValue(12, F(7.0f));
    EXPECT_EQ(spot->GetValue(12).GetFloat(), 1.0f);
    spot->SetValue(12, F(-7.0f));
    EXPECT_EQ(spot->GetValue(12).GetFloat(), 0.0f);
    // The 9 is there to show that GetChannelOffsets replaces the set's content instead of adding
    // to it.
    std::set<int32_t> offsets{9};
    spot->GetChannelOffsets(offsets);
    EXPECT_EQ(offsets, (std::set<int32_t>{2}));
}

TEST_F(UnitShutterTest, LinksAreKeptOnlyForUnitsOnTheShutterChannel)
{
    auto spot = Make("CMY Spot", nullptr);
    CUnitIntensity intensity(&owner, nullptr);
    // The intensity unit gets its ranges before it is offered as a link, since the shutter accepts
    // a link by comparing channels.
    for (const CChannelFunction& range : FirstRanges(rig.Wheel("CMY Spot", WheelPart::Dimmer), {4, 5}))
        intensity.SetChannelFunction(range);
    spot->SetIntensityLink(&intensity);
    EXPECT_EQ(spot->GetIntensityLink(), nullptr) << "the spot's dimmer has a channel of its own";
    CUnitGobo gobo(&owner, rig.gobos.get());
    gobo.AddWheel(rig.Wheel("CMY Spot", WheelPart::Gobo));
    spot->SetGoboLink(&gobo);
    EXPECT_EQ(spot->GetGoboLink(), nullptr);

    auto shared = Make("Dimmer Strobe", nullptr);
    CUnitIntensity dimmer(&owner, nullptr);
    for (const CChannelFunction& range : FirstRanges(rig.Wheel("Dimmer Strobe", WheelPart::Dimmer), {4, 5}))
        dimmer.SetChannelFunction(range);
    shared->SetIntensityLink(&dimmer);
    EXPECT_EQ(shared->GetIntensityLink(), &dimmer);
    // Passing null is no way to drop a link; ClearLinks is.
    shared->SetIntensityLink(nullptr);
    EXPECT_EQ(shared->GetIntensityLink(), &dimmer) << "none given changes nothing";
    shared->ClearLinks();
    EXPECT_EQ(shared->GetIntensityLink(), nullptr);
}

// A macro unit on the shutter channel, written as "macro" when it outputs.
class FakeMacro : public CSharedShutterMacro
{
public:
    explicit FakeMacro(DmxOwner& owner) : m_owner(owner) {}
    // Claims offset 2, the spot's shutter channel, so the shutter accepts the link.
    bool UsesAnyChannelOffset(const std::set<int32_t>& offsets) const override { return offsets.count(2) > 0; }
    bool HasMacro() const override { return selected; }
    // 252 lies inside the spot's idle range 251..255 but differs from its minimum, so the test can
    // tell the macro's write from the shutter's idle one.
    void OutputMacro() override { m_owner.SetChannel(2, 252); }
    bool selected = false;

private:
    DmxOwner& m_owner;
};

TEST_F(UnitShutterTest, AnOpenShutterLetsASelectedMacroTakeTheChannel)
{
    auto spot = Make("CMY Spot", nullptr);
    FakeMacro macro(owner);
    spot->SetMacroLink(&macro);
    spot->Output();
    EXPECT_EQ(owner.Level(2), 251);
    macro.selected = true;
    // The level read is the last one written: had the shutter sent its idle value after the macro,
    // it would be 251 again.
    spot->Output();
    EXPECT_EQ(owner.Level(2), 252) << "the idle span does not follow";
    // No Output call follows, because SetValue writes by itself when the value changes.
    spot->SetValue(11, F(0.5f));
    EXPECT_EQ(owner.Level(2), 71) << "a strobe wins";
}

// Shutter Closed 0..9 and Linear 10..99 on channel 0, the rest of it idle;
// a gobo or colour wheel with slots at 200..209 and 210..219 on it too.
TEST_F(UnitShutterTest, AnOpenShutterShowsTheGoboOrColourWheelOnItsChannel)
{
    ASSERT_NE(rig.Wheel("Strobe Gobo", WheelPart::Gobo), nullptr);
    ASSERT_NE(rig.Wheel("Strobe Colour", WheelPart::ColourFix), nullptr);
    struct Row
    {
        const char* what;
        const char* model;
        uint32_t slot;
        bool closed;
        float linear;
        int channel;
    };
    // Slot 0 differs between the wheels: the open gobo leaves the channel to the shutter's idle
    // value 100, the first one after Linear, while the colour wheel's slot 0 is shown as 200. A
    // full strobe reaches the end of its range, 99.
    const Row rows[] = {
        {"open gobo: idle", "Strobe Gobo", 0, false, 0, 100},
        {"a gobo keeps the channel from the idle value", "Strobe Gobo", 1, false, 0, 210},
        {"closed beats the gobo", "Strobe Gobo", 1, true, 0, 0},
        {"strobe beats the gobo", "Strobe Gobo", 1, false, 1.0f, 99},
        {"the colour wheel's first slot", "Strobe Colour", 0, false, 0, 200},
        {"the colour wheel's red slot", "Strobe Colour", 1, false, 0, 210},
        {"closed beats the colour wheel", "Strobe Colour", 1, true, 0, 0},
    };
    for (const Row& row : rows) {
        owner.ClearLevels();
        auto shutter = Make(row.model, nullptr);
        CUnitGobo gobo(&owner, rig.gobos.get());
        gobo.AddWheel(rig.Wheel(row.model, WheelPart::Gobo));
        CUnitColour colour(&owner, nullptr);
        colour.AddWheel(rig.Wheel(row.model, WheelPart::ColourFix));
        // Both links are offered in every row, whichever wheel the model is built around.
        shutter->SetGoboLink(&gobo);
        shutter->SetColourLink(&colour);
        gobo.SetValue(27, U(row.slot));
        colour.SetValue(17, U(row.slot));
        shutter->SetValue(5, B(row.closed));
        shutter->SetValue(11, F(row.linear));
        // The shutter outputs last, so the level on the shared channel is the one it settled on.
        shutter->Output();
        EXPECT_EQ(owner.Level(0), row.channel) << row.what;
    }
}

TEST_F(UnitShutterTest, EachAttributeNotifiesOnceWhenChanged)
{
    struct Row
    {
        int32_t attribute;
        CArgument value;
        uint32_t notification;
    };
    const Row rows[] = {
        {5, B(true), 505}, {11, F(0.3f), 511}, {12, F(0.3f), 512}, {13, F(0.3f), 513},
    };
    for (const Row& row : rows) {
        auto unit = Make("CMY Spot", nullptr);
        // Drops whatever setting up the unit recorded, so that the single notification expected is
        // the one from SetValue, 500 plus the attribute.
        owner.ClearRecords();
        unit->SetValue(row.attribute, row.value);
        EXPECT_EQ(owner.notified, (std::vector<uint32_t>{row.notification})) << row.attribute;
        EXPECT_TRUE(owner.reported.empty());
        owner.ClearRecords();
        // Setting an equal value again must stop before both the write and the notification.
        unit->SetValue(row.attribute, row.value);
        EXPECT_TRUE(owner.notified.empty()) << row.attribute;
        EXPECT_TRUE(owner.writes.empty()) << row.attribute;
    }
}

} // namespace
