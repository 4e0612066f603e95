/*
 * Checks the bytes an intensity unit puts out for its dimmer, and who wins when a shutter or a
 * gobo wheel sits on the same DMX channel. Dimmer level, grand master, blackout, forced zero,
 * highlight and effect all feed one output, which the recording owner captures as levels and
 * writes. Sharing tests link the units first, set their values, and run the intensity output last,
 * since the level left on the channel is what counts. The remaining tests cover effect ticks and
 * which changes are reported or notified.
 */
#include "engine/units/UnitIntensity.h"

#include "UnitRig.h"
#include "engine/units/UnitGobo.h"
#include "engine/units/UnitShutter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

using namespace unittest;

namespace {

// Control numbers of the coarse and fine dimmer ranges that Make looks up on the wheel.
constexpr int kControl = 4;
constexpr int kControlLsb = 5;

using Bytes = std::vector<std::pair<int32_t, int>>;

// Master and owner are members, so they outlive the units, which a test creates locally and which
// hold pointers to both. Tests change the master's level and blackout directly.
class UnitIntensityTest : public ::testing::Test
{
protected:
    // An intensity unit over the dimmer wheel of a model, with its ranges.
    std::unique_ptr<CUnitIntensity> Make(const std::string& model)
    {
        auto unit = std::make_unique<CUnitIntensity>(&owner, &master);
        // The ranges are handed over one by one. A unit that never gets a coarse range supports no
        // attribute, as a later test shows.
        for (const CChannelFunction& range : FirstRanges(rig.Wheel(model, WheelPart::Dimmer), {kControl, kControlLsb}))
            unit->SetChannelFunction(range);
        return unit;
    }

    void ExpectBytes(const Bytes& bytes, const std::string& what)
    {
        for (const auto& [offset, level] : bytes)
            EXPECT_EQ(owner.Level(offset), level) << what << " at channel offset " << offset;
    }

