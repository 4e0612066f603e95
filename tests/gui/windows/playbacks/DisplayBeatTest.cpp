// The beat display: digits, beat lamps and the tempo source indicator from
// code without a callback; drags, the wheel and the right button from the
// operator, kept within 1..512 and told once per change.
#include "gui/widgets/AreaImage.h"
#include "gui/widgets/Digit.h"
#include "gui/widgets/Dot.h"
#include "gui/widgets/WidgetTestSupport.h"
#include "gui/windows/playbacks/DisplayBeat.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Drives a beat display without a parent from both sides. SetBpm, SetBeat and SetMidiClock act as
// the program and change only what is shown; pointer and wheel calls act as the operator, and a
// tempo they change is also reported to the callback. The callback appends to told, which the
// tests clear before the step they want to count.
class DisplayBeatTest : public ::testing::Test
{
protected:
    DisplayBeatTest()
    {
        display.SetVisible(true);
        // The lambda captures nothing, so the fixture travels as the owner pointer and is cast
        // back. Storing the tempo at each call lets told prove both how often and with what value
        // it was called.
        display.SetCallback(this, [](void* owner, CDisplayBeat* beat) {
            static_cast<DisplayBeatTest*>(owner)->told.push_back(beat->GetBpm());
        });
    }

    std::string Digits() const
    {
        std::string text;
        for (int i = 0; i < 3; ++i)
            text += display.GetDigit(i)->GetCharacter();
        return text;
    }

    // Covers the whole way in a single move between press and release. The press must be handled
    // even when the display is disabled, so this also serves the disabled case.
    void Drag(const CPoint& from, const CPoint& to)
    {
        bool handled = false;
        display.PointerDown(0, from, 1, handled);
        EXPECT_TRUE(handled);
        display.PointerMove(0, to);
        handled = false;
        display.PointerUp(0, to, handled);
    }

    widget_test::InstalledResources resources;
    CDisplayBeat display{nullptr};
    std::vector<int> told;
};

TEST_F(DisplayBeatTest, TheTempoShowsInThreeDigitsAndZeroAsDashes)
{
    EXPECT_EQ(display.GetWidth(), 110) << "the size of its background image";
    const struct
    {
        int bpm;
        const char* digits;
    } cases[] = {{120, "120"}, {60, "060"}, {0, "---"}, {7, "007"}, {512, "512"}};
    for (const auto& c : cases) {
        display.SetBpm(c.bpm);
        EXPECT_EQ(Digits(), c.digits);
        // The static conversion must give the same text that the digit areas show, padding and
        // dashes included.
        EXPECT_EQ(CDisplayBeat::DigitsOf(c.bpm), c.digits);
    }
    EXPECT_TRUE(told.empty()) << "values from code never call back";
}

TEST_F(DisplayBeatTest, DragsAddUpwardAndSubtractSidewaysOrDown)
{
    // The straight distance sets the amount, 5 pixels for each beat per minute, and the direction
    // sets the sign. For 30 right and 70 up the distance is about 76.2, which gives 15.2 and ends
    // at 115.
    const struct
    {
        CPoint to;
        int bpm;
    } cases[] = {
        {CPoint(50, -85), 120},   // 100 straight up: + 20
        {CPoint(150, 15), 80},    // 100 sideways: - 20
        {CPoint(50, 115), 80},    // 100 down: - 20
        {CPoint(80, -55), 115},   // 30 right, 70 up: under 45 degrees, + 15.2
        {CPoint(50, 15), 100},    // back at the start: the tempo it started with
    };
    for (const auto& c : cases) {
        display.SetBpm(100);
        told.clear();
        Drag(CPoint(50, 15), c.to);
        EXPECT_EQ(display.GetBpm(), c.bpm) << c.to.GetX() << ", " << c.to.GetY();
        // A drag that ends where it began leaves 100 unchanged, so no call is expected; otherwise
        // there is exactly one.
        EXPECT_EQ(told, c.bpm == 100 ? std::vector<int>{} : std::vector<int>{c.bpm});
    }
    // A move without a press changes nothing.
    display.PointerMove(0, CPoint(50, -500));
    EXPECT_EQ(display.GetBpm(), 100);
}

