#pragma once
// Helpers of the network tests: a log that keeps its lines, a plain BSD
// socket on loopback to talk to the parts, and waiting for a condition.
#include "engine/universes/UniverseSnapshotStore.h"
#include "support/RunCommand.h"
#include "utils/log/LogMessage.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <sched.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstring>
#include <memory>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace nettest {

// Moves the calling thread into a network namespace of its own with only
// loopback up and multicast routed to it, so that tests run side by side
// never share a port and nothing they send can leave the machine. Threads
// and processes started afterwards from this thread live there too. False
// when the system refuses (no right to make namespaces).
inline bool EnterPrivateNetwork()
{
    if (::unshare(CLONE_NEWNET) != 0)
        return false;
    return RunCommand(std::string("ip link set lo up && ip link set lo multicast on && "
                                  "ip route add 224.0.0.0/4 dev lo src 127.0.0.1"));
}

struct LogLine
{
    std::string source;
    std::string text;
    int level;
};

// Collects every log line while it lives.
class CapturedLog
{
public:
    CapturedLog()
    {
        Clear();
        SetLogSink(&Sink);
    }
    ~CapturedLog() { SetLogSink(nullptr); }

    std::vector<LogLine> Lines() const
    {
        std::lock_guard<std::mutex> lock(Mutex());
        return Store();
    }
    // Lines of the source whose text begins with the prefix.
    std::vector<LogLine> Find(const std::string& source, const std::string& prefix) const
    {
        std::vector<LogLine> found;
        for (const LogLine& line : Lines())
            if (line.source == source && line.text.rfind(prefix, 0) == 0)
                found.push_back(line);
        return found;
    }
    static void Clear()
    {
        std::lock_guard<std::mutex> lock(Mutex());
        Store().clear();
    }

private:
    static void Sink(const std::string& source, const std::string& text, int level)
    {
        std::lock_guard<std::mutex> lock(Mutex());
        Store().push_back({source, text, level});
    }
    static std::mutex& Mutex()
    {
        static std::mutex mutex;
        return mutex;
    }
    static std::vector<LogLine>& Store()
    {
        static std::vector<LogLine> lines;
        return lines;
    }
};

// Polls the condition every millisecond for at most the time given.
inline bool WaitFor(const std::function<bool()>& condition, int milliseconds = 3000)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    while (std::chrono::steady_clock::now() < end) {
        if (condition())
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return condition();
}

