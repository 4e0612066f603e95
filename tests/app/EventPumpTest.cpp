// The event pump: SDL events pushed into the queue of a running application
// and what of them reaches an area of its tree.
#include "DummyApp.h"
#include "ProbeArea.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Events = std::vector<std::string>;

// The application with one probe covering its whole root.
class EventPumpTest : public CDummyAppTest
{
protected:
    void SetUp() override
    {
        CDummyAppTest::SetUp();
        Start("Stagorin");
        m_root = m_app->GetMainArea();
        ASSERT_NE(m_root, nullptr);
        // The probe stands alone: the desk's own areas, whose windows take
        // the edit commands, are hidden under it.
        for (int i = 0; i < m_root->GetChildCount(); ++i)
            m_root->GetChild(i)->SetVisible(false);
        m_probe = new CProbeArea(m_root, m_root->GetWidth(), m_root->GetHeight(), CColourRgba(255, 0, 0, 255));
        m_root->AddChild(m_probe);
    }
    void TearDown() override
    {
        // The modifier flags belong to the process, not to one application.
        if (m_app)
        {
            for (SDL_Keycode key : {SDLK_LSHIFT, SDLK_LCTRL, SDLK_LALT})
                Push(Key(SDL_KEYUP, key));
            m_app->PumpEvents();
        }
        CDummyAppTest::TearDown();
    }

    // Pumps the queue and hands over what reached the probe since last time.
    Events Pump()
    {
        m_app->PumpEvents();
        return Take();
    }
    Events Take()
    {
        Events events;
        events.swap(m_probe->events);
        return events;
    }
    void Click(int x, int y, Uint8 button = SDL_BUTTON_LEFT)
    {
        Push(Button(SDL_MOUSEBUTTONDOWN, x, y, button));
        Push(Button(SDL_MOUSEBUTTONUP, x, y, button));
    }
    void HoldShift(bool held)
    {
        Push(Key(held ? SDL_KEYDOWN : SDL_KEYUP, SDLK_LSHIFT, held ? KMOD_LSHIFT : KMOD_NONE));
        Pump();
        ASSERT_EQ(CApp2::IsShiftDown(), held);
    }

    CArea2* m_root = nullptr;
    CProbeArea* m_probe = nullptr;
};

std::string Noted(const char* kind, int key, bool taken = false)
{
    return std::string(kind) + " " + std::to_string(key) + (taken ? " taken" : "");
}

TEST_F(EventPumpTest, KeysReachTheTreeAsTheCharactersTheyType)
{
    struct SCase
    {
        SDL_Keycode key;
        Uint16 modifiers;
        int expected;
    };
    const std::vector<SCase> cases = {
        {SDLK_a, KMOD_NONE, 'a'},
        {SDLK_a, KMOD_LSHIFT, 'A'},
        {SDLK_a, KMOD_CAPS, 'A'},
        // Shift and caps lock together cancel out.
        {SDLK_a, KMOD_RSHIFT | KMOD_CAPS, 'a'},
        {SDLK_1, KMOD_LSHIFT, '!'},
        {SDLK_2, KMOD_LSHIFT, '@'},
        {SDLK_LEFTBRACKET, KMOD_LSHIFT, '{'},
        {SDLK_SLASH, KMOD_RSHIFT, '?'},
        {SDLK_BACKQUOTE, KMOD_LSHIFT, '`'},
        {SDLK_1, KMOD_CAPS, '1'},
        {SDLK_KP_5, KMOD_NONE, '5'},
        {SDLK_KP_ENTER, KMOD_NONE, 13},
        {SDLK_KP_DIVIDE, KMOD_LSHIFT, '/'},
        {SDLK_AC_BACK, KMOD_NONE, 27},
        {SDLK_ESCAPE, KMOD_NONE, 27},
        {SDLK_TAB, KMOD_LSHIFT, SDLK_TAB},
        {SDLK_F13, KMOD_NONE, SDLK_F13},
        {SDLK_PAGEUP, KMOD_LSHIFT, SDLK_PAGEUP},
    };
    for (const SCase& c : cases)
    {
        Push(Key(SDL_KEYDOWN, c.key, c.modifiers));
        Push(Key(SDL_KEYUP, c.key, c.modifiers));
        EXPECT_EQ(Pump(), (Events{Noted("keydown", c.expected), Noted("keyup", c.expected)})) << c.key;
    }
}

