#include "engine/controllers/VessaIoLoop.h"

#include "engine/controllers/VessaIoClient.h"

#include <arpa/inet.h>
#include <poll.h>
#include <pthread.h>
#include <sys/epoll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <unordered_map>

namespace {

constexpr int kEventBatch = 4;
// The longest wait without a deadline; only commands end it earlier.
constexpr int kLongestWaitMilliseconds = 1000;
// The epoll entries' data: the eventfd and the shared socket.
constexpr std::uint64_t kWakeupTag = 0;
constexpr std::uint64_t kSocketTag = 1;
// A datagram is read into this many bytes at most (a longer one is cut).
constexpr std::size_t kReceiveSize = 2048;
// Datagrams taken in one read, and reads in one wake-up before the
// deadlines and commands get their turn (the socket stays readable): a
// round of answers of a few hundred controllers in one or two reads.
constexpr unsigned kReceiveBatch = 128;
constexpr unsigned kReadsPerWake = 4;
// Replies of every controller arrive here at once: room for a burst, such
// as the answers of all of them to a broadcast request.
constexpr int kReceiveBuffer = 4 << 20;
// Datagrams kept before they leave in one call: the next requests to a
// few hundred controllers after one read of their answers.
constexpr std::size_t kOutboxSize = 256;

double SteadySeconds()
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

std::uint64_t PeerKey(std::uint32_t addressHostOrder, std::uint16_t portHostOrder)
{
    return (std::uint64_t(addressHostOrder) << 16) | portHostOrder;
}

} // namespace

// What the I/O thread keeps of a client.
struct CVessaIoLoop::SEntry
{
    CVessaIoClient* client = nullptr;
    std::uint64_t peer = 0;
    bool served = false;
    double deadline = 0.0;
};

// The datagrams an I/O thread sends while it serves its clients, kept until
// the wake-up's work is done and then sent with one call a socket.
class CVessaIoLoop::COutbox
{
public:
    // The I/O thread's outbox while it runs; null on every other thread.
    static thread_local COutbox* t_current;

    bool Keep(int socket, const std::uint8_t* bytes, std::size_t size, const sockaddr_in& to, int flags)
    {
        if (m_count > 0 && (socket != m_socket || flags != m_flags))
            Flush();
        if (m_count == kOutboxSize)
            Flush();
        if (size > m_slots[m_count].size())
            m_slots[m_count].resize(size);
        std::memcpy(m_slots[m_count].data(), bytes, size);
        m_sizes[m_count] = size;
        m_to[m_count] = to;
        m_socket = socket;
        m_flags = flags;
        ++m_count;
        return true;
    }

    // Sends what is kept; a datagram the kernel refuses is skipped, as a
    // failed send of its own would be.
    void Flush()
    {
        if (m_count == 0)
            return;
        std::array<mmsghdr, kOutboxSize> messages{};
        std::array<iovec, kOutboxSize> pieces{};
        for (std::size_t i = 0; i < m_count; ++i) {
            pieces[i] = iovec{m_slots[i].data(), m_sizes[i]};
            messages[i].msg_hdr.msg_iov = &pieces[i];
            messages[i].msg_hdr.msg_iovlen = 1;
            messages[i].msg_hdr.msg_name = &m_to[i];
            messages[i].msg_hdr.msg_namelen = sizeof m_to[i];
        }
        std::size_t sent = 0;
        while (sent < m_count) {
            const int count =
                sendmmsg(m_socket, messages.data() + sent, static_cast<unsigned>(m_count - sent), m_flags);
            if (count < 0 && errno == EINTR)
                continue;
            sent += count > 0 ? static_cast<std::size_t>(count) : 1;
        }
        m_count = 0;
    }

private:
    std::array<std::vector<std::uint8_t>, kOutboxSize> m_slots;
    std::array<std::size_t, kOutboxSize> m_sizes{};
    std::array<sockaddr_in, kOutboxSize> m_to{};
    std::size_t m_count = 0;
    int m_socket = -1;
    int m_flags = 0;
};

