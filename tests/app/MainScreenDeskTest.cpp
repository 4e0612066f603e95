// The desk on its main screen, on an X server (Xvfb) in the test's private
// network namespace: a show of two universes (Art-Net to 127.0.0.1, sACN on)
// with four 16-bit dimmers; xdotool types a command line, works the master
// strip, the programmer buttons, the edit strip, the tabs and Power, and
// tshark reads the levels back from the wire with its own dissectors.
#include "DummyApp.h"

#include "../engine/network/PacketCapture.h"
#include "gui/widgets/AreaButtonLed.h"
#include "gui/widgets/AreaFader.h"
#include "gui/windows/display/AreaDisplay.h"
#include "gui/windows/main/AreaClipboard.h"
#include "gui/windows/main/AreaMain.h"
#include "gui/windows/main/AreaMaster.h"
#include "gui/windows/midsection/AreaCommandLine.h"
#include "gui/windows/midsection/AreaMidSection.h"
#include "gui/windows/midsection/AreaProgrammerButtons.h"
#include "gui/widgets/AreaLabel.h"
#include "proxy/ProxyStagorin.h"
#include "proxy/commandline/PrxCommandLine.h"
#include "proxy/dashboards/PrxDashboardDisplay.h"
#include "proxy/dashboards/PrxDashboardMaster.h"
#include "proxy/dashboards/PrxDashboardProgrammer.h"
#include "proxy/fixtures/PrxFixture.h"
#include "proxy/fixtures/PrxFixtureManager.h"
#include "proxy/options/PrxOptions.h"
#include "proxy/programmer/PrxProgrammer.h"
#include "proxy/selection/PrxSelectionFixture.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

// POSIX leaves this declaration to the program. SetUp hands it to posix_spawnp so that Xvfb
// inherits the test's environment.
extern char** environ;

namespace fs = std::filesystem;

namespace {

// The coarse byte is at offset 0 and the fine byte at offset 1, so each dimmer takes two channels.
// That is why the addresses in kShow step by two.
constexpr const char* kDimmers = R"(<?xml version="1.0" encoding="UTF-8" standalone="no" ?>
<personalities>
    <manufacturer label="Test Dimmers" revision="1">
        <model label="Dimmer 16">
            <part attribute="Dimmer">
                <range function="Control" offset="0">0,255</range>
                <range function="Control LSB" offset="1">0,255</range>
            </part>
        </model>
    </manufacturer>
</personalities>
)";

// Manufacturer and model repeat the labels in kDimmers. The addresses 1.1 to 1.7 fill channels 1
// to 8 without a gap, exactly the eight bytes that Channels cuts out, and the label D1 is the text
// the undo steps expect back.
constexpr const char* kShow = R"(<?xml version="1.0" ?>
<show application="Stagorin Pro" version="1.4.39">
<universes><universe label="A" artnet="127.0.0.1" sacn="true"/><universe label="B" artnet="127.0.0.1" sacn="true"/></universes>
<fixtures>
<fixture user="TRUE" manufacturer="Test Dimmers" model="Dimmer 16" label="D1" address="1.1"/>
<fixture user="TRUE" manufacturer="Test Dimmers" model="Dimmer 16" label="D2" address="1.3"/>
<fixture user="TRUE" manufacturer="Test Dimmers" model="Dimmer 16" label="D3" address="1.5"/>
<fixture user="TRUE" manufacturer="Test Dimmers" model="Dimmer 16" label="D4" address="1.7"/>
</fixtures>
</show>
)";

bool HaveTool(const char* name)
{
    return std::system((std::string("command -v ") + name + " >/dev/null 2>&1").c_str()) == 0;
}

// Blocks until the command ends. The callers here drop the status, so a failed xdotool call shows
// up only as a later expectation that is not met.
int Shell(const std::string& command)
{
    return std::system(command.c_str());
}

// The eight bytes of channels 1 to 8 of universe 1 in the last Art-Net and
// sACN packets of the capture, as hex text ("7fff7fff7fff7fff").
struct SWire
{
    std::string artNet;
    std::string sacn;
};

// Keeps only the hex digits, so separators in the tshark output do not matter. The offset counts
// bytes and each byte is two digits: offset 18 returns the digits 36 to 51.
std::string Channels(const std::string& payloadHex, std::size_t dataOffset)
{
    std::string hex;
    for (char c : payloadHex)
        if (std::isxdigit(static_cast<unsigned char>(c)))
            hex += c;
    // With offset 18 at least 52 digits are needed. A shorter payload gives an empty string, which
    // matches no expected level, and substr never starts past the end.
    if (hex.size() < (dataOffset + 8) * 2)
        return {};
    return hex.substr(dataOffset * 2, 16);
}

