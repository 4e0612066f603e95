// The DMX recorder records what the universes play into the memories of
// simulated controllers the desk masters (two Tessors and a Brendix1),
// through the controller manager, on the running engine thread. Every tick
// the universes play new levels; the memories the controllers were sent
// must decode (with the stream decoder written from the format alone) to
// consecutive frames of what the universes of each controller's ports
// played.
#include "engine/Engine.h"

#include "../TestEngineParts.h"
#include "engine/Macro.h"
#include "engine/MacroBatch.h"
#include "engine/Scheduler.h"
#include "engine/controllers/ControllerRig.h"
#include "engine/controllers/RecordingDecoder.h"
#include "engine/controllers/Vessa.h"
#include "engine/controllers/VessaHost.h"
#include "engine/controllers/VessaManager.h"
#include "engine/controllers/VessaManagerSlot.h"
#include "engine/cues/Cue.h"
#include "engine/cues/CueManager.h"
#include "engine/cues/Cuelist.h"
#include "engine/dumper/Dumper.h"
#include "engine/playbacks/Playback.h"
#include "engine/playbacks/PlaybackManager.h"
#include "engine/universes/Universe.h"
#include "engine/universes/UniverseManager.h"
#include "engine/vessa/VessaRecordingSink.h"
#include "engine/vocabulary/Command.h"
#include "engine/vocabulary/ObjectType.h"
#include "support/controllers/ControllerSimulator.h"
#include "utils/argument/Argument.h"
#include "utils/fixtures/UniverseAddress.h"

#include <gtest/gtest.h>

#include <chrono>
#include <deque>
#include <functional>
#include <future>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr std::int32_t kButton = 1;

CIpAddress Address(const char* text)
{
    CIpAddress address;
    address.Parse(text);
    return address;
}

// The level of a slot of a universe in the turn: never 0, and different in
// every turn from the turn before.
std::uint8_t LevelOf(std::int32_t universe, std::uint32_t slot, std::uint32_t turn)
{
    return static_cast<std::uint8_t>(1 + (slot * 7 + static_cast<std::uint32_t>(universe) * 13 + turn * 29) % 254);
}

