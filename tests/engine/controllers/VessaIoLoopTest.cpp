// The controllers' I/O thread with clients of its own: sockets on loopback
// that the tests write to, and deadlines the tests choose.
#include "engine/controllers/VessaIoClient.h"
#include "engine/controllers/VessaIoLoop.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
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

// A client with a socket on 127.0.0.1 and a fixed wait between deadlines.
// Each call is counted; a call before the client joined or after it left,
// or a deadline served early, is counted as a fault.
class CTestClient : public CVessaIoClient
{
public:
    explicit CTestClient(double wait, bool withSocket = true)
        : m_wait(wait)
        , m_withSocket(withSocket)
    {
    }
    ~CTestClient() override
    {
        if (m_socket >= 0)
            close(m_socket);
    }

    int OpenIo(double now, double& deadline) override
    {
        if (m_open.exchange(true) || m_left.load())
            ++m_faults;
        if (!m_withSocket)
            return -1;
        m_socket = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        if (m_socket < 0 || bind(m_socket, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
            getsockname(m_socket, reinterpret_cast<sockaddr*>(&address), &length) != 0)
            return -1;
        m_port.store(ntohs(address.sin_port));
        m_deadline = now + m_wait;
        deadline = m_deadline;
        return m_socket;
    }
    double HandleIoReadable(double now) override
    {
        Check();
        std::uint8_t byte = 0;
        while (recv(m_socket, &byte, sizeof byte, MSG_DONTWAIT) >= 0)
            ++m_datagrams;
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
    std::uint16_t GetPort() const { return m_port.load(); }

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
    const bool m_withSocket;
    int m_socket = -1;
    double m_deadline = 0.0; // I/O thread only
    std::atomic<bool> m_open{false};
    std::atomic<bool> m_left{false};
    std::atomic<std::uint16_t> m_port{0};
};

// Writes one-byte datagrams to loopback ports.
class CSender
{
public:
    CSender()
        : m_socket(socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0))
    {
    }
    ~CSender() { close(m_socket); }
    void Send(std::uint16_t port) const
    {
        sockaddr_in to{};
        to.sin_family = AF_INET;
        to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        to.sin_port = htons(port);
        const std::uint8_t byte = 1;
        sendto(m_socket, &byte, sizeof byte, MSG_DONTWAIT, reinterpret_cast<const sockaddr*>(&to), sizeof to);
    }

private:
    int m_socket;
};

TEST(VessaIoLoopTest, DeadlinesAreServedOnTimeAndNeverEarly)
{
    CVessaIoLoop loop;
    CTestClient fast(0.02);
    CTestClient slow(0.3);
    const double start = SteadySeconds();
    loop.Add(&fast);
    loop.Add(&slow);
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
    CSender sender;
    loop.Add(&client);
    ASSERT_TRUE(WaitUntil([&] { return client.GetPort() != 0; }));
    // A datagram every 20 ms keeps a deadline of 500 ms from coming.
    for (int i = 0; i < 20; ++i) {
        sender.Send(client.GetPort());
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

TEST(VessaIoLoopTest, ClientsComeAndGoWhileOthersAreServed)
{
    CVessaIoLoop loop;
    CSender sender;
    std::vector<std::unique_ptr<CTestClient>> staying;
    for (int i = 0; i < 4; ++i) {
        staying.push_back(std::make_unique<CTestClient>(0.05));
        loop.Add(staying.back().get());
    }
    ASSERT_TRUE(WaitUntil([&] { return loop.GetClientCount() == 4; }));
    std::atomic<bool> sending{true};
    std::thread traffic([&] {
        while (sending.load()) {
            for (const auto& client : staying)
                sender.Send(client->GetPort());
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    });

    // Fifty clients join and leave one after another, each served while it
    // is joined and never after Remove returned.
    for (int round = 0; round < 50; ++round) {
        CTestClient passing(0.001);
        loop.Add(&passing);
        ASSERT_TRUE(WaitUntil([&] { return passing.m_deadlines.load() >= 2; })) << round;
        loop.Remove(&passing);
        passing.Leave();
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
    // The thread ends with its last client and starts again with a new one.
    EXPECT_FALSE(loop.IsRunning());
    EXPECT_EQ(loop.GetClientCount(), 0u);
    CTestClient again(0.01);
    loop.Add(&again);
    EXPECT_TRUE(loop.IsRunning());
    ASSERT_TRUE(WaitUntil([&] { return again.m_deadlines.load() >= 1; }));
    loop.Remove(&again);
    again.Leave();
    EXPECT_EQ(again.m_faults.load(), 0);
}

TEST(VessaIoLoopTest, StopsWhileDatagramsArrive)
{
    for (int round = 0; round < 5; ++round) {
        CVessaIoLoop loop;
        std::vector<std::unique_ptr<CTestClient>> clients;
        for (int i = 0; i < 16; ++i) {
            clients.push_back(std::make_unique<CTestClient>(0.005));
            loop.Add(clients.back().get());
        }
        ASSERT_TRUE(WaitUntil([&] {
            for (const auto& client : clients)
                if (client->GetPort() == 0)
                    return false;
            return true;
        }));
        std::vector<std::uint16_t> ports;
        for (const auto& client : clients)
            ports.push_back(client->GetPort());
        std::atomic<bool> sending{true};
        std::vector<std::thread> senders;
        for (int s = 0; s < 2; ++s)
            senders.emplace_back([&sending, ports] {
                CSender sender;
                while (sending.load())
                    for (const std::uint16_t port : ports)
                        sender.Send(port);
            });
        ASSERT_TRUE(WaitUntil([&] { return clients.back()->m_datagrams.load() > 100; }));
        // Every client leaves while the datagrams still come; the sockets are
        // closed (by the clients' destructors) while they do.
        for (const auto& client : clients) {
            loop.Remove(client.get());
            client->Leave();
        }
        EXPECT_FALSE(loop.IsRunning());
        clients.clear();
        sending.store(false);
        for (std::thread& sender : senders)
            sender.join();
    }
}

TEST(VessaIoLoopTest, AClientWithoutASocketIsNeverCalled)
{
    CVessaIoLoop loop;
    CTestClient none(0.001, false);
    CTestClient served(0.01);
    loop.Add(&none);
    loop.Add(&served);
    ASSERT_TRUE(WaitUntil([&] { return served.m_deadlines.load() >= 3; }));
    EXPECT_EQ(loop.GetClientCount(), 2u);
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
    CTestClient client(0.01);
    {
        CVessaIoLoop loop;
        loop.Add(&client);
        ASSERT_TRUE(WaitUntil([&] { return client.m_deadlines.load() >= 1; }));
    }
    const int served = client.m_deadlines.load();
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    EXPECT_EQ(client.m_deadlines.load(), served);
}

} // namespace
