// The controller manager window over the program's controller manager and
// firmware library in a running engine, against simulated controllers on
// loopback in a network of the test's own: the buttons each selection
// enables and the property rows it shows, as the controllers themselves
// answer them; an upload held at 40 % and cancelled from its button; the
// Time row against the desk's clock as the controller's running clock
// reports it; one firmware dialog upgrading two Brendix1s; the DHCP choice
// by "Change" and by double click; the texts of a backup, a restore and a
// calibration as the controller goes through them.
#include "VessaDialogRig.h"
#include "VessaWindowReading.h"
#include "../../../app/FirmwareFileOfOurOwn.h"
#include "../../../engine/controllers/ControllerRig.h"

#include "engine/controllers/VessaHost.h"
#include "engine/controllers/VessaManagerSlot.h"
#include "gui/dialogs/DialogIpAndSubnet.h"
#include "gui/dialogs/DialogMessage.h"
#include "gui/widgets/AreaButtonSoft.h"
#include "gui/widgets/AreaGrid.h"
#include "gui/widgets/AreaLabel.h"
#include "gui/widgets/AreaRadio.h"
#include "gui/windows/vessa/DialogFirmware.h"
#include "gui/windows/vessa/VessaProperties.h"
#include "gui/windows/vessa/WindowVessaManager.h"
#include "proxy/firmware/PrxFirmware.h"
#include "proxy/firmware/PrxFirmwareManager.h"
#include "proxy/firmware/PrxFirmwareSlot.h"
#include "proxy/vessa/PrxVessa.h"
#include "proxy/vessa/PrxVessaManager.h"
#include "proxy/vessa/PrxVessaSlot.h"
#include "utils/time/Clock.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using vessarig::Controller;
using vessarig::Simulated;

using vessawindow_test::Enabled;
using vessawindow_test::kOrange;
using vessawindow_test::kRed;

// Builds a simulated controller whose identity follows from one byte: with 0x06 the MAC address
// ends in 06 and the serial number is 506. There is no third version number to set, which is why
// the mirrors are compared with versions such as 1.40.0.
Simulated Unit(const char* model, std::int32_t number, const char* address, std::uint8_t major, std::uint8_t minor,
               std::uint8_t last, const char* label)
{
    Simulated controller = Controller(model, number, address);
    controller.firmwareMajor = major;
    controller.firmwareMinor = minor;
    controller.mac = {0x00, 0x50, 0xC2, 0x00, 0x01, last};
    controller.serial = 500u + last;
    controller.label = label;
    return controller;
}

// The program's controller manager and firmware library run by the
// engine's own thread.
class CControllerEngine : public proxytest::TestEngine
{
public:
    explicit CControllerEngine(const CEngineHost& host) : TestEngine(&MakePart, true, host) {}

private:
    // Two parts are the program's own and each other slot stays empty, so nothing else of the
    // engine takes part in these tests.
    static CPartSlot MakePart(EPartSlot slot, CEngine& engine)
    {
        return slot == EPartSlot::VessaManager || slot == EPartSlot::FirmwareLibrary ? MakeProgramPart(slot, engine)
                                                                                      : CPartSlot{};
    }
};

// A test calls Start() first and then checks HasFatalFailure() and IsSkipped() itself, because an
// ASSERT or a skip inside Start() returns from that function alone. From there on three sides can
// be compared: the simulated controllers on the network, the mirrors fed by the engine's thread,
// and the window drawn over the mirrors. The window changes in frames, so tests wait with
// FramesUntil() instead of reading at once.
class WindowVessaManagerOverTheEngine : public ::testing::Test
{
protected:
    // The order runs from the user of a thing to the thing itself. The hooks go first, as the
    // opener points to this fixture; then the root with the window, which works on the hub's
    // mirrors; then the engine is told to forget the hub before the hub is destroyed, since its
    // thread may still be running. The simulator stops last, when nobody talks to it any more.
    // After a skipped Start() the pointers are empty, hence the check on the engine.
    void TearDown() override
    {
        CWindowVessaManager::SetUrlOpener(nullptr);
        CAreaServices::SetTranslator(nullptr);
        m_root.reset();
        if (m_engine)
            m_engine->SetProxy(nullptr);
        m_hub.reset();
        m_engine.reset();
        SetVessaHost(CVessaHost{});
        m_simulator.Stop();
    }

