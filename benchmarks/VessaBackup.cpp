// Saved controller configurations measured against a simulated Tessor at
// firmware 1.25 on loopback, with every setting away from its factory value:
// - a settings backup (from the macro to the file written, the second of
//   silence the driver waits for included), beside a bare request-reply loop
//   of the same requests on a socket of its own;
// - a restore of that file (until the driver is back in state 0);
// - saving and loading a full Brendix2 settings document, beside the same
//   text made and read in memory.
//
// The program moves itself into a network namespace of its own with only
// loopback up, so nothing leaves the machine. Goals: the backup and the
// restore each within 1.2 s; save plus load at most 2 ms.

#include "engine/controllers/Vessa.h"
#include "engine/controllers/VessaDocument.h"
#include "engine/controllers/VessaHost.h"
#include "engine/controllers/VessaMessage.h"
#include "engine/controllers/VessaOwner.h"
#include "engine/controllers/VessaSettingsFill.h"
#include "support/controllers/ControllerSimulator.h"
#include "utils/log/LogMessage.h"

#include "PrivateNetwork.h"
#include "VessaBenchParts.h"

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

namespace fs = std::filesystem;

namespace {

using COwner = benchvessa::CWallClockOwner;
using benchvessa::Now;

const char* const kAddress = "127.0.1.1";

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
        made->SetSettingsAwayFromFactory(0);
        return made;
    }();
    return *simulator;
}

fs::path Folder()
{
    static const fs::path folder = [] {
        fs::path made = fs::temp_directory_path() / ("vessa-backup-bench-" + std::to_string(::getpid()));
        fs::create_directories(made);
        return made;
    }();
    return folder;
}

CIpAddress TessorAddress()
{
    CIpAddress address;
    address.Parse(std::string(kAddress) + ":16946");
    return address;
}

// Ticks the driver as the engine does (every 25 ms) until the state is 0.
void RunUntilIdle(CVessa& vessa)
{
    double lastTick = Now();
    const double start = lastTick;
    while (Now() - start < 20.0) {
        vessa.ProcessReplies();
        if (Now() - lastTick >= 0.025) {
            vessa.Tick(static_cast<float>(Now() - lastTick));
            lastTick = Now();
            if (vessa.GetState() == CVessa::kIdle)
                return;
        }
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
}

// A driver that has learnt its controller's firmware.
void Connect(CVessa& vessa)
{
    vessa.StartWorker("TessorThread");
    const double start = Now();
    while (vessa.GetVersionFirmware().GetMinor() != 25 && Now() - start < 10.0) {
        vessa.Tick(0.025f);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    vessa.ClearRequests();
}

void SettingsBackup(benchmark::State& state)
{
    Simulator();
    COwner owner;
    for (auto _ : state) {
        state.PauseTiming();
        CVessa vessa(&owner, TessorAddress(), 6);
        Connect(vessa);
        state.ResumeTiming();
        vessa.BackupToFile((Folder() / "tessor.xml").string(), 1);
        RunUntilIdle(vessa);
    }
    state.counters["written"] = fs::exists(Folder() / "tessor.xml");
}
BENCHMARK(SettingsBackup)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();

void SettingsRestore(benchmark::State& state)
{
    Simulator();
    COwner owner;
    std::size_t requests = 0;
    for (auto _ : state) {
        state.PauseTiming();
        CVessa vessa(&owner, TessorAddress(), 6);
        Connect(vessa);
        if (!fs::exists(Folder() / "tessor.xml")) {
            vessa.BackupToFile((Folder() / "tessor.xml").string(), 1);
            RunUntilIdle(vessa);
        }
        state.ResumeTiming();
        vessa.RestoreConfiguration((Folder() / "tessor.xml").string(), 1);
        requests = vessa.GetProgressBase();
        RunUntilIdle(vessa);
    }
    state.counters["requests"] = static_cast<double>(requests);
}
BENCHMARK(SettingsRestore)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();

// The backup's requests on a bare socket, each waiting for its answer.
void BareRequestReply(benchmark::State& state)
{
    Simulator();
    COwner owner;
    CVessa vessa(&owner, TessorAddress(), 6);
    Connect(vessa);
    std::vector<CVessaMessage> requests;
    vessa.GetDocument().AppendRequests(1, requests);
    benchvessa::CBareSocket controller(kAddress);
    for (auto _ : state) {
        for (const CVessaMessage& request : requests)
            controller.RequestReply(request.ToBytes());
    }
    state.counters["requests"] = static_cast<double>(requests.size());
}
BENCHMARK(BareRequestReply)->Iterations(20)->Unit(benchmark::kMillisecond)->UseRealTime();

// A Brendix2 at 1.25 whose settings document holds every setting away from
// its factory value.
struct SBrendix2Settings
{
    SBrendix2Settings()
    {
        std::vector<CVessaMessage> ignored;
        document.AppendRequests(1, ignored);
        document.GetSettings().SetModel(7, CVersionNumber(1, 25, 0));
        FillAwayFromFactory(document.GetSettings());
    }
    COwner owner;
    CVessa vessa{&owner, TessorAddress(), 7};
    CVessaDocument& document = vessa.GetDocument();
};

void SaveAndLoadBrendix2Settings(benchmark::State& state)
{
    SBrendix2Settings brendix;
    CVessaDocument& document = brendix.document;
    const std::string path = (Folder() / "brendix2.xml").string();
    for (auto _ : state) {
        document.SaveFile(path);
        document.LoadFile(path, 1);
    }
    state.counters["bytes"] = static_cast<double>(fs::file_size(path));
}
BENCHMARK(SaveAndLoadBrendix2Settings)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

// The same without the disk: the text written and read back in memory,
// which shows what the flush to disk of a safe save adds.
void FormatAndParseBrendix2Settings(benchmark::State& state)
{
    SBrendix2Settings brendix;
    CVessaDocument& document = brendix.document;
    for (auto _ : state) {
        const std::string text = document.ToText();
        document.LoadText(text, 1);
    }
}
BENCHMARK(FormatAndParseBrendix2Settings)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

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
