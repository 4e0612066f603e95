// The simulated controllers answer as the protocol describes; the desk's own
// message reader reads their replies, so each codec checks the other.
#include "engine/controllers/ControllerRig.h"
#include "engine/controllers/VessaMessage.h"
#include "support/RunCommand.h"
#include "support/controllers/ControllerSimulator.h"
#include "utils/net/IpAddress.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

// A plain UDP socket of the test on 127.0.0.1.
class CTestSocket
{
public:
    CTestSocket()
    {
        m_fd = socket(AF_INET, SOCK_DGRAM, 0);
        const int on = 1;
        setsockopt(m_fd, SOL_SOCKET, SO_BROADCAST, &on, sizeof on);
        sockaddr_in where{};
        where.sin_family = AF_INET;
        where.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        bind(m_fd, reinterpret_cast<sockaddr*>(&where), sizeof where);
    }
    ~CTestSocket() { close(m_fd); }

    void Send(const Bytes& bytes, const char* address, std::uint16_t port)
    {
        sockaddr_in where{};
        where.sin_family = AF_INET;
        where.sin_port = htons(port);
        inet_pton(AF_INET, address, &where.sin_addr);
        sendto(m_fd, bytes.data(), bytes.size(), 0, reinterpret_cast<sockaddr*>(&where), sizeof where);
    }
    // The next datagram within a second, with its source; empty when none came.
    Bytes Receive(std::string* from = nullptr, int milliseconds = 1000)
    {
        // The poll bounds the wait, which lets a test expect silence without hanging. A timeout
        // and a poll error both give the empty result, and then the caller's source text stays as
        // it was.
        pollfd entry{m_fd, POLLIN, 0};
        if (poll(&entry, 1, milliseconds) <= 0)
            return {};
        Bytes bytes(4096);
        sockaddr_in source{};
        socklen_t size = sizeof source;
        // One call takes exactly one datagram. A failed read and a datagram without bytes both end
        // as an empty result, the same as no answer.
        const ssize_t got =
            recvfrom(m_fd, bytes.data(), bytes.size(), 0, reinterpret_cast<sockaddr*>(&source), &size);
        bytes.resize(got > 0 ? std::size_t(got) : 0);
        if (from) {
            char text[32];
            inet_ntop(AF_INET, &source.sin_addr, text, sizeof text);
            *from = std::string(text) + ":" + std::to_string(ntohs(source.sin_port));
        }
        return bytes;
    }

private:
    int m_fd = -1;
};

// Sends the request once, without repeating it, and takes the next datagram as the reply. Replies
// left unread on the socket would therefore be mistaken for this one. A missing or unreadable
// reply is recorded as a failure, but the test goes on with the message as it then stands.
CVessaMessage Ask(CTestSocket& socket, const CVessaMessage& request, const char* address, std::uint16_t port,
                  std::string* from = nullptr)
{
    socket.Send(request.ToBytes(), address, port);
    const Bytes reply = socket.Receive(from);
    CVessaMessage message;
    EXPECT_TRUE(message.Read(reply.data(), reply.size())) << "no reply to " << request.GetCommand();
    return message;
}

// Sets just the address and the serial number that command 11 is expected to return. The rest,
// among it port 16946 and version 1.25 that the tests expect, comes from the simulator's defaults.
CControllerSimulator::SController Tessor(const char* address)
{
    CControllerSimulator::SController controller;
    controller.address = address;
    controller.serial = 4711;
    return controller;
}

class ControllerSimulatorTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // Skipping in SetUp keeps the test body from running. The tests share fixed ports and the
        // same broadcast address, so without a network of their own they could hear controllers of
        // other tests.
        if (!vessarig::EnterControllerNetwork())
            GTEST_SKIP() << "no private network namespace";
    }
};

