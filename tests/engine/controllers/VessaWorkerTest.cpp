// The driver's worker thread against simulated controllers on loopback:
// requests go out, answers come back and are handled on the test thread,
// which stands in for the engine thread.
#include "engine/controllers/Vessa.h"

#include "engine/controllers/ControllerRig.h"
#include "engine/controllers/VessaTestOwner.h"
#include "engine/vocabulary/Command.h"
#include "engine/vocabulary/ObjectType.h"
#include "support/controllers/ControllerSimulator.h"
#include "utils/argument/Argument.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <thread>

namespace {

using Simulated = CControllerSimulator::SController;

CIpAddress AddressOf(const Simulated& controller)
{
    CIpAddress address;
    address.Parse(controller.address);
    address.SetPort(controller.port);
    return address;
}

// Ticks the driver at the engine's pace until the condition holds or two
// seconds have passed.
bool TickUntil(CVessa& vessa, const std::function<bool()>& done)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    while (std::chrono::steady_clock::now() < end) {
        vessa.Tick(0.025f);
        if (done())
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return false;
}

class VessaWorkerTest : public testing::Test
{
protected:
    void SetUp() override
    {
        if (!vessarig::EnterControllerNetwork())
            GTEST_SKIP() << "no private network namespace";
    }

    std::size_t Host(const Simulated& controller)
    {
        const std::size_t index = m_simulator.Add(controller);
        m_controllers.push_back(controller);
        return index;
    }
    void Start() { ASSERT_TRUE(m_simulator.Start()) << m_simulator.GetError(); }
    std::unique_ptr<CVessa> Drive(std::size_t index, const char* thread = "TessorThread")
    {
        std::unique_ptr<CVessa> vessa(
            CVessa::MakeStandIn(&m_owner, AddressOf(m_controllers[index]), m_controllers[index].model, thread));
        return vessa;
    }

    CVessaTestOwner m_owner;
    CControllerSimulator m_simulator;
    std::vector<Simulated> m_controllers;
};

TEST_F(VessaWorkerTest, LearnsTheControllerFromItsAnswers)
{
    Simulated tessor;
    tessor.address = "127.0.0.5";
    tessor.serial = 77;
    Host(tessor);
    Start();
    auto vessa = Drive(0);
    const double before = vessa->GetLastAnswerTime();
    ASSERT_TRUE(TickUntil(*vessa, [&] { return vessa->GetLabel() == "MyTessor" && vessa->GetSerial() == 77; }));
    const std::vector<std::uint16_t> commands = m_simulator.GetCommands(0);
    ASSERT_FALSE(commands.empty());
    EXPECT_EQ(commands.front(), 204); // the protocol version is asked first
    EXPECT_EQ(vessa->GetVersionProtocol(), CVersionNumber(0, 6, 0));
    EXPECT_EQ(vessa->GetVersionFirmware(), CVersionNumber(1, 25, 0));
    EXPECT_EQ(vessa->GetChunkSize(), 1074u);
    EXPECT_NE(vessa->GetLastAnswerTime(), before);
    EXPECT_TRUE(vessa->IsConnected());

    // A setter reaches the controller.
    CMacro lock(EObjectType::Vessa, ECommand::ccSetLock);
    lock.SetValue(CArgument::CArgumentOfBool(true));
    vessa->HandleMacro(lock);
    ASSERT_TRUE(TickUntil(*vessa, [&] { return !m_simulator.GetStored(0, 343).empty(); }));
    EXPECT_EQ(m_simulator.GetStored(0, 343), (std::vector<std::uint8_t>{1, 0, 0, 0}));
    // The lock poll then reports it back.
    ASSERT_TRUE(TickUntil(*vessa, [&] { return vessa->GetLock(); }));
}

TEST_F(VessaWorkerTest, OldProtocolControllerIsPolledWithoutIdentity)
{
    Simulated brendix;
    brendix.discoveryLabel = "Brendix";
    brendix.model = 0;
    brendix.label = "MyBrendix";
    brendix.address = "127.0.0.6";
    brendix.protocolMinor = 3;
    Host(brendix);
    Start();
    auto vessa = Drive(0, "BrendixThread");
    ASSERT_TRUE(TickUntil(*vessa, [&] { return vessa->GetLabel() == "MyBrendix"; }));
    EXPECT_EQ(vessa->GetChunkSize(), 249u);
    EXPECT_EQ(m_simulator.CountRequests(0, 205), 0u);
}

TEST_F(VessaWorkerTest, AnUnansweredHeadIsDroppedAfterFiveSecondsWithOneLogLine)
{
    CLogCapture log;
    Simulated tessor;
    tessor.address = "127.0.0.7";
    tessor.unanswered = {22};
    Host(tessor);
    Start();
    auto vessa = Drive(0);
    ASSERT_TRUE(TickUntil(*vessa, [&] { return vessa->GetLabel() == "MyTessor"; }));
    vessa->ClearRequests();
    vessa->QueueRequest(CVessaMessage(22));
    vessa->QueueRequest(CVessaMessage(296));
    ASSERT_TRUE(TickUntil(*vessa, [&] { return m_simulator.CountRequests(0, 22) >= 3; }));
    EXPECT_EQ(m_simulator.CountRequests(0, 296), 0u); // waits behind the head
    m_owner.Advance(5.5);
    ASSERT_TRUE(TickUntil(*vessa, [&] { return m_simulator.CountRequests(0, 296) >= 1; }));
    const auto lines = CLogCapture::Get();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0], "[Vessa/1] No answer from Tessor at 127.0.0.7 to Blink (22) within 5 seconds: request dropped");
}

