// The desk on a real X server, driven as an operator drives it: started on a
// show of two universes with four 16-bit dimmers (Art-Net to 127.0.0.1, sACN
// on), "1 thru 4 @ 50" typed with xdotool, then the blackout and master
// strip clicked and dragged; at Full HD a keyed line and the same line
// clicked on the screen's keypad send the same keys to the command
// dashboard. The engine's selection and programmer are read
// through the hub, the levels on the wire as tshark decodes the Art-Net and
// sACN packets on lo. Each run lives in a network namespace of its own.
#include "DeskRun.h"
#include "XvfbChild.h"
#include "../engine/network/NetworkTestSupport.h"
#include "../engine/network/PacketCapture.h"

#include "app/App2.h"
#include "gui/widgets/AreaButtonLed.h"
#include "gui/widgets/AreaFader.h"
#include "gui/windows/display/AreaDisplay.h"
#include "gui/windows/main/AreaClipboard.h"
#include "gui/windows/main/AreaMain.h"
#include "gui/windows/main/AreaMaster.h"
#include "gui/windows/midsection/AreaMidSection.h"
#include "gui/windows/midsection/AreaProgrammerButtons.h"
#include "gui/windows/midsection/AreaProgrammerKeypad.h"
#include "proxy/ProxySlot.h"
#include "proxy/ProxyStagorin.h"
#include "proxy/commandline/PrxCommandLine.h"
#include "proxy/dashboards/PrxDashboardCommand.h"
#include "proxy/dashboards/PrxDashboardDisplay.h"
#include "proxy/fixtures/PrxFixture.h"
#include "proxy/fixtures/PrxFixtureManager.h"
#include "proxy/options/PrxOptions.h"
#include "proxy/programmer/PrxProgrammer.h"
#include "proxy/selection/PrxSelectionFixture.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace {

const char* const kChildFlag = "STAGORIN_MAIN_SCREEN_DESK_UNDER_XVFB";

// Four 16-bit dimmers at 1:1, 1:3, 1:5 and 1:7; the first universe sends
// Art-Net to this machine and sACN as universe 1.
const std::string kShow =
    desktest::ShowText("<universe label=\"Stage\" artnet=\"true\" ip=\"127.0.0.1\" sacn=\"true\" sacn_universe=\"1\" />\n"
                       "<universe label=\"Spare\" />\n",
                       desktest::FourWideDimmers());

// Reads the coarse and fine levels of the four dimmers from packets as
// tshark prints them (universe, UDP payload), the DMX data beginning at the
// given byte of the payload.
class Levels
{
public:
    Levels(std::string universe, std::size_t dataOffset) : m_universe(std::move(universe)), m_offset(dataOffset) {}

    // The levels in one line; empty for another universe or a short packet.
    std::vector<int> Read(const std::string& line) const
    {
        const std::vector<std::string> fields = nettest::SplitTabs(line);
        if (fields.size() < 2 || fields[0] != m_universe || fields[1].size() < 2 * (m_offset + 8))
            return {};
        std::vector<int> levels;
        for (std::size_t channel = 0; channel < 8; ++channel)
            levels.push_back(std::stoi(fields[1].substr(2 * (m_offset + channel), 2), nullptr, 16));
        return levels;
    }

    nettest::LiveFields live;
    std::vector<int> newest;

private:
    std::string m_universe;
    std::size_t m_offset;
};

class DeskRun : public desktest::DeskRun
{
public:
    // Runs frames until both captures have seen packets whose levels the
    // check accepts; what each saw last otherwise.
    bool WaitForLevels(Levels& artNet, Levels& sacn, const std::function<bool(const std::vector<int>&)>& check)
    {
        bool artNetSeen = false;
        bool sacnSeen = false;
        const auto look = [&check](Levels& capture, bool& seen) {
            for (const std::string& line : capture.live.NewLines()) {
                std::vector<int> levels = capture.Read(line);
                if (levels.empty())
                    continue;
                capture.newest = std::move(levels);
                if (check(capture.newest))
                    seen = true;
            }
        };
        return RunUntil([&] {
            look(artNet, artNetSeen);
            look(sacn, sacnSeen);
            return artNetSeen && sacnSeen;
        });
    }

