// A position unit on a fixture the fixture manager patched, ticked by the
// engine: its effect moves the head in the universe's levels and holds while
// the tempo clock in its slot is in break.
#include "../PatchedEngineRig.h"
#include "engine/fixtures/Fixture.h"
#include "engine/fixtures/FixtureManager.h"
#include "engine/personality/PersModel.h"
#include "engine/personality/PersWheel.h"
#include "engine/units/UnitPosition.h"
#include "engine/universes/Universe.h"
#include "engine/universes/UniverseManager.h"
#include "engine/vocabulary/Command.h"
#include "engine/vocabulary/ObjectType.h"
#include "support/TestPersonalities.h"
#include "utils/fixtures/AttributeFeatures.h"

#include <gtest/gtest.h>

#include <array>
#include <memory>

using enginetest::TestEngine;

namespace {

constexpr const char* kMovingHead = "\"Test Units A\" \"Moving Head\" \"-\" \"-1\"";

class UnitsInTheEngine : public ::testing::Test, protected enginetest::PatchedParts
{
protected:
    UnitsInTheEngine()
    {
        engine = std::make_unique<TestEngine>(
            [this](EPartSlot slot, CEngine& owner) {
                CPartSlot part;
                // BuildPatchPart gets the first try at each slot. When it declines, the tempo
                // clock is filled in below, and another slot goes back with the part as it stands.
                if (BuildPatchPart(slot, owner, part) || slot != EPartSlot::TempoClock)
                    return part;
                // The clock is made with a bare new, so the destroy function set below is what
                // frees it.
                auto* clock = new enginetest::CTestPart(&owner, EObjectType::Engine, "clock", journal);
                part.object = clock;
                part.part = clock;
                part.destroy = [clock] { delete clock; };
                part.ask = [this](EEngineQuery query) {
                    // The flag is read at each ask, so a test can start and end the break after
                    // the engine is built. Any other query is answered with 0.0.
                    return query == EEngineQuery::BeatBreak && onBreak ? 1.0 : 0.0;
                };
                return part;
            },
            false);
    }

    // The fixture patched at channel 1 with a position unit set up from its
    // personality and running a circle.
    CUnitPosition* PatchHead()
    {
        enginetest::PostMacro(*engine, enginetest::AddFixtureMacro(kMovingHead));
        // The posted macro takes effect in a tick, so the fixture can be looked up only after this
        // one.
        engine->RunTick();
        CFixture* head = fixtures->GetFixture(0);
        if (!head)
            return nullptr;
        CPersWheel* wheel = head->GetPersonality().GetModel()->FindWheelByPart(WheelPart::Position, 0);
        auto unit = std::make_unique<CUnitPosition>(head);
        // SetUnit takes over the unique pointer, so the plain pointer is kept for the setup that
        // follows.
        CUnitPosition* raw = unit.get();
        head->SetUnit(EUnitSlot::Position, std::move(unit));
        for (int function : {38, 39, 40, 41})
            raw->SetChannelFunction(wheel->GetChannelFunction(function, 0));
        raw->SetWheel(wheel);
        CFxValue circle;
        circle.SetShape(1);
        circle.SetSpeed(1.0f);
        circle.SetSize(1.0f);
        raw->SetValue(1, CArgument::CArgumentOfShape(circle));
        return raw;
    }

    // Copies the first four levels of universe 0 by value, so an earlier reading can be compared
    // with the levels after later ticks.
    std::array<uint8_t, 4> PanTilt() const
    {
        const auto& levels = universes->GetUniverse(0)->GetLevels();
        return {levels[0], levels[1], levels[2], levels[3]};
    }

    // The engine's part functions reach this flag and the journal through the fixture. Both are
    // declared before the engine, which is therefore destroyed first.
    bool onBreak = false;
    enginetest::Journal journal;
    std::unique_ptr<TestEngine> engine;
};

TEST_F(UnitsInTheEngine, EffectsMoveTheHeadAndHoldWhileTheTempoClockIsInBreak)
{
    CUnitPosition* head = PatchHead();
    ASSERT_NE(head, nullptr);
    EXPECT_EQ(fixtures->GetFixture(0)->GetEffectClock(), engine.get());
    engine->RunTick();
    const auto first = PanTilt();
    engine->RunTick();
    const auto second = PanTilt();
    EXPECT_NE(first, second) << "the circle moves every tick";

    onBreak = true;
    for (int tick = 0; tick < 5; ++tick) {
        // Comparing with the last reading before the break, rather than with the previous tick,
        // also catches a slow drift over the five ticks.
        engine->RunTick();
        EXPECT_EQ(PanTilt(), second);
    }
    onBreak = false;
    engine->RunTick();
    EXPECT_NE(PanTilt(), second);
}

} // namespace