TEST_F(VessaWorkerTest, RepliesFromAnotherPortAreIgnored)
{
    Simulated tessor;
    tessor.address = "127.0.0.8";
    tessor.otherPort = true;
    Host(tessor);
    Start();
    auto vessa = Drive(0);
    ASSERT_TRUE(TickUntil(*vessa, [&] { return m_simulator.CountRequests(0, 204) >= 5; }));
    // The head is sent again and again: no reply removed it.
    const std::vector<std::uint16_t> commands = m_simulator.GetCommands(0);
    EXPECT_EQ(commands, std::vector<std::uint16_t>(commands.size(), 204));
    EXPECT_EQ(vessa->GetVersionProtocol(), CVersionNumber());
}

TEST_F(VessaWorkerTest, TextDatagramsAndWrongLengthsDoNotHurt)
{
    Simulated tessor;
    tessor.address = "127.0.0.9";
    tessor.textDatagrams = true;
    tessor.wrongLengths = true;
    Host(tessor);
    Start();
    auto vessa = Drive(0);
    // Wrong lengths read as nothing known; the label text still reads.
    ASSERT_TRUE(TickUntil(*vessa, [&] { return vessa->GetLabel() == "MyTessor"; }));
    EXPECT_EQ(vessa->GetVersionProtocol(), CVersionNumber());
    EXPECT_EQ(vessa->GetChunkSize(), 249u);
    EXPECT_GT(m_simulator.CountRequests(0, 17), 0u);
}

// A datagram that answers nothing must not send the head again at once:
// replies from a wrong port would otherwise bounce requests back and forth
// as fast as the loopback carries them, and each text line before a reply
// would send every request twice.
TEST_F(VessaWorkerTest, DatagramsThatAnswerNothingSendNothing)
{
    Simulated wrongPort;
    wrongPort.address = "127.0.0.12";
    wrongPort.otherPort = true;
    Host(wrongPort);
    Simulated chatty;
    chatty.address = "127.0.0.13";
    chatty.textDatagrams = true;
    Host(chatty);
    Start();

    auto bouncing = Drive(0);
    ASSERT_TRUE(TickUntil(*bouncing, [&] { return m_simulator.CountRequests(0, 204) >= 1; }));
    const auto start = std::chrono::steady_clock::now();
    std::this_thread::sleep_for(std::chrono::milliseconds(600));
    const double waited = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    // One resend per 50 ms of silence, and the first.
    EXPECT_LE(m_simulator.CountRequests(0, 204), static_cast<std::size_t>(waited / 0.05) + 2);

    auto vessa = Drive(1);
    ASSERT_TRUE(TickUntil(*vessa, [&] { return vessa->GetLabel() == "MyTessor"; }));
    vessa->ClearRequests();
    m_simulator.ClearReceived();
    constexpr std::uint16_t kBlocks = 30;
    for (std::uint16_t i = 0; i < kBlocks; ++i)
        vessa->QueueRequest(CVessaMessage(296, i));
    ASSERT_TRUE(TickUntil(*vessa, [&] { return vessa->GetRequestCount() == 0; }));
    // Each once; a stall of the machine may add a resend or two.
    EXPECT_GE(m_simulator.CountRequests(1, 296), kBlocks);
    EXPECT_LT(m_simulator.CountRequests(1, 296), kBlocks + kBlocks / 4);
}

