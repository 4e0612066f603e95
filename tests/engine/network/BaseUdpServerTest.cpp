#include "NetworkTestSupport.h"

#include "engine/network/BaseUdpServer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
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

// Sends a period's packets together from the test's thread; its own
// periods send nothing.
class BatchServer : public CountingServer
{
public:
    std::size_t SendAll(const std::vector<UDPpacket*>& packets)
    {
        return SendAllOnServerThread(packets.data(), packets.size());
    }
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
    // The server's thread calls its open hook just after it reports running.
    EXPECT_TRUE(WaitFor([&] { return server.opensRunning.load() == 1; })) << server.opensRunning.load();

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

// A server with nothing to do waits out its whole period of a second; a
// datagram, a new port and a stop each end the wait at once. Each case
// begins just after a period began, when the old wait had a second to go.
TEST_F(BaseUdpServer, AWaitOfAWholeSecondEndsAtOnceOnADatagramANewPortAndAStop)
{
    using Clock = std::chrono::steady_clock;
    CountingServer server;
    server.SetRate(1);
    server.SetPort(7131);
    server.SetBindAddressText("127.0.0.1");
    TestSocket peer;
    const auto afterAPeriodBegan = [&server] {
        const int periods = server.periods.load();
        return WaitFor([&] { return server.periods.load() > periods; });
    };
    struct Case
    {
        const char* name;
        std::function<void()> act;
        std::function<bool()> done;
    };
    const Case cases[] = {
        {"a datagram", [&] { peer.SendTo({9}, 7131); }, [&] { return server.packets.load() == 1; }},
        {"a new port", [&] { server.SetPort(7132); }, [&] { return server.opensRunning.load() == 2; }},
        {"a stop", [&] { server.Run(false); }, [&] { return server.GetState() == CBaseUdpServer::kClosed; }},
    };
    server.Run(true);
    ASSERT_TRUE(WaitFor([&] { return server.opensRunning.load() == 1; }));
    for (const Case& c : cases) {
        ASSERT_TRUE(afterAPeriodBegan()) << c.name;
        const Clock::time_point start = Clock::now();
        c.act();
        ASSERT_TRUE(WaitFor(c.done)) << c.name;
        const auto waited = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start);
        EXPECT_LT(waited.count(), 500) << c.name;
    }
    // No wake-up reaches the hooks as a datagram.
    EXPECT_EQ(server.packets.load(), 1);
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

// A server asked to send whole does so on every socket it opens, a reopened
// one too; one not asked sends as the system chooses.
TEST_F(BaseUdpServer, ASocketSendsWholeOnlyWhereAskedAndOnEveryReopen)
{
    CountingServer plain;
    CountingServer whole;
    whole.SetDatagramsSentWhole();
    uint16_t port = 7120;
    for (CountingServer* server : {&plain, &whole}) {
        server->SetRate(40);
        server->SetPort(port++);
        server->SetBindAddressText("127.0.0.1");
        EXPECT_FALSE(server->AreDatagramsSentWhole());
        server->Run(true);
    }
    for (CountingServer* server : {&plain, &whole})
        ASSERT_TRUE(WaitFor([&] { return server->GetState() == CBaseUdpServer::kRunning; }));
    EXPECT_FALSE(plain.AreDatagramsSentWhole());
    EXPECT_TRUE(whole.AreDatagramsSentWhole());
    whole.SetPort(7125);
    ASSERT_TRUE(WaitFor([&] { return whole.GetPort() == 7125 && whole.GetState() == CBaseUdpServer::kRunning &&
                                     whole.opensRunning.load() == 2; }));
    EXPECT_TRUE(whole.AreDatagramsSentWhole());
    whole.Run(false);
    EXPECT_FALSE(whole.AreDatagramsSentWhole());
    plain.Run(false);
}

// The packets of a period go out in order, each with its own status as a
// plain send gives it: one the system refuses (port 0) is left out and the
// others still go; while the socket is closed nothing goes.
TEST_F(BaseUdpServer, APeriodsPacketsGoOutTogetherEachWithItsOwnStatus)
{
    BatchServer server;
    server.SetRate(1);
    server.SetPort(7107);
    server.SetBindAddressText("127.0.0.1");
    TestSocket peer;
    std::vector<UDPpacket*> packets;
    for (uint8_t i = 0; i < 5; ++i) {
        UDPpacket* packet = SDLNet_AllocPacket(16);
        ASSERT_NE(packet, nullptr);
        ASSERT_EQ(SDLNet_ResolveHost(&packet->address, "127.0.0.1", i == 2 ? 0 : peer.GetPort()), 0);
        for (uint8_t b = 0; b <= i; ++b)
            packet->data[b] = static_cast<uint8_t>(10 * i + b);
        packet->len = i + 1;
        packets.push_back(packet);
    }
    EXPECT_EQ(server.SendAll(packets), 0u);
    for (const UDPpacket* packet : packets)
        EXPECT_EQ(packet->status, -1);
    server.Run(true);
    ASSERT_TRUE(WaitFor([&] { return server.GetState() == CBaseUdpServer::kRunning; }));
    EXPECT_EQ(server.SendAll(packets), 4u);
    for (uint8_t i = 0; i < 5; ++i)
        EXPECT_EQ(packets[i]->status, i == 2 ? -1 : i + 1) << int(i);
    for (uint8_t i : {0, 1, 3, 4}) {
        std::vector<uint8_t> expected;
        for (uint8_t b = 0; b <= i; ++b)
            expected.push_back(static_cast<uint8_t>(10 * i + b));
        uint16_t from = 0;
        EXPECT_EQ(peer.Receive(&from), expected) << int(i);
        EXPECT_EQ(from, 7107);
    }
    EXPECT_TRUE(peer.Receive().empty());
    server.Run(false);
    EXPECT_EQ(server.SendAll(packets), 0u);
    for (UDPpacket* packet : packets)
        SDLNet_FreePacket(packet);
}

// Notes the time of every period end.
class TimedServer : public CountingServer
{
public:
    using Clock = std::chrono::steady_clock;

