/*
 * Checks the Art-Net and E1.31 output, and the answer to an Art-Net poll, by what is seen on the
 * network and not by what the senders report. One suite taps loopback on its own thread, compares
 * each datagram with levels computed again from the frame number it carries, and then judges order
 * and rate. The other records with PacketCapture and lets tshark decode the result. Levels reach
 * the senders through a shared snapshot store. The recording must be open before the senders start
 * and is evaluated after they have stopped.
 */
#include "NetworkTestSupport.h"
#include "PacketCapture.h"
#include "../RecordingParent.h"

#include "engine/network/ArtNetManager.h"
#include "engine/network/sAcnManager.h"
#include "engine/universes/UniverseSnapshotStore.h"

#include <gtest/gtest.h>

#include <linux/if_ether.h>
#include <linux/if_packet.h>
#include <net/if.h>
#include <netinet/ip.h>
#include <netinet/udp.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <vector>

using namespace nettest;

namespace {

// The preferences and heuristics that make tshark read E1.31 on port 5568.
const std::string kAcnOptions = "-o acn.dmx_enable:TRUE --enable-heuristic acn";

// Two lower-case digits a byte without separators, the form in which tshark prints udp.payload.
// Offsets into such a text are therefore twice the byte offset.
std::string Hex(const std::vector<uint8_t>& bytes)
{
    std::string text;
    // Room for two digits and the terminating zero that snprintf writes.
    char pair[3];
    for (uint8_t byte : bytes) {
        std::snprintf(pair, sizeof pair, "%02x", byte);
        text += pair;
    }
    return text;
}

// Levels climb by 11 a channel and wrap at 256; the seed shifts the start by 37. With seed 1,
// index 20 gives 37 + 220 = 257, stored as 1. Different seeds make a universe sent with another
// one's levels show up.
std::vector<uint8_t> Pattern(int seed)
{
    std::vector<uint8_t> levels(512);
    for (size_t i = 0; i < levels.size(); ++i)
        levels[i] = static_cast<uint8_t>(seed * 37 + i * 11);
    return levels;
}

// Every IPv4 datagram sent on loopback, read through a packet socket (not
// through the desk's code) with the time the kernel stamped it.
class LoopbackTap
{
public:
    struct Datagram
    {
        double seconds = 0;
        uint32_t destination = 0; // host order
        uint16_t port = 0;
        std::vector<uint8_t> payload;
    };

