#include "NetworkTestSupport.h"

#include "engine/network/BaseUdpServer.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

using namespace nettest;

namespace {

// Counts its hooks; every datagram's first byte is kept in order.
class CountingServer : public CBaseUdpServer
{
public:
    ~CountingServer() override { Run(false); }

    std::atomic<int> opens{0};
    std::atomic<int> opensRunning{0};
    std::atomic<int> closes{0};
    std::atomic<int> periods{0};
    std::atomic<int> packets{0};
    std::atomic<int> periodsAtLastPacket{-1};

protected:
    void OnOpen() override
    {
        ++opens;
        if (GetState() == kRunning)
            ++opensRunning;
    }
    void OnClose() override { ++closes; }
    void OnPeriod() override { ++periods; }
    void OnPacket(UDPpacket*) override
    {
        ++packets;
        periodsAtLastPacket = periods.load();
    }
};

// Keeps the first byte of every datagram it hears; ignores its own output
// when told to.
class HearingServer : public CBaseUdpServer
{
public:
    explicit HearingServer(bool ignoreOwn) : m_ignoreOwn(ignoreOwn) {}
    ~HearingServer() override { Run(false); }

    std::vector<uint8_t> Heard() const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_heard;
    }

protected:
    bool IgnoresOwnOutput() const override { return m_ignoreOwn; }
    void OnPacket(UDPpacket* packet) override
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_heard.push_back(packet->len > 0 ? packet->data[0] : 0);
    }

private:
    const bool m_ignoreOwn;
    mutable std::mutex m_mutex;
    std::vector<uint8_t> m_heard;
};

// A packet of one byte to the address and port.
struct OneByte
{
    OneByte(const char* host, uint16_t port, uint8_t byte) : packet(SDLNet_AllocPacket(16))
    {
        SDLNet_ResolveHost(&packet->address, host, port);
        packet->data[0] = byte;
        packet->len = 1;
    }
    ~OneByte() { SDLNet_FreePacket(packet); }
    OneByte(const OneByte&) = delete;
    OneByte& operator=(const OneByte&) = delete;
    UDPpacket* packet;
};

class BaseUdpServer : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!EnterPrivateNetwork())
            GTEST_SKIP() << "no private network namespace";
    }
    CapturedLog log;
};

TEST_F(BaseUdpServer, RateSetsThePeriodInWholeMilliseconds)
{
    struct Case {
        uint16_t rate;
        uint16_t period;
        uint16_t returned;
    };
    const Case cases[] = {{40, 25, 25}, {3, 333, 333}, {2000, 333, 0}, {1000, 1, 1}, {1, 1000, 1000}};
    CBaseUdpServer server;
    EXPECT_EQ(server.GetPeriod(), 1000);
    for (const Case& c : cases) {
        EXPECT_EQ(server.SetRate(c.rate), c.returned) << c.rate;
        EXPECT_EQ(server.GetPeriod(), c.period) << c.rate;
    }
}

TEST_F(BaseUdpServer, StartsClosedAndStoresAPortWhileNotRunning)
{
    CBaseUdpServer server;
    EXPECT_EQ(server.GetState(), CBaseUdpServer::kClosed);
    EXPECT_EQ(server.GetPort(), 0);
    EXPECT_EQ(server.GetOwnAddress(), CBaseUdpServer::kNoAddress);
    server.SetPort(0);
    EXPECT_EQ(server.GetPort(), 0);
    server.SetPort(7100);
    EXPECT_EQ(server.GetPort(), 7100);
    EXPECT_EQ(server.GetState(), CBaseUdpServer::kClosed);
    // Stopping a server that never ran returns at once.
    server.Run(false);
    EXPECT_FALSE(server.IsThreadRunning());
}