    // Starts the screen and waits for the show: loaded, and its name printed
    // above the prompt.
    void OpenShow(CProxyStagorin*& shownHub, CAreaMain*& shownMain)
    {
        ASSERT_NO_FATAL_FAILURE(Prepare());
        shownHub = hub;
        shownMain = main;
        CPrxCommandLine* line = hub->GetCommandLine();
        CPrxFixtureManager* fixtures = hub->GetFixtureManager();
        ASSERT_TRUE(RunUntil([&] {
            return fixtures->GetCount(false) == 4 && line->GetCount() > 1 && line->GetLine(0) == "> ";
        }))
            << fixtures->GetCount(false) << " fixtures, newest line \"" << line->GetLine(0) << "\"";
    }
};

// Four times the coarse and fine level.
std::vector<int> Four(int coarse, int fine)
{
    return {coarse, fine, coarse, fine, coarse, fine, coarse, fine};
}

std::string Text(const std::vector<int>& levels)
{
    std::string text;
    for (int level : levels)
        text += std::to_string(level) + " ";
    return text;
}

void TypeAndSendLevels(bool holdOneOverTheSpace)
{
    ASSERT_NO_FATAL_FAILURE(desktest::EnterNetworkAndWriteShow(kShow));
    DeskRun desk;
    CProxyStagorin* hub = nullptr;
    CAreaMain* main = nullptr;
    ASSERT_NO_FATAL_FAILURE(desk.OpenShow(hub, main));
    CPrxCommandLine* line = hub->GetCommandLine();
    Levels artNet("0", 18);
    Levels sacn("1", 126);
    ASSERT_TRUE(desktest::StartArtNet(artNet.live));
    ASSERT_TRUE(sacn.live.Start("udp port 5568", "-o acn.dmx_enable:TRUE --enable-heuristic acn -Y acn.dmx.universe",
                                {"acn.dmx.universe", "udp.payload"}));
    EXPECT_TRUE(desk.WaitForLevels(artNet, sacn, [](const std::vector<int>& l) { return l == Four(0, 0); }))
        << "Art-Net " << Text(artNet.newest) << "sACN " << Text(sacn.newest) << "\n"
        << artNet.live.Log() << sacn.live.Log();

    ASSERT_NO_FATAL_FAILURE(desk.Focus());
    if (holdOneOverTheSpace) {
        // The "1" still held while the space goes down lands before it.
        ASSERT_TRUE(Xdo("keydown 1 key space keyup 1"));
        ASSERT_TRUE(Xdo("type --delay 60 'thru 4 @ 50'"));
    } else {
        ASSERT_TRUE(Xdo("type --delay 60 '1 thru 4 @ 50'"));
    }
    // The typed line shows before Return goes.
    ASSERT_TRUE(desk.RunUntil([&] { return line->GetLine(0) == "> 1 thru 4 @ 50"; })) << line->GetLine(0);
    ASSERT_TRUE(Xdo("key Return"));
    CPrxSelectionFixture* selection = hub->GetSelectionFixture();
    CPrxProgrammer* programmer = hub->GetProgrammer();
    EXPECT_TRUE(desk.RunUntil([&] { return selection->GetCount() == 4 && programmer->GetCount() == 4; }))
        << selection->GetCount() << " selected, " << programmer->GetCount() << " streams";
    EXPECT_EQ(line->GetLine(1), "> 1 thru 4 @ 50");
    EXPECT_EQ(line->GetLine(0), "> ");
    EXPECT_TRUE(desk.WaitForLevels(artNet, sacn, [](const std::vector<int>& l) { return l == Four(127, 255); }))
        << "Art-Net " << Text(artNet.newest) << "sACN " << Text(sacn.newest);

    // "B.O." closes the output; a second click brings the levels back.
    CAreaMaster* master = main->GetMaster();
    ASSERT_NE(master, nullptr);
    const std::string clickBlackout = desk.At(Middle(master->GetBlackoutButton())) + " click 1";
    ASSERT_TRUE(Xdo(clickBlackout));
    EXPECT_TRUE(desk.WaitForLevels(artNet, sacn, [](const std::vector<int>& l) { return l == Four(0, 0); }))
        << "blackout: Art-Net " << Text(artNet.newest) << "sACN " << Text(sacn.newest);
    ASSERT_TRUE(Xdo(clickBlackout));
    EXPECT_TRUE(desk.WaitForLevels(artNet, sacn, [](const std::vector<int>& l) { return l == Four(127, 255); }))
        << "blackout off: Art-Net " << Text(artNet.newest) << "sACN " << Text(sacn.newest);

    // The master fader's cap dragged from the top to the middle of its travel.
    CAreaFader* fader = master->GetFader();
    ASSERT_NE(fader, nullptr);
    const CPoint origin = PointIn(fader, 0.5f, 0.0f);
    const int32_t capMiddle = fader->GetCapHeight() / 2;
    const int32_t from = origin.GetY() + fader->CapY(1.0f) + capMiddle;
    const int32_t to = origin.GetY() + fader->CapY(0.5f) + capMiddle;
    ASSERT_TRUE(desk.Drag(CPoint(origin.GetX(), from), CPoint(origin.GetX(), to)));
    EXPECT_TRUE(desk.WaitForLevels(artNet, sacn, [](const std::vector<int>& l) {
        for (std::size_t i = 0; i < l.size(); i += 2)
            if (l[i] < 56 || l[i] > 72 || l[i] != l[0])
                return false;
        return true;
    })) << "master at half: Art-Net " << Text(artNet.newest) << "sACN " << Text(sacn.newest);
    artNet.live.Stop();
    sacn.live.Stop();
}