    // On failure the descriptor stays at or returns to -1 and no thread is started; callers ask
    // IsOpen and skip the test.
    LoopbackTap()
    {
        // With SOCK_DGRAM a packet socket removes the link-level header, so what is read begins
        // with the IP header. Opening it needs the right to use raw sockets.
        m_fd = ::socket(AF_PACKET, SOCK_DGRAM, htons(ETH_P_IP));
        if (m_fd < 0)
            return;
        // Room for many seconds of both outputs, so the tap itself loses nothing.
        const int size = 64 << 20;
        // The forced variant may go beyond the system's limit for receive buffers but needs
        // network administration rights; without them the ordinary option gets as much as the
        // limit allows.
        if (::setsockopt(m_fd, SOL_SOCKET, SO_RCVBUFFORCE, &size, sizeof size) != 0)
            ::setsockopt(m_fd, SOL_SOCKET, SO_RCVBUF, &size, sizeof size);
        sockaddr_ll address{};
        address.sll_family = AF_PACKET;
        address.sll_protocol = htons(ETH_P_IP);
        // Binding to the loopback interface keeps traffic of other interfaces out of the counts.
        address.sll_ifindex = static_cast<int>(::if_nametoindex("lo"));
        if (::bind(m_fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
            ::close(m_fd);
            m_fd = -1;
            return;
        }
        // A read gives up after 50 ms, so the thread gets to look at the stop flag even when no
        // traffic arrives, and Stop does not hang in the join.
        timeval timeout{0, 50000};
        ::setsockopt(m_fd, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
        // The kernel's stamp is taken when the packet passes, so a late wake-up of the reading
        // thread does not distort the measured rates.
        const int on = 1;
        ::setsockopt(m_fd, SOL_SOCKET, SO_TIMESTAMP, &on, sizeof on);
        // Started last, when the socket has its timeout and time stamps set.
        m_thread = std::thread([this] { Read(); });
    }
    // May follow an explicit Stop: the thread is then no longer joinable and the descriptor is -1,
    // so the second call changes nothing.
    ~LoopbackTap() { Stop(); }

    bool IsOpen() const { return m_fd >= 0; }

    // Stops reading; returns the UDP datagrams to the port, in the order
    // they were sent.
    std::vector<Datagram> Stop()
    {
        // The order matters: flag, join, then statistics and close. The list and the drop count
        // have no lock, so they may be read only after the thread has ended, and closing earlier
        // would take the socket away from a running read.
        m_stop = true;
        if (m_thread.joinable())
            m_thread.join();
        if (m_fd >= 0) {
            tpacket_stats stats{};
            socklen_t length = sizeof stats;
            // Reading these statistics resets them in the kernel, which is why the value is added
            // to the total.
            if (::getsockopt(m_fd, SOL_PACKET, PACKET_STATISTICS, &stats, &length) == 0)
                m_dropped += stats.tp_drops;
            ::close(m_fd);
            m_fd = -1;
        }
        return m_datagrams;
    }
    // What the tap could not keep (nothing of the senders').
    unsigned GetDropped() const { return m_dropped; }

    // Picks one protocol out of what Stop returned and keeps the order, which the sequence checks
    // depend on.
    static std::vector<Datagram> ToPort(const std::vector<Datagram>& all, uint16_t port)
    {
        std::vector<Datagram> chosen;
        for (const Datagram& datagram : all)
            if (datagram.port == port)
                chosen.push_back(datagram);
        return chosen;
    }

private:
    void Read()
    {
        // An IPv4 datagram is at most 65535 bytes long, so none is cut short.
        std::vector<uint8_t> buffer(65536);
        // The CMSG macros read headers in place, so the buffer needs the alignment of cmsghdr.
        alignas(cmsghdr) char control[256];
        while (!m_stop) {
            sockaddr_ll from{};
            iovec piece{buffer.data(), buffer.size()};
            // Built anew on each pass, because recvmsg overwrites the name and control lengths. A
            // length left over from the last call could leave no room for the time stamp.
            msghdr message{};
            message.msg_name = &from;
            message.msg_namelen = sizeof from;
            message.msg_iov = &piece;
            message.msg_iovlen = 1;
            message.msg_control = control;
            message.msg_controllen = sizeof control;
            const ssize_t n = ::recvmsg(m_fd, &message, 0);
            // Loopback shows each datagram once, as it arrives; should a
            // kernel show the leaving copy too, only the arriving one counts.
            if (n <= 0 || from.sll_pkttype == PACKET_OUTGOING)
                continue;
            // Makes sure the smallest possible headers are there before they are copied; the
            // second check below uses the real header length.
            if (static_cast<size_t>(n) < sizeof(iphdr) + sizeof(udphdr))
                continue;
            iphdr ip{};
            // Copied into a struct of its own, since the byte buffer promises no suitable
            // alignment or type at that place.
            std::memcpy(&ip, buffer.data(), sizeof ip);
            // The field counts words of four bytes: 5 means 20 bytes, and more if the header has
            // options.
            const size_t headerLength = static_cast<size_t>(ip.ihl) * 4;
            if (ip.protocol != IPPROTO_UDP || static_cast<size_t>(n) < headerLength + sizeof(udphdr))
                continue;
            udphdr udp{};
            std::memcpy(&udp, buffer.data() + headerLength, sizeof udp);
            Datagram datagram;
            // The time stamp arrives as a control message beside the data. Without one, the time
            // stays 0.
            for (cmsghdr* c = CMSG_FIRSTHDR(&message); c; c = CMSG_NXTHDR(&message, c))
                if (c->cmsg_level == SOL_SOCKET && c->cmsg_type == SO_TIMESTAMP) {
                    timeval stamp{};
                    std::memcpy(&stamp, CMSG_DATA(c), sizeof stamp);
                    datagram.seconds = static_cast<double>(stamp.tv_sec) + stamp.tv_usec / 1e6;
                }
            datagram.destination = ntohl(ip.daddr);
            datagram.port = ntohs(udp.dest);
            // The UDP length includes its own header of 8 bytes. An Art-Net datagram of 530 bytes
            // has length 538: with a 20-byte IP header the payload runs from 28 to 558.
            const size_t udpLength = ntohs(udp.len);
            const size_t begin = headerLength + sizeof(udphdr);
            // Bounded by the bytes really read, and never below the header's end, so a wrong
            // length field can't lead to reading past the data or to a negative size.
            const size_t end = std::min(static_cast<size_t>(n), headerLength + std::max(udpLength, sizeof(udphdr)));
            datagram.payload.assign(buffer.begin() + static_cast<std::ptrdiff_t>(begin),
                                    buffer.begin() + static_cast<std::ptrdiff_t>(std::max(begin, end)));
            m_datagrams.push_back(std::move(datagram));
        }
    }

    int m_fd = -1;
    // Written by the test's thread and read by the tap's thread, hence atomic.
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
    std::vector<Datagram> m_datagrams;
    unsigned m_dropped = 0;
};

// The levels of a frame: channels 1 and 2 the frame's number, 3 the
// position, the rest a pattern of both.
std::array<uint8_t, 512> FrameLevels(uint32_t frame, uint32_t position)
{
    // Frame 300 is 0x012C and gives 1 and 44 in the first two channels. A reader can so recover
    // the frame number, up to 65535, from the datagram alone and compute the other levels again.
    std::array<uint8_t, 512> levels{};
    levels[0] = static_cast<uint8_t>(frame >> 8);
    levels[1] = static_cast<uint8_t>(frame);
    levels[2] = static_cast<uint8_t>(position);
    // The sum wraps at 256: frame 1, position 2, index 3 gives 13 + 14 + 3 = 30. One frame to the
    // next shifts these levels by 13, so a datagram mixing two frames does not compare equal.
    for (size_t c = 3; c < levels.size(); ++c)
        levels[c] = static_cast<uint8_t>(frame * 13 + position * 7 + c);
    return levels;
}

// What one protocol's stream held, period by period.
struct StreamCheck
{
    // Datagrams in the order sent; for each its sequence byte, its position
    // and the frame its levels carry.
    struct Entry
    {
        uint8_t sequence;
        uint32_t position;
        uint32_t frame;
        double seconds;
    };
    std::vector<Entry> entries;

    // Each period sends positions 0..count-1 in order with one sequence
    // byte, the next period the next byte: any datagram dropped, repeated
    // or out of order breaks the chain. The first and the last period may
    // be cut by the tap's start and end.
    void ExpectWholePeriods(uint32_t count, const char* protocol) const
    {
        // More than two periods are needed so that a whole one remains when both ends are cut.
        ASSERT_GT(entries.size(), 2u * count) << protocol;
        size_t first = 0;
        // Skips the tail of a period that was already under way when the tap opened.
        while (first < entries.size() && entries[first].position != 0)
            ++first;
        size_t broken = 0;
        for (size_t i = first + 1; i < entries.size(); ++i) {
            const Entry& a = entries[i - 1];
            const Entry& b = entries[i];
            // Two neighbours fit in one of two ways: the next position within a period, or the
            // step from the last position to 0 with the next sequence byte. The sum is an int, so
            // the cast is what makes 0 follow 255.
            const bool next = b.position == a.position + 1 && b.sequence == a.sequence;
            const bool wrap =
                a.position == count - 1 && b.position == 0 && b.sequence == static_cast<uint8_t>(a.sequence + 1);
            // Only the first five breaks are printed, but each one is counted for the check after
            // the loop.
            if (!next && !wrap && broken++ < 5)
                ADD_FAILURE() << protocol << ": datagram " << i << " position " << b.position << " sequence "
                              << int(b.sequence) << " after position " << a.position << " sequence "
                              << int(a.sequence);
        }
        EXPECT_EQ(broken, 0u) << protocol;
        // One frame for all the positions of a period; the frames never go back.
        uint32_t periodFrame = entries[first].frame;
        for (size_t i = first; i < entries.size(); ++i) {
            // Position 0 opens a period and fixes its frame; the positions after it must carry the
            // same one. An equal frame is accepted here, as a period may go out again before a new
            // frame is published.
            if (entries[i].position == 0) {
                EXPECT_GE(entries[i].frame, periodFrame) << protocol << " " << i;
                periodFrame = entries[i].frame;
            }
            EXPECT_EQ(entries[i].frame, periodFrame) << protocol << " " << i;
        }
    }

    // Datagrams a second for each position over the stream.
    std::vector<double> RatesByPosition(uint32_t count) const
    {
        std::vector<double> rates;
        for (uint32_t p = 0; p < count; ++p) {
            double from = 0;
            double to = 0;
            int seen = 0;
            for (const Entry& entry : entries)
                if (entry.position == p) {
                    if (seen++ == 0)
                        from = entry.seconds;
                    to = entry.seconds;
                }
            // Counts the gaps, not the datagrams: 133 datagrams over 3.3 seconds are 132 gaps, so
            // 40 a second. Fewer than two datagrams, or no time between them, give 0, which fails
            // the lower limit of the caller.
            rates.push_back(seen > 1 && to > from ? (seen - 1) / (to - from) : 0.0);
        }
        return rates;
    }
};

// Starts each test in a private network namespace, so nothing else on the machine adds to the
// traffic counted. Where that isn't possible the tests are skipped.
class NetworkStreams : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!EnterPrivateNetwork())
            GTEST_SKIP() << "no private network namespace";
    }

