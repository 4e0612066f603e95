// Byte values in these tables come from wheel_bytes.py beside this file.
#include "engine/wheels/WheelColour.h"

#include "../personality/PersTestSupport.h"
#include "WheelTestSupport.h"
#include "engine/personality/PersSlot.h"
#include "engine/personality/PersWheel.h"
#include "utils/argument/Argument.h"
#include "utils/fixtures/AttributeFeatures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

using Lines = std::vector<std::string>;
using wheeltest::FakeGoboUnit;
using wheeltest::FakeMacroUnit;
using wheeltest::RecordingOwner;

namespace
{
// Function numbers of the ranges built below: the slots' own ranges, the Random range and the
// Scroll range.
constexpr int kOn = 0;
constexpr int kRandom = 7;
constexpr int kScroll = 42;

CArgument U(uint32_t n)
{
    return CArgument::CArgumentOfUnsigned(n);
}
CArgument F(float f)
{
    return CArgument::CArgumentOfFloat(f);
}
CArgument C(std::initializer_list<CColourRgba> colours)
{
    CArgument value = CArgument::CArgumentOfKind(ArgumentKind::Colour);
    for (const CColourRgba& colour : colours)
        value.AddColour(CColourValue(colour));
    return value;
}

const CColourRgba kWhite(255, 255, 255);
const CColourRgba kRed(255, 0, 0);
const CColourRgba kGreen(0, 255, 0);
const CColourRgba kBlue(0, 0, 255);
const CColourRgba kBlack(0, 0, 0);
const CColourRgba kYellow(255, 255, 0);
const CColourRgba kMagenta(255, 0, 255);

// A personality colour wheel of eight slots on channel 0 (slot i from 10 i to
// 10 i + 9): white, red, green, blue, black, red, yellow, magenta; function
// select on channel 1 (manual 0..9, scroll 10..19, random 20..29), a
// downward Scroll range on channel 2 and a Random range on channel 3.
class WheelColourTest : public ::testing::Test
{
protected:
    WheelColourTest()
    {
        model = manufacturer.AddModel();
        personality = model->AddWheel(WheelPart::ColourFix, -1, true);
        // Red is there twice, as slots 1 and 5, so that a tie in the colour search can be tested.
        const CColourRgba colours[] = {kWhite, kRed, kGreen, kBlue, kBlack, kRed, kYellow, kMagenta};
        for (int i = 0; i < 8; ++i)
        {
            CPersSlot* slot = personality->AddSlot(true, -1, false);
            slot->AddColour(colours[i], "", -1, true);
            // Selecting a slot writes the first value of its range, so a logged byte names the
            // slot: 0=70 is slot 7.
            slot->AddRange(CChannelFunction(kOn, 0, static_cast<uint8_t>(10 * i), static_cast<uint8_t>(10 * i + 9)),
                           -1, true);
        }
        personality->AddRange(CChannelFunction(43, 1, 0, 9), true);
        personality->AddRange(CChannelFunction(44, 1, 10, 19), true);
        personality->AddRange(CChannelFunction(45, 1, 20, 29), true);
        // Scroll runs downwards, so a level is taken off the upper end: 0.25 gives 255 - 0.25 *
        // 127 = 223.25, written as 223. Random runs upwards: 0.3 gives 200 + 0.3 * 55 = 216.5,
        // written as 216.
        personality->AddRange(CChannelFunction(kScroll, 2, 255, 128), true);
        personality->AddRange(CChannelFunction(kRandom, 3, 200, 255), true);
    }
    // As the colour unit builds it: slot copies, then range copies.
    std::unique_ptr<CWheelColour> Build(int32_t instance, CPersWheel* from)
    {
        auto wheel = std::make_unique<CWheelColour>(instance, &owner);
        for (int i = 0; i < from->GetCountSlot(); ++i)
            wheel->AddSlot(*from->GetSlot(i));
        for (int i = 0; i < from->GetCountRange(); ++i)
            wheel->AddRange(from->GetRangeChannelFunction(i));
        // Adding slots already writes bytes. They are dropped here so that a test's log starts
        // with its own first action.
        owner.Take();
        return wheel;
    }