thread_local CVessaIoLoop::COutbox* CVessaIoLoop::COutbox::t_current = nullptr;

CVessaIoLoop::CSendBatch::CSendBatch()
{
    if (COutbox::t_current)
        return;
    thread_local COutbox outbox;
    COutbox::t_current = &outbox;
    m_outermost = true;
}

CVessaIoLoop::CSendBatch::~CSendBatch()
{
    if (!m_outermost)
        return;
    COutbox::t_current->Flush();
    COutbox::t_current = nullptr;
}

bool CVessaIoLoop::Send(int socket, const std::uint8_t* bytes, std::size_t size, const sockaddr_in& to, int flags)
{
    if (socket < 0)
        return false;
    if (COutbox* outbox = COutbox::t_current)
        return outbox->Keep(socket, bytes, size, to, flags);
    return sendto(socket, bytes, size, flags, reinterpret_cast<const sockaddr*>(&to), sizeof to) >= 0;
}

CVessaIoLoop::CVessaIoLoop()
{
    m_epoll = epoll_create1(EPOLL_CLOEXEC);
    m_wakeup = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (m_epoll >= 0 && m_wakeup >= 0) {
        epoll_event event{};
        event.events = EPOLLIN;
        event.data.u64 = kWakeupTag;
        epoll_ctl(m_epoll, EPOLL_CTL_ADD, m_wakeup, &event);
    }
}

CVessaIoLoop::~CVessaIoLoop()
{
    {
        std::lock_guard<std::mutex> lifecycle(m_lifecycle);
        StopThread();
    }
    if (m_wakeup >= 0)
        close(m_wakeup);
    if (m_epoll >= 0)
        close(m_epoll);
}

CVessaIoLoop& CVessaIoLoop::Shared()
{
    static CVessaIoLoop loop;
    return loop;
}

void CVessaIoLoop::Add(CVessaIoClient* client, std::uint32_t peerAddress, std::uint16_t peerPort)
{
    if (!client)
        return;
    std::lock_guard<std::mutex> lifecycle(m_lifecycle);
    StartThread();
    ++m_clients;
    Post(SCommand{client, PeerKey(peerAddress, peerPort), true, false}, false);
}

void CVessaIoLoop::Remove(CVessaIoClient* client)
{
    if (!client)
        return;
    std::lock_guard<std::mutex> lifecycle(m_lifecycle);
    if (!m_thread.joinable())
        return;
    Post(SCommand{client, 0, false, false}, true);
    if (m_clients > 0)
        --m_clients;
    if (m_clients == 0)
        StopThread();
}

std::size_t CVessaIoLoop::GetClientCount() const
{
    std::lock_guard<std::mutex> lock(m_lock);
    return m_joined;
}

std::uint64_t CVessaIoLoop::GetWakeCount() const
{
    return m_wakes.load(std::memory_order_relaxed);
}

std::uint64_t CVessaIoLoop::GetReadCount() const
{
    return m_reads.load(std::memory_order_relaxed);
}

bool CVessaIoLoop::IsRunning() const
{
    std::lock_guard<std::mutex> lifecycle(m_lifecycle);
    return m_thread.joinable();
}

std::uint16_t CVessaIoLoop::GetPort() const
{
    return m_port.load();
}

void CVessaIoLoop::Post(const SCommand& command, bool wait)
{
    std::unique_lock<std::mutex> lock(m_lock);
    m_commands.push_back(command);
    const std::uint64_t number = ++m_posted;
    const std::uint64_t one = 1;
    // The eventfd only counts: a failed write (the counter cannot overflow
    // in practice) leaves it readable all the same.
    [[maybe_unused]] const ssize_t written = write(m_wakeup, &one, sizeof one);
    if (wait)
        m_handledChanged.wait(lock, [&] { return m_handled >= number; });
}

