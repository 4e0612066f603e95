/*
 * Checks CPersWheel by calling it directly, without request macros. Ranges added to a wheel or its
 * slots claim values on channels; from them follow the idle ranges, the last channel offset and
 * the model's channel count, which have to keep up with each edit. Further cases cover the rules
 * and limits for adding, the defaults of new slots, moves, the features a wheel offers, and
 * writing to and reading from XML. Calls with the quiet flag set up the wheels, so the
 * manufacturer's records hold just the loud steps.
 */
#include "engine/personality/PersWheel.h"

#include "../libraries/LibraryTestSupport.h"
#include "PersTestSupport.h"
#include "engine/libraries/Gobo.h"
#include "engine/libraries/GoboManager.h"
#include "engine/personality/PersRange.h"
#include "engine/personality/PersSlot.h"
#include "engine/vocabulary/Notification.h"
#include "engine/vocabulary/ObjectType.h"
#include "support/TestFiles.h"
#include "utils/argument/Argument.h"
#include "utils/fixtures/AttributeFeatures.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

using perstest::Reports;
using perstest::TestManufacturer;
using Lines = std::vector<std::string>;
using Spans = std::vector<std::tuple<int, int, int>>;

namespace
{
// Channel function ids used below.
constexpr int kOn = 0;
constexpr int kIdle = 2;
constexpr int kControl = 4;
constexpr int kClosed = 6;
constexpr int kLinear = 8;
constexpr int kRed = 16;
constexpr int kRotateCw = 13;
// What GetChannelFunction answers when nothing matches, and what AddRange refuses to take.
constexpr int kUnknown = 63;

// Lets the tables use plain ints. The bounds are cut to eight bits, so they have to lie within 0
// to 255; 256 would turn into 0.
CChannelFunction Range(int function, int offset, int minimum, int maximum)
{
    return CChannelFunction(function, offset, static_cast<uint8_t>(minimum), static_cast<uint8_t>(maximum));
}

// As members are destroyed in reverse order, the models go before the gobo manager they point to,
// and the manager before its folder.
class PersWheelTest : public ::testing::Test
{
protected:
    PersWheelTest()
    {
        librarytest::MakeGoboLibrary(resources.Path() / "glyphs" / "gobo" / "Standard", "GB_", "Standard",
                                     {"Open.gif", "Closed.gif"});
        // A second library beside the standard one, because the default gobos of new slots are
        // drawn from both.
        librarytest::MakeGoboLibrary(resources.Path() / "glyphs" / "gobo" / "Numbers", "NO_", "Numbers",
                                     {"01.gif", "02.gif"});
        gobos = std::make_unique<CGoboManager>(resources.Path().string());
        gobos->Load();
        model = manufacturer.AddModel(nullptr, gobos.get());
        manufacturer.ClearRecords();
    }
    CPersWheel* Wheel(uint32_t part) { return model->AddWheel(part, -1, true); }
    // Flattens the idle ranges to (offset, lowest, highest). The list order is kept, so a
    // comparison checks the order as well as the spans.
    static Spans Idle(CPersWheel* wheel)
    {
        Spans spans;
        for (int i = 0; i < wheel->GetCountIdle(); ++i)
        {
            const CChannelFunction idle = wheel->GetIdle(i);
            spans.emplace_back(idle.GetOffset(), idle.GetMin(), idle.GetMax());
        }
        return spans;
    }

    TemporaryFolder resources{"stagorin-wheel-"};
    std::unique_ptr<CGoboManager> gobos;
    TestManufacturer manufacturer;
    CPersModel* model = nullptr;
};
} // namespace

