#pragma once
#include "engine/EnginePart.h"
#include "engine/network/BaseOscManager.h"
#include "engine/network/BaseUdpServer.h"
#include "engine/network/DropCounter.h"
#include "engine/network/InputGate.h"
#include "engine/network/OscItem.h"
#include "engine/network/OscPackets.h"
#include "utils/net/IpAddress.h"
#include "utils/system/Mutex.h"

#include <atomic>
#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <vector>

class CActionTrigger;
class CArgument;
class CClock;
class COptions;

// Why a received OSC message was not queued.
enum class EOscInputDrop : std::uint8_t
{
    InputOff = static_cast<std::uint8_t>(EOscDrop::Count),
    SenderNotAllowed,
    QueueFull,
    Count,
};

// The parts the OSC part reaches, taken at initialisation. Each may be
// absent: no trigger, no events; no options, no forwarding and no stored
// port; no clock, the times stay zero.
struct COscLinks
{
    std::function<void(std::int32_t sourceKind, const CActionTrigger& trigger, const CArgument& value,
                       std::int32_t depth)>
        trigger;
    COptions* options = nullptr;
    const CClock* clock = nullptr;
};

// The engine part (object type 159) that receives and sends OSC messages on
// the port of the option "osc_port". The server thread parses each datagram
// and queues one item per message; the engine tick takes the queue out under
// the mutex, then reports each item to the user interface, raises its
// "String" event of source kind 8 and forwards it when forwarding is on.
// The OSC tasks send through SendTo and Forward on the engine thread.
class COscManager : public CBaseOscManager, public CBaseUdpServer, public CEnginePart
{
public:
    static constexpr std::int32_t kObjectType = 159;
    static constexpr std::int32_t kSourceKind = 8;
    static constexpr std::int32_t kCommandReceived = 47;
    static constexpr std::int32_t kCommandSent = 48;
    static constexpr std::int32_t kCommandGetPort = 149;
    static constexpr std::int32_t kCommandSetPort = 150;
    static constexpr std::uint32_t kNotifyPort = 193;
    // The most items the queue holds; beyond it the oldest is dropped.
    static constexpr std::size_t kQueueLimit = 1024;
    static constexpr std::size_t kDropReasons = static_cast<std::size_t>(EOscInputDrop::Count);
    static constexpr const char* kLogSource = "OscManager";

    // localAddresses: the machine's addresses, which forwarding never sends
    // to on the part's own port. milliseconds: a monotonic clock for the
    // drop log; empty: SDL's tick counter.
    COscManager(CEnginePart* parent, const std::vector<CIpAddress>& localAddresses = {},
                std::function<std::uint64_t()> milliseconds = {});
    ~COscManager() override;

    // Takes the links, the port and the bind address text (empty: the first
    // local address), then starts the server.
    void Init(const COscLinks& links, std::uint16_t port, const std::string& bindAddress);
    // Stops the server and forgets the links.
    void Release();

    // Stores the port as the server does and reports notification 193, also
    // when the port did not change.
    void SetPort(std::uint16_t port) override;

    // Engine thread, once per engine tick.
    void Tick();

    // Sends one message to one destination; true and reported (command 48)
    // when it was sent.
    bool SendTo(const CIpAddress& destination, const std::string& address, const CArgument& value);
    // Sends the message to every destination of the options' OSC list;
    // returns the number of successful sends, reported once.
    std::uint32_t Forward(const std::string& address, const CArgument& value);

    // Commands 149 (the port) and 150 (a new port).
    void OnMacro(const CMacro& macro) override;

    CInputGate& GetInputGate() { return m_gate; }
    std::uint64_t GetDropCount(std::size_t reason) const { return m_drops.Get(reason); }
    std::uint64_t GetDropCount(EOscDrop reason) const { return m_drops.Get(static_cast<std::size_t>(reason)); }
    std::uint64_t GetDropCount(EOscInputDrop reason) const
    {
        return m_drops.Get(static_cast<std::size_t>(reason));
    }
    // Items waiting for the next tick.
    std::size_t GetQueuedCount() const;

    // Server thread's work on one datagram from the sender, callable from
    // tests and benchmarks without a socket.
    void Receive(const std::uint8_t* data, std::size_t length, const CIpAddress& sender);

protected:
    void OnPacket(UDPpacket* packet) override;

private:
    std::uint64_t Now() const;
    void Drop(std::size_t reason);
    // A sent message to the user interface; the destination 0.0.0.0 port 0
    // stands for several.
    void ReportSent(const CIpAddress& destination, const std::string& address, const CArgument& value);
    // The encoded message to one destination, without a report.
    bool SendEncoded(const CIpAddress& destination, const std::vector<std::uint8_t>& bytes);
    bool IsSelf(const CIpAddress& destination) const;

    std::vector<CIpAddress> m_localAddresses;
    std::function<std::uint64_t()> m_milliseconds;
    COscLinks m_links;
    CInputGate m_gate;

    // Guards the queue.
    mutable CMutex m_mutex;
    std::deque<COscItem> m_queue;

    // Engine thread.
    std::deque<COscItem> m_taken;
    UDPpacket* m_sendPacket = nullptr;

    CDropCounter<kDropReasons> m_drops;
};
