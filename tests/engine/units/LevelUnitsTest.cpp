/*
 * Drives the units for single levels, switches, blades, custom channels and the iris on fixture
 * models, and compares an owner's log line by line. A unit gets its owner first, then a wheel,
 * then values; the log holds channel writes as "channel=byte" and notifications as "N" plus a
 * number, in the order they came. Taking the log also empties it, so a check sees just what
 * happened since the previous take, and a forgotten take spills into the next comparison. Some
 * tables use a fresh unit per row, others run their rows on one unit, where a row depends on those
 * before it.
 */
#include "UnitTestSupport.h"
#include "engine/units/DmxConversion.h"
#include "engine/units/UnitBarrel.h"
#include "engine/units/UnitCustom.h"
#include "engine/units/UnitFrame.h"
#include "engine/units/UnitFrost.h"
#include "engine/units/UnitIris.h"
#include "engine/units/UnitLinear.h"
#include "engine/units/UnitPrism.h"
#include "utils/fixtures/AttributeFeatures.h"
#include "utils/time/Frame.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>

using unittest::Lines;
using unittest::LogOwner;
using unittest::Personalities;

namespace {

// A missing wheel is reported but is not fatal: the null pointer is still returned and the test
// goes on with it. The instance n tells apart several wheels of the same part.
CPersWheel* WheelOf(const char* model, uint32_t part, uint32_t n = 0)
{
    CPersWheel* wheel = Personalities().Wheel(model, part, n);
    EXPECT_NE(wheel, nullptr) << model << " part " << part;
    return wheel;
}

CArgument Level(float x)
{
    return CArgument::CArgumentOfFloat(x);
}

} // namespace

// "Level Spot": focus 16 bits on 0/1, zoom 2, CTC 3 running 255..0, fog 4,
// fan 5, each "Control" only.
TEST(LevelUnitsTest, LinearUnitsHoldTheirLevelToZeroToOne)
{
    struct Case
    {
        int32_t attribute;
        uint32_t part;
        float value;
        Lines written;
        float stored;
    };
    // Fractions are cut, not rounded: 0.5 * 65535 gives 32767 = 127 * 256 + 255, so channel 0 gets
    // 127 and its fine channel 255. On the falling CTC range 0.25 is 63 whole steps, 255 - 63 =
    // 192. Both -0.3 and NaN end as 0, which a new unit already stores, so there is neither a
    // write nor a notification.
    const Case cases[] = {
        {Feature::Focus, WheelPart::Focus, 0.5f, {"0=127", "1=255", "N508"}, 0.5f},
        {Feature::Focus, WheelPart::Focus, 1.7f, {"0=255", "1=255", "N508"}, 1.0f},
        {Feature::Focus, WheelPart::Focus, -0.3f, {}, 0.0f},
        {Feature::Focus, WheelPart::Focus, std::numeric_limits<float>::quiet_NaN(), {}, 0.0f},
        {Feature::Zoom, WheelPart::Zoom, 0.5f, {"2=127", "N509"}, 0.5f},
        {Feature::Ctc, WheelPart::Ctc, 0.25f, {"3=192", "N526"}, 0.25f},
        {Feature::Fog, WheelPart::Fog, 1.0f, {"4=255", "N544"}, 1.0f},
        {Feature::Fan, WheelPart::Fan, 0.1f, {"5=25", "N545"}, 0.1f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.attribute) + " = " + std::to_string(c.value));
        // A new owner and unit per row start from a stored 0; a shared unit would make "no change"
        // depend on the previous row.
        LogOwner owner;
        CUnitLinear unit(&owner, c.attribute);
        unit.SetWheel(WheelOf("Level Spot", c.part));
        EXPECT_TRUE(owner.Take().empty()) << "setting the wheel writes nothing";
        unit.SetValue(c.attribute, Level(c.value));
        EXPECT_EQ(owner.Take(), c.written);
        EXPECT_FLOAT_EQ(unit.GetValue(c.attribute).GetFloat(), c.stored);
        EXPECT_TRUE(unit.Supports(c.attribute));
        EXPECT_FALSE(unit.Supports(c.attribute + 1));
    }
}

