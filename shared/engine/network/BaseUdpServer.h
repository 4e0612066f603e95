#pragma once
#include "linux/DatagramBatch.h"
#include "linux/WakeSignal.h"
#include "linux/WakeTimer.h"
#include "utils/net/IpAddress.h"

#include <SDL_net.h>

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

struct SDL_Thread;

// The base of every network part that talks UDP. It owns one SDL_net socket
// and one thread of its own, named "CBaseUdpServer". The thread opens the
// socket, waits for datagrams for at most the rest of a fixed period, hands
// every received datagram to the derived part, tells the derived part when a
// period ends, reopens the socket when the port changes and closes it when
// asked to stop.
//
// Besides its own socket the thread waits on a waking socket on a port of
// the system's choice: stopping the server and a new port send it one
// datagram to 127.0.0.1, so the thread acts at once instead of at the end of
// its period. Without it (no loopback) the period's end still comes.
//
// The thread loop, Open, Close and the four hooks run on the server thread;
// SetPort, SetRate, Run and the destructor on the owner's thread. State,
// port, period and stop flag are atomic. Send may be called from both threads:
// the socket is only closed or replaced under the lock Send takes, so nothing
// is ever sent on a closed socket; the same holds for the waking socket.
//
// A sender may follow frames made elsewhere: whoever makes them raises the
// server's frame signal once a frame (the engine's universe store at every
// tick, for the Art-Net and sACN parts). While the signal comes at least
// once in two periods, the periods end with the frames, but never sooner
// than half a period after the last end nor before the beat's period
// begins (the one frame of a period: not a whole period before), and the
// beat ends a period without a frame half a period late: the frames choose
// the moments, the beat keeps the number of periods a second. Frames at the
// beat's rate end each period as they come: one wake a period.
// Waiting for a frame costs the thread far less than waiting for a clock.
// Without descriptors to wait on (see m_sendFd) the signal is ignored and
// the periods keep their own beat alone.
//
// A sender may instead have the maker of the frames end its periods on the
// maker's own thread (SetPeriodsEndedByOwner: the engine's tick, right after
// it published the universes), so that neither a signal nor a wake of the
// server thread is needed while the maker keeps time. The same rule as
// above decides, with each call counting as a frame: the call ends the
// period at once where a frame would, and otherwise leaves it to the server
// thread. The server thread keeps the beat as the fallback on a timer that
// every end sets again: it wakes only when no end came within the beat's
// due time and its grace (a stalled or slow maker), or for input. So the
// periods keep their number a second whoever ends them, and never two of
// them closer than half a period. The period's end runs under the period
// lock on whichever thread ends it; the hooks that prepare the output
// (OnOpen, OnClose) run under it too, and nothing else is done under it.
// Without a timer or the descriptors, the calls raise the frame signal
// instead and the server thread follows the frames as above.
//
// A derived class must call Run(false) in its own destructor: the base
// destructor stops the thread too, but by then the derived hooks are gone.
class CBaseUdpServer
{
public:
    enum EState : std::int32_t
    {
        kOpenRequested = 0,
        kRunning = 1,
        kStopping = 2,
        kReopenRequested = 3,
        kClosed = 4,
        kFailed = 5,
    };

    static constexpr int kReceiveBufferSize = 2048;
    static constexpr int kMaxDatagramsPerWake = 100;
    static constexpr int kSocketSetSize = 4;
    static constexpr std::uint32_t kNoAddress = 0xFFFFFFFFu;
    static constexpr const char* kLogSource = "CBaseUdpServer";

    CBaseUdpServer();
    virtual ~CBaseUdpServer();

    CBaseUdpServer(const CBaseUdpServer&) = delete;
    CBaseUdpServer& operator=(const CBaseUdpServer&) = delete;

    // For 1 to 1000 per second the period becomes 1000 / rate milliseconds,
    // rounded down; a larger rate is ignored. Returns 1000 / rate (0 for a
    // rate of 0, which leaves the period as it is).
    std::uint16_t SetRate(std::uint16_t rate);
    // 0 and the current port are ignored; otherwise the port is stored and a
    // running server reopens its socket on it.
    virtual void SetPort(std::uint16_t port);

