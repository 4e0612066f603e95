/*
 * Checks how a gobo unit spreads attribute values over up to three gobo wheels and what reaches
 * the DMX channels as a result. The fixture builds units from a test personality's wheels, and a
 * recording owner keeps the channel levels, the writes and the notifications. Tests set a value by
 * attribute number, then read the owner back. Setup may itself leave records, so tests clear them
 * just before the step they measure.
 */
#include "engine/units/UnitGobo.h"

#include "UnitRig.h"
#include "engine/units/SharedLevelChannel.h"
#include "engine/wheels/WheelGobo.h"

#include <gtest/gtest.h>

using namespace unittest;

namespace {

// Stands in for a frost or focus unit and claims exactly one channel offset, so a test decides
// whether it collides with a wheel's slot channel.
class FakeLevelUnit : public CSharedLevelChannel
{
public:
    explicit FakeLevelUnit(int32_t offset) : m_offset(offset) {}
    bool UsesChannel(int32_t offset) const override { return offset == m_offset; }

private:
    int32_t m_offset;
};

class UnitGoboTest : public ::testing::Test
{
protected:
    // The spot's two gobo wheels: slots on 8 (open, star, a slot without
    // gobo), rotation on 9, index on 10 and 11, shake on 12; slots on 13
    // (open, dots), rotation on 14.
    std::unique_ptr<CUnitGobo> Spot()
    {
        // The order of the AddWheel calls fixes the numbering: the first wheel answers to 27, 28,
        // 34 and 35, the second to 29 and 30.
        auto unit = std::make_unique<CUnitGobo>(&owner, rig.gobos.get());
        unit->AddWheel(rig.Wheel("CMY Spot", WheelPart::Gobo, 0));
        unit->AddWheel(rig.Wheel("CMY Spot", WheelPart::Gobo, 1));
        return unit;
    }

