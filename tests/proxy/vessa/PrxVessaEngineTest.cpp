// The controller mirrors over the program's controller manager in a running
// engine, against simulated controllers on loopback in a private network of
// the test's own: what the list mirrors, a label set through a mirror, and a
// request made before the list shifted that the engine drops.
#include "../ProxyTestSupport.h"
#include "VessaEngineRig.h"
#include "../../engine/controllers/ControllerRig.h"
#include "engine/controllers/VessaManager.h"
#include "engine/controllers/VessaManagerSlot.h"
#include "proxy/vessa/PrxVessa.h"
#include "proxy/vessa/PrxVessaManager.h"
#include "proxy/vessa/PrxVessaSlot.h"
#include "support/RunCommand.h"
#include "utils/net/IpAddressText.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

using vessaengine::Address;
using vessaengine::CControllerEngine;

class VessaMirrorsOverTheEngine : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!vessarig::EnterControllerNetwork())
            GTEST_SKIP() << "no private network namespace";
        m_folder = fs::temp_directory_path() / ("vessa-mirrors-" + std::to_string(::getpid()));
        fs::create_directories(m_folder);
    }
    void TearDown() override
    {
        if (m_engine)
            m_engine->SetProxy(nullptr);
        m_hub.reset();
        m_engine.reset();
        SetVessaHost(CVessaHost{});
        m_simulator.Stop();
        std::error_code error;
        fs::remove_all(m_folder, error);
    }

    void Start(const std::string& suspects)
    {
        m_simulator.ListenForBroadcasts("127.255.255.255");
        ASSERT_TRUE(m_simulator.Start()) << m_simulator.GetError();
        std::ofstream(m_folder / "suspects.txt") << suspects;
        CVessaHost controllers;
        controllers.dataDirectory = m_folder.string();
        controllers.broadcasts = {Address("127.255.255.255")};
        controllers.discovery = true;
        SetVessaHost(controllers);
        m_engine = std::make_unique<CControllerEngine>();
        m_hub = std::make_unique<proxytest::TestHub>(m_engine.get(), [](EProxySlot slot, CProxy& owner) {
            return slot == EProxySlot::VessaManager ? MakeVessaManagerProxySlot(owner) : CProxySlot{};
        });
        m_engine->SetProxy(m_hub.get());
    }
    CPrxVessaManager& List() { return *m_hub->GetVessaManager(); }
    bool FramesUntil(const std::function<bool()>& done, int seconds = 10)
    {
        return proxytest::PlayFramesUntil(*m_engine, *m_hub, done, nullptr, std::chrono::seconds(seconds));
    }
    // The list mirrors the three controllers with their labels.
    bool Mirrored(const std::vector<std::string>& labels)
    {
        if (List().GetCount() != labels.size())
            return false;
        for (std::uint32_t i = 0; i < labels.size(); ++i)
            if (List().GetVessa(i)->GetLabel() != labels[i])
                return false;
        return true;
    }

    fs::path m_folder;
    nettest::CapturedLog m_log;
    CControllerSimulator m_simulator;
    std::unique_ptr<CControllerEngine> m_engine;
    std::unique_ptr<proxytest::TestHub> m_hub;
};

// A Brendix2 at .5 (analogue input 1), a Horvane at .9 found as a suspect
// and a Tessor at .20, each with a label, versions and a MAC of its own.
void HostThree(CControllerSimulator& simulator)
{
    vessarig::Simulated brendix = vessarig::Controller("Brendix2", 7, "127.0.0.5");
    brendix.label = "Truss left";
    brendix.firmwareMajor = 1;
    brendix.firmwareMinor = 30;
    brendix.pcbMinor = 4;
    brendix.mac = {0x00, 0x50, 0xC2, 0x00, 0x00, 0x05};
    brendix.analogueInputs = {1};
    brendix.serial = 505;
    simulator.Add(brendix);
    vessarig::Simulated horvane = vessarig::Controller("Horvane", 8, "127.0.0.9");
    horvane.label = "Foyer";
    horvane.firmwareMinor = 12;
    horvane.mac = {0x00, 0x50, 0xC2, 0x00, 0x00, 0x09};
    horvane.hearsBroadcasts = false;
    simulator.Add(horvane);
    vessarig::Simulated tessor = vessarig::Controller("Tessor", 6, "127.0.0.20");
    tessor.label = "Stage";
    tessor.firmwareMinor = 40;
    tessor.mac = {0x00, 0x50, 0xC2, 0x00, 0x00, 0x20};
    simulator.Add(tessor);
}

