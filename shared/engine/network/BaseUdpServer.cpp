#include "engine/network/BaseUdpServer.h"

#include "linux/UdpSocketFilter.h"
#include "linux/WholeDatagrams.h"
#include "utils/log/LogMessage.h"

#include <SDL.h>

#include <poll.h>

#include <algorithm>
#include <cstdio>

namespace {

// SDL_net resolves names with gethostbyname, whose result lives in storage
// shared by the whole process, and writes the text of a failed open into one
// error buffer of the whole process: the servers open and resolve one at a
// time.
std::mutex g_openLock;

std::string FormatHost(const CIpAddress& address)
{
    const std::uint32_t host = address.GetHostOrder();
    char text[32];
    std::snprintf(text, sizeof text, "%u.%u.%u.%u", (host >> 24) & 0xFFu, (host >> 16) & 0xFFu,
                  (host >> 8) & 0xFFu, host & 0xFFu);
    return text;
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
    if (m_state.compare_exchange_strong(running, kReopenRequested))
        Wake();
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
    Wake();
    SDL_WaitThread(m_thread, nullptr);
    m_thread = nullptr;
    SDLNet_Quit();
}

bool CBaseUdpServer::Send(UDPpacket* packet)
{
    if (!packet)
        return false;
    std::lock_guard<std::mutex> lock(m_lock);
    if (!m_socket)
        return false;
    return SDLNet_UDP_Send(m_socket, -1, packet) > 0;
}

bool CBaseUdpServer::SendOnServerThread(UDPpacket* packet)
{
    if (!packet || !m_socket)
        return false;
    return SDLNet_UDP_Send(m_socket, -1, packet) > 0;
}

std::size_t CBaseUdpServer::SendAllOnServerThread(UDPpacket* const* packets, std::size_t count)
{
    if (!packets)
        return 0;
    if (!m_socket) {
        for (std::size_t i = 0; i < count; ++i)
            if (packets[i])
                packets[i]->status = -1;
        return 0;
    }
    if (m_sendFd < 0) {
        std::size_t sent = 0;
        for (std::size_t i = 0; i < count; ++i)
            if (packets[i] && SDLNet_UDP_Send(m_socket, -1, packets[i]) > 0)
                ++sent;
        return sent;
    }
    m_batch.Clear();
    for (std::size_t i = 0; i < count; ++i) {
        const UDPpacket* packet = packets[i];
        if (packet)
            m_batch.Add(packet->data, packet->len > 0 ? static_cast<std::size_t>(packet->len) : 0,
                        packet->address.host, packet->address.port);
    }
    const std::size_t sent = m_batch.Send(m_sendFd);
    std::size_t entry = 0;
    for (std::size_t i = 0; i < count; ++i)
        if (packets[i])
            packets[i]->status = static_cast<int>(m_batch.GetResult(entry++));
    m_batch.Clear();
    return sent;
}

bool CBaseUdpServer::DropOwnDatagramsInKernel()
{
    if (m_ownDroppedInKernel)
        return true;
    if (!m_socket || m_state.load() != kRunning)
        return false;
    const IPaddress* own = SDLNet_UDP_GetPeerAddress(m_socket, -1);
    if (!own)
        return false;
    const std::uint16_t port = SDL_SwapBE16(own->port);
    m_ownDroppedInKernel = DropOwnDatagrams(FindUdpSocketOfPort(port), port, m_localHosts);
    m_filteredPort = own->port;
    return m_ownDroppedInKernel;
}

bool CBaseUdpServer::IsDroppedInKernel(const IPaddress& destination) const
{
    if (!m_ownDroppedInKernel || destination.port != m_filteredPort)
        return false;
    const std::uint32_t host = SDL_SwapBE32(destination.host);
    return (host >> 24) == 127u || std::find(m_localHosts.begin(), m_localHosts.end(), host) != m_localHosts.end();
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
            if (m_ownerPaced)
                RunOwnerPeriods();
            else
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

void CBaseUdpServer::SBeat::Start(std::uint64_t now)
{
    *this = SBeat{};
    periodStart = now;
    lastEnd = now;
}

void CBaseUdpServer::SBeat::Frame(std::uint64_t now)
{
    lastFrame = now;
    seenFrame = true;
    frameDue = true;
    ++framesSinceEnd;
}

namespace {

// Standing in, the beat makes up periods a late wake cost it no closer than
// half a period after the last end.
CBaseUdpServer::SBeat::SStep StandInSpacing(CBaseUdpServer::SBeat::SStep step, std::uint64_t sinceEnd,
                                            std::uint64_t half, bool standingIn)
{
    if (standingIn && step.end && sinceEnd < half) {
        step.end = false;
        step.wait = half - sinceEnd;
    }
    return step;
}

} // namespace

CBaseUdpServer::SBeat::SStep CBaseUdpServer::SBeat::Step(std::uint64_t now, std::uint64_t period,
                                                          bool standingIn) const
{
    // A frame may end a period before the beat's: the beat's next period
    // then begins ahead of now.
    const std::uint64_t elapsed = now > periodStart ? now - periodStart : 0;
    const std::uint64_t beforeBeat = periodStart > now ? periodStart - now : 0;
    const bool following = seenFrame && now - lastFrame <= 2 * period;
    // Following, a frame ends the period once half a period has passed
    // since the last end and the beat's period has begun, and the beat
    // itself ends it half a period late: the frames choose the moments,
    // the beat keeps the rate. Every end moves the beat on by one period,
    // so frames faster than the beat end no more periods than it has.
    // The one frame of a period may also end it before the beat's period
    // begins, though not a whole period before: a late frame, a beat's
    // own end and frames taken together move the beat a period against
    // the frames, which then still end each period as they come (one
    // wake a period); frames coming more than once a period never do.
    // Standing in for an owner that ends the periods, the beat also ends
    // one half a period after the end that did not come, wherever the beat
    // stands (the owner's ends may have moved it up to two periods ahead):
    // no two ends are further apart than that.
    const std::uint64_t sinceEnd = now - lastEnd;
    const std::uint64_t half = period / 2;
    const bool overdue = standingIn && sinceEnd >= period + half;
    const std::uint64_t untilOverdue = standingIn ? period + half - std::min(sinceEnd, period + half) : ~std::uint64_t{0};
    SStep step;
    step.wait = std::min(untilOverdue, beforeBeat + period - std::min(elapsed, period));
    if (!following) {
        step.end = elapsed >= period || overdue;
        return StandInSpacing(step, sinceEnd, half, standingIn);
    }
    const bool early = framesSinceEnd == 1 && beforeBeat < period;
    const bool frameMay = (beforeBeat == 0 || early) && sinceEnd >= half;
    step.end = (frameDue && frameMay) || elapsed >= period + half || overdue;
    step.wait = std::min(untilOverdue, beforeBeat + period + half - std::min(elapsed, period + half));
    if (frameDue)
        step.wait = std::min(step.wait, std::max(early ? 0 : beforeBeat, half - std::min(sinceEnd, half)));
    return StandInSpacing(step, sinceEnd, half, standingIn);
}

void CBaseUdpServer::SBeat::Ended(std::uint64_t now, std::uint64_t period)
{
    frameDue = false;
    framesSinceEnd = 0;
    lastEnd = now;
    // Keep the beat; after a long stall begin afresh.
    periodStart += period;
    if (now > periodStart && now - periodStart >= period)
        periodStart = now;
}

void CBaseUdpServer::RunPeriods()
{
    // One period after another until the state or the stop flag changes;
    // the beat and the frames taken are the server thread's alone here.
    m_beat.Start(SDL_GetTicks64());
    while (!m_stop.load() && m_state.load() == kRunning) {
        const std::uint64_t period = m_period.load();
        const std::uint64_t now = SDL_GetTicks64();
        const SBeat::SStep step = m_beat.Step(now, period, false);
        if (step.end) {
            {
                std::lock_guard<std::mutex> lock(m_periodLock);
                OnPeriod();
            }
            m_serverEnded.fetch_add(1, std::memory_order_relaxed);
            m_beat.Ended(now, period);
            continue;
        }
        const SWoken woken = WaitForInput(step.wait);
        if (woken.frame)
            m_beat.Frame(SDL_GetTicks64());
        if (woken.socket)
            ReceiveDatagrams();
    }
}

void CBaseUdpServer::RunOwnerPeriods()
{
    // The owner's calls end the periods and set the beat's timer again;
    // this thread wakes for input, or when the timer comes because no end
    // came in time. The longest wait only bounds a timer that failed to set.
    constexpr std::uint64_t kLongestWait = 1000;
    {
        std::lock_guard<std::mutex> lock(m_periodLock);
        StepOwnerPeriods(SDL_GetTicks64(), false);
    }
    while (!m_stop.load() && m_state.load() == kRunning) {
        const SWoken woken = WaitForInput(kLongestWait);
        if (woken.timer || !woken.socket) {
            std::lock_guard<std::mutex> lock(m_periodLock);
            StepOwnerPeriods(SDL_GetTicks64(), false);
        }
        if (woken.socket)
            ReceiveDatagrams();
    }
}

void CBaseUdpServer::StepOwnerPeriods(std::uint64_t now, bool fromOwner)
{
    if (!m_periodsOpen)
        return;
    const std::uint64_t period = m_period.load();
    SBeat::SStep step = m_beat.Step(now, period, true);
    if (step.end) {
        OnPeriod();
        (fromOwner ? m_ownerEnded : m_serverEnded).fetch_add(1, std::memory_order_relaxed);
        m_beat.Ended(now, period);
        step = m_beat.Step(now, period, true);
    }
    // An end due at once is the server thread's to make.
    m_beatTimer.SetIn(step.end ? 0 : step.wait * 1000u);
}

void CBaseUdpServer::EndPeriodFromOwner()
{
    if (!m_ownerEnds.load())
        return;
    {
        std::lock_guard<std::mutex> lock(m_periodLock);
        if (!m_periodsOpen)
            return;
        if (m_ownerPaced) {
            const std::uint64_t now = SDL_GetTicks64();
            m_beat.Frame(now);
            StepOwnerPeriods(now, true);
            return;
        }
    }
    // Without the timer the server thread follows the frames.
    m_frameSignal.Raise();
}

void CBaseUdpServer::ReceiveDatagrams()
{
    // The rest stays in the socket for the next wake-up, so a flood of
    // input cannot hold the period back.
    for (int count = 0; count < kMaxDatagramsPerWake; ++count) {
        if (SDLNet_UDP_Recv(m_socket, m_receive) <= 0)
            break;
        m_receivedCount.fetch_add(1, std::memory_order_relaxed);
        OnPacket(m_receive);
        if (m_stop.load())
            break;
    }
}

CBaseUdpServer::SWoken CBaseUdpServer::WaitForInput(std::uint64_t milliseconds)
{
    SWoken woken;
    bool wakerReady = false;
    // Following frames the thread waits for the frame signal; with the
    // owner ending the periods, for the beat's timer.
    const int beatFd = m_ownerPaced ? m_beatTimer.GetFd() : m_frameSignal.GetFd();
    if (m_sendFd >= 0 && beatFd >= 0 && (!m_waker || m_wakerFd >= 0)) {
        pollfd watched[3] = {{m_sendFd, POLLIN, 0}, {beatFd, POLLIN, 0}, {m_wakerFd, POLLIN, 0}};
        const nfds_t count = m_wakerFd >= 0 ? 3 : 2;
        // An error or a signal counts as a wake-up without input.
        if (::poll(watched, count, static_cast<int>(milliseconds)) <= 0)
            return woken;
        woken.socket = (watched[0].revents & (POLLIN | POLLERR)) != 0;
        if ((watched[1].revents & POLLIN) != 0) {
            if (m_ownerPaced)
                woken.timer = m_beatTimer.Take();
            else
                woken.frame = m_frameSignal.Take();
        }
        wakerReady = count == 3 && (watched[2].revents & POLLIN) != 0;
    } else {
        const int ready = SDLNet_CheckSockets(m_set, static_cast<Uint32>(milliseconds));
        // An error counts as a wake-up without datagrams.
        if (ready <= 0)
            return woken;
        woken.socket = SDLNet_SocketReady(m_socket);
        wakerReady = m_waker && SDLNet_SocketReady(m_waker);
    }
    // What woke the thread has done its work: the loop looks at the stop
    // flag and the state again.
    if (wakerReady) {
        for (int count = 0; count < kMaxDatagramsPerWake; ++count)
            if (SDLNet_UDP_Recv(m_waker, m_receive) <= 0)
                break;
    }
    return woken;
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
        UDPsocket socket = nullptr;
        bool elsewhere = false;
        {
            std::lock_guard<std::mutex> lock(g_openLock);
            socket = SDLNet_UDP_Open(configured);
            if (!socket) {
                socket = SDLNet_UDP_Open(0);
                elsewhere = socket != nullptr;
            }
        }
        if (elsewhere) {
            const IPaddress* own = SDLNet_UDP_GetPeerAddress(socket, -1);
            port = own ? SDL_SwapBE16(own->port) : 0;
            LogMessage(kLogSource,
                       "Can't open port " + std::to_string(configured) + ", using " + std::to_string(port), 1);
            // Only a change the owner has not overtaken meanwhile.
            std::uint16_t expected = configured;
            m_port.compare_exchange_strong(expected, port);
        }

        IPaddress resolved{};
        bool ok = socket != nullptr;
        if (ok) {
            std::lock_guard<std::mutex> lock(g_openLock);
            ok = SDLNet_ResolveHost(&resolved, bindText.c_str(), port) == 0;
        }
        if (!ok) {
            // Off without a word would leave the operator guessing.
            LogMessage(kLogSource,
                       socket ? "Can't use IP: " + bindText + " (not an address of this machine); the server is off"
                              : "Can't open port " + std::to_string(configured) + "; the server is off",
                       2);
            if (socket)
                SDLNet_UDP_Close(socket);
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
            SDLNet_SocketSet set = SDLNet_AllocSocketSet(kSocketSetSize);
            UDPpacket* receive = set ? SDLNet_AllocPacket(kReceiveBufferSize) : nullptr;
            if (set && receive && SDLNet_UDP_AddSocket(set, socket) > 0) {
                m_set = set;
                m_receive = receive;
                const std::uint32_t host = SDL_SwapBE32(resolved.host);
                m_ownHosts.clear();
                m_ownHosts.push_back(host);
                m_localHosts.clear();
                for (const CIpAddress& local : locals) {
                    m_ownHosts.push_back(local.GetHostOrder());
                    m_localHosts.push_back(local.GetHostOrder());
                }
                {
                    std::lock_guard<std::mutex> lock(m_lock);
                    m_socket = socket;
                }
                const IPaddress* own = SDLNet_UDP_GetPeerAddress(socket, -1);
                m_sendFd = own ? FindUdpSocketOfPort(SDL_SwapBE16(own->port)) : -1;
                if (m_sentWhole.load() && m_sendFd >= 0) {
                    const bool whole = SendWholeDatagrams(m_sendFd);
                    if (!whole)
                        LogMessage(kLogSource, "Datagrams from port " + std::to_string(port) + " may be fragmented", 2);
                    m_sendingWhole = whole;
                }
                OpenWaker();
                m_ownAddress = host;
                m_state = kRunning;
            } else {
                // No set or no receive packet: the server cannot wait or
                // receive, so it stops.
                if (receive)
                    SDLNet_FreePacket(receive);
                if (set)
                    SDLNet_FreeSocketSet(set);
                SDLNet_UDP_Close(socket);
                m_stop = true;
            }
        }
    }
    std::lock_guard<std::mutex> lock(m_periodLock);
    OnOpen();
    if (m_state.load() == kRunning) {
        // The owner's calls end the periods only where the thread can wait
        // on the beat's timer beside its sockets.
        m_ownerPaced = m_ownerEnds.load() && m_beatTimer.GetFd() >= 0 && m_sendFd >= 0 && (!m_waker || m_wakerFd >= 0);
        m_beat.Start(SDL_GetTicks64());
        m_periodsOpen = true;
    }
}

void CBaseUdpServer::OpenWaker()
{
    UDPsocket waker = nullptr;
    {
        std::lock_guard<std::mutex> lock(g_openLock);
        waker = SDLNet_UDP_Open(0);
    }
    if (!waker)
        return;
    const IPaddress* own = SDLNet_UDP_GetPeerAddress(waker, -1);
    UDPpacket* packet = own ? SDLNet_AllocPacket(1) : nullptr;
    if (!packet || SDLNet_UDP_AddSocket(m_set, waker) <= 0) {
        if (packet)
            SDLNet_FreePacket(packet);
        SDLNet_UDP_Close(waker);
        return;
    }
    packet->data[0] = 0;
    packet->len = 1;
    packet->address.host = SDL_SwapBE32(0x7F000001u);
    packet->address.port = own->port;
    m_wakerFd = FindUdpSocketOfPort(SDL_SwapBE16(own->port));
    std::lock_guard<std::mutex> lock(m_lock);
    m_waker = waker;
    m_wakePacket = packet;
}

void CBaseUdpServer::Wake()
{
    std::lock_guard<std::mutex> lock(m_lock);
    if (m_waker && m_wakePacket)
        SDLNet_UDP_Send(m_waker, -1, m_wakePacket);
}

void CBaseUdpServer::Close()
{
    {
        // The owner ends no period from here on: the socket may go.
        std::lock_guard<std::mutex> lock(m_periodLock);
        m_periodsOpen = false;
        OnClose();
    }
    UDPsocket socket = nullptr;
    UDPsocket waker = nullptr;
    UDPpacket* wakePacket = nullptr;
    {
        std::lock_guard<std::mutex> lock(m_lock);
        socket = m_socket;
        m_socket = nullptr;
        waker = m_waker;
        m_waker = nullptr;
        wakePacket = m_wakePacket;
        m_wakePacket = nullptr;
    }
    if (m_set) {
        if (socket)
            SDLNet_UDP_DelSocket(m_set, socket);
        if (waker)
            SDLNet_UDP_DelSocket(m_set, waker);
        SDLNet_FreeSocketSet(m_set);
        m_set = nullptr;
    }
    if (socket)
        SDLNet_UDP_Close(socket);
    if (waker)
        SDLNet_UDP_Close(waker);
    if (wakePacket)
        SDLNet_FreePacket(wakePacket);
    if (m_receive) {
        SDLNet_FreePacket(m_receive);
        m_receive = nullptr;
    }
    m_ownHosts.clear();
    m_localHosts.clear();
    // The filter and the descriptor went with the socket.
    m_ownDroppedInKernel = false;
    m_sendFd = -1;
    m_sendingWhole = false;
    m_wakerFd = -1;
    m_state = kClosed;
    m_ownAddress = kNoAddress;
}
