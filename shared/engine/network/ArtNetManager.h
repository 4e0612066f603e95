#pragma once
#include "engine/EnginePart.h"
#include "engine/network/ArtNetPackets.h"
#include "engine/network/BaseArtNetManager.h"
#include "engine/network/BaseUdpServer.h"
#include "engine/network/DropCounter.h"
#include "engine/network/ReplyLimiter.h"
#include "engine/universes/UniverseSnapshot.h"
#include "utils/system/Mutex.h"
#include "utils/time/Timecode.h"

#include <array>
#include <bitset>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class CActionTrigger;
class CArgument;
class CClock;
class CUniverseSnapshotStore;

// The parts the Art-Net part reaches, taken at initialisation. Each may be
// absent: no trigger, no events; no timecode, received time code is
// dropped; no universes, nothing is sent.
struct CArtNetLinks
{
    std::function<void(std::int32_t sourceKind, const CActionTrigger& trigger, const CArgument& value,
                       std::int32_t depth)>
        trigger;
    // Whether any actionlist listens to a source kind; the "Channel" events
    // of every changed level are raised only while one listens to Art-Net.
    // Without it they are always raised.
    std::function<bool(std::int32_t sourceKind)> listens;
    std::function<void(std::int32_t source, const CTimecode& timecode)> timecode;
    std::shared_ptr<CUniverseSnapshotStore> universes;
    // The process clock that stamps received packets with the time of day;
    // may be null (the stamps stay zero).
    const CClock* clock = nullptr;
};

// The engine part (object type 163) that speaks Art-Net on UDP port 6454.
// It answers polls, keeps the last levels received for each of the 256
// universes of net 0, hands them to the user interface and raises
// show-control events on the engine tick, hands received time code to the
// timecode manager, and sends universe positions 0..69 as OpDmx 40 times a
// second to each universe's destination.
//
// Receiving runs on the server thread. Received levels pass to the engine
// thread through the incoming slots under the part's mutex; the engine tick
// takes the changed slots out under the mutex and raises its events after
// releasing it. The output reads only the universe snapshot; a period's
// datagrams go out under the server's period lock, from the engine's tick
// where the engine ends the periods, else from the server thread.
class CArtNetManager : public CBaseUdpServer, public CBaseArtNetManager, public CEnginePart
{
public:
    static constexpr std::int32_t kObjectType = 163;
    // Received levels of one universe, for the user interface.
    static constexpr std::int32_t kCommandReceived = 47;
    static constexpr std::uint16_t kRate = 40;
    static constexpr std::uint64_t kSilenceMilliseconds = 5000;
    // Source kind of the Art-Net actionlists, and the timecode manager's
    // source number of Art-Net.
    static constexpr std::int32_t kSourceKind = 2;
    static constexpr std::int32_t kTimecodeSource = 3;
    static constexpr unsigned kOutputUniverses = 70;
    static constexpr const char* kLogSource = "CArtNetManager";
    // While another program holds the Art-Net port, the part runs on a port
    // of the system's choice (hearing no Art-Net) and tries its own port
    // again this often.
    static constexpr std::uint64_t kPortRetryMilliseconds = 10000;

    // milliseconds: a monotonic clock; empty: SDL's tick counter.
    CArtNetManager(CEnginePart* parent, const std::string& editionName,
                   std::function<std::uint64_t()> milliseconds = {});
    ~CArtNetManager() override;

    // Takes the links and the bind address text (empty: the first local
    // address), then starts the server.
    void Init(const CArtNetLinks& links, const std::string& bindAddress);

    // Engine thread, once per engine tick: publishes new input and raises
    // its events; a universe silent for 5 seconds leaves the receiving set;
    // hands received time code on.
    void Tick();

    // Answers no command.
    void OnMacro(const CMacro& macro) override;

    // The port the part wants; it keeps trying to get it back while it runs
    // on another.
    void SetPort(std::uint16_t port) override;
    std::uint16_t GetWantedPort() const { return m_wantedPort.load(); }

    bool IsReceiving(unsigned universe) const { return universe < kUniverseCount && m_receiving[universe]; }
    std::uint8_t GetOutputSequence() const { return m_sequence.load(); }
    std::uint64_t GetDropCount(EArtNetDrop reason) const { return m_drops.Get(static_cast<std::size_t>(reason)); }
    std::uint64_t GetSentCount() const { return m_sent.load(); }

protected:
    void OnPacket(UDPpacket* packet) override;
    void OnClose() override;
    void OnPeriod() override;
    void OnOpen() override;

private:
    struct Incoming
    {
        CArtNetSlot slot;
        std::uint64_t heard = 0;
    };

    std::uint64_t Now() const;
    void Drop(EArtNetDrop reason, std::uint64_t count = 1);
    void ReplyToPoll(UDPpacket* packet);
    void StoreDmx(const CArtNetDatagram& datagram, const UDPpacket& packet);
    void StoreTimecode(const CArtNetDatagram& datagram);
    // Sends message 47, then raises "Receiving" (raiseReceiving) and the
    // channel events (raise).
    void Publish(unsigned universe, const CArtNetSlot& incoming, bool raise, bool raiseReceiving);
    void RaiseReceiving(unsigned universe, bool receiving);
    // Server thread: when the wanted port is free again, the socket moves
    // back to it.
    void RetryWantedPort();

    std::string m_editionName;
    std::function<std::uint64_t()> m_milliseconds;
    CArtNetLinks m_links;

    // Guards the incoming slots, their flags and the pending time code.
    CMutex m_mutex;
    std::unique_ptr<Incoming[]> m_incoming;
    std::bitset<kUniverseCount> m_changed;
    bool m_timecodePending = false;
    CTimecode m_timecode;

    // Engine thread.
    std::unique_ptr<Incoming[]> m_taken;
    std::bitset<kUniverseCount> m_takenChanged;
    std::bitset<kUniverseCount> m_receiving;
    std::array<std::uint64_t, kUniverseCount> m_lastHeard{};

    // One ready datagram per output position: the fixed header is written
    // once, a position's levels and settings only when they change.
    struct Output
    {
        std::array<std::uint8_t, ArtNet::kDmxPacketSize> bytes{};
        UDPpacket packet{};
        bool send = false;
    };
    // Under the period lock: brings the position's datagram up to the snapshot.
    void Prepare(unsigned position);

    // Under the period lock (OnOpen, OnPeriod, OnClose); the retry of the
    // wanted port too.
    std::unique_ptr<Output[]> m_outputs;
    // The datagrams of the period being sent.
    std::vector<UDPpacket*> m_sending;
    bool m_outputOpen = false;
    std::unique_ptr<CUniverseSnapshot> m_snapshot;
    bool m_onOtherPort = false;
    std::uint64_t m_nextPortRetry = 0;

    // Server thread.
    CReplyLimiter m_pollLimiter;

    std::atomic<std::uint16_t> m_wantedPort{0};

    std::atomic<std::uint8_t> m_sequence{0};
    std::atomic<std::uint64_t> m_sent{0};
    CDropCounter<static_cast<std::size_t>(EArtNetDrop::Count)> m_drops;
};
