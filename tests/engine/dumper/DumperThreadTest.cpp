// The DMX recorder over the running engine thread: "dump" typed on the
// command line arms it, the capture runs one frame per tick in show time
// while the thread keeps the engine's own pace, and the upload goes one
// block per tick until the dump is done.
#include "DumperRig.h"
#include "support/FakeTiming.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <numeric>
#include <string>
#include <thread>
#include <vector>

using dumpertest::DumperRig;
using dumpertest::RigOptions;

namespace {

constexpr uint32_t kFollow = 1;

// The line typed into the command line between two Enters, in one batch.
CMacroBatch TypedLine(const std::string& line)
{
    CMacroBatch batch;
    batch.Add(CMacro(EObjectType::CommandLine, 208));
    CMacro text(EObjectType::CommandLine, 207);
    text.SetValue(CArgument::CArgumentOfString(line));
    batch.Add(text);
    batch.Add(CMacro(EObjectType::CommandLine, 208));
    return batch;
}

bool WaitFor(const std::atomic<bool>& flag)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!flag.load() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    return flag.load();
}

} // namespace

TEST(DumperOverTheEngineThread, DumpTypedCapturesOneHundredTwentyFramesAndUploadsThemWhileTheEngineKeepsItsPace)
{
    SFakeTime time;
    DumperRig rig(RigOptions{}, time.Timing());
    rig.AddCuelist("Three Follow", 3, kFollow, 2.0);

    // Engine thread: each tick looks at the dump before the recorder's tick.
    std::atomic<bool> finished{false};
    bool wasRecording = false;
    rig.onTick = [&] {
        if (rig.dumper->IsRecording())
            wasRecording = true;
        else if (wasRecording)
            finished = true;
    };
    rig.engine->StartThread();

    CMacroBatch rate;
    CMacro setRate(EObjectType::Dumper, CDumper::kSetFrameRate);
    setRate.SetValue(CArgument::CArgumentOfUnsigned(20));
    rate.Add(setRate);
    rig.engine->Post(rate);
    // Recording 3 of button 1 of bank 1: memory 2, button 0.
    rig.engine->Post(TypedLine("dump 3 pb1.1"));
    CMacroBatch start;
    start.Add(CMacro(EObjectType::Dumper, CDumper::kStartCapture));
    rig.engine->Post(start);

    const bool done = WaitFor(finished);
    rig.engine->StopThread();
    ASSERT_TRUE(done) << "the dump did not end";

    EXPECT_EQ(rig.dumper->GetState(), CDumper::Idle);
    EXPECT_EQ(rig.dumper->GetRecording(), -1);
    EXPECT_EQ(rig.recorder->calls, (std::vector<std::string>{"begin 2", "end 120", "header 2 12 loop 20"}));
    EXPECT_EQ(rig.recorder->label, "Three Follow");
    ASSERT_EQ(rig.recorder->frameTicks.size(), 120u);
    EXPECT_EQ(rig.recorder->frameTicks.back() - rig.recorder->frameTicks.front(), 119);

    // One block a tick, none above 1024 bytes, the whole recording sent.
    const std::vector<uint32_t>& blocks = rig.recorder->blocks;
    ASSERT_FALSE(blocks.empty());
    for (uint32_t block : blocks)
        EXPECT_LE(block, 1024u);
    EXPECT_EQ(std::accumulate(blocks.begin(), blocks.end(), 0u), 120u * 100u + 1u);
    EXPECT_EQ(rig.recorder->flushTicks.back() - rig.recorder->flushTicks.front(),
              static_cast<int>(blocks.size()) - 1);
    EXPECT_EQ(rig.recorder->flushTicks.front(), rig.recorder->frameTicks.back() + 2) << "after the finishing tick";

    // The frames went by the frame period of show time, the thread by its own 25 ms.
    int showTicks = 0;
    for (double seconds : rig.showSeconds)
        if (seconds == 1.0 / 20.0)
            ++showTicks;
    // The capture (armed and started in its first tick), finishing, upload and done ticks.
    EXPECT_EQ(showTicks, 120 + 1 + static_cast<int>(blocks.size()) + 1);
    for (double seconds : rig.engineSeconds)
        EXPECT_DOUBLE_EQ(seconds, 1.0 / 40.0);
    ASSERT_FALSE(time.sleeps.empty());
    for (uint32_t sleep : time.sleeps)
        EXPECT_EQ(sleep, 25u);
}
