#pragma once
#include "engine/EnginePart.h"
#include "engine/network/BaseUdpManager.h"
#include "engine/network/BaseUdpServer.h"
#include "engine/network/DropCounter.h"
#include "engine/network/InputGate.h"
#include "utils/net/IpAddress.h"
#include "utils/net/UdpMessage.h"
#include "utils/system/Mutex.h"

#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <vector>

class CActionTrigger;
class CArgument;
class CClock;
class COptions;

// Why a received plain-UDP datagram was not queued.
enum class EUdpDrop : std::uint8_t
{
    NoText,            // its first byte is not printable
    InputOff,
    SenderNotAllowed,
    QueueFull,         // the oldest queued message gave way
    Count,
};

// The parts the UDP part reaches, taken at initialisation; each may be
// absent (see COscLinks).
struct CUdpLinks
{
    std::function<void(std::int32_t sourceKind, const CActionTrigger& trigger, const CArgument& value,
                       std::int32_t depth)>
        trigger;
    COptions* options = nullptr;
    const CClock* clock = nullptr;
};

// The engine part (object type 158) for show control by plain text over UDP
// on the port of the option "udp_port". The server thread queues each text;
// the engine tick takes the queue out under the mutex, then logs each
// message, raises its "String" event of source kind 7 (a text "name=value"
// raises "name" with the value), forwards it when forwarding is on and keeps
// the last 20 received and sent messages for the monitor. The UDP tasks send
// through SendText and SendTextToAll on the engine thread.
class CUdpManager : public CBaseUdpManager, public CBaseUdpServer, public CEnginePart
{
public:
    static constexpr std::int32_t kObjectType = 158;
    static constexpr std::int32_t kSourceKind = 7;
    static constexpr std::int32_t kCommandCountInput = 2;
    static constexpr std::int32_t kCommandCountOutput = 3;
    static constexpr std::int32_t kCommandReceived = 47;
    static constexpr std::int32_t kCommandSent = 48;
    static constexpr std::int32_t kCommandGetInput = 91;
    static constexpr std::int32_t kCommandGetOutput = 92;
    static constexpr std::int32_t kCommandGetPort = 149;
    static constexpr std::int32_t kCommandSetPort = 150;
    static constexpr std::int32_t kCommandClearLists = 356;
    static constexpr std::uint32_t kNotifyPort = 193;
    static constexpr std::size_t kQueueLimit = 1024;
    // A text and its closing zero byte fit in this.
    static constexpr std::size_t kMaxSend = 2047;
    static constexpr const char* kLogSource = "UdpManager";

    CUdpManager(CEnginePart* parent, const std::vector<CIpAddress>& localAddresses = {},
                std::function<std::uint64_t()> milliseconds = {});
    ~CUdpManager() override;

    void Init(const CUdpLinks& links, std::uint16_t port, const std::string& bindAddress);
    void Release();

    // Stores the port as the server does and reports notification 193, also
    // when the port did not change.
    void SetPort(std::uint16_t port) override;

    // Engine thread, once per engine tick, after the OSC part's.
    void Tick();

    // Sends the text and a closing zero byte; true, recorded and reported
    // (command 48) when it was sent.
    bool SendText(const CIpAddress& destination, const std::string& text);
    // SendText to every destination of the options' UDP list; returns the
    // number of destinations in the list.
    std::uint32_t SendTextToAll(const std::string& text);

    void OnMacro(const CMacro& macro) override;

    CInputGate& GetInputGate() { return m_gate; }
    std::uint64_t GetDropCount(EUdpDrop reason) const { return m_drops.Get(static_cast<std::size_t>(reason)); }
    std::size_t GetQueuedCount() const;

    // The server thread's work on one datagram from the sender.
    void Receive(const std::uint8_t* data, std::size_t length, const CIpAddress& sender);

    // The event value of a text "name=value": an "Unsigned" for an
    // optionally signed decimal number that fits 32 bits (negatives as
    // their two's complement), else a "String"; no "=": "Unknown", and the
    // name is the whole text.
    static CArgument EventValueOf(const std::string& text, std::string& name);

protected:
    void OnPacket(UDPpacket* packet) override;

private:
    std::uint64_t Now() const;
    void Drop(EUdpDrop reason);
    bool IsSelf(const CIpAddress& destination) const;
    // Puts the record at the front of the list, reports it and, when the
    // count changed, the count.
    void Record(std::deque<CUdpMessage>& list, const CUdpMessage& record, std::int32_t command,
                std::int32_t countCommand);

    std::vector<CIpAddress> m_localAddresses;
    std::function<std::uint64_t()> m_milliseconds;
    CUdpLinks m_links;
    CInputGate m_gate;

    mutable CMutex m_mutex;
    std::deque<CUdpMessage> m_queue;

    // Engine thread.
    std::deque<CUdpMessage> m_taken;
    UDPpacket* m_sendPacket = nullptr;

    CDropCounter<static_cast<std::size_t>(EUdpDrop::Count)> m_drops;
};
