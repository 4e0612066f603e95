// The programmer's tick hands on only what moved since the last one. Each
// rig is matched by a twin whose programmer is ticked as it once was, every
// change of every stream handed to its fixture at every tick, the last
// stream first. Both get the same edits at the same ticks, and the levels
// their fixtures write must agree at every tick.
#include "../fixtures/FixtureManagerTestSupport.h"
#include "TestRig.h"

#include "engine/fixtures/SourceContribution.h"
#include "engine/palettes/PaletteChange.h"
#include "engine/palettes/PaletteManager.h"
#include "engine/palettes/PaletteStream.h"
#include "engine/programmer/Programmer.h"
#include "engine/programmer/ProgrammerChange.h"
#include "engine/programmer/ProgrammerStream.h"
#include "engine/selection/FixtureManagerLookup.h"
#include "utils/colour/ColourValue.h"
#include "utils/fixtures/AttributeFeatures.h"
#include "utils/fixtures/FxValue.h"
#include "utils/geometry/Coordinate.h"

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

using namespace fixturetest;

namespace {

constexpr double kPeriod = 0.025;
constexpr const char* kRigHead = "\"Test Units B\" \"Rig Head\" \"-\" \"-1\"";
constexpr const char* kRigBar = "\"Test Units B\" \"Rig Bar\" \"6 Cells\" \"-1\"";
// Colour RGB and CMY both set the colour of its mix unit.
constexpr const char* kMixWash = "\"Test Operator\" \"Mix Wash\" \"-\" \"-1\"";

CArgument Level(float level)
{
    return CArgument::CArgumentOfFloat(level);
}

CArgument Colour(float red, float green, float blue)
{
    CColourValue colour;
    colour.SetRed(red);
    colour.SetGreen(green);
    colour.SetBlue(blue);
    return CArgument::CArgumentOfColour(colour);
}

CArgument Effect(const char* shape, float speed, float size)
{
    CFxValue effect;
    effect.SetShape(CFxValue::ShapeOfName(shape));
    effect.SetSpeed(speed);
    effect.SetSize(size);
    return CArgument::CArgumentOfShape(effect);
}

CArgument Position(float x, float y)
{
    return CArgument::CArgumentOfCoordinate(CCoordinate(x, y));
}

// A patch with its programmer and palettes. Palette 0 is for the heads and
// palette 1 for the cells, one stream each that every item finds.
struct Rig
{
    Rig()
    {
        palettes.Link(&lookup, &programmer, nullptr, nullptr);
        palettes.CreatePalettes();
        Fill(0, {{Feature::Dimmer, Level(0.8f)},
                 {Feature::Position, Position(0.5f, 0.5f)},
                 {Feature::Shape, Effect("Circle", 60.0f, 0.5f)},
                 {Feature::ColourRgb, Colour(1.0f, 0.5f, 0.0f)}});
        Fill(1, {{Feature::Dimmer, Level(0.6f)},
                 {Feature::IntensityFx, Effect("Sinus", 30.0f, 0.4f)},
                 {Feature::ColourRgb, Colour(0.0f, 0.5f, 1.0f)},
                 {Feature::ColourMixFx, Effect("Rainbow", 20.0f, 1.0f)}});
        Patch(kRigHead, 1);
        Patch(kRigBar, 25, "D");
        Patch(kMixWash, 49);
        Patch(kRigHead, 73);
    }
    ~Rig()
    {
        palettes.DestroyPalettes();
        palettes.Unlink();
        programmer.Close();
    }