TEST(LevelUnitsTest, LinearKeepsAHeldLevelAndAnswersForItsChannels)
{
    LogOwner owner;
    CUnitLinear focus(&owner, Feature::Focus);
    focus.SetValue(Feature::Focus, Level(0.5f));
    EXPECT_EQ(owner.Take(), Lines{"N508"}) << "no wheel: stored and notified, nothing written";
    // The unit still stores 0.5 here. Setting the wheel must not write it out, or 0=127 and 1=255
    // would turn up in the next comparison.
    focus.SetWheel(WheelOf("Level Spot", WheelPart::Focus));
    focus.SetValue(Feature::Focus, Level(1.7f));
    EXPECT_EQ(owner.Take(), (Lines{"0=255", "1=255", "N508"}));
    // The limit is applied before the comparison with the stored level. In the other order 1.2
    // against 1.0 would count as a change and be written again.
    focus.SetValue(Feature::Focus, Level(1.2f));
    EXPECT_TRUE(owner.Take().empty()) << "1.2 is held to the stored 1.0";
    EXPECT_TRUE(focus.UsesChannel(1));
    EXPECT_FALSE(focus.UsesChannel(2));
    // Channel 2 is this model's zoom, but a unit knows its channels through its wheel and claims
    // none without one.
    EXPECT_FALSE(CUnitLinear(&owner, Feature::Zoom).UsesChannel(2)) << "no wheel";
}

// "Prism Spot": the frost's "On" 200..255 lies on the prism's slot channel 0.
TEST(LevelUnitsTest, FrostSwitchWithoutControlAndTheSharedPrism)
{
    LogOwner owner;
    CUnitFrost frost(&owner);
    // Unlike the linear unit, the frost drops a value that arrives before its wheel, without even
    // a notification.
    frost.SetValue(Feature::Frost, Level(0.7f));
    EXPECT_TRUE(owner.Take().empty()) << "ignored without a wheel";
    // Setting the wheel outputs at once, here the off state as 0 on channel 0.
    frost.SetWheel(WheelOf("Prism Spot", WheelPart::Frost));
    EXPECT_EQ(owner.Take(), Lines{"0=0"});

    CUnitPrism prism(&owner, WheelOf("Prism Spot", WheelPart::Prism));
    struct Step
    {
        const char* what;
        std::function<void()> act;
        Lines written;
        float level;
    };
    // The steps share one frost and one prism, so each starts from the state the previous one
    // left. The stored level is 0.0 or 1.0 rather than the value given; the switch point lies
    // between 0.3 and 0.6.
    const std::vector<Step> steps = {
        {"0.3 stores 0.0 and still outputs and notifies", [&] { frost.SetValue(Feature::Frost, Level(0.3f)); },
         {"0=0", "N510"}, 0.0f},
        {"0.6 stores 1.0 and writes On", [&] { frost.SetValue(Feature::Frost, Level(0.6f)); }, {"0=200", "N510"},
         1.0f},
        {"off again", [&] { frost.SetValue(Feature::Frost, Level(0.0f)); }, {"0=0", "N510"}, 0.0f},
        {"the prism is linked and set to 3 facets",
         [&] {
             // From here on the frost knows the prism on channel 0. While it is off it holds back,
             // since its 0 would wipe out the prism's 10. When it goes on, the prism steps back
             // first and the frost's 200 follows, because the last byte written to a shared
             // channel is the one that stays.
             frost.LinkPrism(&prism);
             prism.SetValue(Feature::Prism, CArgument::CArgumentOfUnsigned(3));
         },
         {"1=0", "3=0", "4=0", "0=10", "N536"}, 0.0f},
        {"frost at 0 leaves the channel to the prism", [&] { frost.Output(); }, {}, 0.0f},
        {"frost on takes the prism to 1 facet first", [&] { frost.SetValue(Feature::Frost, Level(0.8f)); },
         {"1=0", "0=0", "3=0", "4=0", "N536", "0=200", "N510"}, 1.0f},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        step.act();
        EXPECT_EQ(owner.Take(), step.written);
        EXPECT_FLOAT_EQ(frost.GetValue(Feature::Frost).GetFloat(), step.level);
    }
    EXPECT_EQ(frost.GetPrismLink(), &prism);
    EXPECT_TRUE(frost.UsesChannel(0));
    // Channel 1 belongs to the prism; the link does not make it one of the frost's.
    EXPECT_FALSE(frost.UsesChannel(1));
    frost.ClearLinks();
    EXPECT_EQ(frost.GetPrismLink(), nullptr);

    // This frost sits on channels 8 and 9, the prism on 0, 1, 3 and 4, so the link is turned down
    // and stays null.
    CUnitFrost apart(&owner);
    apart.SetWheel(WheelOf("Level Spot", WheelPart::Frost));
    apart.LinkPrism(&prism);
    EXPECT_EQ(apart.GetPrismLink(), nullptr) << "shares no channel";
}

