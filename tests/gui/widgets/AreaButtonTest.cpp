#include "gui/widgets/AreaButton.h"

#include "WidgetTestSupport.h"
#include "gui/TextureAdapter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using widget_test::InstalledResources;
using widget_test::TakeSounds;

namespace {

// Records every callback with the tick it came in.
struct Recorder
{
    std::vector<std::string> events;
    int tick = 0;

    static void Note(void* owner, const char* what)
    {
        auto* self = static_cast<Recorder*>(owner);
        self->events.push_back(std::string(what) + "@" + std::to_string(self->tick));
    }
    void Attach(CAreaButton& button)
    {
        button.SetOnPress(this, [](void* owner, CAreaButton*) { Note(owner, "press"); });
        button.SetOnRelease(this, [](void* owner, CAreaButton*) { Note(owner, "release"); });
        button.SetOnClick(this, [](void* owner, CAreaButton*) { Note(owner, "click"); });
        button.SetOnLongPress(this, [](void* owner, CAreaButton*) { Note(owner, "long"); });
    }
    std::string Take()
    {
        std::string text;
        for (const std::string& event : events)
            text += (text.empty() ? "" : " ") + event;
        events.clear();
        return text;
    }
};

constexpr double kFrame = 0.04;

class AreaButtonTest : public ::testing::Test
{
protected:
    void Press(int pointerButton = 1)
    {
        bool handled = false;
        m_button.OnPointerDown(CPoint(5, 5), pointerButton, handled);
        m_handled = handled;
    }
    void Release()
    {
        bool handled = false;
        m_button.OnPointerUp(CPoint(500, 500), handled);
        EXPECT_TRUE(handled);
    }
    void Ticks(int count)
    {
        for (int i = 0; i < count; ++i) {
            ++m_recorder.tick;
            m_button.Tick(kFrame);
        }
    }