    void Fill(int palette, const std::vector<std::pair<uint32_t, CArgument>>& values)
    {
        CPaletteStream* stream = palettes.GetPalette(static_cast<uint64_t>(palette))->AddStream("All", -1, true);
        for (const auto& [attribute, value] : values)
            stream->EnsureChange(attribute, true)->SetValue(value);
    }
    CPaletteChange* PaletteValue(int palette, uint32_t attribute) const
    {
        return palettes.GetPalette(static_cast<uint64_t>(palette))->GetStream(0)->FindChange(attribute);
    }
    CFixture* Patch(const char* personality, uint16_t start, const std::string& letters = std::string())
    {
        CFixture* fixture = bench.Add(personality, letters);
        if (fixture)
            fixture->SetAddress(CFixtureAddress(0, start), true);
        return fixture;
    }
    // The fixture at the patch position, or its cell.
    CFixtureSub* Item(int fixture, int cell = -1) const
    {
        CFixture* patched = bench.manager.GetPatched(fixture);
        return !patched || cell < 0 ? patched : patched->GetSub(cell);
    }
    void Select(std::vector<CFixtureSub*> items) { selection.items = std::move(items); }
    // As the engine does when a fixture leaves the patch: its sub-fixtures
    // and itself are let go before it is deleted.
    void Unpatch(int position)
    {
        CFixture* fixture = bench.manager.GetPatched(position);
        for (int32_t cell = 0; cell < fixture->GetSubCount(); ++cell)
            programmer.RemoveFixture(fixture->GetSub(cell));
        programmer.RemoveFixture(fixture);
        bench.manager.RemoveFixture(fixture);
    }
    // Every change handed on again, the last stream first, as every tick once did.
    void TickProgrammerTheOldWay()
    {
        for (uint32_t i = programmer.GetCount(); i-- > 0;) {
            CProgrammerStream* stream = programmer.GetStream(i);
            if (stream->IsEmptied())
                programmer.RemoveStream(stream);
            else
                stream->Reapply();
        }
        programmer.HeldValues().Drop();
    }

    PatchBench bench{1};
    CFixtureManagerLookup lookup{&bench.manager};
    enginetest::RigSelection selection;
    CProgrammer programmer{&bench.parent, &lookup, &selection};
    CPaletteManager palettes{&bench.parent};
    enginetest::RecordingParent cue;
};

struct Step
{
    int tick;
    std::function<void(Rig&)> act;
    // Done after the programmer's tick, before the fixtures', as the matrix does.
    bool late = false;
};

class ProgrammerTickTest : public ::testing::Test
{
protected:
    const std::array<uint8_t, 512>& Levels(const Rig& rig) const
    {
        return rig.bench.universes.GetUniverse(0)->GetLevels();
    }

    // Runs the ticks; at each, the levels of both rigs must agree. The ticks
    // at which the new rig's levels moved are kept.
    void RunAndCompare(int ticks, const std::vector<Step>& steps)
    {
        for (int tick = 0; tick < ticks; ++tick) {
            const std::array<uint8_t, 512> before = Levels(fresh);
            for (bool late : {false, true}) {
                for (const Step& step : steps)
                    if (step.tick == tick && step.late == late) {
                        step.act(fresh);
                        step.act(twin);
                    }
                if (!late) {
                    fresh.programmer.Tick();
                    twin.TickProgrammerTheOldWay();
                }
            }
            fresh.bench.manager.Tick(kPeriod);
            twin.bench.manager.Tick(kPeriod);
            const auto& levels = Levels(fresh);
            const auto& old = Levels(twin);
            for (size_t channel = 0; channel < levels.size(); ++channel)
                ASSERT_EQ(levels[channel], old[channel]) << "channel " << channel + 1 << " at tick " << tick;
            if (levels != before)
                moved.push_back(tick);
        }
    }
    bool Moved(int tick) const
    {
        for (int each : moved)
            if (each == tick)
                return true;
        return false;
    }

