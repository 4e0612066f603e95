// Two of the controllers' roads, each beside the bare work it cannot beat:
// - a DMX-input frame of 512 changed channels through a driver into a
//   counting trigger sink, beside making and raising the same 1,024
//   triggers directly, and beside handing the sink the triggers recorded
//   from one such frame;
// - a 1 MiB firmware image uploaded in the long form by a driver with its
//   worker to a simulated Tessor on loopback, from the first FirmwarePrepare
//   to the controller's verdict, beside a bare request-reply loop of the
//   same 977 chunks to the same simulated controller.
//
// The program moves itself into a network namespace of its own with only
// loopback up, so nothing leaves the machine; where it may not, it refuses
// to run. Goals: the frame in at most 150 us; the upload within 0.5 s.

#include "engine/controllers/Vessa.h"
#include "engine/controllers/VessaHost.h"
#include "engine/controllers/VessaMessage.h"
#include "engine/controllers/VessaOwner.h"
#include "support/controllers/ControllerSimulator.h"
#include "utils/actions/ActionTrigger.h"
#include "utils/argument/Argument.h"
#include "utils/log/LogMessage.h"

#include "PrivateNetwork.h"
#include "VessaBenchParts.h"

#include <benchmark/benchmark.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

namespace {

using benchvessa::Now;

constexpr std::size_t kImageSize = 1 << 20;
// What a DMX-input channel raises: source kind, trigger type and flanks.
constexpr std::int32_t kSourceDmxInput = 1;
constexpr std::int32_t kTriggerChannel = 31;
constexpr std::int32_t kFlankChange = 0;
constexpr std::int32_t kFlankDown = 1;
constexpr std::int32_t kFlankUp = 2;

// Counts the triggers it is handed; keeps them when asked to.
class CCountingOwner : public benchvessa::CWallClockOwner
{
public:
    void RaiseTrigger(std::int32_t sourceKind, const CActionTrigger& trigger, const CArgument& value,
                      std::int32_t depth) override
    {
        ++raised;
        sum += sourceKind + trigger.GetFlank() + depth;
        benchmark::DoNotOptimize(value);
        if (keep)
            kept.push_back({sourceKind, trigger, value});
    }

