/*
 * Tests the colour unit, which turns one stored colour into emitter bytes or filter bytes, plays
 * colour wheels and runs two effects, one on the colour and one on the virtual dimmer. Values
 * enter by attribute number, a tick advances the effects, and Output writes the channels from the
 * stored state, the effects, the highlight and the master. The owner records writes, notifications
 * and reports, and keeps the latest byte of a channel. Besides fixed byte tables, several tests
 * run the unit beside a slower reference calculation and demand equal results, so a shortcut in
 * the unit cannot change what is played.
 */
#include "engine/units/UnitColour.h"

#include "UnitRig.h"
#include "engine/units/UnitIntensity.h"
#include "engine/units/UnitShutter.h"
#include "engine/wheels/WheelColour.h"
#include "utils/fixtures/DmxLevels.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <vector>

using namespace unittest;

namespace {

using Bytes = std::vector<std::pair<int32_t, int>>;

// The levels stand in the order of the colour's components: red, green, blue, cold white, warm
// white, amber, UV. This is not the channel order of a fixture; the LED model has amber on channel
// 4, while its level is at index 5.
CColourValue Colour(std::array<uint16_t, 7> levels)
{
    CColourValue colour;
    for (int component = 0; component < CColourValue::kEmitterCount; ++component)
        colour.SetComponent(static_cast<CColourValue::Component>(component), levels[static_cast<size_t>(component)]);
    return colour;
}

CArgument C(std::array<uint16_t, 7> levels)
{
    return CArgument::CArgumentOfColour(Colour(levels));
}

// A test gets its own rig, owner and master, so recorded writes and master settings do not carry
// over from one test to the next.
class UnitColourTest : public ::testing::Test
{
protected:
    // A colour unit set up as the sub-fixture sets it up: the colour wheels,
    // then the first range of each mixing function.
    std::unique_ptr<CUnitColour> Make(const std::string& model, CMasterControl* withMaster)
    {
        auto unit = std::make_unique<CUnitColour>(&owner, withMaster);
        // Three instances are asked for whatever the model has; the CMY Spot ends up with two
        // wheels.
        for (uint32_t instance = 0; instance < 3; ++instance)
            unit->AddWheel(rig.Wheel(model, WheelPart::ColourFix, instance));
        CPersWheel* mix = rig.Wheel(model, WheelPart::ColourMix);
        // Functions 16 to 29 are the emitters and 30 to 35 the filters, as pairs of a coarse and a
        // fine range. A model without a mixing wheel, or without one of the functions, hands over
        // an undefined range, which leaves that function unused.
        for (int function = 16; function <= 35; ++function) {
            const CChannelFunction range = mix ? mix->GetChannelFunction(function, 0) : CChannelFunction();
            unit->SetChannelFunction(range);
        }
        return unit;
    }