    CapturedLog log;
    enginetest::RecordingParent parent;
    std::shared_ptr<CUniverseSnapshotStore> store = std::make_shared<CUniverseSnapshotStore>();
};

// 64 universes on both protocols for about three seconds, the frames
// published 40 times a second as the engine does: every universe goes out
// 40 times a second on each, every period whole and in order with the
// sequence one up from the last, every datagram byte for byte the frame it
// carries.
TEST_F(NetworkStreams, EveryUniverseGoesOutFortyTimesASecondWholeAndInOrderOnBothProtocols)
{
    constexpr uint32_t kUniverses = 64;
    // Opened before the senders exist, so their first datagrams are seen too.
    LoopbackTap tap;
    if (!tap.IsOpen())
        GTEST_SKIP() << "no packet socket";
    CUniverseSnapshot snapshot;
    snapshot.count = kUniverses;
    // Rewrites the whole snapshot for one frame. The position is also the Art-Net sub-universe
    // and, plus one, the sACN number, so the checks below can work it out from the address fields
    // of a datagram.
    auto fill = [&](uint32_t frame) {
        for (uint32_t p = 0; p < kUniverses; ++p) {
            CUniverseOutput& out = snapshot.universes[p];
            out.present = true;
            out.artNetEnabled = true;
            out.artNetSubnet = static_cast<uint8_t>(p);
            out.artNetDestination.Parse("127.0.0.1");
            out.sacnEnabled = true;
            out.sacnUniverse = static_cast<int32_t>(p + 1);
            out.levels = FrameLevels(frame, p);
        }
    };
    uint32_t frame = 1;
    fill(frame);
    // A frame is in the store before the senders start, so their first period already has levels
    // to send.
    store->Publish(snapshot);

    std::atomic<bool> stop{false};
    std::vector<LoopbackTap::Datagram> all;
    {
        CArtNetManager artNet(&parent, "Stagorin");
        artNet.SetPort(ArtNet::kPort);
        CsAcnManager sacn(&parent, "Stagorin");
        CArtNetLinks links;
        links.universes = store;
        artNet.Init(links, "127.0.0.1");
        sacn.Init(store);
        // The engine's frames: one publication every 25 ms.
        std::thread engine([&] {
            // Each deadline is counted from the last deadline and not from the wake-up, so small
            // delays don't add up and the average stays at 40 a second.
            auto next = std::chrono::steady_clock::now();
            while (!stop) {
                next += std::chrono::milliseconds(25);
                std::this_thread::sleep_until(next);
                // From here until the join, the frame number and the snapshot are touched by this
                // thread alone; the senders see them through the store.
                fill(++frame);
                store->Publish(snapshot);
            }
        });
        std::this_thread::sleep_for(std::chrono::milliseconds(3300));
        // The publisher stops first, then the senders, and the tap last, so it is still listening
        // while the final datagrams go out.
        stop = true;
        engine.join();
        artNet.Run(false);
        sacn.Run(false);
        all = tap.Stop();
    }
    // A loss in the tap would look like a gap in the senders' sequence, so it has to be ruled out
    // before the streams are judged.
    EXPECT_EQ(tap.GetDropped(), 0u);

    // Art-Net: 530 bytes, the header as published, the position's
    // sub-universe, the frame's levels.
    StreamCheck artNetStream;
    for (const LoopbackTap::Datagram& d : LoopbackTap::ToPort(all, ArtNet::kPort)) {
        // An 18-byte header and 512 levels. The check is fatal because the fixed offsets below
        // depend on this size.
        ASSERT_EQ(d.payload.size(), 530u);
        EXPECT_EQ(d.destination, 0x7F000001u);
        const std::vector<uint8_t>& b = d.payload;
        const uint32_t position = b[14];
        ASSERT_LT(position, kUniverses);
        // The levels begin at byte 18, and their first two hold the frame number, high byte first.
        const uint32_t sentFrame = (uint32_t(b[18]) << 8) | b[19];
        // The operation code 0x5000 goes out low byte first, the version 14 and the length 0x0200
        // high byte first. The sequence byte is copied from the datagram itself, since StreamCheck
        // judges it later.
        const std::vector<uint8_t> header = {'A', 'r', 't', '-', 'N', 'e', 't', 0, 0x00, 0x50, 0x00, 0x0E, b[12],
                                             0, static_cast<uint8_t>(position), 0, 0x02, 0x00};
        EXPECT_EQ(std::vector<uint8_t>(b.begin(), b.begin() + 18), header);
        const std::array<uint8_t, 512> levels = FrameLevels(sentFrame, position);
        EXPECT_TRUE(std::equal(levels.begin(), levels.end(), b.begin() + 18)) << position << " " << sentFrame;
        artNetStream.entries.push_back({b[12], position, sentFrame, d.seconds});
    }
    // E1.31: 638 bytes to the universe's group, the header as the layout
    // gives it, one identifier per position, the frame's levels.
    StreamCheck sacnStream;
    std::map<uint32_t, std::set<std::vector<uint8_t>>> cids;
    // The source name fills a field of 64 bytes, and what the text does not use must be zero.
    std::vector<uint8_t> name(64, 0);
    std::memcpy(name.data(), "Stagorin", 8);
    for (const LoopbackTap::Datagram& d : LoopbackTap::ToPort(all, 5568)) {
        ASSERT_EQ(d.payload.size(), 638u);
        const std::vector<uint8_t>& b = d.payload;
        // The universe number is at bytes 113 and 114, high byte first. It is checked to be at
        // least 1 before one is taken off, as 0 would wrap to a huge position.
        const uint32_t number = (uint32_t(b[113]) << 8) | b[114];
        ASSERT_GE(number, 1u);
        const uint32_t position = number - 1;
        ASSERT_LT(position, kUniverses);
        // The group is 239.255 followed by the two bytes of the universe number, so universe 64
        // goes to 239.255.0.64.
        EXPECT_EQ(d.destination, 0xEFFF0000u | number);
        // The low 12 bits of 0x726E are 622, the bytes from this length field to the end: 638 -
        // 16. The framing and DMP layers below follow the same rule: 0x258 is 600 = 638 - 38, and
        // 0x20B is 523 = 638 - 115.
        const std::vector<uint8_t> root = {0x00, 0x10, 0x00, 0x00, 'A', 'S', 'C', '-', 'E', '1', '.', '1',
                                           '7', 0, 0, 0, 0x72, 0x6E, 0, 0, 0, 4};
        EXPECT_EQ(std::vector<uint8_t>(b.begin(), b.begin() + 22), root);
        // Bytes 22 to 37 hold the sender's identifier. Collecting them in sets shows both a change
        // over time and one shared by two universes.
        cids[position].insert(std::vector<uint8_t>(b.begin() + 22, b.begin() + 38));
        const std::vector<uint8_t> framing = {0x72, 0x58, 0, 0, 0, 2};
        EXPECT_EQ(std::vector<uint8_t>(b.begin() + 38, b.begin() + 44), framing);
        EXPECT_EQ(std::vector<uint8_t>(b.begin() + 44, b.begin() + 108), name);
        // Priority 100, no synchronization address, the sequence byte as received, and no option
        // bits.
        const std::vector<uint8_t> middle = {100, 0, 0, b[111], 0};
        EXPECT_EQ(std::vector<uint8_t>(b.begin() + 108, b.begin() + 113), middle);
        // The property count 0x0201 is 513: the start code, which is the last 0 here, and the 512
        // levels after it.
        const std::vector<uint8_t> dmp = {0x72, 0x0B, 0x02, 0xA1, 0, 0, 0, 1, 0x02, 0x01, 0};
        EXPECT_EQ(std::vector<uint8_t>(b.begin() + 115, b.begin() + 126), dmp);
        const uint32_t sentFrame = (uint32_t(b[126]) << 8) | b[127];
        const std::array<uint8_t, 512> levels = FrameLevels(sentFrame, position);
        EXPECT_TRUE(std::equal(levels.begin(), levels.end(), b.begin() + 126)) << position << " " << sentFrame;
        sacnStream.entries.push_back({b[111], position, sentFrame, d.seconds});
    }
    ASSERT_EQ(cids.size(), kUniverses);
    std::set<std::vector<uint8_t>> distinct;
    // One identifier for each position over the whole run, and no two positions with the same one.
    for (const auto& [position, set] : cids) {
        EXPECT_EQ(set.size(), 1u) << position;
        distinct.insert(set.begin(), set.end());
    }
    EXPECT_EQ(distinct.size(), kUniverses);

    artNetStream.ExpectWholePeriods(kUniverses, "Art-Net");
    sacnStream.ExpectWholePeriods(kUniverses, "sACN");
    for (const StreamCheck* stream : {&artNetStream, &sacnStream}) {
        const std::vector<double> rates = stream->RatesByPosition(kUniverses);
        for (uint32_t p = 0; p < kUniverses; ++p) {
            // The band is 40 a second give or take 1.5, applied to each position, so a single
            // universe that is skipped now and then can't hide behind a good average.
            EXPECT_GE(rates[p], 38.5) << p;
            EXPECT_LE(rates[p], 41.5) << p;
        }
        // The output follows the frames: the periods carry new frames.
        const uint32_t frames = stream->entries.back().frame - stream->entries.front().frame;
        EXPECT_GE(frames, 100u);
    }
}