// A key's release reports the character its press typed, though Shift
// changed while it was held: "+" typed with Shift let go before the key
// ends as "+", not "=".
TEST_F(EventPumpTest, AKeyIsReleasedAsTheCharacterItWasPressedAs)
{
    struct SCase
    {
        const char* name;
        Uint16 down;
        Uint16 up;
        int expected;
    };
    const SCase cases[] = {
        {"Shift let go first", KMOD_LSHIFT, KMOD_NONE, '+'},
        {"Shift pressed while held", KMOD_NONE, KMOD_LSHIFT, '='},
    };
    for (const SCase& c : cases)
    {
        Push(Key(SDL_KEYDOWN, SDLK_EQUALS, c.down));
        Push(Key(SDL_KEYUP, SDLK_EQUALS, c.up));
        EXPECT_EQ(Pump(), (Events{Noted("keydown", c.expected), Noted("keyup", c.expected)})) << c.name;
    }
    // Once released, the key reads its modifiers afresh.
    Push(Key(SDL_KEYUP, SDLK_EQUALS, KMOD_LSHIFT));
    EXPECT_EQ(Pump(), (Events{Noted("keyup", '+')}));
}

TEST_F(EventPumpTest, ControlShortcutsPostTheirCommandAndStillSendTheKeyDownTheTree)
{
    m_root->SetFocus(m_probe);
    m_probe->noteRouting = true;
    struct SCase
    {
        SDL_Keycode key;
        Uint16 modifiers;
        int command; // 0: none
    };
    const std::vector<SCase> cases = {
        {SDLK_a, KMOD_LCTRL, CApp2::kCommandSelectAll},
        {SDLK_c, KMOD_RCTRL, CApp2::kCommandCopy},
        {SDLK_s, KMOD_LCTRL, CApp2::kCommandSave},
        {SDLK_s, KMOD_LGUI, CApp2::kCommandSave},
        {SDLK_v, KMOD_LCTRL, CApp2::kCommandPaste},
        {SDLK_x, KMOD_LCTRL, CApp2::kCommandCut},
        {SDLK_y, KMOD_LCTRL, CApp2::kCommandRedo},
        {SDLK_z, KMOD_RGUI, CApp2::kCommandUndo},
        {SDLK_b, KMOD_LCTRL, 0},
        {SDLK_s, KMOD_LALT, 0},
        {SDLK_s, KMOD_NONE, 0},
    };
    for (const SCase& c : cases)
    {
        Push(Key(SDL_KEYDOWN, c.key, c.modifiers));
        if (c.command)
        {
            // The key goes down the tree already taken, so that no area
            // types it; the command follows through the queue.
            EXPECT_EQ(Pump(), Events{"routed " + std::to_string(c.key) + " taken"}) << c.key;
            EXPECT_EQ(Pump(), Events{Noted("command", c.command)}) << c.key;
        }
        else
        {
            EXPECT_EQ(Pump(), (Events{"routed " + std::to_string(c.key), Noted("keydown", c.key)})) << c.key;
            EXPECT_EQ(Pump(), Events{}) << c.key;
        }
    }
}