    PersonalityRig rig;
    DmxOwner owner;
};

TEST_F(UnitGoboTest, SupportRoutesToExistingWheelsThatServeTheAttribute)
{
    ASSERT_NE(rig.Wheel("CMY Spot", WheelPart::Gobo, 1), nullptr);
    auto spot = Spot();
    EXPECT_EQ(spot->GetWheelCount(), 2);
    const std::pair<int32_t, bool> rows[] = {
        {27, true},  {28, true},  {29, true}, {30, true},  {31, false}, {32, false},
        {33, false}, {34, true}, {35, true}, {26, false}, {36, false}, {5, false},
    };
    for (const auto& [attribute, supported] : rows)
        EXPECT_EQ(spot->Supports(attribute), supported) << attribute;

    // With one wheel, attributes of the second and third have no target: setting them writes
    // nothing, and FillValue leaves the caller's argument as it was, here 0.25.
    CUnitGobo single(&owner, rig.gobos.get());
    single.AddWheel(rig.Wheel("Dimmer Gobo", WheelPart::Gobo));
    owner.ClearRecords();
    single.SetValue(29, U(1));
    single.SetValue(31, U(1));
    EXPECT_TRUE(owner.writes.empty());
    EXPECT_FALSE(single.Supports(29));
    CArgument untouched = F(0.25f);
    single.FillValue(30, untouched);
    EXPECT_EQ(untouched.GetFloat(), 0.25f);

    // A fourth wheel, and none, are ignored.
    spot->AddWheel(rig.Wheel("Dimmer Gobo", WheelPart::Gobo));
    spot->AddWheel(rig.Wheel("Dimmer Gobo", WheelPart::Gobo));
    EXPECT_EQ(spot->GetWheelCount(), 3);
    spot->AddWheel(nullptr);
    spot->AddWheel(rig.Wheel("Dimmer Gobo", WheelPart::Gobo));
    EXPECT_EQ(spot->GetWheelCount(), 3);
}

TEST_F(UnitGoboTest, ValuesGoToTheirWheelWhichWritesAndNotifies)
{
    struct Row
    {
        const char* what;
        int32_t attribute;
        CArgument value;
        uint32_t notification;
        int32_t offset;
        int level;
    };
    // Notification numbers are the attribute plus 500. Levels depend on the range the wheel gives
    // the attribute: 0.5 yields 63 for the rotation on channel 9, but 127 for the index on channel
    // 10. The fraction 0.7 picks the last of three slots, level 20.
    const Row rows[] = {
        {"gobo 1 by index", 27, U(1), 527, 8, 10},
        {"gobo 1 by fraction", 27, F(0.7f), 527, 8, 20},
        {"gobo 2 by index", 29, U(1), 529, 13, 10},
        {"gobo 1 rotation", 28, F(0.5f), 528, 9, 63},
        {"gobo 2 rotation", 30, F(1.0f), 530, 14, 255},
        {"gobo index", 34, F(0.5f), 534, 10, 127},
        {"gobo shake", 35, F(1.0f), 535, 12, 255},
    };
    for (const Row& row : rows) {
        owner.ClearLevels();
        auto spot = Spot();
        owner.ClearRecords();
        spot->SetValue(row.attribute, row.value);
        EXPECT_EQ(owner.notified, (std::vector<uint32_t>{row.notification})) << row.what;
        EXPECT_EQ(owner.Level(row.offset), row.level) << row.what;
        // Sending the same value again must stay silent, with neither a notification nor a write.
        owner.ClearRecords();
        spot->SetValue(row.attribute, row.value);
        EXPECT_TRUE(owner.notified.empty()) << row.what << ": unchanged";
        EXPECT_TRUE(owner.writes.empty()) << row.what << ": unchanged";
    }
    auto spot = Spot();
    spot->SetValue(27, U(1));
    // One slot value reads back both as its index and as the gobo's name.
    EXPECT_EQ(spot->GetValue(27).GetUnsigned(), 1u);
    EXPECT_EQ(spot->GetValue(27).GetString(), "PA_STAR");
}

TEST_F(UnitGoboTest, ActiveWhileAnyWheelShowsSomethingButTheOpenGobo)
{
    auto spot = Spot();
    EXPECT_FALSE(spot->IsActive()) << "both wheels on the open gobo";
    // Slot 2 carries no gobo yet counts as active, because activity means being off the open slot,
    // not having an image in the beam.
    spot->SetValue(27, U(2));
    EXPECT_TRUE(spot->IsActive()) << "a slot without a gobo";
    EXPECT_TRUE(spot->IsActiveOnChannel(8));
    EXPECT_FALSE(spot->IsActiveOnChannel(13));
    EXPECT_FALSE(spot->IsActiveOnChannel(3)) << "no wheel on the channel";
    spot->OpenGoboOnChannel(8);
    EXPECT_FALSE(spot->IsActive());
    EXPECT_EQ(owner.Level(8), 0);
    spot->SetValue(29, U(1));
    EXPECT_TRUE(spot->IsActive());
    EXPECT_TRUE(spot->UsesChannelOffset(14));
    EXPECT_FALSE(spot->UsesChannelOffset(2));
    // One match is enough: channel 12 is the first wheel's shake, while 2 belongs to neither
    // wheel.
    EXPECT_TRUE(spot->UsesAnyChannel({2, 12}));
    EXPECT_FALSE(spot->UsesAnyChannel({2, 3}));
}

TEST_F(UnitGoboTest, HighlightOutputsAndTheWheelsShowTheOpenGobo)
{
    auto spot = Spot();
    spot->SetValue(27, U(1));
    spot->SetValue(29, U(1));
    owner.ClearRecords();
    spot->SetHighlight(true);
    EXPECT_FALSE(owner.writes.empty());
    EXPECT_EQ(owner.Level(8), 0);
    EXPECT_EQ(owner.Level(13), 0);
    // Repeating the highlight state writes nothing. Leaving highlight brings back the slots chosen
    // before it, level 10 on both slot channels.
    owner.ClearRecords();
    spot->SetHighlight(true);
    EXPECT_TRUE(owner.writes.empty());
    spot->SetHighlight(false);
    EXPECT_EQ(owner.Level(8), 10);
    EXPECT_EQ(owner.Level(13), 10);
}

TEST_F(UnitGoboTest, LinksReachEveryWheelAndTheFrostAndFocusAreAsked)
{
    auto spot = Spot();
    FakeLevelUnit frostOnSlots(8);
    FakeLevelUnit focusElsewhere(40);
    spot->SetFrostLink(&frostOnSlots);
    spot->SetFocusLink(&focusElsewhere);
    CUnitGobo other(&owner, rig.gobos.get());
    spot->SetPrismLink(&other);
    for (int index = 0; index < spot->GetWheelCount(); ++index) {
        EXPECT_EQ(spot->GetWheel(index)->GetFrostLink(), &frostOnSlots);
        EXPECT_EQ(spot->GetWheel(index)->GetPrismLink(), &other);
        EXPECT_FALSE(spot->GetWheel(index)->FocusUsesFirstSlotChannel());
    }
    // The frost link reaches both wheels, but the answer depends on each wheel's own slot channel:
    // the fake claims 8, which is where the first wheel has its slots.
    EXPECT_TRUE(spot->GetWheel(0)->FrostUsesFirstSlotChannel());
    EXPECT_FALSE(spot->GetWheel(1)->FrostUsesFirstSlotChannel()) << "its slots lie on channel 13";
    // A wheel added later takes the frost, prism and colour links held.
    spot->AddWheel(rig.Wheel("Dimmer Gobo", WheelPart::Gobo));
    EXPECT_EQ(spot->GetWheel(2)->GetFrostLink(), &frostOnSlots);
    spot->ClearLinks();
    spot->AddWheel(rig.Wheel("Dimmer Gobo", WheelPart::Gobo));
    CUnitGobo fresh(&owner, rig.gobos.get());
    fresh.AddWheel(rig.Wheel("Dimmer Gobo", WheelPart::Gobo));
    EXPECT_EQ(fresh.GetWheel(0)->GetFrostLink(), nullptr);
}

} // namespace
