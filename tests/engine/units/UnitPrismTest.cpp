/*
 * Drives a prism unit over wheels from the test personalities and checks the exact sequence of DMX
 * writes and notifications it causes. Play feeds a list of attribute changes to one unit and
 * compares the owner's log after each, so a step starts from the state the earlier ones left. A
 * log entry reads offset=value for a channel write, or N followed by 500 plus the attribute for a
 * notification. The later tests cover ranges that belong to a slot, the supported attributes and a
 * wheel without slots.
 */
#include "UnitTestSupport.h"
#include "engine/units/UnitPrism.h"
#include "utils/fixtures/AttributeFeatures.h"

#include <gtest/gtest.h>

using unittest::Lines;
using unittest::LogOwner;
using unittest::Personalities;

namespace {

struct Step
{
    const char* what;
    int32_t attribute;
    CArgument value;
    // Compared as a whole list, so order counts; an empty list means neither a write nor a
    // notification.
    Lines written;
};

void Play(CUnitPrism& prism, LogOwner& owner, const std::vector<Step>& steps)
{
    // Take hands over the log and leaves it empty, which is why a repeated value can expect an
    // empty list. Moving a step changes what the later ones must expect.
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        prism.SetValue(step.attribute, step.value);
        EXPECT_EQ(owner.Take(), step.written);
    }
}

CArgument Facets(uint32_t n)
{
    return CArgument::CArgumentOfUnsigned(n);
}

CArgument Level(float x)
{
    return CArgument::CArgumentOfFloat(x);
}

} // namespace

// Slots of 1, 3 and 5 facets on channel 0, a mode channel 1 (manual 0, CW 10,
// CCW 20, shake 30, scroll 40, idle from 50), rotation CW 0..127 and CCW
// 128..255 on channel 2, index 3/4, scroll 5, shake 6.
TEST(UnitPrismTest, ModesAndMovementsOnTheSpotWheel)
{
    CPersWheel* wheel = Personalities().Wheel("Prism Spot", WheelPart::Prism);
    ASSERT_NE(wheel, nullptr);
    LogOwner owner;
    CUnitPrism prism(&owner, wheel);
    EXPECT_TRUE(owner.Take().empty()) << "construction writes nothing";

    using F = decltype(Feature::Prism);
    // Values that lose the mode channel are kept and still written to their own channels; channel
    // 1 shows the winner, scroll before shake before rotation. The index fills two bytes:
    // trunc(0.5 * 65535) is 32767, high byte 127 and low byte 255. Scroll 0.25 gives 16383, high
    // byte 63.
    Play(prism, owner,
         {
             {"4 facets: the first of two equally near, 3", F(Feature::Prism), Facets(4),
              {"1=0", "3=0", "4=0", "0=10", "N536"}},
             {"the same slot again", F(Feature::Prism), Facets(3), {}},
             {"5 facets", F(Feature::Prism), Facets(5), {"1=0", "3=0", "4=0", "0=20", "N536"}},
             {"0 facets: the open slot first", F(Feature::Prism), Facets(0), {"1=0", "0=0", "3=0", "4=0", "N536"}},
             {"200 facets: nearer to 5 than 100", F(Feature::Prism), Facets(200), {}},
             {"back to 3", F(Feature::Prism), Facets(3), {"1=0", "3=0", "4=0", "0=10", "N536"}},
             {"rotation -0.5: CCW function, 128 + 127 * 127 / 255", F(Feature::PrismRotation), Level(-0.5f),
              {"1=20", "2=191", "3=0", "4=0", "0=10", "N539"}},
             {"the same rotation", F(Feature::PrismRotation), Level(-0.5f), {}},
             {"index 0.5: 127 and 255", F(Feature::PrismIndex), Level(0.5f),
              {"1=20", "2=191", "3=127", "4=255", "0=10", "N540"}},
             {"scroll beats rotation", F(Feature::PrismScroll), Level(0.25f),
              {"1=40", "5=63", "2=191", "3=127", "4=255", "0=10", "N537"}},
             {"scroll still beats shake", F(Feature::PrismShake), Level(0.5f),
              {"1=40", "5=63", "6=127", "2=191", "3=127", "4=255", "0=10", "N538"}},
             {"shake beats rotation", F(Feature::PrismScroll), Level(0.0f),
              {"1=30", "6=127", "2=191", "3=127", "4=255", "0=10", "N537"}},
             {"rotation alone, clockwise", F(Feature::PrismShake), Level(0.0f),
              {"1=20", "2=191", "3=127", "4=255", "0=10", "N538"}},
             {"clockwise on the CW range", F(Feature::PrismRotation), Level(1.0f),
              {"1=10", "2=127", "3=127", "4=255", "0=10", "N539"}},
         });
    // The index is still 0.5 here, so rotation outranks it too.
    EXPECT_EQ(prism.GetMode(), CUnitPrism::kRotation);
    EXPECT_EQ(prism.GetValue(Feature::Prism).GetUnsigned(), 3u);
    EXPECT_FLOAT_EQ(prism.GetValue(Feature::PrismIndex).GetFloat(), 0.5f);
    EXPECT_EQ(prism.GetSlotFacets(1), 3u);
    EXPECT_EQ(prism.GetSlotFacets(3), 1u) << "past the last slot";
}