    perstest::TestManufacturer manufacturer;
    CPersModel* model = nullptr;
    CPersWheel* personality = nullptr;
    RecordingOwner owner;
};

TEST_F(WheelColourTest, EverySlotAddedWritesTheSelectedSlot)
{
    CWheelColour wheel(0, &owner);
    wheel.AddSlot(*personality->GetSlot(3));
    wheel.AddSlot(*personality->GetSlot(1));
    // The second line is again 30, the byte of the slot added first: a new slot does not become
    // the selected one.
    EXPECT_EQ(owner.Take(), (Lines{"0=30", "0=30"}));
    EXPECT_EQ(wheel.GetSlotCount(), 2);
    EXPECT_TRUE(wheel.UsesChannel(0));
    EXPECT_FALSE(wheel.UsesChannel(1));
}

// The steps share one wheel and run in order, so each starts from the state the one before left. A
// step added or moved in the middle changes what later ones must expect.
TEST_F(WheelColourTest, SettersAgainstBytesAndAnnouncements)
{
    struct Step
    {
        const char* what;
        std::function<void(CWheelColour&)> act;
        Lines expected;
    };
    // Converting NaN or infinity to an integer is undefined in C++, so such a level has to be
    // turned away before a slot number is made from it.
    const float nan = std::nanf("");
    const float inf = std::numeric_limits<float>::infinity();
    // A slot choice is announced, sets the function channel to manual (1=0) and then writes the
    // slot. Random and Scroll exclude each other: starting one first announces the end of the
    // other, as N523 before 1=10 shows. In the colour search a later slot wins only if it is
    // nearer: (200, 0, 0) is as far from slot 1 as from slot 5, so slot 1 is taken and 0=10
    // written.
    const Step steps[] = {
        {"float 1.0 selects the last slot", [](CWheelColour& w) { w.SetValue(Feature::Colour1, F(1.0f)); },
         {"N517", "1=0", "0=70"}},
        {"the same slot again announces nothing", [](CWheelColour& w) { w.SetValue(Feature::Colour1, U(7)); },
         {}},
        {"float 0.3 selects trunc(2.4)", [](CWheelColour& w) { w.SetValue(Feature::Colour1, F(0.3f)); },
         {"N517", "1=0", "0=20"}},
        {"unsigned 20 is held to the last slot", [](CWheelColour& w) { w.SetValue(Feature::Colour1, U(20)); },
         {"N517", "1=0", "0=70"}},
        {"NaN selects nothing", [nan](CWheelColour& w) { w.SetValue(Feature::Colour2, F(nan)); }, {}},
        {"infinity selects nothing", [inf](CWheelColour& w) { w.SetValue(Feature::Colour3, F(-inf)); }, {}},
        {"a string selects nothing", [](CWheelColour& w) { w.SetValue(Feature::Colour1, CArgument::CArgumentOfString("1")); },
         {}},
        {"random runs", [](CWheelColour& w) { w.SetValue(Feature::Colour1Random, F(0.3f)); },
         {"1=20", "3=216", "N523"}},
        {"scroll stops random first",
         [](CWheelColour& w) { w.SetValue(Feature::Colour1Scroll, F(0.25f)); },
         {"N523", "1=10", "2=223", "N520"}},
        {"random stops scroll", [](CWheelColour& w) { w.SetValue(Feature::Colour1Random, F(0.3f)); },
         {"N520", "1=20", "3=216", "N523"}},
        {"random off returns to the slot", [](CWheelColour& w) { w.SetValue(Feature::Colour2Random, F(0.0f)); },
         {"1=0", "0=70", "N523"}},
        {"feature 25 is not served", [](CWheelColour& w) { w.SetValue(Feature::Colour3Random, F(0.5f)); }, {}},
        {"an exact colour stops the search",
         [](CWheelColour& w) { w.SetValue(Feature::Colour1, C({kGreen})); }, {"N517", "1=0", "0=20"}},
        {"two equally near slots: the first",
         [](CWheelColour& w) { w.SelectByColour(C({CColourRgba(200, 0, 0)})); }, {"N517", "1=0", "0=10"}},
        {"no sum below 1000 gives slot 0",
         [](CWheelColour& w) { w.SelectByColour(C({kWhite, kWhite, kWhite, kWhite})); }, {"N517", "1=0", "0=0"}},
        {"closed takes the black slot",
         [](CWheelColour& w) {
             // Yellow is selected first, so that the log shows 60 and then the black slot's 40.
             // Closing adds no announcement and leaves slot 6 selected.
             w.SelectSlot(6);
             w.SetValue(Feature::Shutter, CArgument::CArgumentOfBool(true));
         },
         {"N517", "1=0", "0=60", "1=0", "0=40"}},
        {"highlight shows the first slot, closed still black",
         [](CWheelColour& w) { w.SetHighlight(true); }, {"1=0", "0=40"}},
        {"open again while highlighting", [](CWheelColour& w) { w.SetValue(Feature::Shutter, CArgument::CArgumentOfBool(false)); },
         {"1=0", "0=0"}},
        {"scroll while highlighting writes the function only",
         [](CWheelColour& w) { w.SetScroll(0.5f); }, {"1=10", "N520"}},
    };
    // Instance 0 answers to the Colour2 random feature too, but announces its own: switching
    // random off through it still gives N523.
    std::unique_ptr<CWheelColour> wheel = Build(0, personality);
    for (const Step& step : steps)
    {
        step.act(*wheel);
        // Take empties the log, so each comparison covers one step alone.
        EXPECT_EQ(owner.Take(), step.expected) << step.what;
    }
}

TEST_F(WheelColourTest, InstancesAnnounceTheirOwnFeatures)
{
    std::unique_ptr<CWheelColour> second = Build(1, personality);
    second->SetValue(Feature::Colour2, U(2));
    second->SetValue(Feature::Colour2Random, F(0.3f));
    second->SetValue(Feature::Colour2Scroll, F(0.25f));
    // N524 appears twice in a row: the first ends the start of random, the second reports that
    // scroll has stopped it. The numbers are one above those of the first wheel, N518 for N517 and
    // N521 for N520.
    EXPECT_EQ(owner.Take(), (Lines{"N518", "1=0", "0=20", "1=20", "3=216", "N524", "N524", "1=10", "2=223", "N521"}));
    // A third wheel has no random feature to announce.
    std::unique_ptr<CWheelColour> third = Build(2, personality);
    // The setters are called directly, as there is no feature through which to start random on
    // this wheel. Scroll stops random silently too, and only N522 is announced.
    third->SetRandom(0.3f);
    third->SetScroll(0.25f);
    EXPECT_EQ(owner.Take(), (Lines{"1=20", "3=216", "1=10", "2=223", "N522"}));
}

TEST_F(WheelColourTest, ClosedWithoutABlackSlotWritesTheCurrentOne)
{
    CPersWheel* plain = manufacturer.AddModel()->AddWheel(WheelPart::ColourFix, -1, true);
    for (int i = 0; i < 3; ++i)
    {
        CPersSlot* slot = plain->AddSlot(true, -1, false);
        // The middle slot is black in its three colours but has alpha 128, so the search for a
        // black slot must pass it by.
        slot->AddColour(i == 1 ? CColourRgba(0, 0, 0, 128) : kRed, "", -1, true);
        slot->AddRange(CChannelFunction(kOn, 4, static_cast<uint8_t>(50 + i), static_cast<uint8_t>(50 + i)), -1, true);
    }
    std::unique_ptr<CWheelColour> wheel = Build(0, plain);
    wheel->SelectSlot(2);
    // This wheel has no function ranges, so no byte for a function channel comes before the
    // slot's. Closing finds no black slot and writes 52, the byte of slot 2, once more.
    wheel->SetValue(Feature::Shutter, CArgument::CArgumentOfBool(true));
    // A black of another alpha is no black slot.
    EXPECT_EQ(owner.Take(), (Lines{"N517", "4=52", "4=52"}));
    // The closed state is kept and read back even though no slot could show it.
    CArgument closed;
    wheel->GetValue(Feature::Shutter, closed);
    EXPECT_TRUE(closed.GetBool());
}

TEST_F(WheelColourTest, AWhiteSlotLeavesASharedChannelToAShowingGobo)
{
    std::unique_ptr<CWheelColour> wheel = Build(0, personality);
    wheel->SelectSlot(1);
    owner.Take();
    // Both units write to the owner's log, which makes the order between them and the wheel
    // visible. They are given channel 0, where the colour slots are.
    FakeGoboUnit gobo(owner.log, 0);
    FakeMacroUnit macro(owner.log, 0);
    wheel->SetGoboUnit(&gobo);
    wheel->SetMacroUnit(&macro);
    EXPECT_TRUE(wheel->GoboSharesChannel());
    EXPECT_TRUE(wheel->MacroSharesChannel());

    // White is selected and announced, but 0=0 is held back: written to the shared channel, it
    // would replace the gobo being shown.
    wheel->SelectSlot(0);
    EXPECT_EQ(owner.Take(), (Lines{"N517", "1=0"}));
    // A red slot takes the channel: the gobo opens, the macro lets go.
    wheel->SelectSlot(1);
    // The other units give way before the wheel writes 10, so that nothing they write for it can
    // come after and replace the red.
    EXPECT_EQ(owner.Take(), (Lines{"N517", "1=0", "open gobo 0", "release macro 0", "0=10"}));
    // Now that the gobo is open, white is written.
    wheel->SelectSlot(0);
    EXPECT_EQ(owner.Take(), (Lines{"N517", "1=0", "0=0"}));

    wheel->ClearLinks();
    EXPECT_FALSE(wheel->GoboSharesChannel());
    EXPECT_FALSE(wheel->MacroSharesChannel());
    // A unit on another channel shares nothing.
    FakeGoboUnit elsewhere(owner.log, 5);
    wheel->SetGoboUnit(&elsewhere);
    EXPECT_FALSE(wheel->GoboSharesChannel());
}

TEST_F(WheelColourTest, AWheelWithoutSlotsOrEffectRangesIgnoresTheirSetters)
{
    // No slot was added, so even slot 0 does not exist and both selections must be ignored without
    // a write or an announcement.
    CWheelColour empty(0, &owner);
    empty.SelectSlot(0);
    empty.SelectSlot(5);
    empty.SetValue(Feature::Colour1, F(1.0f));
    empty.SetScroll(0.5f);
    empty.SetRandom(0.5f);
    EXPECT_TRUE(owner.log.empty());
    EXPECT_EQ(empty.GetCurrentSlot(), 0u);
    // The 9 is there to be kept: with no slot to report, GetValue has to leave the caller's
    // argument as it was.
    CArgument value = CArgument::CArgumentOfUnsigned(9);
    empty.GetValue(Feature::Colour1, value);
    EXPECT_EQ(value.GetKind(), ArgumentKind::Unsigned);
    EXPECT_EQ(value.GetUnsigned(), 9u);
}

TEST_F(WheelColourTest, ValuesReadBack)
{
    std::unique_ptr<CWheelColour> wheel = Build(0, personality);
    wheel->SelectSlot(3);
    // Starting the scroll does not drop the slot, so the colour read below is still the blue of
    // slot 3.
    wheel->SetScroll(0.25f);
    CArgument value;
    wheel->GetValue(Feature::Colour1, value);
    ASSERT_EQ(value.GetKind(), ArgumentKind::Colour);
    EXPECT_EQ(value.GetColourCount(), 1);
    EXPECT_EQ(value.GetColourAt(0).ToRgba().GetValue(), kBlue.GetValue());
    // Components have 16 bits, so a full 255 reads back as 65535, which is 255 * 257.
    EXPECT_EQ(value.GetColourAt(0).GetComponent(CColourValue::Blue), 65535);
    wheel->GetValue(Feature::Colour1Scroll, value);
    EXPECT_FLOAT_EQ(value.GetFloat(), 0.25f);
    wheel->GetValue(Feature::Colour1Random, value);
    EXPECT_FLOAT_EQ(value.GetFloat(), 0.0f);
    EXPECT_TRUE(wheel->HasSelection());
}

TEST_F(WheelColourTest, NoMoreThan128Slots)
{
    // Built without an owner. Adding a slot normally writes the selected one, so the wheel has to
    // manage without anyone to write to.
    CWheelColour wheel(0, nullptr);
    for (int i = 0; i < 130; ++i)
        wheel.AddSlot(*personality->GetSlot(i % 8));
    // The last two of the 130 slots are dropped and the first 128 stay.
    EXPECT_EQ(wheel.GetSlotCount(), 128);
}
} // namespace