TEST_F(PersWheelTest, IdleRangesAreWhatNoRangeClaims)
{
    struct Case
    {
        const char* name;
        std::vector<CChannelFunction> ranges;
        Spans idle;
    };
    // The expected order is that of a list with one whole span per channel from which each range
    // is cut in turn: the part below stays in place and the part above goes to the end. Cutting
    // 100 to 150 from channel 0 leaves 0 to 99 in front and puts 151 to 255 behind channel 1. A
    // downward range from 200 to 100 claims the same values as one from 100 to 200.
    const Case cases[] = {
        {"one range in the middle", {Range(kOn, 0, 100, 150)}, {{0, 0, 99}, {0, 151, 255}}},
        {"then the low part", {Range(kOn, 0, 100, 150), Range(kOn, 0, 0, 99)}, {{0, 151, 255}}},
        {"the whole channel", {Range(kOn, 0, 100, 150), Range(kOn, 0, 0, 255)}, {}},
        {"split remainders go last",
         {Range(kOn, 0, 100, 150), Range(kOn, 1, 200, 255)},
         {{0, 0, 99}, {1, 0, 199}, {0, 151, 255}}},
        {"a downward range", {Range(kOn, 0, 200, 100)}, {{0, 0, 99}, {0, 201, 255}}},
        {"a downward range at the top", {Range(kOn, 0, 255, 128)}, {{0, 0, 127}}},
        {"at the bottom", {Range(kOn, 0, 0, 9)}, {{0, 10, 255}}},
        {"two ranges, two holes",
         {Range(kOn, 0, 10, 19), Range(kOn, 0, 100, 109)},
         {{0, 0, 9}, {0, 20, 99}, {0, 110, 255}}},
    };
    for (const Case& c : cases)
    {
        CPersWheel* wheel = Wheel(WheelPart::Parked);
        for (const CChannelFunction& range : c.ranges)
            ASSERT_NE(wheel->AddRange(range, true), nullptr) << c.name;
        EXPECT_EQ(Idle(wheel), c.idle) << c.name;
    }
}

TEST_F(PersWheelTest, TheNthIdleRangeFollowsTheListOrder)
{
    CPersWheel* wheel = Wheel(WheelPart::Parked);
    wheel->AddRange(Range(kOn, 0, 100, 150), true);
    wheel->AddRange(Range(kOn, 1, 200, 255), true);
    // Counting starts at 0. The list is (0, 0, 99), (1, 0, 199), (0, 151, 255), so entry 1 is on
    // channel 1 and entry 2 is the upper rest of channel 0.
    EXPECT_EQ(wheel->GetChannelFunction(kIdle, 1).GetOffset(), 1);
    EXPECT_EQ(wheel->GetChannelFunction(kIdle, 1).GetMax(), 199);
    EXPECT_EQ(wheel->GetChannelFunction(kIdle, 2).GetMin(), 151);
    const CChannelFunction none = wheel->GetChannelFunction(kRed, 0);
    EXPECT_EQ(none.GetFunction(), kUnknown);
    EXPECT_FALSE(none.IsDefined());
}

TEST_F(PersWheelTest, EditingARangeRebuildsTheIdleRangesAndTheChannelCount)
{
    CPersWheel* wheel = Wheel(WheelPart::Parked);
    CPersRange* range = wheel->AddRange(Range(kOn, 0, 100, 150), true);
    EXPECT_EQ(model->GetCountChannel(nullptr), 1u);
    EXPECT_EQ(Idle(wheel), (Spans{{0, 0, 99}, {0, 151, 255}}));
    // The range now covers 0 to 150, so the lower idle span is gone and the upper one stays.
    range->SetMin(0);
    EXPECT_EQ(Idle(wheel), (Spans{{0, 151, 255}}));
    range->SetMax(255);
    EXPECT_EQ(Idle(wheel), Spans{});
    // The range still fills its whole channel, so nothing is idle. Channels 0 to 3 hold no range
    // and get no idle span, yet they count: the last offset 4 gives five channels.
    range->SetOffset(4);
    EXPECT_EQ(Idle(wheel), Spans{});
    EXPECT_EQ(wheel->GetLastChannelOffset(), 4);
    EXPECT_EQ(model->GetCountChannel(nullptr), 5u);

    // A range added to or taken from a slot counts as well.
    CPersSlot* slot = wheel->AddSlot(true, -1, false);
    // Channel 7 makes eight channels, and the slot's range leaves 11 to 255 idle there. Taking it
    // away brings the count back to the wheel's own five, and removing the empty slot changes
    // nothing more.
    slot->AddRange(Range(kOn, 7, 0, 10), -1, false);
    EXPECT_EQ(model->GetCountChannel(nullptr), 8u);
    EXPECT_EQ(Idle(wheel), (Spans{{7, 11, 255}}));
    slot->RemoveRange(slot->GetRange(0), false);
    EXPECT_EQ(model->GetCountChannel(nullptr), 5u);
    wheel->RemoveSlot(slot, false);
    EXPECT_EQ(model->GetCountChannel(nullptr), 5u);
}

