#pragma once
#include "engine/EnginePart.h"
#include "engine/network/BaseTouchManager.h"
#include "engine/network/BaseUdpServer.h"
#include "engine/network/DropCounter.h"
#include "engine/network/InputGate.h"
#include "engine/network/ReplyLimiter.h"
#include "engine/network/TouchSnapshot.h"
#include "utils/argument/Argument.h"
#include "utils/net/IpAddress.h"
#include "utils/system/VersionNumber.h"

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

class CActionlist;
class CActionManager;

// Why a touch-panel request was not taken.
enum class ETouchDrop : std::uint8_t
{
    TooLong,           // 2048 bytes or more
    InputOff,
    SenderNotAllowed,
    NotFinite,         // a float value that is NaN or infinite
    BadKind,           // a value kind other than Float, Unsigned, Bool and String
    BadValue,          // a value text its kind does not read
    Stale,             // a value for an action moved or removed since it was named
    QueueFull,         // more values waiting than the tick takes
    ReplyLimited,      // an identify request beyond the replies allowed a second
    Count,
};

// The engine part (object type 160) that serves the touch-panel app over
// plain-text UDP on port 16945: it identifies the desk, answers what the
// panel asks of the touch-panel actionlists (source kind 0) and their
// actions, and hands pressed values to those actions.
//
// Requests are answered on the server thread from a snapshot of the lists
// that the engine tick publishes after every change. A value names its
// action by list, index and the snapshot's generation; the engine tick
// hands it to the action's queue only while that generation is current.
class CTouchManager : public CBaseTouchManager, public CBaseUdpServer, public CEnginePart
{
public:
    static constexpr std::int32_t kObjectType = 160;
    static constexpr std::uint16_t kPort = 16945;
    // Page counts go to this port when there is no peer to send them to.
    static constexpr std::uint16_t kAnnouncePort = 16495;
    static constexpr std::size_t kPeerLimit = 64;
    static constexpr std::size_t kPerformLimit = 1024;
    static constexpr std::int32_t kSourceKind = 0;
    static constexpr const char* kLogSource = "TouchManager";

    struct Identity
    {
        std::string editionName;
        CVersionNumber version;
        std::string operatingSystem;
    };

    CTouchManager(CEnginePart* parent, Identity identity, std::function<std::uint64_t()> milliseconds = {});
    ~CTouchManager() override;

    // Takes the action manager and the bind address text, publishes the
    // first snapshot and starts the server.
    void Init(CActionManager* manager, const std::string& bindAddress);
    // Stops the server and forgets the action manager.
    void Release();

    // Engine thread, once per engine tick before the action manager's:
    // hands the waiting values to their actions and publishes a new
    // snapshot when the lists changed.
    void Tick();

    // Engine thread: a touch-panel list's page labels changed; its page
    // count goes to every peer, or without peers to 255.255.255.255:16495.
    void PushPageCount(CActionlist* actionlist);

    // Ignores every macro.
    void OnMacro(const CMacro& macro) override;
    // The touch digest of the published snapshot.
    CDigest ComputeDigest() override;

    // The server thread's work on one request from the sender: the reply
    // text, empty for none.
    std::string Answer(const std::string& request, const CIpAddress& sender);

    CInputGate& GetInputGate() { return m_gate; }
    std::uint64_t GetDropCount(ETouchDrop reason) const { return m_drops.Get(static_cast<std::size_t>(reason)); }
    std::vector<CIpAddress> GetPeers() const;
    std::shared_ptr<const CTouchSnapshot> GetSnapshot() const;
    std::string GetIdentifyText() const;

protected:
    void OnPacket(UDPpacket* packet) override;
    void OnOpen() override;

private:
    struct Perform
    {
        std::uint32_t list = 0;
        std::uint32_t action = 0;
        std::uint64_t generation = 0;
        CArgument value;
    };

    std::uint64_t Now() const;
    void Drop(ETouchDrop reason);
    void Publish(bool force);
    void RememberPeer(const CIpAddress& sender);
    std::string AnswerTouch(const std::string& rest, const CIpAddress& sender);
    std::string AnswerList(const std::string& rest);
    std::string AnswerAction(const std::string& rest);
    bool SendText(const CIpAddress& destination, const std::string& text);

    Identity m_identity;
    std::function<std::uint64_t()> m_milliseconds;
    CInputGate m_gate;

    // Engine thread.
    CActionManager* m_manager = nullptr;
    UDPpacket* m_sendPacket = nullptr;

    // Guards the snapshot, the peers, the waiting values, the identify
    // text and whether the action manager is there.
    mutable std::mutex m_mutex;
    std::shared_ptr<const CTouchSnapshot> m_snapshot;
    std::deque<CIpAddress> m_peers;
    std::vector<Perform> m_performs;
    std::string m_identifyText;
    bool m_hasManager = false;

    CDropCounter<static_cast<std::size_t>(ETouchDrop::Count)> m_drops;
    // The identify reply is about ten times the request: limited per sender and in total.
    CReplyLimiter m_identifyLimiter;
};