    PersonalityRig rig;
    DmxOwner owner;
    TestMaster master;
};

TEST_F(UnitIntensityTest, LevelHighlightMasterAndBlackoutOnA16BitDimmer)
{
    ASSERT_NE(rig.Wheel("CMY Spot", WheelPart::Dimmer), nullptr);
    struct Row
    {
        const char* what;
        float dimmer;
        bool forceZero;
        bool highlight;
        float masterLevel;
        bool blackout;
        Bytes bytes;
    };
    // The level is a 16-bit number split over two channels. Half is 0.5 * 65535, cut to 32767,
    // which is 127 * 256 + 255. With the master at a half it becomes 0.25 * 65535, cut to 16383,
    // which is 63 * 256 + 255. The fine byte therefore stays 255 while the coarse one halves.
    const Row rows[] = {
        {"half: 32767 is 127 and 255", 0.5f, false, false, 1.0f, false, {{0, 127}, {1, 255}}},
        {"full", 1.0f, false, false, 1.0f, false, {{0, 255}, {1, 255}}},
        {"off", 0.0f, false, false, 1.0f, false, {{0, 0}, {1, 0}}},
        {"above full is held", 1.5f, false, false, 1.0f, false, {{0, 255}, {1, 255}}},
        {"below off is held", -1.0f, false, false, 1.0f, false, {{0, 0}, {1, 0}}},
        {"grand master halves a half", 0.5f, false, false, 0.5f, false, {{0, 63}, {1, 255}}},
        {"blackout", 1.0f, false, false, 1.0f, true, {{0, 0}, {1, 0}}},
        {"shutter attribute forces 0", 1.0f, true, false, 1.0f, false, {{0, 0}, {1, 0}}},
        {"highlight is full", 0.2f, false, true, 1.0f, false, {{0, 255}, {1, 255}}},
        {"highlight beats master, blackout and force", 0.0f, true, true, 0.3f, true, {{0, 255}, {1, 255}}},
    };
    for (const Row& row : rows) {
        owner.ClearLevels();
        auto unit = Make("CMY Spot");
        // Master settings carry over from row to row, so each row sets both of them before the
        // unit computes its output.
        master.level = row.masterLevel;
        master.blackout = row.blackout;
        unit->SetValue(5, B(row.forceZero));
        unit->SetValue(3, F(row.dimmer));
        unit->SetHighlight(row.highlight);
        unit->Output();
        ExpectBytes(row.bytes, row.what);
    }
}

TEST_F(UnitIntensityTest, ForceZeroStoresAndReportsTheDimmerWithoutWriting)
{
    auto unit = Make("CMY Spot");
    // While attribute 5 forces zero, a new dimmer value is still stored and reported, so it is
    // there once the force ends, but the channel is left alone.
    unit->SetValue(5, B(true));
    owner.ClearRecords();
    unit->SetValue(3, F(0.7f));
    EXPECT_TRUE(owner.writes.empty());
    ASSERT_EQ(owner.reported.size(), 1u);
    EXPECT_EQ(owner.reported[0].first, 3);
    EXPECT_FLOAT_EQ(owner.reported[0].second.GetFloat(), 0.7f);
    EXPECT_FLOAT_EQ(unit->GetValue(3).GetFloat(), 0.7f);
}

TEST_F(UnitIntensityTest, WithoutCoarseRangeNothingIsSupportedOrWrittenButValuesAreKept)
{
    // Neither ranges nor a master are given here, so output has to cope with a null master and no
    // channel.
    CUnitIntensity unit(&owner, nullptr);
    unit.SetValue(3, F(0.4f));
    unit.Output();
    EXPECT_TRUE(owner.writes.empty());
    for (int32_t attribute : {3, 4, 5, 11})
        EXPECT_FALSE(unit.Supports(attribute)) << attribute;
    EXPECT_FLOAT_EQ(unit.GetValue(3).GetFloat(), 0.4f);
    EXPECT_FALSE(unit.HasChannels());

    auto spot = Make("CMY Spot");
    for (int32_t attribute : {3, 4, 5, 11})
        EXPECT_TRUE(spot->Supports(attribute)) << attribute;
    EXPECT_FALSE(spot->Supports(12));
    EXPECT_TRUE(spot->HasChannels());
    // The set starts with foreign entries to show that the call replaces its content rather than
    // adding to it. Only the coarse channel 0 comes back, although this dimmer also has a fine
    // byte on channel 1.
    std::set<int32_t> offsets{7, 8};
    spot->GetChannelOffsets(offsets);
    EXPECT_EQ(offsets, (std::set<int32_t>{0}));
}

// The dimmer and the shutter on one channel: dimmer 0..200, then Closed,
// On (which a shutter wheel keeps as a second closing range), Linear, Pulse
// and Random, and an idle span 251..255.
TEST_F(UnitIntensityTest, SharedDimmerAndShutterChannel)
{
    ASSERT_NE(rig.Wheel("Dimmer Strobe", WheelPart::Shutter), nullptr);
    struct Row
    {
        const char* what;
        float dimmer;
        bool closed;
        float linear;
        float pulse;
        float random;
        bool highlight;
        bool blackout;
        int channel;
    };
    // Expected levels show which range won. The dimmer tops out at 200, not 255. A strobe of 0.2
    // gives 214 and 0.5 gives 220, so the linear range starts near 210 and spans about twenty
    // levels. Strobe and closing override the dimmer, linear goes before pulse, and highlight
    // returns the channel to the dimmer's top at 200.
    const Row rows[] = {
        {"full, open: the dimmer's top", 1.0f, false, 0, 0, 0, false, false, 200},
        {"below full: the dimmer, idle not written after", 0.5f, false, 0, 0, 0, false, false, 99},
        {"full with linear strobe: the strobe", 1.0f, false, 0.5f, 0, 0, false, false, 220},
        {"below full with strobe: still the strobe", 0.99f, false, 0.5f, 0, 0, false, false, 220},
        {"closed: the first closing range's minimum", 0.5f, true, 0, 0, 0, false, false, 201},
        {"pulse", 0.5f, false, 0, 1.0f, 0, false, false, 240},
        {"random", 0.5f, false, 0, 0, 0.5f, false, false, 245},
        {"linear wins over pulse", 1.0f, false, 0.2f, 0.7f, 0, false, false, 214},
        {"highlight opens a closed shutter at full level", 0.3f, true, 0, 0, 0, true, false, 200},
        {"blackout", 1.0f, false, 0, 0, 0, false, true, 0},
    };
    for (const Row& row : rows) {
        owner.ClearLevels();
        auto intensity = Make("Dimmer Strobe");
        CUnitShutter shutter(&owner, &master);
        shutter.SetWheel(rig.Wheel("Dimmer Strobe", WheelPart::Shutter));
        // Both directions are linked, because each unit has to know about the other to decide who
        // may write the common channel. The asserts that follow stop the test if sharing was not
        // recognised; otherwise the rows would be measuring two independent units.
        intensity->SetShutterLink(&shutter);
        shutter.SetIntensityLink(intensity.get());
        ASSERT_TRUE(intensity->SharesWithShutter());
        ASSERT_EQ(shutter.GetIntensityLink(), intensity.get());
        master.blackout = row.blackout;
        intensity->SetValue(3, F(row.dimmer));
        // The closing value goes to the shutter unit here, not to the intensity unit as in the
        // tests without a shutter.
        shutter.SetValue(5, B(row.closed));
        shutter.SetValue(11, F(row.linear));
        shutter.SetValue(12, F(row.pulse));
        shutter.SetValue(13, F(row.random));
        shutter.SetHighlight(row.highlight);
        intensity->SetHighlight(row.highlight);
        // The sub-fixture outputs the shutter before the intensity.
        owner.ClearRecords();
        // Both outputs target channel 0, so the later one could overwrite the earlier. The
        // intensity must leave a strobe or closed level in place and write its own level when the
        // shutter is open and idle.
        shutter.Output();
        intensity->Output();
        EXPECT_EQ(owner.Level(0), row.channel) << row.what;
        // Below full and open: the idle span never follows the dimmer level.
        if (row.dimmer < 1.0f && !row.closed && row.linear == 0 && row.pulse == 0 && row.random == 0 &&
            !row.highlight) {
            // The recorded writes are searched, not just the final level: a passing 251 followed
            // by 99 would look right at the end, yet the fixture could have received the idle
            // value in between. Records have the form offset=level.
            for (const std::string& write : owner.writes)
                EXPECT_NE(write, "0=251") << row.what;
        }
    }
}

TEST_F(UnitIntensityTest, AGoboOnTheDimmerChannelShowsOnlyAtFullLevel)
{
    CPersWheel* goboWheel = rig.Wheel("Dimmer Gobo", WheelPart::Gobo);
    ASSERT_NE(goboWheel, nullptr);
    struct Row
    {
        const char* what;
        float dimmer;
        uint32_t slot;
        bool highlight;
        int channel;
    };
    // Dimmer and gobo split the channel: the dimmer ends at 127 and the slots begin at 128, so the
    // star is 128 + 10 = 138. One channel cannot carry both, so the gobo gives way below full
    // level. With the open gobo the dimmer's 127 is used rather than the open slot's 128, except
    // in highlight.
    const Row rows[] = {
        {"full, star: the gobo", 1.0f, 1, false, 138},
        {"below full, star: the dimmer", 0.5f, 1, false, 63},
        {"full, open gobo: the dimmer", 1.0f, 0, false, 127},
        {"highlight: the gobo wheel's own highlight, the open slot", 0.2f, 1, true, 128},
    };
    for (const Row& row : rows) {
        owner.ClearLevels();
        auto intensity = Make("Dimmer Gobo");
        CUnitGobo gobo(&owner, rig.gobos.get());
        gobo.AddWheel(goboWheel);
        intensity->SetGoboLink(&gobo);
        ASSERT_TRUE(intensity->SharesWithGobo());
        gobo.SetValue(27, U(row.slot));
        intensity->SetValue(3, F(row.dimmer));
        gobo.SetHighlight(row.highlight);
        intensity->SetHighlight(row.highlight);
        // The gobo has written its slot already when its value was set, so this call decides
        // whether that level stands or the dimmer replaces it.
        intensity->Output();
        EXPECT_EQ(owner.Level(0), row.channel) << row.what;
    }
}

TEST_F(UnitIntensityTest, SinusEffectSwingsTheLevelAndHoldsOnBreak)
{
    auto unit = Make("CMY Spot");
    unit->SetValue(3, F(0.5f));
    unit->SetValue(4, Fx(8, 1.0f, 0.5f));
    // The extremes start reversed so that the first tick replaces both.
    int lowest = 255;
    int highest = 0;
    // Forty ticks of 0.025 make one second, enough for the swing around 0.5 to come close to both
    // ends. The limits 2 and 253 leave room for ticks that fall beside the exact peak.
    for (int tick = 0; tick < 40; ++tick) {
        unit->Tick(0.025f);
        lowest = std::min(lowest, owner.Level(0));
        highest = std::max(highest, owner.Level(0));
    }
    EXPECT_LE(lowest, 2);
    EXPECT_GE(highest, 253);
    EXPECT_GE(unit->GetValue(3).GetFloat(), 0.5f) << "the stored dimmer has no effect in it";

    // During a break the effect freezes where it is: level and contribution keep their last values
    // and nothing is notified, however many ticks arrive.
    owner.onBreak = true;
    const int held = owner.Level(0);
    const float live = unit->GetEffectContribution();
    owner.ClearRecords();
    for (int tick = 0; tick < 10; ++tick)
        unit->Tick(0.025f);
    EXPECT_EQ(owner.Level(0), held);
    EXPECT_EQ(unit->GetEffectContribution(), live);
    EXPECT_TRUE(owner.notified.empty());
}

TEST_F(UnitIntensityTest, DimmerAndShutterAreReportedTheEffectIsNotified)
{
    struct Row
    {
        int32_t attribute;
        CArgument value;
        uint32_t notification; // 0: none
        int32_t reported;      // -1: none
    };
    // Attributes 3 and 5 go through the owner's report and produce no notification. The effect,
    // attribute 4, does the opposite and notifies 500 plus its number.
    const Row rows[] = {{3, F(0.6f), 0, 3}, {4, Fx(8, 0.5f, 0.5f), 504, -1}, {5, B(true), 0, 5}};
    for (const Row& row : rows) {
        auto unit = Make("CMY Spot");
        owner.ClearRecords();
        unit->SetValue(row.attribute, row.value);
        EXPECT_EQ(owner.notified, row.notification ? std::vector<uint32_t>{row.notification} : std::vector<uint32_t>{})
            << row.attribute;
        ASSERT_EQ(owner.reported.size(), row.reported < 0 ? 0u : 1u) << row.attribute;
        if (row.reported >= 0) {
            EXPECT_EQ(owner.reported[0].first, row.reported);
        }
        owner.ClearRecords();
        unit->SetValue(row.attribute, row.value);
        EXPECT_TRUE(owner.notified.empty()) << row.attribute << ": unchanged";
        EXPECT_TRUE(owner.reported.empty()) << row.attribute << ": unchanged";
        EXPECT_TRUE(owner.writes.empty()) << row.attribute << ": unchanged";
    }
    // A new effect shows from the next tick, which notifies 503.
    auto unit = Make("CMY Spot");
    unit->SetValue(3, F(0.5f));
    owner.ClearRecords();
    unit->SetValue(4, Fx(8, 0.5f, 0.5f));
    EXPECT_TRUE(owner.writes.empty());
    unit->Tick(0.025f);
    // The order matters: 504 comes from setting the effect, 503 from the tick that first moves the
    // dimmer.
    EXPECT_EQ(owner.notified, (std::vector<uint32_t>{504, 503}));
    EXPECT_FALSE(owner.writes.empty());
}

TEST_F(UnitIntensityTest, EffectValuesFromOutsideAreHeldToRange)
{
    auto unit = Make("CMY Spot");
    CFxValue wild;
    // The value area as a macro may carry it: speed 1000, offset infinite.
    struct Raw
    {
        int32_t shape;
        float speed, size, offset;
    } raw{8, 1000.0f, 1.0f, INFINITY};
    static_assert(sizeof raw == sizeof wild);
    // Copying raw bytes puts in values without going through the type's own interface. The size
    // check above guards against the two layouts drifting apart in length.
    std::memcpy(static_cast<void*>(&wild), &raw, sizeof raw);
    unit->SetValue(4, CArgument::CArgumentOfShape(wild));
    const CFxValue held = unit->GetValue(4).GetShape();
    // Speed 1000 is held to 1, while an infinite offset becomes 0, since no meaningful position
    // can be derived from it.
    EXPECT_EQ(held.GetSpeed(), 1.0f);
    EXPECT_EQ(held.GetOffset(), 0.0f);
    for (int tick = 0; tick < 100; ++tick)
        unit->Tick(0.025f);
    EXPECT_GE(owner.Level(0), 0);
}

} // namespace