    // Hosts the controllers, starts the engine with the window on a root
    // of 1280 x 800, and plays frames until every controller is listed
    // with its model and firmware and, unless `silent` names it, has
    // answered.
    void Start(const std::vector<Simulated>& controllers, const std::vector<std::string>& silent = {})
    {
        // The controllers live on loopback addresses with fixed ports, so the test needs a network
        // of its own; where none can be had it is skipped.
        if (!vessarig::EnterControllerNetwork())
            GTEST_SKIP() << "no private network namespace";
        m_simulator.ListenForBroadcasts("127.255.255.255");
        for (const Simulated& controller : controllers)
            m_simulator.Add(controller);
        ASSERT_TRUE(m_simulator.Start()) << m_simulator.GetError();
        CVessaHost host;
        host.dataDirectory = m_folder.Path().string();
        CIpAddress broadcast;
        broadcast.Parse("127.255.255.255");
        host.broadcasts = {broadcast};
        host.discovery = true;
        // Has to come before the engine is created, because the controller manager is built along
        // with it and takes its folder, broadcast address and discovery setting from this host.
        SetVessaHost(host);
        CEngineHost engineHost;
        engineHost.libraries.commonDirectory = (m_folder.Path() / "common").string();
        // An existing folder and its files are left alone, so a test may place firmware files here
        // before it calls Start().
        std::filesystem::create_directories(FirmwareFolder());
        m_engine = std::make_unique<CControllerEngine>(engineHost);
        // Mirrors exist for the same two managers the engine runs; the other slots stay empty.
        m_hub = std::make_unique<proxytest::TestHub>(m_engine.get(), [](EProxySlot slot, CProxy& owner) {
            if (slot == EProxySlot::VessaManager)
                return MakeVessaManagerProxySlot(owner);
            if (slot == EProxySlot::FirmwareManager)
                return MakeFirmwareManagerProxySlot(owner);
            return CProxySlot{};
        });
        m_engine->SetProxy(m_hub.get());
        m_root = std::make_unique<CArea2>(nullptr, false, 1280, 800);
        m_root->SetVisible(true);
        CAreaServices::SetTranslator([](const std::string& text, bool upper) {
            std::string out = text;
            if (upper)
                for (char& c : out)
                    c = char(std::toupper(static_cast<unsigned char>(c)));
            return out;
        });
        CWindowVessaManager::SetUrlOpener([this](const std::string& url) { m_urls.push_back(url); });
        m_clock.SetDate(CDate(2026, 12, 15));
        m_clock.SetTime(CTime(12, 0, 0));
        m_window = CWindowVessaManager::CreateInto(m_root.get(), m_hub.get());
        m_root->AddChild(m_window);
        m_window->SetClock(&m_clock);
        m_window->SetRect(CRect(0, 0, 1280, 700));
        m_window->SetVisible(false);
        m_window->SetVisible(true);
        ASSERT_TRUE(FramesUntil([&] {
            if (List().GetCount() != controllers.size())
                return false;
            for (const Simulated& c : controllers) {
                CPrxVessa* vessa = At(c.address);
                // For a silent controller the wait demands that it has not answered, for the
                // others that it has: the comparison of GetAnswered() with quiet rejects the wrong
                // value in both cases. The label is not waited for on a silent one, as it would
                // never arrive.
                const bool quiet = std::find(silent.begin(), silent.end(), c.address) != silent.end();
                // The label comes in an answer of its own, which a busy
                // machine may deliver frames after the rest.
                if (!vessa || vessa->GetModel() != c.model || vessa->GetAnswered() == quiet ||
                    vessa->GetVersionFirmware() != CVersionNumber(c.firmwareMajor, c.firmwareMinor, 0) ||
                    (!quiet && vessa->GetLabel() != c.label))
                    return false;
            }
            return true;
        })) << List().GetCount() << " of " << controllers.size() << " controllers";
    }

    std::filesystem::path FirmwareFolder() const { return m_folder.Path() / "common" / "Firmware" / "User"; }

    // Plays frames of the engine, the hub and the root until the condition holds, and returns
    // false when the time runs out first. The condition is evaluated again and again, so it may
    // also record what it sees on the way, as some tests do.
    bool FramesUntil(const std::function<bool()>& done, int seconds = 30)
    {
        return proxytest::PlayFramesUntil(*m_engine, *m_hub, done, [&] { m_root->Tick(0.04); },
                                          std::chrono::seconds(seconds));
    }
    // A few frames, for the window to take what the mirrors were told.
    void Frames(int count = 3)
    {
        // The condition serves as a counter: with 3 it leaves 2, 1 and then 0, and ends at the
        // third check. It cannot tell whether the window had anything to do, so a wait for a
        // definite value is the better choice where there is one.
        int left = count;
        FramesUntil([&] { return --left <= 0; });
    }