    // Runs on 127.0.0.1 at the port, 40 periods a second, ended by the owner.
    void RunEndedByTheOwner(std::uint16_t port)
    {
        SetPeriodsEndedByOwner();
        SetRate(40);
        SetPort(port);
        SetBindAddressText("127.0.0.1");
        Run(true);
    }

    std::vector<Clock::time_point> Ends() const
    {
        std::lock_guard<std::mutex> lock(m_lock);
        return m_ends;
    }

protected:
    void OnPeriod() override
    {
        CountingServer::OnPeriod();
        std::lock_guard<std::mutex> lock(m_lock);
        m_ends.push_back(Clock::now());
    }

private:
    mutable std::mutex m_lock;
    std::vector<Clock::time_point> m_ends;
};

// The thread checker runs everything many times slower and holds threads
// back at will: under it the timed tests below still drive the beat, the
// frames and the owner's calls across their threads for it to watch, but
// what they time is checked in the plain build only (the simulated clock
// further down checks the beat's rules exactly, in both).
#if defined(__SANITIZE_THREAD__)
constexpr bool kTimesChecked = false;
#else
constexpr bool kTimesChecked = true;
#endif

// The fewest ends to expect in real time where the beat has `beats`: a
// thread the machine's load holds back past a period loses that period (the
// beat begins afresh rather than send a burst), so a busy machine shows a
// few fewer; the simulated clock below checks the exact number.
int FewestUnderLoad(int beats)
{
    return beats - 2 - beats / 10;
}

// The period ends between the two times, both included.
int EndsBetween(const std::vector<TimedServer::Clock::time_point>& ends, TimedServer::Clock::time_point from,
                TimedServer::Clock::time_point to)
{
    return static_cast<int>(std::count_if(ends.begin(), ends.end(), [&](auto end) { return end >= from && end <= to; }));
}

// The spacing of ends seen in real time, from the first end at or after
// `from` on. The server keeps them half a period (12 whole milliseconds of
// its clock) apart; it is exact on the simulated clock below. Here an end is
// timed when its hook runs, which the machine's load may hold back after the
// server chose the moment, so that end looks closer to the next: a few may
// fall under 11 ms, but a period ended twice (two ends in one wake or call)
// would fall far under that.
void ExpectEndsHalfAPeriodApart(const std::vector<TimedServer::Clock::time_point>& ends,
                                TimedServer::Clock::time_point from = {},
                                TimedServer::Clock::time_point to = TimedServer::Clock::time_point::max())
{
    using std::chrono::milliseconds;
    int underHalf = 0;
    for (std::size_t i = 1; i < ends.size(); ++i) {
        if (ends[i - 1] < from || ends[i] > to)
            continue;
        EXPECT_GE(ends[i] - ends[i - 1], milliseconds(5)) << i;
        underHalf += ends[i] - ends[i - 1] < milliseconds(11) ? 1 : 0;
    }
    EXPECT_LE(underHalf, 2);
}

// At 40 a second (25 ms): frames a little slower than the beat (an engine
// behind its clock) end the periods soon after they come, and the beat
// keeps 40 ends a second with an end of its own now and then; frames far
// faster than the beat never end more than the beat allows nor closer than
// half a period (12 ms); when the frames stop, the beat alone goes on.
TEST_F(BaseUdpServer, FramesChooseWhenPeriodsEndAndTheBeatKeepsTheirNumber)
{
    using Clock = TimedServer::Clock;
    using std::chrono::milliseconds;
    TimedServer server;
    server.SetRate(40);
    server.SetPort(7111);
    server.SetBindAddressText("127.0.0.1");
    server.Run(true);
    ASSERT_TRUE(WaitFor([&] { return server.periods.load() >= 4; }));
    const auto wholeMs = [](Clock::duration span) {
        return static_cast<int>(std::chrono::duration_cast<milliseconds>(span).count());
    };

    // Slower frames: 40 of them, 27 ms apart (about 1.1 s).
    const Clock::time_point slowFrom = Clock::now();
    std::vector<Clock::time_point> raised;
    const int slowFrames = 40;
    for (int i = 0; i < slowFrames; ++i) {
        raised.push_back(Clock::now());
        server.GetFrameSignal().Raise();
        std::this_thread::sleep_for(milliseconds(27));
    }
    const Clock::time_point slowTo = Clock::now();

    // Faster frames: every 5 ms for about 600 ms.
    const Clock::time_point fastFrom = Clock::now();
    while (Clock::now() - fastFrom < milliseconds(600)) {
        server.GetFrameSignal().Raise();
        std::this_thread::sleep_for(milliseconds(5));
    }
    const Clock::time_point fastTo = Clock::now();

    // No frames: after two periods the beat alone is left.
    std::this_thread::sleep_for(milliseconds(200));
    const Clock::time_point beatFrom = Clock::now();
    std::this_thread::sleep_for(milliseconds(500));
    const Clock::time_point beatTo = Clock::now();
    server.Run(false);
    const std::vector<Clock::time_point> ends = server.Ends();
    if (!kTimesChecked)
        return;

    // As many ends as the beat has in the time, most of them within 8 ms of
    // a frame (the beat alone would put about a third of them there).
    const int slowEnds = EndsBetween(ends, slowFrom, slowTo);
    const int slowBeats = wholeMs(slowTo - slowFrom) / 25;
    EXPECT_GE(slowEnds, FewestUnderLoad(slowBeats)) << wholeMs(slowTo - slowFrom);
    EXPECT_LE(slowEnds, slowBeats + 2) << wholeMs(slowTo - slowFrom);
    int framesEndingAPeriod = 0;
    for (const Clock::time_point frame : raised)
        framesEndingAPeriod += EndsBetween(ends, frame, frame + milliseconds(8)) > 0 ? 1 : 0;
    EXPECT_GE(framesEndingAPeriod, slowFrames * 3 / 4);

    // Never more than the beat, never closer than 12 ms (the clock counts
    // whole milliseconds). The beat may come into the fast frames up to a
    // period behind them, which they make up, and leave them up to a period
    // ahead (the one frame of a period may end it early): with the period
    // the span cuts, three ends more than the span's whole periods.
    const int fastEnds = EndsBetween(ends, fastFrom, fastTo);
    EXPECT_LE(fastEnds, wholeMs(fastTo - fastFrom) / 25 + 3);
    EXPECT_GE(fastEnds, FewestUnderLoad(wholeMs(fastTo - fastFrom) / 25) - 1);
    ExpectEndsHalfAPeriodApart(ends, fastFrom, fastTo);

    // The beat: about 20 in the half second.
    const int beatEnds = EndsBetween(ends, beatFrom, beatTo);
    EXPECT_GE(beatEnds, FewestUnderLoad(20));
    EXPECT_LE(beatEnds, 21);
}

// Frames at the beat's rate that fall early in the beat's period (an engine
// whose ticks began a little after the server's beat) end each period as
// they come, not half a period into the beat: one wake a period, the same
// number of periods. Each row raises 30 frames a fixed time after the beat's
// own ends.
TEST_F(BaseUdpServer, FramesAtTheBeatsRateEndEachPeriodAsTheyComeWhereverInTheBeatTheyFall)
{
    using Clock = TimedServer::Clock;
    using std::chrono::milliseconds;
    // Half a period into the beat (12 ms) would be 11 and 9 ms after the
    // first two rows' frames.
    const int offsets[] = {1, 3, 18};
    uint16_t port = 7120;
    for (const int offset : offsets) {
        SCOPED_TRACE(offset);
        TimedServer server;
        server.SetRate(40);
        server.SetPort(port++);
        server.SetBindAddressText("127.0.0.1");
        server.Run(true);
        ASSERT_TRUE(WaitFor([&] { return server.periods.load() >= 4; }));
        const Clock::time_point beatEnd = server.Ends().back();
        const int frames = 30;
        std::vector<Clock::time_point> raised;
        for (int i = 0; i < frames; ++i) {
            std::this_thread::sleep_until(beatEnd + milliseconds(offset + 25 * (i + 1)));
            raised.push_back(Clock::now());
            server.GetFrameSignal().Raise();
        }
        std::this_thread::sleep_for(milliseconds(30));
        server.Run(false);
        const std::vector<Clock::time_point> ends = server.Ends();
        if (!kTimesChecked)
            continue;

        int endedAtOnce = 0;
        for (const Clock::time_point frame : raised)
            endedAtOnce += EndsBetween(ends, frame, frame + milliseconds(7)) > 0 ? 1 : 0;
        EXPECT_GE(endedAtOnce, frames * 3 / 4);
        const int during = EndsBetween(ends, raised.front(), raised.back() + milliseconds(20));
        EXPECT_GE(during, FewestUnderLoad(frames));
        EXPECT_LE(during, frames + 1);
        ExpectEndsHalfAPeriodApart(ends);
    }
}

// One frame more than the beat (an engine tick run twice, 13 ms apart) is
// sent at once, as the beat allows, and leaves the beat's periods beginning
// about 20 ms after each later frame: those frames still end their periods
// as they come, one wake each, instead of waiting for the beat.
TEST_F(BaseUdpServer, AFrameBetweenTheBeatsLeavesTheLaterFramesEndingTheirPeriodsAsTheyCome)
{
    using Clock = TimedServer::Clock;
    using std::chrono::milliseconds;
    TimedServer server;
    server.SetRate(40);
    server.SetPort(7125);
    server.SetBindAddressText("127.0.0.1");
    server.Run(true);
    ASSERT_TRUE(WaitFor([&] { return server.periods.load() >= 4; }));
    const Clock::time_point beatEnd = server.Ends().back();
    std::vector<Clock::time_point> later;
    const int before = 10;
    const int after = 24;
    for (int i = 0; i < before + after; ++i) {
        std::this_thread::sleep_until(beatEnd + milliseconds(5 + 25 * (i + 1)));
        if (i >= before)
            later.push_back(Clock::now());
        server.GetFrameSignal().Raise();
        if (i == before - 1) {
            std::this_thread::sleep_until(beatEnd + milliseconds(5 + 25 * (i + 1) + 13));
            server.GetFrameSignal().Raise();
        }
    }
    std::this_thread::sleep_for(milliseconds(30));
    server.Run(false);
    const std::vector<Clock::time_point> ends = server.Ends();
    if (!kTimesChecked)
        return;

    // The first two later frames may still wait while the beat settles.
    int endedAtOnce = 0;
    for (std::size_t i = 2; i < later.size(); ++i)
        endedAtOnce += EndsBetween(ends, later[i], later[i] + milliseconds(7)) > 0 ? 1 : 0;
    EXPECT_GE(endedAtOnce, (after - 2) * 3 / 4);
    const int during = EndsBetween(ends, later.front(), later.back() + milliseconds(30));
    EXPECT_GE(during, FewestUnderLoad(after));
    EXPECT_LE(during, after + 1);
    ExpectEndsHalfAPeriodApart(ends);
}

// Where the owner ends the periods, its calls at the beat's rate end each
// period in the call, on the owner's thread; when the calls stop for half a
// second the server's own beat ends the periods, 40 a second, never two
// periods apart nor two closer than half a period, and the calls end them
// again once they come back.
TEST_F(BaseUdpServer, PeriodsEndedByTheOwnerEndInItsCallsAndTheBeatStandsInWhileItStalls)
{
    using Clock = TimedServer::Clock;
    using std::chrono::milliseconds;
    TimedServer server;
    server.RunEndedByTheOwner(7130);
    // Before the owner's first call the beat ends the periods.
    ASSERT_TRUE(WaitFor([&] { return server.periods.load() >= 4; }));

    struct Call
    {
        Clock::time_point before;
        Clock::time_point after;
    };
    std::vector<Call> calls;
    const auto callFor = [&](int count, Clock::time_point& next) {
        for (int i = 0; i < count; ++i) {
            std::this_thread::sleep_until(next);
            next += milliseconds(25);
            const Clock::time_point before = Clock::now();
            server.EndPeriodFromOwner();
            calls.push_back({before, Clock::now()});
        }
    };
    Clock::time_point next = Clock::now();
    callFor(40, next);
    const std::size_t callsBefore = calls.size();
    const Clock::time_point stallFrom = calls.back().after;
    std::this_thread::sleep_for(milliseconds(500));
    const Clock::time_point stallTo = Clock::now();
    next = stallTo + milliseconds(25);
    callFor(40, next);
    server.Run(false);
    const std::vector<Clock::time_point> ends = server.Ends();
    EXPECT_EQ(calls.size(), callsBefore * 2);
    EXPECT_GT(server.GetOwnerEndedPeriods(), 0u);
    if (!kTimesChecked)
        return;

    // The first call or two may meet the beat's own end while it settles,
    // and so may the first after the stall, and any call the machine's load
    // holds back.
    int endedInTheCall = 0;
    for (const Call& call : calls)
        endedInTheCall += EndsBetween(ends, call.before, call.after) == 1 ? 1 : 0;
    EXPECT_GE(endedInTheCall, FewestUnderLoad(static_cast<int>(calls.size())) - 4);
    EXPECT_GE(server.GetOwnerEndedPeriods(), static_cast<uint64_t>(endedInTheCall));

    const int stallBeats = static_cast<int>((stallTo - stallFrom) / milliseconds(25));
    EXPECT_GE(EndsBetween(ends, stallFrom, stallTo), FewestUnderLoad(stallBeats));
    EXPECT_LE(EndsBetween(ends, stallFrom, stallTo), stallBeats + 2);
    // Never two periods apart, but for one wake the machine's load may
    // hold back (still under three); never closer than half a period.
    const auto first = std::find_if(ends.begin(), ends.end(), [&](auto end) { return end >= calls.front().before; });
    int overTwoPeriods = 0;
    for (auto end = first + 1; end < ends.end(); ++end) {
        overTwoPeriods += *end - *(end - 1) > milliseconds(50) ? 1 : 0;
        EXPECT_LE(*end - *(end - 1), milliseconds(75)) << (end - ends.begin());
    }
    ExpectEndsHalfAPeriodApart(ends, *first);
    EXPECT_LE(overTwoPeriods, 1);
}

// Owner calls falling where the beat's own end is due (half a period after
// the beat's period, as a slow engine's do), just before or after it, or a
// whole period apart or half of one, never end a period twice: no two ends
// closer than half a period, and no more ends than the beat has in the time
// nor fewer.
TEST_F(BaseUdpServer, TheOwnerAndTheBeatMeetingAtThePeriodsEdgeNeverEndItTwice)
{
    using Clock = TimedServer::Clock;
    using std::chrono::milliseconds;
    TimedServer server;
    server.RunEndedByTheOwner(7131);
    ASSERT_TRUE(WaitFor([&] { return server.periods.load() >= 4; }));
    // Milliseconds from one call to the next, over and over.
    const int spacings[] = {36, 37, 38, 39, 25, 24, 26, 12, 13, 50, 37, 37};
    const Clock::time_point from = Clock::now();
    Clock::time_point next = from;
    for (int round = 0; round < 5; ++round)
        for (const int spacing : spacings) {
            next += milliseconds(spacing);
            std::this_thread::sleep_until(next);
            server.EndPeriodFromOwner();
        }
    const Clock::time_point to = Clock::now();
    server.Run(false);
    const std::vector<Clock::time_point> ends = server.Ends();
    EXPECT_GT(server.GetOwnerEndedPeriods(), 0u);
    if (!kTimesChecked)
        return;

    const int beats = static_cast<int>((to - from) / milliseconds(25));
    EXPECT_GE(EndsBetween(ends, from, to), FewestUnderLoad(beats));
    EXPECT_LE(EndsBetween(ends, from, to), beats + 2);
    ExpectEndsHalfAPeriodApart(ends);
}

// The beat on a simulated clock of whole milliseconds (the server's own
// clock), stepped as the server's threads step it, so the rules hold
// exactly, whatever the machine's load: 40 periods a second (25 ms).
constexpr std::uint64_t kSimPeriod = 25;

struct SimulatedEnds
{
    std::vector<std::uint64_t> at;
    // Ended in an owner's call.
    int byOwner = 0;
    // A step that neither ends a period nor waits would spin the thread.
    int spins = 0;