TEST(LevelUnitsTest, FrostOnControlChannelsStoresAsSetAndWritesHeld)
{
    struct Step
    {
        float value;
        Lines written;
    };
    // The limits 0 and 1 apply to the bytes alone: 1.5 goes out as 255 and 255, yet GetValue gives
    // back 1.5. Code that reads a stored frost level must be ready for values outside 0..1.
    const Step steps[] = {
        {0.5f, {"8=127", "9=255", "N510"}},
        {1.5f, {"8=255", "9=255", "N510"}},
        {-0.5f, {"8=0", "9=0", "N510"}},
    };
    LogOwner owner;
    CUnitFrost frost(&owner);
    frost.SetWheel(WheelOf("Level Spot", WheelPart::Frost));
    EXPECT_EQ(owner.Take(), (Lines{"8=0", "9=0"}));
    for (const Step& step : steps) {
        SCOPED_TRACE(step.value);
        frost.SetValue(Feature::Frost, Level(step.value));
        EXPECT_EQ(owner.Take(), step.written);
        EXPECT_FLOAT_EQ(frost.GetValue(Feature::Frost).GetFloat(), step.value);
    }
}

// Barrel on channel 10: idle 0..9, CW 10..127, CCW 128..255.
TEST(LevelUnitsTest, BarrelTurnsBothWays)
{
    struct Step
    {
        float speed;
        Lines written;
    };
    // The sign picks the span and the amount runs through it: 0.5 is 58 whole steps of the 117
    // from 10 to 127, giving 68, and -0.5 is 63 of the 127 from 128 to 255, giving 191. Speeds
    // beyond 1 stop at the end of their span. The repeated 0.5 is no change and logs nothing; NaN
    // ends at the start of the CCW span.
    const Step steps[] = {
        {-0.5f, {"10=191", "N549"}}, {0.5f, {"10=68", "N549"}},  {0.5f, {}},
        {1.5f, {"10=127", "N549"}},  {-1.5f, {"10=255", "N549"}}, {0.0f, {"10=0", "N549"}},
        {std::numeric_limits<float>::quiet_NaN(), {"10=128", "N549"}},
    };
    LogOwner owner;
    CUnitBarrel barrel(&owner);
    barrel.SetWheel(WheelOf("Level Spot", WheelPart::Barrel));
    EXPECT_EQ(owner.Take(), Lines{"10=0"});
    for (const Step& step : steps) {
        SCOPED_TRACE(step.speed);
        barrel.SetValue(Feature::Barrel, Level(step.speed));
        EXPECT_EQ(owner.Take(), step.written);
    }
    barrel.SetValue(Feature::Frost, Level(0.3f));
    EXPECT_TRUE(owner.Take().empty());
}