    CPrxVessaManager& List() { return *m_hub->GetVessaManager(); }
    CPrxVessa* At(const std::string& address)
    {
        // Controllers are looked up by address because the order in which discovery lists them
        // need not be the order in which the test added them. Null means not listed yet.
        for (std::uint32_t i = 0; i < List().GetCount(); ++i) {
            CPrxVessa* vessa = List().GetVessa(i);
            if (vessa && FormatAddress(vessa) == address)
                return vessa;
        }
        return nullptr;
    }
    static std::string FormatAddress(CPrxVessa* vessa)
    {
        const std::uint32_t ip = vessa->GetAddress().GetHostOrder();
        return std::to_string(ip >> 24) + "." + std::to_string((ip >> 16) & 255) + "." +
               std::to_string((ip >> 8) & 255) + "." + std::to_string(ip & 255);
    }
    void Select(const std::vector<std::string>& addresses)
    {
        std::vector<CPrxVessa*> list;
        for (const std::string& address : addresses) {
            CPrxVessa* vessa = At(address);
            // An address that is not listed ends this helper before the selection is touched, so
            // the previous one stays in place and the failure names the address.
            ASSERT_NE(vessa, nullptr) << address;
            list.push_back(vessa);
        }
        m_window->GetSelection().SetList(list);
        m_root->Tick(0.04);
    }
    // The row in the device list is the mirror's own index, so it has to be asked for again rather
    // than taken from the order of the test's list. It is -1 while the address is not listed.
    std::int32_t DeviceRow(const std::string& address) { return At(address) ? At(address)->GetIndex() : -1; }
    std::int32_t Row(const std::string& name) { return vessawindow_test::PropertyRow(m_window, name); }
    std::string Value(const std::string& name, CColourRgba* colour = nullptr)
    {
        return vessawindow_test::PropertyValue(m_window, name, colour);
    }
    CColourRgba Colour(const std::string& name) { return vessawindow_test::PropertyColour(m_window, name); }
    void Click(CAreaButtonSoft* button) { vessawindow_test::Click(button); }
    void Close(std::int32_t result)
    {
        CArea2* dialog = m_window->GetModalChild();
        ASSERT_NE(dialog, nullptr);
        dialog->SetDialogResult(result);
        m_root->Tick(0.04);
    }

    TemporaryFolder m_folder{"vessa-window-engine-"};
    widget_test::InstalledResources m_resources;
    nettest::CapturedLog m_log;
    CControllerSimulator m_simulator;
    std::unique_ptr<CControllerEngine> m_engine;
    std::unique_ptr<proxytest::TestHub> m_hub;
    std::unique_ptr<CArea2> m_root;
    CWindowVessaManager* m_window = nullptr;
    CClock m_clock;
    std::vector<std::string> m_urls;
};

