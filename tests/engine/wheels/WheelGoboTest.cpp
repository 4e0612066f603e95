// Byte values in these tables come from wheel_bytes.py beside this file.
#include "engine/wheels/WheelGobo.h"

#include "../libraries/LibraryTestSupport.h"
#include "../personality/PersTestSupport.h"
#include "WheelTestSupport.h"
#include "engine/libraries/Gobo.h"
#include "engine/libraries/GoboManager.h"
#include "engine/personality/PersSlot.h"
#include "engine/personality/PersWheel.h"
#include "support/TestFiles.h"
#include "utils/argument/Argument.h"
#include "utils/fixtures/AttributeFeatures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

using Lines = std::vector<std::string>;
using wheeltest::RecordingOwner;

namespace
{
// Function numbers handed to CChannelFunction, which have to match the ones the wheel looks up.
// kOn is used only on slots, kShake on both a slot and the wheel, the rest only on the wheel.
constexpr int kOn = 0;
constexpr int kShake = 10;
constexpr int kIndexMsb = 11;
constexpr int kIndexLsb = 12;
constexpr int kRotateCw = 13;
constexpr int kRotateCcw = 14;
constexpr int kScroll = 42;

// The kind of argument decides how a gobo is chosen: a float is a fraction of the slot count, an
// unsigned is a slot index and a string is a library key. With four slots F(0.5f) gives slot 2,
// while U(1) gives slot 1.
CArgument F(float f)
{
    return CArgument::CArgumentOfFloat(f);
}
CArgument U(uint32_t n)
{
    return CArgument::CArgumentOfUnsigned(n);
}
CArgument S(const std::string& text)
{
    return CArgument::CArgumentOfString(text);
}

// The limits are narrowed to a byte, so they must lie in 0..255; 256 would silently become 0. A
// minimum above the maximum is allowed and describes a range that runs downward.
CChannelFunction Range(int function, int offset, int minimum, int maximum)
{
    return CChannelFunction(function, offset, static_cast<uint8_t>(minimum), static_cast<uint8_t>(maximum));
}

// A gobo wheel whose slots lie on channel 0: open 0..9, star 10..19 (with a
// Shake range 100..120 on channel 6), dots 20..29, closed 30..39. Function
// select on channel 1 (manual, scroll, rotation CW, rotation CCW, shake in
// spans of ten), Rotate CW 0..127, Rotate CCW 128..191 and Shake 192..255
// sharing channel 2, a downward Scroll on channel 3, Index MSB and LSB on 4
// and 5. Idle: channel 0 from 40, channel 1 from 50, channel 3 to 127,
// channel 6 outside 100..120.
class WheelGoboTest : public ::testing::Test
{
protected:
    // The order matters: the gobo files must exist before the manager loads them, and the manager
    // must be loaded before the slots look up their gobos by key.
    WheelGoboTest()
    {
        librarytest::MakeGoboLibrary(resources.Path() / "glyphs" / "gobo" / "Standard", "GB_", "Standard",
                                     {"Open.gif", "Closed.gif"});
        // The prefix and the file name form the key, so Star.gif is found as PT_STAR. Other.gif
        // gets no slot, which gives the tests a gobo that the library knows but the wheel lacks.
        librarytest::MakeGoboLibrary(resources.Path() / "glyphs" / "gobo" / "Patterns", "PT_", "Patterns",
                                     {"Star.gif", "Dots.gif", "Other.gif"});
        gobos = std::make_unique<CGoboManager>(resources.Path().string());
        gobos->Load();
        model = manufacturer.AddModel(nullptr, gobos.get());
        personality = model->AddWheel(WheelPart::Gobo, -1, true);
        const char* keys[] = {"GB_OPEN", "PT_STAR", "PT_DOTS", "GB_CLOSED"};
        for (int i = 0; i < 4; ++i)
        {
            CPersSlot* slot = personality->AddSlot(true, -1, false);
            slot->SetGobo(gobos->FindGobo(keys[i]), true);
            // Slot i takes ten values from 10 * i, and selecting it writes the lowest: slot 1
            // covers 10..19 and shows up in the log as "0=10".
            slot->AddRange(Range(kOn, 0, 10 * i, 10 * i + 9), -1, true);
        }
        // Only the star has a shake range of its own, so channel 6 follows the shake only while
        // that slot is shown. Shake 0.2 gives 100 + 0.2 * 20 = 104.
        personality->GetSlot(1)->AddRange(Range(kShake, 6, 100, 120), -1, true);
        for (int i = 0; i < 6; ++i)
        {
            // Each position in this list fixes the span on channel 1: 46 is third, so it gets
            // 20..29, and a clockwise rotation is expected as "1=20".
            const int functions[] = {43, 44, 46, 47, 48};
            if (i < 5)
                personality->AddRange(Range(functions[i], 1, 10 * i, 10 * i + 9), true);
        }
        personality->AddRange(Range(kRotateCw, 2, 0, 127), true);
        personality->AddRange(Range(kRotateCcw, 2, 128, 191), true);
        personality->AddRange(Range(kShake, 2, 192, 255), true);
        // Counts down from 255: scroll 0.25 gives 255 - 0.25 * 127 = 223.25, written as 223.
        personality->AddRange(Range(kScroll, 3, 255, 128), true);
        // Index is one 16-bit value split over two channels: 0.7 * 65535 is 45874 after
        // truncation, which is 179 * 256 + 50, hence "4=179" and "5=50".
        personality->AddRange(Range(kIndexMsb, 4, 0, 255), true);
        personality->AddRange(Range(kIndexLsb, 5, 0, 255), true);
    }
    // The first Refresh already writes to the owner, so a test that looks only at later changes
    // has to empty the log with Take() first.
    std::unique_ptr<CWheelGobo> Build(int32_t instance, CPersWheel* from)
    {
        auto wheel = std::make_unique<CWheelGobo>(gobos.get(), instance, &owner, from);
        wheel->Refresh();
        return wheel;
    }