TEST_F(BaseUdpServer, OpensReportsItsAddressAndReopensOnANewPort)
{
    CountingServer server;
    server.SetRate(40);
    server.SetPort(7101);
    server.SetBindAddressText("127.0.0.1");
    server.Run(true);
    server.Run(true); // one thread only
    ASSERT_TRUE(WaitFor([&] { return server.GetState() == CBaseUdpServer::kRunning; }));
    EXPECT_EQ(server.GetOwnAddress(), 0x7F000001u);
    ASSERT_EQ(log.Find("CBaseUdpServer", "Using IP: 127.0.0.1 port: 7101").size(), 1u);
    EXPECT_EQ(log.Find("CBaseUdpServer", "Using IP: ").front().level, 1);
    EXPECT_EQ(server.opensRunning.load(), 1);

    // Periods run while nothing arrives.
    ASSERT_TRUE(WaitFor([&] { return server.periods.load() >= 4; }));

    TestSocket peer;
    ASSERT_TRUE(peer.SendTo({1, 2, 3}, 7101));
    ASSERT_TRUE(WaitFor([&] { return server.packets.load() == 1; }));

    server.SetPort(7101); // the same port: nothing
    server.SetPort(0);
    EXPECT_EQ(server.closes.load(), 0);

    server.SetPort(7102);
    ASSERT_TRUE(WaitFor([&] { return server.opensRunning.load() == 2; }));
    EXPECT_EQ(server.closes.load(), 1);
    EXPECT_EQ(server.GetPort(), 7102);
    EXPECT_EQ(log.Find("CBaseUdpServer", "Using IP: 127.0.0.1 port: 7102").size(), 1u);
    ASSERT_TRUE(peer.SendTo({4}, 7102));
    ASSERT_TRUE(WaitFor([&] { return server.packets.load() == 2; }));

    server.Run(false);
    EXPECT_EQ(server.GetState(), CBaseUdpServer::kClosed);
    EXPECT_EQ(server.GetOwnAddress(), CBaseUdpServer::kNoAddress);
    EXPECT_EQ(server.closes.load(), 2);

    // A stopped server starts again on a fresh socket.
    server.Run(true);
    ASSERT_TRUE(WaitFor([&] { return server.opensRunning.load() == 3; }));
}

TEST_F(BaseUdpServer, AnEmptyBindTextTakesTheFirstLocalAddress)
{
    CountingServer server;
    server.SetRate(40);
    server.SetPort(7103);
    server.SetLocalAddresses({});
    server.Run(true);
    ASSERT_TRUE(WaitFor([&] { return server.GetState() == CBaseUdpServer::kRunning; }));
    EXPECT_EQ(log.Find("CBaseUdpServer", "Using IP: 0.0.0.0 port: 7103").size(), 1u);
    server.Run(false);

    CIpAddress local;
    ASSERT_TRUE(local.Parse("127.0.0.1"));
    server.SetLocalAddresses({local});
    server.Run(true);
    ASSERT_TRUE(WaitFor([&] { return server.GetState() == CBaseUdpServer::kRunning; }));
    EXPECT_EQ(log.Find("CBaseUdpServer", "Using IP: 127.0.0.1 port: 7103").size(), 1u);
}

TEST_F(BaseUdpServer, ABindAddressNoInterfaceHasIsReportedOnce)
{
    CIpAddress local;
    ASSERT_TRUE(local.Parse("127.0.0.1"));
    struct Case
    {
        const char* bind;
        std::vector<CIpAddress> locals;
        bool reported;
    };
    CIpAddress other;
    ASSERT_TRUE(other.Parse("10.1.2.3"));
    const Case cases[] = {
        {"10.1.2.3", {local}, true},
        {"10.1.2.3", {local, other}, false},
        {"127.0.0.2", {local}, false},
        {"0.0.0.0", {local}, false},
        // Without the machine's own list there is nothing to tell it by.
        {"10.1.2.3", {}, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.bind) + " with " + std::to_string(c.locals.size()) + " local addresses");
        log.Clear();
        CountingServer server;
        server.SetRate(40);
        server.SetPort(7105);
        server.SetBindAddressText(c.bind);
        server.SetLocalAddresses(c.locals);
        server.Run(true);
        ASSERT_TRUE(WaitFor([&] { return server.opens.load() == 1; }));
        const auto lines = log.Find("CBaseUdpServer", std::string("IP: ") + c.bind + " is not an address of this machine");
        ASSERT_EQ(lines.size(), c.reported ? 1u : 0u);
        if (c.reported)
        {
            EXPECT_EQ(lines.front().level, 2);
        }
    }
}