TEST_F(WindowVessaManagerOverTheEngine, SelectionsEnableWhatTheControllersModelStateAndFirmwareAllow)
{
    // A Tessor that never answers its label request has not answered yet.
    Simulated silent = Unit("Tessor", 6, "127.0.0.9", 1, 40, 0x09, "Quiet");
    silent.unanswered = {17};
    // Four Brendix1s on different sides of the version limits, two equal Tessors, a Pindle1 and
    // the silent Tessor. Together they allow uniform selections, selections of one model with
    // mixed firmware, and selections of mixed models.
    Start({Unit("Brendix1", 0, "127.0.0.2", 1, 20, 0x02, "Rack"), Unit("Brendix1", 0, "127.0.0.3", 1, 9, 0x03, "Old"),
           Unit("Brendix1", 0, "127.0.0.4", 1, 10, 0x04, "Ten"), Unit("Brendix1", 0, "127.0.0.5", 1, 50, 0x05, "Fifty"),
           Unit("Tessor", 6, "127.0.0.6", 1, 40, 0x06, "Left"), Unit("Tessor", 6, "127.0.0.7", 1, 40, 0x07, "Right"),
           Unit("Pindle1", 1, "127.0.0.8", 1, 40, 0x08, "Gpo"), silent},
          {"127.0.0.9"});
    if (HasFatalFailure() || IsSkipped())
        return;
    struct Case
    {
        const char* what;
        std::vector<std::string> selected;
        const char* enabled;
        std::size_t rows;
    };
    // The row counts add up from the lists further down: nine common rows and five of its own make
    // 14 for a Brendix1, nine with DHCP and three more make 13 for a Tessor, and nine with four
    // make 13 for a Pindle1. The silent Tessor shows two rows but has its buttons, which follow
    // model, state and firmware. Two Brendix1s at 1.20 and 1.10 count as mixed although the model
    // is the same, so both the buttons and the rows disappear.
    const Case cases[] = {
        {"idle Brendix1 at 1.20.0", {"127.0.0.2"}, "wbut-ckr", 14},
        {"idle Brendix1 at 1.9.0", {"127.0.0.3"}, "--ut----", 14},
        {"idle Brendix1 at 1.10.0", {"127.0.0.4"}, "wbut----", 14},
        {"two Brendix1 of different firmware", {"127.0.0.2", "127.0.0.4"}, "--------", 0},
        {"two Tessors", {"127.0.0.6", "127.0.0.7"}, "wbu-----", 13},
        {"a Tessor and a Pindle1", {"127.0.0.6", "127.0.0.8"}, "--------", 0},
        {"a Pindle1", {"127.0.0.8"}, "wbu-f-kr", 13},
        {"not yet answering", {"127.0.0.9"}, "wbutfckr", 2},
        {"nothing selected", {}, "--------", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Select(c.selected);
        EXPECT_EQ(Enabled(m_window), c.enabled);
        EXPECT_EQ(m_window->GetPropertyGrid()->GetRowCount(), c.rows);
    }
    EXPECT_EQ(m_window->GetDeviceGrid()->GetRowCount(), 8u);

    // The property rows of each model, as the controller's answers fill them.
    struct Rows
    {
        const char* address;
        std::vector<std::string> names;
        const char* detail;
    };
    const std::vector<std::string> common = {"MAC Address", "Serial",           "IP Address", "Subnet Mask", "Router",
                                             "PCB Version", "Firmware Version", "Label",      "Art-Net Destination"};
    // Models 4 to 8 have DHCP after their serial number.
    const auto with = [&](std::vector<std::string> own, bool dhcp = false) {
        std::vector<std::string> names = common;
        // Position 2 is right behind "MAC Address" and "Serial", which puts DHCP in front of "IP
        // Address".
        if (dhcp)
            names.insert(names.begin() + 2, "DHCP");
        names.insert(names.end(), own.begin(), own.end());
        return names;
    };
    const Rows rows[] = {
        {"127.0.0.2", with({"GPI", "Timecode", "Time", "Date", "Actionlists"}), "Brendix1"},
        {"127.0.0.6", with({"Time", "Date", "Actionlists"}, true), "Tessor"},
        {"127.0.0.8", with({"GPI Mode", "GPI", "GPO", "Actionlists"}), "Pindle1"},
        {"127.0.0.9", {"MAC Address", "IP Address"}, "Tessor"},
    };
    for (const Rows& r : rows) {
        SCOPED_TRACE(r.address);
        Select({r.address});
        std::vector<std::string> names;
        for (std::uint32_t id : m_window->GetPropertyIds())
            names.push_back(VessaPropertyName(id));
        EXPECT_EQ(names, r.names);
        EXPECT_EQ(Value("IP Address"), r.address);
        // An idle controller shows the name of its model here, the silent one too, since the model
        // is known before the label is.
        EXPECT_EQ(m_window->GetDeviceDetail(DeviceRow(r.address)), r.detail);
    }
    // Listed and answering is not yet every answer: the label and serial
    // come with later replies, which a loaded machine may still be sending.
    Select({"127.0.0.6"});
    EXPECT_TRUE(FramesUntil([&] {
        return Value("Label") == "Left" && Value("Serial") == "506" && Value("MAC Address") == "00:50:C2:00:01:06";
    }));
    // Checked one by one after the wait, so a timeout also tells which of the three values is
    // missing. The serial number is 500 plus the last byte of the MAC address.
    EXPECT_EQ(Value("Label"), "Left");
    EXPECT_EQ(Value("MAC Address"), "00:50:C2:00:01:06");
    EXPECT_EQ(Value("Serial"), "506");
    EXPECT_EQ(Value("Firmware Version"), "1.40");

    // A Brendix1 at 1.50 has its firmware in red; at 1.20 it is plain.
    const CColourRgba plain = m_window->GetPropertyGrid()->GetTextColour();
    Select({"127.0.0.5"});
    EXPECT_EQ(Value("Firmware Version"), "1.50");
    EXPECT_EQ(Colour("Firmware Version"), kRed);
    Select({"127.0.0.2"});
    EXPECT_EQ(Value("Firmware Version"), "1.20");
    EXPECT_EQ(Colour("Firmware Version"), plain);
}

TEST_F(WindowVessaManagerOverTheEngine, AnUploadHeldAtFortyPercentShowsItAndItsButtonCancelsIt)
{
    // Ten long chunks; the controller answers the first five (0 to 4) and
    // holds the rest, so the last answered one stands for 40 %.
    Simulated tessor = Unit("Tessor", 6, "127.0.0.6", 1, 40, 0x06, "Left");
    tessor.uploadHold = 5;
    tessor.prepareStep = 1.0f;
    Start({tessor, Unit("Tessor", 6, "127.0.0.7", 1, 40, 0x07, "Right")});
    if (HasFatalFailure() || IsSkipped())
        return;
    const std::filesystem::path path = FirmwareFolder() / "tessor-1.41.xml";
    // Ten chunks of 1074 bytes make an image of 10740 bytes. With the answers ending after the
    // chunk with index 4, the progress stands at 4 of 10, and it stays there for as long as the
    // test needs.
    ASSERT_TRUE(desktest::WriteFirmwareFile({"Tessor", "1.41.0", "20250301", 10 * 1074, 7},
                                            m_folder.Path() / "image.bin", path));
    Select({"127.0.0.6"});
    CPrxVessa* vessa = At("127.0.0.6");
    // Started through the mirror, without the dialog, since the display and the cancel are what is
    // under test here.
    vessa->UpgradeFirmware(path.string());
    ASSERT_TRUE(FramesUntil([&] { return m_window->GetDeviceDetail(DeviceRow("127.0.0.6")) == "Uploading... 40%"; }))
        << m_window->GetDeviceDetail(DeviceRow("127.0.0.6"));
    EXPECT_EQ(vessa->GetState(), 5);
    EXPECT_EQ(Enabled(m_window), "--u-----");
    EXPECT_EQ(m_window->GetUpgradeButton()->GetText(), "Cancel Upgrade");
    // Just the button of the running operation changes its caption; the others keep theirs
    // although they are disabled.
    EXPECT_EQ(m_window->GetBackupButton()->GetText(), "Backup");
    EXPECT_EQ(m_window->GetPropertyGrid()->GetRowCount(), 13u);

    // With the idle Tessor beside it the selection is not uniform.
    Select({"127.0.0.6", "127.0.0.7"});
    // State 5 and state 0 differ, so nothing is enabled, and the Upgrade button also loses its
    // cancel meaning until the uploading controller is selected alone again.
    EXPECT_EQ(Enabled(m_window), "--------");
    EXPECT_EQ(m_window->GetUpgradeButton()->GetText(), "Upgrade");
    EXPECT_EQ(m_window->GetPropertyGrid()->GetRowCount(), 0u);
    Select({"127.0.0.6"});

    // The cancel takes effect with the controller's next answer.
    Click(m_window->GetUpgradeButton());
    // These frames carry the cancel to the engine while the controller is still silent. If the
    // hold were lifted first, the upload could move on before the cancel arrived.
    Frames();
    // The largest possible count lifts the hold, so the controller answers again and the engine
    // can finish the cancel.
    m_simulator.HoldUploads(0, static_cast<std::size_t>(-1));
    ASSERT_TRUE(FramesUntil([&] { return vessa->GetState() == 0; })) << vessa->GetState();
    EXPECT_EQ(m_window->GetUpgradeButton()->GetText(), "Upgrade");
    EXPECT_EQ(m_window->GetDeviceDetail(DeviceRow("127.0.0.6")), "Tessor");
    EXPECT_EQ(Enabled(m_window), "wbutfckr");
    // What the worker had already sent may still be checked, but the
    // controller is never told to switch to the new image.
    Frames(10);
    // The simulator is asked as well as the mirror: no restart, still version 1.40 on the
    // controller, and the same version in the mirror.
    EXPECT_EQ(m_simulator.GetUpload(0).restarts, 0u);
    EXPECT_EQ(m_simulator.CountRequests(0, 27), 0u);
    EXPECT_EQ(m_simulator.GetState(0).firmwareMinor, 40);
    EXPECT_EQ(vessa->GetVersionFirmware(), CVersionNumber(1, 40, 0));
}

TEST_F(WindowVessaManagerOverTheEngine, TheTimeRowTurnsOrangeFromMoreThanThreeMinutesOffTheDesksClock)
{
    Simulated tessor = Unit("Tessor", 6, "127.0.0.6", 1, 40, 0x06, "Left");
    tessor.clockRuns = true;
    Start({tessor});
    if (HasFatalFailure() || IsSkipped())
        return;
    // Both clocks start at 09:15:00, which is 33300 seconds after midnight.
    m_simulator.SetClocks(0, 9 * 3600 + 15 * 60, 9 * 3600 + 15 * 60);
    Select({"127.0.0.6"});
    CPrxVessa* vessa = At("127.0.0.6");
    const CColourRgba plain = m_window->GetPropertyGrid()->GetTextColour();
    // The desk's clock set that many seconds from the time the controller
    // reported last, read before any other frame can change it.
    const auto apart = [&](int seconds) {
        const CTime reported = vessa->GetTime();
        const int at = reported.GetHours() * 3600 + reported.GetMinutes() * 60 + reported.GetSeconds();
        // Wraps into one day in both directions. 23:59:30 is 86370; 60 seconds later is 86430,
        // which becomes 30, or 00:00:30. The remainder of a negative number is negative in C++, so
        // a day is added and the remainder taken once more.
        const int desk = ((at + seconds) % 86400 + 86400) % 86400;
        // The colour is read right after the desk's clock is set, with no frame between, so the
        // controller's time cannot move on and spoil a difference that is exact to the second.
        m_clock.SetTime(CTime(desk / 3600, desk / 60 % 60, desk % 60));
        return Colour("Time");
    };
    ASSERT_TRUE(FramesUntil([&] {
        return vessa->GetClockRunning() && vessa->GetTime().GetHours() == 9 && vessa->GetTime().GetMinutes() == 15;
    }));
    struct Case
    {
        int seconds;
        CColourRgba colour;
    };
    // Three minutes are still accepted, in either direction; the first second beyond them turns
    // the row orange.
    const Case cases[] = {{0, plain}, {180, plain}, {181, kOrange}, {-180, plain}, {-181, kOrange}};
    for (const Case& c : cases)
        EXPECT_EQ(apart(c.seconds), c.colour) << c.seconds << " s apart";
    // The seconds are left out of the comparison because the controller's clock keeps running.
    EXPECT_EQ(Value("Time").substr(0, 6), "09:15:");

    // Across midnight: 23:59:30 at the controller and 00:00:30 at the desk
    // are a minute apart.
    m_simulator.SetClocks(0, 23 * 3600 + 59 * 60 + 30, 0);
    ASSERT_TRUE(FramesUntil([&] { return vessa->GetTime().GetHours() == 23 && vessa->GetTime().GetMinutes() == 59; }));
    // The difference has to be taken around the clock. With 180 seconds the desk stands at
    // 00:02:30, or 150, against 86370 at the controller; a plain subtraction would give 86220
    // seconds and colour the row orange.
    for (const Case& c : {Case{60, plain}, Case{180, plain}, Case{181, kOrange}})
        EXPECT_EQ(apart(c.seconds), c.colour) << c.seconds << " s past midnight's side";

    // A clock that stands still is orange even when it shows the desk's time.
    m_simulator.SetClockRuns(0, false);
    // Waits until the mirror knows that the clock stopped; before that the row would still be
    // judged by the difference alone, which is zero here.
    ASSERT_TRUE(FramesUntil([&] { return !vessa->GetClockRunning(); }));
    EXPECT_EQ(apart(0), kOrange);
}

TEST_F(WindowVessaManagerOverTheEngine, OneFirmwareDialogUpgradesBothSelectedBrendix1s)
{
    std::vector<Simulated> units = {Unit("Brendix1", 0, "127.0.0.2", 1, 20, 0x02, "Left"),
                                    Unit("Brendix1", 0, "127.0.0.3", 1, 20, 0x03, "Right")};
    for (Simulated& unit : units) {
        // What the simulated controller reports after its restart. It gives major and minor number
        // but no build, so the file's 1.22.3 comes back as 1.22.0 in the mirror and as "1.22" in
        // the property row.
        unit.newFirmwareMajor = 1;
        unit.newFirmwareMinor = 22;
        unit.rebootMilliseconds = 300;
    }
    // The library reads its folder when the engine starts.
    std::filesystem::create_directories(FirmwareFolder());
    const std::filesystem::path image = m_folder.Path() / "image.bin";
    ASSERT_TRUE(
        desktest::WriteFirmwareFile({"Brendix1", "1.22.3", "20250301", 3000, 5}, image, FirmwareFolder() / "b1.xml"));
    Start(units);
    if (HasFatalFailure() || IsSkipped())
        return;
    ASSERT_TRUE(FramesUntil([&] { return m_hub->GetFirmwareManager()->GetCount() >= 1; }));
    Select({"127.0.0.2", "127.0.0.3"});
    Click(m_window->GetUpgradeButton());
    CDialogFirmware* dialog = m_window->GetFirmwareDialog();
    ASSERT_NE(dialog, nullptr);
    // The files reach the dialog through the firmware mirrors, which the engine's thread fills, so
    // both the selected entry and the enabled button have to be waited for.
    ASSERT_TRUE(FramesUntil([&] { return dialog->GetSelected() != nullptr && dialog->GetOkButton()->IsEnabled(); }));
    const std::string path = dialog->GetSelected()->GetPath();
    EXPECT_EQ(std::filesystem::path(path).filename(), "b1.xml");
    Close(1);
    EXPECT_EQ(m_window->GetFirmwareDialog(), nullptr);
    CDialogMessage* question = m_window->GetConfirmQuestion();
    ASSERT_NE(question, nullptr);
    EXPECT_EQ(question->GetMessageLabel()->GetText(), "Upload " + path);
    EXPECT_EQ(question->GetDetailLabel()->GetText(),
              "\"Left\" 127.0.0.2 00:50:C2:00:01:02, \"Right\" 127.0.0.3 00:50:C2:00:01:03");
    Close(1);

    // Both go through the upgrade and come back with the new firmware;
    // the device list shows each step.
    std::vector<std::string> seen;
    // Records the texts of both rows whenever one differs from the last one noted. It runs inside
    // the wait, since a short step such as the preparation would be over by the time the wait
    // ends.
    const auto note = [&] {
        for (std::int32_t row = 0; row < 2; ++row) {
            const std::string detail = m_window->GetDeviceDetail(row);
            if (seen.empty() || seen.back() != detail)
                seen.push_back(detail);
        }
    };
    ASSERT_TRUE(FramesUntil(
        [&] {
            note();
            for (const char* address : {"127.0.0.2", "127.0.0.3"}) {
                CPrxVessa* vessa = At(address);
                // The state alone would not do, as it is also 0 before the upgrade begins; the new
                // version together with state 0 means that the controller is back from its
                // restart.
                if (!vessa || vessa->GetVersionFirmware() != CVersionNumber(1, 22, 0) || vessa->GetState() != 0)
                    return false;
            }
            return true;
        },
        60))
        << ::testing::PrintToString(seen);
    // Looks for a step by the start of its text, since a percentage may follow.
    const auto has = [&](const std::string& prefix) {
        return std::any_of(seen.begin(), seen.end(), [&](const std::string& s) { return s.rfind(prefix, 0) == 0; });
    };
    EXPECT_TRUE(has("Preparing... ")) << ::testing::PrintToString(seen);
    EXPECT_TRUE(has("Uploading... ")) << ::testing::PrintToString(seen);
    // Read as binary, to compare byte for byte with what each controller received. The extra
    // parentheses around the first iterator keep the next line from being read as the declaration
    // of a function.
    std::ifstream in(image, std::ios::binary);
    const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    for (std::size_t n = 0; n < 2; ++n) {
        const CControllerSimulator::SUpload upload = m_simulator.GetUpload(n);
        EXPECT_EQ(upload.image, bytes) << n;
        EXPECT_EQ(upload.verified, 1) << n;
        // One restart each: the controller was told once to switch to the new image, after it had
        // verified it.
        EXPECT_EQ(upload.restarts, 1u) << n;
    }
    Select({"127.0.0.2"});
    EXPECT_EQ(Value("Firmware Version"), "1.22");
}

TEST_F(WindowVessaManagerOverTheEngine, TheDhcpChoiceByChangeOnlyWhereTheModelHasItByDoubleClickAlways)
{
    Start({Unit("Brendix1", 0, "127.0.0.2", 1, 20, 0x02, "Rack"), Unit("Wexo-1", 4, "127.0.0.4", 1, 20, 0x04, "Wall")});
    if (HasFatalFailure() || IsSkipped())
        return;
    struct Case
    {
        const char* address;
        bool byChange;
        bool offered;
    };
    // The double click offers the DHCP choice for both models, while the Change button offers it
    // just for the Wexo-1, whose rows include DHCP. The last case leaves the Wexo-1 selected, and
    // the steps after the loop build on that.
    const Case cases[] = {
        {"127.0.0.2", true, false},
        {"127.0.0.2", false, true},
        {"127.0.0.4", true, true},
        {"127.0.0.4", false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.address) + (c.byChange ? " by Change" : " by double click"));
        Select({c.address});
        const std::int32_t row = Row("IP Address");
        ASSERT_GE(row, 0);
        if (c.byChange) {
            m_window->GetPropertyGrid()->SetSelection(CRect(1, row, 1, 1));
            Click(m_window->GetChangeButton());
        } else {
            // A double click on the row, as the pointer gives it.
            CAreaGrid* grid = m_window->GetPropertyGrid();
            // The position below is computed without the scroll offset, so it hits the right row
            // only while the list is not scrolled.
            ASSERT_EQ(grid->GetScrollOffset(), 0);
            // Aims at the middle of the row. With a header and rows of 20 each, row 2 gives 20 + 2
            // + 40 + 10 = 72.
            const std::int32_t y = grid->GetHeaderHeight() + 2 + row * grid->GetRowHeight() + grid->GetRowHeight() / 2;
            bool handled = false;
            grid->OnDoubleClick(CPoint(20, y), 1, handled);
            m_root->Tick(0.04);
        }
        CDialogIpAndSubnet* dialog = m_window->GetAddressDialog();
        ASSERT_NE(dialog, nullptr);
        // A selector that does not exist and one that is hidden both count as not offered.
        EXPECT_EQ(dialog->GetModeSelector() != nullptr && dialog->GetModeSelector()->IsVisible(), c.offered);
        // Cancelled, so the cases send nothing and the request counts at the end of the test
        // belong to the one confirmed change.
        Close(2);
        EXPECT_EQ(m_window->GetAddressDialog(), nullptr);
    }
    // The Wexo-1 has the DHCP row, the Brendix1 none.
    EXPECT_GE(Row("DHCP"), 0);
    EXPECT_EQ(Value("DHCP"), "No");

    // DHCP chosen, and the question answered: the controller has it on
    // and its row follows.
    m_window->GetPropertyGrid()->SetSelection(CRect(1, Row("IP Address"), 1, 1));
    Click(m_window->GetChangeButton());
    ASSERT_NE(m_window->GetAddressDialog(), nullptr);
    m_window->GetAddressDialog()->SetDhcp(true);
    // Confirming the dialog leads to the question; the controller is not contacted until that is
    // confirmed too.
    Close(1);
    ASSERT_NE(m_window->GetConfirmQuestion(), nullptr);
    EXPECT_EQ(m_window->GetConfirmQuestion()->GetMessageLabel()->GetText(), "Switch DHCP on");
    EXPECT_EQ(m_window->GetConfirmQuestion()->GetDetailLabel()->GetText(), "\"Wall\" 127.0.0.4 00:50:C2:00:01:04");
    Close(1);
    EXPECT_TRUE(FramesUntil([&] { return Value("DHCP") == "Yes"; })) << Value("DHCP");
    // Index 1 is the Wexo-1, the second controller handed to Start(). Exactly one request switches
    // DHCP, and the address is not sent along with it.
    EXPECT_EQ(m_simulator.CountRequests(1, 235), 1u);
    EXPECT_EQ(m_simulator.CountRequests(1, 2), 0u) << "no address sent";
    Select({"127.0.0.2"});
    EXPECT_EQ(Row("DHCP"), -1);
}