    std::uint16_t GetPort() const { return m_port.load(); }
    std::int32_t GetState() const { return m_state.load(); }
    std::uint16_t GetPeriod() const { return m_period.load(); }
    // The resolved bind address, first octet most significant; kNoAddress
    // while there is none.
    std::uint32_t GetOwnAddress() const { return m_ownAddress.load(); }

    // The address the server reports as its own; empty: the first local
    // address. Read at the next Open.
    void SetBindAddressText(const std::string& text);
    std::string GetBindAddressText() const;
    // The machine's addresses, first address first; the first one stands in
    // for an empty bind address text.
    void SetLocalAddresses(const std::vector<CIpAddress>& addresses);

    // true: starts the thread unless one runs; false: stops a running thread
    // and waits for it to end.
    void Run(bool start);
    bool IsThreadRunning() const { return m_thread != nullptr; }

    // Sends the packet to the address it holds. Returns false, sending
    // nothing, while there is no open socket.
    bool Send(UDPpacket* packet);

    // Any thread: raised once a frame by whoever makes the frames this
    // server sends; lives as long as the server.
    CWakeSignal& GetFrameSignal() { return m_frameSignal; }

    // Owner's thread, before Run(true): the periods are ended by
    // EndPeriodFromOwner, the server's own beat only standing in for it.
    void SetPeriodsEndedByOwner() { m_ownerEnds = true; }
    bool ArePeriodsEndedByOwner() const { return m_ownerEnds.load(); }
    // Owner's thread, before Run(true): every datagram is sent whole, marked
    // "don't fragment" (see SendWholeDatagrams), for senders of small
    // datagrams at a high rate. Read at every Open.
    void SetDatagramsSentWhole() { m_sentWhole = true; }
    // Whether the socket open now sends its datagrams whole.
    bool AreDatagramsSentWhole() const { return m_sendingWhole.load(); }
    // The frame maker's thread, once a frame, after the frame is published:
    // ends the period now when the beat allows it (the hook OnPeriod runs on
    // this thread), or has the server thread end it as soon as it may.
    // Nothing while the server is not running or its periods are not ended
    // by the owner.
    void EndPeriodFromOwner();
    // The periods ended by EndPeriodFromOwner and by the server thread since
    // the server was made.
    std::uint64_t GetOwnerEndedPeriods() const { return m_ownerEnded.load(std::memory_order_relaxed); }
    std::uint64_t GetServerEndedPeriods() const { return m_serverEnded.load(std::memory_order_relaxed); }

    // The datagrams handed to the part since the server was made.
    std::uint64_t GetReceivedCount() const { return m_receivedCount.load(std::memory_order_relaxed); }

protected:
    // A received datagram; the packet is the server's receive packet, which
    // the hook may overwrite and send.
    virtual void OnPacket(UDPpacket* packet);
    // Under the period lock.
    virtual void OnClose();
    // Under the period lock, on the server thread or, for periods ended by
    // the owner, on the owner's thread.
    virtual void OnPeriod();
    // Under the period lock.
    virtual void OnOpen();

    // Server thread: true when the four octets (first octet most
    // significant) are those of one of the machine's own addresses, of the
    // resolved bind address or of the loopback network, as known at Open.
    bool IsOwnHost(std::uint32_t hostOrder) const;

    // Server thread: Send without the lock, which only guards the socket
    // against other threads; the socket is replaced on this thread alone.
    bool SendOnServerThread(UDPpacket* packet);
    // Server thread, or OnPeriod on either thread: the packets to the addresses they hold, in order, each
    // as Send would send it, with as few calls into the kernel as the
    // socket allows. Each packet's status becomes what sending it returned
    // (its length, or -1); returns how many went out.
    std::size_t SendAllOnServerThread(UDPpacket* const* packets, std::size_t count);

    // Server thread, while running: has the kernel drop every datagram this
    // socket sends to its own port at one of the machine's addresses
    // (loopback included), so that they never reach the thread. Every other
    // sender is still heard. True when the kernel does so until the socket
    // closes; false, changing nothing, when the socket cannot be filtered.
    bool DropOwnDatagramsInKernel();
    // Server thread: true when a datagram sent from this socket to the
    // address (network order, as in a packet) is dropped by the kernel.
    bool IsDroppedInKernel(const IPaddress& destination) const;

public:
    // When the periods end: the beat, and the frames taken since the last
    // end (see the class comment). Times in milliseconds.
    struct SBeat
    {
        // When the current period began by the beat.
        std::uint64_t periodStart = 0;
        // When the last period ended, and the last frame was taken.
        std::uint64_t lastEnd = 0;
        std::uint64_t lastFrame = 0;
        bool seenFrame = false;
        bool frameDue = false;
        // The frames taken since the last end.
        unsigned framesSinceEnd = 0;