TEST_F(PersWheelTest, AWheelWithoutRangesSpansNoChannel)
{
    CPersWheel* wheel = Wheel(WheelPart::Dimmer);
    EXPECT_TRUE(wheel->GetChannelOffsets().empty());
    // The channel count is the last offset plus one, so -1 stands for no channel and gives 0.
    EXPECT_EQ(wheel->GetLastChannelOffset(), -1);
    EXPECT_EQ(wheel->GetCountChannel(), 0);
}

TEST_F(PersWheelTest, AddingRangesAppliesThePartsRulesAndLimits)
{
    CPersWheel* shutter = Wheel(WheelPart::Shutter);
    // "Control" is stored as "Linear", and the limit counts it as stored.
    ASSERT_NE(shutter->AddRange(Range(kControl, 0, 1, 255), true), nullptr);
    // AddRange answers null when it refuses, and the list stays as it was.
    EXPECT_EQ(shutter->AddRange(Range(kControl, 0, 1, 255), true), nullptr);
    EXPECT_EQ(shutter->CountFunction(kLinear), 1);
    // "On" becomes "Closed".
    ASSERT_NE(shutter->AddRange(Range(kOn, 0, 0, 0), true), nullptr);
    EXPECT_EQ(shutter->GetRange(1)->GetFunction(), kClosed);
    // A second "Linear" asked for as itself is over its limit.
    EXPECT_EQ(shutter->AddRange(Range(kLinear, 0, 0, 0), true), nullptr);
    // "Unknown" is never taken.
    EXPECT_EQ(shutter->AddRange(Range(kUnknown, 0, 0, 0), true), nullptr);

    // An interactive add of a function such as "On" lands on the last range's channel.
    CPersWheel* lamp = Wheel(WheelPart::Lamp);
    // There is no earlier range to follow, so the first one keeps channel 3. The second asks for 9
    // and is put on 3.
    lamp->AddRange(Range(kOn, 3, 0, 10), false);
    lamp->AddRange(Range(kOn, 9, 20, 30), false);
    EXPECT_EQ(lamp->GetRange(1)->GetOffset(), 3);
    // Quietly (from a file) it keeps its own channel.
    lamp->AddRange(Range(kOn, 9, 40, 50), true);
    EXPECT_EQ(lamp->GetRange(2)->GetOffset(), 9);

    // A Macro wheel's "On" ranges follow its first range.
    CPersWheel* macro = Wheel(WheelPart::Macro);
    // Here the quiet flag does not keep the channel: the third range asks for 6 and is put on 2.
    // All three are "On" ranges and count as slots, although the wheel has no slot of its own.
    macro->AddRange(Range(kOn, 2, 0, 10), true);
    macro->AddRange(Range(kOn, 6, 11, 20), true);
    macro->AddRange(Range(kOn, 6, 21, 30), true);
    EXPECT_EQ(macro->GetRange(2)->GetOffset(), 2);
    EXPECT_EQ(macro->GetReportedSlotCount(), 3);
}

TEST_F(PersWheelTest, AddingARangeReportsTheCountAndMarksTheWheel)
{
    CPersWheel* wheel = Wheel(WheelPart::Zoom);
    wheel->AddRange(Range(kLinear, 0, 0, 255), false);
    // The report is sent with the wheel's type and address, and its value is the new number of
    // ranges.
    EXPECT_EQ(Reports(manufacturer), (Lines{"8/C107@3,0,0=1"}));
    EXPECT_TRUE(wheel->IsModified());
    // The mark reaches the manufacturer once for the one change.
    EXPECT_EQ(manufacturer.modelModified, 1);
}

