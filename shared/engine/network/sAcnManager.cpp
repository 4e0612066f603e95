/*
 * Keeps one ready-made packet per universe position and sends the enabled ones together each
 * period. OnOpen prepares every packet from the kept snapshot; after that OnPeriod copies what
 * changed in the store, lets Prepare rewrite only those packets, stamps the sequence and hands
 * them over. m_outputOpen keeps OnPeriod from sending before OnOpen has run or after OnClose. Init
 * can be called again with another store, as it first takes the frame signal out of the old one.
 */
#include "engine/network/sAcnManager.h"

#include "engine/universes/UniverseSnapshotStore.h"
#include "utils/log/LogMessage.h"

#include <SDL.h>

#include <random>

CsAcnManager::CsAcnManager(CEnginePart* parent, const std::string& sourceName)
    : CEnginePart(parent, kObjectType)
    , m_sourceName(sourceName)
    , m_snapshot(std::make_unique<CUniverseSnapshot>())
{
    std::random_device device;
    std::seed_seq seed{device(), device(), device(), device(), device(), device(), device(), device()};
    std::mt19937_64 generator(seed);
    for (CComponentId& cid : m_cids)
        cid = MakeRandomComponentId(generator);
    // The member starts as zeros, and 0 is itself a number that cannot be sent; without -1 its
    // first refusal would not be logged.
    m_refused.fill(-1);
    m_outputs.reset(new Output[kOutputUniverses]);
    for (unsigned i = 0; i < kOutputUniverses; ++i) {
        Output& output = m_outputs[i];
        WriteE131Header(output.bytes.data(), m_sourceName, sAcn::kPriority);
        output.packet.channel = -1;
        // The packet points into its own Output, so the array's elements must stay where they are
        // from here on.
        output.packet.data = output.bytes.data();
        output.packet.len = static_cast<int>(sAcn::kPacketSize);
        output.packet.maxlen = static_cast<int>(sAcn::kPacketSize);
        output.packet.address.port = SDL_SwapBE16(sAcn::kPort);
    }
    m_sending.reserve(kOutputUniverses);
    SetPort(sAcn::kPort);
    SetRate(kRate);
    // Thousands of small datagrams a second, none near any link's MTU.
    SetDatagramsSentWhole();
}

CsAcnManager::~CsAcnManager()
{
    // The server stops first; then the signal is taken out of the store, which is shared and can
    // outlive this part.
    Run(false);
    if (m_universes)
        m_universes->RemoveFrameSignal(&GetFrameSignal());
}

void CsAcnManager::Init(std::shared_ptr<CUniverseSnapshotStore> universes)
{
    if (m_universes)
        m_universes->RemoveFrameSignal(&GetFrameSignal());
    m_universes = std::move(universes);
    // The output follows the engine's frames: the engine ends the periods
    // itself, or the store signals each frame.
    if (m_universes && !ArePeriodsEndedByOwner())
        m_universes->AddFrameSignal(&GetFrameSignal());
    Run(true);
}

void CsAcnManager::OnMacro(const CMacro&)
{
}

void CsAcnManager::OnPacket(UDPpacket*)
{
}

void CsAcnManager::OnOpen()
{
    if (GetState() != kRunning)
        return;
    // The packets are brought up to the snapshot as the copy kept for them
    // stands, whatever the socket before this one sent.
    for (unsigned i = 0; i < kOutputUniverses; ++i)
        Prepare(i);
    m_outputOpen = true;
}

void CsAcnManager::OnClose()
{
    m_outputOpen = false;
}

void CsAcnManager::Prepare(unsigned position)
{
    const CUniverseOutput& universe = m_snapshot->universes[position];
    Output& output = m_outputs[position];
    // Cleared first, so each early return below leaves the position unsent.
    output.send = false;
    if (!universe.present || !universe.sacnEnabled)
        return;
    // A negative number becomes a huge unsigned one in the cast and is refused as well.
    if (!IsE131Universe(static_cast<std::uint32_t>(universe.sacnUniverse))) {
        RefuseNumber(position, universe.sacnUniverse);
        return;
    }
    const auto number = static_cast<std::uint16_t>(universe.sacnUniverse);
    FillE131(output.bytes.data(), m_cids[position], m_sequence.load(), number, universe.levels.data());
    // Universe 300 is 0x012C and goes to 239.255.1.44.
    output.packet.address.host = SDL_SwapBE32(E131MulticastHost(number));
    output.send = true;
}

void CsAcnManager::OnPeriod()
{
    if (!m_outputOpen || !m_universes)
        return;
    const std::uint8_t sequence = m_sequence.load();
    // Only the positions that changed since the last period are prepared again.
    const CUniverseSnapshotStore::Positions changed = m_universes->CopyChanged(*m_snapshot);
    if (changed.any())
        for (unsigned i = 0; i < kOutputUniverses; ++i)
            if (changed[i])
                Prepare(i);
    const std::uint32_t count = std::min<std::uint32_t>(m_snapshot->count, kOutputUniverses);
    // The period's packets go to the kernel together.
    m_sending.clear();
    for (std::uint32_t i = 0; i < count; ++i) {
        Output& output = m_outputs[i];
        if (!output.send)
            continue;
        // All packets of a period carry the same sequence, so it is written even into those
        // Prepare left alone.
        SetE131Sequence(output.bytes.data(), sequence);
        m_sending.push_back(&output.packet);
    }
    const std::uint64_t sent = SendAllOnServerThread(m_sending.data(), m_sending.size());
    if (sent > 0)
        m_sent.fetch_add(sent, std::memory_order_relaxed);
    // The counter moves on even when nothing was sent, and wraps from 255 to 0.
    m_sequence = static_cast<std::uint8_t>(sequence + 1);
}

void CsAcnManager::RefuseNumber(unsigned position, std::int32_t number)
{
    // Prepare comes here again whenever a refused position changes. The same number is logged once
    // per position until a different one is refused; a valid number in between does not reset
    // this.
    if (m_refused[position] == number)
        return;
    m_refused[position] = number;
    LogMessage(kLogSource,
               "Universe " + std::to_string(position + 1) + ": sACN universe " + std::to_string(number) +
                   " is outside 1..63999, not sent",
               1);
}
