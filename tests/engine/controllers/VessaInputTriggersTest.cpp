// The show-control events of a controller's inputs and DMX input, raised by
// the driver on the engine thread: first from replies handed to the driver
// with a manual clock, then from a simulated controller over the worker.
#include "engine/Engine.h"
#include "engine/Scheduler.h"
#include "engine/controllers/Vessa.h"
#include "engine/controllers/VessaHost.h"
#include "engine/controllers/VessaManager.h"
#include "engine/controllers/VessaManagerSlot.h"
#include "engine/controllers/VessaMessage.h"
#include "engine/controllers/ControllerRig.h"
#include "engine/controllers/VessaTestOwner.h"
#include "support/controllers/ControllerSimulator.h"
#include "utils/argument/Argument.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <cmath>
#include <functional>
#include <thread>

namespace {

constexpr std::uint32_t kGpiGetMode = 165;
constexpr std::uint32_t kGpiGetAll = 179;
constexpr std::uint32_t kOrbisk = 205;
constexpr std::uint32_t kDmxInput = 220;

CIpAddress Address(const char* text, std::uint16_t port)
{
    CIpAddress address;
    address.Parse(text);
    address.SetPort(port);
    return address;
}

// GpiGetAll of the values, two bytes a port, high first.
CVessaMessage InputValues(std::vector<std::uint16_t> values)
{
    std::vector<std::uint8_t> bytes;
    for (std::uint16_t value : values) {
        bytes.push_back(static_cast<std::uint8_t>(value >> 8));
        bytes.push_back(static_cast<std::uint8_t>(value & 0xFF));
    }
    CVessaMessage reply(kGpiGetAll);
    reply.SetDataFromBytes(bytes);
    return reply;
}

CVessaMessage DmxFrame(std::uint16_t universe, const std::vector<std::pair<int, std::uint8_t>>& levels)
{
    std::vector<std::uint8_t> bytes(1024, 0);
    for (const auto& [channel, level] : levels)
        bytes[static_cast<std::size_t>(channel - 1)] = level;
    CVessaMessage frame(kDmxInput, universe);
    frame.SetDmxData(bytes.data());
    frame.SetLength(1);
    return frame;
}

class VessaInputTriggers : public ::testing::Test
{
protected:
    // A Pindle (eight digital inputs) at 127.0.0.5:16946 with no worker.
    VessaInputTriggers() : pindle(&owner, Address("127.0.0.5", 16946), 1) {}

    void Run(float seconds)
    {
        for (float done = 0.0f; done < seconds - 1e-4f; done += 0.025f)
            pindle.Tick(0.025f);
    }