// Under m_lifecycle.
void CVessaIoLoop::StartThread()
{
    if (m_thread.joinable() || m_epoll < 0 || m_wakeup < 0)
        return;
    // Without a socket the thread runs all the same: its clients are told
    // so and never called.
    int socket = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (socket >= 0) {
        const int yes = 1;
        setsockopt(socket, SOL_SOCKET, SO_BROADCAST, &yes, sizeof yes);
        setsockopt(socket, SOL_SOCKET, SO_RCVBUF, &kReceiveBuffer, sizeof kReceiveBuffer);
        sockaddr_in any{};
        any.sin_family = AF_INET;
        socklen_t length = sizeof any;
        epoll_event event{};
        event.events = EPOLLIN;
        event.data.u64 = kSocketTag;
        if (bind(socket, reinterpret_cast<const sockaddr*>(&any), sizeof any) != 0 ||
            getsockname(socket, reinterpret_cast<sockaddr*>(&any), &length) != 0 ||
            epoll_ctl(m_epoll, EPOLL_CTL_ADD, socket, &event) != 0) {
            close(socket);
            socket = -1;
        } else {
            m_port.store(ntohs(any.sin_port));
        }
    }
    m_socket.store(socket);
    m_thread = std::thread([this] {
        pthread_setname_np(pthread_self(), kThreadName);
        Run();
    });
}

// Under m_lifecycle.
void CVessaIoLoop::StopThread()
{
    if (!m_thread.joinable())
        return;
    Post(SCommand{nullptr, 0, false, true}, false);
    m_thread.join();
    // No client is served any more: the socket goes.
    const int socket = m_socket.exchange(-1);
    m_port.store(0);
    if (socket >= 0) {
        epoll_ctl(m_epoll, EPOLL_CTL_DEL, socket, nullptr);
        close(socket);
    }
    std::lock_guard<std::mutex> lock(m_lock);
    m_joined = 0;
}

void CVessaIoLoop::WaitForCommand(double seconds)
{
    if (seconds <= 0.0)
        return;
    pollfd entry{m_wakeup, POLLIN, 0};
    const auto nanoseconds = static_cast<long>(std::min(seconds, 1.0) * 1e9);
    const timespec wait{nanoseconds / 1000000000L, nanoseconds % 1000000000L};
    // Interrupted or not, the caller only wanted to wait at most this long.
    ppoll(&entry, 1, &wait, nullptr);
}

