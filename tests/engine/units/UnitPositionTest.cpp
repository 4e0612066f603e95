/*
 * Checks how a position unit turns a coordinate from -1 to 1 on each axis into pan and tilt bytes,
 * and how inversion, swap, wiggle, flip and a movement effect change it. Tests set the flags on
 * the recording owner, build a unit for a model, give it values, then compare channel levels or
 * returned coordinates. The stored position stays free of any effect; the live value and the
 * channels carry it. The last test goes through a sub-fixture that owns the unit and forwards
 * calls to it.
 */
#include "engine/units/UnitPosition.h"

#include "UnitRig.h"
#include "engine/fixtures/FixtureSub.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace unittest;

namespace {

// Control numbers for pan and tilt, coarse and fine, by which Make picks the ranges from the
// wheel.
constexpr int kPan = 38;
constexpr int kPanLsb = 39;
constexpr int kTilt = 40;
constexpr int kTiltLsb = 41;

class UnitPositionTest : public ::testing::Test
{
protected:
    // A position unit set up as the sub-fixture sets it up: ranges, the
    // model's angles, then the wheel.
    std::unique_ptr<CUnitPosition> Make(const std::string& model)
    {
        auto unit = std::make_unique<CUnitPosition>(&owner);
        CPersWheel* wheel = rig.Wheel(model, WheelPart::Position);
        for (const CChannelFunction& range : FirstRanges(wheel, {kPan, kPanLsb, kTilt, kTiltLsb}))
            unit->SetChannelFunction(range);
        // A model that is not found leaves the unit's angles untouched, and the wheel is still
        // set.
        if (CPersModel* found = rig.Model(model)) {
            unit->SetPanAngle(found->GetAnglePan());
            unit->SetTiltAngle(found->GetAngleTilt());
        }
        unit->SetWheel(wheel);
        return unit;
    }