    // Declared before the manager that reads from it, so it is destroyed after it.
    TemporaryFolder resources{"stagorin-wheelgobo-"};
    std::unique_ptr<CGoboManager> gobos;
    perstest::TestManufacturer manufacturer;
    CPersModel* model = nullptr;
    CPersWheel* personality = nullptr;
    RecordingOwner owner;
};

TEST_F(WheelGoboTest, TheFirstRefreshWritesGoboIndexAndIdleValues)
{
    std::unique_ptr<CWheelGobo> wheel = Build(0, personality);
    // Channel 2 is wholly claimed by effects and stays unwritten without them.
    EXPECT_EQ(owner.Take(), (Lines{"1=0", "4=0", "5=0", "0=0", "3=0", "6=0"}));
    EXPECT_EQ(wheel->GetMode(), CWheelGobo::kFunctionManual);
    EXPECT_TRUE(wheel->UsesChannel(6));
    EXPECT_FALSE(wheel->UsesChannel(7));
    // One match is enough: no range lies on channel 9, but channel 2 is used.
    EXPECT_TRUE(wheel->UsesAnyChannel({9, 2}));
}

// All steps run on the same wheel, so each starts from the state the previous one left. Moving or
// adding a step changes the bytes expected from those after it.
TEST_F(WheelGoboTest, SettersAgainstBytesAndAnnouncements)
{
    struct Step
    {
        const char* what;
        std::function<void(CWheelGobo&)> act;
        Lines expected;
    };
    // Scaled values are cut, not rounded: rotation 0.4 gives 0.4 * 127 = 50.8 and writes 50, shake
    // 0.2 gives 192 + 0.2 * 63 = 204.6 and writes 204. The expected lists also fix the order of
    // the writes.
    const Step steps[] = {
        {"rotation 0.4", [](CWheelGobo& w) { w.SetValue(Feature::Gobo1Rotation, F(0.4f)); },
         {"1=20", "2=50", "4=0", "5=0", "0=0", "3=0", "6=0", "N528"}},
        {"shake 0.2 takes the shared channel from rotation",
         [](CWheelGobo& w) { w.SetValue(Feature::GoboShake, F(0.2f)); },
         {"1=40", "2=204", "4=0", "5=0", "0=0", "3=0", "6=0", "N535"}},
        {"the star slot adds its own shake range",
         [](CWheelGobo& w) { w.SetValue(Feature::Gobo1, U(1)); },
         {"1=40", "2=204", "6=104", "4=0", "5=0", "0=10", "3=0", "N527"}},
        {"index 0.7 on the coarse and fine channels",
         [](CWheelGobo& w) { w.SetValue(Feature::GoboIndex, F(0.7f)); },
         {"1=40", "2=204", "6=104", "4=179", "5=50", "0=10", "3=0", "N534"}},
        {"scroll comes first", [](CWheelGobo& w) { w.SetValue(Feature::GoboScroll, F(0.25f)); },
         {"1=10", "3=223", "2=204", "6=104", "4=179", "5=50", "0=10", "N533"}},
        {"highlight: function select, the open gobo, idle values",
         [](CWheelGobo& w) { w.SetHighlight(true); }, {"1=10", "0=0", "3=0", "6=0"}},
        {"highlight off", [](CWheelGobo& w) { w.SetHighlight(false); },
         {"1=10", "3=223", "2=204", "6=104", "4=179", "5=50", "0=10"}},
        {"scroll off leaves shake, shake off leaves rotation, then counter-clockwise",
         [](CWheelGobo& w) {
             // Scroll outranks shake and shake outranks rotation on the function select, so
             // clearing them in this order uncovers the next one each time. The rotation of 0.4
             // from the first step comes back as "2=50", then -0.4 gives 128 + 0.4 * 63 = 153.2,
             // written as 153.
             w.SetScroll(0.0f);
             w.SetShake(0.0f);
             w.SetRotation(-0.4f);
         },
         {"1=40", "2=204", "6=104", "4=179", "5=50", "0=10", "3=0", "N533",
          "1=20", "2=50", "4=179", "5=50", "0=10", "3=0", "6=0", "N535",
          "1=30", "2=153", "4=179", "5=50", "0=10", "3=0", "6=0", "N528"}},
        {"closed: the closed gobo wins the channel",
         [](CWheelGobo& w) { w.SetValue(Feature::Shutter, CArgument::CArgumentOfBool(true)); },
         {"N505", "1=30", "0=30", "2=153", "4=179", "5=50", "3=0", "6=0"}},
        {"the same value again does nothing",
         [](CWheelGobo& w) {
             // Each call repeats what the wheel already holds after the earlier steps, including
             // slot 1, which stays selected while the wheel is closed.
             w.SetClosed(true);
             w.SetRotation(-0.4f);
             w.Select(1);
             w.SetHighlight(false);
         },
         {}},
    };
    std::unique_ptr<CWheelGobo> wheel = Build(0, personality);
    owner.Take();
    for (const Step& step : steps)
    {
        step.act(*wheel);
        EXPECT_EQ(owner.Take(), step.expected) << step.what;
    }
}

TEST_F(WheelGoboTest, SelectingByFloatIndexAndKey)
{
    std::unique_ptr<CWheelGobo> wheel = Build(1, personality);
    owner.Take();
    struct Case
    {
        const char* what;
        CArgument value;
        int32_t slot;
        bool announced;
    };
    // The slot column is the current slot after the call, so a refused value repeats the slot of
    // the case before. Float 1.0 would be 1.0 * 4 = 4, one past the last slot, and leaves the
    // wheel on slot 0.
    const Case cases[] = {
        {"float 1.0 lands past the last slot", F(1.0f), 0, false},
        {"float 0.5", F(0.5f), 2, true},
        {"NaN", F(std::nanf("")), 2, false},
        {"negative", F(-0.5f), 2, false},
        {"unsigned past the end", U(4), 2, false},
        {"unsigned far past the end", U(0xFFFFFFFFu), 2, false},
        {"a key no library has", S("ZZ_NOTHING"), 2, false},
        {"a key of the wheel", S("pt_star"), 1, true},
        {"a gobo the wheel does not carry: the open gobo's slot", S("PT_OTHER"), 0, true},
        {"unsigned", U(3), 3, true},
    };
    for (const Case& c : cases)
    {
        wheel->SetValue(Feature::Gobo2, c.value);
        EXPECT_EQ(wheel->GetCurrentSlot(), c.slot) << c.what;
        const Lines log = owner.Take();
        // Instance 1 announces its gobo as 527 + 2 * 1 = 529. A refused value may leave the log
        // empty, so that is tested before back() is called.
        EXPECT_EQ(!log.empty() && log.back() == "N529", c.announced) << c.what;
    }
    CArgument value;
    wheel->GetValue(Feature::Gobo2, value);
    EXPECT_EQ(value.GetKind(), ArgumentKind::Unsigned);
    EXPECT_EQ(value.GetUnsigned(), 3u);
    EXPECT_EQ(value.GetString(), "GB_CLOSED");
    EXPECT_EQ(wheel->GetCurrentGobo(), gobos->FindGobo("GB_CLOSED"));
    EXPECT_EQ(wheel->IndexOfGobo(gobos->FindGobo("PT_DOTS")), 2);
    // The lookup reports a gobo without a slot as -1, whereas selecting by its key above fell back
    // to the open gobo's slot.
    EXPECT_EQ(wheel->IndexOfGobo(gobos->FindGobo("PT_OTHER")), -1);
}

TEST_F(WheelGoboTest, AForcedGoboSlotWithoutAnOnRangeStillClaimsChannelZero)
{
    CPersWheel* plain = manufacturer.AddModel(nullptr, gobos.get())->AddWheel(WheelPart::Gobo, -1, true);
    // This slot has a gobo but no range, unlike those of the fixture's wheel, so nothing says
    // which byte would show it.
    plain->AddSlot(true, -1, false)->SetGobo(gobos->GetOpenGobo(), true);
    CPersSlot* star = plain->AddSlot(true, -1, false);
    star->SetGobo(gobos->FindGobo("PT_STAR"), true);
    star->AddRange(Range(kOn, 0, 10, 19), -1, true);
    std::unique_ptr<CWheelGobo> wheel = Build(0, plain);
    wheel->Select(1);
    // The log was not emptied after Build, so it also holds the writes of the first refresh.
    EXPECT_EQ(owner.Take(), (Lines{"0=0", "0=10", "N527"}));
    wheel->SetHighlight(true);
    // Channel 0 counts as written: nothing, not even the idle values there.
    EXPECT_EQ(owner.Take(), (Lines{}));
}

TEST_F(WheelGoboTest, EffectsTheWheelCannotShowAreIgnored)
{
    CPersWheel* plain = manufacturer.AddModel(nullptr, gobos.get())->AddWheel(WheelPart::Gobo, -1, true);
    // The only range on this wheel is the slot's own, so rotation, shake, scroll and index have no
    // channel to act on.
    plain->AddSlot(true, -1, false)->AddRange(Range(kOn, 0, 0, 255), -1, true);
    std::unique_ptr<CWheelGobo> wheel = Build(2, plain);
    owner.Take();
    wheel->SetRotation(0.5f);
    wheel->SetShake(0.5f);
    wheel->SetScroll(0.5f);
    wheel->SetIndexValue(0.5f);
    EXPECT_TRUE(owner.log.empty());
    EXPECT_EQ(wheel->GetEffectState(), CWheelGobo::kNoEffect);
    // Without an owner nothing changes either.
    CWheelGobo detached(gobos.get(), 0, nullptr, personality);
    // This wheel uses the full personality, which does have rotation ranges, so the null owner
    // alone makes the setter leave the value at 0.
    detached.SetRotation(0.5f);
    CArgument value;
    detached.GetValue(Feature::Gobo1Rotation, value);
    EXPECT_FLOAT_EQ(value.GetFloat(), 0.0f);
}

TEST_F(WheelGoboTest, RotationAnnouncementsFollowTheInstance)
{
    for (int32_t instance : {0, 1, 2})
    {
        std::unique_ptr<CWheelGobo> wheel = Build(instance, personality);
        owner.Take();
        wheel->SetRotation(0.4f);
        wheel->Select(2);
        const Lines log = owner.Take();
        // Rotation and gobo numbers alternate by instance: 528 and 527 for instance 0, 530 and 529
        // for instance 1, 532 and 531 for instance 2. A count of exactly one also shows that
        // selecting a slot does not announce the rotation again.
        EXPECT_EQ(std::count(log.begin(), log.end(), "N" + std::to_string(528 + 2 * instance)), 1) << instance;
        EXPECT_EQ(log.back(), "N" + std::to_string(527 + 2 * instance));
    }
}
} // namespace
