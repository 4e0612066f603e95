#pragma once
#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <thread>
#include <vector>

class CVessaIoClient;

// One thread serving the sockets of every controller driver: it waits on
// all of them and on their deadlines at once, so that a wake-up hands over
// every reply that has arrived, whichever controllers sent them. The
// clients keep their own state, locks and queues; only their waiting
// happens here.
//
// The thread runs while at least one client is joined. Add and Remove may
// come from any thread but the I/O thread itself; Remove returns only when
// the I/O thread will never call the client again, so that the client may
// close its socket and be destroyed. No client is called under a lock.
class CVessaIoLoop
{
public:
    static constexpr const char* kThreadName = "VessaIoThread";

    CVessaIoLoop();
    // Ends the thread; clients still joined are forgotten.
    ~CVessaIoLoop();
    CVessaIoLoop(const CVessaIoLoop&) = delete;
    CVessaIoLoop& operator=(const CVessaIoLoop&) = delete;

    // The loop the drivers share.
    static CVessaIoLoop& Shared();

    // The client joins; its OpenIo runs on the I/O thread soon after. Once
    // per client until it is removed.
    void Add(CVessaIoClient* client);
    // The client leaves: on return the I/O thread has let it go.
    void Remove(CVessaIoClient* client);
    // The clients joined (and not removed since).
    std::size_t GetClientCount() const;
    // How often the I/O thread has woken up since it started; any thread.
    std::uint64_t GetWakeCount() const;
    // Whether the I/O thread runs (while a client is joined).
    bool IsRunning() const;

private:
    struct SCommand
    {
        CVessaIoClient* client = nullptr;
        bool add = false;
        bool stop = false;
    };
    struct SEntry;

    void Post(const SCommand& command, bool wait);
    void StartThread();
    void StopThread();
    void Run();

    // Held by Add and Remove from start to end, so that the thread starts
    // and stops between them only.
    mutable std::mutex m_lifecycle;
    std::thread m_thread;
    std::size_t m_clients = 0; // under m_lifecycle

    // The commands for the I/O thread and its progress through them.
    mutable std::mutex m_lock;
    std::condition_variable m_handledChanged;
    std::vector<SCommand> m_commands;
    std::uint64_t m_posted = 0;
    std::uint64_t m_handled = 0;
    std::size_t m_joined = 0; // under m_lock, for GetClientCount

    std::atomic<std::uint64_t> m_wakes{0};
    int m_epoll = -1;
    int m_wakeup = -1; // an eventfd: written when a command waits
};
