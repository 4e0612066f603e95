// The controller manager in a running engine, with its thread and the
// batches the hub receives, against simulated controllers on loopback in a
// private network of the test's own.
#include "engine/Engine.h"

#include "../TestEngineParts.h"
#include "../network/NetworkTestSupport.h"
#include "engine/Macro.h"
#include "engine/MacroBatch.h"
#include "engine/Scheduler.h"
#include "engine/controllers/Vessa.h"
#include "engine/controllers/VessaHost.h"
#include "engine/controllers/VessaManager.h"
#include "engine/controllers/VessaManagerSlot.h"
#include "engine/vocabulary/Command.h"
#include "engine/vocabulary/Notification.h"
#include "engine/vocabulary/ObjectType.h"
#include "support/RunCommand.h"
#include "engine/controllers/ControllerRig.h"
#include "support/controllers/ControllerSimulator.h"
#include "utils/argument/Argument.h"
#include "utils/fixtures/UniverseAddress.h"
#include "utils/net/IpAddressText.h"

#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <thread>

namespace fs = std::filesystem;

namespace {

CIpAddress Address(const char* text)
{
    CIpAddress address;
    address.Parse(text);
    return address;
}

// An engine with the program's controller manager, universe manager and
// MIDI manager, run by its own thread at the real pace.
class CControllerEngine : public CEngine
{
public:
    CControllerEngine(const CEngineHost& host)
        : CEngine(host,
                  [](EPartSlot slot, CEngine& engine) -> CPartSlot {
                      switch (slot) {
                      case EPartSlot::VessaManager:
                      case EPartSlot::UniverseManager:
                      case EPartSlot::MidiManager:
                          return MakeProgramPart(slot, engine);
                      default:
                          return {};
                      }
                  },
                  CSchedulerTiming::System())
    {
        StartThread();
    }
    ~CControllerEngine() override { StopThread(); }
};

class VessaEngineTest : public testing::Test
{
protected:
    using Simulated = CControllerSimulator::SController;

    void SetUp() override
    {
        if (!vessarig::EnterControllerNetwork())
            GTEST_SKIP() << "no private network namespace";
        // The limited broadcast of the setters by MAC reaches loopback.
        RunCommand("ip route add broadcast 255.255.255.255 dev lo table local 2>/dev/null");
        m_folder = fs::temp_directory_path() / ("vessa-engine-" + std::to_string(::getpid()));
        fs::create_directories(m_folder);
    }
    void TearDown() override
    {
        m_engine.reset();
        SetVessaHost(CVessaHost{});
        m_simulator.Stop();
        std::error_code error;
        fs::remove_all(m_folder, error);
    }