TEST_F(PersWheelTest, GoboSlotsWithDefaults)
{
    CPersWheel* wheel = Wheel(WheelPart::Gobo);
    CPersSlot* first = wheel->AddSlot(true, -1, true);
    CPersSlot* second = wheel->AddSlot(true, -1, true);
    CPersSlot* third = wheel->AddSlot(true, -1, true);
    CPersSlot* fourth = wheel->AddSlot(true, -1, true);
    // The first slot gets the open gobo; the next ones go on with the Numbers library and do not
    // take GB_CLOSED. With two numbers to give out, the fourth slot is left without a gobo.
    EXPECT_EQ(first->GetGoboKey(), "GB_OPEN");
    EXPECT_EQ(second->GetGoboKey(), "NO_01");
    EXPECT_EQ(third->GetGoboKey(), "NO_02");
    EXPECT_EQ(fourth->GetGobo(), nullptr);
    // The first slot already claims all of channel 0, so no idle span is left for the others; they
    // get the whole channel as well and overlap it.
    for (CPersSlot* slot : {first, second, third})
    {
        ASSERT_EQ(slot->GetCountRange(), 1);
        EXPECT_EQ(slot->GetRange(0)->GetFunction(), kOn);
        EXPECT_EQ(slot->GetRange(0)->GetOffset(), 0);
        EXPECT_EQ(slot->GetRange(0)->GetMin(), 0);
        EXPECT_EQ(slot->GetRange(0)->GetMax(), 255);
    }
}

TEST_F(PersWheelTest, DefaultSlotsTakeTheFirstIdleSpanAndPrismFacets)
{
    CPersWheel* colours = Wheel(WheelPart::ColourFix);
    CPersSlot* first = colours->AddSlot(true, -1, false);
    // Claims 0 to 99 of channel 2, which leaves 100 to 255 as the first idle span. The next slot
    // with defaults has to take that span, channel included.
    first->AddRange(Range(kOn, 2, 0, 99), -1, true);
    CPersSlot* second = colours->AddSlot(true, -1, true);
    EXPECT_EQ(second->GetRange(0)->GetOffset(), 2);
    EXPECT_EQ(second->GetRange(0)->GetMin(), 100);
    EXPECT_EQ(second->GetRange(0)->GetMax(), 255);

    CPersWheel* prism = Wheel(WheelPart::Prism);
    // The defaults run 1, 3, 4: a prism with two facets is not offered.
    EXPECT_EQ(prism->AddSlot(true, -1, true)->GetFacet(), 1u);
    EXPECT_EQ(prism->AddSlot(true, -1, true)->GetFacet(), 3u);
    EXPECT_EQ(prism->AddSlot(true, -1, true)->GetFacet(), 4u);
}

TEST_F(PersWheelTest, MovingRangesAndSlots)
{
    CPersWheel* wheel = Wheel(WheelPart::Parked);
    CPersRange* a = wheel->AddRange(Range(kOn, 0, 0, 9), true);
    CPersRange* b = wheel->AddRange(Range(kOn, 0, 10, 19), true);
    CPersRange* c = wheel->AddRange(Range(kOn, 0, 20, 29), true);
    // None of these three moves may do anything: c is already last, 512 places is too far, and 0
    // is no move.
    wheel->MoveRange(c, 3);
    wheel->MoveRange(a, 512);
    wheel->MoveRange(a, 0);
    EXPECT_TRUE(manufacturer.notified.empty());
    // Five places is more than the list has, but unlike 512 it is held to the end, so a goes from
    // 0 to 2 and b becomes the first.
    wheel->MoveRange(a, 5);
    EXPECT_EQ(wheel->IndexOfRange(a), 2);
    EXPECT_EQ(wheel->IndexOfRange(b), 0);
    // A move is reported as the range count, which is still 3, and just once however many places
    // were passed.
    EXPECT_EQ(Reports(manufacturer), (Lines{"8/C107@3,0,0=3"}));
}