    struct SRaised
    {
        std::int32_t sourceKind;
        CActionTrigger trigger;
        CArgument value;
    };
    std::size_t raised = 0;
    std::int64_t sum = 0;
    bool keep = false;
    std::vector<SRaised> kept;
};

// Two frames of which every channel differs from the other's.
CVessaMessage Frame(bool odd)
{
    std::uint8_t levels[512];
    for (int c = 0; c < 512; ++c)
        levels[c] = static_cast<std::uint8_t>(odd ? (c % 256) ^ 0xFF : c % 256);
    CVessaMessage frame(220, 0);
    frame.SetDmxData(levels);
    return frame;
}

CIpAddress Address(const char* text)
{
    CIpAddress address;
    address.Parse(text);
    return address;
}

// A driver of the model and protocol, its first polls dropped. Without a
// worker, replies are handed to it as its worker would.
class CBenchVessa : public CVessa
{
public:
    CBenchVessa(CVessaOwner* owner, const char* address, std::int32_t model)
        : CVessa(owner, Address(address), model)
    {
        SetProtocolVersion(CVersionNumber(0, 6, 0));
        ClearRequests();
    }
};

void DmxInputFrameOf512(benchmark::State& state)
{
    CCountingOwner owner;
    CBenchVessa vessa(&owner, "127.0.0.5:16946", 1);
    const CVessaMessage frames[2] = {Frame(false), Frame(true)};
    int which = 0;
    for (auto _ : state) {
        vessa.HandleReply(frames[which]);
        which ^= 1;
    }
    state.counters["triggers_per_frame"] = static_cast<double>(owner.raised) / static_cast<double>(state.iterations());
}
BENCHMARK(DmxInputFrameOf512)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

// Each trigger of a frame made as the driver makes it (specifier, type,
// channel, flank, level) and raised into the sink: the least a frame costs.
void RaiseTheSameTriggersDirectly(benchmark::State& state)
{
    CCountingOwner owner;
    const CIpAddress specifier = Address("127.0.0.5:0");
    const CVessaMessage frames[2] = {Frame(false), Frame(true)};
    int which = 0;
    for (auto _ : state) {
        const std::uint8_t* data = frames[which].GetData();
        for (std::uint32_t c = 0; c < 512; ++c) {
            const CArgument channel = CArgument::CArgumentOfUnsigned(c + 1);
            const CArgument value = CArgument::CArgumentOfFloat(static_cast<float>(data[c]) / 255.0f);
            for (const std::int32_t flank : {data[c] != 0 ? kFlankDown : kFlankUp, kFlankChange}) {
                CActionTrigger trigger;
                trigger.SetSpecifier(CArgument::CArgumentOfIpAddress(specifier));
                trigger.SetType(kTriggerChannel);
                trigger.SetValue(channel);
                trigger.SetFlank(flank);
                owner.RaiseTrigger(kSourceDmxInput, trigger, value, 0);
            }
        }
        which ^= 1;
    }
    state.counters["triggers_per_frame"] = static_cast<double>(owner.raised) / static_cast<double>(state.iterations());
}
BENCHMARK(RaiseTheSameTriggersDirectly)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

// The triggers of one frame, recorded, handed to the sink again: the sink's
// own share.
void ReplayTheRecordedTriggers(benchmark::State& state)
{
    CCountingOwner recorder;
    {
        CBenchVessa vessa(&recorder, "127.0.0.5:16946", 1);
        vessa.HandleReply(Frame(false));
        recorder.keep = true;
        vessa.HandleReply(Frame(true));
    }
    CCountingOwner owner;
    for (auto _ : state)
        for (const CCountingOwner::SRaised& raised : recorder.kept)
            owner.RaiseTrigger(raised.sourceKind, raised.trigger, raised.value, 0);
    state.counters["triggers_per_frame"] = static_cast<double>(recorder.kept.size());
}
BENCHMARK(ReplayTheRecordedTriggers)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

// A simulated Tessor at 127.0.0.7, ready at its first FirmwarePrepare and
// back at once after its restart.
CControllerSimulator& Tessor()
{
    static CControllerSimulator* simulator = [] {
        auto* made = new CControllerSimulator;
        CControllerSimulator::SController tessor;
        tessor.address = "127.0.0.7";
        tessor.prepareStep = 1.0f;
        tessor.rebootMilliseconds = 0;
        made->Add(tessor);
        if (!made->Start()) {
            std::fprintf(stderr, "simulator: %s\n", made->GetError().c_str());
            std::exit(1);
        }
        return made;
    }();
    return *simulator;
}

std::filesystem::path g_folder;

// The 1 MiB image and its firmware file with the image's SHA-1 digest, as
// base64 and openssl write them.
const std::string& FirmwareFile()
{
    static const std::string path = [] {
        g_folder = std::filesystem::temp_directory_path() / ("bench-firmware-" + std::to_string(::getpid()));
        const std::filesystem::path& folder = g_folder;
        std::filesystem::create_directories(folder);
        std::vector<char> image(kImageSize);
        std::uint32_t seed = 1;
        for (char& byte : image) {
            seed = seed * 1103515245u + 12345u;
            byte = static_cast<char>(seed >> 16);
        }
        std::ofstream(folder / "image.bin", std::ios::binary).write(image.data(), kImageSize);
        const std::string imagePath = (folder / "image.bin").string();
        const std::string file = (folder / "tessor.xml").string();
        const std::string command = "printf '<firmware device=\"Tessor\" format=\"1.0.1\" chksum=\"%s\">' "
                                    "\"$(openssl dgst -sha1 -binary '" + imagePath + "' | base64 -w0)\" > '" + file +
                                    "' && base64 -w0 '" + imagePath + "' >> '" + file +
                                    "' && echo '</firmware>' >> '" + file + "'";
        if (std::system(command.c_str()) != 0) {
            std::fprintf(stderr, "could not write the firmware file\n");
            std::exit(1);
        }
        return file;
    }();
    return path;
}

void UploadOf1MiB(benchmark::State& state)
{
    Tessor();
    const std::string& file = FirmwareFile();
    CCountingOwner owner;
    for (auto _ : state) {
        state.PauseTiming();
        CBenchVessa vessa(&owner, "127.0.0.7:16946", 6);
        vessa.StartWorker("TessorThread");
        state.ResumeTiming();
        // The engine thread's part: the driver ticked every 25 ms, its
        // replies taken in between.
        vessa.StartFirmwareUpgrade(file);
        double lastTick = Now();
        const double start = lastTick;
        while (vessa.GetUpgradePhase() < 4 && Now() - start < 20.0) {
            vessa.ProcessReplies();
            if (Now() - lastTick >= 0.025) {
                vessa.Tick(static_cast<float>(Now() - lastTick));
                lastTick = Now();
            }
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
        state.PauseTiming();
        if (vessa.GetUpgradePhase() != 4)
            state.SkipWithError("the upload was not accepted");
        vessa.ClearRequests();
        state.ResumeTiming();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kImageSize));
}
BENCHMARK(UploadOf1MiB)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();

void BareRequestReplyOfTheSameChunks(benchmark::State& state)
{
    Tessor();
    benchvessa::CBareSocket controller("127.0.0.7");
    std::vector<std::uint8_t> image(kImageSize, 0x5A);
    for (auto _ : state) {
        std::uint16_t chunk = 0;
        for (std::size_t at = 0; at < kImageSize; at += CVessaMessage::kMaxLongData, ++chunk) {
            CVessaMessage request(174, chunk);
            request.SetLongData(image.data() + at, std::min(CVessaMessage::kMaxLongData, kImageSize - at));
            controller.RequestReply(request.ToBytes());
        }
        state.counters["chunks"] = chunk;
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kImageSize));
}
BENCHMARK(BareRequestReplyOfTheSameChunks)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    SetLogSink(nullptr);
    const int status = benchnet::RunInPrivateNetwork(argc, argv);
    std::error_code error;
    if (!g_folder.empty())
        std::filesystem::remove_all(g_folder, error);
    return status;
}