class MainScreenDeskTest : public CDummyAppTest
{
protected:
    // The server must be up and the personality and show files written before Start. GoogleTest
    // runs TearDown even after a skip or a failed assertion here, and m_server is then still 0 if
    // nothing was spawned.
    void SetUp() override
    {
        for (const char* tool : {"Xvfb", "xdotool", "tshark"})
            if (!HaveTool(tool))
                GTEST_SKIP() << tool << " is not installed";
        // Gives a display from :300 to :499. Process 1234 gets :334, so test processes with
        // neighbouring ids do not share a server.
        m_display = ":" + std::to_string(300 + getpid() % 200);
        // An X server listens on a Unix socket named after its display number. Dropping the colon
        // turns :334 into X334, and the socket's appearance is the sign that the server has
        // started.
        const std::string socket = "/tmp/.X11-unix/X" + m_display.substr(1);
        std::vector<std::string> args = {"Xvfb", m_display, "-screen", "0", "1920x1200x24", "-nolisten", "tcp"};
        std::vector<char*> argv;
        // Taken by reference because argv points into the strings of args. Pointers into loop
        // copies would dangle before the spawn.
        for (std::string& arg : args)
            argv.push_back(arg.data());
        argv.push_back(nullptr);
        ASSERT_EQ(posix_spawnp(&m_server, "Xvfb", nullptr, nullptr, argv.data(), environ), 0);
        // Up to 100 waits of 50 ms, about five seconds.
        for (int i = 0; i < 100 && !fs::exists(socket); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        ASSERT_TRUE(fs::exists(socket)) << "Xvfb did not start";

        CDummyAppTest::SetUp();
        m_env.emplace_back("SDL_VIDEODRIVER", "x11");
        m_env.emplace_back("DISPLAY", m_display);
        const fs::path quorvix = m_root / "Quorvix";
        fs::create_directories(quorvix / "Common" / "Personalities" / "User");
        // The temporary stream closes at the end of the statement, so the file is complete on disk
        // before Start. The directories come first because ofstream does not create them.
        std::ofstream(quorvix / "Common" / "Personalities" / "User" / "Test Dimmers.xml") << kDimmers;
        fs::create_directories(quorvix / "StagorinPro");
        std::ofstream(quorvix / "StagorinPro" / "show01.xml") << kShow;
        Start("StagorinPro");
        m_app->PrepareScreen();
    }
    // The app goes first, while its display still exists, then the server. The guard matters
    // because kill with process id 0 would signal the test's own process group; waitpid reaps the
    // server so that no zombie stays behind.
    void TearDown() override
    {
        CDummyAppTest::TearDown();
        if (m_server > 0) {
            kill(m_server, SIGTERM);
            waitpid(m_server, nullptr, 0);
        }
    }

    // Looked up afresh on each call, and null whenever the app's main area is not a CAreaMain.
    // Code that waits across a change of screen has to check for that.
    CAreaMain* Main() const { return dynamic_cast<CAreaMain*>(m_app->GetMainArea()); }
    CProxyStagorin& Hub() const { return *CApp2::GetProxyHub(); }

    template <typename Done>
    bool Frames(double seconds, Done done)
    {
        // The app advances only through RunFrame, so all waiting in these tests goes through this
        // loop. The condition is tested after each frame and before the quit flag, so one met in
        // the quitting frame still counts. A timeout and a quit both return false.
        const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (std::chrono::steady_clock::now() < end) {
            m_app->RunFrame();
            if (done())
                return true;
            if (m_app->IsQuitRequested())
                return false;
        }
        return false;
    }
    void Frames(double seconds)
    {
        Frames(seconds, [] { return false; });
    }
    // An xdotool command run beside the loop, which keeps running frames.
    void Xdo(const std::string& arguments)
    {
        // The tool runs on its own thread because the app must keep handling X events while
        // xdotool works. The flag is atomic as one thread sets it and the other polls it.
        std::atomic<bool> finished{false};
        std::thread tool([&] {
            Shell("DISPLAY=" + m_display + " xdotool " + arguments);
            finished = true;
        });
        Frames(120.0, [&] { return finished.load(); });
        // Frames may return early on a quit or a timeout. The join is still needed, since the
        // thread uses locals by reference and destroying a joinable thread ends the process.
        tool.join();
        Frames(0.2);
    }
    // The area's centre on the X screen.
    std::string ScreenPoint(const CArea2& area, int dy = 0) const
    {
        int wx = 0;
        int wy = 0;
        SDL_GetWindowPosition(CApp2::GetWindow(), &wx, &wy);
        CPoint point = area.GetRect().GetCentre();
        // The area's rectangle already includes its own position, so the walk starts at the
        // parent. With the window at 0,0, a centre of 50,20 and one parent at 100,700, the result
        // is "150 720".
        for (const CArea2* up = area.GetParent(); up; up = up->GetParent())
            point = CPoint(point.GetX() + up->GetX(), point.GetY() + up->GetY());
        return std::to_string(wx + point.GetX()) + " " + std::to_string(wy + point.GetY() + dy);
    }
    void ClickOn(const CArea2& area) { Xdo("mousemove --sync " + ScreenPoint(area) + " click 1"); }

    bool Patched()
    {
        CPrxFixtureManager* fixtures = Hub().GetFixtureManager();
        return Frames(60.0, [&] {
            // The count alone is not enough: each of the four fixtures must also have its label
            // before the patch counts as complete.
            if (fixtures->GetCount(false) != 4)
                return false;
            for (int32_t i = 0; i < 4; ++i)
                if (fixtures->GetFixture(i, false)->GetLabel().empty())
                    return false;
            return true;
        });
    }
    // The newest packets of universe 1 on both protocols, as tshark reads them.
    static SWire ReadWire(nettest::PacketCapture& capture)
    {
        // The same show universe is number 0 in Art-Net and 1 in sACN. The channel data starts at
        // byte 18 of the Art-Net payload and byte 126 of the sACN payload.
        const auto art = capture.Fields("-Y 'artnet.output.universe == 0'", {"udp.payload"});
        const auto acn = capture.Fields("-o acn.dmx_enable:TRUE --enable-heuristic acn -Y 'acn.dmx.universe == 1'",
                                        {"udp.payload"});
        SWire wire;
        wire.artNet = art.empty() ? std::string() : Channels(art.back(), 18);
        wire.sacn = acn.empty() ? std::string() : Channels(acn.back(), 126);
        return wire;
    }
    // Frames until the newest packets of both protocols carry the channels.
    bool WireShows(nettest::PacketCapture& capture, const std::string& channels, SWire& wire)
    {
        // Both protocols must match in the same round. The last reading stays in wire, so a failed
        // expectation can print what was really sent. The deadline is checked only between rounds,
        // so a slow tshark run can overshoot it.
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (std::chrono::steady_clock::now() < end) {
            Frames(0.3);
            wire = ReadWire(capture);
            if (wire.artNet == channels && wire.sacn == channels)
                return true;
        }
        return false;
    }
    // Types the line and Return, then waits for the engine to hold the four.
    void TypeLine(const std::string& xdoArguments)
    {
        // The keystrokes passed in must produce exactly "1 thru 4 @ 50", as that text is fixed
        // here. A failed ASSERT leaves only this helper, and the calling test goes on.
        CPrxCommandLine& line = *Hub().GetCommandLine();
        Xdo(xdoArguments);
        ASSERT_TRUE(Frames(30.0, [&] { return line.GetLine(1) == "> 1 thru 4 @ 50"; }))
            << line.GetLine(1) << " | " << line.GetLine(0);
        CAreaCommandLine* area = Main()->GetMidSection()->GetCommandLine();
        ASSERT_GE(area->GetRowCount(), 2);
        EXPECT_EQ(area->GetRow(area->GetRowCount() - 2)->GetText(), "> 1 thru 4 @ 50");
        ASSERT_TRUE(Frames(30.0, [&] {
            return Hub().GetSelectionFixture()->CountMainFixtures() == 4 && Hub().GetProgrammer()->GetCount() == 4;
        }));
    }

    std::string m_display;
    pid_t m_server = 0;
};

TEST_F(MainScreenDeskTest, TheMainScreenWorksTheDeskAt1280x800)
{
    ASSERT_NE(Main(), nullptr);
    ASSERT_EQ(Main()->GetWidth(), 1280);
    ASSERT_TRUE(Patched());
    nettest::PacketCapture capture;
    ASSERT_TRUE(capture.Start("udp port 6454 or udp port 5568"));
    Frames(0.5);

    // Typed through the main area: the line, the engine's selection and
    // programmer, and the dimmers at half on both protocols.
    Hub().GetCommandLine()->Enter();
    Frames(0.5);
    TypeLine("type --delay 80 '1 thru 4 @ 50' key Return");
    SWire wire;
    // Half of 65535 is 32767, or 7fff: coarse byte 7f, fine byte ff, repeated for the four
    // dimmers.
    EXPECT_TRUE(WireShows(capture, "7fff7fff7fff7fff", wire)) << wire.artNet << " / " << wire.sacn;

    // Blackout and back.
    CAreaMaster& master = *Main()->GetMaster();
    ClickOn(*master.GetBlackoutButton());
    EXPECT_TRUE(WireShows(capture, "0000000000000000", wire)) << wire.artNet << " / " << wire.sacn;
    EXPECT_EQ(master.GetBlackoutButton()->GetLedColour(), CAreaButtonLed::kLedOn);
    ClickOn(*master.GetBlackoutButton());
    EXPECT_TRUE(WireShows(capture, "7fff7fff7fff7fff", wire)) << wire.artNet << " / " << wire.sacn;

    // The master fader dragged from the top to its middle about halves them.
    CAreaFader& fader = *master.GetFader();
    // ScreenPoint adds its offset to the fader's centre, so the cap's middle is converted to a
    // distance from there. With a fader 200 high, a cap 20 high and CapY at 0, that is 0 + 10 -
    // 100 = -90, or 90 pixels above the centre.
    const int capTop = fader.CapY(1.0f) + fader.GetCapHeight() / 2 - fader.GetHeight() / 2;
    const int capMiddle = fader.CapY(0.5f) + fader.GetCapHeight() / 2 - fader.GetHeight() / 2;
    Xdo("mousemove --sync " + ScreenPoint(fader, capTop) + " mousedown 1 mousemove --sync " +
        ScreenPoint(fader, capMiddle) + " mouseup 1");
    CPrxDashboardMaster& level = *Hub().GetDashboardMaster();
    ASSERT_TRUE(Frames(10.0, [&] { return level.GetLevel(0) < 0.6f; }));
    EXPECT_NEAR(level.GetLevel(0), 0.5f, 0.08f);
    // Gives the new level time to reach the wire, because ReadWire looks only at the newest
    // packets.
    Frames(1.0);
    const SWire halved = ReadWire(capture);
    // The first two digits are the coarse byte of D1. Half of 7fff is about 3fff, so 63 is
    // expected and 52 to 76 accepted. The -1 makes a missing packet fail the check instead of
    // making stoi throw.
    const int coarse = halved.artNet.size() >= 2 ? std::stoi(halved.artNet.substr(0, 2), nullptr, 16) : -1;
    EXPECT_NEAR(coarse, 64, 12) << halved.artNet;
    // Back to full, since the next wire check expects ffff on all four dimmers.
    level.SetLevel(0, 1.0f);

    // Highlight lights its lamp and sends the four to full.
    CAreaProgrammerButtons& buttons = *Main()->GetMidSection()->GetProgrammerButtons();
    ClickOn(*buttons.GetButton(8));
    EXPECT_TRUE(Frames(10.0, [&] { return buttons.GetButton(8)->GetLedColour() == CAreaButtonLed::kLedOn; }));
    EXPECT_TRUE(WireShows(capture, "ffffffffffffffff", wire)) << wire.artNet << " / " << wire.sacn;
    ClickOn(*buttons.GetButton(8));
    // Shift held lights Shift.
    std::atomic<bool> held{false};
    // The key stays down after xdotool exits, until the keyup below. Xdo would return only after
    // the command ended; here the lamp is watched while it still runs.
    std::thread shift([&] {
        Shell("DISPLAY=" + m_display + " xdotool keydown shift_l sleep 2");
        held = true;
    });
    EXPECT_TRUE(Frames(30.0, [&] { return buttons.GetButton(4)->GetLedColour() == CAreaButtonLed::kLedOn; }));
    // Keeps frames running until xdotool is finished, so the join does not stall the app.
    Frames(30.0, [&] { return held.load(); });
    shift.join();
    // Without this release, Shift would still be down for the later Ctrl+Z and Ctrl+Y.
    Xdo("keyup shift_l");

    // A relabelled fixture: Undo and Ctrl+Z take it back, Redo and Ctrl+Y redo it.
    CPrxFixture* fixture = Hub().GetFixtureManager()->GetFixture(0, false);
    CAreaClipboard& strip = *Main()->GetEditStrip();
    const auto lit = [&](CAreaClipboard::EButton b) {
        return strip.GetButton(b)->GetLedColour() == CAreaButtonLed::kLedOn;
    };
    fixture->SetLabel("Front");
    // The lit Undo lamp shows that the edit can be undone, so the click waits for it as well as
    // for the label.
    ASSERT_TRUE(Frames(10.0, [&] { return fixture->GetLabel() == "Front" && lit(CAreaClipboard::kUndo); }));
    ClickOn(*strip.GetButton(CAreaClipboard::kUndo));
    EXPECT_TRUE(Frames(10.0, [&] { return fixture->GetLabel() == "D1" && lit(CAreaClipboard::kRedo); }));
    ClickOn(*strip.GetButton(CAreaClipboard::kRedo));
    EXPECT_TRUE(Frames(10.0, [&] { return fixture->GetLabel() == "Front"; }));
    Xdo("key ctrl+z");
    EXPECT_TRUE(Frames(10.0, [&] { return fixture->GetLabel() == "D1"; }));
    Xdo("key ctrl+y");
    EXPECT_TRUE(Frames(10.0, [&] { return fixture->GetLabel() == "Front"; }));

    // F11, F1 and F5.
    CPrxDashboardDisplay& tabs = *Hub().GetDashboardDisplay();
    CAreaDisplay& display = *Main()->GetDisplay();
    Xdo("key F11");
    // Checks the page held by the proxy and the page the widget really shows, as the two are
    // separate values.
    EXPECT_TRUE(Frames(10.0, [&] { return tabs.GetPage() == 23 && display.GetShownPage() == 23; }));
    EXPECT_EQ(display.GetTab(10)->GetLedColour(), CAreaButtonLed::kLedOn);
    Xdo("key F1");
    EXPECT_TRUE(Frames(10.0, [&] { return display.GetShownPage() == 22; }));
    Xdo("key F5");
    EXPECT_TRUE(Frames(10.0, [&] { return display.GetShownPage() == 0; }));
    EXPECT_EQ(display.GetTab(0)->GetText(), "Groups");
    EXPECT_EQ(display.GetTab(1)->GetText(), "Fixtures");
    EXPECT_EQ(display.GetTab(2)->GetText(), "Palettes");

    // The power key pressed from elsewhere opens nothing.
    tabs.SetPressed(CAreaDisplay::kPowerTab, true);
    // A full second of frames gives a dialog time to appear before its absence is checked.
    Frames(1.0);
    EXPECT_EQ(display.GetPowerDialog(), nullptr);
    tabs.SetPressed(CAreaDisplay::kPowerTab, false);
    Frames(0.5);

    // Power released within a second does nothing; held four seconds, the desk quits.
    CAreaButtonLed& power = *strip.GetButton(CAreaClipboard::kPower);
    Xdo("mousemove --sync " + ScreenPoint(power) + " mousedown 1 sleep 1 mouseup 1");
    // One second held plus three more exceeds the time a quit needs in the next step, so a hold
    // timer that kept running after the release would be noticed.
    Frames(3.0);
    EXPECT_FALSE(m_app->IsQuitRequested());
    EXPECT_EQ(display.GetPowerDialog(), nullptr);
    std::atomic<bool> done{false};
    // Run by hand rather than through Xdo because the dialog has to be looked for after every
    // frame, up to the one in which the app asks to quit.
    std::thread hold([&] {
        Shell("DISPLAY=" + m_display + " xdotool mousemove --sync " + ScreenPoint(power) +
              " mousedown 1 sleep 4 mouseup 1");
        done = true;
    });
    bool sawDialog = false;
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!m_app->IsQuitRequested() && std::chrono::steady_clock::now() < end) {
        m_app->RunFrame();
        // The main area may be gone while the app is quitting, so the dialog is asked for only
        // while there is one.
        if (Main() && display.GetPowerDialog())
            sawDialog = true;
    }
    hold.join();
    EXPECT_TRUE(sawDialog);
    EXPECT_TRUE(m_app->IsQuitRequested());
}

TEST_F(MainScreenDeskTest, TheKeypadTypesAt1920x1080)
{
    ASSERT_TRUE(Patched());
    Hub().GetOptions()->SetScreenSize(14);
    // The resize is not immediate, so Main() is fetched again each frame and checked for null
    // before its width is read.
    ASSERT_TRUE(Frames(30.0, [&] { return Main() && Main()->GetWidth() == 1920; }));
    ASSERT_NE(Main()->GetMidSection()->GetKeypad(), nullptr);
    nettest::PacketCapture capture;
    ASSERT_TRUE(capture.Start("udp port 6454 or udp port 5568"));
    Hub().GetCommandLine()->Enter();
    Frames(0.5);
    // A "1" still held while the blank goes down: "1 ".
    TypeLine("keydown 1 keydown space keyup space keyup 1 type --delay 80 'thru 4 @ 50' key Return");
    SWire wire;
    EXPECT_TRUE(WireShows(capture, "7fff7fff7fff7fff", wire)) << wire.artNet << " / " << wire.sacn;
}

} // namespace
