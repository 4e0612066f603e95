// The controllers' roads measured against simulated controllers on
// loopback, each beside the bare socket work it cannot beat:
// - discovery: 256 controllers listed after the first probe, beside a bare
//   socket probing them and counting their replies;
// - one driver draining 25,000 queued requests of 1,074 payload bytes, beside
//   a bare request-reply loop to the same simulated controller, with every
//   hold of the driver's request lock (B) timed: its 99th percentile and
//   longest;
// - the manager's tick with 256 idle drivers listed.
//
// The program moves itself into a network namespace of its own with only
// loopback up, so nothing leaves the machine; where it may not, it refuses
// to run. Goals: all 256 listed within 1 s and answered within 2 s; 15,000
// requests a second or more, lock B never held over 50 us; the tick at most
// 0.25 ms median.

#include "engine/controllers/Vessa.h"
#include "engine/controllers/VessaManager.h"
#include "engine/controllers/VessaMessage.h"
#include "engine/controllers/VessaOwner.h"
#include "support/controllers/ControllerSimulator.h"
#include "utils/system/HoldTimes.h"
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
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

using COwner = benchvessa::CWallClockOwner;
using benchvessa::Now;

constexpr int kControllers = 256;
constexpr int kRequests = 25000;

std::string ControllerAddress(int i)
{
    return "127.0.1." + std::to_string(i);
}

// 256 Tessors on 127.0.1.0 .. 127.0.1.255 answering the probes to 127.255.255.255.
CControllerSimulator& Crowd()
{
    static CControllerSimulator* simulator = benchvessa::StartTessors("127.0.1.", kControllers);
    return *simulator;
}