// Like the fixture above, but it also needs tshark. That is asked first, so a machine without it
// skips before entering the namespace.
class NetworkCapture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!HaveTshark())
            GTEST_SKIP() << "tshark is not installed";
        if (!EnterPrivateNetwork())
            GTEST_SKIP() << "no private network namespace";
    }

    CapturedLog log;
    enginetest::RecordingParent parent;
    std::shared_ptr<CUniverseSnapshotStore> store = std::make_shared<CUniverseSnapshotStore>();
};

TEST_F(NetworkCapture, ArtNetAndE131OutputDecodeToTheLevelsSet)
{
    struct Universe {
        bool artNet;
        uint8_t subnet;
        bool sacn;
        int32_t number;
    };
    // The third entry has Art-Net off and the fourth has sACN off, so each protocol sends three of
    // the four. The numbers are not consecutive, which catches a position used in place of the set
    // number; 63999 is the highest universe E1.31 allows.
    const Universe universes[] = {
        {true, 0x01, true, 1}, {true, 0x12, true, 300}, {false, 0, true, 63999}, {true, 0x05, false, 0}};
    CUniverseSnapshot snapshot;
    snapshot.count = 4;
    for (size_t i = 0; i < 4; ++i) {
        CUniverseOutput& out = snapshot.universes[i];
        out.present = true;
        out.artNetEnabled = universes[i].artNet;
        out.artNetSubnet = universes[i].subnet;
        out.artNetDestination.Parse("127.0.0.1");
        out.sacnEnabled = universes[i].sacn;
        out.sacnUniverse = universes[i].number;
        // The seed is the position, so decoded levels can be traced back to the entry they belong
        // to.
        const std::vector<uint8_t> levels = Pattern(static_cast<int>(i));
        std::copy(levels.begin(), levels.end(), out.levels.begin());
    }
    store->Publish(snapshot);

    PacketCapture capture;
    ASSERT_TRUE(capture.Start("udp port 6454 or udp port 5568", 40));
    {
        CArtNetManager artNet(&parent, "Stagorin");
        CsAcnManager sacn(&parent, "Stagorin");
        CArtNetLinks links;
        links.universes = store;
        artNet.Init(links, "127.0.0.1");
        sacn.Init(store);
        // The capture ends by itself after 40 datagrams, all written.
        EXPECT_TRUE(capture.WaitForEnd());
        artNet.Run(false);
        sacn.Run(false);
    }
    capture.Stop();

    // Art-Net: OpDmx, version 14, length 512, the sub-universe and net 0,
    // one sequence per period.
    const auto artnet = capture.Fields("-Y artnet", {"ip.dst", "udp.dstport", "artnet.header.opcode",
                                                     "artnet.header.protver", "artnet.output.sequence",
                                                     "artnet.output.physical", "artnet.output.universe",
                                                     "artnet.output.length", "udp.payload", "_ws.malformed"});
    ASSERT_GE(artnet.size(), 9u);
    // Groups the datagrams by period. A capture of 40 is far too short for the sequence byte to
    // come round again, so one key stands for one period.
    std::map<int, std::set<int>> universesBySequence;
    for (const std::string& line : artnet) {
        const auto f = SplitTabs(line);
        ASSERT_GE(f.size(), 9u) << line;
        EXPECT_EQ(f[0], "127.0.0.1");
        EXPECT_EQ(f[1], "6454");
        EXPECT_EQ(f[2], "0x5000") << line;
        EXPECT_EQ(f[3], "14");
        EXPECT_EQ(f[5], "0");
        EXPECT_EQ(f[7], "512");
        const int universe = std::stoi(f[6]);
        universesBySequence[std::stoi(f[4])].insert(universe);
        // Leads from the sub-universe back to the entry in the table; 99 marks one that was not
        // set, which ends the test.
        const size_t position = universe == 0x01 ? 0 : universe == 0x12 ? 1 : universe == 0x05 ? 3 : 99;
        ASSERT_NE(position, 99u) << universe;
        // 36 characters are the 18 header bytes; the levels follow.
        EXPECT_EQ(f[8].substr(36), Hex(Pattern(static_cast<int>(position))));
        // The last column is empty for a well-formed packet, and the check accepts a split line
        // with or without that empty field.
        EXPECT_TRUE(f.size() < 10 || f[9].empty()) << line;
    }
    // Every complete period holds the three universes; the sequence goes up by one.
    int previous = -1;
    // The map runs through the sequences in rising order. Periods cut by the capture's start or
    // end hold fewer than three universes and are passed over; a gap between two whole ones fails.
    for (const auto& [sequence, seen] : universesBySequence) {
        if (seen.size() == 3u) {
            if (previous >= 0) {
                EXPECT_EQ(sequence, previous + 1);
            }
            previous = sequence;
        }
        EXPECT_LE(seen.size(), 3u);
    }
    // Still -1 if no period was complete, in which case the loop above would have compared
    // nothing.
    EXPECT_GE(previous, 0);

    // E1.31: lengths 622/600/523, vectors 4/2/2, priority 100, the name,
    // one CID per position, the universe and its group.
    const auto acn = capture.Fields(kAcnOptions + " -Y acn",
                                    {"ip.dst", "udp.dstport", "acn.pdu.length", "acn.protocol_id", "acn.dmx_vector",
                                     "acn.dmp_vector", "acn.cid", "acn.dmx.source_name", "acn.dmx.priority",
                                     "acn.dmx.seq_number", "acn.dmx.universe", "acn.dmx.count", "udp.payload"});
    ASSERT_GE(acn.size(), 9u);
    std::map<std::string, std::set<std::string>> cidsByUniverse;
    for (const std::string& line : acn) {
        const auto f = SplitTabs(line);
        ASSERT_GE(f.size(), 13u) << line;
        EXPECT_EQ(f[1], "5568");
        // Three lengths in one column, because tshark joins repeated fields with commas: the root,
        // framing and DMP layers of one datagram.
        EXPECT_EQ(f[2], "622,600,523") << line;
        EXPECT_EQ(f[3], "4") << line;
        EXPECT_EQ(f[4], "2") << line;
        EXPECT_EQ(f[5], "2") << line;
        EXPECT_EQ(f[7], "Stagorin");
        EXPECT_EQ(f[8], "100");
        EXPECT_EQ(f[11], "513");
        // Gives the group and the pattern's seed for each universe: 300 is 0x012C, so 1.44, and
        // 63999 is 0xF9FF, so 249.255.
        const std::map<std::string, std::pair<std::string, int>> groups = {
            {"1", {"239.255.0.1", 0}}, {"300", {"239.255.1.44", 1}}, {"63999", {"239.255.249.255", 2}}};
        const auto group = groups.find(f[10]);
        ASSERT_NE(group, groups.end()) << f[10];
        EXPECT_EQ(f[0], group->second.first);
        // The levels begin after 126 header bytes, which are 252 characters here.
        EXPECT_EQ(f[12].substr(2 * 126), Hex(Pattern(group->second.second)));
        cidsByUniverse[f[10]].insert(f[6]);
    }
    ASSERT_EQ(cidsByUniverse.size(), 3u);
    std::set<std::string> all;
    for (const auto& [universe, cids] : cidsByUniverse) {
        EXPECT_EQ(cids.size(), 1u) << universe;
        all.insert(cids.begin(), cids.end());
    }
    EXPECT_EQ(all.size(), 3u);

    // Both go out whole: marked "don't fragment", with no identification.
    const auto headers = capture.Fields(kAcnOptions + " -Y 'artnet || acn'", {"ip.flags.df", "ip.id"});
    // The combined filter must find the same datagrams as the two separate ones, so none escapes
    // the header check.
    ASSERT_EQ(headers.size(), artnet.size() + acn.size());
    for (const std::string& line : headers) {
        const auto f = SplitTabs(line);
        ASSERT_EQ(f.size(), 2u) << line;
        // The flag is accepted as a number or as a word, since tshark's output of it is not the
        // same everywhere.
        EXPECT_TRUE(f[0] == "1" || f[0] == "True") << line;
        EXPECT_EQ(f[1], "0x0000") << line;
    }

    const std::string notes = capture.ExpertNotes(kAcnOptions);
    EXPECT_EQ(notes.find("Malformed"), std::string::npos) << notes;
    EXPECT_EQ(notes.find("Error"), std::string::npos) << notes;
    EXPECT_EQ(notes.find("Warning"), std::string::npos) << notes;
}

