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
//
// A Brendix1 with a full own show (every console cue with data, 12 groups,
// 8 lists of 16 actions of 4 tasks): its backup and its restore, each
// within 1.5 s, beside its backup's requests on a bare socket.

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
const char* const kBrendixAddress = "127.0.1.2";

CControllerSimulator& Simulator()
{
    static CControllerSimulator* simulator = [] {
        auto* made = new CControllerSimulator;
        CControllerSimulator::SController tessor;
        tessor.address = kAddress;
        tessor.firmwareMajor = 1;
        tessor.firmwareMinor = 25;
        made->Add(tessor);
        CControllerSimulator::SController brendix;
        brendix.model = 0;
        brendix.label = "Brendix1";
        brendix.address = kBrendixAddress;
        brendix.firmwareMajor = 1;
        brendix.firmwareMinor = 25;
        made->Add(brendix);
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

// A driver that has learnt its controller's firmware and protocol.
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

// A Brendix1 speaking protocol 0.6.0 whose own show is full: data in every
// console cue, 12 groups with members, and 8 action lists of 16 actions of
// 4 tasks each.
constexpr std::int32_t kOwnShow = 2 | 4;

simshow::SConsole FullConsole()
{
    simshow::SConsole console;
    for (std::size_t i = 0; i < console.cues.size(); ++i) {
        simshow::SConsoleCue& cue = console.cues[i];
        cue.label = "Cue " + std::to_string(i + 1);
        cue.linkForward = static_cast<std::int32_t>((i + 1) % console.cues.size());
        for (std::size_t c = 0; c < cue.channels.size(); ++c)
            cue.channels[c] = static_cast<std::uint8_t>(c + i);
    }
    for (std::size_t g = 0; g < console.groups.size(); ++g) {
        console.groups[g].label = "Group " + std::to_string(g + 1);
        console.groups[g].members.fill(static_cast<std::uint8_t>(g + 1));
    }
    return console;
}

simshow::SShowControl FullShowControl()
{
    simshow::SShowControl showControl;
    for (int l = 0; l < 8; ++l) {
        simshow::SActionList list;
        list.source = "Midi";
        for (int a = 0; a < 16; ++a) {
            simshow::SAction action;
            action.label = "Action " + std::to_string(a);
            action.triggerType = "Note";
            action.triggerValue = std::to_string(a);
            action.triggerFlank = "Down";
            for (int t = 0; t < 4; ++t)
                action.tasks.push_back(simshow::STask{{"Cuelist", "Go", "Set", "Int", std::to_string(t), "-", ""}});
            list.actions.push_back(action);
        }
        showControl.lists.push_back(list);
    }
    return showControl;
}

CIpAddress BrendixAddress()
{
    CIpAddress address;
    address.Parse(std::string(kBrendixAddress) + ":16946");
    return address;
}

void FillBrendix1()
{
    Simulator().SetConsole(1, FullConsole());
    Simulator().SetShowControl(1, FullShowControl());
}

void OwnShowBackup(benchmark::State& state)
{
    Simulator();
    COwner owner;
    std::size_t received = 0;
    for (auto _ : state) {
        state.PauseTiming();
        FillBrendix1();
        CVessa vessa(&owner, BrendixAddress(), 0);
        Connect(vessa);
        Simulator().ClearReceived();
        state.ResumeTiming();
        vessa.BackupToFile((Folder() / "brendix1.xml").string(), kOwnShow);
        RunUntilIdle(vessa);
        state.PauseTiming();
        received = Simulator().GetReceived().size();
        state.ResumeTiming();
    }
    state.counters["requests"] = static_cast<double>(received);
    state.counters["written"] = fs::exists(Folder() / "brendix1.xml");
}
BENCHMARK(OwnShowBackup)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();

void OwnShowRestore(benchmark::State& state)
{
    Simulator();
    COwner owner;
    std::size_t requests = 0;
    for (auto _ : state) {
        state.PauseTiming();
        CVessa vessa(&owner, BrendixAddress(), 0);
        Connect(vessa);
        if (!fs::exists(Folder() / "brendix1.xml")) {
            FillBrendix1();
            vessa.BackupToFile((Folder() / "brendix1.xml").string(), kOwnShow);
            RunUntilIdle(vessa);
        }
        state.ResumeTiming();
        vessa.RestoreConfiguration((Folder() / "brendix1.xml").string(), kOwnShow);
        requests = vessa.GetProgressBase();
        RunUntilIdle(vessa);
    }
    state.counters["requests"] = static_cast<double>(requests);
}
BENCHMARK(OwnShowRestore)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();

// The own show's backup requests, as the simulator received them, on a bare
// socket, each waiting for its answer.
void OwnShowBareRequestReply(benchmark::State& state)
{
    Simulator();
    COwner owner;
    std::vector<std::vector<std::uint8_t>> requests;
    {
        FillBrendix1();
        CVessa vessa(&owner, BrendixAddress(), 0);
        Connect(vessa);
        Simulator().ClearReceived();
        vessa.BackupToFile((Folder() / "brendix1-bare.xml").string(), kOwnShow);
        RunUntilIdle(vessa);
        for (const CControllerSimulator::SReceived& received : Simulator().GetReceived())
            if (received.controller == 1 && !received.discovery)
                requests.push_back(received.bytes);
    }
    benchvessa::CBareSocket controller(kBrendixAddress);
    for (auto _ : state)
        for (const std::vector<std::uint8_t>& request : requests)
            controller.RequestReply(request);
    state.counters["requests"] = static_cast<double>(requests.size());
}
BENCHMARK(OwnShowBareRequestReply)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();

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
