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
    m_refused.fill(-1);
    SetPort(sAcn::kPort);
    SetRate(kRate);
}

CsAcnManager::~CsAcnManager()
{
    Run(false);
}

void CsAcnManager::Init(std::shared_ptr<CUniverseSnapshotStore> universes)
{
    m_universes = std::move(universes);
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
    m_output = SDLNet_AllocPacket(static_cast<int>(sAcn::kPacketSize));
    if (!m_output)
        return;
    WriteE131Header(m_output->data, m_sourceName, sAcn::kPriority);
    m_output->len = static_cast<int>(sAcn::kPacketSize);
    m_output->address.port = SDL_SwapBE16(sAcn::kPort);
}

void CsAcnManager::OnClose()
{
    if (m_output) {
        SDLNet_FreePacket(m_output);
        m_output = nullptr;
    }
}

void CsAcnManager::OnPeriod()
{
    if (!m_output || !m_universes)
        return;
    const std::uint8_t sequence = m_sequence.load();
    m_universes->CopyChanged(*m_snapshot);
    const std::uint32_t count = std::min<std::uint32_t>(m_snapshot->count, kOutputUniverses);
    for (std::uint32_t i = 0; i < count; ++i) {
        const CUniverseOutput& universe = m_snapshot->universes[i];
        if (!universe.present || !universe.sacnEnabled)
            continue;
        if (!IsE131Universe(static_cast<std::uint32_t>(universe.sacnUniverse))) {
            RefuseNumber(i, universe.sacnUniverse);
            continue;
        }
        const auto number = static_cast<std::uint16_t>(universe.sacnUniverse);
        FillE131(m_output->data, m_cids[i], sequence, number, universe.levels.data());
        m_output->address.host = SDL_SwapBE32(E131MulticastHost(number));
        if (Send(m_output))
            m_sent.fetch_add(1, std::memory_order_relaxed);
    }
    m_sequence = static_cast<std::uint8_t>(sequence + 1);
}

void CsAcnManager::RefuseNumber(unsigned position, std::int32_t number)
{
    if (m_refused[position] == number)
        return;
    m_refused[position] = number;
    LogMessage(kLogSource,
               "Universe " + std::to_string(position + 1) + ": sACN universe " + std::to_string(number) +
                   " is outside 1..63999, not sent",
               1);
}