bool Lit(const CAreaButtonLed* button)
{
    return button->GetLedColour() == CAreaButtonLed::kLedOn;
}

// The tabs by function key, the Highlight and Shift buttons, the edit strip's
// Undo and Redo with their shortcuts, and Power held long and not so long.
void KeysButtonsAndPower()
{
    ASSERT_NO_FATAL_FAILURE(desktest::EnterNetworkAndWriteShow(kShow));
    DeskRun desk;
    CProxyStagorin* hub = nullptr;
    CAreaMain* main = nullptr;
    ASSERT_NO_FATAL_FAILURE(desk.OpenShow(hub, main));
    CPrxCommandLine* line = hub->GetCommandLine();
    CApp2& app = desk.app;
    ASSERT_NO_FATAL_FAILURE(desk.Focus());

    // Function keys choose the tabs: F11 the Patch tab (page 23, its lamp
    // lit), then F1 its first sub-page, the universes (page 22); F5 the
    // start tab (page 0) with its sub-pages captioned on F1 to F3.
    CPrxDashboardDisplay* dashboard = hub->GetDashboardDisplay();
    CAreaDisplay* display = main->GetDisplay();
    ASSERT_NE(display, nullptr);
    ASSERT_TRUE(Xdo("key F11"));
    EXPECT_TRUE(desk.RunUntil([&] { return dashboard->GetPage() == 23 && Lit(display->GetTab(10)); }))
        << "page " << dashboard->GetPage();
    EXPECT_EQ(display->GetTab(10)->GetText(), "Patch");
    ASSERT_TRUE(Xdo("key F1"));
    EXPECT_TRUE(desk.RunUntil([&] { return dashboard->GetPage() == 22; })) << "page " << dashboard->GetPage();
    ASSERT_TRUE(Xdo("key F5"));
    EXPECT_TRUE(desk.RunUntil([&] {
        return dashboard->GetPage() == 0 && display->GetTab(0)->GetText() == "Groups" &&
               display->GetTab(1)->GetText() == "Fixtures" && display->GetTab(2)->GetText() == "Palettes";
    })) << "page " << dashboard->GetPage() << ", tabs \"" << display->GetTab(0)->GetText() << "\" \""
        << display->GetTab(1)->GetText() << "\" \"" << display->GetTab(2)->GetText() << "\"";

    // "Highlight" sends the selected fixtures to full and lights its lamp.
    Levels artNet("0", 18);
    ASSERT_TRUE(desktest::StartArtNet(artNet.live));
    const auto waitForArtNet = [&](const std::vector<int>& expected) {
        return desk.RunUntil([&] {
            for (const std::string& text : artNet.live.NewLines()) {
                std::vector<int> levels = artNet.Read(text);
                if (!levels.empty())
                    artNet.newest = std::move(levels);
            }
            return artNet.newest == expected;
        });
    };
    ASSERT_TRUE(Xdo("type --delay 60 '1 thru 4 @ 50'"));
    ASSERT_TRUE(desk.RunUntil([&] { return line->GetLine(0) == "> 1 thru 4 @ 50"; })) << line->GetLine(0);
    ASSERT_TRUE(Xdo("key Return"));
    EXPECT_TRUE(waitForArtNet(Four(127, 255))) << Text(artNet.newest) << artNet.live.Log();
    CAreaProgrammerButtons* buttons = main->GetMidSection()->GetProgrammerButtons();
    CAreaButtonLed* highlight = buttons->GetButton(8);
    ASSERT_EQ(highlight->GetText(), "Highlight");
    ASSERT_TRUE(Xdo(desk.At(Middle(highlight)) + " click 1"));
    EXPECT_TRUE(desk.RunUntil([&] { return Lit(highlight); }));
    EXPECT_TRUE(waitForArtNet(Four(255, 255))) << "highlight: " << Text(artNet.newest);
    ASSERT_TRUE(Xdo(desk.At(Middle(highlight)) + " click 1"));
    EXPECT_TRUE(desk.RunUntil([&] { return !Lit(highlight); }));
    EXPECT_TRUE(waitForArtNet(Four(127, 255))) << "highlight off: " << Text(artNet.newest);
    artNet.live.Stop();

    // Shift held on the keyboard lights "Shift"; let go, it goes out.
    CAreaButtonLed* shift = buttons->GetButton(CAreaProgrammerButtons::kShift);
    ASSERT_EQ(shift->GetText(), "Shift");
    ASSERT_TRUE(Xdo("keydown Shift_L"));
    EXPECT_TRUE(desk.RunUntil([&] { return Lit(shift); }));
    ASSERT_TRUE(Xdo("keyup Shift_L"));
    EXPECT_TRUE(desk.RunUntil([&] { return !Lit(shift); }));

    // A fixture relabelled through its proxy: Undo and Ctrl+Z restore the
    // label, Redo and Ctrl+Y bring it back, the lamps following.
    CAreaClipboard* strip = main->GetEditStrip();
    CAreaButtonLed* undo = strip->GetButton(CAreaClipboard::kUndo);
    CAreaButtonLed* redo = strip->GetButton(CAreaClipboard::kRedo);
    CPrxFixture* fixture = hub->GetFixtureManager()->GetFixture(0, false);
    ASSERT_NE(fixture, nullptr);
    ASSERT_EQ(fixture->GetLabel(), "D1");
    hub->ClearHistory();
    fixture->SetLabel("Front wash");
    ASSERT_TRUE(desk.RunUntil([&] { return fixture->GetLabel() == "Front wash" && Lit(undo) && !Lit(redo); }));
    struct Step
    {
        const char* what;
        std::string xdotool;
        const char* label;
        bool undoLit;
        bool redoLit;
    };
    const Step steps[] = {
        {"Undo clicked", desk.At(Middle(undo)) + " click 1", "D1", false, true},
        {"Redo clicked", desk.At(Middle(redo)) + " click 1", "Front wash", true, false},
        {"Ctrl+Z", "key ctrl+z", "D1", false, true},
        {"Ctrl+Y", "key ctrl+y", "Front wash", true, false},
    };
    for (const Step& step : steps) {
        ASSERT_TRUE(Xdo(step.xdotool)) << step.what;
        EXPECT_TRUE(desk.RunUntil([&] {
            return fixture->GetLabel() == step.label && Lit(undo) == step.undoLit && Lit(redo) == step.redoLit;
        })) << step.what << ": \"" << fixture->GetLabel() << "\", undo " << Lit(undo) << ", redo " << Lit(redo);
    }

    // The power key pressed from elsewhere (through the engine) opens nothing.
    dashboard->SetPressed(CAreaDisplay::kPowerTab, true);
    ASSERT_TRUE(desk.RunUntil([&] { return dashboard->IsPressed(CAreaDisplay::kPowerTab); }));
    desk.RunUntil([] { return false; }, 0.3);
    EXPECT_EQ(display->GetPowerDialog(), nullptr);
    dashboard->SetPressed(CAreaDisplay::kPowerTab, false);
    ASSERT_TRUE(desk.RunUntil([&] { return !dashboard->IsPressed(CAreaDisplay::kPowerTab); }));

    // Power held here shows the power dialog; let go after 2 s the desk
    // runs on, held 4 s it quits.
    CAreaButtonLed* power = strip->GetButton(CAreaClipboard::kPower);
    ASSERT_TRUE(Xdo(desk.At(Middle(power)) + " mousedown 1"));
    EXPECT_TRUE(desk.RunUntil([&] { return display->GetPowerDialog() != nullptr; }));
    desk.RunUntil([] { return false; }, 2.0);
    ASSERT_TRUE(Xdo("mouseup 1"));
    EXPECT_TRUE(desk.RunUntil([&] { return display->GetPowerDialog() == nullptr; }));
    desk.RunUntil([] { return false; }, 3.0);
    EXPECT_FALSE(app.IsQuitRequested());

    ASSERT_TRUE(Xdo(desk.At(Middle(power)) + " mousedown 1"));
    EXPECT_TRUE(desk.RunUntil([&] { return display->GetPowerDialog() != nullptr; }));
    const auto pressedAt = std::chrono::steady_clock::now();
    EXPECT_TRUE(desk.RunUntil([&] { return app.IsQuitRequested(); }, 10.0));
    const double held = std::chrono::duration<double>(std::chrono::steady_clock::now() - pressedAt).count();
    EXPECT_GE(held, 3.5) << "the desk quit after " << held << " s";
    Xdo("mouseup 1");
}