TEST_F(PersWheelTest, FeaturesByPart)
{
    struct Case
    {
        uint32_t part;
        std::vector<int> functions;
        uint32_t feature;
        bool offered;
    };
    // Some features come with the part alone, such as Shape on a Position wheel without ranges;
    // others need a range with a fitting function, such as Speed, which is offered only once
    // function 60 is there. The rows that expect false keep near neighbours apart: function 30 on
    // a ColourMix wheel gives ColourCmy but not ColourRgb.
    const Case cases[] = {
        {WheelPart::Position, {}, Feature::Shape, true},
        {WheelPart::Position, {}, Feature::Speed, false},
        {WheelPart::Position, {60}, Feature::Speed, true},
        {WheelPart::Shutter, {kOn}, Feature::Shutter, true},
        {WheelPart::Shutter, {kLinear}, Feature::StrobeLinear, true},
        {WheelPart::Shutter, {kLinear}, Feature::StrobePulse, false},
        {WheelPart::ColourMix, {kRed}, Feature::Dimmer, true},
        {WheelPart::ColourMix, {30}, Feature::ColourCmy, true},
        {WheelPart::ColourMix, {30}, Feature::ColourRgb, false},
        {WheelPart::ColourFix, {}, Feature::Colour3, true},
        {WheelPart::ColourFix, {7}, Feature::Colour2Random, true},
        {WheelPart::ColourFix, {7}, Feature::Colour3Random, false},
        {WheelPart::Gobo, {kRotateCw}, Feature::Gobo2Rotation, true},
        {WheelPart::Gobo, {}, Feature::GoboShake, false},
        {WheelPart::Prism, {11}, Feature::PrismIndex, true},
        {WheelPart::Lamp, {1}, Feature::LampOff, true},
        {WheelPart::Lamp, {}, Feature::LampOn, false},
        {WheelPart::Zoom, {}, Feature::Zoom, true},
        {WheelPart::Zoom, {}, Feature::Focus, false},
        {WheelPart::Custom, {}, Feature::Custom5, true},
    };
    for (const Case& c : cases)
    {
        // Each row gets its own sub, because parts come up more than once and their wheels would
        // otherwise share a holder.
        CPersWheel* wheel = model->AddSub(EObjectType::PersModelSub, -1, true)->AddWheel(c.part, -1, true);
        for (int function : c.functions)
            wheel->AddRange(Range(function, 0, 0, 255), true);
        EXPECT_EQ(wheel->HasFeature(c.feature), c.offered) << c.part << " " << c.feature;
    }
}

TEST_F(PersWheelTest, WritingAndReadingAPartElement)
{
    CPersWheel* reset = Wheel(WheelPart::Reset);
    // The time is written with one decimal, so 7.04 becomes "7.0" and the copy below reads 7.0;
    // the rest is lost on the way.
    reset->SetTime(7.04f, true);
    reset->SetLabel("ignored", true);
    TiXmlElement element("part");
    reset->WriteXml(&element);
    EXPECT_STREQ(element.Attribute("attribute"), "Reset");
    EXPECT_STREQ(element.Attribute("time"), "7.0");
    EXPECT_STREQ(element.Attribute("label"), "ignored");

    CPersWheel* copy = model->AddSub(EObjectType::PersModelSub, -1, true)->AddWheel(WheelPart::Reset, -1, true);
    copy->ReadXml(&element);
    EXPECT_FLOAT_EQ(copy->GetTime(), 7.0f);
    // The label is written for this wheel but not taken back on reading.
    EXPECT_EQ(copy->GetLabel(), "");

    CPersWheel* dimmer = Wheel(WheelPart::Dimmer);
    TiXmlElement plain("part");
    dimmer->WriteXml(&plain);
    // One attribute and no second: without a time or label set, neither is written. FirstAttribute
    // has to find one here, since its result is used unchecked.
    EXPECT_EQ(plain.FirstAttribute()->Next(), nullptr);

    CPersWheel* lamp = Wheel(WheelPart::Lamp);
    lamp->SetTime(2.5f, true);
    TiXmlElement timed("part");
    lamp->WriteXml(&timed);
    EXPECT_STREQ(timed.Attribute("time"), "2.5");
}