void CVessaIoLoop::Run()
{
    const int socket = m_socket.load();
    std::vector<std::unique_ptr<SEntry>> entries;
    // The clients of each peer, in the order they joined.
    std::unordered_map<std::uint64_t, std::vector<SEntry*>> byPeer;
    std::vector<SCommand> commands;
    std::array<epoll_event, kEventBatch> events{};
    std::vector<std::uint8_t> buffers(kReceiveBatch * kReceiveSize);
    std::array<mmsghdr, kReceiveBatch> messages{};
    std::array<iovec, kReceiveBatch> pieces{};
    std::array<sockaddr_in, kReceiveBatch> senders{};
    COutbox outbox;
    COutbox::t_current = &outbox;
    // When the socket was last read, on the steady clock.
    double lastRead = -std::numeric_limits<double>::infinity();
    bool stop = false;
    while (!stop) {
        {
            std::lock_guard<std::mutex> lock(m_lock);
            commands.swap(m_commands);
        }
        std::uint64_t handled = 0;
        for (const SCommand& command : commands) {
            ++handled;
            if (command.stop) {
                stop = true;
            } else if (command.add) {
                auto entry = std::make_unique<SEntry>();
                entry->client = command.client;
                entry->peer = command.peer;
                entry->served = command.client->OpenIo(socket, SteadySeconds(), entry->deadline) && socket >= 0;
                if (entry->served)
                    byPeer[entry->peer].push_back(entry.get());
                // A client not served is kept too, never called, so that its
                // removal finds it.
                entries.push_back(std::move(entry));
            } else {
                for (auto it = entries.begin(); it != entries.end(); ++it) {
                    if ((*it)->client != command.client)
                        continue;
                    const auto peer = byPeer.find((*it)->peer);
                    if (peer != byPeer.end()) {
                        std::erase(peer->second, it->get());
                        if (peer->second.empty())
                            byPeer.erase(peer);
                    }
                    entries.erase(it);
                    break;
                }
            }
        }
        // What the clients sent as they joined leaves now.
        outbox.Flush();
        if (handled > 0) {
            {
                std::lock_guard<std::mutex> lock(m_lock);
                m_handled += handled;
                m_joined = entries.size();
            }
            m_handledChanged.notify_all();
            commands.clear();
        }
        if (stop)
            break;

        double earliest = std::numeric_limits<double>::infinity();
        for (const auto& entry : entries)
            if (entry->served)
                earliest = std::min(earliest, entry->deadline);
        int timeout = kLongestWaitMilliseconds;
        if (earliest < std::numeric_limits<double>::infinity()) {
            // Rounded up: waking before the deadline would only wait again.
            const double left = std::ceil((earliest - SteadySeconds()) * 1000.0);
            timeout = static_cast<int>(std::clamp(left, 0.0, double(kLongestWaitMilliseconds)));
        }
        const int count = epoll_wait(m_epoll, events.data(), kEventBatch, timeout);
        m_wakes.fetch_add(1, std::memory_order_relaxed);
        double now = SteadySeconds();
        bool readable = false;
        bool commanded = false;
        for (int i = 0; i < count; ++i) {
            if (events[i].data.u64 == kWakeupTag) {
                std::uint64_t value = 0;
                [[maybe_unused]] const ssize_t read = ::read(m_wakeup, &value, sizeof value);
                commanded = true;
            } else {
                readable = true;
            }
        }
        if (readable && !commanded && now < lastRead + kGatherSeconds &&
            std::all_of(entries.begin(), entries.end(), [](const std::unique_ptr<SEntry>& entry) {
                return !entry->served || entry->client->IsIoPatient();
            })) {
            // Read soon after the last read while nobody is in a hurry:
            // what else comes until the gathering time is over is read
            // with it. A command ends the wait; it is handled right after
            // this wake-up's reads.
            WaitForCommand(lastRead + kGatherSeconds - now);
            now = SteadySeconds();
        }
        bool readSome = false;
        for (unsigned reads = 0; readable && reads < kReadsPerWake; ++reads) {
            for (unsigned i = 0; i < kReceiveBatch; ++i) {
                pieces[i] = iovec{buffers.data() + i * kReceiveSize, kReceiveSize};
                messages[i] = mmsghdr{};
                messages[i].msg_hdr.msg_iov = &pieces[i];
                messages[i].msg_hdr.msg_iovlen = 1;
                messages[i].msg_hdr.msg_name = &senders[i];
                messages[i].msg_hdr.msg_namelen = sizeof senders[i];
            }
            const int got = recvmmsg(socket, messages.data(), kReceiveBatch, MSG_DONTWAIT, nullptr);
            if (got <= 0)
                break;
            readSome = true;
            for (int i = 0; i < got; ++i) {
                // What comes from no client's peer is dropped.
                const auto peer =
                    byPeer.find(PeerKey(ntohl(senders[i].sin_addr.s_addr), ntohs(senders[i].sin_port)));
                if (peer == byPeer.end())
                    continue;
                for (SEntry* entry : peer->second)
                    entry->deadline = entry->client->HandleIoDatagram(
                        buffers.data() + i * kReceiveSize, messages[i].msg_len, senders[i].sin_addr.s_addr,
                        senders[i].sin_port, now);
            }
            if (got < static_cast<int>(kReceiveBatch))
                break;
        }
        if (readSome) {
            m_reads.fetch_add(1, std::memory_order_relaxed);
            lastRead = now;
        }
        if (readable)
            now = SteadySeconds();
        for (const auto& entry : entries)
            if (entry->served && entry->deadline <= now)
                entry->deadline = entry->client->HandleIoDeadline(now);
        outbox.Flush();
    }
    COutbox::t_current = nullptr;
    // Whatever was posted after the stop is answered too: nothing waits for ever.
    std::lock_guard<std::mutex> lock(m_lock);
    m_handled = m_posted;
    m_commands.clear();
    m_handledChanged.notify_all();
}
