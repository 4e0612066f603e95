// A unit whose effects rest (no shape, no speed) leaves its tick out. These
// cases hold it to what the tick would have done: a resting unit writes and
// tells nothing, still takes a new level at once, an effect started after a
// long rest plays at once and from the phase a fresh unit's plays from, and
// an effect taken away lands on the bare level at the next tick.
#include "UnitRig.h"
#include "UnitTestSupport.h"
#include "engine/units/UnitColour.h"
#include "engine/units/UnitIntensity.h"
#include "engine/units/UnitIris.h"
#include "engine/units/UnitPosition.h"
#include "utils/colour/ColourValue.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

using namespace unittest;

namespace {

constexpr float kTick = 0.025f;

CArgument Red()
{
    CColourValue red;
    red.SetComponent(CColourValue::Red, 65535);
    return CArgument::CArgumentOfColour(red);
}

// A unit of a kind that runs an effect, built as the sub-fixture builds it,
// with a level and a second level of its own attribute and an effect.
struct Kind
{
    const char* what;
    std::function<std::unique_ptr<CUnit>(PersonalityRig&, CUnitOwner&)> make;
    int32_t levelAttribute;
    CArgument level;
    CArgument otherLevel;
    int32_t effectAttribute;
    CArgument effect;
};

std::unique_ptr<CUnit> MakeIntensity(PersonalityRig& rig, CUnitOwner& owner)
{
    auto unit = std::make_unique<CUnitIntensity>(&owner, nullptr);
    for (const CChannelFunction& range : FirstRanges(rig.Wheel("CMY Spot", WheelPart::Dimmer), {4, 5}))
        unit->SetChannelFunction(range);
    return unit;
}

std::unique_ptr<CUnit> MakePosition(PersonalityRig& rig, CUnitOwner& owner)
{
    auto unit = std::make_unique<CUnitPosition>(&owner);
    CPersWheel* wheel = rig.Wheel("Moving Head", WheelPart::Position);
    for (const CChannelFunction& range : FirstRanges(wheel, {38, 39, 40, 41}))
        unit->SetChannelFunction(range);
    if (CPersModel* model = rig.Model("Moving Head")) {
        unit->SetPanAngle(model->GetAnglePan());
        unit->SetTiltAngle(model->GetAngleTilt());
    }
    unit->SetWheel(wheel);
    return unit;
}

std::unique_ptr<CUnit> MakeLed(PersonalityRig& rig, CUnitOwner& owner)
{
    auto unit = std::make_unique<CUnitColour>(&owner, nullptr);
    CPersWheel* mix = rig.Wheel("LED RGBWAU", WheelPart::ColourMix);
    for (int function = 16; function <= 35; ++function)
        unit->SetChannelFunction(mix ? mix->GetChannelFunction(function, 0) : CChannelFunction());
    return unit;
}

std::unique_ptr<CUnit> MakeIris(PersonalityRig&, CUnitOwner& owner)
{
    auto unit = std::make_unique<CUnitIris>(&owner);
    unit->SetWheel(Personalities().Wheel("Level Spot", WheelPart::Iris));
    return unit;
}

const Kind kKinds[] = {
    {"dimmer", MakeIntensity, 3, F(0.5f), F(0.75f), 4, Fx(8, 0.5f, 0.5f)},
    {"position", MakePosition, 0, XY(0.5f, 0.5f), XY(0.25f, 0.75f), 1, Fx(1, 0.5f, 0.5f)},
    {"mixed colour", MakeLed, 14, Red(), CArgument::CArgumentOfColour(CColourValue()), 15, Fx(12, 0.5f, 1.0f)},
    // The colour effect rests while the virtual dimmer's runs.
    {"virtual dimmer", MakeLed, 3, F(0.5f), F(0.25f), 4, Fx(8, 0.5f, 0.5f)},
    {"iris", MakeIris, 6, F(0.5f), F(0.25f), 7, Fx(8, 0.5f, 0.5f)},
    {"random walk", MakePosition, 0, XY(0.5f, 0.5f), XY(0.25f, 0.75f), 1, Fx(7, 0.5f, 0.5f)},
};

// What one tick did: the bytes written and the notices sent.
struct Tick
{
    std::vector<std::string> writes;
    std::vector<uint32_t> notified;
    bool operator==(const Tick&) const = default;
};

Tick TickOnce(CUnit& unit, DmxOwner& owner)
{
    owner.ClearRecords();
    unit.Tick(kTick);
    Tick done{owner.writes, owner.notified};
    owner.ClearRecords();
    return done;
}

// The virtual dimmer dims a colour: the LED gets one to show it by.
void PrepareLed(const Kind& kind, CUnit& unit)
{
    if (kind.levelAttribute == 3 && dynamic_cast<CUnitColour*>(&unit))
        unit.SetValue(14, Red());
}

TEST(EffectRestTest, ARestingUnitIsSilentTakesALevelAtOnceAndStartsAnEffectAsAFreshOne)
{
    PersonalityRig rig;
    for (const Kind& kind : kKinds) {
        SCOPED_TRACE(kind.what);
        std::srand(11);
        DmxOwner restedOwner;
        std::unique_ptr<CUnit> rested = kind.make(rig, restedOwner);
        PrepareLed(kind, *rested);
        rested->SetValue(kind.levelAttribute, kind.level);
        rested->Tick(kTick);
        for (int tick = 0; tick < 400; ++tick)
            ASSERT_EQ(TickOnce(*rested, restedOwner), Tick{}) << "tick " << tick;

        // A new level while resting is written at once, and the ticks after
        // it stay silent.
        restedOwner.ClearRecords();
        rested->SetValue(kind.levelAttribute, kind.otherLevel);
        EXPECT_FALSE(restedOwner.writes.empty());
        for (int tick = 0; tick < 10; ++tick)
            ASSERT_EQ(TickOnce(*rested, restedOwner), Tick{}) << "tick " << tick;
        rested->SetValue(kind.levelAttribute, kind.level);

        // The twin never rested: it ticked once after taking the level.
        DmxOwner freshOwner;
        std::unique_ptr<CUnit> fresh = kind.make(rig, freshOwner);
        PrepareLed(kind, *fresh);
        fresh->SetValue(kind.levelAttribute, kind.level);
        fresh->Tick(kTick);

        // The same random walk for both: each takes its segments from the
        // same seed.
        rested->SetValue(kind.effectAttribute, kind.effect);
        fresh->SetValue(kind.effectAttribute, kind.effect);
        for (int tick = 0; tick < 60; ++tick) {
            std::srand(static_cast<unsigned>(tick) + 5);
            const Tick afterRest = TickOnce(*rested, restedOwner);
            std::srand(static_cast<unsigned>(tick) + 5);
            const Tick afterNone = TickOnce(*fresh, freshOwner);
            if (tick == 0) {
                EXPECT_FALSE(afterRest.writes.empty()) << "the effect plays at the first tick";
                EXPECT_FALSE(afterRest.notified.empty());
            }
            ASSERT_EQ(afterRest, afterNone) << "tick " << tick;
        }
        EXPECT_EQ(restedOwner.levels, freshOwner.levels);
    }
}

// The effect taken away: emptied, or its shape and speed set to none with
// its size kept (a contribution without shape is worked out by size alone).
std::vector<std::pair<const char*, CArgument>> TakenAway(const Kind& kind)
{
    CFxValue kept = kind.effect.GetShape();
    kept.SetShape(CFxValue::kShapeNone);
    kept.SetSpeed(0.0f);
    return {{"emptied", CArgument::CArgumentOfShape(CFxValue())}, {"size kept", CArgument::CArgumentOfShape(kept)}};
}

TEST(EffectRestTest, AnEffectTakenAwayLandsOnTheBareLevelAtTheNextTickThenRests)
{
    PersonalityRig rig;
    for (const Kind& kind : kKinds) {
        for (const auto& [how, none] : TakenAway(kind)) {
            SCOPED_TRACE(std::string(kind.what) + ", " + how);
            DmxOwner owner;
            std::unique_ptr<CUnit> unit = kind.make(rig, owner);
            PrepareLed(kind, *unit);
            unit->SetValue(kind.levelAttribute, kind.level);
            unit->SetValue(kind.effectAttribute, kind.effect);
            for (int tick = 0; tick < 30; ++tick)
                unit->Tick(kTick);

            // Without any effect: the level alone, written by a unit's output.
            DmxOwner bareOwner;
            std::unique_ptr<CUnit> bare = kind.make(rig, bareOwner);
            PrepareLed(kind, *bare);
            bare->SetValue(kind.levelAttribute, kind.level);
            bare->Output();

            unit->SetValue(kind.effectAttribute, none);
            const Tick landing = TickOnce(*unit, owner);
            EXPECT_FALSE(landing.writes.empty());
            EXPECT_FALSE(landing.notified.empty());
            EXPECT_EQ(owner.levels, bareOwner.levels);
            for (int tick = 0; tick < 100; ++tick)
                ASSERT_EQ(TickOnce(*unit, owner), Tick{}) << "tick " << tick;
        }
    }
}

} // namespace
