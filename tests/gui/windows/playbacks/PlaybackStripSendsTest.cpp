// What the playback strips send: every pointer press, key, fader move and
// wheel step of the strips reaches its dashboard as exactly the macros a
// remote panel would send, none of them an undo step, and what the engine
// reports back moves the strips without sending anything.
#include "StripRig.h"

#include "gui/AreaServices.h"
#include "gui/widgets/AreaButton.h"
#include "gui/widgets/AreaButtonLed.h"
#include "gui/widgets/AreaFader.h"
#include "gui/windows/main/AreaMain.h"
#include "gui/windows/playbacks/AreaBankButton.h"
#include "gui/windows/playbacks/AreaBankFader.h"
#include "gui/windows/playbacks/AreaDisplayPlayback.h"
#include "gui/windows/playbacks/AreaPlaybackButton.h"
#include "gui/windows/playbacks/AreaPlaybackFader.h"
#include "gui/windows/playbacks/AreaSelection.h"
#include "gui/windows/playbacks/AreaTempo.h"
#include "gui/windows/playbacks/BlockPlayback.h"
#include "gui/windows/playbacks/DisplayBeat.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

using strips_test::StripRig;
using Sends = std::vector<std::string>;

namespace {

// A press and release on an area, as the tree hands them on.
void Press(CArea2& area, int button)
{
    bool handled = false;
    area.PointerDown(0, CPoint(2, 2), button, handled);
}

void Release(CArea2& area)
{
    bool handled = false;
    area.PointerUp(0, CPoint(2, 2), handled);
}

class PlaybackStripSendsTest : public ::testing::Test
{
protected:
    PlaybackStripSendsTest()
    {
        strip.SetVisible(true);
        strip.SetRect(CRect(0, 0, 620, 322));
        buttons.SetVisible(true);
        buttons.SetRect(CRect(0, 0, 600, buttons.GetHeight()));
        rig.Sent();
    }
    ~PlaybackStripSendsTest() override { CAreaServices::SetAltQuery(nullptr); CAreaServices::SetModifierQuery(nullptr, nullptr); }

    // Sends of the action, and no undo step made by any of them.
    template <typename Action>
    Sends SentBy(Action action)
    {
        const size_t undo = rig.hub.GetUndoCount();
        action();
        EXPECT_EQ(rig.hub.GetUndoCount(), undo);
        return rig.Sent();
    }

    // A key as the main area offers it to the fader strip, or as the tree
    // routes it to any other area.
    bool Key(CArea2& root, int key, bool down)
    {
        bool handled = false;
        if (&root == &strip)
            strip.OfferKey(key, down, handled);
        else if (down)
            root.KeyDown(key, handled);
        else
            root.KeyUp(key, handled);
        return handled;
    }