TEST_F(ControllerSimulatorTest, AnswersProbeAndRequestsFromItsOwnAddress)
{
    CControllerSimulator simulator;
    simulator.Add(Tessor("127.0.0.5"));
    simulator.ListenForBroadcasts("127.255.255.255");
    ASSERT_TRUE(simulator.Start()) << simulator.GetError();
    CTestSocket socket;

    const std::string probe = "quorvix_identify";
    // The probe is bare text without a message header and goes to port 16945, whereas requests go
    // to 16946. The reply must come from the controller's own address, not from the broadcast
    // address it was sent to.
    socket.Send(Bytes(probe.begin(), probe.end()), "127.255.255.255", 16945);
    std::string from;
    const Bytes reply = socket.Receive(&from);
    const std::string text(reply.begin(), reply.end());
    EXPECT_EQ(from, "127.0.0.5:16945");
    EXPECT_NE(text.find("<quorvix_identify label=\"Tessor\">"), std::string::npos) << text;
    EXPECT_NE(text.find("<ip>127.0.0.5</ip>"), std::string::npos);
    EXPECT_NE(text.find("<port>16946</port>"), std::string::npos);
    EXPECT_NE(text.find("<version>1.25</version>"), std::string::npos);

    const CVessaMessage label = Ask(socket, CVessaMessage(17), "127.0.0.5", 16946, &from);
    EXPECT_EQ(from, "127.0.0.5:16946");
    EXPECT_EQ(label.GetCommand(), 17u);
    EXPECT_EQ(label.GetText(), "MyTessor");
    EXPECT_EQ(Ask(socket, CVessaMessage(11), "127.0.0.5", 16946).GetUnsigned32(), 4711u);

    // Command 343 stores a value and 342 reads it back. The stored bytes show that the number 1
    // travels with its lowest byte first, as 1, 0, 0, 0.
    CVessaMessage lock(343);
    lock.SetUnsigned32(1);
    const CVessaMessage echoed = Ask(socket, lock, "127.0.0.5", 16946);
    EXPECT_TRUE(CVessaMessage::MatchesRequest(lock, echoed));
    EXPECT_EQ(simulator.GetStored(0, 343), (Bytes{1, 0, 0, 0}));
    EXPECT_EQ(Ask(socket, CVessaMessage(342), "127.0.0.5", 16946).GetUnsigned32(), 1u);

    const CVessaMessage identity = Ask(socket, CVessaMessage(205), "127.0.0.5", 16946);
    EXPECT_EQ(identity.GetLength(), 100);
    EXPECT_EQ(identity.GetText(), "MyTessor");
    // The version stands with the minor number first: 25 at byte 46 and 1 at byte 47, the same
    // 1.25 that the probe's answer gives as text.
    EXPECT_EQ(identity.GetData()[47], 1);
    EXPECT_EQ(identity.GetData()[46], 25);

    const CVessaMessage claimed = Ask(socket, CVessaMessage(219), "127.0.0.5", 16946);
    EXPECT_EQ(claimed.GetAddressRecord().GetHostOrder(), 0x7F000001u);
    EXPECT_EQ(simulator.GetState(0).master, "127.0.0.1");
    EXPECT_EQ(simulator.CountRequests(0, 17), 1u);
    EXPECT_EQ(simulator.CountProbes(0), 1u);
}

TEST_F(ControllerSimulatorTest, FaultModes)
{
    // Controllers are numbered in the order they are added, so the faulty one is 0 and the quiet
    // one is 1 in the calls that take an index.
    CControllerSimulator simulator;
    CControllerSimulator::SController faulty = Tessor("127.0.0.6");
    faulty.wrongLengths = true;
    faulty.otherPort = true;
    faulty.textDatagrams = true;
    faulty.unanswered = {15};
    simulator.Add(faulty);
    CControllerSimulator::SController quiet = Tessor("127.0.0.7");
    quiet.silent = true;
    simulator.Add(quiet);
    ASSERT_TRUE(simulator.Start()) << simulator.GetError();
    CTestSocket socket;

    // One request brings two datagrams here: first the stray text, then the real reply with a
    // wrong length. Both must be read in this order, or the text would be taken for the answer to
    // the next request.
    socket.Send(CVessaMessage(0).ToBytes(), "127.0.0.6", 16946);
    std::string from;
    const Bytes text = socket.Receive(&from);
    EXPECT_EQ(std::string(text.begin(), text.end()), "blinkABC");
    EXPECT_NE(from, "127.0.0.6:16946");
    const Bytes mac = socket.Receive(&from);
    CVessaMessage reply;
    ASSERT_TRUE(reply.Read(mac.data(), mac.size()));
    EXPECT_EQ(reply.GetLength(), 7); // one byte too many

    socket.Send(CVessaMessage(15).ToBytes(), "127.0.0.6", 16946);
    // Silence can only be waited for, so each expected non-answer costs the full 200 milliseconds.
    EXPECT_TRUE(socket.Receive(nullptr, 200).empty());
    socket.Send(CVessaMessage(17).ToBytes(), "127.0.0.7", 16946);
    EXPECT_TRUE(socket.Receive(nullptr, 200).empty());
    EXPECT_EQ(simulator.CountRequests(1, 17), 1u); // logged all the same
}