    Rig fresh;
    Rig twin;
    std::vector<int> moved;
};

Step At(int tick, std::function<void(Rig&)> act)
{
    return {tick, std::move(act)};
}

// The items of the patch position: the fixture, else its cells.
std::vector<CFixtureSub*> ItemsOf(Rig& rig, int position)
{
    CFixture* fixture = rig.bench.manager.GetPatched(position);
    if (!fixture)
        return {};
    if (fixture->GetSubCount() == 0)
        return {fixture};
    std::vector<CFixtureSub*> cells;
    for (int32_t cell = 0; cell < fixture->GetSubCount(); ++cell)
        cells.push_back(fixture->GetSub(cell));
    return cells;
}

Step LoadPalette(int tick, int palette, std::vector<int> positions)
{
    return At(tick, [palette, positions](Rig& rig) {
        std::vector<CFixtureSub*> items;
        for (int position : positions)
            for (CFixtureSub* item : ItemsOf(rig, position))
                items.push_back(item);
        rig.Select(items);
        rig.programmer.LoadPalette(rig.palettes.GetPalette(static_cast<uint64_t>(palette)));
    });
}

Step SetValue(int tick, std::vector<int> positions, int32_t attribute, CArgument value)
{
    return At(tick, [positions, attribute, value](Rig& rig) {
        std::vector<CFixtureSub*> items;
        for (int position : positions)
            for (CFixtureSub* item : ItemsOf(rig, position))
                items.push_back(item);
        rig.Select(items);
        rig.programmer.SetValueForSelection(attribute, value);
    });
}

Step EditPalette(int tick, int palette, uint32_t attribute, CArgument value)
{
    return At(tick, [palette, attribute, value](Rig& rig) { rig.PaletteValue(palette, attribute)->SetValue(value); });
}

Step Cue(int tick, int position, int32_t attribute, CArgument value, bool late = false)
{
    return {tick,
            [position, attribute, value](Rig& rig) {
                for (CFixtureSub* item : ItemsOf(rig, position))
                    item->ApplySource(&rig.cue, attribute, value, value, SourcePrecedence::Ltp, "cue");
            },
            late};
}

Step ReleaseCue(int tick, int position)
{
    return At(tick, [position](Rig& rig) {
        for (CFixtureSub* item : ItemsOf(rig, position))
            item->RemoveSource(&rig.cue, CAttributeSources::kAllAttributes);
    });
}

Step VirtualDimmer(int tick, int position, bool on)
{
    return At(tick, [position, on](Rig& rig) { rig.bench.manager.GetPatched(position)->SetVirtualDimmer(on, false); });
}

TEST_F(ProgrammerTickTest, HeldValuesReachTheFixturesAtTheSameTicksAsWhenAllWereHandedOnAtEveryTick)
{
    // Patch positions: 0 a head, 1 the bar of six cells, 2 the mix wash, 3 another head.
    const std::vector<Step> steps = {
        LoadPalette(0, 0, {0, 3}),
        LoadPalette(0, 1, {1}),
        SetValue(0, {2}, Feature::ColourRgb, Colour(1.0f, 0.0f, 0.5f)),
        SetValue(0, {2}, Feature::Zoom, Level(0.9f)),
        // Another stack on the wash's colour unit, before and after the programmer's tick.
        Cue(3, 2, Feature::ColourCmy, Colour(0.0f, 1.0f, 1.0f)),
        Cue(6, 2, Feature::ColourCmy, Colour(1.0f, 1.0f, 0.0f), true),
        EditPalette(5, 0, Feature::Dimmer, Level(0.4f)),
        EditPalette(7, 1, Feature::ColourRgb, Colour(1.0f, 0.0f, 0.0f)),
        // An own value in place of the palette's.
        SetValue(9, {0}, Feature::Dimmer, Level(0.2f)),
        VirtualDimmer(11, 1, false),
        VirtualDimmer(14, 1, true),
        Cue(13, 3, Feature::Dimmer, Level(1.0f)),
        Cue(13, 3, Feature::Position, Position(0.1f, 0.9f)),
        ReleaseCue(16, 3),
        At(18,
           [](Rig& rig) {
               rig.Select({rig.Item(0)});
               rig.programmer.KnockoutAttribute(Feature::Position);
           }),
        At(20, [](Rig& rig) { rig.programmer.SetBlind(true); }),
        EditPalette(21, 0, Feature::Position, Position(0.3f, 0.7f)),
        SetValue(22, {2}, Feature::Zoom, Level(0.5f)),
        At(25, [](Rig& rig) { rig.programmer.SetBlind(false); }),
        // The slot taken away from outside is set again.
        At(27,
           [](Rig& rig) {
               CFixtureSub* head = rig.Item(3);
               head->RemoveSource(rig.programmer.FindStream(head)->FindChange(Feature::Dimmer), Feature::Dimmer);
           }),
        At(29,
           [](Rig& rig) {
               rig.Patch(kRigHead, 200);
               rig.Select({rig.Item(4)});
               rig.programmer.SetValueForSelection(Feature::Zoom, Level(0.7f));
               rig.programmer.LoadPalette(rig.palettes.GetPalette(0));
           }),
        At(31,
           [](Rig& rig) {
               rig.bench.manager.GetPatched(2)->SetAddress(CFixtureAddress(0, 300), false);
               rig.bench.manager.MoveFixture(rig.bench.manager.GetPatched(0), 2);
           }),
        // The head becomes another model: its stacks are built again, empty.
        At(32,
           [](Rig& rig) {
               CFixture* head = rig.bench.manager.GetPatched(4);
               head->SetPersonality(rig.bench.library.Resolve(testpersonalities::kSpot16));
           }),
        // A palette value deleted: its followers keep the last value.
        At(33,
           [](Rig& rig) {
               rig.palettes.GetPalette(0)->GetStream(0)->RemoveAttribute(Feature::ColourRgb);
           }),
        EditPalette(35, 1, Feature::Dimmer, Level(1.0f)),
        Cue(36, 1, Feature::Dimmer, Level(0.1f)),
        At(37,
           [](Rig& rig) {
               rig.Select({rig.Item(3)});
               rig.programmer.Clear();
           }),
        At(39, [](Rig& rig) { rig.Unpatch(1); }),
        // The first head with a second stream: the two take each other's
        // dimmer slot, the first stream's value winning at every tick.
        At(41,
           [](Rig& rig) {
               CFixtureSub* head = rig.programmer.GetStream(0)->GetFixture();
               rig.programmer.AddStream(head)->SetAttribute(Feature::Dimmer, Level(0.35f));
           }),
        EditPalette(42, 0, Feature::Dimmer, Level(0.6f)),
        At(44, [](Rig& rig) { rig.programmer.RemoveStream(rig.programmer.GetStream(rig.programmer.GetCount() - 1)); }),
        // The stream left watches its head again.
        At(45,
           [](Rig& rig) {
               CProgrammerStream* stream = rig.programmer.GetStream(0);
               stream->GetFixture()->RemoveSource(stream->FindChange(Feature::Dimmer), Feature::Dimmer);
           }),
        EditPalette(46, 0, Feature::Dimmer, Level(0.3f)),
        At(47, [](Rig& rig) { rig.programmer.RemoveStream(rig.programmer.FindStream(rig.Item(3))); }),
        At(49, [](Rig& rig) { rig.programmer.ClearAll(); }),
        LoadPalette(52, 0, {0, 1, 2, 3}),
        EditPalette(54, 0, Feature::Dimmer, Level(0.9f)),
        Cue(56, 2, Feature::ColourCmy, Colour(0.5f, 0.0f, 0.5f)),
    };
    RunAndCompare(64, steps);

    // The comparison means something: the edits reached the stage at the
    // tick they were made, through the new programmer as through the old.
    for (int tick : {0, 5, 7, 9, 25, 27, 29, 32, 33, 37, 41, 44, 54})
        EXPECT_TRUE(Moved(tick)) << "tick " << tick;
    EXPECT_EQ(fresh.programmer.HeldValues().GetQueuedCount(), 0u);
}

TEST_F(ProgrammerTickTest, AQuietTickHandsNothingOnAndAnEditQueuesOnlyItsFollowers)
{
    const std::vector<Step> steps = {
        LoadPalette(0, 0, {0, 3}),
        LoadPalette(0, 1, {1}),
        SetValue(0, {2}, Feature::ColourRgb, Colour(1.0f, 0.0f, 0.5f)),
    };
    RunAndCompare(4, steps);
    CHeldValueQueue& held = fresh.programmer.HeldValues();
    EXPECT_EQ(held.GetQueuedCount(), 0u);

    // The heads' dimmer: one change in each head's stream.
    fresh.PaletteValue(0, Feature::Dimmer)->SetValue(Level(0.1f));
    EXPECT_EQ(held.GetQueuedCount(), 2u);
    EXPECT_TRUE(held.IsQueued(fresh.programmer.FindStream(fresh.Item(0))->FindChange(Feature::Dimmer)));
    EXPECT_FALSE(held.IsQueued(fresh.programmer.FindStream(fresh.Item(0))->FindChange(Feature::Position)));
    fresh.programmer.Tick();
    EXPECT_EQ(held.GetQueuedCount(), 0u);

    // Another source on the wash's colour unit merges beside its held RGB: the wash's
    // stream is handed on again at the next tick, and nothing else.
    fresh.Item(2)->ApplySource(&fresh.cue, Feature::ColourCmy, Colour(0.0f, 1.0f, 0.0f), Colour(0.0f, 1.0f, 0.0f),
                               SourcePrecedence::Ltp, "cue");
    fresh.bench.manager.Tick(kPeriod);
    EXPECT_EQ(held.GetQueuedCount(), 1u);
    EXPECT_TRUE(held.IsQueued(fresh.programmer.FindStream(fresh.Item(2))));

    // A stream that goes while queued leaves the queue.
    fresh.Select({fresh.Item(2)});
    fresh.programmer.Clear();
    EXPECT_EQ(held.GetQueuedCount(), 0u);
}

} // namespace
