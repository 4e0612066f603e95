// The widgets of the dialogs with input from outside: SDL events pushed into
// the queue of a running application, then a real X server (Xvfb) driven by
// xdotool, both through the event pump and the routing of the area tree.
#include "DummyApp.h"
#include "XdoDriving.h"
#include "XvfbChild.h"

#include "gui/widgets/AreaButtonSoft.h"
#include "gui/widgets/AreaCheckbox.h"
#include "gui/widgets/AreaEditField.h"
#include "gui/widgets/AreaRadio.h"
#include "gui/widgets/AreaScrollbar.h"
#include "gui/widgets/AreaUpDownSingle.h"
#include "support/TestFiles.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>

namespace fs = std::filesystem;

namespace {

// One panel over the whole main area holding one widget of each kind, at
// fixed places, counting what the widgets report.
struct WidgetPanel
{
    // The tests press at fixed window coordinates that rely on these rectangles, given as x, y,
    // width and height. Moving a widget means changing the points in both the pump tests and the
    // xdotool test.
    explicit WidgetPanel(CArea2* root)
    {
        panel = new CArea2(root, false, root->GetWidth(), root->GetHeight());
        root->AddChild(panel);
        field = new CAreaEditField(panel, false, false);
        field->SetRect(CRect(50, 50, 200, 40));
        panel->AddChild(field);
        checkbox = new CAreaCheckbox(panel, true);
        checkbox->SetRect(CRect(50, 120, 200, 40));
        panel->AddChild(checkbox);
        radio = new CAreaRadio(panel, 3);
        radio->SetRect(CRect(50, 180, 300, 40));
        panel->AddChild(radio);
        bar = new CAreaScrollbar(panel, false);
        bar->SetRect(CRect(400, 50, 40, 300));
        // With a range of 1000 and a page of 10, the furthest position is 1000 - 10 = 990, which
        // both drag tests expect.
        bar->SetRange(1000, 10, 0);
        panel->AddChild(bar);
        spinner = new CAreaUpDownSingle(panel);
        spinner->SetRect(CRect(500, 50, 40, 120));
        panel->AddChild(spinner);
        // The callback keeps the address of this struct, so the struct must not be copied or moved
        // to another place while the spinner can still report.
        spinner->SetOnChange(this, [](void* owner, CAreaUpDownSingle*) { ++static_cast<WidgetPanel*>(owner)->steps; });
        // Focus is set level by level, from the root to the panel and from there to the field, so
        // that typed keys arrive in the field without a click first.
        root->SetFocus(panel);
        panel->SetFocus(field);
    }

    CArea2* panel = nullptr;
    CAreaEditField* field = nullptr;
    CAreaCheckbox* checkbox = nullptr;
    CAreaRadio* radio = nullptr;
    CAreaScrollbar* bar = nullptr;
    CAreaUpDownSingle* spinner = nullptr;
    // Counts the spinner's reports, not its value, so that the two can be compared.
    int steps = 0;
};

class EntryWidgetInputTest : public CDummyAppTest
{
protected:
    void SetUp() override
    {
        // The base class sets the dummy drivers and the data folder in the environment, which has
        // to be done before Start creates the application.
        CDummyAppTest::SetUp();
        Start("Stagorin");
        ASSERT_NE(m_app->GetMainArea(), nullptr);
        m_widgets = std::make_unique<WidgetPanel>(m_app->GetMainArea());
    }
    void TearDown() override
    {
        // If the start failed there is no application to pump. Otherwise the modifiers are
        // released, because their state is static in CApp2 and would carry over into the next
        // test.
        if (m_app) {
            for (SDL_Keycode key : {SDLK_LSHIFT, SDLK_LCTRL})
                Push(Key(SDL_KEYUP, key));
            m_app->PumpEvents();
        }
        // This comes after the last pump, since the spinner's callback points into the struct
        // being freed here.
        m_widgets.reset();
        CDummyAppTest::TearDown();
    }
    // The modifiers travel as bits on the two events; no modifier key is pressed by this. A test
    // that needs one held has to push that key itself.
    void Type(SDL_Keycode key, Uint16 modifiers = KMOD_NONE)
    {
        Push(Key(SDL_KEYDOWN, key, modifiers));
        Push(Key(SDL_KEYUP, key, modifiers));
        m_app->PumpEvents();
    }
    void Click(int x, int y)
    {
        Push(Button(SDL_MOUSEBUTTONDOWN, x, y));
        Push(Button(SDL_MOUSEBUTTONUP, x, y));
        m_app->PumpEvents();
    }

