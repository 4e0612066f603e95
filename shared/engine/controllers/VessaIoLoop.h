#pragma once
#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <thread>
#include <vector>

#include <netinet/in.h>

class CVessaIoClient;

// One thread and one UDP socket serving every controller driver: it waits
// on the socket and on the drivers' deadlines at once, reads what arrived in
// batches and gives each datagram to the client whose peer sent it, so that
// a wake-up hands over every reply that has arrived, whichever controllers
// sent them. What the clients send while the thread serves them leaves
// together at the end of the wake-up. The clients keep their own state,
// locks and queues; only their waiting happens here.
//
// The socket (any port of every address, broadcasts allowed) is made when
// the thread starts and closed when it has ended. The thread runs while at
// least one client is joined. Add and Remove may come from any thread but
// the I/O thread itself; Remove returns only when the I/O thread will never
// call the client again, so that the client may be destroyed. No client is
// called under a lock.
class CVessaIoLoop
{
public:
    static constexpr const char* kThreadName = "VessaIoThread";
    // While every client joined is patient (CVessaIoClient::IsIoPatient),
    // a datagram that comes sooner than this after the last read of the
    // socket waits until then, so that the answers of many controllers to
    // the requests of one round are taken, handled and answered in one
    // wake-up instead of a few at a time. A datagram that comes later is
    // read at once. Far below the controllers' resend wait (50 ms).
    static constexpr double kGatherSeconds = 0.002;

    CVessaIoLoop();
    // Ends the thread; clients still joined are forgotten.
    ~CVessaIoLoop();
    CVessaIoLoop(const CVessaIoLoop&) = delete;
    CVessaIoLoop& operator=(const CVessaIoLoop&) = delete;

    // The loop the drivers share.
    static CVessaIoLoop& Shared();

    // The client joins, served the datagrams from its peer's address and
    // port (host byte order); its OpenIo runs on the I/O thread soon after.
    // Once per client until it is removed. Clients of the same peer each
    // get its datagrams.
    void Add(CVessaIoClient* client, std::uint32_t peerAddress, std::uint16_t peerPort);
    // The client leaves: on return the I/O thread has let it go.
    void Remove(CVessaIoClient* client);
    // The clients joined (and not removed since).
    std::size_t GetClientCount() const;
    // How often the I/O thread has woken up since it started; any thread.
    std::uint64_t GetWakeCount() const;
    // How often it has read the socket (one or more datagrams in a row)
    // since it started; any thread.
    std::uint64_t GetReadCount() const;
    // Whether the I/O thread runs (while a client is joined).
    bool IsRunning() const;
    // The shared socket's local port (host byte order); 0 while the thread
    // does not run.
    std::uint16_t GetPort() const;

    // Sends one datagram on a socket. On an I/O thread serving its clients
    // it is kept and leaves with the others of the wake-up (one call for
    // all of them); elsewhere it leaves at once. False when it could not
    // be sent (or kept).
    static bool Send(int socket, const std::uint8_t* bytes, std::size_t size, const sockaddr_in& to, int flags);

    // While one lives, what its thread sends through Send is kept in the
    // same way and leaves, one call a socket, when it ends (or, in a long
    // run, each time enough has gathered). For a thread that sends to many
    // controllers in one go, as the engine's tick does. Nested, the
    // outermost one sends; on an I/O thread it changes nothing.
    class CSendBatch
    {
    public:
        CSendBatch();
        ~CSendBatch();
        CSendBatch(const CSendBatch&) = delete;
        CSendBatch& operator=(const CSendBatch&) = delete;

    private:
        bool m_outermost = false;
    };

private:
    struct SCommand
    {
        CVessaIoClient* client = nullptr;
        std::uint64_t peer = 0;
        bool add = false;
        bool stop = false;
    };
    struct SEntry;
    class COutbox;

    void Post(const SCommand& command, bool wait);
    void StartThread();
    void StopThread();
    void Run();
    // Waits that long at most, less when a command comes; I/O thread.
    void WaitForCommand(double seconds);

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
    std::atomic<std::uint64_t> m_reads{0};
    int m_epoll = -1;
    int m_wakeup = -1; // an eventfd: written when a command waits
    // The shared socket: made by StartThread, closed by StopThread after the
    // thread ended.
    std::atomic<int> m_socket{-1};
    std::atomic<std::uint16_t> m_port{0};
};
