// The DMX output of the Tessor and the Brendix2 as a simulated controller
// receives it: the datagrams' bytes, which blocks go and in what order, the
// pace of repeats, and when nothing goes. The drivers run their workers
// against the simulator in a private network; the test ticks them.
#include "engine/controllers/Brendix2.h"
#include "engine/controllers/Horvane.h"
#include "engine/controllers/Tessor.h"

#include "engine/controllers/ControllerRig.h"
#include "engine/controllers/VessaTestOwner.h"
#include "engine/vocabulary/Command.h"
#include "engine/vocabulary/ObjectType.h"
#include "support/controllers/ControllerSimulator.h"

#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

namespace {

// Drives the three model drivers directly, with no engine around them. In the tests that send, one
// simulated controller is hosted, the driver's worker is waited for, the master field and the
// ports in use are set, levels are handed over, and a call of Tick makes them due. The datagrams
// leave on the worker, so what arrived is polled from the simulator instead of being read right
// after the tick. The last two tests need no network traffic: they look at the driver's request
// queue and at what it raised at its owner. One tick of 0.025 s is the 40 Hz pace.
constexpr float kTick = 0.025f;

CIpAddress Address(const char* text)
{
    CIpAddress address;
    address.Parse(text);
    return address;
}

// A model driver whose master the test sets as the controller's answer would.
template <class TDriver>
class CMastered : public TDriver
{
public:
    CMastered(CVessaOwner* owner, const char* address)
        : TDriver(owner, Address(address))
    {
    }
    // The base depends on the template parameter, so m_master is found only through this->. Set it
    // after WaitConnected and before the first Tick whose output is expected.
    void SetMasterField(const char* master) { this->m_master = Address(master); }
};

using Levels = std::array<std::uint8_t, 512>;

// Gives patterns a test can tell apart; values wrap at a byte. Pattern(7, 1) starts 1, 8, 15 and
// at index 37 reaches 260, which is kept as 4.
Levels Pattern(int factor, int offset)
{
    Levels levels{};
    for (std::size_t i = 0; i < levels.size(); ++i)
        levels[i] = static_cast<std::uint8_t>((i * factor + offset) & 0xFF);
    return levels;
}

class VessaDmx : public testing::Test
{
protected:
    void SetUp() override
    {
        if (!vessarig::EnterControllerNetwork())
            GTEST_SKIP() << "no private network namespace";
        m_owner.Host().localAddresses = {Address("127.0.0.1")};
    }
    // The drivers are locals of the test bodies, so they are gone before the simulator stops, and
    // m_owner outlives them.
    void TearDown() override { m_simulator.Stop(); }

