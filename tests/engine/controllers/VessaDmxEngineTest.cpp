// DMX from the universes to simulated controllers through the running
// engine: the engine thread hands each universe's levels to the driver of
// its controller port, and the driver sends them to the controller this desk
// masters. Levels are set on the engine thread before the universes' tick,
// as the output would set them.
#include "engine/Engine.h"

#include "../TestEngineParts.h"
#include "engine/Macro.h"
#include "engine/MacroBatch.h"
#include "engine/Scheduler.h"
#include "engine/controllers/ControllerRig.h"
#include "engine/controllers/VessaHost.h"
#include "engine/controllers/VessaManager.h"
#include "engine/controllers/VessaManagerSlot.h"
#include "engine/universes/Universe.h"
#include "engine/universes/UniverseManager.h"
#include "engine/vocabulary/Command.h"
#include "engine/vocabulary/ObjectType.h"
#include "support/controllers/ControllerSimulator.h"
#include "utils/argument/Argument.h"
#include "utils/fixtures/UniverseAddress.h"

#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <thread>

namespace {

using Levels = std::array<std::uint8_t, 512>;

CIpAddress Address(const char* text)
{
    CIpAddress address;
    address.Parse(text);
    return address;
}

Levels Pattern(int factor, int offset)
{
    Levels levels{};
    for (std::size_t i = 0; i < levels.size(); ++i)
        levels[i] = static_cast<std::uint8_t>((i * factor + offset) & 0xFF);
    return levels;
}

// An engine with the program's controller manager and universe manager,
// run by its own thread at the real pace; the levels the test gives are set
// on the universes at the start of the universes' tick.
class CDmxEngine : public CEngine
{
public:
    explicit CDmxEngine(const CEngineHost& host)
        : CEngine(host,
                  [this](EPartSlot slot, CEngine& engine) -> CPartSlot {
                      switch (slot) {
                      case EPartSlot::VessaManager:
                          return MakeProgramPart(slot, engine);
                      case EPartSlot::UniverseManager: {
                          CPartSlot made = MakeProgramPart(slot, engine);
                          auto tick = made.tick;
                          made.tick = [this, tick, &engine](double seconds) {
                              ApplyLevels(engine);
                              tick(seconds);
                          };
                          return made;
                      }
                      default:
                          return {};
                      }
                  },
                  CSchedulerTiming::System())
    {
        StartThread();
    }
    ~CDmxEngine() override { StopThread(); }

    // Any thread: the universe takes the levels at the engine's next tick.
    void SetLevels(std::int32_t universe, const Levels& levels)
    {
        std::lock_guard<std::mutex> lock(m_levelsLock);
        m_levels[universe] = levels;
    }

private:
    void ApplyLevels(CEngine& engine)
    {
        std::map<std::int32_t, Levels> levels;
        {
            std::lock_guard<std::mutex> lock(m_levelsLock);
            levels.swap(m_levels);
        }
        CUniverseManager* universes = engine.GetUniverseManager();
        for (const auto& [position, values] : levels)
            if (CUniverse* universe = universes ? universes->GetUniverse(position) : nullptr)
                for (std::size_t channel = 0; channel < values.size(); ++channel)
                    universe->SetLevel(static_cast<std::int32_t>(channel), values[channel]);
    }

    std::mutex m_levelsLock;
    std::map<std::int32_t, Levels> m_levels;
};

class VessaDmxEngine : public testing::Test
{
protected:
    void SetUp() override
    {
        if (!vessarig::EnterControllerNetwork())
            GTEST_SKIP() << "no private network namespace";
    }
    void TearDown() override
    {
        m_engine.reset();
        SetVessaHost(CVessaHost{});
        m_simulator.Stop();
    }
    void Start()
    {
        m_simulator.ListenForBroadcasts("127.255.255.255");
        ASSERT_TRUE(m_simulator.Start()) << m_simulator.GetError();
        CVessaHost controllers;
        // The professional edition claims the controllers its universes master.
        controllers.edition = 14;
        controllers.localAddresses = {Address("127.0.0.1")};
        controllers.broadcasts = {Address("127.255.255.255")};
        controllers.discovery = true;
        SetVessaHost(controllers);
        m_engine = std::make_unique<CDmxEngine>(CEngineHost{});
    }
    void Post(const CMacro& macro)
    {
        CMacroBatch batch;
        batch.Add(macro);
        m_engine->Post(batch);
    }
    // A new universe at the controller port ("address:letter"), mastered.
    void AddUniverse(std::int32_t position, const char* port)
    {
        Post(CMacro(EObjectType::UniverseManager, ECommand::Add));
        CMacro connection(EObjectType::Universe, ECommand::ccSetConnection);
        connection.SetIndex0(position);
        CUniverseAddress address;
        ASSERT_TRUE(address.Parse(port));
        connection.SetValue(CArgument::CArgumentOfConnection(address));
        Post(connection);
        CMacro master(EObjectType::Universe, ECommand::ccSetMaster);
        master.SetIndex0(position);
        master.SetValue(CArgument::CArgumentOfBool(true));
        Post(master);
    }
    bool WaitFor(const std::function<bool()>& done, int seconds)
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
    bool Holds(std::size_t controller, std::uint16_t universe, const Levels& levels)
    {
        const simdmx::SReception dmx = m_simulator.GetDmx(controller);
        const auto found = dmx.universes.find(universe);
        return found != dmx.universes.end() && found->second.levels == levels;
    }