TEST(LevelUnitsTest, FrameWritesBladesAndRotationByFunction)
{
    CFrame frame;
    frame.SetBlade1A(1.0f);
    frame.SetBlade2B(0.5f);
    frame.SetBlade4B(0.25f);
    frame.SetRotation(1.0f);
    struct Case
    {
        const char* model;
        Lines built;
        Lines set;
    };
    // Blade 1A at 1.0 gives 255 on channel 0, 2B at 0.5 gives 127 on 3, and 4B at 0.25 gives 63 on
    // 7. The rotation rests at 127 and reaches 255. The second model has channels for blade 1A and
    // the rotation alone, so the other blades are left out. The notification comes before the
    // bytes here, the reverse of the linear unit.
    const Case cases[] = {
        {"Frame Full",
         {"0=0", "1=0", "2=0", "3=0", "4=0", "5=0", "6=0", "7=0", "8=127"},
         {"N551", "0=255", "1=0", "2=0", "3=127", "4=0", "5=0", "6=0", "7=63", "8=255"}},
        {"Frame Two", {"0=0", "2=15"}, {"N551", "0=255", "2=20"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.model);
        LogOwner owner;
        CUnitFrame unit(&owner);
        unit.SetWheel(WheelOf(c.model, WheelPart::Frame));
        EXPECT_EQ(owner.Take(), c.built);
        unit.SetValue(Feature::Frame, CArgument::CArgumentOfFrame(frame));
        EXPECT_EQ(owner.Take(), c.set);
        // Equal contents are no change, so sending the same frame again stays off the channels.
        unit.SetValue(Feature::Frame, CArgument::CArgumentOfFrame(frame));
        EXPECT_TRUE(owner.Take().empty());
        EXPECT_FALSE(unit.GetValue(Feature::Frame).GetFrame().Differs(frame));
    }
}

// "Custom Nine": nine wheels on channels 0..8, the first with its fine
// channel on 9, the eighth 10..20.
TEST(LevelUnitsTest, CustomChannelsTakeEightWheels)
{
    LogOwner owner;
    CUnitCustom custom(&owner);
    for (uint32_t n = 0; n < 9; ++n)
        custom.AddWheel(WheelOf("Custom Nine", WheelPart::Custom, n));
    EXPECT_EQ(custom.GetCount(), 8);
    EXPECT_TRUE(owner.Take().empty());
    custom.Output();
    EXPECT_EQ(owner.Take(), (Lines{"0=0", "9=0", "1=0", "2=0", "3=0", "4=0", "5=0", "6=0", "7=10"}))
        << "the ninth wheel's channel 8 is not written";

    struct Step
    {
        int32_t attribute;
        float value;
        Lines written;
        float stored;
    };
    // Values are stored as given and limited on output: 1.5 reads back as 1.5 but writes 20, the
    // top of 10..20. A changed value is written and notified even if its byte stays the same, as
    // -1.0 does on channel 1. The frost row is no custom attribute: it changes nothing and reads
    // 0.
    const Step steps[] = {
        {Feature::Custom1, 0.5f, {"N552", "0=127", "9=255"}, 0.5f},
        {Feature::Custom1, 0.5f, {}, 0.5f},
        {Feature::Custom8, 1.5f, {"N559", "7=20"}, 1.5f},
        {Feature::Custom2, -1.0f, {"N553", "1=0"}, -1.0f},
        {Feature::Frost, 0.5f, {}, 0.0f},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.attribute);
        custom.SetValue(step.attribute, Level(step.value));
        EXPECT_EQ(owner.Take(), step.written);
        // A new argument per step keeps a value read earlier from passing for this one.
        CArgument value;
        custom.FillValue(step.attribute, value);
        EXPECT_FLOAT_EQ(value.GetFloat(), step.stored);
    }
    // Counting through relies on the eight custom attributes having consecutive numbers.
    for (int32_t attribute = Feature::Custom1; attribute <= static_cast<int32_t>(Feature::Custom8); ++attribute)
        EXPECT_TRUE(custom.Supports(attribute));
}

TEST(LevelUnitsTest, ACustomAttributeWithoutWheelReadsZero)
{
    LogOwner owner;
    CUnitCustom custom(&owner);
    custom.AddWheel(WheelOf("Two Colour", WheelPart::Custom));
    EXPECT_TRUE(custom.Supports(Feature::Custom1));
    EXPECT_FALSE(custom.Supports(Feature::Custom2));
    custom.SetValue(Feature::Custom2, Level(0.5f));
    EXPECT_TRUE(owner.Take().empty());
    // The answer is a float 0 rather than an argument of another kind, so a reader may take the
    // float without looking for the wheel first.
    EXPECT_EQ(custom.GetValue(Feature::Custom2).GetKind(), ArgumentKind::Float);
    EXPECT_FLOAT_EQ(custom.GetValue(Feature::Custom2).GetFloat(), 0.0f);
}