        struct SStep
        {
            bool end = false;
            // How long to wait for the next step, when not ending now.
            std::uint64_t wait = 0;
        };
        void Start(std::uint64_t now);
        void Frame(std::uint64_t now);
        // standingIn: the owner ends the periods, the beat only stands in.
        SStep Step(std::uint64_t now, std::uint64_t period, bool standingIn) const;
        void Ended(std::uint64_t now, std::uint64_t period);
    };

private:

    static int ThreadEntry(void* server);
    void ThreadLoop();
    void RunPeriods();
    // Server thread, periods ended by the owner: waits for input and for the
    // beat's timer.
    void RunOwnerPeriods();
    // Under the period lock: ends the period when the beat says so, and sets
    // the beat's timer to the next step.
    void StepOwnerPeriods(std::uint64_t now, bool fromOwner);
    void ReceiveDatagrams();
    // Server thread: waits at most the milliseconds for the socket, the
    // waking socket and the frame signal, or (periods ended by the owner)
    // the beat's timer; tells which woke it.
    struct SWoken
    {
        bool socket = false;
        bool frame = false;
        bool timer = false;
    };
    SWoken WaitForInput(std::uint64_t milliseconds);
    void Open();
    void Close();
    // Server thread, in Open: the waking socket, added to the set; none when
    // it cannot be had.
    void OpenWaker();
    // Any thread: one datagram to the waking socket, if there is one.
    void Wake();

    std::atomic<std::uint16_t> m_port{0};
    std::atomic<std::int32_t> m_state{kClosed};
    std::atomic<bool> m_stop{false};
    std::atomic<bool> m_ownerEnds{false};
    std::atomic<bool> m_sentWhole{false};
    std::atomic<bool> m_sendingWhole{false};
    std::atomic<std::uint16_t> m_period{1000};
    std::atomic<std::uint32_t> m_ownAddress{kNoAddress};

    // Guards the socket's lifetime against Send, and the address texts.
    mutable std::mutex m_lock;
    UDPsocket m_socket = nullptr;
    // The waking socket and the datagram that wakes the thread.
    UDPsocket m_waker = nullptr;
    UDPpacket* m_wakePacket = nullptr;
    std::string m_bindText;
    std::vector<CIpAddress> m_localAddresses;

    std::atomic<std::uint64_t> m_receivedCount{0};
    std::atomic<std::uint64_t> m_ownerEnded{0};
    std::atomic<std::uint64_t> m_serverEnded{0};

    // Guards the period's end and what it shares with the owner's thread:
    // the flags below, the beat while the owner ends the periods, and what
    // OnOpen, OnPeriod and OnClose touch (with the socket and its batch,
    // which only change while the periods are not open).
    std::mutex m_periodLock;
    // The socket is open and OnOpen has run; OnClose has not.
    bool m_periodsOpen = false;
    // The owner ends the periods and the server thread waits on the timer
    // (set at Open when the descriptors allow it).
    bool m_ownerPaced = false;
    SBeat m_beat;
    CWakeTimer m_beatTimer;

    // Server thread only.
    std::vector<std::uint32_t> m_ownHosts;
    // The machine's addresses as known at Open, and whether the kernel drops
    // what the socket sends to them on its own port.
    std::vector<std::uint32_t> m_localHosts;
    bool m_ownDroppedInKernel = false;
    // The socket's port then, in network order.
    std::uint16_t m_filteredPort = 0;
    SDLNet_SocketSet m_set = nullptr;
    UDPpacket* m_receive = nullptr;
    // The socket's descriptor, found at Open; -1 when it cannot be told
    // apart, and the packets then go one by one through SDL_net.
    int m_sendFd = -1;
    // The waking socket's descriptor, found the same way; -1 when unknown.
    int m_wakerFd = -1;
    CDatagramBatch m_batch;
    CWakeSignal m_frameSignal;

    // Owner's thread only.
    SDL_Thread* m_thread = nullptr;
};
