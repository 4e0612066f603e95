#include "engine/network/BaseUdpServer.h"

#include "utils/log/LogMessage.h"

#include <SDL.h>

#include <arpa/inet.h>
#include <linux/filter.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

namespace {

// SDL_net resolves names with gethostbyname, whose result lives in storage
// shared by the whole process: the servers resolve one at a time.
std::mutex g_resolveLock;

std::string FormatHost(const CIpAddress& address)
{
    const std::uint32_t host = address.GetHostOrder();
    char text[32];
    std::snprintf(text, sizeof text, "%u.%u.%u.%u", (host >> 24) & 0xFFu, (host >> 16) & 0xFFu,
                  (host >> 8) & 0xFFu, host & 0xFFu);
    return text;
}

// A UDP socket on every interface at the port (0: one the system chooses),
// set up for broadcasts and the all-hosts group; -1 when the port is taken
// or the system refuses.
int OpenSocket(std::uint16_t port, std::uint16_t& bound)
{
    const int socket = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (socket < 0)
        return -1;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_ANY);
    address.sin_port = htons(port);
    socklen_t length = sizeof address;
    if (::bind(socket, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
        ::getsockname(socket, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        ::close(socket);
        return -1;
    }
    bound = ntohs(address.sin_port);
    const int yes = 1;
    ::setsockopt(socket, SOL_SOCKET, SO_BROADCAST, &yes, sizeof yes);
    ip_mreq group{};
    group.imr_multiaddr.s_addr = htonl(INADDR_ALLHOSTS_GROUP);
    group.imr_interface.s_addr = htonl(INADDR_ANY);
    ::setsockopt(socket, IPPROTO_IP, IP_ADD_MEMBERSHIP, &group, sizeof group);
    return socket;
}

sockaddr_in Destination(const UDPpacket& packet)
{
    sockaddr_in address{};
    address.sin_family = AF_INET;
    // SDL_net keeps both in network order already.
    address.sin_addr.s_addr = packet.address.host;
    address.sin_port = packet.address.port;
    return address;
}

} // namespace

CBaseUdpServer::CBaseUdpServer() = default;

CBaseUdpServer::~CBaseUdpServer()
{
    Run(false);
}

std::uint16_t CBaseUdpServer::SetRate(std::uint16_t rate)
{
    if (rate == 0)
        return 0;
    const auto period = static_cast<std::uint16_t>(1000u / rate);
    if (rate <= 1000)
        m_period = period;
    return period;
}

void CBaseUdpServer::SetPort(std::uint16_t port)
{
    if (port == 0 || port == m_port.load())
        return;
    m_port = port;
    std::int32_t running = kRunning;
    m_state.compare_exchange_strong(running, kReopenRequested);
}

void CBaseUdpServer::SetBindAddressText(const std::string& text)
{
    std::lock_guard<std::mutex> lock(m_lock);
    m_bindText = text;
}

std::string CBaseUdpServer::GetBindAddressText() const
{
    std::lock_guard<std::mutex> lock(m_lock);
    return m_bindText;
}

void CBaseUdpServer::SetLocalAddresses(const std::vector<CIpAddress>& addresses)
{
    std::lock_guard<std::mutex> lock(m_lock);
    m_localAddresses = addresses;
}

void CBaseUdpServer::Run(bool start)
{
    if (start) {
        if (m_thread)
            return;
        // SDL_net counts its users; the thread's use ends in Run(false).
        if (SDLNet_Init() != 0) {
            LogMessage(kLogSource, std::string("SDLNet_Init: ") + SDLNet_GetError(), 1);
            return;
        }
        m_stop = false;
        m_thread = SDL_CreateThread(ThreadEntry, "CBaseUdpServer", this);
        if (!m_thread) {
            LogMessage(kLogSource, std::string("Could not start the server thread: ") + SDL_GetError(), 1);
            SDLNet_Quit();
        }
        return;
    }
    if (!m_thread)
        return;
    m_stop = true;
    SDL_WaitThread(m_thread, nullptr);
    m_thread = nullptr;
    SDLNet_Quit();
}

bool CBaseUdpServer::Send(UDPpacket* packet)
{
    return packet && SendMany(&packet, 1) == 1;
}

int CBaseUdpServer::SendMany(UDPpacket* const* packets, int count)
{
    if (!packets || count <= 0)
        return 0;
    // A handful at a time on the stack: the output of 70 universes goes out
    // in three system calls.
    constexpr int kAtOnce = 32;
    sockaddr_in addresses[kAtOnce];
    iovec parts[kAtOnce];
    mmsghdr messages[kAtOnce];
    std::lock_guard<std::mutex> lock(m_lock);
    if (m_socket < 0)
        return 0;
    int sent = 0;
    while (sent < count) {
        int filled = 0;
        for (; filled < kAtOnce && sent + filled < count; ++filled) {
            UDPpacket* packet = packets[sent + filled];
            if (!packet)
                break;
            addresses[filled] = Destination(*packet);
            parts[filled].iov_base = packet->data;
            parts[filled].iov_len = packet->len > 0 ? static_cast<std::size_t>(packet->len) : 0;
            messages[filled] = mmsghdr{};
            messages[filled].msg_hdr.msg_name = &addresses[filled];
            messages[filled].msg_hdr.msg_namelen = sizeof addresses[filled];
            messages[filled].msg_hdr.msg_iov = &parts[filled];
            messages[filled].msg_hdr.msg_iovlen = 1;
        }
        if (filled == 0)
            break;
        const int done = ::sendmmsg(m_socket, messages, static_cast<unsigned>(filled), 0);
        if (done <= 0)
            break;
        for (int k = 0; k < done; ++k)
            packets[sent + k]->status = static_cast<int>(messages[k].msg_len);
        sent += done;
        if (done < filled)
            break;
    }
    return sent;
}

void CBaseUdpServer::OnPacket(UDPpacket*)
{
}

void CBaseUdpServer::OnClose()
{
}

void CBaseUdpServer::OnPeriod()
{
}

void CBaseUdpServer::OnOpen()
{
}

bool CBaseUdpServer::IsOwnHost(std::uint32_t hostOrder) const
{
    if ((hostOrder >> 24) == 127u)
        return true;
    return std::find(m_ownHosts.begin(), m_ownHosts.end(), hostOrder) != m_ownHosts.end();
}

int CBaseUdpServer::ThreadEntry(void* server)
{
    static_cast<CBaseUdpServer*>(server)->ThreadLoop();
    return 0;
}

void CBaseUdpServer::ThreadLoop()
{
    m_state = kOpenRequested;
    while (!m_stop.load()) {
        switch (m_state.load()) {
        case kOpenRequested:
            Open();
            break;
        case kReopenRequested:
            Close();
            m_state = kOpenRequested;
            break;
        case kRunning:
            RunPeriods();
            break;
        default:
            // Nothing to do until the stop flag is set.
            SDL_Delay(1);
            break;
        }
    }
    m_state = kStopping;
    Close();
}

void CBaseUdpServer::RunPeriods()
{
    // One period after another until the state or the stop flag changes.
    std::uint64_t periodStart = SDL_GetTicks64();
    while (!m_stop.load() && m_state.load() == kRunning) {
        const std::uint64_t period = m_period.load();
        const std::uint64_t now = SDL_GetTicks64();
        const std::uint64_t elapsed = now - periodStart;
        if (elapsed >= period) {
            OnPeriod();
            // Keep the beat; after a long stall begin afresh.
            periodStart += period;
            if (now - periodStart >= period)
                periodStart = now;
            continue;
        }
        pollfd wait{};
        wait.fd = m_socket;
        wait.events = POLLIN;
        const int ready = ::poll(&wait, 1, static_cast<int>(period - elapsed));
        // An error counts as a wake-up without datagrams.
        if (ready <= 0 || (wait.revents & POLLIN) == 0)
            continue;
        // The rest stays in the socket for the next wake-up, so a flood of
        // input cannot hold the period back.
        for (int count = 0; count < kMaxDatagramsPerWake; ++count) {
            if (!Receive())
                break;
            OnPacket(m_receive);
            if (m_stop.load())
                break;
        }
    }
}

bool CBaseUdpServer::Receive()
{
    sockaddr_in from{};
    socklen_t length = sizeof from;
    const ssize_t got = ::recvfrom(m_socket, m_receive->data, static_cast<std::size_t>(m_receive->maxlen),
                                   MSG_DONTWAIT, reinterpret_cast<sockaddr*>(&from), &length);
    if (got < 0)
        return false;
    m_receive->channel = -1;
    m_receive->len = static_cast<int>(got);
    m_receive->status = static_cast<int>(got);
    m_receive->address.host = from.sin_addr.s_addr;
    m_receive->address.port = from.sin_port;
    return true;
}

bool CBaseUdpServer::FilterOwnOutput(int socket, std::uint16_t port)
{
    // Classic socket filter over the datagram as the socket sees it: the UDP
    // header at offset 0, the IPv4 header reached through SKF_NET_OFF.
    // Returning 0 drops the datagram, ~0 keeps all of it.
    std::vector<sock_filter> code;
    const auto hosts = static_cast<unsigned>(m_ownHosts.size());
    // The jump offsets are one byte wide.
    if (hosts > 200)
        return false;
    code.push_back(BPF_STMT(BPF_LD | BPF_H | BPF_ABS, 0));
    // Not from the server's port: kept (jump to the last statement).
    code.push_back(BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, port, 0, static_cast<std::uint8_t>(hosts + 4)));
    code.push_back(BPF_STMT(BPF_LD | BPF_W | BPF_ABS, static_cast<std::uint32_t>(SKF_NET_OFF + 12)));
    for (unsigned k = 0; k < hosts; ++k)
        code.push_back(
            BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, m_ownHosts[k], static_cast<std::uint8_t>(hosts - k + 1), 0));
    // The loopback network 127.0.0.0/8.
    code.push_back(BPF_STMT(BPF_ALU | BPF_RSH | BPF_K, 24));
    code.push_back(BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, 127, 0, 1));
    code.push_back(BPF_STMT(BPF_RET | BPF_K, 0));
    code.push_back(BPF_STMT(BPF_RET | BPF_K, 0xFFFFFFFFu));
    sock_fprog program{};
    program.len = static_cast<unsigned short>(code.size());
    program.filter = code.data();
    return ::setsockopt(socket, SOL_SOCKET, SO_ATTACH_FILTER, &program, sizeof program) == 0;
}

