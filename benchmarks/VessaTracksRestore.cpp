// A restore of 24 MiB of tracks to a simulated Tessor at firmware 1.25 on
// loopback: eight tracks of 3 MiB (a recorder of 8 memories), from the
// file to the driver back in state 0, the second of silence it waits for
// included, with the driver ticked as the engine does; the longest tick
// meanwhile (the restore's call and the tick that takes the parsed file in
// among them) is reported. Beside it, the same 1,024-byte blocks on a bare
// socket, each waiting for its answer, and the restore's work beside the
// engine thread once the file is parsed (TracksTakeIn).
//
// The program moves itself into a network namespace of its own with only
// loopback up, so nothing leaves the machine. Goals: the restore within
// 3 s, no tick over 5 ms.

#include "engine/controllers/Vessa.h"
#include "engine/controllers/VessaDocument.h"
#include "engine/controllers/VessaMessage.h"
#include "support/controllers/ControllerSimulator.h"
#include "utils/image/Base64.h"
#include "utils/log/LogMessage.h"
#include "utils/text/FileReading.h"
#include "utils/text/XmlLoading.h"

#include "PrivateNetwork.h"
#include "VessaBenchParts.h"

#include <benchmark/benchmark.h>
#include <tinyxml.h>

#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace fs = std::filesystem;

