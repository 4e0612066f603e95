// The controllers' I/O thread with clients of its own: peers on loopback
// that write to its socket, and deadlines the tests choose.
#include "engine/controllers/VessaIoClient.h"
#include "engine/controllers/VessaIoLoop.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

namespace {

double SteadySeconds()
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

bool WaitUntil(const std::function<bool()>& done, double seconds = 2.0)
{
    const double end = SteadySeconds() + seconds;
    while (SteadySeconds() < end) {
        if (done())
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return done();
}

// A UDP socket on a loopback address standing for a controller: what it
// sends reaches the loop's shared socket from its own address and port.
class CPeer
{
public:
    explicit CPeer(std::uint32_t address = INADDR_LOOPBACK, std::uint16_t port = 0)
        : m_socket(socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0))
    {
        sockaddr_in bound{};
        bound.sin_family = AF_INET;
        bound.sin_addr.s_addr = htonl(address);
        bound.sin_port = htons(port);
        socklen_t length = sizeof bound;
        if (bind(m_socket, reinterpret_cast<sockaddr*>(&bound), sizeof bound) == 0 &&
            getsockname(m_socket, reinterpret_cast<sockaddr*>(&bound), &length) == 0) {
            m_address = address;
            m_port = ntohs(bound.sin_port);
        }
    }
    ~CPeer() { close(m_socket); }
    CPeer(const CPeer&) = delete;
    CPeer& operator=(const CPeer&) = delete;

    // One datagram of the bytes to the loop's socket.
    void Send(std::uint16_t loopPort, std::vector<std::uint8_t> bytes = {1}) const
    {
        sockaddr_in to{};
        to.sin_family = AF_INET;
        to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        to.sin_port = htons(loopPort);
        sendto(m_socket, bytes.data(), bytes.size(), MSG_DONTWAIT, reinterpret_cast<const sockaddr*>(&to),
               sizeof to);
    }
    // The next datagram that came, waiting at most a second; empty when none.
    std::vector<std::uint8_t> Receive() const
    {
        timeval wait{1, 0};
        setsockopt(m_socket, SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof wait);
        std::vector<std::uint8_t> bytes(64);
        const ssize_t got = recv(m_socket, bytes.data(), bytes.size(), 0);
        bytes.resize(got > 0 ? static_cast<std::size_t>(got) : 0);
        return bytes;
    }
    bool IsBound() const { return m_port != 0; }
    int GetSocket() const { return m_socket; }
    std::uint32_t GetAddress() const { return m_address; }
    std::uint16_t GetPort() const { return m_port; }

private:
    int m_socket;
    std::uint32_t m_address = 0;
    std::uint16_t m_port = 0;
};

// A client with a fixed wait between deadlines, served what its peer sends.
// Each call is counted; a call before the client joined or after it left,
// or a deadline served early, is counted as a fault.
class CTestClient : public CVessaIoClient
{
public:
    explicit CTestClient(double wait, bool served = true)
        : m_wait(wait)
        , m_served(served)
    {
    }

    bool OpenIo(int socket, double now, double& deadline) override
    {
        if (m_open.exchange(true) || m_left.load())
            ++m_faults;
        if (!m_served || socket < 0)
            return false;
        m_socket = socket;
        m_deadline = now + m_wait;
        deadline = m_deadline;
        return true;
    }
    double HandleIoDatagram(const std::uint8_t* bytes, std::size_t size, std::uint32_t fromAddress,
                            std::uint16_t fromPort, double now) override
    {
        Check();
        ++m_datagrams;
        {
            std::lock_guard<std::mutex> lock(m_lock);
            m_bytes.insert(m_bytes.end(), bytes, bytes + size);
            m_from.emplace_back(ntohl(fromAddress), ntohs(fromPort));
            m_readTimes.push_back(now);
        }
        if (m_answer) {
            // The answer goes back to the peer on the shared socket.
            sockaddr_in to{};
            to.sin_family = AF_INET;
            to.sin_addr.s_addr = fromAddress;
            to.sin_port = fromPort;
            if (!CVessaIoLoop::Send(m_socket, bytes, size, to, 0))
                ++m_faults;
        }
        ++m_reads;
        m_deadline = now + m_wait;
        return m_deadline;
    }
    double HandleIoDeadline(double now) override
    {
        Check();
        // Served no earlier than asked for.
        if (SteadySeconds() < m_deadline)
            ++m_early;
        ++m_deadlines;
        m_deadline = now + m_wait;
        return m_deadline;
    }