// The command keypad's mirror of the desk, recording every key press and
// release it sends to the engine.
class CRecordingCommand : public CPrxDashboardCommand
{
public:
    using CPrxDashboardCommand::CPrxDashboardCommand;
    void SetPressed(int32_t key, bool state) override
    {
        sent.emplace_back(key, state);
        CPrxDashboardCommand::SetPressed(key, state);
    }
    std::vector<std::pair<int32_t, bool>> sent;
};

// At 1920 x 1080 the keypad stands beside the command line. A line typed on
// the computer keyboard's keypad keys and the same line clicked on the
// screen's keypad send the same presses and releases to the command
// dashboard, and the command line reads the same.
void KeyboardAndKeypadSendTheSameKeys()
{
    ASSERT_NO_FATAL_FAILURE(desktest::EnterNetworkAndWriteShow(kShow));
    CRecordingCommand* recorder = nullptr;
    CApp2::SetSlotOverrides(nullptr, [&recorder](EProxySlot slot, CProxy& hub) {
        if (slot != EProxySlot::DashboardCommand)
            return CProxySlot{};
        recorder = new CRecordingCommand(&hub);
        return MakeProxySlot(static_cast<CPrxDashboardCommand*>(recorder));
    });
    {
        DeskRun desk;
        CProxyStagorin* hub = nullptr;
        CAreaMain* main = nullptr;
        ASSERT_NO_FATAL_FAILURE(desk.OpenShow(hub, main));
        ASSERT_NE(recorder, nullptr);
        ASSERT_EQ(static_cast<CPrxDashboardCommand*>(recorder), hub->GetDashboardCommand());
        // The screen size "Full HD (1920x1080)".
        hub->GetOptions()->SetScreenSize(14);
        ASSERT_TRUE(desk.RunUntil([&] {
            main = dynamic_cast<CAreaMain*>(desk.app.GetMainArea());
            CAreaMidSection* mid = main ? main->GetMidSection() : nullptr;
            return mid && mid->GetKeypad() != nullptr && mid->GetKeypad()->IsVisible();
        })) << "the keypad shows at 1920 x 1080";
        CAreaProgrammerKeypad* keypad = main->GetMidSection()->GetKeypad();
        CPrxCommandLine* line = hub->GetCommandLine();
        CPrxProgrammer* programmer = hub->GetProgrammer();
        ASSERT_NO_FATAL_FAILURE(desk.Focus());

        // Typed: 1, thru, 2, @, 5, 0 on the keys that drive the keypad; the
        // dashboard types its keys' words without spaces.
        const std::string keyed = "> 1THRU2@50";
        recorder->sent.clear();
        ASSERT_TRUE(Xdo("key --delay 80 1 slash 2 KP_Multiply 5 0"));
        ASSERT_TRUE(desk.RunUntil([&] { return line->GetLine(0) == keyed; })) << line->GetLine(0);
        ASSERT_TRUE(Xdo("key Return"));
        ASSERT_TRUE(desk.RunUntil([&] { return programmer->GetCount() == 2 && line->GetLine(0) == "> "; }))
            << programmer->GetCount() << " \"" << line->GetLine(0) << "\"";
        const std::vector<std::pair<int32_t, bool>> typed = recorder->sent;
        const std::string typedLine = line->GetLine(1);

        // Clicked: the same keys on the screen's keypad.
        recorder->sent.clear();
        for (int key : {1, int(CAreaProgrammerKeypad::kThru), 2, int(CAreaProgrammerKeypad::kAt), 5, 0}) {
            ASSERT_TRUE(Xdo(desk.At(Middle(keypad->GetKey(key))) + " click 1")) << key;
            desk.RunUntil([] { return false; }, 0.1);
        }
        ASSERT_TRUE(desk.RunUntil([&] { return line->GetLine(0) == keyed; })) << line->GetLine(0);
        ASSERT_TRUE(Xdo(desk.At(Middle(keypad->GetKey(CAreaProgrammerKeypad::kEnter))) + " click 1"));
        ASSERT_TRUE(desk.RunUntil([&] { return line->GetLine(0) == "> " && line->GetLine(1) == typedLine; }))
            << "\"" << line->GetLine(1) << "\"";
        const std::vector<std::pair<int32_t, bool>> clicked = recorder->sent;

        ASSERT_EQ(typed.size(), 14u) << "seven keys pressed and let go";
        EXPECT_EQ(typed, clicked);
        EXPECT_EQ(typed.back(), std::make_pair(int32_t(CAreaProgrammerKeypad::kEnter), false));
    }
    CApp2::SetSlotOverrides(nullptr, nullptr);
}