TEST_F(BaseUdpServer, ATakenPortFallsBackToOneTheSystemChooses)
{
    TestSocket blocker(6454);
    ASSERT_TRUE(blocker.IsBound());
    CountingServer server;
    server.SetRate(40);
    server.SetPort(6454);
    server.SetBindAddressText("127.0.0.1");
    server.Run(true);
    ASSERT_TRUE(WaitFor([&] { return server.GetState() == CBaseUdpServer::kRunning; }));
    const uint16_t chosen = server.GetPort();
    EXPECT_NE(chosen, 6454);
    EXPECT_NE(chosen, 0);
    const auto lines = log.Find("CBaseUdpServer", "Can't open port ");
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines.front().text, "Can't open port 6454, using " + std::to_string(chosen));
    EXPECT_EQ(lines.front().level, 1);
    EXPECT_EQ(log.Find("CBaseUdpServer", "Using IP: 127.0.0.1 port: " + std::to_string(chosen)).size(), 1u);

    TestSocket peer;
    ASSERT_TRUE(peer.SendTo({9}, chosen));
    ASSERT_TRUE(WaitFor([&] { return server.packets.load() == 1; }));
}

TEST_F(BaseUdpServer, ABindTextThatDoesNotResolveEndsClosed)
{
    CountingServer server;
    server.SetRate(40);
    server.SetPort(7104);
    server.SetBindAddressText("no such host");
    server.Run(true);
    ASSERT_TRUE(WaitFor([&] { return server.opens.load() == 1; }));
    ASSERT_TRUE(WaitFor([&] { return server.GetState() == CBaseUdpServer::kClosed; }));
    EXPECT_EQ(server.opensRunning.load(), 0);
    EXPECT_EQ(server.GetOwnAddress(), CBaseUdpServer::kNoAddress);
    EXPECT_TRUE(log.Find("CBaseUdpServer", "Using IP: ").empty());

    UDPpacket* packet = SDLNet_AllocPacket(16);
    ASSERT_NE(packet, nullptr);
    SDLNet_ResolveHost(&packet->address, "127.0.0.1", 7199);
    packet->len = 1;
    EXPECT_FALSE(server.Send(packet));
    SDLNet_FreePacket(packet);
}

TEST_F(BaseUdpServer, AFloodIsHandedOverAHundredAtATimeAndNoneIsLost)
{
    CountingServer server;
    server.SetRate(4); // a long period: the flood arrives within one
    server.SetPort(7105);
    server.SetBindAddressText("127.0.0.1");
    server.Run(true);
    ASSERT_TRUE(WaitFor([&] { return server.GetState() == CBaseUdpServer::kRunning; }));
    TestSocket peer;
    for (int i = 0; i < 150; ++i)
        ASSERT_TRUE(peer.SendTo({static_cast<uint8_t>(i)}, 7105));
    ASSERT_TRUE(WaitFor([&] { return server.packets.load() == 150; }));
}

TEST_F(BaseUdpServer, SendGoesOutOnlyWhileTheSocketIsOpen)
{
    CountingServer server;
    server.SetRate(40);
    server.SetPort(7106);
    server.SetBindAddressText("127.0.0.1");
    TestSocket peer;
    UDPpacket* packet = SDLNet_AllocPacket(16);
    ASSERT_NE(packet, nullptr);
    ASSERT_EQ(SDLNet_ResolveHost(&packet->address, "127.0.0.1", peer.GetPort()), 0);
    packet->data[0] = 42;
    packet->len = 1;
    EXPECT_FALSE(server.Send(packet));
    server.Run(true);
    ASSERT_TRUE(WaitFor([&] { return server.GetState() == CBaseUdpServer::kRunning; }));
    ASSERT_TRUE(server.Send(packet));
    uint16_t from = 0;
    EXPECT_EQ(peer.Receive(&from), std::vector<uint8_t>{42});
    EXPECT_EQ(from, 7106);
    server.Run(false);
    EXPECT_FALSE(server.Send(packet));
    SDLNet_FreePacket(packet);
}