    PersonalityRig rig;
    DmxOwner owner;
    TestMaster master;
};

// The LED: red 0, green 1, blue 2, cold white 3, amber 4, UV 5, red fine 6.
// The spot: cyan 3, magenta 4, yellow 5.
TEST_F(UnitColourTest, MixedColourBytesUnderVirtualDimmerHighlightMasterAndBlackout)
{
    ASSERT_NE(rig.Wheel("LED RGBWAU", WheelPart::ColourMix), nullptr);
    ASSERT_NE(rig.Wheel("CMY Spot", WheelPart::ColourMix), nullptr);
    constexpr uint16_t kFull = 65535;
    struct Row
    {
        const char* what;
        const char* model;
        std::array<uint16_t, 7> colour;
        float virtualDimmer;
        // With an intensity unit linked, the virtual dimmer no longer scales the emitters; scaling
        // in both places would dim the light twice.
        bool intensityLink;
        bool highlight;
        float masterLevel;
        bool blackout;
        // Only the channels listed here are compared, so a row says nothing about those it leaves
        // out.
        Bytes bytes;
    };
    // Emitters are scaled as 16-bit levels before the split: 65535 at 0.5 is cut to 32767, giving
    // 127 on red and 255 on red fine. Filters take the complement, so full red writes 0 on cyan
    // and zero green writes 255 on magenta. The dimmer, master and blackout act on the emitters
    // and not on the filters, as a closed filter colours the light instead of darkening it evenly.
    // The highlight overrides them all, even a blackout.
    const Row rows[] = {
        {"red at virtual dimmer 0.5 writes 32767 of 65535", "LED RGBWAU", {kFull, 0, 0, 0, 0, 0, 0}, 0.5f, false,
         false, 1, false, {{0, 127}, {6, 255}, {1, 0}, {2, 0}}},
        {"red at full", "LED RGBWAU", {kFull, 0, 0, 0, 0, 0, 0}, 1.0f, false, false, 1, false,
         {{0, 255}, {6, 255}, {1, 0}}},
        {"with an intensity unit red stays full", "LED RGBWAU", {kFull, 0, 0, 0, 0, 0, 0}, 0.5f, true, false, 1,
         false, {{0, 255}, {6, 255}}},
        {"every emitter", "LED RGBWAU", {0, kFull, kFull, kFull, 0, kFull, kFull}, 1.0f, false, false, 1, false,
         {{0, 0}, {1, 255}, {2, 255}, {3, 255}, {4, 255}, {5, 255}}},
        {"grand master", "LED RGBWAU", {0, kFull, 0, 0, 0, 0, 0}, 1.0f, false, false, 0.5f, false, {{1, 127}}},
        {"blackout turns every emitter off", "LED RGBWAU", {kFull, kFull, kFull, kFull, 0, kFull, kFull}, 1.0f,
         false, false, 1, true, {{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 0}, {5, 0}, {6, 0}}},
        {"highlight: full red, green and blue, nothing else", "LED RGBWAU", {0, 0, 0, kFull, 0, kFull, kFull}, 0.3f,
         false, true, 0.2f, true, {{0, 255}, {6, 255}, {1, 255}, {2, 255}, {3, 0}, {4, 0}, {5, 0}}},
        {"CMY white opens the filters", "CMY Spot", {kFull, kFull, kFull, 0, 0, 0, 0}, 1.0f, false, false, 1, false,
         {{3, 0}, {4, 0}, {5, 0}}},
        {"CMY black closes them", "CMY Spot", {0, 0, 0, 0, 0, 0, 0}, 1.0f, false, false, 1, false,
         {{3, 255}, {4, 255}, {5, 255}}},
        {"CMY red", "CMY Spot", {kFull, 0, 0, 0, 0, 0, 0}, 1.0f, false, false, 1, false, {{3, 0}, {4, 255}, {5, 255}}},
        {"the virtual dimmer and blackout leave the filters", "CMY Spot", {kFull, kFull, kFull, 0, 0, 0, 0}, 0.0f,
         false, false, 1, true, {{3, 0}, {4, 0}, {5, 0}}},
        {"highlight opens the filters", "CMY Spot", {0, 0, 0, 0, 0, 0, 0}, 1.0f, false, true, 1, false,
         {{3, 0}, {4, 0}, {5, 0}}},
    };
    for (const Row& row : rows) {
        // Forgets the bytes of the previous row, so a channel this row fails to write cannot pass
        // on an old value.
        owner.ClearLevels();
        auto unit = Make(row.model, &master);
        CUnitIntensity intensity(&owner, nullptr);
        if (row.intensityLink)
            unit->SetIntensityLink(&intensity);
        master.level = row.masterLevel;
        master.blackout = row.blackout;
        // The mixed colour is attribute 16 on a model with filters and 14 on one with emitters;
        // asking the unit lets one table serve both.
        const int32_t attribute = unit->Supports(16) ? 16 : 14;
        unit->SetValue(attribute, C(row.colour));
        unit->SetValue(3, F(row.virtualDimmer));
        unit->SetHighlight(row.highlight);
        // Sends everything out once more, now that colour, dimmer, highlight and master are all in
        // place.
        unit->Output();
        for (const auto& [offset, level] : row.bytes)
            EXPECT_EQ(owner.Level(offset), level) << row.what << " at channel offset " << offset;
    }
}

TEST_F(UnitColourTest, SupportAndTheEmittersTheFixtureHas)
{
    auto led = Make("LED RGBWAU", nullptr);
    auto spot = Make("CMY Spot", nullptr);
    // Mixed colour, its effect and the virtual dimmer belong to the LED (3, 4, 14, 15), the filter
    // colour to the spot (16). 17 and 18 are the spot's two colour wheels; 19 would be a third one
    // and is refused by both.
    const std::tuple<int32_t, bool, bool> rows[] = {
        {3, true, false},  {4, true, false},  {14, true, false}, {15, true, false}, {16, false, true},
        {17, false, true}, {18, false, true}, {19, false, false}, {20, false, true}, {21, false, false},
        {23, false, false}, {25, false, false}, {5, false, false},
    };
    for (const auto& [attribute, onLed, onSpot] : rows) {
        EXPECT_EQ(led->Supports(attribute), onLed) << attribute;
        EXPECT_EQ(spot->Supports(attribute), onSpot) << attribute;
    }

    // Warm white is missing on the LED: it is stored as 0, so the same colour
    // again is no change.
    constexpr uint16_t kFull = 65535;
    owner.ClearRecords();
    // The level at index 4 is warm white. It is dropped before the comparison with the stored
    // colour; kept, it would make the second call look like a change and report again.
    led->SetValue(14, C({kFull, 0, 0, 0, kFull, 0, 0}));
    EXPECT_EQ(led->GetColour(), Colour({kFull, 0, 0, 0, 0, 0, 0}));
    ASSERT_EQ(owner.reported.size(), 1u);
    owner.ClearRecords();
    led->SetValue(14, C({kFull, 0, 0, 0, kFull, 0, 0}));
    EXPECT_TRUE(owner.reported.empty());
    EXPECT_TRUE(owner.writes.empty());
}

TEST_F(UnitColourTest, WheelsPlayTheirAttributesAndShowTheFirstSlotWhileHighlighted)
{
    auto spot = Make("CMY Spot", nullptr);
    // Fatal on a mismatch, because the first wheel is used through its pointer further down.
    ASSERT_EQ(spot->GetWheelCount(), 2);
    // A new unit holds black. For filters that means fully closed, so the spot counts as active
    // before any value is set.
    EXPECT_TRUE(spot->IsActive()) << "black filters";
    spot->SetValue(16, C({65535, 65535, 65535, 0, 0, 0, 0}));
    EXPECT_FALSE(spot->IsActive()) << "white, both wheels on their first slot";
    // Slot 1 of the first wheel lies at 10 on channel 6, and slot 1 of the second at 10 on channel
    // 7.
    spot->SetValue(17, U(1));
    EXPECT_EQ(owner.Level(6), 10);
    EXPECT_EQ(spot->GetWheel(0)->GetCurrentSlot(), 1u);
    EXPECT_EQ(spot->GetValue(17).GetColour().ToRgba().GetRed(), 255) << "the slot's colour";
    EXPECT_TRUE(spot->IsActive());
    spot->SetValue(18, U(1));
    EXPECT_EQ(owner.Level(7), 10);
    // The highlight shows slot 0 on both wheels but keeps the chosen slots, so leaving it brings
    // back 10 without a new value.
    spot->SetHighlight(true);
    EXPECT_EQ(owner.Level(6), 0);
    EXPECT_EQ(owner.Level(7), 0);
    spot->SetHighlight(false);
    EXPECT_EQ(owner.Level(6), 10);
    // Attribute 20 plays on the same channel as the slot of the first wheel, so its byte replaces
    // the 10 written before.
    spot->SetValue(20, F(0.5f));
    EXPECT_FLOAT_EQ(spot->GetValue(20).GetFloat(), 0.5f);
    EXPECT_EQ(owner.Level(6), 177);
    EXPECT_TRUE(spot->UsesChannelOffset(7));
    EXPECT_FALSE(spot->UsesChannelOffset(3)) << "mixing ranges do not count";
    // One match is enough: channel 6 is the first wheel's, while 2 is not used by a wheel.
    EXPECT_TRUE(spot->UsesAnyChannel({2, 6}));
    // A missing third wheel ignores its values.
    owner.ClearRecords();
    spot->SetValue(19, U(1));
    spot->SetValue(22, F(0.5f));
    EXPECT_TRUE(owner.writes.empty());
    EXPECT_TRUE(owner.notified.empty());
}

TEST_F(UnitColourTest, ActiveWhenTheMixedColourShowsSomething)
{
    auto led = Make("LED RGBWAU", nullptr);
    EXPECT_FALSE(led->IsActive()) << "black";
    // UV at 1 of 65535 is too small to show in a coarse byte, yet the unit is active: the levels
    // decide, not the bytes. For emitters anything but black counts.
    led->SetValue(14, C({0, 0, 0, 0, 0, 0, 1}));
    EXPECT_TRUE(led->IsActive());
    auto spot = Make("CMY Spot", nullptr);
    spot->SetValue(16, C({65535, 65535, 65535, 0, 0, 0, 0}));
    EXPECT_FALSE(spot->IsActive()) << "white";
    // For filters it is the other way round and anything but white counts; here the missing green
    // closes magenta.
    spot->SetValue(16, C({65535, 0, 65535, 0, 0, 0, 0}));
    EXPECT_TRUE(spot->IsActive());
}

TEST_F(UnitColourTest, RainbowRunsOnBlackAndSaturatesOnWhite)
{
    auto led = Make("LED RGBWAU", nullptr);
    led->SetValue(15, Fx(12, 1.0f, 1.0f));
    int reds = 0;
    int greens = 0;
    int blues = 0;
    // 34 ticks of 0.025 make 0.85 seconds, and within them each of the three colours has to reach
    // full at least once. The loop counts ticks at 255 instead of naming them, so it does not
    // depend on the exact phase.
    for (int tick = 0; tick < 34; ++tick) {
        led->Tick(0.025f);
        reds += owner.Level(0) == 255;
        greens += owner.Level(1) == 255;
        blues += owner.Level(2) == 255;
    }
    EXPECT_GT(reds, 0);
    EXPECT_GT(greens, 0);
    EXPECT_GT(blues, 0);
    EXPECT_EQ(led->GetColour(), CColourValue()) << "the stored colour has no effect in it";

    // The effect is added to the colour and the sum is limited. Starting from white there is no
    // room left, so the three bytes stay at 255 on each tick.
    led->SetValue(14, C({65535, 65535, 65535, 0, 0, 0, 0}));
    for (int tick = 0; tick < 34; ++tick) {
        led->Tick(0.025f);
        EXPECT_EQ(owner.Level(0), 255);
        EXPECT_EQ(owner.Level(1), 255);
        EXPECT_EQ(owner.Level(2), 255);
    }
}

TEST_F(UnitColourTest, DimmerEffectLiveValueGoesBelowZeroWhileTheColourIsBlack)
{
    auto led = Make("LED RGBWAU", nullptr);
    led->SetValue(14, C({65535, 0, 0, 0, 0, 0, 0}));
    led->SetValue(3, F(0.2f));
    // The effect swings around the stored 0.2, so level plus effect falls below 0. The live value
    // passes the negative number on, while the output treats it as black.
    led->SetValue(4, Fx(8, 1.0f, 1.0f));
    float lowest = 1.0f;
    for (int tick = 0; tick < 34; ++tick) {
        led->Tick(0.025f);
        CArgument live;
        led->FillLiveValue(3, live);
        lowest = std::min(lowest, live.GetFloat());
        if (live.GetFloat() <= 0.0f) {
            EXPECT_EQ(owner.Level(0), 0) << "written black at and below 0";
        }
    }
    // Proves that the live value is not cut off at 0; the next check gives -1 as its lower limit.
    EXPECT_LT(lowest, -0.5f);
    EXPECT_GE(lowest, -1.0f);
}

TEST_F(UnitColourTest, NotificationsAndReportsPerAttribute)
{
    struct Row
    {
        const char* model;
        int32_t attribute;
        CArgument value;
        uint32_t notification; // 0: none
        int32_t reported;      // -1: none
    };
    // An attribute uses one of two ways to tell the owner: the dimmer and the mixed colours report
    // a value, while effects and wheels send a notification number. No row uses both.
    const Row rows[] = {
        {"LED RGBWAU", 3, F(0.5f), 0, 3},
        {"LED RGBWAU", 4, Fx(8, 0.5f, 0.5f), 504, -1},
        {"LED RGBWAU", 14, C({65535, 0, 0, 0, 0, 0, 0}), 0, 14},
        {"LED RGBWAU", 15, Fx(12, 0.5f, 0.5f), 515, -1},
        {"CMY Spot", 16, C({65535, 0, 0, 0, 0, 0, 0}), 0, 16},
        {"CMY Spot", 17, U(2), 517, -1},
        {"CMY Spot", 18, U(1), 518, -1},
    };
    for (const Row& row : rows) {
        auto unit = Make(row.model, nullptr);
        // Setting the unit up may leave records of its own, so they are cleared before the value
        // under test.
        owner.ClearRecords();
        unit->SetValue(row.attribute, row.value);
        EXPECT_EQ(owner.notified,
                  row.notification ? std::vector<uint32_t>{row.notification} : std::vector<uint32_t>{})
            << row.attribute;
        // Fatal on a wrong count, because the next lines read the first report.
        ASSERT_EQ(owner.reported.size(), row.reported < 0 ? 0u : 1u) << row.attribute;
        if (row.reported >= 0) {
            EXPECT_EQ(owner.reported[0].first, row.reported);
        }
        // The same value a second time must be silent both ways.
        owner.ClearRecords();
        unit->SetValue(row.attribute, row.value);
        EXPECT_TRUE(owner.notified.empty()) << row.attribute << ": unchanged";
        EXPECT_TRUE(owner.reported.empty()) << row.attribute << ": unchanged";
    }
    // Effect steps: 514 for the colour effect, 503 for the dimmer effect.
    auto led = Make("LED RGBWAU", nullptr);
    led->SetValue(15, Fx(12, 0.5f, 0.5f));
    led->SetValue(4, Fx(8, 0.5f, 0.5f));
    owner.ClearRecords();
    led->Tick(0.025f);
    // The lists are compared in order: in one tick the colour effect notifies before the dimmer
    // effect.
    EXPECT_EQ(owner.notified, (std::vector<uint32_t>{514, 503}));
}

TEST_F(UnitColourTest, TheShutterLinksTheFirstColourWheelOnItsChannel)
{
    auto spot = Make("CMY Spot", nullptr);
    CUnitShutter shutter(&owner, nullptr);
    // The spot's shutter has a channel that neither colour wheel uses, so this covers the case
    // without a match, in which the link stays null.
    shutter.SetWheel(rig.Wheel("CMY Spot", WheelPart::Shutter));
    shutter.SetColourLink(spot.get());
    EXPECT_EQ(shutter.GetColourWheelLink(), nullptr) << "the spot's colour wheels have channels of their own";
}

} // namespace