    widget_test::InstalledResources resources;
    StripRig rig;
    CAreaBankFader strip{nullptr, &rig.hub};
    CAreaBankButton buttons{nullptr, &rig.hub};
};

TEST_F(PlaybackStripSendsTest, TheGoButtonSendsByPointerButtonAndAlwaysReleasesBoth)
{
    // Fader 3 (position 2): type 123, first index 2.
    CAreaButton& go = *strip.GetFader(2)->GetGoButton();
    const struct
    {
        int pointer;
        Sends press;
    } cases[] = {
        {1, {"123 490 2 1 on"}},
        {3, {"123 490 2 2 on"}},
        // The middle button presses nothing, but its release still lets go of both.
        {2, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("pointer button " + std::to_string(c.pointer));
        EXPECT_EQ(SentBy([&] { Press(go, c.pointer); }), c.press);
        EXPECT_EQ(SentBy([&] { Release(go); }), (Sends{"123 490 2 1 off", "123 490 2 2 off"}));
    }
}

TEST_F(PlaybackStripSendsTest, TheNumberButtonIsTheFlashButtonZero)
{
    CAreaButton* number = strip.GetFader(0)->GetNumberButton();
    ASSERT_NE(number, nullptr) << "a 265-pixel fader has its number button";
    EXPECT_EQ(number->GetText(), "1");
    EXPECT_EQ(SentBy([&] { Press(*number, 1); }), (Sends{"123 490 0 0 on"}));
    EXPECT_EQ(SentBy([&] { Release(*number); }), (Sends{"123 490 0 0 off"}));
}

TEST_F(PlaybackStripSendsTest, APlaybackButtonSendsButtonTwoForAnyOtherPointerButton)
{
    CAreaButton& button = *buttons.GetButton(4)->GetButton();
    EXPECT_EQ(button.GetText(), "5");
    const struct
    {
        int pointer;
        Sends press;
    } cases[] = {{1, {"124 490 4 1 on"}}, {2, {"124 490 4 2 on"}}, {3, {"124 490 4 2 on"}}};
    for (const auto& c : cases) {
        SCOPED_TRACE("pointer button " + std::to_string(c.pointer));
        EXPECT_EQ(SentBy([&] { Press(button, c.pointer); }), c.press);
        EXPECT_EQ(SentBy([&] { Release(button); }), (Sends{"124 490 4 1 off", "124 490 4 2 off"}));
    }
}

TEST_F(PlaybackStripSendsTest, AReportArrivingWhileTheGoButtonIsHeldDoesNotSwallowItsRelease)
{
    CAreaButton& go = *strip.GetFader(0)->GetGoButton();
    Press(go, 1);
    rig.Sent();
    // The engine reports a level (and, through the bank, a rebind) before
    // it reports the button held: the strip refreshes in the middle of the press.
    rig.ReportLevel(0, 0, 0, 0.5f);
    rig.ReportBank(0, 0, "Main");
    EXPECT_TRUE(go.IsPressed());
    EXPECT_EQ(SentBy([&] { Release(go); }), (Sends{"123 490 0 1 off", "123 490 0 2 off"}));
}

TEST_F(PlaybackStripSendsTest, PagingButtonsAndPageKeysPressAndReleaseOnce)
{
    // Pointer: up is button 0, down button 1, on either strip's dashboard.
    EXPECT_EQ(SentBy([&] { Press(*strip.GetUpButton(), 1); }), (Sends{"121 490 -1 0 on"}));
    EXPECT_EQ(SentBy([&] { Release(*strip.GetUpButton()); }), (Sends{"121 490 -1 0 off"}));
    EXPECT_EQ(SentBy([&] { Press(*buttons.GetDownButton(), 1); }), (Sends{"122 490 -1 1 on"}));
    EXPECT_EQ(SentBy([&] { Release(*buttons.GetDownButton()); }), (Sends{"122 490 -1 1 off"}));

    // Page Up held (the key repeating) and let go: one press, one release.
    EXPECT_EQ(SentBy([&] {
                  for (int repeat = 0; repeat < 5; ++repeat)
                      EXPECT_TRUE(Key(strip, SDLK_PAGEUP, true));
              }),
              (Sends{"121 490 -1 0 on"}));
    EXPECT_EQ(SentBy([&] { EXPECT_TRUE(Key(strip, SDLK_PAGEUP, false)); }), (Sends{"121 490 -1 0 off"}));
    EXPECT_EQ(SentBy([&] { Key(strip, SDLK_PAGEDOWN, true); Key(strip, SDLK_PAGEDOWN, false); }),
              (Sends{"121 490 -1 1 on", "121 490 -1 1 off"}));
    // The button strip has no keys.
    EXPECT_EQ(SentBy([&] { EXPECT_FALSE(Key(buttons, SDLK_PAGEUP, true)); }), Sends{});
}

// Takes every key it is offered, as an open dialog or a page window
// takes its own.
class CKeyTaker : public CArea2
{
public:
    explicit CKeyTaker(CArea2* parent) : CArea2(parent, false) {}
    void OnKeyDown(int, bool& handled) override { handled = true; }
    void OnKeyUp(int, bool& handled) override { handled = true; }
};

TEST_F(PlaybackStripSendsTest, TheStripsKeysComeLastInTheMainScreensKeyTable)
{
    CAreaMain main(nullptr, 1280, 800, &rig.hub);
    main.Refresh(false);
    // No page window shows (the bank window would take the up and down arrows).
    main.ShowCurrentPage();
    rig.Sent();
    auto key = [&](int code, bool down) {
        bool handled = false;
        if (down)
            main.KeyDown(code, handled);
        else
            main.KeyUp(code, handled);
        return handled;
    };
    // Nothing else takes them: the strip's dashboards hear the keys.
    EXPECT_EQ(SentBy([&] { EXPECT_TRUE(key(SDLK_LEFT, true)); EXPECT_TRUE(key(SDLK_LEFT, false)); }),
              (Sends{"119 490 -1 0 on", "119 490 -1 0 off"}));
    EXPECT_EQ(SentBy([&] { key(SDLK_TAB, true); key(SDLK_TAB, false); }),
              (Sends{"125 490 -1 0 on", "125 490 -1 0 off"}));
    EXPECT_EQ(SentBy([&] { key(SDLK_PAGEDOWN, true); key(SDLK_PAGEDOWN, false); }),
              (Sends{"121 490 -1 1 on", "121 490 -1 1 off"}));

    // An area that takes keys, wherever it stands in the tree, has them first.
    auto* taker = new CKeyTaker(&main);
    main.AddChild(taker);
    for (int code : {SDLK_LEFT, SDLK_RIGHT, SDLK_UP, SDLK_DOWN, SDLK_TAB, SDLK_PAUSE, SDLK_PAGEUP})
        EXPECT_EQ(SentBy([&] { key(code, true); key(code, false); }), Sends{}) << "key " << code;

    // A press the strip took keeps its release even when an area that
    // takes keys comes in between; a release of a press it never had is not sent.
    main.DeleteChild(taker);
    EXPECT_EQ(SentBy([&] { key(SDLK_UP, true); }), (Sends{"119 490 -1 2 on"}));
    taker = new CKeyTaker(&main);
    main.AddChild(taker);
    EXPECT_EQ(SentBy([&] { EXPECT_TRUE(key(SDLK_UP, false)); }), (Sends{"119 490 -1 2 off"}));
    main.DeleteChild(taker);
    EXPECT_EQ(SentBy([&] { key(SDLK_DOWN, false); }), Sends{}) << "never pressed";
}

TEST_F(PlaybackStripSendsTest, ArrowsAndSelectionButtonsWorkTheSelectionDashboard)
{
    const struct
    {
        int key;
        int button;
        const char* caption;
    } cases[] = {{SDLK_LEFT, 0, "Prev"}, {SDLK_RIGHT, 1, "Next"}, {SDLK_UP, 2, "All"}, {SDLK_DOWN, 3, "None"}};
    CAreaSelection& selection = *strip.GetSelection();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.caption);
        const std::string press = "119 490 -1 " + std::to_string(c.button) + " on";
        const std::string release = "119 490 -1 " + std::to_string(c.button) + " off";
        EXPECT_EQ(SentBy([&] {
                      EXPECT_TRUE(Key(strip, c.key, true));
                      EXPECT_TRUE(Key(strip, c.key, true));
                  }),
                  (Sends{press}));
        EXPECT_EQ(SentBy([&] { EXPECT_TRUE(Key(strip, c.key, false)); }), (Sends{release}));
        CAreaButtonLed& button = *selection.GetButton(c.button);
        EXPECT_EQ(button.GetText(), c.caption);
        EXPECT_EQ(SentBy([&] { Press(button, 1); }), (Sends{press}));
        EXPECT_EQ(SentBy([&] { Release(button); }), (Sends{release}));
    }
    // The held looks follow the dashboard's held flags.
    CMacro held = proxytest::MakeMacro(EObjectType::DashboardSelection, 489);
    held.SetValue(CArgument::CArgumentOfUnsigned(3));
    held.SetValue2(CArgument::CArgumentOfBool(true));
    rig.Report(held);
    EXPECT_TRUE(selection.GetButton(3)->IsPressed());
    EXPECT_FALSE(selection.GetButton(2)->IsPressed());
}