namespace {

// The bytes a level writes on 16-bit full-range channels 6 and 7.
Lines IrisBytes(float level)
{
    // For 0.25, 0.25 * 65535 is cut to 16383 = 63 * 256 + 255, giving 6=63 and 7=255.
    uint8_t coarse = 0;
    uint8_t fine = 0;
    SplitCoarseFine(level, coarse, fine);
    return {"6=" + std::to_string(coarse), "7=" + std::to_string(fine)};
}

CArgument Shape(const char* name, float speed, float size)
{
    CFxValue effect;
    effect.SetShape(CFxValue::ShapeOfName(name));
    effect.SetSpeed(speed);
    effect.SetSize(size);
    return CArgument::CArgumentOfShape(effect);
}

} // namespace

// "Level Spot": the iris on 16-bit channels 6 and 7.
TEST(LevelUnitsTest, IrisLevelHighlightAndEffect)
{
    LogOwner owner;
    CUnitIris iris(&owner);
    iris.SetWheel(WheelOf("Level Spot", WheelPart::Iris));
    EXPECT_TRUE(owner.Take().empty());
    EXPECT_TRUE(iris.Supports(Feature::Iris));
    EXPECT_TRUE(iris.Supports(Feature::IrisFx));
    EXPECT_FALSE(iris.Supports(Feature::Focus));

    struct Step
    {
        const char* what;
        std::function<void()> act;
        Lines written;
    };
    // A level set during the highlight sends the closed bytes again along with its notification;
    // the stored 0.25 reaches the channels as 63 and 255 when the highlight ends. Setting an
    // effect only notifies, as its bytes wait for a tick.
    const std::vector<Step> steps = {
        {"level 0.5", [&] { iris.SetValue(Feature::Iris, Level(0.5f)); }, {"6=127", "7=255", "N506"}},
        {"highlight closes the iris", [&] { iris.SetHighlight(true); }, {"6=0", "7=0"}},
        {"a level while highlighted is stored", [&] { iris.SetValue(Feature::Iris, Level(0.25f)); },
         {"6=0", "7=0", "N506"}},
        {"leaving the highlight writes the level", [&] { iris.SetHighlight(false); }, {"6=63", "7=255"}},
        {"an effect writes nothing at once", [&] { iris.SetValue(Feature::IrisFx, Shape("Sinus", 60.0f, 0.5f)); },
         {"N507"}},
        {"the same effect again", [&] { iris.SetValue(Feature::IrisFx, Shape("Sinus", 60.0f, 0.5f)); }, {}},
        {"another attribute", [&] { iris.SetValue(Feature::Focus, Level(0.9f)); }, {}},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        step.act();
        EXPECT_EQ(owner.Take(), step.written);
    }

    // The next tick plays level plus effect offset and announces the iris.
    iris.Tick(0.1f);
    // The offset is read after the tick, which moves the effect. The check against 0 matters: with
    // no offset the byte comparison below would pass without any effect. Level plus offset can
    // leave 0..1, so it is limited before the split.
    const float offset = iris.GetEffectOffset();
    EXPECT_NE(offset, 0.0f);
    Lines expected = IrisBytes(std::clamp(0.25f + offset, 0.0f, 1.0f));
    expected.push_back("N506");
    EXPECT_EQ(owner.Take(), expected);
    EXPECT_EQ(iris.GetValue(Feature::IrisFx).GetShape().GetShape(), CFxValue::ShapeOfName("Sinus"));
    EXPECT_FLOAT_EQ(iris.GetValue(Feature::Iris).GetFloat(), 0.25f) << "the stored level, without the effect";

    iris.SetHighlight(true);
    EXPECT_EQ(owner.Take(), (Lines{"6=0", "7=0"})) << "0 whatever the effect";
    iris.SetHighlight(false);
    // Empties the log: the bytes written on leaving the highlight carry the effect and are not
    // compared.
    owner.Take();

    // No effect: the offset goes back to 0 on the next tick.
    iris.SetValue(Feature::IrisFx, CArgument::CArgumentOfShape(CFxValue()));
    EXPECT_EQ(owner.Take(), Lines{"N507"});
    iris.Tick(0.1f);
    expected = IrisBytes(0.25f);
    expected.push_back("N506");
    EXPECT_EQ(owner.Take(), expected);
    EXPECT_EQ(iris.GetEffectOffset(), 0.0f);
}