TEST_F(NetworkCapture, APollOfVersionFourteenGetsAReplyTsharkReads)
{
    PacketCapture capture;
    ASSERT_TRUE(capture.Start("udp port 6454 or udp port 6464"));
    // The poller holds the standard Art-Net port, so the manager is moved to 6464 and the capture
    // filter names both ports.
    TestSocket poller(ArtNet::kPort);
    ASSERT_TRUE(poller.IsBound());
    {
        CArtNetManager artNet(&parent, "Stagorin");
        artNet.SetPort(6464);
        // Empty links are enough, because answering polls needs no universe levels.
        artNet.Init(CArtNetLinks{}, "127.0.0.1");
        ASSERT_TRUE(WaitFor([&] { return artNet.GetState() == CBaseUdpServer::kRunning; }));
        // The operation code 0x2000 goes low byte first, then the version high byte first. Byte 11
        // is therefore the low byte of the version, and changing it to 13 makes the outdated poll.
        const std::vector<uint8_t> poll = {'A', 'r', 't', '-', 'N', 'e', 't', 0, 0x00, 0x20, 0, 14, 0, 0};
        std::vector<uint8_t> old = poll;
        old[11] = 13;
        // On a loaded machine the capture may begin to see packets only a
        // little after it says it runs: the exchange is repeated until the
        // file holds it.
        bool captured = false;
        for (int attempt = 0; attempt < 5 && !captured; ++attempt) {
            // Read again on each attempt, because the count goes on growing over the repeats.
            const uint64_t dropped = artNet.GetDropCount(EArtNetDrop::OldVersion);
            ASSERT_TRUE(poller.SendTo(old, 6464));
            // The old poll is known to be refused before the good one is sent, so the reply
            // received next belongs to the good one.
            ASSERT_TRUE(WaitFor([&] { return artNet.GetDropCount(EArtNetDrop::OldVersion) == dropped + 1; }));
            ASSERT_TRUE(poller.SendTo(poll, 6464));
            EXPECT_EQ(poller.Receive().size(), 239u);
            // Two polls are expected in the file, since the refused one is recorded as well.
            captured = capture.WaitForPackets("artnet.poll_reply", 1, 5000) &&
                       capture.WaitForPackets("artnet.poll", 2, 1000);
        }
        EXPECT_TRUE(captured);
        artNet.Run(false);
    }
    capture.Stop();

    const auto replies = capture.Fields("-Y artnet.poll_reply",
                                        {"ip.dst", "udp.dstport", "udp.length", "artnet.poll_reply.ip_address",
                                         "artnet.poll_reply.port_nr", "artnet.poll_reply.oem",
                                         "artnet.poll_reply.short_name", "artnet.poll_reply.long_name"});
    // Repeated attempts can leave several replies; the first one is examined in detail and the
    // others are only counted.
    ASSERT_GE(replies.size(), 1u);
    const auto f = SplitTabs(replies.front());
    ASSERT_GE(f.size(), 8u) << replies.front();
    EXPECT_EQ(f[0], "127.0.0.1");
    EXPECT_EQ(f[1], "6454");
    EXPECT_EQ(f[2], "247"); // 239 bytes and the UDP header
    EXPECT_EQ(f[3], "127.0.0.1");
    EXPECT_EQ(f[4], "6454"); // 0x1936
    EXPECT_EQ(f[5], "0x00ff");
    EXPECT_EQ(f[6], "Stagorin");
    EXPECT_EQ(f[7], "Stagorin");
    // One reply for each poll of version 14 seen, none for version 13.
    const auto polls = capture.Fields("-Y artnet.poll", {"artnet.header.protver"});
    // The filter also finds the polls of version 13, so the versions are counted apart before
    // comparing with the number of replies.
    size_t current = 0;
    for (const std::string& version : polls)
        current += version == "14" ? 1 : 0;
    EXPECT_EQ(current, replies.size());
    const std::string notes = capture.ExpertNotes("");
    EXPECT_EQ(notes.find("Malformed"), std::string::npos) << notes;
}

} // namespace