void CBaseUdpServer::Open()
{
    if (m_state.load() == kOpenRequested) {
        std::string bindText;
        std::vector<CIpAddress> locals;
        {
            std::lock_guard<std::mutex> lock(m_lock);
            bindText = m_bindText;
            locals = m_localAddresses;
        }
        if (bindText.empty())
            bindText = FormatHost(locals.empty() ? CIpAddress() : locals.front());

        const std::uint16_t configured = m_port.load();
        std::uint16_t port = configured;
        int socket = OpenSocket(configured, port);
        if (socket < 0) {
            socket = OpenSocket(0, port);
            if (socket >= 0) {
                LogMessage(kLogSource,
                           "Can't open port " + std::to_string(configured) + ", using " + std::to_string(port), 1);
                // Only a change the owner has not overtaken meanwhile.
                std::uint16_t expected = configured;
                m_port.compare_exchange_strong(expected, port);
            }
        }

        IPaddress resolved{};
        bool ok = socket >= 0;
        if (ok) {
            std::lock_guard<std::mutex> lock(g_resolveLock);
            ok = SDLNet_ResolveHost(&resolved, bindText.c_str(), port) == 0;
        }
        if (!ok) {
            // Off without a word would leave the operator guessing.
            LogMessage(kLogSource,
                       socket >= 0 ? "Can't use IP: " + bindText + " (not an address of this machine); the server is off"
                                   : "Can't open port " + std::to_string(configured) + "; the server is off",
                       2);
            if (socket >= 0)
                ::close(socket);
            m_state = kFailed;
            m_ownAddress = kNoAddress;
            m_stop = true;
        } else {
            LogMessage(kLogSource, "Using IP: " + bindText + " port: " + std::to_string(port), 1);
            // An address that resolves but that no interface of this machine
            // has: replies go out from it, but nothing sent to it arrives here.
            const std::uint32_t wanted = SDL_SwapBE32(resolved.host);
            const bool anyOrLoopback = wanted == 0 || (wanted >> 24) == 127;
            const bool local = std::any_of(locals.begin(), locals.end(), [wanted](const CIpAddress& address) {
                return address.GetHostOrder() == wanted;
            });
            if (!locals.empty() && !anyOrLoopback && !local)
                LogMessage(kLogSource, "IP: " + bindText + " is not an address of this machine", 2);
            UDPpacket* receive = SDLNet_AllocPacket(kReceiveBufferSize);
            if (receive) {
                m_receive = receive;
                const std::uint32_t host = SDL_SwapBE32(resolved.host);
                m_ownHosts.clear();
                m_ownHosts.push_back(host);
                for (const CIpAddress& local : locals)
                    m_ownHosts.push_back(local.GetHostOrder());
                const bool filtered = IgnoresOwnOutput() && FilterOwnOutput(socket, port);
                if (IgnoresOwnOutput() && !filtered)
                    LogMessage(kLogSource, "No socket filter for port " + std::to_string(port) +
                                               ": the server's own output is read and dropped",
                               1);
                m_ownOutputFiltered = filtered;
                {
                    std::lock_guard<std::mutex> lock(m_lock);
                    m_socket = socket;
                }
                m_ownAddress = host;
                m_state = kRunning;
            } else {
                // No receive packet: the server cannot receive, so it stops.
                ::close(socket);
                m_stop = true;
            }
        }
    }
    OnOpen();
}

void CBaseUdpServer::Close()
{
    OnClose();
    int socket = -1;
    {
        std::lock_guard<std::mutex> lock(m_lock);
        socket = m_socket;
        m_socket = -1;
    }
    if (socket >= 0)
        ::close(socket);
    m_ownOutputFiltered = false;
    if (m_receive) {
        SDLNet_FreePacket(m_receive);
        m_receive = nullptr;
    }
    m_ownHosts.clear();
    m_state = kClosed;
    m_ownAddress = kNoAddress;
}