    // The test's side: the client has left (set right after Remove returns).
    void Leave() { m_left.store(true); }
    // The I/O thread has opened the client: from now on what its peer sends reaches it.
    bool IsOpen() const { return m_open.load(); }
    // Every datagram is sent back to where it came from.
    void AnswerEach() { m_answer = true; }
    bool IsIoPatient() const override { return m_patient.load(); }
    void SetPatient(bool patient) { m_patient.store(patient); }
    // The time the loop gave with each datagram: the same for all those of one read.
    std::vector<double> GetReadTimes() const
    {
        std::lock_guard<std::mutex> lock(m_lock);
        return m_readTimes;
    }
    // The bytes of every datagram served, in order, and where each came from.
    std::vector<std::uint8_t> GetBytes() const
    {
        std::lock_guard<std::mutex> lock(m_lock);
        return m_bytes;
    }
    std::vector<std::pair<std::uint32_t, std::uint16_t>> GetSenders() const
    {
        std::lock_guard<std::mutex> lock(m_lock);
        return m_from;
    }

    std::atomic<int> m_deadlines{0};
    std::atomic<int> m_reads{0};
    std::atomic<int> m_datagrams{0};
    std::atomic<int> m_early{0};
    std::atomic<int> m_faults{0};

private:
    void Check()
    {
        if (!m_open.load() || m_left.load())
            ++m_faults;
    }

