#pragma once
// What the controller benchmarks share: the wall clock the drivers run on,
// an owner that runs them on it and ignores what they send up, and a bare
// request-reply socket to a simulated controller, the baseline beside the
// driver's own road, and crowds of simulated Tessors.
#include "engine/controllers/VessaHost.h"
#include "engine/controllers/VessaOwner.h"
#include "support/controllers/ControllerSimulator.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

class CMacro;
class CMacroBatch;

namespace benchvessa {

inline double Now()
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// A driver's owner on the wall clock, at position 0.
class CWallClockOwner : public CVessaOwner
{
public:
    const CVessaHost& GetHost() const override { return m_host; }
    double GetElapsedSeconds() const override { return Now(); }
    std::int32_t IndexOf(const CVessa*) const override { return 0; }
    void Notify(const CMacro&) override {}
    void SendBatch(const CMacroBatch&) override {}

private:
    CVessaHost m_host;
};

// A datagram socket aimed at a controller's device port.
class CBareSocket
{
public:
    explicit CBareSocket(const char* address) : m_fd(socket(AF_INET, SOCK_DGRAM, 0))
    {
        m_to.sin_family = AF_INET;
        m_to.sin_port = htons(16946);
        inet_pton(AF_INET, address, &m_to.sin_addr);
    }
    ~CBareSocket() { close(m_fd); }
    CBareSocket(const CBareSocket&) = delete;
    CBareSocket& operator=(const CBareSocket&) = delete;

    // Sends the request and waits up to a second for one reply.
    void RequestReply(const std::vector<std::uint8_t>& bytes)
    {
        sendto(m_fd, bytes.data(), bytes.size(), 0, reinterpret_cast<sockaddr*>(&m_to), sizeof m_to);
        pollfd entry{m_fd, POLLIN, 0};
        if (poll(&entry, 1, 1000) > 0)
            recv(m_fd, m_reply, sizeof m_reply, 0);
    }

private:
    int m_fd;
    sockaddr_in m_to{};
    char m_reply[2048];
};

// Tessors on prefix + 0 .. count - 1 that answer the probes to
// 127.255.255.255, started; the program ends when they cannot be.
inline CControllerSimulator* StartTessors(const std::string& prefix, int count)
{
    auto* made = new CControllerSimulator;
    for (int i = 0; i < count; ++i) {
        CControllerSimulator::SController controller;
        controller.address = prefix + std::to_string(i);
        made->Add(controller);
    }
    made->ListenForBroadcasts("127.255.255.255");
    if (!made->Start()) {
        std::fprintf(stderr, "simulator: %s\n", made->GetError().c_str());
        std::exit(1);
    }
    return made;
}

} // namespace benchvessa