TEST(UnitPrismTest, SlotRangesAndAWheelWithoutFunctionChannel)
{
    CPersWheel* wheel = Personalities().Wheel("Prism Plain", WheelPart::Prism);
    ASSERT_NE(wheel, nullptr);
    LogOwner owner;
    CUnitPrism prism(&owner, wheel);
    using F = decltype(Feature::Prism);
    // The rotation is stored and notified although the open slot can't show it. Choosing 3 facets
    // then brings it out as 99 on channel 2 without setting it again.
    Play(prism, owner,
         {
             {"rotation with the open slot: the slot has no rotation, channel 2 rests at its first idle value",
              F(Feature::PrismRotation), Level(0.5f), {"1=0", "0=0", "2=0", "N539"}},
             {"a shake the wheel has no range for is ignored", F(Feature::PrismShake), Level(0.5f), {}},
             {"scroll without a scroll range is ignored", F(Feature::PrismScroll), Level(0.5f), {}},
             {"3 facets: the slot's own rotation range, then the MSB alone, then the slot",
              F(Feature::Prism), Facets(3), {"2=99", "0=0", "1=100", "N536"}},
         });
}

TEST(UnitPrismTest, WhatEachWheelSupports)
{
    struct Case
    {
        const char* model;
        std::vector<int32_t> supported;
    };
    const Case cases[] = {
        {"Prism Spot", {36, 37, 38, 39, 40}},
        {"Prism Plain", {36, 39, 40}},
        {"Prism Bare", {36, 39}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.model);
        CPersWheel* wheel = Personalities().Wheel(c.model, WheelPart::Prism);
        ASSERT_NE(wheel, nullptr);
        // A null owner is enough because the test goes no further than construction and Supports.
        CUnitPrism prism(nullptr, wheel);
        std::vector<int32_t> supported;
        // Counting upwards keeps the result in the order of the expected lists, and the wide span
        // also catches support for a foreign attribute.
        for (int32_t attribute = 0; attribute <= 60; ++attribute)
            if (prism.Supports(attribute))
                supported.push_back(attribute);
        EXPECT_EQ(supported, c.supported);
    }
}

TEST(UnitPrismTest, AWheelWithoutSlotsKeepsSlotZeroAndSendsNothing)
{
    LogOwner owner;
    CUnitPrism prism(&owner, Personalities().Wheel("Prism Bare", WheelPart::Prism));
    // With no slots to search, the request leaves no trace, not even a notification.
    prism.SetValue(Feature::Prism, Facets(3));
    EXPECT_TRUE(owner.Take().empty());
    EXPECT_EQ(prism.GetSelectedSlot(), 0);
    EXPECT_EQ(prism.GetValue(Feature::Prism).GetUnsigned(), 1u);
}