TEST_F(PlaybackStripSendsTest, TabAndPauseAndTheBeatDisplayWorkTheTempoDashboard)
{
    CAreaTempo& tempo = *strip.GetTempo();
    // Tab held: its repeats tap nothing more.
    EXPECT_EQ(SentBy([&] {
                  EXPECT_TRUE(Key(strip, SDLK_TAB, true));
                  EXPECT_TRUE(Key(strip, SDLK_TAB, true));
              }),
              (Sends{"125 490 -1 0 on"}));
    EXPECT_EQ(SentBy([&] { EXPECT_TRUE(Key(strip, SDLK_TAB, false)); }), (Sends{"125 490 -1 0 off"}));
    EXPECT_EQ(SentBy([&] { Key(strip, SDLK_PAUSE, true); Key(strip, SDLK_PAUSE, false); }),
              (Sends{"125 490 -1 1 on", "125 490 -1 1 off"}));
    EXPECT_EQ(SentBy([&] { Press(*tempo.GetBreakButton(), 1); Release(*tempo.GetBreakButton()); }),
              (Sends{"125 490 -1 1 on", "125 490 -1 1 off"}));
    EXPECT_EQ(tempo.GetTempoButton()->GetText(), "Tempo");
    // The right button on the beat display sets 120: ccSetBpm.
    EXPECT_EQ(SentBy([&] { Press(*tempo.GetBeatDisplay(), 3); }), (Sends{"125 116 -1 120"}));
    // Other keys pass on.
    EXPECT_EQ(SentBy([&] { EXPECT_FALSE(Key(strip, SDLK_HOME, true)); }), Sends{});
}