    // A failed ASSERT leaves only this helper, not the calling test, which then fails at its own
    // wait for the connection.
    void Host(const char* label, std::int32_t model, const char* address)
    {
        m_simulator.Add(vessarig::Controller(label, model, address));
        ASSERT_TRUE(m_simulator.Start()) << m_simulator.GetError();
    }
    // The worker has its socket: DMX can leave.
    static bool WaitConnected(const CVessa& driver)
    {
        // Gives up after 1000 waits of 2 ms, about two seconds.
        for (int i = 0; i < 1000 && !driver.IsConnected(); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        return driver.IsConnected();
    }
    std::vector<simdmx::SArrival> Arrivals() { return m_simulator.GetDmx(0).arrivals; }
    // Waits until count datagrams have arrived in all; true when they did.
    bool WaitForArrivals(std::size_t count, int milliseconds = 2000)
    {
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
        while (std::chrono::steady_clock::now() < end) {
            if (Arrivals().size() >= count)
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        // Looks once more, for a datagram that came during the last sleep before the deadline.
        return Arrivals().size() >= count;
    }
    // Waits a little and tells whether still no more than count arrived.
    bool NoMoreThan(std::size_t count)
    {
        // Absence can only be shown by waiting: a datagram wrongly sent by the last tick has 60 ms
        // to show up.
        std::this_thread::sleep_for(std::chrono::milliseconds(60));
        return Arrivals().size() <= count;
    }
    std::vector<std::uint16_t> Blocks()
    {
        std::vector<std::uint16_t> blocks;
        for (const simdmx::SArrival& arrival : Arrivals())
            blocks.push_back(arrival.block);
        return blocks;
    }
    // A universe that was not received reads as all zeros, so comparing with Levels{} does not
    // tell "zeros arrived" from "nothing arrived".
    Levels Received(std::uint16_t universe)
    {
        const simdmx::SReception dmx = m_simulator.GetDmx(0);
        const auto found = dmx.universes.find(universe);
        return found == dmx.universes.end() ? Levels{} : found->second.levels;
    }

    CVessaTestOwner m_owner;
    CControllerSimulator m_simulator;
};

TEST_F(VessaDmx, TessorPortsOneAndThreeSendBothBlocksTakingTurns)
{
    Host("Tessor", 6, "127.0.0.20");
    CMastered<CTessor> tessor(&m_owner, "127.0.0.20:16946");
    ASSERT_TRUE(WaitConnected(tessor));
    tessor.SetMasterField("127.0.0.1");
    // Ports 1 and 3 lie in different pairs, 0-1 and 2-3, so both blocks are needed.
    tessor.SetPortInUse(1, true);
    tessor.SetPortInUse(3, true);
    const Levels one = Pattern(7, 1), three = Pattern(13, 5);
    tessor.SetDmxOutput(1, one.data());
    tessor.SetDmxOutput(3, three.data());
    tessor.Tick(kTick);
    ASSERT_TRUE(WaitForArrivals(2));
    EXPECT_EQ(Blocks(), (std::vector<std::uint16_t>{0, 2}));
    // Each block carries two universes: 2 * 512 = 1024 bytes of levels and 9 bytes besides.
    for (const simdmx::SArrival& arrival : Arrivals())
        EXPECT_EQ(arrival.size, 1033u);
    EXPECT_EQ(Received(1), one);
    EXPECT_EQ(Received(3), three);
    // Ports 0 and 2 are not in use, but they share a block with one that is, and travel as zeros.
    EXPECT_EQ(Received(0), Levels{});
    EXPECT_EQ(Received(2), Levels{});

    // The next due tick sends block 2 first.
    const Levels changed = Pattern(3, 200);
    // Only port 3 changes, yet both blocks go again, which brings the total to four.
    tessor.SetDmxOutput(3, changed.data());
    tessor.Tick(kTick);
    ASSERT_TRUE(WaitForArrivals(4));
    EXPECT_EQ(Blocks(), (std::vector<std::uint16_t>{0, 2, 2, 0}));
    EXPECT_EQ(Received(3), changed);

    // Unchanged, the output goes again on the 42nd tick at 40 Hz.
    for (int tick = 1; tick <= 41; ++tick)
        tessor.Tick(kTick);
    // Counts are totals since the start: the four are those of the first two ticks, and 41 idle
    // ticks add none.
    EXPECT_TRUE(NoMoreThan(4));
    tessor.Tick(kTick);
    ASSERT_TRUE(WaitForArrivals(6));
    // The turn carries over to the repeat: the third sending starts with block 0 again.
    EXPECT_EQ(Blocks(), (std::vector<std::uint16_t>{0, 2, 2, 0, 0, 2}));
    EXPECT_EQ(m_simulator.GetDmx(0).refused, 0u);
}

TEST_F(VessaDmx, TwoChangesInOneTickMakeOneDatagram)
{
    Host("Brendix2", 7, "127.0.0.5");
    CMastered<CBrendix2> brendix(&m_owner, "127.0.0.5:16946");
    ASSERT_TRUE(WaitConnected(brendix));
    brendix.SetMasterField("127.0.0.1");
    brendix.SetPortInUse(0, true);
    brendix.SetPortInUse(1, true);
    // One rises 0, 1, 2 and the other falls 9, 8, 7, so swapped halves of the block would be
    // noticed.
    const Levels zero = Pattern(1, 0), one = Pattern(255, 9);
    brendix.SetDmxOutput(0, zero.data());
    brendix.SetDmxOutput(1, one.data());
    brendix.Tick(kTick);
    ASSERT_TRUE(WaitForArrivals(1));
    // A second tick without a change shows that the first one covered both ports.
    brendix.Tick(kTick);
    EXPECT_TRUE(NoMoreThan(1));
    // Stops the test before the indexing below if nothing or too much arrived.
    ASSERT_EQ(Arrivals().size(), 1u);
    EXPECT_EQ(Arrivals()[0].size, 1033u);
    EXPECT_EQ(Arrivals()[0].block, 0u);
    EXPECT_EQ(Received(0), zero);
    EXPECT_EQ(Received(1), one);
}

TEST_F(VessaDmx, NothingGoesWhereItMustNot)
{
    Host("Brendix2", 7, "127.0.0.5");
    CMastered<CBrendix2> brendix(&m_owner, "127.0.0.5:16946");
    ASSERT_TRUE(WaitConnected(brendix));
    brendix.SetPortInUse(0, true);
    const Levels levels = Pattern(5, 3);

    // A master elsewhere: nothing, however long.
    brendix.SetMasterField("127.0.0.99");
    brendix.SetDmxOutput(0, levels.data());
    // 50 ticks are 1.25 s, longer than the 42 ticks after which unchanged output would repeat.
    for (int tick = 0; tick < 50; ++tick)
        brendix.Tick(kTick);
    EXPECT_TRUE(NoMoreThan(0));

    // Universe 2 is no port of a Brendix2: not taken, nothing due.
    brendix.SetMasterField("127.0.0.1");
    // Handed over again under the right master, to get the one arrival the later checks count
    // from.
    brendix.SetDmxOutput(0, levels.data());
    brendix.Tick(kTick);
    ASSERT_TRUE(WaitForArrivals(1));
    brendix.SetPortInUse(2, true);
    EXPECT_FALSE(brendix.IsPortInUse(2));
    brendix.SetDmxOutput(2, levels.data());
    brendix.Tick(kTick);
    EXPECT_TRUE(NoMoreThan(1));
    // The pattern starts with 3, so a zero in the first channel shows that the levels were not
    // stored.
    EXPECT_EQ(*brendix.GetDmxOutput(2), 0u);

    // No port in use: nothing either.
    brendix.SetPortInUse(0, false);
    // Universe 1 does belong to this model; what holds the output back is that neither port is in
    // use.
    brendix.SetDmxOutput(1, levels.data());
    brendix.Tick(kTick);
    EXPECT_TRUE(NoMoreThan(1));
}

TEST_F(VessaDmx, HorvaneTakesNoDmxOutput)
{
    Host("Horvane", 8, "127.0.0.9");
    CMastered<CHorvane> horvane(&m_owner, "127.0.0.9:16946");
    ASSERT_TRUE(WaitConnected(horvane));
    horvane.SetMasterField("127.0.0.1");
    horvane.SetPortInUse(0, true);
    const Levels levels = Pattern(5, 3);
    horvane.SetDmxOutput(0, levels.data());
    for (int tick = 0; tick < 3; ++tick)
        horvane.Tick(kTick);
    // Connected, mastered and asked to use port 0, the driver still sends nothing.
    EXPECT_TRUE(NoMoreThan(0));
    EXPECT_EQ(horvane.GetDmxInputCount(), 1u);
}

// The factory production test of each model.
TEST_F(VessaDmx, ProductionTestPerModel)
{
    // The variant and label count only for model 7; the other models queue a single request.
    struct SCase
    {
        std::int32_t model;
        std::int32_t edition;
        std::vector<std::uint32_t> commands;
        std::uint32_t variant;
        std::string label;
    };
    // For model 7 the edition picks the variant: 9, 10 and 11 give 0, 1 and 2, and 14 gives 0
    // again. The variant in turn picks the default label.
    const SCase cases[] = {
        {6, 9, {73}, 0, ""},
        {8, 9, {73}, 0, ""},
        {7, 9, {8, 18, 73}, 0, CBaseVessa::GetDefaultName(7, 0)},
        {7, 10, {8, 18, 73}, 1, CBaseVessa::GetDefaultName(7, 1)},
        {7, 11, {8, 18, 73}, 2, CBaseVessa::GetDefaultName(7, 2)},
        {7, 14, {8, 18, 73}, 0, CBaseVessa::GetDefaultName(7, 0)},
    };
    for (const SCase& c : cases) {
        CVessaTestOwner owner;
        owner.Host().edition = c.edition;
        // Nothing listens at this address: the requests stay queued.
        std::unique_ptr<CVessa> driver;
        if (c.model == 6)
            driver = std::make_unique<CTessor>(&owner, Address("127.0.0.77:16946"));
        else if (c.model == 7)
            driver = std::make_unique<CBrendix2>(&owner, Address("127.0.0.77:16946"));
        else
            driver = std::make_unique<CHorvane>(&owner, Address("127.0.0.77:16946"));
        // Empties the queue first, so that the list below holds only what the macro queued.
        driver->ClearRequests();
        driver->HandleMacro(CMacro(EObjectType::Vessa, ECommand::ccPrepareProductionTest));
        const std::vector<CVessaMessage> requests = driver->GetQueuedRequests();
        std::vector<std::uint32_t> commands;
        for (const CVessaMessage& request : requests)
            commands.push_back(request.GetCommand());
        EXPECT_EQ(commands, c.commands) << c.model << " in edition " << c.edition;
        EXPECT_EQ(requests.back().GetText(), "Production Test");
        // The size check guards the indexing: the first request carries the variant, the second
        // the label, and the production text comes last.
        if (c.model == 7 && requests.size() == 3) {
            EXPECT_EQ(requests[0].GetUnsigned32(), c.variant);
            EXPECT_EQ(requests[1].GetText(), c.label);
        }
    }
}

// DMX input on each universe a model reads goes to that universe's buffer
// and raises its triggers with the universe as the specifier's port.
TEST_F(VessaDmx, DmxInputOnEveryUniverseOfTheModel)
{
    struct SCase
    {
        std::int32_t model;
        std::uint16_t universe;
        std::uint16_t read; // the universe the input counts for
    };
    // A universe past the model's inputs counts for 0: 4 on model 6, 2 on model 7 and 1 on model
    // 8.
    const SCase cases[] = {{6, 3, 3}, {6, 1, 1}, {6, 4, 0}, {7, 1, 1}, {7, 2, 0}, {8, 1, 0}};
    for (const SCase& c : cases) {
        CVessaTestOwner owner;
        std::unique_ptr<CVessa> driver;
        if (c.model == 6)
            driver = std::make_unique<CTessor>(&owner, Address("127.0.0.77:16946"));
        else if (c.model == 7)
            driver = std::make_unique<CBrendix2>(&owner, Address("127.0.0.77:16946"));
        else
            driver = std::make_unique<CHorvane>(&owner, Address("127.0.0.77:16946"));
        Levels levels{};
        levels[9] = 200;
        // The reply is built by hand and given straight to the driver, so nothing has to arrive
        // over the network.
        CVessaMessage input(220, c.universe);
        input.SetDmxData(levels.data());
        driver->HandleReply(input);
        ASSERT_NE(driver->GetDmxInput(c.read), nullptr);
        EXPECT_EQ(driver->GetDmxInput(c.read)[9], 200u) << c.model << " universe " << c.universe;
        // Without this an empty list would let the loop below pass unchecked.
        ASSERT_FALSE(owner.m_raised.empty());
        for (const CVessaTestOwner::SRaised& raised : owner.m_raised)
            EXPECT_EQ(raised.trigger.GetSpecifier().GetIpAddress().GetPort(), c.read);
    }
}

} // namespace
