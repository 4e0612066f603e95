#include "linux/WholeDatagrams.h"

#include "../engine/network/NetworkTestSupport.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/ip.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <cstdint>
#include <string>
#include <vector>

namespace {

class Descriptor
{
public:
    explicit Descriptor(int fd) : m_fd(fd) {}
    ~Descriptor()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int Get() const { return m_fd; }

private:
    int m_fd;
};

sockaddr_in Address(const char* host, std::uint16_t port)
{
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    ::inet_pton(AF_INET, host, &address.sin_addr);
    return address;
}

long SendTo(int fd, std::size_t bytes, const char* host, std::uint16_t port)
{
    const std::vector<std::uint8_t> data(bytes, 0x5A);
    const sockaddr_in address = Address(host, port);
    return ::sendto(fd, data.data(), data.size(), 0, reinterpret_cast<const sockaddr*>(&address), sizeof address);
}

// The IPv4 header of a datagram as the receiving side sees it.
struct SHeader
{
    bool dontFragment = false;
    bool moreFragments = false;
    std::uint16_t identification = 0;
    std::uint16_t totalLength = 0;
};

// Every UDP datagram that reaches this machine's IP layer, header and all;
// it hears a multicast group once joined.
class RawListener
{
public:
    RawListener() : m_fd(::socket(AF_INET, SOCK_RAW, IPPROTO_UDP))
    {
        timeval timeout{2, 0};
        ::setsockopt(m_fd.Get(), SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
    }
    bool IsOpen() const { return m_fd.Get() >= 0; }
    bool Join(const char* group)
    {
        ip_mreq request{};
        ::inet_pton(AF_INET, group, &request.imr_multiaddr);
        request.imr_interface.s_addr = htonl(INADDR_LOOPBACK);
        return ::setsockopt(m_fd.Get(), IPPROTO_IP, IP_ADD_MEMBERSHIP, &request, sizeof request) == 0;
    }
    // The next datagram to the port, or false after two seconds without one.
    bool Next(std::uint16_t port, SHeader& header)
    {
        std::vector<std::uint8_t> buffer(70000);
        for (;;) {
            const long got = ::recv(m_fd.Get(), buffer.data(), buffer.size(), 0);
            if (got < static_cast<long>(sizeof(iphdr)))
                return false;
            iphdr ip{};
            std::memcpy(&ip, buffer.data(), sizeof ip);
            const std::size_t headerBytes = ip.ihl * 4u;
            if (static_cast<std::size_t>(got) < headerBytes + 4)
                continue;
            const std::uint16_t destination =
                static_cast<std::uint16_t>(buffer[headerBytes + 2] << 8 | buffer[headerBytes + 3]);
            if (destination != port)
                continue;
            const std::uint16_t flags = ntohs(ip.frag_off);
            header.dontFragment = (flags & IP_DF) != 0;
            header.moreFragments = (flags & IP_MF) != 0;
            header.identification = ntohs(ip.id);
            header.totalLength = ntohs(ip.tot_len);
            return true;
        }
    }

private:
    Descriptor m_fd;
};

class WholeDatagrams : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!nettest::EnterPrivateNetwork())
            GTEST_SKIP() << "no private network namespace";
    }
};

TEST_F(WholeDatagrams, ABadDescriptorIsRefused)
{
    EXPECT_FALSE(SendWholeDatagrams(-1));
    const int closed = ::socket(AF_INET, SOCK_DGRAM, 0);
    ASSERT_GE(closed, 0);
    ::close(closed);
    EXPECT_FALSE(SendWholeDatagrams(closed));
}