TEST_F(PlaybackStripSendsTest, TheTempoAreaShowsTheBeatTheTempoAndTheBreakAsTheEngineReportsThem)
{
    CAreaTempo& tempo = *strip.GetTempo();
    CDisplayBeat& beat = *tempo.GetBeatDisplay();
    auto report = [&](int32_t command, const CArgument& value, const CArgument& value2 = CArgument()) {
        CMacro macro = proxytest::MakeMacro(EObjectType::DashboardTempo, command);
        macro.SetValue(value);
        macro.SetValue2(value2);
        rig.Report(macro);
    };
    auto flag = [&](int32_t command, uint32_t element, bool on) {
        report(command, CArgument::CArgumentOfUnsigned(element), CArgument::CArgumentOfBool(on));
    };
    report(ECommand::GetBpm, CArgument::CArgumentOfUnsigned(60));
    EXPECT_EQ(beat.GetBpm(), 60);
    // The beat moves only while the beat lamp (lamp 0) is lit: (step / 8) mod 4.
    report(ECommand::ccGetIndex, CArgument::CArgumentOfUnsigned(17));
    EXPECT_EQ(beat.GetBeat(), 0);
    flag(488, 0, true);
    EXPECT_EQ(beat.GetBeat(), 2);
    const struct
    {
        uint32_t step;
        int beat;
    } steps[] = {{0, 0}, {7, 0}, {8, 1}, {31, 3}, {32, 0}, {47, 1}};
    for (const auto& c : steps) {
        report(ECommand::ccGetIndex, CArgument::CArgumentOfUnsigned(c.step));
        EXPECT_EQ(beat.GetBeat(), c.beat) << "step " << c.step;
    }
    // The MIDI clock flag reaches the display.
    report(119, CArgument::CArgumentOfBool(true));
    EXPECT_TRUE(beat.IsMidi());

    // Break: red only while the engine reports the break, held or not.
    CAreaButtonLed& breakButton = *tempo.GetBreakButton();
    const struct
    {
        bool held;
        bool active;
    } cases[] = {{true, false}, {true, true}, {false, true}, {false, false}};
    for (const auto& c : cases) {
        flag(489, 1, c.held);
        flag(488, 1, c.active);
        EXPECT_EQ(breakButton.IsPressed(), c.held);
        EXPECT_EQ(breakButton.GetLedColour(), c.active ? CAreaButtonLed::kLedOn : CAreaButtonLed::kLedOff)
            << "held " << c.held << " active " << c.active;
    }
    // The tap button's lamp stays dark even with the beat running.
    EXPECT_EQ(tempo.GetTempoButton()->GetLedColour(), CAreaButtonLed::kLedOff);
    // Values from the engine never echo back.
    EXPECT_EQ(rig.Sent(), Sends{});
}