// The mixing bytes against a twin that writes them as a range pair each
// (WriteRangePair over every mixing function, in the same order) from the
// colour played, for layouts of coarse and fine ranges over whole, partial
// and downward spans, under virtual dimmer, master, blackout, a running
// rainbow and the highlight.
TEST_F(UnitColourTest, MixingBytesMatchWritingEveryRangePair)
{
    using Ranges = std::vector<CChannelFunction>;
    struct Layout
    {
        const char* what;
        Ranges ranges;
    };
    // A range is given as function, channel, first and last value. In the first layout blue, warm
    // white and UV have no fine range, so coarse-only and paired emitters are mixed. In the third,
    // filters and emitters both want channels 0 and 1, which makes the order of writing matter.
    // Green alone stays silent because an emitter range counts only if red, cold white, warm white
    // or UV has a coarse range as well.
    const Layout layouts[] = {
        {"seven emitters, fine ranges on odd spans",
         {{16, 0, 0, 255}, {17, 1, 10, 200}, {18, 2, 255, 0}, {19, 3, 0, 255}, {20, 4, 30, 40},
          {22, 5, 0, 255}, {23, 6, 0, 254}, {24, 7, 1, 255}, {26, 8, 0, 255}, {27, 9, 0, 255}, {28, 10, 200, 100}}},
        {"filters with fine ranges", {{30, 0, 0, 255}, {31, 1, 0, 255}, {32, 2, 255, 0}, {34, 3, 5, 250},
                                      {35, 4, 0, 255}}},
        {"filters and emitters sharing channels", {{30, 0, 0, 255}, {32, 1, 0, 255}, {16, 0, 0, 255},
                                                   {18, 1, 0, 127}, {20, 2, 0, 255}}},
        {"green alone writes nothing", {{18, 0, 0, 255}, {19, 1, 0, 255}}},
        {"a fine red without its coarse range", {{17, 0, 0, 255}, {22, 1, 0, 255}}},
    };
    const float dimmers[] = {1.0f, 0.5f, 0.3712f, 0.0f};
    const float masters[] = {1.0f, 0.6f};
    // A fixed seed gives the same colours on each run, so a failure can be repeated. The unsigned
    // arithmetic wraps by definition, and the shift leaves out the lowest bits.
    uint32_t seed = 12345;
    const auto next = [&seed] {
        seed = seed * 1103515245u + 12345u;
        return static_cast<uint16_t>(seed >> 8);
    };
    for (const Layout& layout : layouts) {
        // One unit goes through all 16 rounds of a layout, so whatever it keeps between outputs is
        // tested along with the result.
        CUnitColour unit(&owner, &master);
        for (const CChannelFunction& range : layout.ranges)
            unit.SetChannelFunction(range);
        // A copy of the ranges indexed from the first mixing function, so 16 lands at index 0.
        // Functions the layout does not name stay undefined, which the gates below test for.
        std::array<CChannelFunction, CUnitColour::kMixFunctionCount> held;
        for (const CChannelFunction& range : layout.ranges)
            held[static_cast<size_t>(range.GetFunction() - CUnitColour::kFirstMixFunction)] = range;
        const auto mix = [&held](int32_t function) -> const CChannelFunction& {
            return held[static_cast<size_t>(function - CUnitColour::kFirstMixFunction)];
        };
        for (int round = 0; round < 16; ++round) {
            std::array<uint16_t, 7> levels{};
            // Rounds 0 and 8 play white on all emitters, rounds 1 and 9 black, and the rest use
            // generated levels.
            for (uint16_t& level : levels)
                level = round % 8 == 0 ? 65535 : (round % 8 == 1 ? 0 : next());
            unit.SetValue(14, C(levels));
            // The second half runs a rainbow over the colour.
            if (round >= 8) {
                unit.SetValue(15, Fx(12, 1.0f, 0.7f));
                // The step grows with the round, from 0.2 seconds in round 8 to 0.375 in round 15,
                // so the rainbow is met at uneven phases.
                unit.Tick(0.025f * static_cast<float>(round));
            }
            // Rounds 3, 7, 11 and 15 are highlighted, two without and two with the rainbow.
            const bool highlight = round % 4 == 3;
            unit.SetHighlight(highlight);
            // Four dimmers, two masters and blackout off or on make 16 outputs per round, 256 per
            // layout.
            for (const float dimmer : dimmers)
                for (const float masterLevel : masters)
                    for (const bool blackout : {false, true}) {
                        master.level = masterLevel;
                        master.blackout = blackout;
                        unit.SetValue(3, F(dimmer));
                        // Setting the dimmer may write as well. Clearing afterwards leaves just
                        // the writes of one Output to compare.
                        owner.ClearRecords();
                        unit.Output();

                        DmxOwner twin;
                        CArgument live;
                        // The live value is the stored colour plus the rainbow at its present
                        // phase, so the twin need not run an effect of its own.
                        unit.FillLiveValue(14, live);
                        CColourValue colour = live.GetColour();
                        // The highlight replaces the colour by full red, green and blue, with the
                        // other emitters off.
                        if (highlight)
                            colour = C({65535, 65535, 65535, 0, 0, 0, 0}).GetColour();
                        // The coarse cyan range decides whether the filters are written at all.
                        // They take the complement of red, green and blue and no dimmer.
                        if (mix(30).IsDefined()) {
                            twin.WriteRangePair(mix(30), mix(31), 1.0f - colour.Fraction(CColourValue::Red));
                            twin.WriteRangePair(mix(32), mix(33), 1.0f - colour.Fraction(CColourValue::Green));
                            twin.WriteRangePair(mix(34), mix(35), 1.0f - colour.Fraction(CColourValue::Blue));
                        }
                        // Red, cold white, warm white or UV opens the emitter part; green, blue
                        // and amber are written in it but do not open it.
                        if (mix(16).IsDefined() || mix(22).IsDefined() || mix(24).IsDefined() ||
                            mix(28).IsDefined()) {
                            // The dimmer passes through the master first, which also brings it to
                            // 0 in a blackout. The highlight skips the scaling and so ignores
                            // both.
                            float level = dimmer;
                            master.ApplyMaster(level);
                            const CColourValue scaled = highlight ? colour : colour.Scaled(level);
                            for (int component = 0; component < CColourValue::kEmitterCount; ++component)
                                twin.WriteRangePair(mix(16 + 2 * component), mix(17 + 2 * component),
                                                    scaled.Fraction(static_cast<CColourValue::Component>(component)));
                        }
                        // The whole list is compared, so a missing, extra or reordered write fails
                        // even if the final bytes agree.
                        ASSERT_EQ(owner.writes, twin.writes)
                            << layout.what << ", round " << round << ", dimmer " << dimmer << ", master "
                            << masterLevel << (blackout ? ", blackout" : "") << (highlight ? ", highlight" : "");
                    }
        }
    }
}