    const double m_wait;
    const bool m_served;
    std::atomic<bool> m_answer{false};
    std::atomic<bool> m_patient{false};
    int m_socket = -1;         // I/O thread only
    double m_deadline = 0.0;   // I/O thread only
    std::atomic<bool> m_open{false};
    std::atomic<bool> m_left{false};
    mutable std::mutex m_lock;
    std::vector<std::uint8_t> m_bytes;
    std::vector<std::pair<std::uint32_t, std::uint16_t>> m_from;
    std::vector<double> m_readTimes;
};

// Joins the client to the loop as the client of the peer, and waits until
// the I/O thread has taken it in: a datagram that comes before then is
// nobody's and is dropped, as the loop drops any stranger's.
void Join(CVessaIoLoop& loop, CTestClient& client, const CPeer& peer)
{
    loop.Add(&client, peer.GetAddress(), peer.GetPort());
    EXPECT_TRUE(WaitUntil([&] { return client.IsOpen(); })) << "the client was never opened";
}

void CheckEachDatagramReachesTheClientOfItsSender(bool patient);
void CheckAnswersSentWhileServedAllLeaveInOrder(bool patient);

TEST(VessaIoLoopTest, DeadlinesAreServedOnTimeAndNeverEarly)
{
    CVessaIoLoop loop;
    CPeer fastPeer;
    CPeer slowPeer;
    CTestClient fast(0.02);
    CTestClient slow(0.3);
    const double start = SteadySeconds();
    Join(loop, fast, fastPeer);
    Join(loop, slow, slowPeer);
    ASSERT_TRUE(WaitUntil([&] { return slow.m_deadlines.load() >= 2; }));
    const double elapsed = SteadySeconds() - start;
    loop.Remove(&fast);
    loop.Remove(&slow);
    fast.Leave();
    slow.Leave();
    // Two slow deadlines take at least 0.6 s; the fast client's came every
    // 20 ms meanwhile (not fewer than half as many, never more).
    EXPECT_GE(elapsed, 0.6);
    const int fastCount = fast.m_deadlines.load();
    EXPECT_LE(fastCount, static_cast<int>(elapsed / 0.02) + 1);
    EXPECT_GE(fastCount, static_cast<int>(elapsed / 0.02 / 2));
    EXPECT_EQ(fast.m_early.load() + slow.m_early.load(), 0);
    EXPECT_EQ(fast.m_faults.load() + slow.m_faults.load(), 0);
    EXPECT_EQ(fast.m_reads.load() + slow.m_reads.load(), 0);
}

TEST(VessaIoLoopTest, ADatagramPutsTheDeadlineOff)
{
    CVessaIoLoop loop;
    CTestClient client(0.5);
    CPeer peer;
    Join(loop, client, peer);
    ASSERT_NE(loop.GetPort(), 0);
    // A datagram every 20 ms keeps a deadline of 500 ms from coming.
    for (int i = 0; i < 20; ++i) {
        peer.Send(loop.GetPort());
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    ASSERT_TRUE(WaitUntil([&] { return client.m_datagrams.load() == 20; }));
    EXPECT_EQ(client.m_deadlines.load(), 0);
    // Silence then brings it.
    ASSERT_TRUE(WaitUntil([&] { return client.m_deadlines.load() >= 1; }));
    loop.Remove(&client);
    client.Leave();
    EXPECT_EQ(client.m_faults.load(), 0);
    EXPECT_EQ(client.m_early.load(), 0);
}

// Datagrams from several peers arrive interleaved on the one socket: each
// reaches the client of the address and port it came from, in the order
// sent, and what comes from no client's peer (an address or a port no
// client has) reaches none; also when the clients are patient and the
// datagrams are gathered into fewer reads.
TEST(VessaIoLoopTest, EachDatagramReachesTheClientOfItsSender)
{
    for (const bool patient : {false, true}) {
        SCOPED_TRACE(patient ? "patient" : "impatient");
        CheckEachDatagramReachesTheClientOfItsSender(patient);
    }
}

void CheckEachDatagramReachesTheClientOfItsSender(bool patient)
{
    CVessaIoLoop loop;
    CPeer first(0x7F000001u);
    CPeer secondPort(0x7F000001u);
    CPeer otherAddress(0x7F000002u);
    // The same port as the first client's peer, on another address; and a
    // port of the first address that no client has.
    CPeer wrongAddress(0x7F000003u, first.GetPort());
    CPeer wrongPort(0x7F000001u);
    for (const CPeer* peer : {&first, &secondPort, &otherAddress, &wrongAddress, &wrongPort})
        ASSERT_TRUE(peer->IsBound());
    CTestClient a(1.0);
    CTestClient b(1.0);
    CTestClient c(1.0);
    for (CTestClient* client : {&a, &b, &c})
        client->SetPatient(patient);
    Join(loop, a, first);
    Join(loop, b, secondPort);
    Join(loop, c, otherAddress);
    ASSERT_TRUE(WaitUntil([&] { return loop.GetClientCount() == 3; }));

    struct SStep
    {
        const CPeer* peer;
        std::uint8_t byte;
    };
    const std::vector<SStep> steps = {
        {&first, 1},        {&secondPort, 2}, {&wrongAddress, 90}, {&otherAddress, 3},
        {&first, 4},        {&wrongPort, 91}, {&otherAddress, 5},  {&secondPort, 6},
        {&first, 7},        {&first, 8},      {&wrongAddress, 92}, {&secondPort, 9},
    };
    for (int round = 0; round < 20; ++round)
        for (const SStep& step : steps)
            step.peer->Send(loop.GetPort(), {step.byte, std::uint8_t(round)});
    ASSERT_TRUE(WaitUntil([&] { return a.m_datagrams.load() + b.m_datagrams.load() + c.m_datagrams.load() == 180; }));
    std::this_thread::sleep_for(std::chrono::milliseconds(20));

    const struct
    {
        CTestClient* client;
        const CPeer* peer;
        std::vector<std::uint8_t> bytes;
    } expected[] = {{&a, &first, {1, 4, 7, 8}}, {&b, &secondPort, {2, 6, 9}}, {&c, &otherAddress, {3, 5}}};
    for (const auto& row : expected) {
        std::vector<std::uint8_t> bytes;
        for (int round = 0; round < 20; ++round)
            for (const std::uint8_t byte : row.bytes) {
                bytes.push_back(byte);
                bytes.push_back(std::uint8_t(round));
            }
        EXPECT_EQ(row.client->GetBytes(), bytes) << int(row.bytes.front());
        for (const auto& [address, port] : row.client->GetSenders()) {
            EXPECT_EQ(address, row.peer->GetAddress());
            EXPECT_EQ(port, row.peer->GetPort());
        }
    }
    for (CTestClient* client : {&a, &b, &c}) {
        loop.Remove(client);
        client->Leave();
        EXPECT_EQ(client->m_faults.load(), 0);
    }
}

// Two clients of one peer both get its datagrams; the one that stays keeps
// getting them after the other left.
TEST(VessaIoLoopTest, ClientsOfOnePeerEachGetItsDatagrams)
{
    CVessaIoLoop loop;
    CPeer peer;
    CPeer keepAlive;
    CTestClient stays(1.0);
    CTestClient leaves(1.0);
    CTestClient other(1.0);
    Join(loop, stays, peer);
    Join(loop, leaves, peer);
    Join(loop, other, keepAlive);
    ASSERT_TRUE(WaitUntil([&] { return loop.GetClientCount() == 3; }));
    peer.Send(loop.GetPort(), {1});
    ASSERT_TRUE(WaitUntil([&] { return stays.m_datagrams.load() == 1 && leaves.m_datagrams.load() == 1; }));
    loop.Remove(&leaves);
    leaves.Leave();
    peer.Send(loop.GetPort(), {2});
    ASSERT_TRUE(WaitUntil([&] { return stays.m_datagrams.load() == 2; }));
    EXPECT_EQ(stays.GetBytes(), (std::vector<std::uint8_t>{1, 2}));
    EXPECT_EQ(leaves.GetBytes(), (std::vector<std::uint8_t>{1}));
    EXPECT_EQ(other.m_datagrams.load(), 0);
    for (CTestClient* client : {&stays, &other}) {
        loop.Remove(client);
        client->Leave();
    }
    EXPECT_EQ(stays.m_faults.load() + leaves.m_faults.load() + other.m_faults.load(), 0);
}

// What a client sends while it is served leaves with the wake-up's other
// datagrams: none is lost or reordered, also in bursts longer than what is
// kept before it leaves; a send from another thread leaves at once.
TEST(VessaIoLoopTest, AnswersSentWhileServedAllLeaveInOrder)
{
    for (const bool patient : {false, true}) {
        SCOPED_TRACE(patient ? "patient" : "impatient");
        CheckAnswersSentWhileServedAllLeaveInOrder(patient);
    }
}

void CheckAnswersSentWhileServedAllLeaveInOrder(bool patient)
{
    CVessaIoLoop loop;
    std::vector<std::unique_ptr<CPeer>> peers;
    std::vector<std::unique_ptr<CTestClient>> clients;
    for (int i = 0; i < 3; ++i) {
        peers.push_back(std::make_unique<CPeer>());
        clients.push_back(std::make_unique<CTestClient>(1.0));
        clients.back()->AnswerEach();
        clients.back()->SetPatient(patient);
        Join(loop, *clients.back(), *peers.back());
    }
    ASSERT_TRUE(WaitUntil([&] { return loop.GetClientCount() == 3; }));
    constexpr int kBurst = 150;
    for (int n = 0; n < kBurst; ++n)
        for (const auto& peer : peers)
            peer->Send(loop.GetPort(), {std::uint8_t(n), std::uint8_t(n >> 8)});
    for (std::size_t i = 0; i < peers.size(); ++i)
        for (int n = 0; n < kBurst; ++n)
            ASSERT_EQ(peers[i]->Receive(), (std::vector<std::uint8_t>{std::uint8_t(n), std::uint8_t(n >> 8)}))
                << i << " " << n;

    // Off the I/O thread a send leaves at once; without a socket it fails.
    CPeer listener;
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    to.sin_port = htons(listener.GetPort());
    const int socket = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    const std::uint8_t bytes[] = {7, 7, 7};
    EXPECT_TRUE(CVessaIoLoop::Send(socket, bytes, sizeof bytes, to, 0));
    EXPECT_EQ(listener.Receive(), (std::vector<std::uint8_t>{7, 7, 7}));
    EXPECT_FALSE(CVessaIoLoop::Send(-1, bytes, sizeof bytes, to, 0));
    close(socket);
    for (const auto& client : clients) {
        loop.Remove(client.get());
        client->Leave();
        EXPECT_EQ(client->m_faults.load(), 0);
    }
}

// A thread that sends to many controllers in one go (the engine's tick)
// keeps what it sends while a batch lives: nothing leaves before the
// outermost batch ends, then all of it in order, also more than is kept
// before a part leaves early; after the batch a send leaves at once again.
TEST(VessaIoLoopTest, ABatchSendsWhenItEnds)
{
    CPeer listener;
    CPeer other;
    ASSERT_TRUE(listener.IsBound() && other.IsBound());
    const auto to = [](const CPeer& peer) {
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        address.sin_port = htons(peer.GetPort());
        return address;
    };
    const int socket = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    ASSERT_GE(socket, 0);
    const auto pending = [](const CPeer& peer) {
        // A peer's socket is readable when a datagram waits.
        std::vector<std::uint8_t> bytes(8);
        return recv(peer.GetSocket(), bytes.data(), bytes.size(), MSG_DONTWAIT | MSG_PEEK) >= 0;
    };

    struct SCase
    {
        const char* name;
        int count;
    };
    const SCase cases[] = {{"a few", 3}, {"more than is kept", 400}};
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        {
            CVessaIoLoop::CSendBatch outer;
            {
                CVessaIoLoop::CSendBatch inner;
                for (int n = 0; n < c.count; ++n) {
                    const std::uint8_t bytes[] = {std::uint8_t(n), std::uint8_t(n >> 8)};
                    EXPECT_TRUE(CVessaIoLoop::Send(socket, bytes, sizeof bytes, to(n % 2 ? other : listener), 0));
                }
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
            // Only a batch too long to keep has sent a part of itself.
            if (c.count < 256) {
                EXPECT_FALSE(pending(listener));
                EXPECT_FALSE(pending(other));
            }
        }
        for (int n = 0; n < c.count; ++n) {
            const std::vector<std::uint8_t> expected = {std::uint8_t(n), std::uint8_t(n >> 8)};
            ASSERT_EQ((n % 2 ? other : listener).Receive(), expected) << n;
        }
    }
    const std::uint8_t bytes[] = {9};
    EXPECT_TRUE(CVessaIoLoop::Send(socket, bytes, sizeof bytes, to(listener), 0));
    EXPECT_EQ(listener.Receive(), (std::vector<std::uint8_t>{9}));
    close(socket);
}

TEST(VessaIoLoopTest, ClientsComeAndGoWhileOthersAreServed)
{
    CVessaIoLoop loop;
    std::vector<std::unique_ptr<CPeer>> peers;
    std::vector<std::unique_ptr<CTestClient>> staying;
    for (int i = 0; i < 4; ++i) {
        peers.push_back(std::make_unique<CPeer>());
        staying.push_back(std::make_unique<CTestClient>(0.05));
        Join(loop, *staying.back(), *peers.back());
    }
    ASSERT_TRUE(WaitUntil([&] { return loop.GetClientCount() == 4; }));
    const std::uint16_t loopPort = loop.GetPort();
    std::atomic<bool> sending{true};
    std::thread traffic([&] {
        while (sending.load()) {
            for (const auto& peer : peers)
                peer->Send(loopPort);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    });

    // Fifty clients join and leave one after another, each served while it
    // is joined and never after Remove returned.
    for (int round = 0; round < 50; ++round) {
        CPeer passingPeer;
        CTestClient passing(0.001);
        Join(loop, passing, passingPeer);
        // Sent until one arrives: what comes before the client joined reaches no one.
        ASSERT_TRUE(WaitUntil([&] {
            passingPeer.Send(loopPort);
            return passing.m_deadlines.load() >= 2 && passing.m_reads.load() >= 1;
        })) << round;
        loop.Remove(&passing);
        passing.Leave();
        passingPeer.Send(loopPort);
        const int served = passing.m_deadlines.load() + passing.m_reads.load();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
        EXPECT_EQ(passing.m_deadlines.load() + passing.m_reads.load(), served);
        EXPECT_EQ(passing.m_faults.load(), 0);
    }
    const int before = staying[0]->m_datagrams.load();
    ASSERT_TRUE(WaitUntil([&] { return staying[0]->m_datagrams.load() > before + 10; }));
    sending.store(false);
    traffic.join();
    EXPECT_TRUE(loop.IsRunning());
    for (const auto& client : staying) {
        loop.Remove(client.get());
        client->Leave();
        EXPECT_GT(client->m_datagrams.load(), 0);
        EXPECT_EQ(client->m_faults.load(), 0);
    }
    // The thread ends with its last client and its socket with it; both
    // start again with a new client.
    EXPECT_FALSE(loop.IsRunning());
    EXPECT_EQ(loop.GetClientCount(), 0u);
    EXPECT_EQ(loop.GetPort(), 0);
    CPeer againPeer;
    CTestClient again(0.01);
    Join(loop, again, againPeer);
    EXPECT_TRUE(loop.IsRunning());
    EXPECT_NE(loop.GetPort(), 0);
    ASSERT_TRUE(WaitUntil([&] { return again.m_deadlines.load() >= 1; }));
    loop.Remove(&again);
    again.Leave();
    EXPECT_EQ(again.m_faults.load(), 0);
}

TEST(VessaIoLoopTest, StopsWhileDatagramsArrive)
{
    for (int round = 0; round < 5; ++round) {
        CVessaIoLoop loop;
        std::vector<std::unique_ptr<CPeer>> peers;
        std::vector<std::unique_ptr<CTestClient>> clients;
        for (int i = 0; i < 16; ++i) {
            peers.push_back(std::make_unique<CPeer>());
            clients.push_back(std::make_unique<CTestClient>(0.005));
            clients.back()->AnswerEach();
            Join(loop, *clients.back(), *peers.back());
        }
        ASSERT_TRUE(WaitUntil([&] { return loop.GetClientCount() == 16; }));
        const std::uint16_t loopPort = loop.GetPort();
        std::atomic<bool> sending{true};
        std::vector<std::thread> senders;
        for (int s = 0; s < 2; ++s)
            senders.emplace_back([&sending, &peers, loopPort] {
                while (sending.load())
                    for (const auto& peer : peers)
                        peer->Send(loopPort);
            });
        ASSERT_TRUE(WaitUntil([&] { return clients.back()->m_datagrams.load() > 100; }));
        // Every client leaves while the datagrams still come and the clients
        // answer them; the socket is closed as the last one leaves.
        for (const auto& client : clients) {
            loop.Remove(client.get());
            client->Leave();
        }
        EXPECT_FALSE(loop.IsRunning());
        for (const auto& client : clients)
            EXPECT_EQ(client->m_faults.load(), 0);
        clients.clear();
        sending.store(false);
        for (std::thread& sender : senders)
            sender.join();
    }
}

TEST(VessaIoLoopTest, AClientThatCannotBeServedIsNeverCalled)
{
    CVessaIoLoop loop;
    CPeer nonePeer;
    CPeer servedPeer;
    CTestClient none(0.001, false);
    CTestClient served(0.01);
    Join(loop, none, nonePeer);
    Join(loop, served, servedPeer);
    ASSERT_TRUE(WaitUntil([&] { return served.m_deadlines.load() >= 3; }));
    nonePeer.Send(loop.GetPort());
    EXPECT_EQ(loop.GetClientCount(), 2u);
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    loop.Remove(&none);
    none.Leave();
    EXPECT_EQ(none.m_deadlines.load() + none.m_reads.load(), 0);
    EXPECT_EQ(loop.GetClientCount(), 1u);
    loop.Remove(&served);
    served.Leave();
    EXPECT_EQ(none.m_faults.load() + served.m_faults.load(), 0);
}

TEST(VessaIoLoopTest, ADestroyedLoopForgetsItsClients)
{
    CPeer peer;
    CTestClient client(0.01);
    {
        CVessaIoLoop loop;
        Join(loop, client, peer);
        ASSERT_TRUE(WaitUntil([&] { return client.m_deadlines.load() >= 1; }));
    }
    const int served = client.m_deadlines.load();
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    EXPECT_EQ(client.m_deadlines.load(), served);
}

// Rounds of three datagrams from two peers, 0.3 ms apart, the rounds 10 ms
// apart: while every client is patient no read of the socket follows the
// one before it sooner than the gathering time, and each round's last two
// datagrams mostly come in one read; one impatient client (that never
// hears anything itself) has them read as they come. Either way every
// datagram reaches its client, in the order sent.
TEST(VessaIoLoopGathering, RoundsAreReadTogetherOnlyWhileEveryClientIsPatient)
{
    struct SCase
    {
        const char* name;
        bool lastPatient;
        bool gathered;
    };
    const SCase cases[] = {{"every client patient", true, true}, {"one impatient client", false, false}};
    constexpr int kRounds = 20;
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        CVessaIoLoop loop;
        CPeer firstPeer, secondPeer, silentPeer;
        CTestClient first(1.0), second(1.0), silent(1.0);
        first.SetPatient(true);
        second.SetPatient(true);
        silent.SetPatient(c.lastPatient);
        Join(loop, first, firstPeer);
        Join(loop, second, secondPeer);
        Join(loop, silent, silentPeer);
        ASSERT_TRUE(WaitUntil([&] { return loop.GetClientCount() == 3; }));
        const std::uint64_t readsBefore = loop.GetReadCount();
        // A round whose last datagram left well within the gathering time of
        // its first can be read together; one whose sender lost its core
        // for longer cannot, whatever the loop does.
        std::vector<bool> inTime;
        for (int round = 0; round < kRounds; ++round) {
            const double start = SteadySeconds();
            firstPeer.Send(loop.GetPort(), {std::uint8_t(2 * round)});
            std::this_thread::sleep_for(std::chrono::microseconds(300));
            secondPeer.Send(loop.GetPort(), {std::uint8_t(round)});
            std::this_thread::sleep_for(std::chrono::microseconds(300));
            firstPeer.Send(loop.GetPort(), {std::uint8_t(2 * round + 1)});
            inTime.push_back(SteadySeconds() - start < CVessaIoLoop::kGatherSeconds * 0.75);
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        ASSERT_TRUE(WaitUntil([&] { return first.m_datagrams.load() == 2 * kRounds && second.m_datagrams.load() == kRounds; }));
        std::vector<std::uint8_t> firstBytes, secondBytes;
        for (int round = 0; round < kRounds; ++round) {
            firstBytes.insert(firstBytes.end(), {std::uint8_t(2 * round), std::uint8_t(2 * round + 1)});
            secondBytes.push_back(std::uint8_t(round));
        }
        EXPECT_EQ(first.GetBytes(), firstBytes);
        EXPECT_EQ(second.GetBytes(), secondBytes);
        EXPECT_EQ(silent.m_datagrams.load(), 0);

        // The reads' times, in order, and how often a round's last two came together.
        const std::vector<double> firstTimes = first.GetReadTimes();
        const std::vector<double> secondTimes = second.GetReadTimes();
        std::vector<double> reads(firstTimes.begin(), firstTimes.end());
        reads.insert(reads.end(), secondTimes.begin(), secondTimes.end());
        std::sort(reads.begin(), reads.end());
        reads.erase(std::unique(reads.begin(), reads.end()), reads.end());
        double closest = 1.0;
        for (std::size_t i = 1; i < reads.size(); ++i)
            closest = std::min(closest, reads[i] - reads[i - 1]);
        int together = 0;
        int rounds = 0;
        for (int round = 0; round < kRounds; ++round)
            if (inTime[std::size_t(round)]) {
                ++rounds;
                together += firstTimes[2 * round + 1] == secondTimes[round] ? 1 : 0;
            }
        EXPECT_EQ(loop.GetReadCount() - readsBefore, reads.size());
        if (c.gathered) {
            EXPECT_GE(closest, CVessaIoLoop::kGatherSeconds * 0.999);
            // Of the rounds sent in time, a reader that lost its core may
            // still miss a few.
            EXPECT_GE(together, rounds * 3 / 4) << "of " << rounds << " rounds sent in time";
        } else {
            EXPECT_LT(closest, CVessaIoLoop::kGatherSeconds);
        }
        for (CTestClient* client : {&first, &second, &silent}) {
            loop.Remove(client);
            client->Leave();
            EXPECT_EQ(client->m_faults.load(), 0);
        }
    }
}

// A client that joins or leaves while the others' datagrams are gathered is
// taken in or let go without waiting for a read: the command ends the wait.
TEST(VessaIoLoopGathering, ClientsJoinAndLeaveWhileDatagramsAreGathered)
{
    CVessaIoLoop loop;
    CPeer streamPeer;
    CTestClient stream(1.0);
    stream.SetPatient(true);
    Join(loop, stream, streamPeer);
    std::atomic<bool> sending{true};
    std::thread sender([&] {
        std::uint8_t n = 0;
        while (sending.load()) {
            streamPeer.Send(loop.GetPort(), {n++});
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
    });
    for (int i = 0; i < 20; ++i) {
        CPeer peer;
        CTestClient client(1.0);
        client.SetPatient(true);
        Join(loop, client, peer);
        peer.Send(loop.GetPort(), {std::uint8_t(i)});
        EXPECT_TRUE(WaitUntil([&] { return client.m_datagrams.load() == 1; }));
        loop.Remove(&client);
        client.Leave();
        EXPECT_EQ(client.GetBytes(), (std::vector<std::uint8_t>{std::uint8_t(i)}));
        EXPECT_EQ(client.m_faults.load(), 0);
    }
    sending.store(false);
    sender.join();
    loop.Remove(&stream);
    stream.Leave();
    // Every datagram of the stream came, in order.
    const std::vector<std::uint8_t> bytes = stream.GetBytes();
    ASSERT_FALSE(bytes.empty());
    for (std::size_t i = 0; i < bytes.size(); ++i)
        ASSERT_EQ(bytes[i], std::uint8_t(i)) << i;
    EXPECT_EQ(stream.m_faults.load(), 0);
}

} // namespace