    CVessaTestOwner owner;
    CVessa pindle;
};

TEST_F(VessaInputTriggers, AShortPressAndALongOne)
{
    pindle.HandleReply(InputValues({0, 0, 1}));
    EXPECT_EQ(owner.TakeRaised(), (std::vector<std::string>{"Channel 3 Change", "Channel 3 Down", "Binary 4"}));
    Run(0.6f);
    EXPECT_TRUE(owner.TakeRaised().empty());
    pindle.HandleReply(InputValues({0, 0, 0}));
    EXPECT_EQ(owner.TakeRaised(),
              (std::vector<std::string>{"Channel 3 Change", "Channel 3 Up", "ShortDown 3", "Binary 0"}));
    // Each raised with the controller's own address, source kind GPI.
    for (const auto& raised : owner.m_taken) {
        EXPECT_EQ(raised.sourceKind, 6);
        EXPECT_TRUE(IsSameIpAddress(raised.trigger.GetSpecifier().GetIpAddress(), Address("127.0.0.5", 16946)));
    }
    // The values: Bool of the press, the mask as Unsigned.
    EXPECT_TRUE(owner.m_taken[0].value.GetBool());
    EXPECT_EQ(owner.m_taken[2].value.GetUnsigned(), 4u);
    EXPECT_FALSE(owner.m_taken[3].value.GetBool());

    // Held 1.2 s: LongDown once at 1 s, no ShortDown on release.
    pindle.HandleReply(InputValues({0, 0x8000}));
    owner.TakeRaised();
    Run(0.95f);
    EXPECT_TRUE(owner.TakeRaised().empty());
    Run(0.25f);
    EXPECT_EQ(owner.TakeRaised(), (std::vector<std::string>{"LongDown 2"}));
    pindle.HandleReply(InputValues({0, 0}));
    EXPECT_EQ(owner.TakeRaised(), (std::vector<std::string>{"Channel 2 Change", "Channel 2 Up", "Binary 0"}));
    // A press after that counts again from 0.
    pindle.HandleReply(InputValues({0, 1}));
    pindle.HandleReply(InputValues({0, 0}));
    EXPECT_EQ(owner.TakeRaised(), (std::vector<std::string>{"Channel 2 Change", "Channel 2 Down", "Binary 2",
                                                            "Channel 2 Change", "Channel 2 Up", "ShortDown 2",
                                                            "Binary 0"}));
    // Each change is reported up with its port.
    const std::vector<CMacro> reports = owner.Reports(499);
    ASSERT_FALSE(reports.empty());
    EXPECT_EQ(reports.front().GetIndex1(), 2);
    EXPECT_EQ(reports.front().PeekValue().GetUnsigned(), 1u);
}

TEST_F(VessaInputTriggers, AnAnalogueInputGivesOneChannelChangeAndNoBinaryBit)
{
    CVessaMessage mode(kGpiGetMode, 1);
    mode.SetText("analog");
    pindle.HandleReply(mode);
    EXPECT_EQ(pindle.GetPortModes()[1], 'A');
    pindle.HandleReply(InputValues({1, 32768}));
    EXPECT_EQ(owner.TakeRaised(), (std::vector<std::string>{"Channel 1 Change", "Channel 1 Down", "Channel 2 Change",
                                                            "Binary 1"}));
    EXPECT_NEAR(owner.m_taken[2].value.GetFloat(), 0.5f, 0.001f);
    // Raised once a second later: only a digital release starts the timer again.
    Run(1.05f);
    EXPECT_EQ(owner.TakeRaised(), (std::vector<std::string>{"LongDown 1", "LongDown 2"}));
    Run(3.0f);
    EXPECT_TRUE(owner.TakeRaised().empty());
}

TEST_F(VessaInputTriggers, PartialRepliesAndTheIdentityRecord)
{
    // Four bytes on an eight-port model: ports 0 and 1 only.
    pindle.HandleReply(InputValues({1, 1, 1, 1}));
    owner.TakeRaised();
    CVessaMessage four(kGpiGetAll);
    const std::uint8_t bytes[] = {0, 0, 0, 0};
    four.SetData(bytes, sizeof bytes);
    pindle.HandleReply(four);
    EXPECT_EQ(pindle.GetInputValue(0), 0);
    EXPECT_EQ(pindle.GetInputValue(1), 0);
    EXPECT_EQ(pindle.GetInputValue(2), 1);
    // Three bytes: the second port's low byte is missing, it stays.
    CVessaMessage three(kGpiGetAll);
    const std::uint8_t odd[] = {0, 1, 0};
    three.SetData(odd, sizeof odd);
    pindle.HandleReply(three);
    EXPECT_EQ(pindle.GetInputValue(0), 1);
    EXPECT_EQ(pindle.GetInputValue(1), 0);
    // Nothing at all changes nothing.
    owner.TakeRaised();
    pindle.HandleReply(CVessaMessage(kGpiGetAll));
    EXPECT_TRUE(owner.TakeRaised().empty());

    // The identity record carries the values at byte 54.
    std::vector<std::uint8_t> record(100, 0);
    record[54 + 2 * 7 + 1] = 9;
    CVessaMessage identity(kOrbisk);
    identity.SetDataFromBytes(record);
    ASSERT_EQ(identity.GetLength(), 100);
    pindle.HandleReply(identity);
    EXPECT_EQ(pindle.GetInputValue(7), 9);
    EXPECT_EQ(pindle.GetInputValue(2), 0);
}

TEST_F(VessaInputTriggers, RaisingTheInputsAgainCarriesTheDepth)
{
    pindle.HandleReply(InputValues({0, 1}));
    owner.TakeRaised();
    owner.m_taken.clear();
    EXPECT_EQ(pindle.RaiseInputTriggers(3), 8u);
    const std::vector<std::string> raised = owner.TakeRaised();
    // Change and Down or Up for each port; a port at rest is no short press.
    ASSERT_EQ(raised.size(), 8u * 2);
    EXPECT_EQ(raised[0], "Channel 1 Change");
    EXPECT_EQ(raised[1], "Channel 1 Up");
    EXPECT_EQ(raised[2], "Channel 2 Change");
    EXPECT_EQ(raised[3], "Channel 2 Down");
    for (const auto& event : owner.m_taken)
        EXPECT_EQ(event.depth, 3);
}

TEST_F(VessaInputTriggers, DmxInputRaisesChannelsAndReceiving)
{
    pindle.HandleDmxInput(DmxFrame(0, {{1, 255}, {3, 51}}));
    EXPECT_EQ(owner.TakeRaised(), (std::vector<std::string>{"Channel 1 Down", "Channel 1 Change", "Channel 3 Down",
                                                            "Channel 3 Change", "Receiving Change",
                                                            "Receiving Down"}));
    EXPECT_EQ(owner.m_taken[0].sourceKind, 1);
    EXPECT_FLOAT_EQ(owner.m_taken[2].value.GetFloat(), 0.2f);
    EXPECT_TRUE(IsSameIpAddress(owner.m_taken[0].trigger.GetSpecifier().GetIpAddress(), Address("127.0.0.5", 0)));

    // The same frame raises nothing but keeps receiving; universe 5 of a
    // driver with one input is universe 0.
    Run(0.8f);
    pindle.HandleDmxInput(DmxFrame(5, {{1, 255}, {3, 51}}));
    Run(0.8f);
    EXPECT_TRUE(owner.TakeRaised().empty());
    pindle.HandleDmxInput(DmxFrame(5, {{1, 255}}));
    EXPECT_EQ(owner.TakeRaised(), (std::vector<std::string>{"Channel 3 Up", "Channel 3 Change"}));
    EXPECT_EQ(owner.m_taken.back().value.GetFloat(), 0.0f);

    // Up one second after the last frame, with the controller's own port.
    Run(0.95f);
    EXPECT_TRUE(owner.TakeRaised().empty());
    Run(0.1f);
    EXPECT_EQ(owner.TakeRaised(), (std::vector<std::string>{"Receiving Change", "Receiving Up"}));
    EXPECT_TRUE(IsSameIpAddress(owner.m_taken.back().trigger.GetSpecifier().GetIpAddress(),
                                Address("127.0.0.5", 16946)));
    EXPECT_FALSE(owner.m_taken.back().value.GetBool());

    // A frame whose length byte is 0 carries nothing.
    CVessaMessage empty = DmxFrame(0, {{2, 9}});
    empty.SetLength(0);
    pindle.HandleDmxInput(empty);
    EXPECT_TRUE(owner.TakeRaised().empty());
}

TEST(VessaInputTriggersWithoutAnOwner, NothingIsRaised)
{
    CVessa pindle(nullptr, Address("127.0.0.5", 16946), 1);
    pindle.HandleReply(InputValues({1}));
    pindle.HandleDmxInput(DmxFrame(0, {{1, 255}}));
    pindle.Tick(2.0f);
    EXPECT_EQ(pindle.GetInputValue(0), 1);
}

// The same from a simulated Pindle over the worker thread: input changes
// answered to the desk's polls, and DMX-input frames the controller sends.
class VessaInputTriggersFromTheSimulator : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!vessarig::EnterControllerNetwork())
            GTEST_SKIP() << "no private network namespace";
    }
    void TearDown() override
    {
        pindle.reset();
        simulator.Stop();
    }
    // Ticks the driver at the engine's pace until the condition holds.
    bool TickUntil(const std::function<bool()>& done, double seconds = 5.0)
    {
        const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (std::chrono::steady_clock::now() < end) {
            std::this_thread::sleep_for(std::chrono::milliseconds(25));
            owner.Advance(0.025);
            pindle->Tick(0.025f);
            if (done())
                return true;
        }
        return false;
    }
    std::vector<std::string> raised;
    bool Raised(const std::vector<std::string>& wanted)
    {
        for (const std::string& line : owner.TakeRaised())
            raised.push_back(line);
        return raised == wanted;
    }

    CVessaTestOwner owner;
    CControllerSimulator simulator;
    std::unique_ptr<CVessa> pindle;
};

