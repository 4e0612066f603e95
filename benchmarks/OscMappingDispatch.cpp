// The built-in OSC mapping under a busy remote: eight faders moved 100
// times a second each, so 20 fader messages an engine tick, raised as the
// OSC manager raises them and dispatched through the action manager to the
// mapping, which moves the fader dashboards and their playbacks and sends
// each change back to eight OSC destinations; then the mapping's tick.
// Goal: at most 1 ms a tick, beside the same messages with the mapping
// switched off in the same run. Run it inside `unshare -n` with lo up: the
// OSC manager binds its port and sends to 127.0.0.1 only.
#include "engine/Engine.h"
#include "engine/MacroBatch.h"
#include "engine/actions/Actionlist.h"
#include "engine/actions/OscMapping.h"
#include "engine/network/OscManager.h"
#include "engine/options/Options.h"
#include "utils/actions/ActionNames.h"
#include "utils/actions/ActionTrigger.h"
#include "utils/argument/Argument.h"
#include "utils/net/IpAddress.h"

#include <benchmark/benchmark.h>

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

constexpr int kFaders = 8;
constexpr int kMessagesPerTick = 20;
constexpr int kDestinations = 8;

class BenchEngine : public CEngine
{
public:
    // The options part is handed out through `options` as it is built.
    BenchEngine(const fs::path& folder, COptions*& options)
        : CEngine(
              CEngineHost{},
              [folder, &options](EPartSlot slot, CEngine& engine) {
                  switch (slot) {
                  case EPartSlot::Options: {
                      COptionsHost host;
                      host.dataDirectory = folder.string();
                      auto* built = new COptions(&engine, host);
                      options = built;
                      CPartSlot part;
                      part.object = built;
                      part.part = built;
                      part.destroy = [built] { delete built; };
                      return part;
                  }
                  case EPartSlot::DashboardMaster:
                  case EPartSlot::DashboardTempo:
                  case EPartSlot::DashboardSelection:
                  case EPartSlot::DashboardFixture:
                  case EPartSlot::DashboardGroup:
                  case EPartSlot::DashboardPalette:
                  case EPartSlot::DashboardProgrammer:
                  case EPartSlot::DashboardDisplay:
                  case EPartSlot::DashboardFaderBank:
                  case EPartSlot::DashboardButtonBank:
                  case EPartSlot::DashboardCommand:
                  case EPartSlot::DashboardPlaybackButtonGrid:
                  case EPartSlot::DashboardPlaybackFaderGrid:
                  case EPartSlot::CueManager:
                  case EPartSlot::PlaybackManager:
                  case EPartSlot::ActionManager:
                  case EPartSlot::OscManager:
                  case EPartSlot::OscMapping:
                      return MakeProgramPart(slot, engine);
                  default:
                      return CPartSlot{};
                  }
              },
              CSchedulerTiming::System())
    {
    }
};

// A destination that listens, as a remote surface does, and drops what it gets.
class Listener
{
public:
    explicit Listener(uint16_t port) : m_fd(::socket(AF_INET, SOCK_DGRAM, 0))
    {
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(port);
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        m_bound = ::bind(m_fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    }
    ~Listener() { ::close(m_fd); }
    Listener(const Listener&) = delete;
    Listener& operator=(const Listener&) = delete;
    bool IsBound() const { return m_bound; }
    int Drain()
    {
        char buffer[2048];
        int count = 0;
        while (::recv(m_fd, buffer, sizeof buffer, MSG_DONTWAIT) > 0)
            ++count;
        return count;
    }

private:
    int m_fd;
    bool m_bound = false;
};

class Drop : public CBatchReceiver
{
public:
    void Receive(const CMacroBatch&) override {}
};

void FaderMessagesThroughTheMapping(benchmark::State& state)
{
    const bool on = state.range(0) != 0;
    char pattern[] = "/tmp/stagorin-bench-osc-mapping-XXXXXX";
    const char* made = mkdtemp(pattern);
    if (!made) {
        state.SkipWithError("no temporary folder");
        return;
    }
    const fs::path folder(made);
    {
        COptions* built = nullptr;
        BenchEngine engine(folder, built);
        Drop drop;
        engine.SetProxy(&drop);
        COptions& options = *built;
        std::vector<std::unique_ptr<Listener>> listeners;
        for (int i = 0; i < kDestinations; ++i) {
            listeners.push_back(std::make_unique<Listener>(static_cast<uint16_t>(39001 + i)));
            if (!listeners.back()->IsBound()) {
                state.SkipWithError("a destination port is taken");
                return;
            }
            CIpAddress destination;
            destination.SetHostOrder(0x7F000001u);
            destination.SetPort(static_cast<uint16_t>(39001 + i));
            options.AddOscForwardAddress();
            options.SetOscForwardAddress(static_cast<uint32_t>(i), destination);
        }
        options.SetOscMapping(on);
        COscMapping& mapping = *engine.GetOscMapping();
        std::vector<CActionTrigger> events;
        for (int n = 1; n <= kFaders; ++n) {
            CActionTrigger event(TriggerType::String, TriggerFlank::Change);
            event.SetValue(CArgument::CArgumentOfString("/playback-fader/level-primair" + std::to_string(n)));
            events.push_back(event);
        }
        int64_t step = 0;
        int64_t received = 0;
        for (auto _ : state) {
            for (int m = 0; m < kMessagesPerTick; ++m, ++step) {
                const float level = static_cast<float>(step % 200) / 200.0f;
                engine.RaiseTrigger(COscMapping::kOscSource, events[static_cast<size_t>(step % kFaders)],
                                    CArgument::CArgumentOfFloat(level), 0);
            }
            mapping.Tick(1.0 / 40.0);
            state.PauseTiming();
            engine.DeliverToProxy();
            for (const auto& listener : listeners)
                received += listener->Drain();
            state.ResumeTiming();
        }
        state.counters["messages per tick"] = kMessagesPerTick;
        state.counters["datagrams per tick"] =
            benchmark::Counter(static_cast<double>(received) / static_cast<double>(state.iterations()));
    }
    std::error_code ignored;
    fs::remove_all(folder, ignored);
}
BENCHMARK(FaderMessagesThroughTheMapping)->ArgName("mapping")->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond);

// The mapping's tick while nothing arrives (0), beside the same tick with
// every list lit (1), when each of its actions is ticked as every tick did
// before dark lists skipped their actions. Goal: the tick at rest touches no
// action.
void TheMappingsTickAtRest(benchmark::State& state)
{
    const bool lit = state.range(0) != 0;
    char pattern[] = "/tmp/stagorin-bench-osc-mapping-XXXXXX";
    const char* made = mkdtemp(pattern);
    if (!made) {
        state.SkipWithError("no temporary folder");
        return;
    }
    const fs::path folder(made);
    {
        COptions* built = nullptr;
        BenchEngine engine(folder, built);
        Drop drop;
        engine.SetProxy(&drop);
        COscMapping& mapping = *engine.GetOscMapping();
        double actions = 0;
        for (std::size_t i = 0; i < mapping.GetListCount(); ++i)
            actions += mapping.GetList(i)->GetActionCount();
        for (auto _ : state) {
            if (lit)
                for (std::size_t i = 0; i < mapping.GetListCount(); ++i)
                    mapping.GetList(i)->SetActive(true);
            mapping.Tick(1.0 / 40.0);
        }
        state.counters["actions"] = actions;
    }
    std::error_code ignored;
    fs::remove_all(folder, ignored);
}
BENCHMARK(TheMappingsTickAtRest)->ArgName("lit")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