// An engine with the program's controller manager, universes, cues,
// playbacks and DMX recorder, run by its own thread at the real pace. At
// the start of every universes' tick it runs what the test handed it, then
// the universes play the next turn's levels.
class CDumpEngine : public CEngine
{
public:
    explicit CDumpEngine(const CEngineHost& host)
        : CEngine(host,
                  [this](EPartSlot slot, CEngine& engine) -> CPartSlot {
                      switch (slot) {
                      case EPartSlot::VessaManager:
                      case EPartSlot::CueManager:
                      case EPartSlot::PlaybackManager:
                      case EPartSlot::SelectionCuelist:
                      case EPartSlot::SelectionPlayback:
                      case EPartSlot::TempoClock:
                      case EPartSlot::Dumper:
                          return MakeProgramPart(slot, engine);
                      case EPartSlot::UniverseManager: {
                          CPartSlot made = MakeProgramPart(slot, engine);
                          auto tick = made.tick;
                          made.tick = [this, tick, &engine](double seconds) {
                              RunTasks();
                              Play(engine);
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
    }
    ~CDumpEngine() override { StopThread(); }

    using CEngine::StartThread;

    // Runs the call on the engine thread and waits for it (at most 5 s).
    template <typename Result>
    Result OnEngine(const std::function<Result()>& call)
    {
        auto promise = std::make_shared<std::promise<Result>>();
        std::future<Result> future = promise->get_future();
        {
            std::lock_guard<std::mutex> lock(m_tasksLock);
            m_tasks.push_back([promise, call] { promise->set_value(call()); });
        }
        if (future.wait_for(std::chrono::seconds(5)) != std::future_status::ready)
            return Result{};
        return future.get();
    }

private:
    void RunTasks()
    {
        std::deque<std::function<void()>> tasks;
        {
            std::lock_guard<std::mutex> lock(m_tasksLock);
            tasks.swap(m_tasks);
        }
        for (auto& task : tasks)
            task();
    }
    void Play(CEngine& engine)
    {
        CUniverseManager* universes = engine.GetUniverseManager();
        for (std::uint32_t u = 0; universes && u < universes->GetCount(); ++u)
            for (std::uint32_t slot = 0; slot < 512; ++slot)
                universes->GetUniverse(static_cast<std::int32_t>(u))
                    ->SetLevel(static_cast<std::int32_t>(slot), LevelOf(static_cast<std::int32_t>(u), slot, m_turn));
        ++m_turn;
    }

    std::mutex m_tasksLock;
    std::deque<std::function<void()>> m_tasks;
    std::uint32_t m_turn = 0;
};

class VessaRecordingDump : public testing::Test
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
    // The simulated controllers answer; the desk (the professional
    // edition, which claims the controllers its universes master) starts
    // with a cuelist of one cue on button 0.
    void Start()
    {
        m_simulator.ListenForBroadcasts("127.255.255.255");
        ASSERT_TRUE(m_simulator.Start()) << m_simulator.GetError();
        CVessaHost controllers;
        controllers.edition = 14;
        controllers.localAddresses = {Address("127.0.0.1")};
        controllers.broadcasts = {Address("127.255.255.255")};
        controllers.discovery = true;
        SetVessaHost(controllers);
        m_engine = std::make_unique<CDumpEngine>(CEngineHost{});
        CPlaybackManager* playbacks = m_engine->GetPlaybackManager();
        ASSERT_NE(playbacks, nullptr);
        ASSERT_NE(m_engine->GetCueManager(), nullptr);
        // The banks of a fresh show.
        playbacks->Clear();
        CCuelist* cuelist = m_engine->GetCueManager()->CreateCuelist("Show", -1, false);
        ASSERT_NE(cuelist, nullptr);
        cuelist->AddCue(-1, false, true);
        ASSERT_NE(playbacks->GetPlayback(kButton, 0), nullptr);
        playbacks->GetPlayback(kButton, 0)->AssignCuelist(cuelist);
        m_engine->StartThread();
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
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return false;
    }
    // Controllers of the manager this computer masters, counted on the engine thread.
    std::uint32_t CountMastered()
    {
        return m_engine->OnEngine<std::uint32_t>([this] {
            CVessaManager* manager = m_engine->GetVessaManager();
            std::uint32_t mastered = 0;
            for (std::uint32_t i = 0; manager && i < manager->GetCount(); ++i)
                if (manager->GetVessa(i)->IsMasterLocal(manager->GetHost().localAddresses))
                    ++mastered;
            return mastered;
        });
    }
    // Arms the recorder with button 0 and starts the capture, on the engine thread.
    bool Dump(std::int32_t memory)
    {
        return m_engine->OnEngine<bool>([this, memory] {
            CDumper* dumper = m_engine->GetDumper();
            return dumper && dumper->Arm(memory, 0, kButton) && dumper->StartCapture();
        });
    }
    std::int32_t DumperState()
    {
        return m_engine->OnEngine<std::int32_t>([this] { return m_engine->GetDumper()->GetState(); });
    }

    // Checks that the memory of the simulated controller decodes to
    // consecutive turns of the universes on its ports (port -> universe).
    // A Tessor's memory (2,048 channels).
    void ExpectTurns(std::size_t controller, std::uint16_t memory, const std::map<std::uint32_t, std::int32_t>& ports,
                     std::size_t frames)
    {
        const simstorage::SStorage storage = m_simulator.GetStorage(controller);
        const auto found = storage.memories.find(memory);
        ASSERT_NE(found, storage.memories.end());
        const simstorage::SMemory& kept = found->second;
        EXPECT_TRUE(kept.ended);
        EXPECT_EQ(kept.frames, frames);
        ExpectStream(kept.data, 2048, ports, frames);
    }
    // A Brendix1's memory (1,024 channels).
    void ExpectBrendixTurns(std::size_t controller, std::uint16_t memory,
                            const std::map<std::uint32_t, std::int32_t>& ports, std::size_t frames)
    {
        const simrecorder::SRecording kept = m_simulator.GetRecorder(controller).recordings.at(memory);
        EXPECT_EQ(kept.frames, frames);
        ExpectStream(kept.stream, 1024, ports, frames);
    }
    void ExpectStream(const std::vector<std::uint8_t>& stream, std::size_t channels,
                      const std::map<std::uint32_t, std::int32_t>& ports, std::size_t frames)
    {
        const auto decoded = recordingtest::DecodeWithPython(stream, channels);
        ASSERT_EQ(decoded.size(), frames);
        auto expected = [&](std::uint32_t turn) {
            std::vector<std::uint8_t> levels(channels, 0);
            for (const auto& [port, universe] : ports)
                for (std::uint32_t slot = 0; slot < 512; ++slot)
                    levels[port * 512 + slot] = LevelOf(universe, slot, turn);
            return levels;
        };
        // The turn of the first frame: the pattern repeats every 254 turns.
        std::uint32_t first = 0;
        while (first < 254 && expected(first) != decoded[0])
            ++first;
        ASSERT_LT(first, 254u) << "the first frame is no turn the universes played";
        for (std::size_t i = 1; i < decoded.size(); ++i)
            EXPECT_EQ(decoded[i], expected(first + static_cast<std::uint32_t>(i))) << "frame " << i;
    }

    CControllerSimulator m_simulator;
    std::unique_ptr<CDumpEngine> m_engine;
};

TEST_F(VessaRecordingDump, FramesTheUniversesPlayedLandInTheMasteredControllers)
{
    const std::size_t first = m_simulator.Add(vessarig::Controller("Tessor", 6, "127.0.0.20"));
    const std::size_t second = m_simulator.Add(vessarig::Controller("Tessor", 6, "127.0.0.21"));
    const std::size_t brendix = m_simulator.Add(vessarig::Controller("Brendix1", 0, "127.0.0.10"));
    // Mastered by another desk: it takes no part.
    vessarig::Simulated foreign = vessarig::Controller("Tessor", 6, "127.0.0.22");
    foreign.master = "127.0.0.99";
    const std::size_t other = m_simulator.Add(foreign);
    Start();
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(WaitFor([&] { return m_engine->GetVessaManager()->GetCount() == 4; }, 5));
    AddUniverse(0, "127.0.0.20:A");
    AddUniverse(1, "127.0.0.21:B");
    AddUniverse(2, "127.0.0.20:D");
    AddUniverse(3, "127.0.0.21:A");
    AddUniverse(4, "127.0.0.10:B");
    AddUniverse(5, "127.0.0.10:A");
    // Claims go with the slow poll, every 5 s.
    ASSERT_TRUE(WaitFor([&] { return CountMastered() == 3; }, 15));

    ASSERT_TRUE(Dump(3));
    ASSERT_TRUE(WaitFor([&] { return DumperState() == 0; }, 20));
    ASSERT_TRUE(WaitFor(
        [&] {
            const auto a = m_simulator.GetStorage(first).memories;
            const auto b = m_simulator.GetStorage(second).memories;
            return a.count(3) && a.at(3).ended && b.count(3) && b.at(3).ended &&
                   m_simulator.GetRecorder(brendix).recordings.at(3).frames != 0;
        },
        10));
    // One second of frames at the recorder's rate.
    const std::size_t frames = m_engine->OnEngine<std::uint32_t>([this] { return m_engine->GetDumper()->GetFrameRate(); });
    ASSERT_GT(frames, 0u);
    ExpectTurns(first, 3, {{0, 0}, {3, 2}}, frames);
    ExpectTurns(second, 3, {{0, 3}, {1, 1}}, frames);
    ExpectBrendixTurns(brendix, 3, {{0, 5}, {1, 4}}, frames);
    EXPECT_TRUE(m_simulator.GetStorage(other).memories.empty());
}

} // namespace