TEST(MainScreenDeskXvfb, TypedAtNarrowWidthThroughTheMainArea)
{
    DriveTheDeskUnderXvfb(kChildFlag, "desk-xvfb-", "1280x800x24", "MainScreenDeskXvfb.TypedAtNarrowWidth*", true,
                          [] { TypeAndSendLevels(false); });
}

TEST(MainScreenDeskXvfb, TypedAtWideWidthThroughTheKeypad)
{
    DriveTheDeskUnderXvfb(kChildFlag, "desk-xvfb-", "1920x1080x24", "MainScreenDeskXvfb.TypedAtWideWidth*", true,
                          [] { TypeAndSendLevels(true); });
}

TEST(MainScreenDeskXvfb, KeyboardAndKeypadSendTheSameKeysAtWideWidth)
{
    DriveTheDeskUnderXvfb(kChildFlag, "desk-xvfb-", "1920x1080x24", "MainScreenDeskXvfb.KeyboardAndKeypad*", true,
                          KeyboardAndKeypadSendTheSameKeys);
}

TEST(MainScreenDeskXvfb, KeysButtonsAndPowerAsTheOperatorUsesThem)
{
    DriveTheDeskUnderXvfb(kChildFlag, "desk-xvfb-", "1280x800x24", "MainScreenDeskXvfb.KeysButtonsAndPower*", true,
                          KeysButtonsAndPower);
}

} // namespace