// A mixing channel without a fine range takes its coarse byte from the
// 16-bit level directly: over every level, as an emitter and as a filter, on
// whole, partial and downward spans, it writes what WriteRangePair writes
// from the level's fraction.
TEST_F(UnitColourTest, CoarseOnlyBytesMatchTheRangePairOverEveryLevel)
{
    for (const bool complement : {false, true})
        for (uint32_t level = 0; level <= 65535; ++level) {
            const float fraction = static_cast<float>(level) / 65535.0f;
            // The complement is taken in float, just as the range pair gets it. At level 0 a
            // filter gets 1.0 and byte 255, at 65535 it gets 0.0 and byte 0; the integer shortcut
            // has to agree at all levels between as well.
            const uint32_t bits = LevelToRangeBits(complement ? 1.0f - fraction : fraction);
            ASSERT_EQ(CUnitColour::CoarseByteOfLevel(static_cast<uint16_t>(level), complement),
                      static_cast<int>(bits >> 8))
                << "level " << level << (complement ? " as a filter" : "");
        }

    struct Layout
    {
        const char* what;
        std::vector<CChannelFunction> ranges;
        CColourValue::Component component;
        bool filter;
    };
    // The range under test comes last and lies on channel 0. The ranges on channel 1 are there so
    // that the emitter or filter part is written: amber or yellow alone would not open it.
    const Layout layouts[] = {
        {"red on a whole span", {{16, 0, 0, 255}}, CColourValue::Red, false},
        {"amber on a partial span", {{16, 1, 0, 255}, {26, 0, 10, 200}}, CColourValue::Amber, false},
        {"UV on a downward span", {{16, 1, 0, 255}, {28, 0, 255, 3}}, CColourValue::Uv, false},
        {"cyan on a whole span", {{30, 0, 0, 255}}, CColourValue::Red, true},
        {"yellow on a partial span", {{30, 1, 0, 255}, {34, 0, 7, 250}}, CColourValue::Blue, true},
    };
    for (const Layout& layout : layouts) {
        CUnitColour unit(&owner, nullptr);
        for (const CChannelFunction& range : layout.ranges)
            unit.SetChannelFunction(range);
        const CChannelFunction& range = layout.ranges.back();
        for (uint32_t level = 0; level <= 65535; ++level) {
            std::array<uint16_t, 7> levels{};
            levels[static_cast<size_t>(layout.component)] = static_cast<uint16_t>(level);
            owner.ClearRecords();
            // At level 0 the colour equals the black a new unit holds, so setting it is no change;
            // the explicit Output writes the byte even then.
            unit.SetValue(14, C(levels));
            unit.Output();
            // What WriteRangePair writes on the coarse range.
            const float fraction = static_cast<float>(level) / 65535.0f;
            // For yellow on 7..250, level 0 closes the filter at 250 and level 65535 opens it at
            // 7. On the downward span the same formula runs from 255 to 3.
            const int expected = LevelToRangeValue(true, range.GetMin(), range.GetMax(),
                                                   layout.filter ? 1.0f - fraction : fraction);
            ASSERT_EQ(owner.Level(0), expected) << layout.what << ", level " << level;
        }
    }
}