TEST_F(BaseUdpServer, OwnOutputIsDroppedBeforeTheServerHearsItWhenItAsks)
{
    // The server's own datagrams go out first and a peer's last: datagrams
    // queue in order, so when the peer's byte is heard anything of the
    // server's own that passed would have been heard before it.
    ASSERT_TRUE(RunCommand("ip addr add 10.1.2.3/32 dev lo"));
    CIpAddress local;
    ASSERT_TRUE(local.Parse("10.1.2.3"));
    struct Case
    {
        const char* name;
        bool ignoreOwn;
        const char* ownTo;
        std::vector<CIpAddress> locals;
        std::vector<uint8_t> heard;
    };
    const Case cases[] = {
        {"to 127.0.0.1, ignored", true, "127.0.0.1", {}, {9}},
        {"to another loopback address, ignored", true, "127.0.0.2", {}, {9}},
        {"from a local address of the machine, ignored", true, "10.1.2.3", {local}, {9}},
        // Only the loopback network and the listed addresses count as own.
        {"from an address not listed as local, heard", true, "10.1.2.3", {}, {1, 9}},
        {"a server that does not ask hears itself", false, "127.0.0.1", {}, {1, 9}},
    };
    uint16_t port = 7110;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HearingServer server(c.ignoreOwn);
        server.SetRate(40);
        server.SetPort(++port);
        server.SetBindAddressText("0.0.0.0");
        server.SetLocalAddresses(c.locals);
        server.Run(true);
        ASSERT_TRUE(WaitFor([&] { return server.GetState() == CBaseUdpServer::kRunning; }));
        EXPECT_EQ(server.IsOwnOutputFiltered(), c.ignoreOwn);
        OneByte own(c.ownTo, port, 1);
        ASSERT_TRUE(server.Send(own.packet));
        // A peer on the same address but another port is always heard.
        TestSocket peer;
        ASSERT_TRUE(peer.SendTo({9}, port, c.ownTo));
        ASSERT_TRUE(WaitFor([&] { return !server.Heard().empty() && server.Heard().back() == 9; }));
        EXPECT_EQ(server.Heard(), c.heard);
    }
}

TEST_F(BaseUdpServer, SendManySendsEveryPacketInOrderOnlyWhileOpen)
{
    TestSocket peer;
    peer.SetReceiveTimeout(2000);
    // More than go out in one system call.
    constexpr int kCount = 70;
    std::vector<std::unique_ptr<OneByte>> packets;
    std::vector<UDPpacket*> list;
    for (int i = 0; i < kCount; ++i) {
        packets.push_back(std::make_unique<OneByte>("127.0.0.1", peer.GetPort(), static_cast<uint8_t>(i)));
        list.push_back(packets.back()->packet);
    }
    CountingServer server;
    server.SetRate(40);
    server.SetPort(7120);
    server.SetBindAddressText("127.0.0.1");
    EXPECT_EQ(server.SendMany(list.data(), kCount), 0);
    server.Run(true);
    ASSERT_TRUE(WaitFor([&] { return server.GetState() == CBaseUdpServer::kRunning; }));
    EXPECT_EQ(server.SendMany(list.data(), 0), 0);
    ASSERT_EQ(server.SendMany(list.data(), kCount), kCount);
    for (int i = 0; i < kCount; ++i) {
        uint16_t from = 0;
        ASSERT_EQ(peer.Receive(&from), std::vector<uint8_t>{static_cast<uint8_t>(i)}) << i;
        EXPECT_EQ(from, 7120);
        EXPECT_EQ(list[static_cast<size_t>(i)]->status, 1);
    }
    // A missing packet ends the list.
    list[3] = nullptr;
    EXPECT_EQ(server.SendMany(list.data(), kCount), 3);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(peer.Receive(), std::vector<uint8_t>{static_cast<uint8_t>(i)});
    server.Run(false);
    EXPECT_EQ(server.SendMany(list.data(), 3), 0);
}

} // namespace