// A UDP socket bound on all interfaces (port 0: the system's choice).
class TestSocket
{
public:
    explicit TestSocket(uint16_t port = 0)
    {
        m_fd = ::socket(AF_INET, SOCK_DGRAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(port);
        address.sin_addr.s_addr = htonl(INADDR_ANY);
        m_bound = ::bind(m_fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
        timeval timeout{0, 200000};
        ::setsockopt(m_fd, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
    }
    ~TestSocket()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    TestSocket(const TestSocket&) = delete;
    TestSocket& operator=(const TestSocket&) = delete;

    bool IsBound() const { return m_bound; }
    uint16_t GetPort() const
    {
        sockaddr_in address{};
        socklen_t length = sizeof address;
        ::getsockname(m_fd, reinterpret_cast<sockaddr*>(&address), &length);
        return ntohs(address.sin_port);
    }
    bool SendTo(const std::vector<uint8_t>& bytes, uint16_t port, const char* host = "127.0.0.1") const
    {
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(port);
        ::inet_pton(AF_INET, host, &address.sin_addr);
        return ::sendto(m_fd, bytes.data(), bytes.size(), 0, reinterpret_cast<sockaddr*>(&address),
                        sizeof address) == static_cast<ssize_t>(bytes.size());
    }
    // One datagram, or an empty vector after the receive timeout.
    std::vector<uint8_t> Receive(uint16_t* fromPort = nullptr) const
    {
        std::vector<uint8_t> bytes(4096);
        sockaddr_in from{};
        socklen_t length = sizeof from;
        const ssize_t n = ::recvfrom(m_fd, bytes.data(), bytes.size(), 0, reinterpret_cast<sockaddr*>(&from), &length);
        bytes.resize(n > 0 ? static_cast<size_t>(n) : 0);
        if (fromPort)
            *fromPort = ntohs(from.sin_port);
        return bytes;
    }
    // One datagram, or an empty vector after the receive timeout, with the
    // moment the kernel took it in (by the system clock): a test thread
    // that is late to read does not make the datagram late.
    std::vector<uint8_t> ReceiveStamped(std::chrono::system_clock::time_point& arrived)
    {
        StampArrivals();
        std::vector<uint8_t> bytes(4096);
        iovec piece{bytes.data(), bytes.size()};
        alignas(cmsghdr) char control[CMSG_SPACE(sizeof(timespec))];
        msghdr message{};
        message.msg_iov = &piece;
        message.msg_iovlen = 1;
        message.msg_control = control;
        message.msg_controllen = sizeof control;
        const ssize_t n = ::recvmsg(m_fd, &message, 0);
        bytes.resize(n > 0 ? static_cast<size_t>(n) : 0);
        arrived = std::chrono::system_clock::now();
        for (cmsghdr* header = CMSG_FIRSTHDR(&message); n > 0 && header; header = CMSG_NXTHDR(&message, header)) {
            if (header->cmsg_level != SOL_SOCKET || header->cmsg_type != SCM_TIMESTAMPNS)
                continue;
            timespec stamp{};
            std::memcpy(&stamp, CMSG_DATA(header), sizeof stamp);
            arrived = std::chrono::system_clock::time_point(std::chrono::duration_cast<std::chrono::system_clock::duration>(
                std::chrono::seconds(stamp.tv_sec) + std::chrono::nanoseconds(stamp.tv_nsec)));
        }
        return bytes;
    }
    // From now on the kernel stamps each datagram as it arrives; one that
    // arrived before is stamped when it is read.
    bool StampArrivals()
    {
        if (!m_stamping) {
            const int on = 1;
            m_stamping = ::setsockopt(m_fd, SOL_SOCKET, SO_TIMESTAMPNS, &on, sizeof on) == 0;
        }
        return m_stamping;
    }
    // Receives what is sent to the multicast group on loopback.
    bool JoinGroup(const char* group)
    {
        ip_mreq request{};
        ::inet_pton(AF_INET, group, &request.imr_multiaddr);
        request.imr_interface.s_addr = htonl(INADDR_LOOPBACK);
        return ::setsockopt(m_fd, IPPROTO_IP, IP_ADD_MEMBERSHIP, &request, sizeof request) == 0;
    }
    void SetReceiveTimeout(int milliseconds)
    {
        timeval timeout{milliseconds / 1000, (milliseconds % 1000) * 1000};
        ::setsockopt(m_fd, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
    }

private:
    int m_fd = -1;
    bool m_bound = false;
    bool m_stamping = false;
};

// Publishes a snapshot to the store every 25 ms with nothing changed, as the
// engine's tick does while the desk rests. Change hands the next tick a
// change to make: that tick publishes it with the positions marked instead.
class RestingEngine
{
public:
    using Change = std::function<void(CUniverseSnapshot&)>;

    RestingEngine(std::shared_ptr<CUniverseSnapshotStore> store, const CUniverseSnapshot& snapshot)
        : m_store(std::move(store))
        , m_snapshot(snapshot)
        , m_thread([this] { Run(); })
    {
    }
    ~RestingEngine()
    {
        {
            std::lock_guard<std::mutex> lock(m_lock);
            m_stop = true;
        }
        m_woken.notify_all();
        m_thread.join();
    }
    RestingEngine(const RestingEngine&) = delete;
    RestingEngine& operator=(const RestingEngine&) = delete;

    // Returns once the change is published, with the moment it was (by the
    // system clock, as the kernel stamps datagrams).
    std::chrono::system_clock::time_point Publish(Change change, CUniverseSnapshotStore::Positions changed)
    {
        std::unique_lock<std::mutex> lock(m_lock);
        m_change = std::move(change);
        m_changed = changed;
        m_woken.wait(lock, [this] { return !m_change || m_stop; });
        return m_published;
    }

private:
    void Run()
    {
        auto next = std::chrono::steady_clock::now();
        std::unique_lock<std::mutex> lock(m_lock);
        while (!m_stop) {
            next += std::chrono::milliseconds(25);
            m_woken.wait_until(lock, next, [this] { return m_stop; });
            if (m_stop)
                break;
            if (m_change) {
                m_change(m_snapshot);
                m_published = std::chrono::system_clock::now();
                m_store->Publish(m_snapshot, m_changed);
                m_change = nullptr;
                m_woken.notify_all();
            } else {
                m_store->Publish(m_snapshot, CUniverseSnapshotStore::Positions());
            }
        }
    }

    std::shared_ptr<CUniverseSnapshotStore> m_store;
    CUniverseSnapshot m_snapshot;
    std::mutex m_lock;
    std::condition_variable m_woken;
    bool m_stop = false;
    Change m_change;
    CUniverseSnapshotStore::Positions m_changed;
    std::chrono::system_clock::time_point m_published;
    std::thread m_thread;
};

// Ticks as the engine does while the desk rests, every 25 ms: publishes the
// snapshot with nothing changed, then ends the senders' period (the call
// given, made right after the publication, as the engine's tick ends the
// Art-Net and sACN periods). Change hands the next tick a change to make.
// A stall holds one tick back, as a long tick or a show load holds the
// engine; the ticks then go on from there, none made up.
class TickingEngine
{
public:
    using Change = RestingEngine::Change;
    using SystemTime = std::chrono::system_clock::time_point;

    TickingEngine(std::shared_ptr<CUniverseSnapshotStore> store, const CUniverseSnapshot& snapshot,
                  std::function<void()> endPeriod)
        : m_store(std::move(store))
        , m_snapshot(snapshot)
        , m_endPeriod(std::move(endPeriod))
        , m_thread([this] { Run(); })
    {
    }
    ~TickingEngine()
    {
        {
            std::lock_guard<std::mutex> lock(m_lock);
            m_stop = true;
        }
        m_woken.notify_all();
        m_thread.join();
    }
    TickingEngine(const TickingEngine&) = delete;
    TickingEngine& operator=(const TickingEngine&) = delete;

    // Returns once a tick has published the change and ended the period,
    // with the moment the call that ends it returned (by the system clock,
    // as the kernel stamps datagrams).
    SystemTime Publish(Change change, CUniverseSnapshotStore::Positions changed)
    {
        std::unique_lock<std::mutex> lock(m_lock);
        m_change = std::move(change);
        m_changed = changed;
        m_woken.wait(lock, [this] { return !m_change || m_stop; });
        return m_ended;
    }
    // The tick due after `after` is held back `length` longer; returns at
    // once. StallSpan gives the time from the end of the tick before the
    // stall to the start of the tick after it, once that tick has come.
    void Stall(std::chrono::milliseconds after, std::chrono::milliseconds length)
    {
        std::lock_guard<std::mutex> lock(m_lock);
        m_stallAt = std::chrono::steady_clock::now() + after;
        m_stallLength = length;
        m_stalled = false;
    }
    bool StallSpan(SystemTime& from, SystemTime& to)
    {
        std::lock_guard<std::mutex> lock(m_lock);
        from = m_stallFrom;
        to = m_stallTo;
        return m_stalled;
    }

private:
    void Run()
    {
        auto next = std::chrono::steady_clock::now();
        SystemTime lastEnd = std::chrono::system_clock::now();
        std::unique_lock<std::mutex> lock(m_lock);
        while (!m_stop) {
            next += std::chrono::milliseconds(25);
            if (m_stallLength.count() > 0 && next >= m_stallAt) {
                next += m_stallLength;
                m_stallLength = std::chrono::milliseconds(0);
                m_stallFrom = lastEnd;
                m_woken.wait_until(lock, next, [this] { return m_stop; });
                m_stallTo = std::chrono::system_clock::now();
                m_stalled = true;
                continue;
            }
            m_woken.wait_until(lock, next, [this] { return m_stop; });
            if (m_stop)
                break;
            if (m_change) {
                m_change(m_snapshot);
                m_store->Publish(m_snapshot, m_changed);
                m_endPeriod();
                m_ended = std::chrono::system_clock::now();
                m_change = nullptr;
                m_woken.notify_all();
            } else {
                m_store->Publish(m_snapshot, CUniverseSnapshotStore::Positions());
                m_endPeriod();
            }
            lastEnd = std::chrono::system_clock::now();
        }
    }

    std::shared_ptr<CUniverseSnapshotStore> m_store;
    CUniverseSnapshot m_snapshot;
    std::function<void()> m_endPeriod;
    std::mutex m_lock;
    std::condition_variable m_woken;
    bool m_stop = false;
    Change m_change;
    CUniverseSnapshotStore::Positions m_changed;
    SystemTime m_ended;
    std::chrono::steady_clock::time_point m_stallAt;
    std::chrono::milliseconds m_stallLength{0};
    bool m_stalled = false;
    SystemTime m_stallFrom;
    SystemTime m_stallTo;
    std::thread m_thread;
};

// One datagram as the wire gave it, stamped by the kernel.
struct StampedDatagram
{
    std::vector<uint8_t> bytes;
    std::chrono::system_clock::time_point arrived;
};
// Every datagram the socket receives in the time given.
inline std::vector<StampedDatagram> ReceiveFor(TestSocket& socket, std::chrono::milliseconds span)
{
    std::vector<StampedDatagram> received;
    const auto end = std::chrono::steady_clock::now() + span;
    while (std::chrono::steady_clock::now() < end) {
        StampedDatagram datagram;
        datagram.bytes = socket.ReceiveStamped(datagram.arrived);
        if (!datagram.bytes.empty())
            received.push_back(std::move(datagram));
    }
    return received;
}

// What one universe's datagrams on the wire show, in the order they came.
struct SUniverseWire
{
    int count = 0;
    // The longest time between two of them.
    std::chrono::system_clock::duration longestGap{};
    // Two in a row whose sequence numbers do not follow one from the other
    // (a period sent twice or one skipped).
    int sequenceBreaks = 0;
    // How many came in the span asked about.
    int inSpan = 0;
};
inline SUniverseWire ReadUniverseWire(const std::vector<const StampedDatagram*>& datagrams,
                                      const std::function<uint8_t(const std::vector<uint8_t>&)>& sequenceOf,
                                      std::chrono::system_clock::time_point spanFrom,
                                      std::chrono::system_clock::time_point spanTo)
{
    SUniverseWire wire;
    for (std::size_t i = 0; i < datagrams.size(); ++i) {
        const StampedDatagram& datagram = *datagrams[i];
        ++wire.count;
        wire.inSpan += datagram.arrived >= spanFrom && datagram.arrived <= spanTo ? 1 : 0;
        if (i == 0)
            continue;
        const StampedDatagram& before = *datagrams[i - 1];
        wire.longestGap = std::max(wire.longestGap, datagram.arrived - before.arrived);
        if (sequenceOf(datagram.bytes) != static_cast<uint8_t>(sequenceOf(before.bytes) + 1))
            ++wire.sequenceBreaks;
    }
    return wire;
}

// One universe's datagrams, received from `receivedFrom` to `receivedTo`
// through a stall of the frames' maker from `stallFrom` to `stallTo`: one
// every period all along, never two periods apart, none skipped or sent twice.
inline void ExpectEveryPeriodThroughTheStall(const std::vector<const StampedDatagram*>& datagrams,
                                             const std::function<uint8_t(const std::vector<uint8_t>&)>& sequenceOf,
                                             std::chrono::system_clock::time_point receivedFrom,
                                             std::chrono::system_clock::time_point receivedTo,
                                             std::chrono::system_clock::time_point stallFrom,
                                             std::chrono::system_clock::time_point stallTo)
{
    using std::chrono::milliseconds;
    const SUniverseWire wire = ReadUniverseWire(datagrams, sequenceOf, stallFrom, stallTo);
    // A real clock on a loaded machine: a thread held back past a period
    // costs an end (a tenth of them at most), and where the engine hands
    // the periods to the beat and takes them back, the beat may come in a
    // period behind the engine's frames and leave a period ahead of them;
    // with the period the span cuts, three ends above its whole periods.
    // The exact rule is the simulated clock's to check.
    const auto expectAbout = [](int ends, int wholePeriods) {
        EXPECT_GE(ends, wholePeriods - 2 - wholePeriods / 10);
        EXPECT_LE(ends, wholePeriods + 3);
    };
    // The socket also held what came before.
    const int wholePeriods = static_cast<int>((receivedTo - receivedFrom) / milliseconds(25));
    expectAbout(ReadUniverseWire(datagrams, sequenceOf, receivedFrom, receivedTo).inSpan, wholePeriods);
    expectAbout(wire.inSpan, static_cast<int>((stallTo - stallFrom) / milliseconds(25)));
    EXPECT_LT(wire.longestGap, milliseconds(50));
    EXPECT_EQ(wire.sequenceBreaks, 0);
}

// Rests the engine for 600 ms, then has it publish new levels for universe 1
// (`levelsOf` the change's number), `changes` times over. The first datagram
// the socket reads that `carries` the new levels is the change; `check`
// compares it whole. Each is on the wire within 50 ms of its frame; how many
// were within 8 ms, and before the next frame was due, is given back.
// With a TickingEngine, the moment given back is when the tick's call that
// ends the period returned: a datagram stamped before it went out in the tick.
struct SChangesAfterRest
{
    int atOnce = 0;
    int beforeTheNextFrame = 0;
    int inTheTick = 0;
};
using DatagramBytes = std::vector<uint8_t>;
template <class Engine>
SChangesAfterRest ChangesAfterRest(Engine& engine, TestSocket& socket, int changes,
                                          const std::function<DatagramBytes(int)>& levelsOf,
                                          const std::function<bool(const DatagramBytes&, const DatagramBytes&)>& carries,
                                          const std::function<void(const DatagramBytes&, const DatagramBytes&)>& check)
{
    SChangesAfterRest counts;
    for (int i = 0; i < changes; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(600));
        const DatagramBytes levels = levelsOf(i);
        const auto published = engine.Publish(
            [&](CUniverseSnapshot& resting) { std::copy(levels.begin(), levels.end(), resting.universes[1].levels.begin()); },
            CUniverseSnapshotStore::Positions().set(1));
        // The datagrams of the rest are read past.
        std::chrono::system_clock::time_point arrived;
        DatagramBytes bytes;
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(3);
        while (std::chrono::steady_clock::now() < end) {
            bytes = socket.ReceiveStamped(arrived);
            if (carries(bytes, levels))
                break;
            bytes.clear();
        }
        check(bytes, levels);
        const auto after = arrived - published;
        EXPECT_LT(after, std::chrono::milliseconds(50)) << "change " << i;
        counts.atOnce += after < std::chrono::milliseconds(8) ? 1 : 0;
        counts.beforeTheNextFrame += after < std::chrono::milliseconds(25) ? 1 : 0;
        counts.inTheTick += arrived <= published ? 1 : 0;
    }
    return counts;
}

} // namespace nettest
