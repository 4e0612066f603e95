// One output period of the Art-Net and sACN parts together: 64 universes,
// each sent as OpDmx to 127.0.0.1 and as E1.31 to its multicast group, 128
// datagrams built and sent to loopback, with nothing changed and with every
// universe changed. Beside them, the same 128 datagrams sent by a plain
// sendto loop and by one plain sendmmsg on one socket, and the copying a changed period needs at the
// least: the publication and a plain copy of the 64 universes' levels.
//
// The program moves itself into a network namespace of its own with only
// loopback up and multicast routed there, so nothing leaves the machine;
// where it may not, it refuses to run.

#include "engine/EnginePart.h"
#include "engine/network/ArtNetManager.h"
#include "engine/network/ArtNetPackets.h"
#include "engine/network/sAcnManager.h"
#include "engine/network/sAcnPackets.h"
#include "engine/universes/UniverseSnapshotStore.h"
#include "linux/WholeDatagrams.h"

#include <benchmark/benchmark.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sched.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <thread>
#include <vector>

namespace {

constexpr int kUniverses = 64;

class Root : public CEnginePart
{
public:
    Root() : CEnginePart(nullptr, 0) {}
    void OnMacro(const CMacro&) override {}
    void Notify(const CMacro&) override {}
};

// The parts' own threads leave the period to the benchmark.
class BenchArtNet : public CArtNetManager
{
public:
    using CArtNetManager::CArtNetManager;
    ~BenchArtNet() override { Run(false); }
    void RunPeriod() { CArtNetManager::OnPeriod(); }
    std::atomic<bool> opened{false};

protected:
    void OnOpen() override
    {
        CArtNetManager::OnOpen();
        opened = GetState() == kRunning;
    }
    void OnPeriod() override {}
};

class BenchsAcn : public CsAcnManager
{
public:
    using CsAcnManager::CsAcnManager;
    ~BenchsAcn() override { Run(false); }
    void RunPeriod() { CsAcnManager::OnPeriod(); }
    std::atomic<bool> opened{false};

protected:
    void OnOpen() override
    {
        CsAcnManager::OnOpen();
        opened = GetState() == kRunning;
    }
    void OnPeriod() override {}
};

std::shared_ptr<CUniverseSnapshotStore> MakeUniverses()
{
    auto store = std::make_shared<CUniverseSnapshotStore>();
    auto snapshot = std::make_unique<CUniverseSnapshot>();
    snapshot->count = kUniverses;
    for (int i = 0; i < kUniverses; ++i) {
        CUniverseOutput& out = snapshot->universes[static_cast<size_t>(i)];
        out.present = true;
        out.artNetEnabled = true;
        out.artNetSubnet = static_cast<uint8_t>(i);
        out.artNetDestination.Parse("127.0.0.1");
        out.sacnEnabled = true;
        out.sacnUniverse = i + 1;
        for (size_t c = 0; c < out.levels.size(); ++c)
            out.levels[c] = static_cast<uint8_t>(c + static_cast<size_t>(i));
    }
    store->Publish(*snapshot);
    return store;
}

bool WaitFor(const std::atomic<bool>& flag)
{
    for (int i = 0; i < 3000 && !flag.load(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return flag.load();
}

CUniverseSnapshotStore::Positions FirstUniverses()
{
    CUniverseSnapshotStore::Positions positions;
    for (int i = 0; i < kUniverses; ++i)
        positions.set(static_cast<size_t>(i));
    return positions;
}

// One output period of both parts. changing: before each period the engine
// side publishes new levels for all 64 universes, as with a programmed rig;
// otherwise nothing changes, as at rest.
void OutputPeriod(benchmark::State& state, bool changing)
{
    Root root;
    auto universes = MakeUniverses();
    BenchArtNet artNet(&root, "Stagorin");
    BenchsAcn sacn(&root, "Stagorin");
    // Away from 6454, so that the part does not hear its own output.
    artNet.SetPort(6465);
    CArtNetLinks links;
    links.universes = universes;
    artNet.Init(links, "127.0.0.1");
    sacn.Init(universes);
    if (!WaitFor(artNet.opened) || !WaitFor(sacn.opened)) {
        state.SkipWithError("the servers did not open");
        return;
    }
    CUniverseSnapshot snapshot;
    universes->Copy(snapshot);
    const CUniverseSnapshotStore::Positions all = FirstUniverses();
    const uint64_t before = artNet.GetSentCount() + sacn.GetSentCount();
    for (auto _ : state) {
        if (changing) {
            for (int i = 0; i < kUniverses; ++i)
                ++snapshot.universes[static_cast<size_t>(i)].levels[0];
            universes->Publish(snapshot, all);
        }
        artNet.RunPeriod();
        sacn.RunPeriod();
    }
    const uint64_t sent = artNet.GetSentCount() + sacn.GetSentCount() - before;
    if (sent != static_cast<uint64_t>(state.iterations()) * 2 * kUniverses)
        state.SkipWithError("not every datagram was sent");
    state.counters["datagrams"] = benchmark::Counter(static_cast<double>(sent), benchmark::Counter::kAvgIterations);
}

void BM_OutputPeriod(benchmark::State& state)
{
    OutputPeriod(state, false);
}
BENCHMARK(BM_OutputPeriod)->Unit(benchmark::kMicrosecond);

void BM_OutputPeriodAllChanged(benchmark::State& state)
{
    OutputPeriod(state, true);
}
BENCHMARK(BM_OutputPeriodAllChanged)->Unit(benchmark::kMicrosecond);

// Baseline of what a changed period must copy at the least: the engine
// side's publication, one copy out of the store and a plain copy of the 64
// universes' levels into an Art-Net and an sACN datagram each.
void BM_PublishAndLevelsMemcpyBaseline(benchmark::State& state)
{
    auto universes = MakeUniverses();
    CUniverseSnapshot snapshot;
    universes->Copy(snapshot);
    const CUniverseSnapshotStore::Positions all = FirstUniverses();
    CUniverseSnapshot taken;
    std::vector<uint8_t> artnet(static_cast<size_t>(kUniverses) * ArtNet::kDmxPacketSize);
    std::vector<uint8_t> e131(static_cast<size_t>(kUniverses) * sAcn::kPacketSize);
    for (auto _ : state) {
        for (int i = 0; i < kUniverses; ++i)
            ++snapshot.universes[static_cast<size_t>(i)].levels[0];
        universes->Publish(snapshot, all);
        universes->Copy(taken);
        for (size_t i = 0; i < static_cast<size_t>(kUniverses); ++i) {
            const uint8_t* levels = taken.universes[i].levels.data();
            std::memcpy(artnet.data() + i * ArtNet::kDmxPacketSize + ArtNet::kDmxHeaderSize, levels, 512);
            std::memcpy(e131.data() + i * sAcn::kPacketSize + sAcn::kHeaderSize, levels, 512);
        }
        benchmark::DoNotOptimize(artnet.data());
        benchmark::DoNotOptimize(e131.data());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_PublishAndLevelsMemcpyBaseline)->Unit(benchmark::kMicrosecond);

struct Datagram {
    std::vector<uint8_t> bytes;
    sockaddr_in to{};
};

// The 128 datagrams of one period, as the parts send them.
std::vector<Datagram> PeriodDatagrams()
{
    std::vector<Datagram> datagrams;
    std::mt19937_64 generator(1);
    uint8_t levels[512];
    for (int i = 0; i < kUniverses; ++i) {
        for (int c = 0; c < 512; ++c)
            levels[c] = static_cast<uint8_t>(c + i);
        Datagram artnet;
        artnet.bytes.resize(ArtNet::kDmxPacketSize);
        WriteOpDmxHeader(artnet.bytes.data());
        FillOpDmx(artnet.bytes.data(), 0, static_cast<uint8_t>(i), levels);
        artnet.to.sin_family = AF_INET;
        artnet.to.sin_port = htons(ArtNet::kPort);
        artnet.to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        datagrams.push_back(artnet);

        Datagram e131;
        e131.bytes.resize(sAcn::kPacketSize);
        WriteE131Header(e131.bytes.data(), "Stagorin", sAcn::kPriority);
        FillE131(e131.bytes.data(), MakeRandomComponentId(generator), 0, static_cast<uint16_t>(i + 1), levels);
        e131.to.sin_family = AF_INET;
        e131.to.sin_port = htons(sAcn::kPort);
        e131.to.sin_addr.s_addr = htonl(E131MulticastHost(static_cast<uint16_t>(i + 1)));
        datagrams.push_back(e131);
    }
    return datagrams;
}

int LoopbackSocket()
{
    const int fd = ::socket(AF_INET, SOCK_DGRAM, 0);
    in_addr loopback{};
    loopback.s_addr = htonl(INADDR_LOOPBACK);
    ::setsockopt(fd, IPPROTO_IP, IP_MULTICAST_IF, &loopback, sizeof loopback);
    return fd;
}

void BM_PlainSendtoBaseline(benchmark::State& state)
{
    const int fd = LoopbackSocket();
    const std::vector<Datagram> datagrams = PeriodDatagrams();
    int64_t failed = 0;
    for (auto _ : state) {
        for (const Datagram& d : datagrams)
            if (::sendto(fd, d.bytes.data(), d.bytes.size(), 0, reinterpret_cast<const sockaddr*>(&d.to), sizeof d.to) < 0)
                ++failed;
    }
    ::close(fd);
    if (failed)
        state.SkipWithError("sendto failed");
}
BENCHMARK(BM_PlainSendtoBaseline)->Unit(benchmark::kMicrosecond);

// The same 128 datagrams handed to the kernel by one sendmmsg on one
// socket: the floor of a period sent in one call. Argument 1: the socket
// sends whole, as the parts' sockets do; 0: as the system chooses, each
// datagram numbered.
void BM_PlainSendmmsgBaseline(benchmark::State& state)
{
    const int fd = LoopbackSocket();
    if (state.range(0) == 1 && !SendWholeDatagrams(fd))
        state.SkipWithError("the socket does not send whole");
    state.SetLabel(state.range(0) == 1 ? "whole" : "numbered");
    std::vector<Datagram> datagrams = PeriodDatagrams();
    std::vector<iovec> pieces(datagrams.size());
    std::vector<mmsghdr> messages(datagrams.size());
    for (size_t i = 0; i < datagrams.size(); ++i) {
        pieces[i].iov_base = datagrams[i].bytes.data();
        pieces[i].iov_len = datagrams[i].bytes.size();
        messages[i].msg_hdr.msg_name = &datagrams[i].to;
        messages[i].msg_hdr.msg_namelen = sizeof datagrams[i].to;
        messages[i].msg_hdr.msg_iov = &pieces[i];
        messages[i].msg_hdr.msg_iovlen = 1;
    }
    int64_t failed = 0;
    for (auto _ : state) {
        const int sent = ::sendmmsg(fd, messages.data(), static_cast<unsigned>(messages.size()), 0);
        if (sent != static_cast<int>(messages.size()))
            ++failed;
    }
    ::close(fd);
    if (failed)
        state.SkipWithError("sendmmsg failed");
}
BENCHMARK(BM_PlainSendmmsgBaseline)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

bool EnterPrivateNetwork()
{
    if (::unshare(CLONE_NEWNET) != 0)
        return false;
    return std::system("ip link set lo up && ip link set lo multicast on && "
                       "ip route add 224.0.0.0/4 dev lo src 127.0.0.1") == 0;
}

} // namespace

int main(int argc, char** argv)
{
    if (!EnterPrivateNetwork()) {
        std::fprintf(stderr, "This benchmark needs a network namespace of its own (run it as root or under "
                             "unshare -n with multicast routed to lo); nothing was sent.\n");
        return 1;
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
