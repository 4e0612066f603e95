#include "linux/UdpSocketFilter.h"

#include "../engine/network/NetworkTestSupport.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

// Hosts are kept in host byte order here and in the filter's list; SendTo converts them for the
// socket call.
constexpr std::uint32_t kOtherHost = 0x0A010203u;   // 10.1.2.3, added to lo
constexpr std::uint32_t kUnusedHost = 0x0A090909u;  // 10.9.9.9, on no interface

// A plain datagram socket on every address, on a port of the system's choice.
class Socket
{
public:
    Socket()
    {
        m_fd = ::socket(AF_INET, SOCK_DGRAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_ANY);
        socklen_t size = sizeof address;
        // Port 0 in the bind lets the system choose, and getsockname then tells which port it was.
        // If either call fails, m_port stays 0.
        if (::bind(m_fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
            ::getsockname(m_fd, reinterpret_cast<sockaddr*>(&address), &size) == 0)
            m_port = ntohs(address.sin_port);
        // Bounds each receive, so a datagram that was wrongly dropped fails a test instead of
        // hanging it.
        timeval timeout{2, 0};
        ::setsockopt(m_fd, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
    }
    ~Socket() { ::close(m_fd); }
    // A copy would close the same descriptor a second time.
    Socket(const Socket&) = delete;
    Socket& operator=(const Socket&) = delete;

    int Fd() const { return m_fd; }
    std::uint16_t Port() const { return m_port; }

    bool SendTo(const std::string& text, std::uint32_t host, std::uint16_t port) const
    {
        sockaddr_in to{};
        to.sin_family = AF_INET;
        to.sin_port = htons(port);
        to.sin_addr.s_addr = htonl(host);
        // True only when the whole text was taken. It says nothing of delivery: a datagram the
        // receiver's filter drops is still sent successfully.
        return ::sendto(m_fd, text.data(), text.size(), 0, reinterpret_cast<const sockaddr*>(&to), sizeof to) ==
               static_cast<ssize_t>(text.size());
    }

    // The next datagram's text; empty after two seconds without one.
    std::string Receive() const
    {
        char buffer[256];
        // A text over 256 bytes would be cut to the buffer. An error and an empty datagram both
        // come back as an empty string, so the tests send only non-empty texts.
        const ssize_t length = ::recv(m_fd, buffer, sizeof buffer, 0);
        return length > 0 ? std::string(buffer, static_cast<std::size_t>(length)) : std::string();
    }

private:
    int m_fd = -1;
    std::uint16_t m_port = 0;
};

class UdpSocketFilterTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Skipping in SetUp also keeps the test body from running, so no address is added outside
        // the private namespace.
        if (!nettest::EnterPrivateNetwork())
            GTEST_SKIP() << "no private network namespace";
        ASSERT_TRUE(RunCommand(std::string("ip addr add 10.1.2.3/32 dev lo")));
    }
};

TEST_F(UdpSocketFilterTest, TheSocketOfAPortIsFoundWhileItIsOpen)
{
    std::uint16_t port = 0;
    {
        Socket socket;
        // Kept outside the block, since the last check needs the port after the socket's
        // destructor has closed it.
        port = socket.Port();
        ASSERT_NE(port, 0);
        EXPECT_EQ(FindUdpSocketOfPort(port), socket.Fd());
        // A stream socket on the same port is not a datagram socket.
        const int stream = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(port);
        // TCP and UDP have separate port spaces, so this bind succeeds although the datagram
        // socket holds the same number.
        ASSERT_EQ(::bind(stream, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
        EXPECT_EQ(FindUdpSocketOfPort(port), socket.Fd());
        ::close(stream);
    }
    EXPECT_EQ(FindUdpSocketOfPort(port), -1);
}

// One row: the hosts given to the filter, the address the socket sends to, and whether its own
// datagram must vanish.
struct OwnCase
{
    const char* name;
    std::vector<std::uint32_t> hosts;
    std::uint32_t destination;
    bool dropped;
};

class UdpSocketFilterCaseTest : public UdpSocketFilterTest, public ::testing::WithParamInterface<OwnCase>
{
};

// What the socket sends to itself is dropped when both ends are its own
// hosts; a datagram from another socket, on the same hosts, always passes.
TEST_P(UdpSocketFilterCaseTest, OnlyTheSocketsOwnDatagramsBetweenItsHostsAreDropped)
{
    const OwnCase& row = GetParam();
    Socket own;
    Socket other;
    ASSERT_TRUE(DropOwnDatagrams(own.Fd(), own.Port(), row.hosts));

    // The own datagram goes first: whatever arrives first tells whether it was dropped.
    ASSERT_TRUE(own.SendTo("own", row.destination, own.Port()));
    ASSERT_TRUE(other.SendTo("other", row.destination, own.Port()));
    if (row.dropped) {
        EXPECT_EQ(own.Receive(), "other");
    } else {
        // Nothing is filtered here, so both datagrams must arrive, in the order they were sent.
        EXPECT_EQ(own.Receive(), "own");
        EXPECT_EQ(own.Receive(), "other");
    }
    // Sent from the own port to another port, it reaches that socket.
    ASSERT_TRUE(own.SendTo("to the other", row.destination, other.Port()));
    EXPECT_EQ(other.Receive(), "to the other");
}

INSTANTIATE_TEST_SUITE_P(
    Rows, UdpSocketFilterCaseTest,
    ::testing::Values(OwnCase{"LoopbackWithoutHosts", {}, INADDR_LOOPBACK, true},
                      OwnCase{"AnotherLoopbackAddress", {}, 0x7F000002u, true},
                      OwnCase{"AnAddressNotListed", {}, kOtherHost, false},
                      OwnCase{"AnAddressListed", {kOtherHost}, kOtherHost, true},
                      OwnCase{"AnAddressListedSecond", {kUnusedHost, kOtherHost}, kOtherHost, true},
                      OwnCase{"LoopbackBesideListedHosts", {kUnusedHost, kOtherHost}, INADDR_LOOPBACK, true},
                      OwnCase{"AnotherAddressListed", {kUnusedHost}, kOtherHost, false}),
    [](const ::testing::TestParamInfo<OwnCase>& info) { return std::string(info.param.name); });

TEST_F(UdpSocketFilterTest, NoFilterForABadSocketOrTooManyHosts)
{
    EXPECT_FALSE(DropOwnDatagrams(-1, 6454, {}));
    Socket own;
    // One host more than the filter takes is refused; after pop_back the list is exactly at the
    // limit and is accepted.
    std::vector<std::uint32_t> hosts(kOwnDatagramFilterHosts + 1, kOtherHost);
    EXPECT_FALSE(DropOwnDatagrams(own.Fd(), own.Port(), hosts));
    hosts.pop_back();
    ASSERT_TRUE(DropOwnDatagrams(own.Fd(), own.Port(), hosts));
    ASSERT_TRUE(own.SendTo("own", kOtherHost, own.Port()));
    ASSERT_TRUE(own.SendTo("own again", INADDR_LOOPBACK, own.Port()));
    Socket other;
    ASSERT_TRUE(other.SendTo("other", INADDR_LOOPBACK, own.Port()));
    // Both own datagrams were sent earlier, one to a listed host and one to loopback, so reading
    // "other" first shows that a full list still drops both.
    EXPECT_EQ(own.Receive(), "other");
}

} // namespace