TEST_F(VessaWorkerTest, SilentControllerKeepsItsHead)
{
    Simulated tessor;
    tessor.address = "127.0.0.10";
    tessor.silent = true;
    Host(tessor);
    Start();
    auto vessa = Drive(0);
    const double before = vessa->GetLastAnswerTime();
    ASSERT_TRUE(TickUntil(*vessa, [&] { return m_simulator.CountRequests(0, 204) >= 3; }));
    EXPECT_EQ(vessa->GetLastAnswerTime(), before);
}

// Every driver's requests leave from the one socket of the I/O thread, and
// the replies of several controllers, two of them on one address, arrive
// there interleaved: each driver learns its own controller only, also from
// the answers every controller on its port gives to the first, broadcast
// MAC request.
TEST_F(VessaWorkerTest, DriversSharingTheSocketEachLearnTheirOwnController)
{
    struct SCase
    {
        const char* address;
        std::uint16_t port;
        const char* label;
        std::uint32_t serial;
        std::uint8_t macEnd;
    };
    const SCase cases[] = {
        {"127.0.0.14", 16946, "First", 101, 0x01},
        {"127.0.0.14", 16947, "SecondPort", 102, 0x02},
        {"127.0.0.15", 16946, "OtherAddress", 103, 0x03},
        {"127.0.0.16", 16946, "Fourth", 104, 0x04},
    };
    for (const SCase& c : cases) {
        Simulated tessor;
        tessor.address = c.address;
        tessor.port = c.port;
        tessor.label = c.label;
        tessor.serial = c.serial;
        tessor.mac[5] = c.macEnd;
        Host(tessor);
    }
    Start();
    std::vector<std::unique_ptr<CVessa>> drivers;
    for (std::size_t i = 0; i < std::size(cases); ++i)
        drivers.push_back(Drive(i));
    const auto learned = [&] {
        for (std::size_t i = 0; i < std::size(cases); ++i)
            if (drivers[i]->GetLabel() != cases[i].label || drivers[i]->GetSerial() != cases[i].serial ||
                drivers[i]->GetMac()[5] != cases[i].macEnd)
                return false;
        return true;
    };
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(3);
    while (!learned() && std::chrono::steady_clock::now() < end) {
        for (const auto& driver : drivers)
            driver->Tick(0.025f);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].label);
        EXPECT_EQ(drivers[i]->GetLabel(), cases[i].label);
        EXPECT_EQ(drivers[i]->GetSerial(), cases[i].serial);
        EXPECT_EQ(drivers[i]->GetMac()[5], cases[i].macEnd);
    }
    // One socket: every request came from the same address and port.
    std::set<std::string> senders;
    for (const auto& received : m_simulator.GetReceived())
        if (!received.discovery)
            senders.insert(received.from.substr(received.from.find(':')));
    EXPECT_EQ(senders.size(), 1u);
}

TEST_F(VessaWorkerTest, DestructionEndsTheWorker)
{
    Simulated tessor;
    tessor.address = "127.0.0.11";
    Host(tessor);
    Start();
    for (int i = 0; i < 5; ++i) {
        auto vessa = Drive(0);
        TickUntil(*vessa, [&] { return vessa->IsConnected(); });
        const auto start = std::chrono::steady_clock::now();
        vessa.reset();
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(500));
    }
}

} // namespace