TEST_F(ControllerSimulatorTest, SetIpByMacChangesOnlyTheControllerWithThatMac)
{
    CControllerSimulator simulator;
    simulator.Add(Tessor("127.0.0.8"));
    ASSERT_TRUE(simulator.Start()) << simulator.GetError();
    CTestSocket socket;
    // Written out by hand: command 236 with its high byte first, five zero bytes, the payload
    // length 10, six bytes of MAC and four of address. The address is reversed, so 9, 1, 77, 10
    // means 10.77.1.9.
    const Bytes setIp = {0, 236, 0, 0, 0, 0, 0, 0, 10, 0x00, 0x50, 0xC2, 0x12, 0x34, 0x56, 9, 1, 77, 10};
    socket.Send(setIp, "127.0.0.8", 16946);
    // Differs in the last MAC byte and asks for 10.77.1.20. It is sent second, so if the simulator
    // took it, it would replace the first address and the final check would fail.
    Bytes other = setIp;
    other[14] = 0x57;
    other[15] = 20;
    socket.Send(other, "127.0.0.8", 16946);
    EXPECT_TRUE(socket.Receive(nullptr, 200).empty()); // no answer to a by-MAC setter
    EXPECT_EQ(simulator.GetState(0).address, "10.77.1.9");
}

float ProgressOf(const CVessaMessage& reply)
{
    // A reply that is not four bytes long gives -1, which equals none of the expected steps. The
    // bytes are copied because the payload need not be aligned for a float.
    float progress = -1.0f;
    if (reply.GetLength() == 4)
        std::memcpy(&progress, reply.GetData(), 4);
    return progress;
}