// Of the unit's two effects, one may rest while the other moves: the resting
// one is left out of the tick. Each row runs a unit beside a reference whose
// resting effect is a shape of size 0 instead (it runs every tick and adds
// nothing): every channel and both live values must be the same each tick.
// The last row takes the dimmer's effect away while the rainbow runs: from
// the next tick on the unit plays as one that never had it.
TEST_F(UnitColourTest, AnEffectAtRestIsLeftOutOfTheTickAndTheOtherPlaysTheSame)
{
    struct Row
    {
        const char* what;
        CArgument colourFx;
        CArgument dimmerFx;
        CArgument referenceColourFx;
        CArgument referenceDimmerFx;
        // Before the effect of the dimmer is taken away at tick 10.
        bool removeDimmerFx;
    };
    // No shape, speed or size: setting this takes an effect away.
    const CArgument none = Fx(0, 0.0f, 0.0f);
    const Row rows[] = {
        {"a rainbow beside a dimmer at rest", Fx(12, 1.0f, 1.0f), none, Fx(12, 1.0f, 1.0f), Fx(8, 1.0f, 0.0f), false},
        {"a dimmer sinus beside a colour at rest", none, Fx(8, 0.7f, 0.5f), Fx(12, 1.0f, 0.0f), Fx(8, 0.7f, 0.5f),
         false},
        {"both moving", Fx(12, 0.4f, 0.8f, 0.25f), Fx(8, 0.7f, 0.5f), Fx(12, 0.4f, 0.8f, 0.25f), Fx(8, 0.7f, 0.5f),
         false},
        {"the dimmer's effect taken away while the rainbow runs", Fx(12, 1.0f, 1.0f), Fx(8, 0.7f, 0.5f),
         Fx(12, 1.0f, 1.0f), none, true},
    };
    for (const Row& row : rows) {
        // The reference needs its own owner, or both units would write to one set of channels and
        // the comparison would always hold.
        DmxOwner referenceOwner;
        auto unit = Make("LED RGBWAU", nullptr);
        auto reference = std::make_unique<CUnitColour>(&referenceOwner, nullptr);
        CPersWheel* mix = rig.Wheel("LED RGBWAU", WheelPart::ColourMix);
        ASSERT_NE(mix, nullptr);
        // Make would tie the unit to the fixture's owner, so the reference gets its ranges by
        // hand, in the same order.
        for (int function = 16; function <= 35; ++function)
            reference->SetChannelFunction(mix->GetChannelFunction(function, 0));
        for (auto* played : {unit.get(), reference.get()}) {
            played->SetValue(14, C({40000, 20000, 0, 0, 0, 0, 0}));
            played->SetValue(3, F(0.6f));
        }
        unit->SetValue(15, row.colourFx);
        unit->SetValue(4, row.dimmerFx);
        reference->SetValue(15, row.referenceColourFx);
        reference->SetValue(4, row.referenceDimmerFx);
        for (int tick = 0; tick < 60; ++tick) {
            // The effect goes away before tick 10 runs, so tick 10 is the first one both units
            // must play alike.
            if (row.removeDimmerFx && tick == 10)
                unit->SetValue(4, none);
            unit->Tick(0.025f);
            reference->Tick(0.025f);
            // Until then the units rightly differ, one having a dimmer effect and the other none.
            // The reference is still ticked, which keeps the two rainbows in step.
            if (row.removeDimmerFx && tick < 10)
                continue;
            for (int32_t channel = 0; channel < 7; ++channel)
                ASSERT_EQ(owner.Level(channel), referenceOwner.Level(channel))
                    << row.what << ", tick " << tick << ", channel " << channel;
            // Equal bytes can hide small differences in level, so the live dimmer and live colour
            // are compared too.
            for (int32_t attribute : {3, 14}) {
                CArgument live;
                CArgument referenceLive;
                unit->FillLiveValue(attribute, live);
                reference->FillLiveValue(attribute, referenceLive);
                ASSERT_FALSE(CArgument::Differs(live, referenceLive))
                    << row.what << ", tick " << tick << ", attribute " << attribute;
            }
        }
        // The moving effect still changed the bytes along the way.
        owner.ClearLevels();
        unit->Tick(0.025f);
        EXPECT_NE(owner.Level(0), -1) << row.what << ": a moving effect writes its channels every tick";
        owner.ClearRecords();
    }
}