TEST_F(PersWheelTest, ARangeWithoutOffsetKeepsTheOneBefore)
{
    TiXmlDocument document;
    // The second range names no offset and takes the 4 of the range before it, not 0.
    document.Parse(R"(<part attribute="Lamp"><range function="On" offset="4">0,9</range>
        <range function="Off">10,19</range></part>)");
    CPersWheel* wheel = Wheel(WheelPart::Lamp);
    wheel->ReadXml(document.RootElement());
    ASSERT_EQ(wheel->GetCountRange(), 2);
    EXPECT_EQ(wheel->GetRange(1)->GetOffset(), 4);
    // Reading a file is not an edit, so it neither reports nor marks the wheel.
    EXPECT_TRUE(manufacturer.notified.empty());
    EXPECT_FALSE(wheel->IsModified());
}

TEST_F(PersWheelTest, AShutterWheelReadsBackAsWritten)
{
    // "Control" and "On" are stored as "Linear" and "Closed" and limited as
    // such: whatever is read is written so that it reads back the same.
    const struct
    {
        // The ranges of one part element, followed by the counts expected after reading. In the
        // first row the first "Control" is stored as "Linear" and the second is over the limit of
        // one, so one "Linear" remains. In the last row "On" becomes "Closed" beside a "Closed"
        // that is kept too, which makes two.
        const char* ranges;
        int linear;
        int closed;
    } cases[] = {
        {R"(<range function="Control" offset="0">1,100</range><range function="Control" offset="0">101,200</range>)", 1, 0},
        {R"(<range function="Linear" offset="1">10,255</range><range function="Control" offset="0">0,5</range>)", 1, 0},
        {R"(<range function="Control" offset="0">1,100</range><range function="Linear" offset="0">101,200</range>)", 1, 0},
        {R"(<range function="On" offset="0">0,9</range><range function="Closed" offset="0">10,19</range>)", 0, 2},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.ranges);
        TiXmlDocument document;
        document.Parse((std::string("<part attribute=\"Shutter\">") + c.ranges + "</part>").c_str());
        // Every wheel here is a Shutter wheel, so each one, the reread copy included, gets a sub
        // of its own.
        CPersWheel* wheel = model->AddSub(EObjectType::PersModelSub, -1, true)->AddWheel(WheelPart::Shutter, -1, true);
        wheel->ReadXml(document.RootElement());
        EXPECT_EQ(wheel->CountFunction(kLinear), c.linear);
        EXPECT_EQ(wheel->CountFunction(kClosed), c.closed);
        TiXmlElement written("part");
        // Writes what the wheel kept and not what it was given, so a second reading has nothing
        // left to convert or refuse. Equal counts and digests show that.
        wheel->WriteXml(&written);
        CPersWheel* again = model->AddSub(EObjectType::PersModelSub, -1, true)->AddWheel(WheelPart::Shutter, -1, true);
        again->ReadXml(&written);
        EXPECT_EQ(again->GetCountRange(), wheel->GetCountRange());
        EXPECT_TRUE(again->GetDigest().Equals(wheel->GetDigest()));
    }
}

TEST_F(PersWheelTest, RangeOffsetsOutsideTheChannelsAreHeldAndLoggedWithTheModel)
{
    // Has to be in place before the reading below, as lines logged earlier are not kept.
    perstest::LogCapture log;
    TiXmlDocument document;
    document.Parse(R"(<part attribute="Lamp"><range function="On" offset="600">0,9</range>
        <slot><range function="On" offset="-4">0,9</range></slot></part>)");
    // The log lines name the model by its label, so the label is set before anything is read.
    model->SetLabel("Spot 1", true);
    CPersWheel* wheel = Wheel(WheelPart::Lamp);
    wheel->ReadXml(document.RootElement());
    // 600 is held to the top of 0 to 511 and -4 to the bottom. The ranges are kept, and each
    // correction is logged once, for the wheel's own range as for the slot's.
    EXPECT_EQ(wheel->GetRange(0)->GetOffset(), 511);
    EXPECT_EQ(wheel->GetSlot(0)->GetRange(0)->GetOffset(), 0);
    EXPECT_EQ(log.Get(), (Lines{"Model|ERROR: Range offset of model \"Spot 1\" held to 0..511.|1",
                                "Model|ERROR: Range offset of model \"Spot 1\" held to 0..511.|1"}));
    // The held offset 511 is the last channel, which makes 512 in all.
    EXPECT_EQ(model->GetCountChannel(nullptr), 512u);
}