    int Between(std::uint64_t from, std::uint64_t to) const
    {
        return static_cast<int>(std::count_if(at.begin(), at.end(), [&](auto end) { return end >= from && end <= to; }));
    }
    std::uint64_t ClosestGap() const
    {
        std::uint64_t closest = ~std::uint64_t{0};
        for (std::size_t i = 1; i < at.size(); ++i)
            closest = std::min(closest, at[i] - at[i - 1]);
        return closest;
    }
    std::uint64_t WidestGap() const
    {
        std::uint64_t widest = 0;
        for (std::size_t i = 1; i < at.size(); ++i)
            widest = std::max(widest, at[i] - at[i - 1]);
        return widest;
    }
    // The frames or calls after which a period ended in the same millisecond.
    int EndedAtOnce(const std::vector<std::uint64_t>& raised) const
    {
        return static_cast<int>(std::count_if(raised.begin(), raised.end(), [&](auto frame) {
            return std::find(at.begin(), at.end(), frame) != at.end();
        }));
    }
};

// The server thread following frames raised at the times given (rising):
// frames raised before it wakes are taken as one, as the signal does.
SimulatedEnds FollowFrames(const std::vector<std::uint64_t>& frames, std::uint64_t until)
{
    SimulatedEnds ends;
    CBaseUdpServer::SBeat beat;
    beat.Start(0);
    std::uint64_t now = 0;
    std::size_t next = 0;
    while (now <= until) {
        const CBaseUdpServer::SBeat::SStep step = beat.Step(now, kSimPeriod, false);
        if (step.end) {
            ends.at.push_back(now);
            beat.Ended(now, kSimPeriod);
            continue;
        }
        ends.spins += step.wait == 0 ? 1 : 0;
        const std::uint64_t wake = now + std::max<std::uint64_t>(step.wait, 1);
        if (next < frames.size() && frames[next] <= wake) {
            now = std::max(now, frames[next]);
            while (next < frames.size() && frames[next] <= now)
                ++next;
            beat.Frame(now);
        } else {
            now = wake;
        }
    }
    return ends;
}

// The owner ending the periods with calls at the times given (rising), the
// server thread standing in on its timer; where a call and the timer fall
// in the same millisecond, `callFirst` says which takes the lock first; the
// machine's load may wake the server thread `late` milliseconds after every
// seventh of its timers.
SimulatedEnds OwnerCalls(const std::vector<std::uint64_t>& calls, std::uint64_t until, bool callFirst,
                         std::uint64_t late = 0)
{
    SimulatedEnds ends;
    CBaseUdpServer::SBeat beat;
    std::uint64_t timer = 0;
    int timers = 0;
    const auto stepPeriods = [&](std::uint64_t now, bool fromOwner) {
        CBaseUdpServer::SBeat::SStep step = beat.Step(now, kSimPeriod, true);
        if (step.end) {
            ends.at.push_back(now);
            ends.byOwner += fromOwner ? 1 : 0;
            beat.Ended(now, kSimPeriod);
            step = beat.Step(now, kSimPeriod, true);
        }
        ends.spins += !step.end && step.wait == 0 ? 1 : 0;
        timer = now + (step.end ? 0 : std::max<std::uint64_t>(step.wait, 1)) + (++timers % 7 == 0 ? late : 0);
    };
    beat.Start(0);
    stepPeriods(0, false);
    std::size_t next = 0;
    for (int events = 0; events < 100000; ++events) {
        const bool callNow = next < calls.size() && (callFirst ? calls[next] <= timer : calls[next] < timer);
        if (callNow) {
            beat.Frame(calls[next]);
            stepPeriods(calls[next++], true);
        } else if (timer <= until) {
            stepPeriods(timer, false);
        } else {
            break;
        }
    }
    return ends;
}

// Times from `from`, one after another at the spacings given, over and over,
// up to `until`.
std::vector<std::uint64_t> Spaced(std::uint64_t from, std::uint64_t until, const std::vector<std::uint64_t>& spacings)
{
    std::vector<std::uint64_t> times;
    for (std::uint64_t t = from, i = 0; t <= until; t += spacings[i++ % spacings.size()])
        times.push_back(t);
    return times;
}

// Frames slower or faster than the beat, at its rate wherever in its period
// they fall, one extra frame, and a stall: no two ends ever closer than half
// a period; over every second the beat's number of ends, give or take the
// two a frame may move it (a period behind the frames or ahead of them);
// none further apart than two periods; frames at or under the beat's rate
// end their periods as they come.
TEST(SimulatedBeat, FramesChooseTheMomentsAndTheBeatKeepsTheNumberExactly)
{
    struct Row
    {
        const char* name;
        std::vector<std::uint64_t> frames;
        // The frames that must end their periods as they come (at least
        // `atOnceShare` of them), from the one given on.
        std::size_t atOnceFrom;
        double atOnceShare;
    };
    std::vector<std::uint64_t> extraFrame = Spaced(255, 5000, {25});
    extraFrame.insert(extraFrame.begin() + 10, extraFrame[9] + 13);
    std::vector<std::uint64_t> stalled = Spaced(100, 1500, {25});
    const std::vector<std::uint64_t> afterStall = Spaced(2000, 5000, {25});
    stalled.insert(stalled.end(), afterStall.begin(), afterStall.end());
    const Row rows[] = {
        {"no frames", {}, 0, 0.0},
        {"slower, 27 ms", Spaced(100, 5000, {27}), 0, 0.75},
        {"faster, 5 ms", Spaced(100, 5000, {5}), 0, 0.0},
        {"faster, 13 ms", Spaced(100, 5000, {13}), 0, 0.0},
        {"uneven, 20 and 30 ms", Spaced(100, 5000, {20, 30}), 0, 0.0},
        {"at the beat, 1 ms in", Spaced(26, 5000, {25}), 2, 1.0},
        {"at the beat, 3 ms in", Spaced(28, 5000, {25}), 2, 1.0},
        {"at the beat, 18 ms in", Spaced(43, 5000, {25}), 2, 1.0},
        {"one extra frame 13 ms after", extraFrame, 12, 1.0},
        {"a stall of half a second", stalled, 0, 0.9},
    };
    const std::uint64_t until = 5000;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const SimulatedEnds ends = FollowFrames(row.frames, until);
        EXPECT_EQ(ends.spins, 0);
        EXPECT_GE(ends.ClosestGap(), kSimPeriod / 2);
        EXPECT_LE(ends.WidestGap(), 2 * kSimPeriod);
        for (std::uint64_t from = 0; from + 1000 <= until; from += 250)
            EXPECT_NEAR(ends.Between(from, from + 999), 40, 2) << from;
        const std::vector<std::uint64_t> counted(row.frames.begin() + std::min(row.atOnceFrom, row.frames.size()),
                                                 row.frames.end());
        EXPECT_GE(ends.EndedAtOnce(counted), static_cast<int>(row.atOnceShare * counted.size())) << counted.size();
    }
}

