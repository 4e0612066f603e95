#include "linux/DatagramBatch.h"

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

// A datagram socket on 127.0.0.1, on a port of the system's choice.
class Receiver
{
public:
    Receiver()
    {
        m_fd = ::socket(AF_INET, SOCK_DGRAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t size = sizeof address;
        if (::bind(m_fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
            ::getsockname(m_fd, reinterpret_cast<sockaddr*>(&address), &size) == 0)
            m_port = address.sin_port;
        timeval timeout{0, 300000};
        ::setsockopt(m_fd, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
    }
    ~Receiver() { ::close(m_fd); }
    Receiver(const Receiver&) = delete;
    Receiver& operator=(const Receiver&) = delete;

    int Fd() const { return m_fd; }
    // Network order, as the batch takes it.
    std::uint16_t Port() const { return m_port; }

    // Every datagram that arrives until none comes for a while.
    std::vector<std::string> ReceiveAll() const
    {
        std::vector<std::string> received;
        char buffer[2048];
        for (;;) {
            const ssize_t length = ::recv(m_fd, buffer, sizeof buffer, 0);
            if (length < 0)
                return received;
            received.emplace_back(buffer, static_cast<std::size_t>(length));
        }
    }

private:
    int m_fd = -1;
    std::uint16_t m_port = 0;
};

class DatagramBatchTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!nettest::EnterPrivateNetwork())
            GTEST_SKIP() << "no private network namespace";
    }
};

const std::uint32_t kLoopback = htonl(INADDR_LOOPBACK);

// Datagrams of several lengths to two sockets arrive whole, each where it
// was sent and in the order added; more than the kernel takes in one call
// all go out.
TEST_F(DatagramBatchTest, EveryDatagramArrivesWholeWhereItWasSentInOrder)
{
    Receiver sender;
    Receiver first;
    Receiver second;
    std::vector<std::string> texts;
    for (int i = 0; i < 150; ++i)
        texts.push_back(std::string(static_cast<std::size_t>(1 + i * 7 % 600), static_cast<char>('a' + i % 26)) +
                        std::to_string(i));
    texts.push_back(std::string());
    CDatagramBatch batch;
    std::vector<std::string> toFirst;
    std::vector<std::string> toSecond;
    for (std::size_t i = 0; i < texts.size(); ++i) {
        const bool even = i % 2 == 0;
        batch.Add(texts[i].data(), texts[i].size(), kLoopback, even ? first.Port() : second.Port());
        (even ? toFirst : toSecond).push_back(texts[i]);
    }
    ASSERT_EQ(batch.GetCount(), texts.size());
    EXPECT_EQ(batch.Send(sender.Fd()), texts.size());
    for (std::size_t i = 0; i < texts.size(); ++i)
        EXPECT_EQ(batch.GetResult(i), static_cast<long>(texts[i].size())) << i;
    EXPECT_EQ(first.ReceiveAll(), toFirst);
    EXPECT_EQ(second.ReceiveAll(), toSecond);
}

// A datagram the kernel refuses (a broadcast without permission, or port
// 0) is left out with the result sendto gives it; those before and after it
// still go, in one batch and at its first and last place.
TEST_F(DatagramBatchTest, ARefusedDatagramIsLeftOutAndTheOthersStillGo)
{
    Receiver sender;
    Receiver target;
    const std::string refused = "refused";
    const std::uint32_t broadcast = htonl(INADDR_BROADCAST);
    struct Row
    {
        std::uint32_t host;
        std::uint16_t port;
    };
    for (const Row bad : {Row{broadcast, target.Port()}, Row{kLoopback, 0}}) {
        for (const std::size_t place : {std::size_t{0}, std::size_t{2}, std::size_t{4}}) {
            CDatagramBatch batch;
            std::vector<std::string> texts = {"zero", "one", "two", "three", "four"};
            std::vector<std::string> expected;
            for (std::size_t i = 0; i < texts.size(); ++i) {
                if (i == place) {
                    batch.Add(refused.data(), refused.size(), bad.host, bad.port);
                } else {
                    batch.Add(texts[i].data(), texts[i].size(), kLoopback, target.Port());
                    expected.push_back(texts[i]);
                }
            }
            EXPECT_EQ(batch.Send(sender.Fd()), 4u) << place;
            for (std::size_t i = 0; i < texts.size(); ++i)
                EXPECT_EQ(batch.GetResult(i), i == place ? -1 : static_cast<long>(texts[i].size())) << place << " " << i;
            EXPECT_EQ(target.ReceiveAll(), expected) << place;
        }
    }
}

// Nothing goes out on a bad descriptor, every result is -1; a batch sent
// again after Clear holds only what was added since.
TEST_F(DatagramBatchTest, ABadDescriptorSendsNothingAndClearEmptiesTheBatch)
{
    Receiver target;
    const std::string text = "text";
    CDatagramBatch batch;
    batch.Add(text.data(), text.size(), kLoopback, target.Port());
    batch.Add(text.data(), text.size(), kLoopback, target.Port());
    for (const int fd : {-1, 100000}) {
        EXPECT_EQ(batch.Send(fd), 0u) << fd;
        EXPECT_EQ(batch.GetResult(0), -1);
        EXPECT_EQ(batch.GetResult(1), -1);
    }
    EXPECT_TRUE(target.ReceiveAll().empty());

    Receiver sender;
    batch.Clear();
    EXPECT_EQ(batch.Send(sender.Fd()), 0u);
    const std::string after = "after";
    batch.Add(after.data(), after.size(), kLoopback, target.Port());
    EXPECT_EQ(batch.Send(sender.Fd()), 1u);
    EXPECT_EQ(target.ReceiveAll(), std::vector<std::string>{after});
}

} // namespace
