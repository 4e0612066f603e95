// The DMX output to controllers: 32 Tessors of four universes each, fed
// directly (as the universes hand levels over) with every universe changed
// every tick, and the controller manager's tick that sends their 64
// datagrams of 1,033 bytes; beside 64 bare sendto of the same datagrams to
// the same controllers from one socket, in the same run.
//
// The controllers are simulated on 127.0.2.0 .. 127.0.2.31; the program
// moves itself into a network namespace of its own with only loopback up.
// Goal: the tick with its 64 datagrams at most 0.5 ms median.

#include "engine/controllers/Vessa.h"
#include "engine/controllers/VessaManager.h"
#include "support/controllers/ControllerSimulator.h"
#include "utils/log/LogMessage.h"

#include "PrivateNetwork.h"
#include "VessaBenchParts.h"

#include <benchmark/benchmark.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

namespace {

using benchvessa::Now;

constexpr int kControllers = 32;
constexpr std::uint32_t kUniverses = 4;
constexpr int kDatagrams = kControllers * 2;
// The simulator logs what it receives: emptied every so many ticks.
constexpr int kClearEvery = 256;

std::string ControllerAddress(int i)
{
    return "127.0.2." + std::to_string(i);
}

CControllerSimulator& Tessors()
{
    static CControllerSimulator* simulator = benchvessa::StartTessors("127.0.2.", kControllers);
    return *simulator;
}

// The manager with the 32 Tessors listed, every port in use and this
// computer their master (the professional edition claims them).
CVessaManager& Manager()
{
    static CVessaManager* manager = [] {
        Tessors();
        SetLogSink(nullptr);
        CVessaHost host;
        CIpAddress broadcast;
        broadcast.Parse("127.255.255.255");
        host.broadcasts = {broadcast};
        host.discovery = true;
        host.edition = 14;
        CIpAddress local;
        local.Parse("127.0.0.1");
        host.localAddresses = {local};
        auto* made = new CVessaManager(nullptr, host);
        const double start = Now();
        while (made->GetCount() < kControllers && Now() - start < 10.0) {
            made->Tick(0.025f);
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        for (std::uint32_t i = 0; i < made->GetCount(); ++i)
            for (std::uint32_t port = 0; port < kUniverses; ++port)
                made->GetVessa(i)->SetPortInUse(port, true);
        // The claims go with the slow poll, every 5 s.
        auto claimed = [&] {
            for (std::uint32_t i = 0; i < made->GetCount(); ++i)
                if (!made->GetVessa(i)->IsMasterLocal(host.localAddresses))
                    return false;
            return made->GetCount() == kControllers;
        };
        while (!claimed() && Now() - start < 20.0) {
            made->Tick(0.025f);
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        if (!claimed()) {
            std::fprintf(stderr, "the Tessors were not all listed and claimed\n");
            std::exit(1);
        }
        return made;
    }();
    return *manager;
}

void TickWith64Datagrams(benchmark::State& state)
{
    CVessaManager& manager = Manager();
    std::vector<CVessa*> drivers;
    for (std::uint32_t i = 0; i < manager.GetCount(); ++i)
        drivers.push_back(manager.GetVessa(i));
    std::array<std::uint8_t, kDmxChannelCount> levels{};
    int ticks = 0;
    const std::size_t arrivedBefore = Tessors().GetDmx(0).arrivals.size();
    for (auto _ : state) {
        // Every universe changes every tick.
        levels[ticks % kDmxChannelCount] = static_cast<std::uint8_t>(ticks);
        for (CVessa* driver : drivers)
            for (std::uint32_t port = 0; port < kUniverses; ++port)
                driver->SetPortLevels(port, levels);
        manager.Tick(0.025f);
        if (++ticks % kClearEvery == 0) {
            state.PauseTiming();
            Tessors().ClearReceived();
            state.ResumeTiming();
        }
    }
    state.counters["datagrams_per_tick"] = kDatagrams;
    state.counters["controller0_arrivals"] =
        static_cast<double>(Tessors().GetDmx(0).arrivals.size() - arrivedBefore);
}
BENCHMARK(TickWith64Datagrams)->Unit(benchmark::kMicrosecond)->Iterations(2000)->Repetitions(5)->ReportAggregatesOnly(true);

void Bare64Sendto(benchmark::State& state)
{
    Tessors();
    const int fd = socket(AF_INET, SOCK_DGRAM, 0);
    std::vector<sockaddr_in> to(kControllers);
    for (int i = 0; i < kControllers; ++i) {
        to[i].sin_family = AF_INET;
        to[i].sin_port = htons(16946);
        inet_pton(AF_INET, ControllerAddress(i).c_str(), &to[i].sin_addr);
    }
    std::array<std::uint8_t, 1033> datagram{};
    datagram[1] = 182;
    datagram[8] = 2;
    int ticks = 0;
    for (auto _ : state) {
        datagram[9 + ticks % 1024] = static_cast<std::uint8_t>(ticks);
        for (int i = 0; i < kControllers; ++i)
            for (std::uint8_t block : {0, 2}) {
                datagram[2] = block;
                sendto(fd, datagram.data(), datagram.size(), 0, reinterpret_cast<const sockaddr*>(&to[i]),
                       sizeof to[i]);
            }
        if (++ticks % kClearEvery == 0) {
            state.PauseTiming();
            Tessors().ClearReceived();
            state.ResumeTiming();
        }
    }
    close(fd);
    state.counters["datagrams_per_tick"] = kDatagrams;
}
BENCHMARK(Bare64Sendto)->Unit(benchmark::kMicrosecond)->Iterations(2000)->Repetitions(5)->ReportAggregatesOnly(true);

} // namespace

int main(int argc, char** argv)
{
    return benchnet::RunInPrivateNetwork(argc, argv);
}