TEST_F(EventPumpTest, ReleasesPairIntoDoubleClicksByTimeAndDistance)
{
    // Three quick clicks: click, double click, click.
    for (int i = 0; i < 3; ++i)
        Click(100, 100);
    EXPECT_EQ(Pump(), (Events{"down 100,100 b1", "up 100,100", "click 100,100 b1", "down 100,100 b1", "up 100,100",
                              "double 100,100 b1", "down 100,100 b1", "up 100,100", "click 100,100 b1"}));

    // 19 pixels apart on both axes still pair, 20 do not; the button is kept.
    Click(200, 200, SDL_BUTTON_RIGHT);
    Click(219, 181, SDL_BUTTON_RIGHT);
    Click(400, 400);
    Click(420, 400);
    EXPECT_EQ(Pump(), (Events{"down 200,200 b3", "up 200,200", "click 200,200 b3", "down 219,181 b3", "up 219,181",
                              "double 219,181 b3", "down 400,400 b1", "up 400,400", "click 400,400 b1",
                              "down 420,400 b1", "up 420,400", "click 420,400 b1"}));

    // A release that comes too late is a click again. The time is taken
    // when the pump reaches the release.
    SDL_Delay(static_cast<Uint32>(CApp2::kDoubleClickMilliseconds + 50));
    Click(420, 400);
    EXPECT_EQ(Pump(), (Events{"down 420,400 b1", "up 420,400", "click 420,400 b1"}));
    Click(420, 400);
    EXPECT_EQ(Pump(), (Events{"down 420,400 b1", "up 420,400", "double 420,400 b1"}));
}

TEST_F(EventPumpTest, ADragStartsPastItsThresholdAndEndsInADrop)
{
    int token = 0;
    m_probe->expectedPayload = &token;
    m_probe->dragCursor = 12;
    m_probe->onPointerDown = [&token](const CPoint&) { CApp2::SetDragPayload(&token); };

    Push(Button(SDL_MOUSEBUTTONDOWN, 100, 100));
    Push(Motion(100, 100));
    Push(Motion(105, 95));
    EXPECT_EQ(Pump(), (Events{"down 100,100 b1", "move 100,100", "move 105,95"}));
    EXPECT_EQ(CApp2::GetDragPayload(), &token);
    EXPECT_EQ(CApp2::GetDragCursor(), 0);

    // Six pixels from where it first moved: the drag starts.
    Push(Motion(106, 100));
    Push(Motion(300, 200));
    EXPECT_EQ(Pump(), (Events{"move 106,100", "over 106,100 payload", "move 300,200", "over 300,200 payload"}));
    EXPECT_EQ(CApp2::GetDragCursor(), 12);

    Push(Button(SDL_MOUSEBUTTONUP, 300, 200));
    EXPECT_EQ(Pump(), (Events{"up 300,200", "click 300,200 b1", "drop 300,200 payload"}));
    EXPECT_EQ(CApp2::GetDragPayload(), nullptr);
    EXPECT_EQ(CApp2::GetDragCursor(), 0);

    // Pressed and released without going far: nothing is dropped, and the
    // payload is let go all the same.
    Push(Button(SDL_MOUSEBUTTONDOWN, 500, 500));
    Push(Motion(500, 500));
    Push(Motion(495, 505));
    Push(Button(SDL_MOUSEBUTTONUP, 495, 505));
    EXPECT_EQ(Pump(), (Events{"down 500,500 b1", "move 500,500", "move 495,505", "up 495,505", "click 495,505 b1"}));
    EXPECT_EQ(CApp2::GetDragPayload(), nullptr);

    // Moves without a payload ask nothing about dragging.
    Push(Motion(10, 10));
    Push(Motion(600, 600));
    EXPECT_EQ(Pump(), (Events{"move 10,10", "move 600,600"}));
}

TEST_F(EventPumpTest, TheWheelScrollsWhereThePointerLastWas)
{
    Push(Motion(40, 50));
    Pump();
    struct SCase
    {
        bool shift;
        int horizontal;
        int vertical;
        Events expected;
    };
    const std::vector<SCase> cases = {
        {false, 0, 2, {"wheel 40,50 2"}},
        {false, 3, -1, {"wheel 40,50 -1"}},
        // A sideways turn alone scrolls nothing without shift.
        {false, 3, 0, {}},
        {true, 3, 0, {"wheel 40,50 3"}},
        {true, 1, -2, {"wheel 40,50 1"}},
        // A wheel that turns only one way scrolls sideways with shift.
        {true, 0, -2, {"wheel 40,50 -2"}},
    };
    for (const SCase& c : cases)
    {
        HoldShift(c.shift);
        SDL_Event wheel{};
        wheel.type = SDL_MOUSEWHEEL;
        wheel.wheel.x = c.horizontal;
        wheel.wheel.y = c.vertical;
        wheel.wheel.direction = SDL_MOUSEWHEEL_NORMAL;
        Push(wheel);
        EXPECT_EQ(Pump(), c.expected) << c.shift << " " << c.horizontal << " " << c.vertical;
    }
}

