// The OSC part's drain on the engine tick: 1,000 queued messages, each
// reported to the user interface (relayed to a hub outside the timing) and
// raised through the engine into an OSC actionlist of 256 actions, every one
// of which sets a DMX channel when its address comes (goal: at most 2 ms for
// the 1,000), beside parsing the same 1,000 datagrams alone. The part runs in
// a network namespace of its own.
#include "engine/Engine.h"
#include "engine/MacroBatch.h"
#include "engine/actions/Action.h"
#include "engine/actions/ActionManager.h"
#include "engine/actions/ActionManagerSlot.h"
#include "engine/actions/ActionTask.h"
#include "engine/actions/ActionTaskDmx.h"
#include "engine/actions/Actionlist.h"
#include "engine/network/NetworkSlots.h"
#include "engine/network/OscManager.h"
#include "engine/network/OscPackets.h"
#include "engine/options/Options.h"
#include "engine/universes/Universe.h"
#include "engine/universes/UniverseManager.h"
#include "engine/universes/UniverseManagerSlot.h"
#include "utils/actions/ActionNames.h"
#include "utils/argument/Argument.h"
#include "utils/fixtures/FixtureAddress.h"
#include "utils/net/IpAddress.h"

#include <benchmark/benchmark.h>

#include <sched.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

// Each action takes one DMX channel, so 256 stays inside the 512 channels of a universe.
constexpr int kActions = 256;
// 1,000 is three rounds of the 256 actions and 232 more, so actions 0 to 231 get four messages per
// pass and 232 to 255 get three.
constexpr int kMessages = 1000;

// The process id makes the path the same at every call in one run, so the engine's data folder and
// the folder removed in main are one. Calling it again is harmless, as create_directories accepts
// a folder that exists.
std::filesystem::path OptionsFolder()
{
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("stagorin-osc-drain-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    return folder;
}

// An engine of the options, the universes, show control and the OSC part,
// run by the benchmark (no thread).
class BenchEngine : public CEngine
{
public:
    BenchEngine()
        : CEngine(
              CEngineHost{},
              [](EPartSlot slot, CEngine& engine) {
                  // The factory is asked for a part by slot; a slot not named here gets an empty
                  // CPartSlot, which keeps other parts out of the measurement.
                  switch (slot) {
                  case EPartSlot::Options: {
                      COptionsHost host;
                      host.dataDirectory = OptionsFolder().string();
                      auto* options = new COptions(&engine, host);
                      CPartSlot part;
                      part.object = options;
                      part.part = options;
                      // The part holds plain pointers to the options, so this deleter is what
                      // frees them.
                      part.destroy = [options] { delete options; };
                      return part;
                  }
                  case EPartSlot::UniverseManager:
                      return MakeUniverseManagerSlot(engine);
                  case EPartSlot::ActionManager:
                      return MakeActionManagerSlot(engine);
                  case EPartSlot::OscManager:
                      return MakeOscSlot(engine);
                  default:
                      return CPartSlot{};
                  }
              },
              CSchedulerTiming::System())
    {
    }
};

class Drop : public CBatchReceiver
{
public:
    void Receive(const CMacroBatch&) override {}
};

// "/cue/<n>" with one float, n running over the actions.
std::vector<std::vector<std::uint8_t>> Datagrams()
{
    std::vector<std::vector<std::uint8_t>> datagrams;
    // The texts must match the trigger values set in OscDrain1000Over256Actions: message 300
    // carries "/cue/44", since 300 % 256 is 44.
    for (int i = 0; i < kMessages; ++i)
        datagrams.push_back(EncodeOscMessage("/cue/" + std::to_string(i % kActions), CArgument::CArgumentOfFloat(0.5f)));
    return datagrams;
}

void OscDrain1000Over256Actions(benchmark::State& state)
{
    BenchEngine engine;
    Drop drop;
    engine.SetProxy(&drop);
    engine.GetUniverseManager()->EnsureMinimum();
    CActionlist* list = engine.GetActionManager()->Add(COscManager::kSourceKind, -1, true);
    for (int i = 0; i < kActions; ++i) {
        CAction* action = list->AddAction(16, -1, true);
        action->SetTriggerType(TriggerType::String);
        action->SetFlank(TriggerFlank::Change);
        action->SetTriggerValue(CArgument::CArgumentOfString("/cue/" + std::to_string(i)));
        CActionTask* task = action->AddTask(CActionTaskDmx::kKind, -1, true);
        task->SetFunction(TaskFunction::Control);
        // Channels count from 1: action 0 sets channel 1 and action 255 sets channel 256.
        task->SetArgument1(CArgument::CArgumentOfDmxAddress(CFixtureAddress(0, static_cast<uint16_t>(1 + i))));
    }
    COscManager& osc = *engine.GetOscManager();
    const std::vector<std::vector<std::uint8_t>> datagrams = Datagrams();
    CIpAddress sender;
    sender.SetHostOrder(0x7F000001u);
    sender.SetPort(9000);
    for (auto _ : state) {
        state.PauseTiming();
        // Filling the queue is left out of the timing, and must come before the tick, which has
        // only these messages to drain.
        for (const auto& datagram : datagrams)
            osc.Receive(datagram.data(), datagram.size(), sender);
        state.ResumeTiming();
        osc.Tick();
        state.PauseTiming();
        // A message left over would mean that the tick did less work than the time is reported
        // for.
        if (osc.GetQueuedCount() != 0)
            state.SkipWithError("the drain left messages queued");
        // Handing over the batches in every pass keeps them from piling up over the run. The clock
        // is started again afterwards because the next pass, or the end of the loop, pauses it.
        engine.DeliverToProxy();
        state.ResumeTiming();
    }
    const CUniverse* universe = engine.GetUniverseManager()->GetUniverse(0);
    // GetLevel is given 255 for the last action's channel 256, so it counts from 0. The float 0.5
    // of 255 is 127.5, which is expected back as 127.
    if (!universe || universe->GetLevel(kActions - 1) != 127)
        state.SkipWithError("the actions did not set their channels");
    state.counters["messages"] = kMessages;
}
BENCHMARK(OscDrain1000Over256Actions)->Unit(benchmark::kMicrosecond);

void OscParse1000(benchmark::State& state)
{
    const std::vector<std::vector<std::uint8_t>> datagrams = Datagrams();
    for (auto _ : state) {
        int values = 0;
        for (const auto& datagram : datagrams)
            ParseOscDatagram(
                datagram.data(), datagram.size(), [&values](const std::string&, const CArgument&) { ++values; },
                [](EOscDrop) {});
        // Keeps the compiler from discarding the count, and with it the parsing, as unused.
        benchmark::DoNotOptimize(values);
    }
}
BENCHMARK(OscParse1000)->Unit(benchmark::kMicrosecond);

bool EnterPrivateNetwork()
{
    if (::unshare(CLONE_NEWNET) != 0)
        return false;
    // A new network namespace starts with its loopback interface down, and local traffic needs it
    // up. The command's child process inherits the namespace.
    return std::system("ip link set lo up") == 0;
}

} // namespace

int main(int argc, char** argv)
{
    // This comes before any engine is built, because a socket belongs to the namespace it was
    // opened in.
    if (!EnterPrivateNetwork()) {
        std::fprintf(stderr, "This benchmark needs a network namespace of its own (run it as root or under "
                             "unshare -n).\n");
        return 1;
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::error_code ignored;
    // The engines are locals of the benchmark functions and are gone by now. With the error code a
    // failed removal does not throw, and the run still returns 0.
    std::filesystem::remove_all(OptionsFolder(), ignored);
    return 0;
}