// The owner ending the periods, with calls falling at the period's edge,
// just before or after it, a whole period apart or half of one, slower
// than the beat, and stopping for half a second; the owner's call and the
// beat's timer meeting in one millisecond either way round: no period
// ended twice (no two ends closer than half a period), none further apart
// than a period and a half, the beat's number of ends over every second.
TEST(SimulatedBeat, TheOwnerAndTheStandingInBeatNeverEndAPeriodTwice)
{
    struct Row
    {
        const char* name;
        std::vector<std::uint64_t> calls;
        // At least this share of the calls end the period in the call
        // (calls at or under the beat's rate; faster ones and those at the
        // edge may meet the beat's own end first).
        double inTheCallShare;
        // How late the server thread wakes for every seventh timer.
        std::uint64_t late = 0;
        // The widest gap between two ends: a late wake widens it.
        std::uint64_t widest = kSimPeriod + kSimPeriod / 2;
    };
    std::vector<std::uint64_t> stalled = Spaced(40, 1500, {25});
    const std::vector<std::uint64_t> afterStall = Spaced(2000, 5000, {25});
    stalled.insert(stalled.end(), afterStall.begin(), afterStall.end());
    const Row rows[] = {
        {"at the period's edge and round it", Spaced(40, 5000, {36, 37, 38, 39, 25, 24, 26, 12, 13, 50, 37, 37}), 0.0},
        {"at the beat", Spaced(40, 5000, {25}), 0.95},
        {"slower, 27 ms", Spaced(40, 5000, {27}), 0.9},
        {"faster, 10 ms", Spaced(40, 5000, {10}), 0.0},
        {"a stall of half a second", stalled, 0.95},
        {"no calls", {}, 0.0},
        {"at the edge, the thread waking 20 ms late", Spaced(40, 5000, {36, 37, 38, 39, 25, 24, 26, 12, 13, 50, 37, 37}),
         0.0, 20, kSimPeriod + kSimPeriod / 2 + 20},
        {"a stall, the thread waking 20 ms late", stalled, 0.9, 20, kSimPeriod + kSimPeriod / 2 + 20},
    };
    const std::uint64_t until = 5000;
    for (const Row& row : rows) {
        for (const bool callFirst : {true, false}) {
            SCOPED_TRACE(std::string(row.name) + (callFirst ? ", the call first" : ", the timer first"));
            const SimulatedEnds ends = OwnerCalls(row.calls, until, callFirst, row.late);
            EXPECT_EQ(ends.spins, 0);
            EXPECT_GE(ends.ClosestGap(), kSimPeriod / 2);
            EXPECT_LE(ends.WidestGap(), row.widest);
            for (std::uint64_t from = 0; from + 1000 <= until; from += 250)
                EXPECT_NEAR(ends.Between(from, from + 999), 40, 2) << from;
            EXPECT_GE(ends.byOwner, static_cast<int>(row.inTheCallShare * row.calls.size())) << row.calls.size();
        }
    }
}

} // namespace
