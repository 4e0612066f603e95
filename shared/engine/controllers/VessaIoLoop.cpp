#include "engine/controllers/VessaIoLoop.h"

#include "engine/controllers/VessaIoClient.h"

#include <pthread.h>
#include <sys/epoll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <limits>
#include <memory>

namespace {

constexpr int kEventBatch = 64;
// The longest wait without a deadline; only commands end it earlier.
constexpr int kLongestWaitMilliseconds = 1000;

double SteadySeconds()
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

} // namespace

// What the I/O thread keeps of a client; its address is the epoll entry's
// data, so it stays where it is while the client is joined.
struct CVessaIoLoop::SEntry
{
    CVessaIoClient* client = nullptr;
    int socket = -1;
    double deadline = 0.0;
};

CVessaIoLoop::CVessaIoLoop()
{
    m_epoll = epoll_create1(EPOLL_CLOEXEC);
    m_wakeup = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (m_epoll >= 0 && m_wakeup >= 0) {
        epoll_event event{};
        event.events = EPOLLIN;
        event.data.ptr = nullptr;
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

void CVessaIoLoop::Add(CVessaIoClient* client)
{
    if (!client)
        return;
    std::lock_guard<std::mutex> lifecycle(m_lifecycle);
    StartThread();
    ++m_clients;
    Post(SCommand{client, true, false}, false);
}

void CVessaIoLoop::Remove(CVessaIoClient* client)
{
    if (!client)
        return;
    std::lock_guard<std::mutex> lifecycle(m_lifecycle);
    if (!m_thread.joinable())
        return;
    Post(SCommand{client, false, false}, true);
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

bool CVessaIoLoop::IsRunning() const
{
    std::lock_guard<std::mutex> lifecycle(m_lifecycle);
    return m_thread.joinable();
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
    Post(SCommand{nullptr, false, true}, false);
    m_thread.join();
    std::lock_guard<std::mutex> lock(m_lock);
    m_joined = 0;
}

void CVessaIoLoop::Run()
{
    std::vector<std::unique_ptr<SEntry>> entries;
    std::vector<SCommand> commands;
    std::array<epoll_event, kEventBatch> events{};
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
                entry->socket = command.client->OpenIo(SteadySeconds(), entry->deadline);
                if (entry->socket >= 0) {
                    epoll_event event{};
                    event.events = EPOLLIN;
                    event.data.ptr = entry.get();
                    if (epoll_ctl(m_epoll, EPOLL_CTL_ADD, entry->socket, &event) != 0)
                        entry->socket = -1;
                }
                // A client without a socket is kept too, never called, so
                // that its removal finds it.
                entries.push_back(std::move(entry));
            } else {
                for (auto it = entries.begin(); it != entries.end(); ++it) {
                    if ((*it)->client != command.client)
                        continue;
                    if ((*it)->socket >= 0)
                        epoll_ctl(m_epoll, EPOLL_CTL_DEL, (*it)->socket, nullptr);
                    entries.erase(it);
                    break;
                }
            }
        }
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
            if (entry->socket >= 0)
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
        for (int i = 0; i < count; ++i) {
            auto* entry = static_cast<SEntry*>(events[i].data.ptr);
            if (!entry) {
                std::uint64_t value = 0;
                [[maybe_unused]] const ssize_t read = ::read(m_wakeup, &value, sizeof value);
                continue;
            }
            entry->deadline = entry->client->HandleIoReadable(now);
        }
        if (count > 0)
            now = SteadySeconds();
        for (const auto& entry : entries)
            if (entry->socket >= 0 && entry->deadline <= now)
                entry->deadline = entry->client->HandleIoDeadline(now);
    }
    // Whatever was posted after the stop is answered too: nothing waits for ever.
    std::lock_guard<std::mutex> lock(m_lock);
    m_handled = m_posted;
    m_commands.clear();
    m_handledChanged.notify_all();
}