TEST_F(EventPumpTest, OnlyThreeFingerGesturesReachTheTree)
{
    for (Uint16 fingers : {2, 3, 4})
    {
        SDL_Event gesture{};
        gesture.type = SDL_MULTIGESTURE;
        gesture.mgesture.numFingers = fingers;
        gesture.mgesture.x = 0.5f;
        gesture.mgesture.y = 0.25f;
        Push(gesture);
        // The centre is given as fractions of the tree's size.
        EXPECT_EQ(Pump(), fingers == 3 ? Events{"gesture 512,192"} : Events{}) << fingers;
    }
}

TEST_F(EventPumpTest, TheTreeGetsTheApplicationCommandsItHandles)
{
    for (int code = 0; code <= 14; ++code)
    {
        CApp::PostUserEvent(code);
        const bool handed = code >= 2 && code <= 13 && code != 7 && code != 12;
        EXPECT_EQ(Pump(), handed ? Events{Noted("command", code)} : Events{}) << code;
    }
}

TEST_F(EventPumpTest, TheTreeIsAskedBeforeTheProgramQuits)
{
    m_probe->vetoQuit = true;
    CApp2::RequestQuit();
    CApp2::RequestQuit();
    CApp::PostUserEvent(CApp2::kCommandCopy);
    EXPECT_EQ(Pump(), (Events{"quit?"}));
    EXPECT_FALSE(m_app->IsQuitRequested());
    // The second quit went with the first; the command waits for the next pump.
    EXPECT_EQ(Pump(), (Events{Noted("command", CApp2::kCommandCopy)}));

    m_probe->vetoQuit = false;
    CApp2::RequestQuit();
    CApp::PostUserEvent(CApp2::kCommandCopy);
    EXPECT_EQ(Pump(), (Events{"quit?"}));
    EXPECT_TRUE(m_app->IsQuitRequested());
}

TEST_F(EventPumpTest, NothingTypedOrPressedPassesAnOpenDialog)
{
    m_root->SetFocus(m_probe);
    auto* dialog = new CProbeArea(m_root, 200, 100, CColourRgba(0, 0, 255, 255));
    // A dialog that takes nothing it is given.
    dialog->claims = false;
    m_root->OpenDialog(dialog, false);
    const CPoint inside = dialog->GetPosition();

    Push(Key(SDL_KEYDOWN, SDLK_q));
    Push(Key(SDL_KEYUP, SDLK_q));
    Push(Key(SDL_KEYDOWN, SDLK_z, KMOD_LCTRL));
    Click(5, 5);
    Click(inside.GetX() + 1, inside.GetY() + 2);
    m_app->PumpEvents();

    // A press outside the dialog reaches nothing (its release goes to the
    // dialog, which holds the pointer).
    const CPoint outside = CPoint::Difference(CPoint(5, 5), inside);
    EXPECT_EQ(Take(), Events{});
    EXPECT_EQ(dialog->events, (Events{Noted("keydown", 'q'), Noted("keyup", 'q'),
                                      "up " + std::to_string(outside.GetX()) + "," + std::to_string(outside.GetY()),
                                      "down 1,2 b1", "up 1,2", "click 1,2 b1"}));

    // The undo comes to the dialog first and, not taken there, to the areas
    // under it.
    dialog->events.clear();
    m_app->PumpEvents();
    EXPECT_EQ(dialog->events, Events{Noted("command", CApp2::kCommandUndo)});
    EXPECT_EQ(Take(), Events{Noted("command", CApp2::kCommandUndo)});
}

} // namespace
