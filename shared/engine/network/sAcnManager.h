#pragma once
#include "engine/EnginePart.h"
#include "engine/network/BaseUdpServer.h"
#include "engine/network/BasesAcnManager.h"
#include "engine/network/sAcnPackets.h"
#include "engine/universes/UniverseSnapshot.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CUniverseSnapshotStore;

// The engine part (object type 164) that sends universe positions 0..69 as
// E1.31 DMX data packets to the multicast group of each universe's sACN
// number, 40 times a second, from the engine's tick where the engine ends
// the periods (the server thread's beat standing in when it does not), else
// from its server thread. It receives nothing
// and answers no command. Each position has a random component identifier
// for the whole run. The output reads only the universe snapshot.
class CsAcnManager : public CBaseUdpServer, public CBasesAcnManager, public CEnginePart
{
public:
    static constexpr std::int32_t kObjectType = 164;
    static constexpr std::uint16_t kRate = 40;
    static constexpr unsigned kOutputUniverses = 70;
    static constexpr const char* kLogSource = "CsAcnManager";

    CsAcnManager(CEnginePart* parent, const std::string& sourceName);
    ~CsAcnManager() override;

    // Takes the universe snapshot (null: nothing is sent) and starts the
    // server; the bind address options do not apply to this part.
    void Init(std::shared_ptr<CUniverseSnapshotStore> universes);

    void OnMacro(const CMacro& macro) override;

    const CComponentId& GetComponentId(unsigned position) const { return m_cids[position % kOutputUniverses]; }
    std::uint8_t GetSequence() const { return m_sequence.load(); }
    std::uint64_t GetSentCount() const { return m_sent.load(); }

protected:
    void OnPacket(UDPpacket* packet) override;
    void OnClose() override;
    void OnPeriod() override;
    void OnOpen() override;

private:
    void RefuseNumber(unsigned position, std::int32_t number);

    std::string m_sourceName;
    std::shared_ptr<CUniverseSnapshotStore> m_universes;
    std::array<CComponentId, kOutputUniverses> m_cids{};

    // One ready packet per output position: the fixed header and the
    // position's identifier are written once, a position's levels and
    // settings only when they change.
    struct Output
    {
        std::array<std::uint8_t, sAcn::kPacketSize> bytes{};
        UDPpacket packet{};
        bool send = false;
    };
    // Under the period lock: brings the position's packet up to the snapshot.
    void Prepare(unsigned position);

    // Under the period lock (OnOpen, OnPeriod, OnClose).
    std::unique_ptr<Output[]> m_outputs;
    // The packets of the period being sent.
    std::vector<UDPpacket*> m_sending;
    bool m_outputOpen = false;
    std::unique_ptr<CUniverseSnapshot> m_snapshot;
    // The number last reported as not sendable per position; -1 none.
    std::array<std::int64_t, kOutputUniverses> m_refused{};

    std::atomic<std::uint8_t> m_sequence{0};
    std::atomic<std::uint64_t> m_sent{0};
};