// The firmware side: preparing, chunks in both forms and in order, the
// check of what arrived against a byte sum or the SHA-1 digest openssl
// gives, and the restart into the version the test gave the image.
TEST_F(ControllerSimulatorTest, TakesAFirmwareUploadChecksItAndRestartsWithTheNewVersion)
{
    CControllerSimulator simulator;
    CControllerSimulator::SController tessor = Tessor("127.0.0.11");
    // With steps of 0.5 the second request reaches 1.0. The restart of 400 milliseconds leaves
    // room for the two silent waits of 100 milliseconds below.
    tessor.prepareStep = 0.5f;
    tessor.rebootMilliseconds = 400;
    tessor.newFirmwareMajor = 1;
    tessor.newFirmwareMinor = 26;
    simulator.Add(tessor);
    simulator.ListenForBroadcasts("127.255.255.255");
    ASSERT_TRUE(simulator.Start()) << simulator.GetError();
    CTestSocket socket;
    const char* at = "127.0.0.11";

    Bytes image(3000);
    // The fixed seed gives the same image on each run. Bytes come from bits 16 to 23, since the
    // low bits of such a generator repeat quickly. The sum stays below 765,001, so it cannot wrap.
    std::uint32_t seed = 3, sum = 0;
    for (std::uint8_t& byte : image) {
        seed = seed * 1103515245u + 12345u;
        byte = static_cast<std::uint8_t>(seed >> 16);
        sum += byte;
    }
    // The process number in the name keeps tests that run side by side from overwriting each
    // other's image.
    const std::filesystem::path file =
        std::filesystem::temp_directory_path() / ("simulated-image-" + std::to_string(::getpid()));
    // The unnamed stream is destroyed at the end of this statement, so the file is flushed and
    // closed before openssl reads it.
    std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(image.data()), 3000);
    std::string digestHex;
    // The digest's 20 raw bytes become 40 hexadecimal digits once the spaces and line ends are
    // removed, and the loop below turns each pair back into a byte.
    ASSERT_TRUE(RunCommand("openssl dgst -sha1 -binary '" + file.string() + "' | od -An -v -tx1 | tr -d ' \\n'",
                           &digestHex));
    std::filesystem::remove(file);
    ASSERT_EQ(digestHex.size(), 40u);
    Bytes digest;
    for (std::size_t i = 0; i < 40; i += 2)
        digest.push_back(static_cast<std::uint8_t>(std::stoul(digestHex.substr(i, 2), nullptr, 16)));

    // Preparing rises to 1.0.
    EXPECT_EQ(ProgressOf(Ask(socket, CVessaMessage(25), at, 16946)), 0.5f);
    EXPECT_EQ(ProgressOf(Ask(socket, CVessaMessage(25), at, 16946)), 1.0f);

    // Three long-form chunks of 174, each acknowledged by its number.
    for (std::uint16_t chunk = 0; chunk < 3; ++chunk) {
        CVessaMessage message(174, chunk);
        // The chunks start at 0, 1074 and 2148. The last one holds the remaining 852 bytes, and
        // the minimum keeps it from reading past the image.
        const std::size_t from = chunk * 1074u;
        message.SetLongData(image.data() + from, std::min<std::size_t>(1074, image.size() - from));
        const CVessaMessage reply = Ask(socket, message, at, 16946);
        EXPECT_EQ(reply.GetCommand(), 174u);
        EXPECT_EQ(reply.GetIndex1(), chunk);
    }
    CControllerSimulator::SUpload upload = simulator.GetUpload(0);
    EXPECT_EQ(upload.longChunks, 3u);
    EXPECT_EQ(upload.command, 174);
    EXPECT_TRUE(upload.image == image);

    // A wrong sum, the right sum, the digest.
    CVessaMessage verify(26);
    verify.SetUnsigned32(sum + 1);
    EXPECT_EQ(Ask(socket, verify, at, 16946).GetUnsigned32(), 0u);
    verify.SetUnsigned32(sum);
    EXPECT_EQ(Ask(socket, verify, at, 16946).GetUnsigned32(), 1u);
    // The same message is used again, now with index 3 set and the digest's 20 bytes as its data.
    // The upload's byDigest flag then confirms which comparison was made.
    verify.SetIndex3(190);
    verify.SetData(digest.data(), digest.size());
    EXPECT_EQ(Ask(socket, verify, at, 16946).GetUnsigned32(), 1u);
    EXPECT_TRUE(simulator.GetUpload(0).byDigest);

    // Answered, then silent to requests and probes while it restarts; back
    // with the new version.
    EXPECT_EQ(Ask(socket, CVessaMessage(27), at, 16946).GetCommand(), 27u);
    // The acknowledgement comes before the restart, so this check and the two silent waits have to
    // fit into the restart time.
    EXPECT_TRUE(simulator.IsRestarting(0));
    socket.Send(CVessaMessage(9).ToBytes(), at, 16946);
    EXPECT_TRUE(socket.Receive(nullptr, 100).empty());
    const std::string probe = "quorvix_identify";
    socket.Send(Bytes(probe.begin(), probe.end()), "127.255.255.255", 16945);
    EXPECT_TRUE(socket.Receive(nullptr, 100).empty());
    // A request sent before the restart is over would go unanswered, and Ask does not repeat it.
    while (simulator.IsRestarting(0))
        usleep(20000);
    const CVessaMessage version = Ask(socket, CVessaMessage(9), at, 16946);
    ASSERT_EQ(version.GetLength(), 2);
    EXPECT_EQ(version.GetData()[0], 1);
    EXPECT_EQ(version.GetData()[1], 26);
    socket.Send(Bytes(probe.begin(), probe.end()), "127.255.255.255", 16945);
    const Bytes reply = socket.Receive();
    EXPECT_NE(std::string(reply.begin(), reply.end()).find("<version>1.26</version>"), std::string::npos);

    // A new preparation starts a new upload. Short-form chunks of 24 with
    // one left out do not verify, and FirmwareUpgrade then restarts nothing.
    EXPECT_EQ(ProgressOf(Ask(socket, CVessaMessage(25), at, 16946)), 0.5f);
    for (std::uint16_t chunk : {0, 2}) {
        CVessaMessage message(24, chunk);
        // Chunk 0 covers bytes 0 to 248 and chunk 2 bytes 498 to 746, so 249 to 497 are missing.
        // Chunk 2 is still acknowledged, although it does not count as received in order.
        message.SetData(image.data() + chunk * 249u, 249);
        EXPECT_EQ(Ask(socket, message, at, 16946).GetIndex1(), chunk);
    }
    upload = simulator.GetUpload(0);
    EXPECT_EQ(upload.shortChunks, 1u);
    EXPECT_TRUE(upload.outOfOrder);
    EXPECT_EQ(upload.prepared, (std::vector<float>{0.5f}));
    // This is the correct sum of chunk 0, the one chunk that counted. The check must fail even so,
    // because the upload was out of order.
    std::uint32_t first = 0;
    for (std::size_t i = 0; i < 249; ++i)
        first += image[i];
    verify = CVessaMessage(26);
    verify.SetUnsigned32(first);
    EXPECT_EQ(Ask(socket, verify, at, 16946).GetUnsigned32(), 0u);
    Ask(socket, CVessaMessage(27), at, 16946);
    EXPECT_FALSE(simulator.IsRestarting(0));
    // The count is still 1 from the first upload: a new preparation does not clear it, and the
    // refused restart does not raise it.
    EXPECT_EQ(simulator.GetUpload(0).restarts, 1u);
}

} // namespace
