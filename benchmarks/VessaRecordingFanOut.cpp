// The controller manager's recorder fan-out: one frame to eight Tessors this
// computer masters, every channel of their 32 universes changed and
// recorded (goal: at most 100 µs a frame), beside the eight Tessors'
// encoders called directly with the same output and masks, in the same run.
//
// The manager and the universes run in an engine ticked by the benchmark;
// the Tessors are listed from discovery replies and told their master as
// their replies would; nothing answers them. The program moves itself into
// a network namespace of its own with only loopback up.
#include "engine/Engine.h"
#include "engine/Scheduler.h"
#include "engine/controllers/RecordingEncoder.h"
#include "engine/controllers/Vessa.h"
#include "engine/controllers/VessaHost.h"
#include "engine/controllers/VessaManager.h"
#include "engine/controllers/VessaManagerSlot.h"
#include "engine/controllers/VessaMessage.h"
#include "engine/universes/Universe.h"
#include "engine/universes/UniverseManager.h"
#include "utils/fixtures/UniverseAddress.h"
#include "utils/log/LogMessage.h"

#include "PrivateNetwork.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int kTessors = 8;
constexpr std::uint32_t kPorts = 4;
constexpr std::uint32_t kUniverses = kTessors * kPorts;
// A recording begins again every so many frames, as a memory would be
// sent away while it fills; the cost is spread over the frames.
constexpr int kFramesPerRecording = 64;
constexpr std::uint16_t kGetMaster = 218;

using Levels = std::array<std::uint8_t, kDmxChannelCount>;
using Mask = CVessaRecordingSink::ChannelMask;

std::string TessorAddress(int i)
{
    return "127.0.3." + std::to_string(10 + i);
}

CIpAddress Address(const std::string& text, std::uint16_t port = 0)
{
    CIpAddress address;
    address.Parse(text);
    address.SetPort(port);
    return address;
}

// Two levels of every channel that differ from each other everywhere, with
// zeros, escaped bytes and plain values among them.
const Levels& LevelsOf(int which)
{
    static const std::array<Levels, 2> levels = [] {
        std::array<Levels, 2> made{};
        for (std::size_t i = 0; i < kDmxChannelCount; ++i) {
            made[0][i] = static_cast<std::uint8_t>(i * 7 + 1);
            made[1][i] = static_cast<std::uint8_t>(i * 7 + 2);
        }
        return made;
    }();
    return levels[static_cast<std::size_t>(which & 1)];
}

class CBenchEngine : public CEngine
{
public:
    CBenchEngine()
        : CEngine(CEngineHost{},
                  [](EPartSlot slot, CEngine& engine) -> CPartSlot {
                      if (slot == EPartSlot::VessaManager || slot == EPartSlot::UniverseManager)
                          return MakeProgramPart(slot, engine);
                      return {};
                  },
                  CSchedulerTiming::System())
    {
    }
    using CEngine::RunTick;
};

struct SRig
{
    std::unique_ptr<CBenchEngine> engine;
    CVessaManager* manager = nullptr;
    std::vector<CVessa*> tessors;
    CVessaRecordingSink::FrameMasks frames;
};

// The eight Tessors listed, mastered here, a universe on each of their
// ports, every channel of the frame recorded.
SRig& Rig()
{
    static SRig* rig = [] {
        SetLogSink(nullptr);
        CVessaHost host;
        host.localAddresses = {Address("127.0.0.1")};
        host.seconds = [] { return 1000.0; };
        SetVessaHost(host);
        auto* made = new SRig;
        made->engine = std::make_unique<CBenchEngine>();
        made->manager = made->engine->GetVessaManager();
        CUniverseManager* universes = made->engine->GetUniverseManager();
        universes->Clear();
        for (int i = 0; i < kTessors; ++i) {
            const std::string address = TessorAddress(i);
            made->manager->HandleReply("<quorvix_identify label=\"Tessor\"><ip>" + address +
                                           "</ip><port>16946</port><version>1.25</version></quorvix_identify>",
                                       Address(address, 16946));
            for (std::uint32_t port = 0; port < kPorts; ++port) {
                CUniverseAddress connection;
                connection.Parse(address + ":" + static_cast<char>('A' + port));
                universes->Add(false)->SetConnection(connection, true);
            }
        }
        made->engine->RunTick();
        for (std::uint32_t i = 0; i < made->manager->GetCount(); ++i) {
            CVessa* tessor = made->manager->GetVessa(i);
            CVessaMessage master(kGetMaster);
            master.SetAddressRecord(Address("127.0.0.1"));
            tessor->HandleReply(master);
            made->tessors.push_back(tessor);
        }
        Mask all;
        all.fill(~std::uint64_t{0});
        made->frames.assign(universes->GetCount(), all);
        if (made->tessors.size() != kTessors || universes->GetCount() != kUniverses ||
            made->manager->GetRecordingMemoryCount() != 16) {
            std::fprintf(stderr, "the Tessors were not all listed and mastered\n");
            std::exit(1);
        }
        return made;
    }();
    return *rig;
}

void FanOutToEightTessors(benchmark::State& state)
{
    SRig& rig = Rig();
    int frame = 0;
    rig.manager->BeginRecording(0);
    for (auto _ : state) {
        const Levels& levels = LevelsOf(frame);
        for (CVessa* tessor : rig.tessors)
            for (std::uint32_t port = 0; port < kPorts; ++port)
                tessor->SetPortLevels(port, levels);
        if (!rig.manager->AddRecordingFrame(rig.frames)) {
            state.SkipWithError("a memory overflowed");
            break;
        }
        if (++frame % kFramesPerRecording == 0)
            rig.manager->BeginRecording(0);
    }
    rig.manager->BeginRecording(0);
    for (CVessa* tessor : rig.tessors)
        for (std::uint32_t port = 0; port < kPorts; ++port)
            tessor->SetPortLevels(port, LevelsOf(1));
    rig.manager->AddRecordingFrame(rig.frames);
    state.counters["pending_bytes"] = rig.manager->GetPendingRecordingBytes();
}
BENCHMARK(FanOutToEightTessors)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

void EightEncodersDirectly(benchmark::State& state)
{
    std::vector<CRecordingEncoder> encoders(kTessors, CRecordingEncoder(kPorts));
    std::vector<std::vector<std::uint8_t>> outputs(kTessors, std::vector<std::uint8_t>(kPorts * kDmxChannelCount));
    Mask all;
    all.fill(~std::uint64_t{0});
    const std::array<Mask, kPorts> masks = {all, all, all, all};
    for (CRecordingEncoder& encoder : encoders)
        encoder.BeginRecording(0, 16);
    int frame = 0;
    for (auto _ : state) {
        const Levels& levels = LevelsOf(frame);
        for (int t = 0; t < kTessors; ++t) {
            for (std::uint32_t port = 0; port < kPorts; ++port)
                std::copy(levels.begin(), levels.end(), outputs[t].begin() + port * kDmxChannelCount);
            encoders[t].AddRecordingFrame(masks.data(), outputs[t].data());
        }
        if (++frame % kFramesPerRecording == 0)
            for (CRecordingEncoder& encoder : encoders)
                encoder.BeginRecording(0, 16);
    }
    benchmark::DoNotOptimize(encoders.front().GetPendingRecordingBytes());
}
BENCHMARK(EightEncodersDirectly)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

} // namespace

int main(int argc, char** argv)
{
    return benchnet::RunInPrivateNetwork(argc, argv);
}