TEST_F(VessaInputTriggersFromTheSimulator, InputChangesAndDmxFrames)
{
    simulator.Add(vessarig::Controller("Pindle", 1, "127.0.0.5"));
    ASSERT_TRUE(simulator.Start()) << simulator.GetError();
    pindle.reset(CVessa::MakeStandIn(&owner, Address("127.0.0.5", 16946), 1, "Pindle"));
    ASSERT_TRUE(TickUntil([&] { return simulator.CountRequests(0, kGpiGetAll) > 0; }));
    owner.TakeRaised();

    // A short press of input 3.
    simulator.SetInputValue(0, 2, 1);
    ASSERT_TRUE(TickUntil([&] { return Raised({"Channel 3 Change", "Channel 3 Down", "Binary 4"}); }));
    raised.clear();
    simulator.SetInputValue(0, 2, 0);
    ASSERT_TRUE(TickUntil(
        [&] { return Raised({"Channel 3 Change", "Channel 3 Up", "ShortDown 3", "Binary 0"}); }));

    // Frames pushed as the controller's DMX input: one Down of Receiving
    // however many frames, the channels that changed, Up a second after
    // the last.
    raised.clear();
    std::vector<std::uint8_t> levels(512, 0);
    levels[0] = 255;
    ASSERT_TRUE(simulator.PushDmxInput(0, 0, levels));
    ASSERT_TRUE(TickUntil([&] {
        return Raised({"Channel 1 Down", "Channel 1 Change", "Receiving Change", "Receiving Down"});
    }));
    raised.clear();
    levels[2] = 51;
    for (int i = 0; i < 5; ++i) {
        ASSERT_TRUE(simulator.PushDmxInput(0, 0, levels));
        TickUntil([] { return false; }, 0.1);
    }
    EXPECT_TRUE(Raised({"Channel 3 Down", "Channel 3 Change"}));
    raised.clear();
    ASSERT_TRUE(TickUntil([&] { return Raised({"Receiving Change", "Receiving Up"}); }, 3.0));
}

