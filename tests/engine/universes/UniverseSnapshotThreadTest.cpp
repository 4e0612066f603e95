// A network output's thread copies the snapshot while the engine thread
// writes levels and adds and removes universes. Built with ThreadSanitizer
// this shows the copy shares nothing with the universes; in any build a
// copy is never torn between two ticks.

#include "UniverseTestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <string>
#include <thread>

using namespace universetest;

namespace {

constexpr int kTicks = 120;

TEST(UniverseSnapshotThreadTest, SendersCopyWhileTheEngineChangesTheUniverses)
{
    auto bench = std::make_unique<ManagerBench>();
    const auto store = bench->manager.GetSnapshotStore();
    std::atomic<bool> done{false};
    std::atomic<int> torn{0};
    std::atomic<int> copies{0};

    std::thread sender([&] {
        CUniverseSnapshot snapshot;
        CUniverseOutput one;
        uint64_t lastSerial = 0;
        while (!done.load()) {
            store->Copy(snapshot);
            if (snapshot.serial < lastSerial)
                ++torn;
            lastSerial = snapshot.serial;
            // Every tick writes one value to all channels of every universe.
            for (const CUniverseOutput& output : snapshot.universes) {
                if (!output.present)
                    continue;
                for (uint8_t level : output.levels)
                    if (level != output.levels[0])
                        ++torn;
            }
            store->CopyUniverse(static_cast<size_t>(copies.load() % 70), one);
            ++copies;
        }
    });

    std::thread engine([&] {
        // The ticks begin once the sender copies, so that the two overlap
        // however slowly a loaded machine starts the threads.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (copies.load() == 0 && std::chrono::steady_clock::now() < deadline)
            std::this_thread::yield();
        CUniverseManager& manager = bench->manager;
        for (int tick = 0; tick < kTicks; ++tick) {
            if (tick % 3 == 0 && manager.GetCount() < 70)
                manager.Add(false);
            if (tick % 7 == 0 && manager.GetCount() > 1)
                manager.RemoveAt(static_cast<int32_t>(tick % manager.GetCount()));
            for (uint32_t position = 0; position < manager.GetCount(); ++position) {
                CUniverse* universe = manager.GetUniverse(static_cast<int32_t>(position));
                for (int32_t channel = 0; channel < 512; ++channel)
                    universe->SetLevel(channel, static_cast<uint8_t>(tick));
                universe->SetArtNetEnabled(tick % 2 == 0);
            }
            manager.Tick();
            bench->parent.Clear();
        }
        // Everything the sender might still copy is gone from the engine side.
        bench.reset();
    });

    engine.join();
    done = true;
    sender.join();
    EXPECT_EQ(torn.load(), 0);
    EXPECT_GT(copies.load(), 0);
    CUniverseSnapshot last;
    store->Copy(last);
    EXPECT_EQ(last.serial, static_cast<uint64_t>(kTicks));
}

// A sender that takes over only the changed positions ends with the very
// snapshot the store holds, and never holds a universe torn between ticks.
TEST(UniverseSnapshotThreadTest, ASenderTakingOnlyChangesKeepsUpWithTheEngine)
{
    auto bench = std::make_unique<ManagerBench>();
    const auto store = bench->manager.GetSnapshotStore();
    std::atomic<bool> done{false};
    std::atomic<int> torn{0};
    std::atomic<int> copies{0};
    CUniverseSnapshot taken;

    std::thread sender([&] {
        while (!done.load()) {
            store->CopyChanged(taken);
            for (const CUniverseOutput& output : taken.universes)
                if (output.present && output.levels[511] != output.levels[0])
                    ++torn;
            ++copies;
        }
    });

    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (copies.load() == 0 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::yield();
    CUniverseManager& manager = bench->manager;
    for (int tick = 0; tick < kTicks; ++tick) {
        if (tick % 3 == 0 && manager.GetCount() < 70)
            manager.Add(false);
        if (tick % 7 == 0 && manager.GetCount() > 1)
            manager.RemoveAt(static_cast<int32_t>(tick % manager.GetCount()));
        // Some ticks change nothing; the others one universe in five.
        if (tick % 4 != 0)
            for (uint32_t position = tick % 5; position < manager.GetCount(); position += 5) {
                CUniverse* universe = manager.GetUniverse(static_cast<int32_t>(position));
                for (int32_t channel = 0; channel < 512; ++channel)
                    universe->SetLevel(channel, static_cast<uint8_t>(tick));
            }
        manager.Tick();
        bench->parent.Clear();
    }
    done = true;
    sender.join();
    store->CopyChanged(taken);
    CUniverseSnapshot whole;
    store->Copy(whole);
    EXPECT_EQ(torn.load(), 0);
    EXPECT_EQ(taken.serial, whole.serial);
    EXPECT_EQ(taken.count, whole.count);
    for (size_t position = 0; position < kSnapshotUniverseCount; ++position) {
        EXPECT_EQ(taken.universes[position].present, whole.universes[position].present) << position;
        EXPECT_EQ(taken.universes[position].levels, whole.universes[position].levels) << position;
    }
}

} // namespace

namespace {

// A controller whose driver may be destroyed by the controller manager's
// thread; any call after it was forgotten is counted.
class VanishingController : public CVessaPorts
{
public:
    uint32_t GetDmxPortCount() const override
    {
        Check();
        return 4;
    }
    void SetPortLevels(uint32_t, const std::array<uint8_t, kDmxChannelCount>&) override
    {
        Check();
        ++levels;
    }
    void SetPortMaster(uint32_t, bool) override { Check(); }
    void Check() const
    {
        if (forgotten.load())
            ++lateCalls;
    }

    std::atomic<bool> forgotten{false};
    mutable std::atomic<int> lateCalls{0};
    std::atomic<int> levels{0};
};

TEST(UniverseSnapshotThreadTest, ControllersComeAndGoFromTheirOwnThread)
{
    ManagerBench bench;
    for (int i = 0; i < 4; ++i)
        bench.manager.Add(false)->SetConnection(Connection("10.0.0." + std::to_string(i + 1) + ":A"), true);
    std::atomic<bool> done{false};
    std::atomic<int> lateCalls{0};
    std::atomic<int> handedOver{0};

    std::thread controllers([&] {
        for (int round = 0; round < 300; ++round) {
            auto controller = std::make_unique<VanishingController>();
            const std::string address = "10.0.0." + std::to_string(round % 4 + 1);
            bench.finder.Connect(address, controller.get());
            bench.manager.ResolveControllers();
            std::this_thread::sleep_for(std::chrono::microseconds(200));
            // The driver goes: out of the list, forgotten, then destroyed.
            bench.finder.Disconnect(address);
            bench.manager.ForgetController(controller.get());
            controller->forgotten = true;
            std::this_thread::sleep_for(std::chrono::microseconds(50));
            lateCalls += controller->lateCalls.load();
            handedOver += controller->levels.load();
        }
        done = true;
    });

    uint8_t level = 0;
    while (!done.load()) {
        for (uint32_t position = 0; position < 4; ++position)
            bench.manager.GetUniverse(static_cast<int32_t>(position))->SetLevel(0, ++level);
        bench.manager.Tick();
        bench.parent.Clear();
    }
    controllers.join();
    EXPECT_EQ(lateCalls.load(), 0);
    EXPECT_GT(handedOver.load(), 0);
}

} // namespace