    std::unique_ptr<WidgetPanel> m_widgets;
};

TEST_F(EntryWidgetInputTest, KeysAndPressesReachTheWidgetsThroughThePump)
{
    WidgetPanel& w = *m_widgets;
    Type(SDLK_a);
    Type(SDLK_b);
    Type(SDLK_c);
    EXPECT_EQ(w.field->GetText(), "abc");
    // Shift goes down as a key of its own, besides the bits on the arrows. It waits in the queue
    // until the pump inside the first Type, which handles it ahead of the arrow.
    Push(Key(SDL_KEYDOWN, SDLK_LSHIFT, KMOD_LSHIFT));
    Type(SDLK_LEFT, KMOD_LSHIFT);
    Type(SDLK_LEFT, KMOD_LSHIFT);
    Push(Key(SDL_KEYUP, SDLK_LSHIFT));
    m_app->PumpEvents();
    // The caret stood at 3 behind "abc"; two steps left with Shift select "bc", from 1 to 3.
    // Backspace then removes the whole selection and leaves "a".
    EXPECT_EQ(w.field->GetSelectionStart(), 1u);
    Type(SDLK_BACKSPACE);
    EXPECT_EQ(w.field->GetText(), "a");
    Type(SDLK_x, KMOD_LCTRL);
    EXPECT_EQ(w.field->GetText(), "a") << "Ctrl+X is a command, not a letter";

    Click(60, 140);
    EXPECT_EQ(w.checkbox->GetState(), 1);
    Click(60, 140);
    EXPECT_EQ(w.checkbox->GetState(), 0);

    // Three choices share a width of 300, so an offset of 250 falls into the last third, index 2.
    Click(50 + 250, 200);
    EXPECT_EQ(w.radio->GetSelection(), 2u);

    // The button's rectangle is relative to the spinner, so the spinner's own corner (500,50) is
    // added, and 10 more to land inside the button.
    const CRect up = w.spinner->GetUpButton()->GetRect();
    Click(500 + up.GetX() + 10, 50 + up.GetY() + 10);
    // The spinner starts at 1, and one click is one step and one report.
    EXPECT_EQ(w.spinner->GetValue(), 2u);
    EXPECT_EQ(w.steps, 1);
}

TEST_F(EntryWidgetInputTest, AThumbFollowsADragThroughThePump)
{
    WidgetPanel& w = *m_widgets;
    // The press is 10 pixels below the bar's top, on the thumb at position 0. The pointer ends at
    // 360, beyond the bar's lower edge at 350, and the position stops at its limit.
    Push(Button(SDL_MOUSEBUTTONDOWN, 420, 60));
    Push(Motion(420, 360));
    Push(Button(SDL_MOUSEBUTTONUP, 420, 360));
    m_app->PumpEvents();
    EXPECT_EQ(w.bar->GetPosition(), 990u);
}

// ---- A real X server --------------------------------------------------------

const char* const kChildFlag = "STAGORIN_ENTRY_WIDGETS_UNDER_XVFB";

// Frames for about four seconds at the most: the held button's repeat is
// counted over that time.
bool RunUntilFourSeconds(CApp2& app, const std::function<bool()>& done)
{
    return RunUntil(app, done, 200);
}

TEST(EntryWidgetInputXvfb, XdotoolTypesClicksDragsAndHolds)
{
    // This test runs in two processes. Without the flag it starts its own program again under
    // Xvfb, limited to this test, and returns; with the flag set it is that child and does the
    // driving.
    if (!std::getenv(kChildFlag)) {
        if (std::system("command -v xvfb-run >/dev/null 2>&1 && command -v xdotool >/dev/null 2>&1") != 0)
            GTEST_SKIP() << "xvfb-run or xdotool is not installed";
        RunSelfUnderXvfb(kChildFlag, "widget-xvfb-", "1280x1024x24", "EntryWidgetInputXvfb.*", false);
        return;
    }

    // argv points into this string, so it is declared before the application and outlives it.
    std::string executable = "Stagorin";
    char* argv[] = {executable.data(), nullptr};
    CApp2 app(CVersionNumber(1, 4, 39), 1, argv, std::string());
    ASSERT_NE(app.GetMainArea(), nullptr);
    WidgetPanel w(app.GetMainArea());
    app.PrepareScreen();
    // A few frames run first so that the window is up before xdotool looks for it.
    for (int frame = 0; frame < 10; ++frame)
        app.RunFrame();
    // The pattern is anchored at both ends to match only the exact title, and --sync makes xdotool
    // wait until such a window exists. The %1 in later commands stands for the window found.
    const std::string window = "search --sync --name '^Stagorin$'";
    ASSERT_TRUE(Xdo(window + " windowfocus --sync"));

    ASSERT_TRUE(Xdo("type --delay 30 abc"));
    // Input arrives through the X server some time after xdotool returns, so the frames run until
    // the result shows instead of checking at once.
    EXPECT_TRUE(RunUntilFourSeconds(app, [&] { return w.field->GetText() == "abc"; })) << w.field->GetText();
    ASSERT_TRUE(Xdo("key --delay 30 shift+Left shift+Left"));
    EXPECT_TRUE(RunUntilFourSeconds(app, [&] { return w.field->GetSelectionStart() == 1; }))
        << w.field->GetSelectionStart();
    ASSERT_TRUE(Xdo("key BackSpace"));
    EXPECT_TRUE(RunUntilFourSeconds(app, [&] { return w.field->GetText() == "a"; })) << w.field->GetText();

    ASSERT_TRUE(Xdo(window + " mousemove --window %1 --sync 60 140 click 1"));
    EXPECT_TRUE(RunUntilFourSeconds(app, [&] { return w.checkbox->GetState() == 1; }));
    ASSERT_TRUE(Xdo(window + " mousemove --window %1 --sync 300 200 click 1"));
    EXPECT_TRUE(RunUntilFourSeconds(app, [&] { return w.radio->GetSelection() == 2; }));

    ASSERT_TRUE(Xdo(window + " mousemove --window %1 --sync 420 60 mousedown 1"));
    // The thumb has to be held before the pointer moves on. The outcome is not checked here,
    // because a missed grab shows in the final position.
    RunUntilFourSeconds(app, [&] { return w.bar->IsDragging(); });
    ASSERT_TRUE(Xdo(window + " mousemove --window %1 --sync 420 200"));
    ASSERT_TRUE(Xdo(window + " mousemove --window %1 --sync 420 360 mouseup 1"));
    EXPECT_TRUE(RunUntilFourSeconds(app, [&] { return w.bar->GetPosition() == 990; })) << w.bar->GetPosition();

    const CRect up = w.spinner->GetUpButton()->GetRect();
    const std::string upPoint = std::to_string(500 + up.GetX() + 10) + " " + std::to_string(50 + up.GetY() + 10);
    ASSERT_TRUE(Xdo(window + " mousemove --window %1 --sync " + upPoint + " mousedown 1"));
    // One press gives one step by itself, so a second step without another press can only come
    // from the repeat.
    EXPECT_TRUE(RunUntilFourSeconds(app, [&] { return w.steps >= 2; })) << "the held button repeats: " << w.steps;
    ASSERT_TRUE(Xdo("mouseup 1"));
    // The condition is never met, so the frames run to their limit. That lets the release arrive
    // and any late step be counted before the comparison.
    RunUntilFourSeconds(app, [] { return false; });
    // The value starts at 1, so three reported steps, for instance, must leave it at 4.
    EXPECT_EQ(w.spinner->GetValue(), 1u + static_cast<unsigned>(w.steps)) << "one report per step";
}

} // namespace