// Over the engine: the program's controller manager in a running engine
// hands the events of a simulated Pindle to the part in the action
// manager's slot, with the controller's address as specifier.
class CTriggerEngine : public CEngine
{
public:
    CTriggerEngine()
        : CEngine(CEngineHost{}, [this](EPartSlot slot, CEngine& engine) { return MakePart(slot, engine); },
                  CSchedulerTiming::System())
    {
        StartThread();
    }
    ~CTriggerEngine() override { StopThread(); }

    std::vector<std::string> Take()
    {
        std::lock_guard<std::mutex> lock(m_lock);
        return std::exchange(m_events, {});
    }

private:
    CPartSlot MakePart(EPartSlot slot, CEngine& engine)
    {
        if (slot == EPartSlot::VessaManager)
            return MakeProgramPart(slot, engine);
        if (slot != EPartSlot::ActionManager)
            return {};
        CPartSlot recorder;
        recorder.trigger = [this](std::int32_t kind, const CActionTrigger& trigger, const CArgument& value,
                                  std::int32_t) {
            const CIpAddress specifier = trigger.GetSpecifier().GetIpAddress();
            std::lock_guard<std::mutex> lock(m_lock);
            m_events.push_back(std::to_string(kind) + " " + std::to_string(trigger.GetType()) + " " +
                               std::to_string(trigger.GetFlank()) + " " + FormatIp(specifier));
        };
        return recorder;
    }
    static std::string FormatIp(const CIpAddress& address)
    {
        const std::uint32_t a = address.GetHostOrder();
        return std::to_string(a >> 24) + "." + std::to_string((a >> 16) & 255) + "." + std::to_string((a >> 8) & 255) +
               "." + std::to_string(a & 255) + ":" + std::to_string(address.GetPort());
    }