    CControllerSimulator m_simulator;
    std::unique_ptr<CDmxEngine> m_engine;
};

TEST_F(VessaDmxEngine, UniverseLevelsReachTheMasteredControllers)
{
    m_simulator.Add(vessarig::Controller("Tessor", 6, "127.0.0.20"));
    m_simulator.Add(vessarig::Controller("Brendix2", 7, "127.0.0.5"));
    Start();
    ASSERT_TRUE(WaitFor([&] { return m_engine->GetVessaManager()->GetCount() == 2; }, 5));
    AddUniverse(0, "127.0.0.20:B");
    AddUniverse(1, "127.0.0.20:D");
    AddUniverse(2, "127.0.0.5:A");
    AddUniverse(3, "127.0.0.5:C"); // no port of a Brendix2
    // Claims go with the slow poll, every 5 s.
    ASSERT_TRUE(WaitFor(
        [&] { return m_simulator.GetState(0).master == "127.0.0.1" && m_simulator.GetState(1).master == "127.0.0.1"; },
        12));

    const Levels one = Pattern(7, 1), three = Pattern(13, 5), brendix = Pattern(3, 77), none = Pattern(1, 1);
    m_engine->SetLevels(0, one);
    m_engine->SetLevels(1, three);
    m_engine->SetLevels(2, brendix);
    m_engine->SetLevels(3, none);
    ASSERT_TRUE(WaitFor([&] { return Holds(0, 1, one) && Holds(0, 3, three) && Holds(1, 0, brendix); }, 3));

    // Changes in later ticks: each due tick of the Tessor sends both blocks,
    // taking turns which goes first.
    for (int change = 0; change < 4; ++change) {
        const Levels changed = Pattern(11, 17 * change);
        m_engine->SetLevels(1, changed);
        ASSERT_TRUE(WaitFor([&] { return Holds(0, 3, changed); }, 3));
    }
    const simdmx::SReception tessor = m_simulator.GetDmx(0);
    ASSERT_GE(tessor.arrivals.size(), 10u);
    bool zeroFirst = false, twoFirst = false;
    for (std::size_t i = 0; i + 1 < tessor.arrivals.size(); i += 2) {
        EXPECT_NE(tessor.arrivals[i].block, tessor.arrivals[i + 1].block) << "both blocks go on every due tick";
        (tessor.arrivals[i].block == 0 ? zeroFirst : twoFirst) = true;
    }
    EXPECT_TRUE(zeroFirst && twoFirst);
    for (const simdmx::SArrival& arrival : tessor.arrivals)
        EXPECT_EQ(arrival.size, 1033u);
    EXPECT_EQ(tessor.refused, 0u);
    EXPECT_EQ(tessor.universes.at(0).levels, Levels{});
    EXPECT_EQ(tessor.universes.at(2).levels, Levels{});

    // The Brendix2 takes universe 0 and 1 only; its universe 2 goes nowhere.
    const simdmx::SReception brendix2 = m_simulator.GetDmx(1);
    for (const simdmx::SArrival& arrival : brendix2.arrivals) {
        EXPECT_EQ(arrival.block, 0u);
        EXPECT_EQ(arrival.size, 1033u);
    }
    EXPECT_EQ(brendix2.universes.count(2), 0u);
    EXPECT_EQ(brendix2.universes.at(1).levels, Levels{});

    // Unchanged levels are not handed over again: the Brendix2 repeats its
    // output about once a second, not every tick.
    const std::size_t before = m_simulator.GetDmx(1).arrivals.size();
    std::this_thread::sleep_for(std::chrono::milliseconds(2500));
    const std::size_t repeats = m_simulator.GetDmx(1).arrivals.size() - before;
    EXPECT_GE(repeats, 1u);
    EXPECT_LE(repeats, 4u);
}

} // namespace