namespace {

// A change of the dimmer's effect at a tick, then the tick.
struct DimmerFxStep
{
    // The effect is set just before the tick of this number runs.
    int tick;
    CArgument effect;
};

// The unit keeps whether its dimmer's effect rests instead of asking the
// phase at every tick. The reference asks nothing: a phase of its own takes
// every effect the unit is given and runs at every tick. The unit's live
// dimmer and its bytes must follow the reference's contribution at every
// tick, and the unit must rest exactly when the reference's phase would.
TEST_F(UnitColourTest, ADimmerEffectPlaysAsAPhaseRunAtEveryTickWhateverItsChanges)
{
    const CArgument none = Fx(0, 0.0f, 0.0f);
    struct Row
    {
        const char* what;
        std::vector<DimmerFxStep> steps;
    };
    // The rows aim at moments where a kept answer could go stale: a start from rest, a size or
    // speed changed on the way, the same effect sent twice, a size without a shape, and a NaN
    // speed followed by a normal one.
    const Row rows[] = {
        {"a sinus started on a resting unit, then taken away",
         {{5, Fx(8, 0.7f, 0.5f)}, {40, none}}},
        {"the size changed, the speed brought to 0, then moving again",
         {{0, Fx(8, 0.7f, 0.5f)}, {10, Fx(8, 0.7f, 0.25f)}, {20, Fx(8, 0.0f, 0.25f)}, {30, Fx(8, 1.5f, 0.25f)}}},
        {"no shape at a size, the same effect again, then another size",
         {{0, Fx(0, 0.0f, 0.3f)}, {8, Fx(0, 0.0f, 0.3f)}, {16, Fx(0, 0.0f, 0.6f)}, {24, Fx(8, 0.5f, 0.6f)},
          {32, Fx(0, 0.5f, 0.6f)}, {40, none}}},
        {"shapes swapped while running, at an offset, and a speed that is no number",
         {{0, Fx(10, 0.9f, 0.8f, 0.25f)}, {12, Fx(9, 0.9f, 0.8f, 0.25f)}, {24, Fx(8, std::nanf(""), 0.8f)},
          {36, Fx(8, 0.9f, 0.8f)}}},
    };
    for (const Row& row : rows) {
        owner.ClearLevels();
        auto unit = Make("LED RGBWAU", nullptr);
        unit->SetValue(14, C({40000, 20000, 0, 0, 0, 0, 0}));
        unit->SetValue(3, F(0.6f));
        CEffectPhase reference(ArgumentKind::Float);
        // The phase works on the effect passed to it and does not replace this variable itself
        // except through TakeEffect, so it has to outlive the ticks. It starts empty, like the
        // dimmer effect of a new unit.
        CFxValue held;
        for (int tick = 0; tick < 60; ++tick) {
            for (const DimmerFxStep& step : row.steps) {
                if (step.tick != tick)
                    continue;
                unit->SetValue(4, step.effect);
                // The new effect is taken before Run, in the same order as the unit gets it, so
                // both start it on the same tick.
                reference.TakeEffect(step.effect.GetShape(), held);
            }
            unit->Tick(0.025f);
            // Runs without asking whether the effect rests; that question is the shortcut under
            // test.
            reference.Run(held, 0.025f, nullptr);

            const float sum = 0.6f + reference.GetContributionFloat();
            // A contribution of 0.5 would give 1.1 and be held to 1.0.
            const float expected = sum < -1.0f ? -1.0f : (sum > 1.0f ? 1.0f : sum);
            CArgument live;
            unit->FillLiveValue(3, live);
            // Compared exactly, not within a tolerance. Since NaN equals nothing, this also shows
            // that a NaN speed does not reach the live dimmer.
            ASSERT_EQ(live.GetFloat(), expected) << row.what << ", tick " << tick;
            // Green (a coarse channel alone) at 20000 under that level, as
            // Output scales it.
            CColourValue colour = Colour({40000, 20000, 0, 0, 0, 0, 0});
            // Scales by the sum before the limit above. With no contribution 20000 becomes about
            // 12000, and 12000 / 256 gives the coarse byte 46.
            colour.ScaleInPlace(0.6f + reference.GetContributionFloat());
            ASSERT_EQ(owner.Level(1), CUnitColour::CoarseByteOfLevel(colour.GetComponent(CColourValue::Green), false))
                << row.what << ", tick " << tick;
            // Resting too early would freeze the dimmer, and resting too late would cost needless
            // work without a wrong byte, so the state itself is compared as well.
            ASSERT_EQ(unit->Rests(), reference.Rests(held)) << row.what << ", tick " << tick;
        }
    }
}

} // namespace
