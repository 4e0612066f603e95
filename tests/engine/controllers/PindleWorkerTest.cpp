// The model drivers of the interfaces with outputs, serial port and MIDI
// against simulated controllers on loopback: what reaches the controller
// and what its answers raise. The test thread stands in for the engine
// thread; every driver is made as the controller manager makes it.
#include "engine/controllers/Pindle.h"

#include "engine/controllers/ControllerRig.h"
#include "engine/controllers/Vandro.h"
#include "engine/controllers/VessaDrivers.h"
#include "engine/controllers/VessaTestOwner.h"
#include "engine/vocabulary/Command.h"
#include "support/RunCommand.h"
#include "support/controllers/ControllerSimulator.h"
#include "utils/argument/Argument.h"
#include "utils/net/IpAddressText.h"

#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <functional>
#include <memory>
#include <thread>

namespace {

using Simulated = CControllerSimulator::SController;

class PindleWorkerTest : public testing::Test
{
protected:
    void SetUp() override
    {
        if (!vessarig::EnterControllerNetwork())
            GTEST_SKIP() << "no private network namespace";
    }
    void TearDown() override
    {
        m_drivers.clear();
        m_simulator.Stop();
    }

    // Drives the hosted controller with the class the manager chooses for its model.
    template <class T>
    T* Attach(std::int32_t model, const char* address)
    {
        CIpAddress at;
        at.Parse(address);
        at.SetPort(16946);
        m_drivers.emplace_back(MakeVessaDriver(&m_owner, at, model, "TestThread"));
        return dynamic_cast<T*>(m_drivers.back().get());
    }
    void Start() { ASSERT_TRUE(m_simulator.Start()) << m_simulator.GetError(); }
    // Ticks every driver at the engine's pace until the condition holds or
    // three seconds have passed.
    bool TickUntil(const std::function<bool()>& done)
    {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(3);
        while (std::chrono::steady_clock::now() < end) {
            for (auto& driver : m_drivers)
                driver->Tick(0.025f);
            if (done())
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return false;
    }
    std::vector<std::string> Reported(std::int32_t command)
    {
        std::vector<std::string> lines;
        for (const CMacro& macro : m_owner.Reports(command))
            lines.push_back(macro.PeekValue().GetString());
        return lines;
    }

    CVessaTestOwner m_owner;
    CControllerSimulator m_simulator;
    std::vector<std::unique_ptr<CVessa>> m_drivers;
};

TEST_F(PindleWorkerTest, SerialLinesBothWays)
{
    m_simulator.Add(vessarig::Controller("Pindle2", 9, "127.0.0.7"));
    Start();
    auto* pindle = Attach<CPindle>(9, "127.0.0.7");
    ASSERT_NE(pindle, nullptr);
    ASSERT_TRUE(TickUntil([&] { return pindle->GetAnswered(); }));

    ASSERT_TRUE(m_simulator.PushSerialInput(0, "AB\r\nC"));
    ASSERT_TRUE(TickUntil([&] { return !m_owner.m_raised.empty(); }));
    ASSERT_EQ(m_owner.m_raised.size(), 1u);
    EXPECT_EQ(m_owner.m_raised[0].sourceKind, 9);
    EXPECT_EQ(m_owner.m_raised[0].trigger.GetType(), 9);
    EXPECT_EQ(m_owner.m_raised[0].value.GetString(), "AB");
    EXPECT_EQ(FormatIpAddress(m_owner.m_raised[0].trigger.GetSpecifier().GetIpAddress()), "127.0.0.7");
    EXPECT_EQ(Reported(ECommand::ccSerialReceived), (std::vector<std::string>{"AB"}));
    EXPECT_EQ(pindle->GetSerialLine(), "C");

    pindle->SendSerialLine("text");
    ASSERT_TRUE(TickUntil([&] { return !m_simulator.GetOutputs(0).serialSent.empty(); }));
    EXPECT_TRUE(vessarig::SentAgainAndAgain(m_simulator.GetOutputs(0).serialSent, "text\r\n"))
        << m_simulator.GetOutputs(0).serialSent;
    EXPECT_EQ(Reported(ECommand::ccSerialSent), (std::vector<std::string>{"text"}));
}

TEST_F(PindleWorkerTest, OutputsAndLedsReachTheController)
{
    m_simulator.Add(vessarig::Controller("Pindle1", 1, "127.0.0.7"));
    m_simulator.Add(vessarig::Controller("Keltor", 3, "127.0.0.8"));
    Start();
    auto* pindle = Attach<CPindle>(1, "127.0.0.7");
    auto* keltor = Attach<CVandro>(3, "127.0.0.8");
    ASSERT_NE(pindle, nullptr);
    ASSERT_NE(keltor, nullptr);
    ASSERT_TRUE(TickUntil([&] { return pindle->GetAnswered() && keltor->GetAnswered(); }));

    pindle->SetOutputPattern("10xxxxx1"); // outputs 7 and 0 on, 6 off
    pindle->ToggleOutput(1);
    pindle->SetOutput(7, false);
    ASSERT_TRUE(TickUntil([&] { return m_simulator.CountRequests(0, 168) > 0; }));
    const std::uint32_t mask = m_simulator.GetState(0).outputMask;
    EXPECT_EQ(mask & ~0x02u, 0x01u);
    // A request goes again until it is answered: output 1 is on when the
    // toggle came an odd number of times.
    EXPECT_EQ((mask >> 1) & 1u, m_simulator.CountRequests(0, 170) % 2);
    // The outputs' poll reports them back.
    ASSERT_TRUE(TickUntil([&] { return pindle->GetOutputMask() == m_simulator.GetState(0).outputMask; }));

    keltor->SetLedLevel(0, 1.7f);
    keltor->SetLedLevel(2, -0.2f);
    ASSERT_TRUE(TickUntil([&] { return m_simulator.GetOutputs(1).leds.size() == 2; }));
    EXPECT_EQ(m_simulator.GetOutputs(1).leds.at(0), 1.0f);
    EXPECT_EQ(m_simulator.GetOutputs(1).leds.at(2), 0.0f);
}

// A controller's MIDI input goes to its owner's MIDI route. (The models with
// memories pass it to the MIDI manager they are attached to instead:
// VessaStorageInput.)
TEST_F(PindleWorkerTest, MidiInputIsPassedOn)
{
    m_simulator.Add(vessarig::Controller("Pindle2", 9, "127.0.0.9"));
    Start();
    CVessa* pindle = Attach<CVessa>(9, "127.0.0.9");
    ASSERT_TRUE(TickUntil([&] { return pindle->GetAnswered(); }));
    ASSERT_TRUE(m_simulator.PushMidiInput(0, {0x90, 0x3C, 0x7F}));
    ASSERT_TRUE(m_simulator.PushMidiInput(0, {}));
    ASSERT_TRUE(TickUntil([&] { return !m_owner.m_midi.empty(); }));
    // The empty one, sent after, has arrived once a later answer has: it passes nothing on.
    pindle->HandleMacro(CMacro(EObjectType::Vessa, ECommand::ccBlink));
    ASSERT_TRUE(TickUntil([&] { return m_simulator.CountRequests(0, 22) > 0; }));
    for (int i = 0; i < 20; ++i) {
        pindle->Tick(0.025f);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_EQ(m_owner.m_midi, (std::vector<std::vector<std::uint8_t>>{{0x90, 0x3C, 0x7F}}));
}

// Two changes in one tick make one datagram; unchanged, the output goes
// again when the send timer, a float adding the tick period, reaches a
// second: after as many ticks as python3 counts with float32 rounding.
TEST_F(PindleWorkerTest, OutputGoesOnceATickAndAgainOnItsTimer)
{
    m_simulator.Add(vessarig::Controller("Pindle2", 9, "127.0.0.7"));
    Start();
    // The professional edition claims a controller whose port a universe uses.
    m_owner.Host().edition = 14;
    CIpAddress local;
    local.Parse("127.0.0.1");
    m_owner.Host().localAddresses = {local};
    auto* pindle = Attach<CPindle>(9, "127.0.0.7");
    pindle->SetPortInUse(0, true);
    ASSERT_TRUE(TickUntil([&] { return pindle->IsMasterLocal(m_owner.GetHost().localAddresses); }));

    std::string period;
    ASSERT_TRUE(RunCommand("python3 -c \"import struct\n"
                           "f = lambda x: struct.unpack('<f', struct.pack('<f', x))[0]\n"
                           "t, n = 0.0, 1\n"
                           "while t < 1.0:\n    t, n = f(t + f(0.025)), n + 1\n"
                           "print(n)\"",
                           &period));
    const int ticks = std::stoi(period);
    EXPECT_EQ(ticks, 42);

    auto datagrams = [&] {
        std::vector<std::vector<std::uint8_t>> found;
        for (const auto& received : m_simulator.GetReceived())
            if (!received.discovery && received.bytes.size() >= 2 && received.bytes[0] * 256 + received.bytes[1] == 182)
                found.push_back(received.bytes);
        return found;
    };
    // Lets what was sent arrive, then counts it.
    auto settled = [&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(150));
        return datagrams().size();
    };
    const std::size_t before = settled();
    std::array<std::uint8_t, 512> levels{};
    levels[0] = 10;
    pindle->SetDmxOutput(0, levels.data());
    levels[0] = 20;
    levels[511] = 30;
    pindle->SetDmxOutput(0, levels.data());
    pindle->Tick(0.025f);
    ASSERT_EQ(settled(), before + 1);
    const std::vector<std::uint8_t> sent = datagrams().back();
    ASSERT_EQ(sent.size(), 521u);
    EXPECT_EQ(sent[9], 20);
    EXPECT_EQ(sent[520], 30);
    for (int i = 1; i < ticks; ++i)
        pindle->Tick(0.025f);
    EXPECT_EQ(settled(), before + 1);
    pindle->Tick(0.025f);
    EXPECT_EQ(settled(), before + 2);
    EXPECT_EQ(datagrams().back(), sent);
}

// Whose master is not this computer (never claimed outside the professional
// editions), a Pindle2 is sent nothing, its port in use or not.
TEST_F(PindleWorkerTest, NothingGoesToAPindleMasteredElsewhere)
{
    m_simulator.Add(vessarig::Controller("Pindle2", 9, "127.0.0.7"));
    Start();
    CIpAddress local;
    local.Parse("127.0.0.1");
    m_owner.Host().localAddresses = {local};
    auto* pindle = Attach<CPindle>(9, "127.0.0.7");
    pindle->SetPortInUse(0, true);
    ASSERT_TRUE(TickUntil([&] { return pindle->GetAnswered(); }));
    std::array<std::uint8_t, 512> levels{};
    levels[3] = 99;
    pindle->SetDmxOutput(0, levels.data());
    for (int i = 0; i < 100; ++i)
        pindle->Tick(0.025f);
    std::this_thread::sleep_for(std::chrono::milliseconds(150));
    EXPECT_FALSE(pindle->IsMasterLocal(m_owner.GetHost().localAddresses));
    EXPECT_EQ(m_simulator.CountRequests(0, 182), 0u);
}

} // namespace
