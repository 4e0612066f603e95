// Effect values as stored show texts carry them, with speeds and offsets far
// outside their range, reach every unit that runs effects: each tick ends and
// the channels keep valid levels.
#include "UnitRig.h"
#include "engine/units/UnitColour.h"
#include "engine/units/UnitIntensity.h"
#include "engine/units/UnitPosition.h"
#include "utils/text/XmlLoading.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <cmath>

using namespace unittest;

namespace {

// The "argument" element of a stored effect with the speed and offset texts.
CArgument StoredEffect(const std::string& shape, const std::string& speed, const std::string& offset)
{
    // The texts go in unchanged, so words such as "inf" and "nan" pass through the same reading as
    // numbers do.
    const std::string text = "<argument type=\"Shape\"><algorithm>" + shape + "</algorithm><speed>" + speed +
                              "</speed><size>1</size><offset>" + offset + "</offset></argument>";
    TiXmlDocument document;
    EXPECT_TRUE(ParseXmlText(document, text, SXmlLimits{}, "effect", "test"));
    CArgument value = CArgument::CArgumentOfShape(CFxValue());
    EXPECT_TRUE(value.ReadXml(document.RootElement()));
    return value;
}

// Each row first checks what the value keeps after reading, then runs the same texts through a
// position, an intensity and a colour unit. The units are built anew for each row, so no phase
// carries over from the row before.
TEST(EffectFromStoredText, SpeedsAndOffsetsOutOfRangeAreHeldAndEveryUnitKeepsTicking)
{
    struct Row
    {
        const char* speed;
        const char* offset;
        float heldSpeed;
        float heldOffset;
    };
    // Finite numbers are held to -1..1, so 1000 becomes 1 and -1e30 becomes -1. Infinities and NaN
    // become 0 instead of the nearest limit. Speed and offset are treated separately: a NaN speed
    // leaves the offset 0.25 as it is.
    const Row rows[] = {
        {"1e30", "1e30", 1.0f, 1.0f},   {"-1e30", "-1e30", -1.0f, -1.0f}, {"inf", "inf", 0.0f, 0.0f},
        {"-inf", "nan", 0.0f, 0.0f},    {"nan", "0.25", 0.0f, 0.25f},     {"1000", "0", 1.0f, 0.0f},
        {"0.5", "0.25", 0.5f, 0.25f},
    };
    PersonalityRig rig;
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.speed) + " " + row.offset);
        const CFxValue held = StoredEffect("Circle", row.speed, row.offset).GetShape();
        EXPECT_EQ(held.GetSpeed(), row.heldSpeed);
        EXPECT_EQ(held.GetOffset(), row.heldOffset);

        // One owner takes the writes of all three units, so the level check at the end covers them
        // together.
        DmxOwner owner;
        CUnitPosition position(&owner);
        for (const CChannelFunction& range :
             FirstRanges(rig.Wheel("Moving Head", WheelPart::Position), {38, 39, 40, 41}))
            position.SetChannelFunction(range);
        CUnitIntensity intensity(&owner, nullptr);
        for (const CChannelFunction& range : FirstRanges(rig.Wheel("CMY Spot", WheelPart::Dimmer), {4, 5}))
            intensity.SetChannelFunction(range);
        CUnitColour colour(&owner, nullptr);
        for (const CChannelFunction& range : FirstRanges(rig.Wheel("LED RGBWAU", WheelPart::ColourMix),
                                                         {16, 18, 20}))
            colour.SetChannelFunction(range);

        position.SetValue(1, StoredEffect("Circle", row.speed, row.offset));
        intensity.SetValue(4, StoredEffect("Sinus", row.speed, row.offset));
        // The colour unit runs two effects at once, one on its colour and one on its dimmer level,
        // so both paths meet the odd values.
        colour.SetValue(15, StoredEffect("Rainbow", row.speed, row.offset));
        colour.SetValue(4, StoredEffect("Sinus", row.speed, row.offset));
        // 400 ticks of 0.025 s make 10 s. An endless loop inside a tick would keep the test from
        // getting past this point.
        for (int tick = 0; tick < 400; ++tick) {
            position.Tick(0.025f);
            intensity.Tick(0.025f);
            colour.Tick(0.025f);
        }
        CArgument live;
        position.FillLiveValue(0, live);
        // A NaN or infinity that got into an effect's phase would carry through to the live value,
        // so each unit is asked for its own.
        EXPECT_TRUE(std::isfinite(live.GetCoordinate().GetX()));
        EXPECT_TRUE(std::isfinite(live.GetCoordinate().GetY()));
        intensity.FillLiveValue(3, live);
        EXPECT_TRUE(std::isfinite(live.GetFloat()));
        colour.FillLiveValue(3, live);
        EXPECT_TRUE(std::isfinite(live.GetFloat()));
        for (int32_t offset : {0, 1, 2, 3})
            EXPECT_GE(owner.Level(offset), 0) << offset;
    }
}

} // namespace