TEST_F(VessaMirrorsOverTheEngine, TheListMirrorsEveryControllerAndALabelSetThroughAMirrorComesBack)
{
    HostThree(m_simulator);
    Start("127.0.0.9\n");
    ASSERT_TRUE(FramesUntil([&] {
        return Mirrored({"Truss left", "Foyer", "Stage"}) && List().GetVessa(0)->GetPortModes() == "DADD    " &&
               List().GetVessa(0)->GetSerial() == 505;
    }));
    struct Expected
    {
        std::int32_t model;
        const char* address;
        CVersionNumber firmware;
        std::uint8_t mac;
        const char* portModes;
        std::uint32_t inputs;
    };
    const Expected expected[] = {
        {7, "127.0.0.5", CVersionNumber(1, 30, 0), 0x05, "DADD    ", 4},
        {8, "127.0.0.9", CVersionNumber(1, 12, 0), 0x09, "DD      ", 2},
        {6, "127.0.0.20", CVersionNumber(1, 40, 0), 0x20, "        ", 0},
    };
    for (std::uint32_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        const CPrxVessa& vessa = *List().GetVessa(i);
        EXPECT_EQ(vessa.GetModel(), expected[i].model);
        EXPECT_EQ(FormatIpAddress(vessa.GetAddress()), expected[i].address);
        EXPECT_EQ(vessa.GetAddress().GetPort(), 16946);
        EXPECT_FALSE(vessa.GetVersionFirmware().Differs(expected[i].firmware));
        EXPECT_FALSE(vessa.GetVersionProtocol().Differs(CVersionNumber(0, 6, 0)));
        EXPECT_EQ(vessa.GetMac()[5], expected[i].mac);
        EXPECT_EQ(vessa.GetPortModes(), expected[i].portModes);
        EXPECT_EQ(vessa.GetInputPortCount(), expected[i].inputs);
        for (std::uint32_t port = 0; port < expected[i].inputs; ++port)
            EXPECT_EQ(vessa.GetInputValue(port), 0u);
    }
    EXPECT_FALSE(List().GetVessa(0)->GetVersionPcb().Differs(CVersionNumber(2, 4, 0)));
    EXPECT_EQ(List().FindByAddress(Address("127.0.0.9")), List().GetVessa(1));
    EXPECT_EQ(List().GetVessa(0, 6), List().GetVessa(2));

    // A label set through the mirror reaches the controller and comes back
    // with the next poll.
    proxytest::CountingObserver watcher;
    List().GetVessa(1)->Attach(&watcher);
    List().GetVessa(1)->SetLabel("Foyer bar");
    ASSERT_TRUE(FramesUntil([&] { return List().GetVessa(1)->GetLabel() == "Foyer bar"; }));
    EXPECT_EQ(m_simulator.GetState(1).label, "Foyer bar");
    EXPECT_EQ(m_simulator.GetState(0).label, "Truss left");
    EXPECT_EQ(m_simulator.GetState(2).label, "Stage");
    EXPECT_NE(std::find(watcher.heard.begin(), watcher.heard.end(), NOTIFY_LABEL), watcher.heard.end());
    List().GetVessa(1)->Detach(&watcher);
}

TEST_F(VessaMirrorsOverTheEngine, ARequestMadeBeforeTheListShiftedIsDropped)
{
    HostThree(m_simulator);
    Start("127.0.0.9\n");
    ASSERT_TRUE(FramesUntil([&] { return Mirrored({"Truss left", "Foyer", "Stage"}); }));
    CPrxVessa* foyer = List().GetVessa(1);

    // The first controller's firmware changes: the engine removes it, so
    // the Tessor moves to position 1. The mirrors have not heard it yet.
    m_simulator.SetFirmware(0, 1, 31);
    CVessaManager& manager = *m_engine->GetVessaManager();
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (manager.GetCount() != 2 && std::chrono::steady_clock::now() < end)
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    ASSERT_EQ(manager.GetCount(), 2u);
    foyer->SetLabel("Wrong one");
    ASSERT_TRUE(FramesUntil([&] {
        return !m_log.Find(CVessaManager::kLogSource, "Request 16 for 127.0.0.9 dropped").empty();
    }));
    EXPECT_EQ(m_log.Find(CVessaManager::kLogSource, "Request 16 for 127.0.0.9 dropped")[0].text,
              "Request 16 for 127.0.0.9 dropped: position 1 holds 127.0.0.20");
    EXPECT_EQ(m_log.Find(CVessaManager::kLogSource, "Request 16 for 127.0.0.9 dropped")[0].level, 1);
    // Neither the Tessor now at that position nor the Horvane took it.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_EQ(m_simulator.GetState(2).label, "Stage");
    EXPECT_EQ(m_simulator.GetState(1).label, "Foyer");

    // Once the mirrors caught up (the Brendix back with its new firmware)
    // the same mirror object holds another controller and its requests go
    // there.
    ASSERT_TRUE(FramesUntil([&] {
        return Mirrored({"Truss left", "Foyer", "Stage"}) &&
               !List().GetVessa(0)->GetVersionFirmware().Differs(CVersionNumber(1, 31, 0));
    }));
    List().GetVessa(2)->SetLabel("Stage right");
    ASSERT_TRUE(FramesUntil([&] { return List().GetVessa(2)->GetLabel() == "Stage right"; }));
    EXPECT_EQ(m_simulator.GetState(2).label, "Stage right");
    EXPECT_EQ(m_simulator.GetState(1).label, "Foyer");
    EXPECT_EQ(m_simulator.GetState(0).label, "Truss left");
}