// Unicast and multicast alike: a socket that sends whole marks every
// datagram "don't fragment" and numbers none of them, where a plain socket
// marks them "don't fragment" as well (they fit the route) but numbers each.
TEST_F(WholeDatagrams, EveryDatagramLeavesMarkedDontFragmentAndUnnumbered)
{
    RawListener listener;
    ASSERT_TRUE(listener.IsOpen()) << "no raw socket: " << errno;
    ASSERT_TRUE(listener.Join("239.255.0.1"));
    struct Case
    {
        const char* host;
        std::uint16_t port;
        std::size_t bytes;
    };
    const Case cases[] = {{"127.0.0.1", 6454, 530}, {"239.255.0.1", 5568, 638}, {"127.0.0.1", 7001, 1}};
    for (const Case& c : cases) {
        Descriptor plain(::socket(AF_INET, SOCK_DGRAM, 0));
        Descriptor whole(::socket(AF_INET, SOCK_DGRAM, 0));
        ASSERT_TRUE(SendWholeDatagrams(whole.Get())) << c.host;
        int mode = -1;
        socklen_t size = sizeof mode;
        ASSERT_EQ(::getsockopt(whole.Get(), IPPROTO_IP, IP_MTU_DISCOVER, &mode, &size), 0);
        EXPECT_EQ(mode, IP_PMTUDISC_PROBE);
        std::vector<std::uint16_t> plainIds;
        for (int i = 0; i < 4; ++i) {
            SHeader header;
            ASSERT_EQ(SendTo(whole.Get(), c.bytes, c.host, c.port), static_cast<long>(c.bytes)) << c.host;
            ASSERT_TRUE(listener.Next(c.port, header)) << c.host;
            EXPECT_TRUE(header.dontFragment) << c.host;
            EXPECT_FALSE(header.moreFragments) << c.host;
            EXPECT_EQ(header.identification, 0) << c.host;
            EXPECT_EQ(header.totalLength, c.bytes + 28) << c.host;
            ASSERT_EQ(SendTo(plain.Get(), c.bytes, c.host, c.port), static_cast<long>(c.bytes)) << c.host;
            ASSERT_TRUE(listener.Next(c.port, header)) << c.host;
            EXPECT_TRUE(header.dontFragment) << c.host;
            plainIds.push_back(header.identification);
        }
        // A plain socket's numbers change from one datagram to the next.
        EXPECT_NE(plainIds.front(), plainIds.back()) << c.host;
    }
}

// Where the interface's MTU is smaller than a datagram, a plain socket
// splits it and the receiver gets it whole; a socket that sends whole
// refuses it. A datagram that fits goes from both.
TEST_F(WholeDatagrams, ADatagramLargerThanTheInterfacesMtuIsRefusedNotSplit)
{
    ASSERT_TRUE(RunCommand(std::string("ip link set lo mtu 1500")));
    Descriptor receiver(::socket(AF_INET, SOCK_DGRAM, 0));
    sockaddr_in bound = Address("127.0.0.1", 7002);
    ASSERT_EQ(::bind(receiver.Get(), reinterpret_cast<sockaddr*>(&bound), sizeof bound), 0);
    timeval timeout{2, 0};
    ::setsockopt(receiver.Get(), SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
    Descriptor plain(::socket(AF_INET, SOCK_DGRAM, 0));
    Descriptor whole(::socket(AF_INET, SOCK_DGRAM, 0));
    ASSERT_TRUE(SendWholeDatagrams(whole.Get()));
    std::vector<std::uint8_t> buffer(4000);

    EXPECT_EQ(SendTo(plain.Get(), 2000, "127.0.0.1", 7002), 2000);
    EXPECT_EQ(::recv(receiver.Get(), buffer.data(), buffer.size(), 0), 2000);
    errno = 0;
    EXPECT_EQ(SendTo(whole.Get(), 2000, "127.0.0.1", 7002), -1);
    EXPECT_EQ(errno, EMSGSIZE);
    EXPECT_EQ(SendTo(whole.Get(), 1472, "127.0.0.1", 7002), 1472);
    EXPECT_EQ(::recv(receiver.Get(), buffer.data(), buffer.size(), 0), 1472);
}

} // namespace