TEST_F(DisplayBeatTest, TheOperatorStaysWithinOneTo512AndTheRightButtonResetsTo120)
{
    // The wheel must be taken even when the tempo is already at its limit and cannot move.
    auto wheel = [&](int steps) {
        bool handled = false;
        display.Wheel(0, CPoint(5, 5), steps, handled);
        EXPECT_TRUE(handled);
    };
    auto rightButton = [&] {
        bool handled = false;
        // Button 3 acts on the press, so no release follows.
        display.PointerDown(0, CPoint(5, 5), 3, handled);
        EXPECT_TRUE(handled);
    };
    // Code may set 0, which shows dashes, but the operator's range starts at 1, so even turning
    // down from 0 ends at 1.
    display.SetBpm(0);
    wheel(-3);
    EXPECT_EQ(display.GetBpm(), 1);
    display.SetBpm(510);
    // 515 pixels up would add 103 and reach 613, so the upper limit cuts it to 512.
    Drag(CPoint(50, 15), CPoint(50, -500));
    EXPECT_EQ(display.GetBpm(), 512);
    wheel(5);
    EXPECT_EQ(display.GetBpm(), 512);
    told.clear();
    rightButton();
    EXPECT_EQ(display.GetBpm(), 120);
    EXPECT_EQ(told, std::vector<int>{120});
    // Already at 120: no call.
    rightButton();
    EXPECT_EQ(told, std::vector<int>{120});
}

TEST_F(DisplayBeatTest, ADisabledDisplayIgnoresPressesDragsAndTheWheel)
{
    // 90 is neither the reset value nor a limit, so a right press, drag or wheel step that got
    // through would show.
    display.SetBpm(90);
    display.SetEnabled(false);
    bool handled = false;
    display.PointerDown(0, CPoint(5, 5), 3, handled);
    EXPECT_TRUE(handled) << "a press is always taken";
    Drag(CPoint(50, 15), CPoint(50, -85));
    handled = false;
    display.Wheel(0, CPoint(5, 5), 4, handled);
    EXPECT_EQ(display.GetBpm(), 90);
    EXPECT_TRUE(told.empty());
}

TEST_F(DisplayBeatTest, OneLampForTheBeatAndTheIndicatorOfTheTempoSource)
{
    for (int beat = 0; beat < 4; ++beat) {
        // Each new beat must also put out the lamp of the one before.
        display.SetBeat(beat);
        for (int dot = 0; dot < 4; ++dot)
            EXPECT_EQ(display.GetDot(dot)->IsOn(), dot == beat);
    }
    EXPECT_TRUE(display.GetManualIndicator()->IsVisible());
    EXPECT_FALSE(display.GetMidiIndicator()->IsVisible());
    display.SetMidiClock(true);
    EXPECT_FALSE(display.GetManualIndicator()->IsVisible());
    EXPECT_TRUE(display.GetMidiIndicator()->IsVisible());
    // Hiding the display hides its indicator too. Showing it again must bring back only the one
    // for the current source, not both.
    display.SetVisible(false);
    EXPECT_FALSE(display.GetMidiIndicator()->IsVisible());
    display.SetVisible(true);
    EXPECT_TRUE(display.GetMidiIndicator()->IsVisible());
    EXPECT_FALSE(display.GetManualIndicator()->IsVisible());

    // The places: digits from (2, 4), the lamps 2 pixels on, bottoms level.
    EXPECT_EQ(display.GetDigit(0)->GetRect(), CRect(2, 4, 18, 22));
    EXPECT_EQ(display.GetDigit(2)->GetRect(), CRect(38, 4, 18, 22));
    EXPECT_EQ(display.GetDot(0)->GetRect(), CRect(58, 18, 8, 8));
    EXPECT_EQ(display.GetDot(3)->GetRect(), CRect(85, 18, 8, 8));
    EXPECT_EQ(display.GetMidiIndicator()->GetRect().GetRight(), 109);
    EXPECT_EQ(display.GetManualIndicator()->GetRect().GetRight(), 107);
}

} // namespace