TEST_F(PlaybackStripSendsTest, FaderMovesSendLevelZeroAndEngineLevelsMoveTheFaderSilently)
{
    CAreaPlaybackFader& fader = *strip.GetFader(5);
    CAreaFader& control = *fader.GetFader();
    // The wheel moves the fader as a hand does.
    bool handled = false;
    const Sends sent = SentBy([&] { control.OnWheel(CPoint(5, 5), 4, handled); });
    ASSERT_EQ(sent.size(), 1u);
    char expected[64];
    std::snprintf(expected, sizeof expected, "123 138 5 0 %.3f", double(control.GetLevel()));
    EXPECT_EQ(sent[0], expected);
    EXPECT_GT(control.GetLevel(), 0.0f);

    rig.ReportLevel(0, 5, 0, 0.75f);
    EXPECT_FLOAT_EQ(control.GetDisplayedLevel(), 0.75f);
    EXPECT_EQ(rig.Sent(), Sends{});
    // Another level of the playback leaves the fader where it is.
    rig.ReportLevel(0, 5, 1, 0.2f);
    EXPECT_FLOAT_EQ(control.GetDisplayedLevel(), 0.75f);
}

TEST_F(PlaybackStripSendsTest, WheelStepsOverABlockSetLevelsThreeTwoOrOneWithinTheirLimits)
{
    bool alt = false;
    bool control = false;
    CAreaServices::SetAltQuery([&] { return alt; });
    CAreaServices::SetModifierQuery(nullptr, [&] { return control; });
    CBlockPlayback& block = *strip.GetDisplay()->GetBlock(1);
    rig.ReportLevel(0, 1, 1, 1.0f);
    rig.ReportLevel(0, 1, 2, 0.5f);
    rig.ReportLevel(0, 1, 3, -1.0f);
    rig.Sent();
    const struct
    {
        bool alt;
        bool control;
        int steps;
        const char* sent;
    } cases[] = {
        {true, false, -1, "123 138 1 3 -1.000"},  // limited at -1
        {true, false, 2, "123 138 1 3 -0.900"},
        {true, true, 1, "123 138 1 3 -0.950"},    // Alt goes first
        {false, true, 2, "123 138 1 2 0.550"},
        {false, true, -30, "123 138 1 2 0.000"},  // limited at 0
        {false, false, 1, "123 138 1 1 1.000"},   // limited at 1
        {false, false, -4, "123 138 1 1 0.900"},
    };
    for (const auto& c : cases) {
        alt = c.alt;
        control = c.control;
        bool handled = false;
        EXPECT_EQ(SentBy([&] { block.OnWheel(CPoint(3, 3), c.steps, handled); }), (Sends{c.sent}))
            << "alt " << c.alt << " control " << c.control << " steps " << c.steps;
        EXPECT_TRUE(handled);
    }
    // A disabled block ignores the wheel and leaves it to others.
    block.SetEnabled(false);
    bool handled = false;
    EXPECT_EQ(SentBy([&] { block.OnWheel(CPoint(3, 3), 1, handled); }), Sends{});
    EXPECT_FALSE(handled);
}

TEST_F(PlaybackStripSendsTest, ADoubleClickSelectsThePlaybackAndPushesThePlaybackWindow)
{
    CBlockPlayback& block = *buttons.GetDisplay()->GetBlock(6);
    bool handled = false;
    const Sends sent = SentBy([&] { block.OnDoubleClick(CPoint(3, 3), 1, handled); });
    EXPECT_TRUE(handled);
    // Kind 1 (a button playback), position 6; then page 17.
    EXPECT_EQ(sent, (Sends{"115 257 -1 1 6", "115 20 -1 17"}));
}

} // namespace