TEST_F(WindowVessaManagerOverTheEngine, ABackupARestoreAndACalibrationShowTheirTextsAndTheMeasuredValues)
{
    Start({Unit("Tessor", 6, "127.0.0.6", 1, 40, 0x06, "Left")});
    if (HasFatalFailure() || IsSkipped())
        return;
    Select({"127.0.0.6"});
    CPrxVessa* vessa = At("127.0.0.6");
    // What the device list and the operation's button show in each state.
    std::map<std::int32_t, std::set<std::string>> details;
    std::map<std::int32_t, std::set<std::string>> captions;
    // Collects the texts under the state the mirror has in the same frame, with repeats folded
    // together by the set. The comparisons below demand a single set of captions per state, so a
    // caption that lagged behind the state even once would fail the test.
    const auto note = [&] {
        const std::int32_t state = vessa->GetState();
        details[state].insert(m_window->GetDeviceDetail(0));
        captions[state].insert(m_window->GetBackupButton()->GetText() + "|" + m_window->GetRestoreButton()->GetText() +
                               "|" + m_window->GetCalibrationButton()->GetText());
    };
    const std::filesystem::path file = m_folder.Path() / "rack2.xml";
    vessa->BackupToFile(file.string(), 1);
    ASSERT_TRUE(FramesUntil([&] {
        note();
        // State 0 also holds before the backup has begun, so state 1 must have been seen first.
        // The file is waited for as well, since the restore below reads it.
        return details.count(1) && vessa->GetState() == 0 && std::filesystem::exists(file);
    }));
    // "Backing up" is ten characters long, and from there on nothing but dots may follow, in
    // whatever number.
    for (const std::string& text : details[1])
        EXPECT_TRUE(text.rfind("Backing up", 0) == 0 && text.find_first_not_of('.', 10) == std::string::npos) << text;
    EXPECT_EQ(captions[1], (std::set<std::string>{"Cancel Backup|Restore|Start RTC Calibration"}));

    // Cleared so that the checks below judge what was noted during the restore alone.
    details.clear();
    captions.clear();
    vessa->RestoreFromFile(file.string(), 1);
    ASSERT_TRUE(FramesUntil([&] {
        note();
        return details.count(2) && vessa->GetState() == 0;
    }));
    for (const std::string& text : details[2]) {
        SCOPED_TRACE(text);
        ASSERT_EQ(text.rfind("Restoring... ", 0), 0u);
        // "Restoring... " takes 13 characters. What follows is empty as long as there is no
        // progress to show, and a percentage afterwards.
        const std::string percent = text.substr(13);
        if (percent.empty())
            continue;
        EXPECT_EQ(percent.back(), '%');
        // The first character that is not a digit must be the last one: in "40%" that is position
        // 2 of a text of length 3, which rules out signs, decimals and spaces.
        EXPECT_EQ(percent.find_first_not_of("0123456789"), percent.size() - 1);
    }
    EXPECT_EQ(captions[2], (std::set<std::string>{"Backup|Cancel Restore|Start RTC Calibration"}));

    // A measurement over 400 s of the reference clock in which the
    // controller's clock ran 500 s: drift 1 - 500 / 400 = -0.25.
    details.clear();
    captions.clear();
    // Both clocks start at noon, so the measurement begins without a difference; the drift then
    // comes from the different distances set before it is stopped.
    m_simulator.SetClocks(0, 12 * 3600, 12 * 3600);
    Click(m_window->GetCalibrationButton());
    ASSERT_TRUE(FramesUntil([&] {
        note();
        return vessa->GetState() == 3;
    }));
    // The mirror reports the new state first; a few frames let the window's button and device row
    // follow.
    Frames();
    EXPECT_EQ(m_window->GetCalibrationButton()->GetText(), "Stop RTC Calibration");
    EXPECT_EQ(m_window->GetDeviceDetail(0).rfind("Calibrating ", 0), 0u) << m_window->GetDeviceDetail(0);
    EXPECT_EQ(Enabled(m_window), "-----c--");
    // Set before the second click, because the measurement is taken when the calibration is
    // stopped: 500 seconds at the controller, 400 at the reference.
    m_simulator.SetClocks(0, 12 * 3600 + 500, 12 * 3600 + 400);
    Click(m_window->GetCalibrationButton());
    ASSERT_TRUE(FramesUntil([&] { return m_window->GetCalibrationQuestion() != nullptr; }));
    // The values reach the mirror after the notice: the question follows.
    CDialogMessage* question = m_window->GetCalibrationQuestion();
    EXPECT_TRUE(FramesUntil([&] {
        return question->GetDetailLabel()->GetText() == "Recommended calibration value is -0.25%" &&
               vessa->GetState() == 0;
    })) << question->GetDetailLabel()->GetText();
    EXPECT_EQ(question->GetMessageLabel()->GetText(), "Current calibration value is 0.00%");
    // The late values must fill the question already open, not open a second one.
    EXPECT_EQ(m_window->GetCalibrationQuestion(), question);
    // Measuring alone stores nothing on the controller. The same request is expected exactly once
    // after the question has been confirmed.
    EXPECT_EQ(m_simulator.CountRequests(0, 20), 0u);
    Close(1);
    EXPECT_EQ(m_window->GetCalibrationQuestion(), nullptr);
    // The request travels through the engine's thread, so it is waited for; the controller's
    // stored calibration is looked at after it has arrived.
    ASSERT_TRUE(FramesUntil([&] { return m_simulator.CountRequests(0, 20) == 1; }));
    EXPECT_NE(m_simulator.GetStorage(0).calibration, 0u);
}

} // namespace