    std::mutex m_lock;
    std::vector<std::string> m_events;
};

TEST(VessaInputTriggersOverTheEngine, TheActionManagerHearsInputsAndDmxInput)
{
    if (!vessarig::EnterControllerNetwork())
        GTEST_SKIP() << "no private network namespace";
    namespace fs = std::filesystem;
    const fs::path folder = fs::temp_directory_path() / ("vessa-triggers-" + std::to_string(::getpid()));
    fs::create_directories(folder);
    std::ofstream(folder / "suspects.txt") << "127.0.0.5\n";
    CControllerSimulator simulator;
    simulator.Add(vessarig::Controller("Pindle", 1, "127.0.0.5"));
    ASSERT_TRUE(simulator.Start()) << simulator.GetError();
    CVessaHost host;
    host.dataDirectory = folder.string();
    host.discovery = true;
    SetVessaHost(host);
    {
        CTriggerEngine engine;
        std::vector<std::string> events;
        auto waitFor = [&](const std::vector<std::string>& wanted) {
            const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(8);
            while (std::chrono::steady_clock::now() < end) {
                for (const std::string& event : engine.Take())
                    events.push_back(event);
                if (events == wanted)
                    return true;
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            }
            return false;
        };
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(8);
        while (simulator.CountRequests(0, kGpiGetAll) == 0 && std::chrono::steady_clock::now() < end)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        ASSERT_GT(simulator.CountRequests(0, kGpiGetAll), 0u);
        EXPECT_TRUE(engine.Take().empty()); // inputs at rest raise nothing
        simulator.SetInputValue(0, 0, 1);
        EXPECT_TRUE(waitFor({"6 31 0 127.0.0.5:16946", "6 31 1 127.0.0.5:16946", "6 32 0 127.0.0.5:16946"}))
            << testing::PrintToString(events);
        // Held: LongDown after a second; the release then is no short press.
        events.clear();
        EXPECT_TRUE(waitFor({"6 110 0 127.0.0.5:16946"})) << testing::PrintToString(events);
        events.clear();
        simulator.SetInputValue(0, 0, 0);
        EXPECT_TRUE(waitFor({"6 31 0 127.0.0.5:16946", "6 31 2 127.0.0.5:16946", "6 32 0 127.0.0.5:16946"}))
            << testing::PrintToString(events);
        events.clear();
        std::vector<std::uint8_t> levels(512, 0);
        levels[9] = 128;
        ASSERT_TRUE(simulator.PushDmxInput(0, 0, levels));
        EXPECT_TRUE(waitFor({"1 31 1 127.0.0.5:0", "1 31 0 127.0.0.5:0", "1 11 0 127.0.0.5:0", "1 11 1 127.0.0.5:0",
                             "1 11 0 127.0.0.5:16946", "1 11 2 127.0.0.5:16946"}))
            << testing::PrintToString(events);
    }
    SetVessaHost(CVessaHost{});
    simulator.Stop();
    std::error_code error;
    fs::remove_all(folder, error);
}

} // namespace