void DiscoveryOf256(benchmark::State& state)
{
    Crowd();
    SetLogSink(nullptr);
    double listedSeconds = 0.0, answeredSeconds = 0.0;
    for (auto _ : state) {
        CVessaHost host;
        host.broadcasts = {};
        CIpAddress broadcast;
        broadcast.Parse("127.255.255.255");
        host.broadcasts.push_back(broadcast);
        host.discovery = true;
        const double start = Now();
        CVessaManager manager(nullptr, host);
        while (manager.GetCount() < kControllers && Now() - start < 10.0) {
            manager.Tick(0.025f);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        listedSeconds = Now() - start;
        // Answered: every driver has had the label of its controller.
        for (;;) {
            manager.Tick(0.025f);
            int answered = 0;
            for (std::uint32_t i = 0; i < manager.GetCount(); ++i)
                answered += manager.GetVessa(i)->GetAnswered();
            if (answered == kControllers || Now() - start > 10.0)
                break;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        answeredSeconds = Now() - start;
        state.SetIterationTime(listedSeconds);
        manager.Close();
    }
    state.counters["listed_s"] = listedSeconds;
    state.counters["answered_s"] = answeredSeconds;
}
BENCHMARK(DiscoveryOf256)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

void BareProbeOf256(benchmark::State& state)
{
    Crowd();
    const int fd = socket(AF_INET, SOCK_DGRAM, 0);
    const int on = 1, buffer = 4 << 20;
    setsockopt(fd, SOL_SOCKET, SO_BROADCAST, &on, sizeof on);
    setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &buffer, sizeof buffer);
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(16945);
    inet_pton(AF_INET, "127.255.255.255", &to.sin_addr);
    char reply[2048];
    for (auto _ : state) {
        sendto(fd, "quorvix_identify", 16, 0, reinterpret_cast<sockaddr*>(&to), sizeof to);
        int got = 0;
        pollfd entry{fd, POLLIN, 0};
        while (got < kControllers && poll(&entry, 1, 1000) > 0)
            while (recv(fd, reply, sizeof reply, MSG_DONTWAIT) > 0)
                ++got;
        state.counters["replies"] = got;
    }
    close(fd);
}
BENCHMARK(BareProbeOf256)->Iterations(3)->Unit(benchmark::kMillisecond);

void DrainOf25000(benchmark::State& state)
{
    Crowd();
    COwner owner;
    CIpAddress address;
    address.Parse(ControllerAddress(7) + ":16946");
    std::vector<std::uint8_t> chunk(CVessaMessage::kMaxLongData, 0x5A);
    CHoldTimes holds;
    for (auto _ : state) {
        state.PauseTiming();
        // Written as a restore writes: the queue filled at once, the engine
        // thread ticking the driver and taking its replies meanwhile.
        CVessa vessa(&owner, address, 6);
        vessa.ClearRequests();
        vessa.SetState(CVessa::kRestore);
        for (int i = 0; i < kRequests; ++i) {
            CVessaMessage request(233, static_cast<std::uint16_t>(i));
            request.SetLongData(chunk.data(), chunk.size());
            vessa.QueueRequest(request);
        }
        vessa.WatchRequestLock(&holds);
        state.ResumeTiming();
        vessa.StartWorker("TessorThread");
        double lastTick = Now();
        while (vessa.GetRequestCount() > 0) {
            vessa.ProcessReplies();
            if (Now() - lastTick >= 0.025) {
                vessa.Tick(static_cast<float>(Now() - lastTick));
                lastTick = Now();
            }
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
        state.PauseTiming();
        vessa.WatchRequestLock(nullptr);
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kRequests);
    // Every hold of lock B by the worker and the engine side in all rounds.
    state.counters["lockB_holds"] = static_cast<double>(holds.GetCount());
    state.counters["lockB_p99_us"] = holds.GetQuantileSeconds(0.99) * 1e6;
    state.counters["lockB_p999_us"] = holds.GetQuantileSeconds(0.999) * 1e6;
    state.counters["lockB_max_us"] = holds.GetMaxSeconds() * 1e6;
    // The longest hold whose holder kept its core, and how many holds the
    // machine's load cut into.
    state.counters["lockB_max_kept_us"] = holds.GetMaxKeptSeconds() * 1e6;
    state.counters["lockB_switched"] = static_cast<double>(holds.GetSwitchedCount());
}
BENCHMARK(DrainOf25000)->Iterations(2)->Unit(benchmark::kMillisecond)->UseRealTime();

void BareRequestReply(benchmark::State& state)
{
    Crowd();
    benchvessa::CBareSocket controller(ControllerAddress(8).c_str());
    std::vector<std::uint8_t> chunk(CVessaMessage::kMaxLongData, 0x5A);
    CVessaMessage request(233);
    request.SetLongData(chunk.data(), chunk.size());
    const std::vector<std::uint8_t> bytes = request.ToBytes();
    for (auto _ : state) {
        for (int i = 0; i < kRequests; ++i)
            controller.RequestReply(bytes);
    }
    state.SetItemsProcessed(state.iterations() * kRequests);
}
BENCHMARK(BareRequestReply)->Iterations(2)->Unit(benchmark::kMillisecond)->UseRealTime();

void TickWith256Idle(benchmark::State& state)
{
    static CVessaManager* manager = nullptr;
    if (!manager) {
        Crowd();
        CVessaHost host;
        CIpAddress broadcast;
        broadcast.Parse("127.255.255.255");
        host.broadcasts = {broadcast};
        host.discovery = true;
        manager = new CVessaManager(nullptr, host);
        const double start = Now();
        while (manager->GetCount() < kControllers && Now() - start < 10.0) {
            manager->Tick(0.025f);
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        // Settle: every first poll answered.
        for (int i = 0; i < 200; ++i) {
            manager->Tick(0.025f);
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    }
    for (auto _ : state)
        manager->Tick(0.025f);
    state.counters["controllers"] = manager->GetCount();
}
BENCHMARK(TickWith256Idle)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

} // namespace

int main(int argc, char** argv)
{
    return benchnet::RunInPrivateNetwork(argc, argv);
}