// A Pindle2's serial port receives "AB", a line end and "C": the line
// reaches the received history with the controller's address, and "C"
// only once its own line end follows.
TEST_F(VessaMirrorsOverTheEngine, ASerialLineReachesTheReceivedHistory)
{
    vessarig::Simulated pindle = vessarig::Controller("Pindle2", 9, "127.0.0.7");
    pindle.label = "Door";
    m_simulator.Add(pindle);
    Start("");
    ASSERT_TRUE(FramesUntil([&] { return Mirrored({"Door"}) && m_simulator.CountRequests(0, 204) > 0; }));
    ASSERT_TRUE(m_simulator.PushSerialInput(0, "AB\r\nC"));
    ASSERT_TRUE(FramesUntil([&] { return List().GetSerialReceivedCount() == 1; }));
    EXPECT_EQ(List().GetSerialReceived(0).GetValue().GetString(), "AB");
    EXPECT_EQ(FormatIpAddress(List().GetSerialReceived(0).GetAddress()), "127.0.0.7");
    ASSERT_TRUE(m_simulator.PushSerialInput(0, "\n"));
    ASSERT_TRUE(FramesUntil([&] { return List().GetSerialReceivedCount() == 2; }));
    EXPECT_EQ(List().GetSerialReceived(0).GetValue().GetString(), "C");
    EXPECT_EQ(List().GetSerialSentCount(), 0u);
}

TEST_F(VessaMirrorsOverTheEngine, TheDmxInputPortsAreTheLettersOfThePortsSetToInput)
{
    HostThree(m_simulator);
    m_simulator.SetDmxPorts(2, "oIoI");
    Start("127.0.0.9\n");
    ASSERT_TRUE(FramesUntil([&] {
        return Mirrored({"Truss left", "Foyer", "Stage"}) && List().GetVessa(2)->GetDmxInputPorts() == "BD";
    }));
    EXPECT_EQ(List().GetVessa(0)->GetDmxInputPorts(), "");
    proxytest::CountingObserver watcher;
    List().GetVessa(0)->Attach(&watcher);
    m_simulator.SetDmxPorts(0, "Io");
    m_simulator.SetDmxPorts(2, "oooo");
    ASSERT_TRUE(FramesUntil([&] {
        return List().GetVessa(0)->GetDmxInputPorts() == "A" && List().GetVessa(2)->GetDmxInputPorts().empty();
    }));
    EXPECT_EQ(std::count(watcher.heard.begin(), watcher.heard.end(), std::uint32_t(NOTIFY_DMX_PORTS)), 1);
    List().GetVessa(0)->Detach(&watcher);
    // A Horvane has no DMX port to report.
    EXPECT_EQ(List().GetVessa(1)->GetDmxInputPorts(), "");
}

// A Tessor's timecode input: the report of input 2 reaches its mirror with
// both timecodes (input 1 is the one the timecode poll keeps).
TEST_F(VessaMirrorsOverTheEngine, TimecodeInputReachesTheMirror)
{
    HostThree(m_simulator);
    Start("127.0.0.9\n");
    ASSERT_TRUE(FramesUntil([&] { return Mirrored({"Truss left", "Foyer", "Stage"}); }));
    ASSERT_TRUE(m_simulator.PushTimecode(2, 2, 1, 5, 6, 7, 8));
    ASSERT_TRUE(FramesUntil([&] {
        const CTimecode second = List().GetVessa(2)->GetSecondTimecode();
        return second.GetHours() == 5 && second.GetMinutes() == 6 && second.GetSeconds() == 7 &&
               second.GetFrames() == 8;
    }));
    EXPECT_EQ(List().GetVessa(2)->GetSecondTimecode().GetRateType(), 1);
}

} // namespace