    void Start(const std::string& suspects)
    {
        m_simulator.ListenForBroadcasts("127.255.255.255");
        m_simulator.ListenForDeviceBroadcasts("255.255.255.255", 16946);
        ASSERT_TRUE(m_simulator.Start()) << m_simulator.GetError();
        std::ofstream(m_folder / "suspects.txt") << suspects;
        CVessaHost controllers = m_host;
        controllers.dataDirectory = m_folder.string();
        controllers.broadcasts = {Address("127.255.255.255")};
        controllers.discovery = true;
        SetVessaHost(controllers);
        m_engine = std::make_unique<CControllerEngine>(CEngineHost{});
        m_engine->SetProxy(&m_hub);
    }
    CVessaManager& Manager() { return *m_engine->GetVessaManager(); }
    bool WaitFor(const std::function<bool()>& done, int seconds = 3)
    {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
        while (std::chrono::steady_clock::now() < end) {
            m_engine->DeliverToProxy();
            if (done())
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return false;
    }
    // Every macro the hub received, in order.
    std::vector<CMacro> Received()
    {
        std::vector<CMacro> macros;
        for (const CMacroBatch& batch : m_hub.Batches())
            for (std::uint32_t i = 0; i < batch.GetCount(); ++i)
                macros.push_back(batch.Get(i));
        return macros;
    }
    bool Logged(const std::string& text)
    {
        for (const nettest::LogLine& line : m_log.Find(CVessa::kLogSource, text))
            if (line.text == text && line.level == 2)
                return true;
        return false;
    }
    // The set-master requests that reached the first controller: true for a
    // claim (no payload), false for a release (address 0.0.0.0).
    std::vector<bool> MasterRequests()
    {
        std::vector<bool> requests;
        for (const auto& received : m_simulator.GetReceived())
            if (!received.discovery && received.controller == 0 && received.bytes.size() >= 9 &&
                received.bytes[0] * 256 + received.bytes[1] == 219)
                requests.push_back(received.bytes[8] == 0);
        return requests;
    }
    void Post(const CMacro& macro)
    {
        CMacroBatch batch;
        batch.Add(macro);
        m_engine->Post(batch);
    }

    // What a test sets of the host before Start (edition, local addresses).
    CVessaHost m_host;
    fs::path m_folder;
    nettest::CapturedLog m_log;
    CControllerSimulator m_simulator;
    enginetest::BatchCollector m_hub;
    std::unique_ptr<CControllerEngine> m_engine;
};

TEST_F(VessaEngineTest, ListedThenUniversesAndMidiRefreshed)
{
    vessarig::HostThreeControllers(m_simulator);
    Start("127.0.0.9\n");
    ASSERT_TRUE(WaitFor([&] { return Manager().GetCount() == 3; }));
    std::vector<std::string> listed;
    for (const auto& controller : Manager().GetControllers())
        listed.push_back(FormatIpAddress(controller.address));
    EXPECT_EQ(listed, (std::vector<std::string>{"127.0.0.5", "127.0.0.9", "127.0.0.20"}));

    // The list's notice comes before the MIDI manager's new input list.
    ASSERT_TRUE(WaitFor([&] {
        for (const CMacro& macro : Received())
            if (macro.GetObjectType() == EObjectType::MidiManager && macro.GetCommand() == ECommand::Notify &&
                macro.PeekValue().GetUnsigned() == 256)
                return true;
        return false;
    }));
    int list = -1, midi = -1, position = 0;
    for (const CMacro& macro : Received()) {
        if (macro.GetCommand() == ECommand::Notify && macro.GetObjectType() == EObjectType::VessaManager &&
            macro.PeekValue().GetUnsigned() == NOTIFY_LIST && list < 0)
            list = position;
        if (macro.GetCommand() == ECommand::Notify && macro.GetObjectType() == EObjectType::MidiManager &&
            macro.PeekValue().GetUnsigned() == 256 && midi < 0)
            midi = position;
        ++position;
    }
    EXPECT_GE(list, 0);
    EXPECT_LT(list, midi);

    // The count answers what is listed.
    m_hub.Clear();
    Post(CMacro(EObjectType::VessaManager, ECommand::GetCount));
    ASSERT_TRUE(WaitFor([&] {
        for (const CMacro& macro : Received())
            if (macro.GetObjectType() == EObjectType::VessaManager && macro.GetCommand() == ECommand::GetCount)
                return macro.PeekValue().GetUnsigned() == 3;
        return false;
    }));
}

TEST_F(VessaEngineTest, MacrosReachTheController)
{
    Simulated tessor = vessarig::Controller("Tessor", 6, "127.0.0.5");
    tessor.serial = 0; // unknown: a new address goes by MAC
    m_simulator.Add(tessor);
    Simulated brendix = vessarig::Controller("Brendix2", 7, "127.0.0.6");
    brendix.serial = 4242;
    brendix.mac = {0, 0x50, 0xC2, 0, 0, 7};
    m_simulator.Add(brendix);
    Start("");
    ASSERT_TRUE(WaitFor([&] {
        return Manager().GetCount() == 2 && Manager().GetVessa(0)->GetAnswered() &&
               Manager().GetVessa(1)->GetSerial() == 4242;
    }));

    // Every getter is answered once.
    const std::int32_t getters[] = {ECommand::GetLabel, ECommand::ccGetLock, ECommand::GetState,
                                    ECommand::ccGetVersion, ECommand::ccGetMaster, ECommand::ccGetIp,
                                    ECommand::ccGetMac, ECommand::ccGetSerial, ECommand::ccGetModel,
                                    ECommand::ccGetVersionProtocol, ECommand::ccGetDhcp,
                                    ECommand::ccGetAnswered, ECommand::ccGetIndicator};
    m_hub.Clear();
    CMacroBatch batch;
    for (std::int32_t command : getters) {
        CMacro macro(EObjectType::Vessa, command);
        macro.SetIndex0(1);
        batch.Add(macro);
    }
    m_engine->Post(batch);
    ASSERT_TRUE(WaitFor([&] {
        int answered = 0;
        for (const CMacro& macro : Received())
            for (std::int32_t command : getters)
                answered += macro.GetObjectType() == EObjectType::Vessa && macro.GetCommand() == command &&
                            macro.GetIndex0() == 1 && macro.PeekValue().GetKind() != 0;
        return answered >= static_cast<int>(std::size(getters));
    }));
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    m_engine->DeliverToProxy();
    // Each getter once; the flags the driver also reports by itself are left out.
    for (std::int32_t command : getters) {
        if (command == ECommand::ccGetLock || command == ECommand::ccGetDhcp || command == ECommand::ccGetIndicator ||
            command == ECommand::ccGetAnswered)
            continue;
        int count = 0;
        for (const CMacro& macro : Received())
            count += macro.GetObjectType() == EObjectType::Vessa && macro.GetCommand() == command &&
                     macro.GetIndex0() == 1;
        EXPECT_EQ(count, 1) << command;
    }

    // Setters reach the controllers.
    CMacro lock(EObjectType::Vessa, ECommand::ccSetLock);
    lock.SetIndex0(0);
    lock.SetValue(CArgument::CArgumentOfBool(true));
    Post(lock);
    CMacro byMac(EObjectType::Vessa, ECommand::ccSetIp);
    byMac.SetIndex0(0);
    byMac.SetValue(CArgument::CArgumentOfIpAddress(Address("10.77.1.9")));
    Post(byMac);
    CMacro queued(EObjectType::Vessa, ECommand::ccSetIp);
    queued.SetIndex0(1);
    queued.SetValue(CArgument::CArgumentOfIpAddress(Address("10.77.1.10:16946")));
    Post(queued);
    ASSERT_TRUE(WaitFor([&] {
        return m_simulator.GetStored(0, 343) == std::vector<std::uint8_t>{1, 0, 0, 0} &&
               m_simulator.GetState(0).address == "10.77.1.9" && m_simulator.GetState(1).address == "10.77.1.10";
    }));
    // The by-MAC datagram: 19 bytes, the new address's octets reversed.
    bool seen = false;
    for (const auto& received : m_simulator.GetReceived())
        if (received.bytes.size() >= 2 && received.bytes[1] == 236) {
            EXPECT_EQ(received.bytes.size(), 19u);
            EXPECT_EQ(std::vector<std::uint8_t>(received.bytes.begin() + 15, received.bytes.end()),
                      (std::vector<std::uint8_t>{9, 1, 77, 10}));
            seen = true;
        }
    EXPECT_TRUE(seen);
    // With a serial the new address is queued as SetIp, not sent by MAC.
    EXPECT_EQ(m_simulator.GetStored(1, 2), (std::vector<std::uint8_t>{10, 77, 1, 10, 0x32, 0x42}));
}

// The professional edition takes a controller over while a universe masters
// one of its ports and lets it go when none does; the driver logs each
// master the controller answers. All through the engine thread: the
// universe's flag reaches the driver by the universes' seam.
// Universe 0 on a Pindle2 and universe 1 on a Pindle1, both mastered by
// universes here: once the Pindle2 is claimed its datagram carries universe 0's levels byte for byte, the
// Pindle1 (no DMX port) is sent nothing.
TEST_F(VessaEngineTest, PindleLevelsArriveByteForByte)
{
    Simulated pindle2 = vessarig::Controller("Pindle2", 9, "127.0.0.7");
    pindle2.master = "127.0.0.1";
    m_simulator.Add(pindle2);
    Simulated pindle1 = vessarig::Controller("Pindle1", 1, "127.0.0.8");
    pindle1.master = "127.0.0.1";
    m_simulator.Add(pindle1);
    // The professional edition claims a controller whose port a universe masters.
    m_host.edition = 14;
    m_host.localAddresses = {Address("127.0.0.1")};
    Start("");
    ASSERT_TRUE(WaitFor([&] { return Manager().GetCount() == 2; }));

    std::array<std::uint8_t, 512> levels{};
    for (std::int32_t universe = 0; universe < 2; ++universe) {
        Post(CMacro(EObjectType::UniverseManager, ECommand::Add));
        CMacro connection(EObjectType::Universe, ECommand::ccSetConnection);
        connection.SetIndex0(universe);
        CUniverseAddress port;
        ASSERT_TRUE(port.Parse(universe == 0 ? "127.0.0.7:A" : "127.0.0.8:A"));
        connection.SetValue(CArgument::CArgumentOfConnection(port));
        Post(connection);
        CMacro master(EObjectType::Universe, ECommand::ccSetMaster);
        master.SetIndex0(universe);
        master.SetValue(CArgument::CArgumentOfBool(true));
        Post(master);
        for (std::int32_t channel : {0, 2, 300, 511}) {
            const auto level = static_cast<std::uint8_t>(channel % 250 + 5);
            levels[static_cast<std::size_t>(channel)] = level;
            CMacro increment(EObjectType::Universe, ECommand::Increment);
            increment.SetIndex0(universe);
            increment.SetIndex1(channel);
            increment.SetValue(CArgument::CArgumentOfFloat(level));
            Post(increment);
        }
    }
    // Claims are polled every 5 s.
    ASSERT_TRUE(WaitFor([&] { return Logged("Master of Pindle2 at 127.0.0.7 is set to 127.0.0.1"); }, 8));
    std::vector<std::uint8_t> expected = {0x00, 0xB6, 0, 0, 0, 0, 0, 0, 1};
    expected.insert(expected.end(), levels.begin(), levels.end());
    auto datagrams = [&](std::size_t controller) {
        std::vector<std::vector<std::uint8_t>> found;
        for (const auto& received : m_simulator.GetReceived())
            if (!received.discovery && received.controller == controller && received.bytes.size() >= 2 &&
                received.bytes[0] * 256 + received.bytes[1] == 182)
                found.push_back(received.bytes);
        return found;
    };
    ASSERT_TRUE(WaitFor([&] {
        const auto sent = datagrams(0);
        return !sent.empty() && sent.back() == expected;
    }));
    for (const auto& datagram : datagrams(0))
        EXPECT_EQ(datagram.size(), 521u);
    // Unchanged, the output is sent again about once a second.
    const std::size_t before = datagrams(0).size();
    ASSERT_TRUE(WaitFor([&] { return datagrams(0).size() > before; }, 3));
    EXPECT_EQ(datagrams(0).back(), expected);
    EXPECT_TRUE(datagrams(1).empty());
}

TEST_F(VessaEngineTest, ProfessionalEditionClaimsAndReleases)
{
    m_simulator.Add(vessarig::Controller("Tessor", 6, "127.0.0.5"));
    m_host.edition = 14;
    // Requests from an unbound socket to 127.0.0.5 leave from 127.0.0.1.
    m_host.localAddresses = {Address("127.0.0.1")};
    Start("");
    ASSERT_TRUE(WaitFor([&] { return Manager().GetCount() == 1 && Manager().GetVessa(0)->GetAnswered(); }));
    EXPECT_TRUE(MasterRequests().empty()); // nothing claimed while no universe uses it

    Post(CMacro(EObjectType::UniverseManager, ECommand::Add));
    CMacro connection(EObjectType::Universe, ECommand::ccSetConnection);
    connection.SetIndex0(0);
    CUniverseAddress port;
    ASSERT_TRUE(port.Parse("127.0.0.5:A"));
    connection.SetValue(CArgument::CArgumentOfConnection(port));
    Post(connection);
    CMacro master(EObjectType::Universe, ECommand::ccSetMaster);
    master.SetIndex0(0);
    master.SetValue(CArgument::CArgumentOfBool(true));
    Post(master);
    // Claims are polled every 5 s.
    ASSERT_TRUE(WaitFor(
        [&] { return m_simulator.GetState(0).master == "127.0.0.1" && Logged("Master of Tessor at 127.0.0.5 is set to 127.0.0.1"); },
        8));
    ASSERT_FALSE(MasterRequests().empty());
    EXPECT_TRUE(MasterRequests().front()); // a claim carries no address

    master.SetValue(CArgument::CArgumentOfBool(false));
    Post(master);
    ASSERT_TRUE(WaitFor(
        [&] { return m_simulator.GetState(0).master == "0.0.0.0" && Logged("Master of Tessor at 127.0.0.5 is set to 0.0.0.0"); },
        4));
    const std::vector<bool> requests = MasterRequests();
    ASSERT_FALSE(requests.back());
    // Let go once: with the master elsewhere nothing more is sent.
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    EXPECT_EQ(MasterRequests().size(), requests.size());
}

} // namespace