    InstalledResources m_resources;
    CAreaButton m_button{nullptr, "button", true};
    Recorder m_recorder;
    bool m_handled = false;
};

TEST_F(AreaButtonTest, TakesTheSizeOfItsSkinsUpImage)
{
    EXPECT_EQ(m_button.GetName(), "CAreaButton");
    EXPECT_EQ(m_button.GetSkinName(), "button");
    EXPECT_EQ(m_button.GetWidth(), 64);
    EXPECT_EQ(m_button.GetHeight(), 40);
    CAreaButton missing(nullptr, "nothing", false);
    EXPECT_EQ(missing.GetWidth(), 100);
    EXPECT_EQ(missing.GetHeight(), 100);
}

TEST_F(AreaButtonTest, ClickComesBeforeReleaseWithTheHardwareSounds)
{
    m_recorder.Attach(m_button);
    Press();
    EXPECT_TRUE(m_handled);
    EXPECT_TRUE(m_button.IsPressed());
    Release();
    EXPECT_FALSE(m_button.IsPressed());
    EXPECT_EQ(m_recorder.Take(), "press@0 click@0 release@0");
    EXPECT_EQ(TakeSounds(), "hw_down hw_up");
}

struct HoldCase
{
    int ticks;
    const char* events;
};

TEST_F(AreaButtonTest, LongPressAtTheFirstTickAtOrAfterHalfASecond)
{
    const HoldCase cases[] = {
        {0, "press@0 click@0 release@0"},
        {10, "press@0 click@10 release@10"}, // 0.4 s
        {12, "press@0 click@12 release@12"}, // 0.48 s
        {13, "press@0 long@13 release@13"},  // 0.52 s: no click
        {40, "press@0 long@13 release@40"},
    };
    for (const HoldCase& c : cases) {
        CAreaButton button(nullptr, "button", true);
        Recorder recorder;
        recorder.Attach(button);
        bool handled = false;
        button.OnPointerDown(CPoint(), 1, handled);
        for (int i = 0; i < c.ticks; ++i) {
            ++recorder.tick;
            button.Tick(kFrame);
        }
        button.OnPointerUp(CPoint(), handled);
        EXPECT_EQ(recorder.Take(), c.events) << c.ticks;
    }
    // Without a long-press callback a long press still never clicks.
    CAreaButton button(nullptr, "button", true);
    Recorder recorder;
    recorder.Attach(button);
    button.SetOnLongPress(nullptr, nullptr);
    bool handled = false;
    button.OnPointerDown(CPoint(), 1, handled);
    for (int i = 0; i < 13; ++i)
        button.Tick(kFrame);
    button.OnPointerUp(CPoint(), handled);
    EXPECT_EQ(recorder.Take(), "press@0 release@0");
}

// A button nobody holds rests from ticks; a press, by the pointer or from
// the program, has it timed again from the next tick on.
TEST_F(AreaButtonTest, ARestingButtonTimesTheNextPress)
{
    m_recorder.Attach(m_button);
    Ticks(3);
    EXPECT_TRUE(m_button.IsSubtreeResting());
    m_recorder.tick = 0;
    Press();
    Ticks(13);
    EXPECT_FALSE(m_button.IsSubtreeResting());
    Release();
    EXPECT_EQ(m_recorder.Take(), "press@0 long@13 release@13");
    Ticks(2);
    EXPECT_TRUE(m_button.IsSubtreeResting());

    m_button.SetPressed(true);
    Ticks(1);
    EXPECT_FALSE(m_button.IsSubtreeResting());
    m_button.SetPressed(false);
    Ticks(2);
    EXPECT_TRUE(m_button.IsSubtreeResting());
}

// The ticks at which repeated clicks came, as numbers.
std::vector<int> ClickTicks(const std::string& events)
{
    std::vector<int> ticks;
    std::size_t at = 0;
    while ((at = events.find("click@", at)) != std::string::npos) {
        at += 6;
        ticks.push_back(std::stoi(events.substr(at)));
    }
    return ticks;
}

int CountBetween(const std::vector<int>& ticks, int first, int last)
{
    int count = 0;
    for (int tick : ticks)
        if (tick >= first && tick <= last)
            ++count;
    return count;
}

TEST_F(AreaButtonTest, AutoRepeatSpeedsUpWhileHeld)
{
    m_button.SetAutoRepeat(true);
    m_recorder.Attach(m_button);
    Press();
    Ticks(260); // 10.4 s
    const std::string events = m_recorder.Take();
    const std::vector<int> clicks = ClickTicks(events);
    // Nothing before the long press at 0.52 s; then one click 1 s later
    // (25 ticks of 0.04 s counted from the long press tick).
    EXPECT_EQ(CountBetween(clicks, 0, 36), 0) << events;
    EXPECT_EQ(CountBetween(clicks, 37, 50), 1) << events;
    // Past 2 s every 0.02 s, which is every tick: at most one click per tick.
    EXPECT_EQ(CountBetween(clicks, 51, 100), 50) << events;
    // Past 4 s every 0.1 s: 2 s give 20 clicks.
    EXPECT_NEAR(CountBetween(clicks, 101, 150), 20, 1) << events;
    // Past 6 s every 0.05 s: 2 s give 40 clicks.
    EXPECT_NEAR(CountBetween(clicks, 151, 200), 40, 1) << events;
    // Past 8 s every 0.002 s: once per tick.
    EXPECT_EQ(CountBetween(clicks, 201, 260), 60) << events;
    // The release after a long press does not click.
    Release();
    EXPECT_EQ(m_recorder.Take(), "release@260");
}

TEST_F(AreaButtonTest, RepeatAccumulatorCarriesOverToTheNextPress)
{
    m_button.SetAutoRepeat(true);
    m_recorder.Attach(m_button);
    // First press: held to 1.2 s, so 0.72 s of the first second went by.
    Press();
    Ticks(30);
    Release();
    EXPECT_EQ(ClickTicks(m_recorder.Take()).size(), 0u);
    // Second press: the accumulator goes on from 0.72 s once the press reaches
    // 0.5 s, so the click comes about 0.28 s after that, not 1 s.
    m_recorder.tick = 0;
    Press();
    Ticks(30);
    const std::vector<int> clicks = ClickTicks(m_recorder.Take());
    ASSERT_EQ(clicks.size(), 1u);
    EXPECT_NEAR(clicks[0], 13 + 6, 1);
}

TEST_F(AreaButtonTest, ASecondPressWhileHeldTogglesAndReportsAgainSilently)
{
    m_button.SetMode(1);
    m_recorder.Attach(m_button);
    Press();
    EXPECT_TRUE(m_button.IsOn());
    Ticks(5);
    Press(3);
    EXPECT_FALSE(m_button.IsOn());
    EXPECT_EQ(m_button.GetPointerButton(), 3);
    Ticks(5);
    // heldTime was not restarted: 0.4 s in all, so the release still clicks.
    Release();
    EXPECT_FALSE(m_button.IsOn());
    EXPECT_EQ(m_recorder.Take(), "press@0 press@5 click@10 release@10");
    EXPECT_EQ(TakeSounds(), "hw_down hw_up");
}

TEST_F(AreaButtonTest, SetPressedFalseEndsAPressSilently)
{
    m_recorder.Attach(m_button);
    Press();
    TakeSounds();
    m_button.SetPressed(false);
    Release();
    EXPECT_EQ(m_recorder.Take(), "press@0");
    EXPECT_EQ(TakeSounds(), "");
    // From code both setters only change the look.
    m_button.SetPressed(true);
    m_button.SetOn(true);
    EXPECT_EQ(m_recorder.Take(), "");
    EXPECT_EQ(TakeSounds(), "");
}

TEST_F(AreaButtonTest, ModeZeroLeavesThePressUnhandled)
{
    m_button.SetMode(0);
    m_recorder.Attach(m_button);
    Press();
    EXPECT_FALSE(m_handled);
    EXPECT_FALSE(m_button.IsPressed());
    Release();
    EXPECT_EQ(m_recorder.Take(), "");
    EXPECT_EQ(TakeSounds(), "");
}

TEST_F(AreaButtonTest, ADisabledButtonTakesPressesButEndsOnlyAnEarlierOne)
{
    m_recorder.Attach(m_button);
    m_button.SetEnabled(false);
    Press();
    EXPECT_TRUE(m_handled);
    EXPECT_FALSE(m_button.IsPressed());
    Release();
    EXPECT_EQ(m_recorder.Take(), "");
    // Pressed while enabled, disabled, then released: the press ends and clicks.
    m_button.SetEnabled(true);
    Press();
    m_button.SetEnabled(false);
    Release();
    EXPECT_EQ(m_recorder.Take(), "press@0 click@0 release@0");
}

TEST_F(AreaButtonTest, PointerButtonIsKeptOnlyWithAPressCallback)
{
    Press(3);
    Release();
    EXPECT_EQ(m_button.GetPointerButton(), -1);
    m_recorder.Attach(m_button);
    Press(3);
    Release();
    EXPECT_EQ(m_button.GetPointerButton(), 3);
    m_button.SimulatePress();
    EXPECT_EQ(m_button.GetPointerButton(), 1);
    m_button.SimulateRelease();
    EXPECT_EQ(m_recorder.Take(), "press@0 click@0 release@0 press@0 click@0 release@0");
}

TEST_F(AreaButtonTest, SettersInvalidateOnlyOnAChange)
{
    CQuorvixImage image(64, 40);
    m_button.SetVisible(true);
    m_button.Render(CTextureAdapter(image), CPoint(), true);
    EXPECT_FALSE(m_button.IsDirty());
    m_button.SetText("", false);
    m_button.SetOn(false);
    m_button.SetPressed(false);
    m_button.SetIconMaxHeight(-1);
    m_button.SetIcon(CQuorvixImage());
    EXPECT_FALSE(m_button.IsDirty());
    m_button.SetText("Go", false);
    EXPECT_TRUE(m_button.IsDirty());
    EXPECT_EQ(m_button.GetText(), "Go");
}

} // namespace