namespace {

using COwner = benchvessa::CWallClockOwner;
using benchvessa::Now;

const char* const kAddress = "127.0.1.3";
constexpr int kTracks = 8;
constexpr std::size_t kTrackBytes = 3u << 20;

CControllerSimulator& Simulator()
{
    static CControllerSimulator* simulator = [] {
        auto* made = new CControllerSimulator;
        CControllerSimulator::SController tessor;
        tessor.address = kAddress;
        tessor.firmwareMajor = 1;
        tessor.firmwareMinor = 25;
        made->Add(tessor);
        if (!made->Start()) {
            std::fprintf(stderr, "simulator: %s\n", made->GetError().c_str());
            std::exit(1);
        }
        return made;
    }();
    return *simulator;
}

fs::path Folder()
{
    static const fs::path folder = [] {
        fs::path made = fs::temp_directory_path() / ("vessa-tracks-bench-" + std::to_string(::getpid()));
        fs::create_directories(made);
        return made;
    }();
    return folder;
}

// A valid stream just under 3 MiB: one channel changing every frame.
std::vector<std::uint8_t> Stream(int track, std::uint32_t& frames)
{
    std::vector<std::uint8_t> stream;
    stream.reserve(kTrackBytes);
    frames = 0;
    while (stream.size() + 5 <= kTrackBytes) {
        stream.insert(stream.end(), {0x10, static_cast<std::uint8_t>(track), static_cast<std::uint8_t>(1 + frames % 150),
                                     0xD0});
        ++frames;
    }
    stream.push_back(0xE0);
    return stream;
}

// The file of the eight tracks, written once.
fs::path TracksFile()
{
    static const fs::path path = [] {
        const fs::path made = Folder() / "tracks.xml";
        std::ofstream out(made);
        out << "<?xml version=\"1.0\" ?>\n<vessa device=\"Tessor\">\n  <tracks memories=\"" << kTracks << "\">\n";
        for (int t = 0; t < kTracks; ++t) {
            std::uint32_t frames = 0;
            const std::vector<std::uint8_t> stream = Stream(t, frames);
            out << "    <track index=\"" << t + 1 << "\" version=\"1.25\" frames=\"" << frames << "\" filesize=\""
                << stream.size() << "\" sample_rate=\"40\">" << Base64EncodeVector(stream) << "</track>\n";
        }
        out << "  </tracks>\n</vessa>\n";
        return made;
    }();
    return path;
}

// The CPU the calling thread has used, in seconds: a tick's own work, however
// busy the machine.
double ThreadSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

CIpAddress TessorAddress()
{
    CIpAddress address;
    address.Parse(std::string(kAddress) + ":16946");
    return address;
}

// Ticks the driver as the engine does (every 25 ms, its replies taken in
// between) until the state is 0; the longest tick in seconds, and in
// longestCpu the most CPU one took in each phase. The time the
// upload was first queued (the file read and parsed aside, then taken in by
// a tick) is kept in loaded, the last time the queue then held requests in
// drained.
// The most CPU of one tick, by phase: until the upload is queued (the tick
// that takes the parsed file in among them), and after.
struct SLongestCpu
{
    double loading = 0.0;
    double transfer = 0.0;
    // The tick that queued the upload.
    double takeIn = 0.0;
};

double RunUntilIdle(CVessa& vessa, double& loaded, double& drained, SLongestCpu& longestCpu)
{
    double lastTick = Now();
    const double start = lastTick;
    double longest = 0.0;
    while (Now() - start < 60.0) {
        const double before = Now();
        const double cpu = ThreadSeconds();
        vessa.ProcessReplies();
        bool ticked = false;
        if (before - lastTick >= 0.025) {
            vessa.Tick(static_cast<float>(before - lastTick));
            lastTick = before;
            ticked = true;
        }
        longest = std::max(longest, Now() - before);
        const double used = ThreadSeconds() - cpu;
        double& phase = loaded < 0.0 ? longestCpu.loading : longestCpu.transfer;
        phase = std::max(phase, used);
        if (loaded < 0.0 && vessa.GetProgressBase() > 0) {
            loaded = Now();
            longestCpu.takeIn = std::max(longestCpu.takeIn, used);
        }
        // The upload may reach the queue in parts: the transfer ends when
        // the queue was last seen holding requests.
        if (loaded >= 0.0 && vessa.GetRequestCount() != 0)
            drained = Now();
        if (ticked && vessa.GetState() == CVessa::kIdle)
            break;
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    return longest;
}

void Connect(CVessa& vessa)
{
    vessa.StartWorker("TessorThread");
    const double start = Now();
    while ((vessa.GetVersionFirmware().GetMinor() != 25 || vessa.GetVersionProtocol().GetMinor() != 6) &&
           Now() - start < 10.0) {
        vessa.Tick(0.025f);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    vessa.ClearRequests();
}

void TracksRestore(benchmark::State& state)
{
    Simulator();
    TracksFile();
    COwner owner;
    double longest = 0.0;
    double longestCall = 0.0;
    SLongestCpu longestCpu;
    std::size_t requests = 0;
    // The phases' seconds over all iterations: the file read and parsed
    // aside and taken into requests, their transfer until the queue ran
    // empty, and the rest (the second of silence the driver waits for, and
    // the tick that sees it).
    double loading = 0.0;
    double transfer = 0.0;
    double settling = 0.0;
    for (auto _ : state) {
        state.PauseTiming();
        Simulator().SetStorage(0, simstorage::SStorage{});
        CVessa vessa(&owner, TessorAddress(), 6);
        Connect(vessa);
        state.ResumeTiming();
        const double start = Now();
        const double cpu = ThreadSeconds();
        vessa.RestoreConfiguration(TracksFile().string(), 8);
        // The call itself is the engine thread's too.
        longest = std::max(longest, Now() - start);
        longestCall = std::max(longestCall, ThreadSeconds() - cpu);
        double loaded = -1.0;
        double drained = -1.0;
        longest = std::max(longest, RunUntilIdle(vessa, loaded, drained, longestCpu));
        requests = vessa.GetProgressBase();
        const double ended = Now();
        loading += loaded - start;
        transfer += drained - loaded;
        settling += ended - drained;
    }
    std::size_t stored = 0;
    for (const auto& [index, memory] : Simulator().GetStorage(0).memories)
        stored += memory.ended ? simtracks::StreamSize(memory.data) : 0;
    state.counters["requests"] = static_cast<double>(requests);
    state.counters["MiB_stored"] = static_cast<double>(stored) / (1 << 20);
    state.counters["longest_tick_ms"] = longest * 1000.0;
    state.counters["call_cpu_ms"] = longestCall * 1000.0;
    state.counters["load_tick_cpu_ms"] = longestCpu.loading * 1000.0;
    state.counters["transfer_tick_cpu_ms"] = longestCpu.transfer * 1000.0;
    state.counters["take_in_tick_cpu_ms"] = longestCpu.takeIn * 1000.0;
    const double runs = static_cast<double>(state.iterations());
    state.counters["load_ms"] = loading * 1000.0 / runs;
    state.counters["transfer_ms"] = transfer * 1000.0 / runs;
    state.counters["idle_ms"] = settling * 1000.0 / runs;
}
BENCHMARK(TracksRestore)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();

// The restore's messages on a bare socket, each waiting for its answer.
void TracksBareRequestReply(benchmark::State& state)
{
    Simulator();
    COwner owner;
    CVessa vessa(&owner, TessorAddress(), 6);
    std::vector<CVessaMessage> messages;
    vessa.GetDocument().LoadFile(TracksFile().string(), 8);
    vessa.GetDocument().AppendSetMessages(8, messages);
    std::vector<std::vector<std::uint8_t>> requests;
    for (const CVessaMessage& message : messages)
        requests.push_back(message.ToBytes());
    benchvessa::CBareSocket controller(kAddress);
    for (auto _ : state)
        for (const std::vector<std::uint8_t>& request : requests)
            controller.RequestReply(request);
    state.counters["requests"] = static_cast<double>(requests.size());
}
BENCHMARK(TracksBareRequestReply)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();


// The restore's work beside the engine thread once the file is parsed: the
// tracks read from the parsed file into a document of the controller's
// facts (the streams decoded and checked) and their upload messages made.
// The engine thread's share (the tick that takes them over and queues
// them) is in TracksRestore's longest tick.
void TracksTakeIn(benchmark::State& state)
{
    Simulator();
    COwner owner;
    CVessa vessa(&owner, TessorAddress(), 6);
    const CVessaDocument::SFacts facts = vessa.GetDocument().GetFacts();
    double reading = 0.0;
    double making = 0.0;
    for (auto _ : state) {
        state.PauseTiming();
        auto file = std::make_unique<TiXmlDocument>();
        SXmlLimits limits;
        limits.maxBytes = CVessaDocument::kMaxFileBytes;
        if (!LoadXmlFile(*file, TracksFile().string(), limits, std::string(), nullptr)) {
            state.SkipWithError("the tracks file did not parse");
            return;
        }
        state.ResumeTiming();
        const double start = Now();
        CVessaDocument document(facts);
        document.ReadDocument(*file, 8);
        const double read = Now();
        std::vector<CVessaMessage> messages;
        document.AppendSetMessages(8, messages);
        const double made = Now();
        reading += read - start;
        making += made - read;
    }
    const double runs = static_cast<double>(state.iterations());
    state.counters["read_ms"] = reading * 1000.0 / runs;
    state.counters["make_ms"] = making * 1000.0 / runs;
}
BENCHMARK(TracksTakeIn)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();
// The file's way into a parsed document, step by step: read from the disk,
// then checked and parsed as every XML file the desk reads.
void TracksParse(benchmark::State& state)
{
    TracksFile();
    double reading = 0.0;
    double parsing = 0.0;
    for (auto _ : state) {
        const double start = Now();
        std::string text;
        if (!ReadFileSafely(TracksFile().string(), CVessaDocument::kMaxFileBytes, text)) {
            state.SkipWithError("the tracks file could not be read");
            return;
        }
        const double read = Now();
        TiXmlDocument document;
        SXmlLimits limits;
        limits.maxBytes = CVessaDocument::kMaxFileBytes;
        if (!ParseXmlText(document, text, limits, "tracks.xml", std::string())) {
            state.SkipWithError("the tracks file did not parse");
            return;
        }
        const double parsed = Now();
        reading += read - start;
        parsing += parsed - read;
        state.PauseTiming();
        document.Clear();
        state.ResumeTiming();
    }
    const double runs = static_cast<double>(state.iterations());
    state.counters["read_ms"] = reading * 1000.0 / runs;
    state.counters["parse_ms"] = parsing * 1000.0 / runs;
}
BENCHMARK(TracksParse)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();
} // namespace

int main(int argc, char** argv)
{
    if (!benchnet::EnterPrivateNetwork()) {
        std::fprintf(stderr, "This benchmark needs a network namespace of its own (run it as root or under "
                             "unshare -n); nothing was sent.\n");
        return 1;
    }
    SetLogSink([](const std::string&, const std::string&, int) {});
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::error_code error;
    fs::remove_all(Folder(), error);
    return 0;
}