    PersonalityRig rig;
    DmxOwner owner;
};

// The moving head: pan 0, pan fine 1, tilt 2, tilt fine 3.
TEST_F(UnitPositionTest, PanAndTiltBytesWithTheFixtureFlagsAndWiggle)
{
    ASSERT_NE(rig.Wheel("Moving Head", WheelPart::Position), nullptr);
    struct Row
    {
        const char* what;
        float x;
        float y;
        bool invertPan;
        bool invertTilt;
        bool swap;
        bool wiggle;
        int pan, panFine, tilt, tiltFine;
    };
    // An axis value v becomes (v + 1) / 2 * 65535, cut to a whole number and split into two bytes.
    // So 0.5 gives 49151, or 191 and 255, and -0.5 gives 16383, or 63 and 255. The row with
    // inversion and swap pins the order: x turns to -0.5 first and then moves to tilt, giving 63
    // on both; swapping first would give 191 on both.
    const Row rows[] = {
        {"centre: 0.5 is 32767", 0, 0, false, false, false, false, 127, 255, 127, 255},
        {"far corner", 1, -1, false, false, false, false, 255, 255, 0, 0},
        {"other corner", -1, 1, false, false, false, false, 0, 0, 255, 255},
        {"invert pan writes -x", 0.5f, 0, true, false, false, false, 63, 255, 127, 255},
        {"invert tilt writes -y", 0, 0.5f, false, true, false, false, 127, 255, 63, 255},
        {"swap exchanges", 0.5f, -0.5f, false, false, true, false, 63, 255, 191, 255},
        {"inversion before the swap", 0.5f, -0.5f, true, false, true, false, 63, 255, 63, 255},
        {"wiggle at the centre goes to (1, 1)", 0, 0, false, false, false, true, 255, 255, 255, 255},
        {"wiggle goes to the opposite corner", 0.5f, -0.5f, false, false, false, true, 0, 0, 255, 255},
    };
    for (const Row& row : rows) {
        owner.ClearLevels();
        // The unit reads these flags from its owner, which is shared by the rows, so each row sets
        // all three.
        owner.invertPan = row.invertPan;
        owner.invertTilt = row.invertTilt;
        owner.swap = row.swap;
        auto unit = Make("Moving Head");
        unit->SetValue(0, XY(row.x, row.y));
        unit->SetWiggle(row.wiggle);
        unit->Output();
        EXPECT_EQ(owner.Level(0), row.pan) << row.what;
        EXPECT_EQ(owner.Level(1), row.panFine) << row.what;
        EXPECT_EQ(owner.Level(2), row.tilt) << row.what;
        EXPECT_EQ(owner.Level(3), row.tiltFine) << row.what;
    }
}

TEST_F(UnitPositionTest, SpeedIsWrittenOnlyWhereTheWheelHasASpeedRange)
{
    auto head = Make("Moving Head");
    EXPECT_TRUE(head->Supports(2));
    head->SetValue(2, F(0.5f));
    EXPECT_EQ(owner.Level(4), 127);
    // A speed above 1 is held when stored, so the value read back is 1.0 and not 3.0.
    head->SetValue(2, F(3.0f));
    EXPECT_EQ(owner.Level(4), 255);
    EXPECT_EQ(head->GetValue(2).GetFloat(), 1.0f);

    owner.ClearLevels();
    auto mirror = Make("Mirror");
    EXPECT_TRUE(mirror->Supports(0));
    EXPECT_TRUE(mirror->Supports(1));
    EXPECT_FALSE(mirror->Supports(2));
    owner.ClearRecords();
    // Without a speed range the value is still kept and notified as 502. Setting it sends the
    // position out again, which accounts for the two writes; this model has one byte per axis, and
    // the centre is 127.
    mirror->SetValue(2, F(0.5f));
    EXPECT_EQ(owner.notified, (std::vector<uint32_t>{502}));
    EXPECT_EQ(mirror->GetValue(2).GetFloat(), 0.5f);
    EXPECT_EQ(owner.writes, (std::vector<std::string>{"0=127", "1=127"})) << "pan and tilt only";
}

// Flip points the head the same way from the other side of its pan travel.
TEST_F(UnitPositionTest, FlipMirrorsThePanAndNegatesTheTilt)
{
    struct Row
    {
        const char* what;
        const char* model;
        float x;
        float y;
        bool invertPan;
        float wantX;
        float wantY;
    };
    // With 540 degrees of travel, x from -1 to 1 covers 270 degrees to either side, so half a turn
    // is 180 / 270 of the axis. From 0.5, which is 135 degrees, adding 180 would pass the end, so
    // the flip subtracts and lands on -45 degrees. From -0.5 it adds and lands on 45. Inverting
    // pan does not change the result.
    const Row rows[] = {
        {"540 degrees from the centre", "Moving Head", 0, 0, false, 180.0f / 270.0f, 0},
        {"540 degrees right of centre", "Moving Head", 0.5f, 0.5f, false, -45.0f / 270.0f, -0.5f},
        {"540 degrees left of centre", "Moving Head", -0.5f, 0.2f, false, 45.0f / 270.0f, -0.2f},
        {"540 degrees, pan inverted", "Moving Head", 0.5f, 0, true, -45.0f / 270.0f, 0},
        {"540 degrees at the end", "Moving Head", 1, -1, false, 90.0f / 270.0f, 1},
        {"no angles: only the tilt turns", "Mirror", 0.4f, 0.3f, false, 0.4f, -0.3f},
        {"no angles at the edge", "Mirror", -1, -1, false, -1, 1},
    };
    for (const Row& row : rows) {
        owner.invertPan = row.invertPan;
        auto unit = Make(row.model);
        const CCoordinate flipped = unit->Flip(CCoordinate(row.x, row.y));
        // Small tolerances absorb float rounding in the degree conversion.
        EXPECT_NEAR(flipped.GetX(), row.wantX, 1e-5) << row.what;
        EXPECT_NEAR(flipped.GetY(), row.wantY, 1e-5) << row.what;
    }
    owner.invertPan = false;

    // A travel of 180 degrees cannot reach the other side: held to the edge.
    auto unit = Make("Mirror");
    unit->SetPanAngle(180.0f);
    unit->SetTiltAngle(90.0f);
    // Here 0.5 stands for 45 degrees out of 90. Half a turn back would be -135, beyond the end, so
    // x is held at -1. The tilt is negated all the same.
    EXPECT_EQ(unit->Flip(CCoordinate(0.5f, 0.5f)).GetX(), -1.0f);
    EXPECT_FLOAT_EQ(unit->Flip(CCoordinate(0.5f, 0.5f)).GetY(), -0.5f);
    // Angles that make no number leave the position as it was.
    unit->SetPanAngle(std::numeric_limits<float>::infinity());
    // With an unusable angle the whole flip is dropped: y stays 0.25 and is not negated, so pan
    // and tilt never end up half flipped.
    EXPECT_EQ(unit->Flip(CCoordinate(0.5f, 0.25f)), CCoordinate(0.5f, 0.25f));
    unit->SetPanAngle(std::nanf(""));
    EXPECT_EQ(unit->Flip(CCoordinate(0.5f, 0.25f)), CCoordinate(0.5f, 0.25f));
}

TEST_F(UnitPositionTest, CircleEffectAroundAnOffCentrePositionIsClipped)
{
    auto unit = Make("Moving Head");
    // The circle's radius is 1, so around 0.8 it would run from -0.2 to 1.8. The upper part lies
    // outside the axis and is clipped to 1.
    unit->SetValue(0, XY(0.8f, 0));
    unit->SetValue(1, Fx(1, 1.0f, 1.0f));
    float highest = -1.0f;
    float lowest = 1.0f;
    int atEdge = 0;
    for (int tick = 0; tick < 60; ++tick) {
        unit->Tick(0.025f);
        const CCoordinate live = unit->GetValue(0).GetCoordinate();
        EXPECT_EQ(live, CCoordinate(0.8f, 0)) << "the stored position has no effect in it";
        CArgument value;
        // FillLiveValue gives the position with the effect in it, whereas GetValue above returns
        // the stored one.
        unit->FillLiveValue(0, value);
        highest = std::max(highest, value.GetCoordinate().GetX());
        lowest = std::min(lowest, value.GetCoordinate().GetX());
        // Counts the ticks on which both pan bytes are 255, the very end of the 16-bit range.
        // Several are expected, because clipping holds the head there instead of wrapping round.
        atEdge += owner.Level(0) == 255 && owner.Level(1) == 255;
    }
    EXPECT_EQ(highest, 1.0f);
    // The lowest point would be -0.2; the looser limit allows for ticks that miss it.
    EXPECT_LT(lowest, -0.15f);
    EXPECT_GT(atEdge, 5) << "pan stays at its end while the circle is past it";
}

TEST_F(UnitPositionTest, EachAttributeNotifiesOnceWhenChanged)
{
    struct Row
    {
        int32_t attribute;
        CArgument value;
        uint32_t notification;
    };
    const Row rows[] = {{0, XY(0.1f, 0.2f), 500}, {1, Fx(1, 0.5f, 0.5f), 501}, {2, F(0.4f), 502}};
    for (const Row& row : rows) {
        auto unit = Make("Moving Head");
        owner.ClearRecords();
        unit->SetValue(row.attribute, row.value);
        // One notification per change, even though a position is written to several channels.
        // Position attributes use notifications alone and leave the owner's report list empty.
        EXPECT_EQ(owner.notified, (std::vector<uint32_t>{row.notification})) << row.attribute;
        EXPECT_TRUE(owner.reported.empty());
        owner.ClearRecords();
        unit->SetValue(row.attribute, row.value);
        EXPECT_TRUE(owner.notified.empty()) << row.attribute;
        EXPECT_TRUE(owner.writes.empty()) << row.attribute;
    }
    // An effect step that moves the head notifies 500; a held one nothing.
    auto unit = Make("Moving Head");
    unit->SetValue(1, Fx(1, 0.5f, 0.5f));
    owner.ClearRecords();
    // The tick notifies the position, 500, and not the effect, 501, since it is the position that
    // moved.
    unit->Tick(0.025f);
    EXPECT_EQ(owner.notified, (std::vector<uint32_t>{500}));
    owner.onBreak = true;
    owner.ClearRecords();
    unit->Tick(0.025f);
    EXPECT_TRUE(owner.notified.empty());
}

TEST_F(UnitPositionTest, SubFixturePassesWiggleAndFlipToItsPositionUnit)
{
    // A sub-fixture built from nulls has no units yet. Flipping must then return the coordinate
    // unchanged, and the flag has nowhere to go.
    CFixtureSub sub(nullptr, nullptr, CPersReference(), nullptr, nullptr);
    EXPECT_EQ(sub.FlipPosition(CCoordinate(0.5f, 0.5f)), CCoordinate(0.5f, 0.5f)) << "no position unit";
    sub.SetPositionFlag(true); // nothing to pass it to

    auto unit = std::make_unique<CUnitPosition>(&sub);
    // SetUnit takes over ownership, so the plain pointer is kept beforehand to look at the unit
    // afterwards. It is valid as long as the sub-fixture keeps that unit.
    CUnitPosition* position = unit.get();
    position->SetPanAngle(540.0f);
    position->SetTiltAngle(270.0f);
    sub.SetUnit(EUnitSlot::Position, std::move(unit));
    sub.SetPositionFlag(true);
    EXPECT_TRUE(position->GetWiggle());
    sub.SetPositionFlag(false);
    EXPECT_FALSE(position->GetWiggle());
    const CCoordinate flipped = sub.FlipPosition(CCoordinate(0, 0.25f));
    // No ranges or wheel were set, so the flip needs the angles alone: from the centre, 180 / 270
    // is 0.6667.
    EXPECT_NEAR(flipped.GetX(), 0.6667f, 1e-4);
    EXPECT_FLOAT_EQ(flipped.GetY(), -0.25f);

    // The units ask their sub-fixture for the beat clock: its own, else its owner's.
    DmxOwner clock;
    // With neither a clock of its own nor an owner to ask, the sub-fixture returns null, so
    // callers have to expect that.
    EXPECT_EQ(sub.GetEffectClock(), nullptr);
    sub.SetEffectClock(&clock);
    EXPECT_EQ(sub.GetEffectClock(), &clock);
}

} // namespace
