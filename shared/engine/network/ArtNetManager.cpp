#include "engine/network/ArtNetManager.h"

#include "engine/Macro.h"
#include "engine/universes/UniverseSnapshotStore.h"
#include "utils/actions/ActionTrigger.h"
#include "utils/argument/Argument.h"
#include "utils/image/QuorvixImage.h"
#include "utils/log/LogMessage.h"
#include "utils/system/MutexLock.h"
#include "utils/time/Clock.h"

#include <SDL.h>

#include <cstring>

CArtNetManager::CArtNetManager(CEnginePart* parent, const std::string& editionName,
                               std::function<std::uint64_t()> milliseconds)
    : CEnginePart(parent, kObjectType)
    , m_editionName(editionName)
    , m_milliseconds(std::move(milliseconds))
    , m_incoming(new Incoming[kUniverseCount])
    , m_taken(new Incoming[kUniverseCount])
    , m_outputs(new Output[kOutputUniverses])
    , m_snapshot(std::make_unique<CUniverseSnapshot>())
{
    for (unsigned i = 0; i < kOutputUniverses; ++i) {
        Output& output = m_outputs[i];
        WriteOpDmxHeader(output.bytes.data());
        output.packet.channel = -1;
        output.packet.data = output.bytes.data();
        output.packet.len = static_cast<int>(ArtNet::kDmxPacketSize);
        output.packet.maxlen = static_cast<int>(ArtNet::kDmxPacketSize);
        output.packet.address.port = SDL_SwapBE16(ArtNet::kPort);
    }
    m_sending.reserve(kOutputUniverses);
    SetPort(ArtNet::kPort);
    SetRate(kRate);
    // Thousands of small datagrams a second, none near any link's MTU.
    SetDatagramsSentWhole();
}

CArtNetManager::~CArtNetManager()
{
    // The hooks below must not run once this part is half gone.
    Run(false);
    if (m_links.universes)
        m_links.universes->RemoveFrameSignal(&GetFrameSignal());
}

void CArtNetManager::Init(const CArtNetLinks& links, const std::string& bindAddress)
{
    if (m_links.universes)
        m_links.universes->RemoveFrameSignal(&GetFrameSignal());
    m_links = links;
    // The output follows the engine's frames: the engine ends the periods
    // itself, or the store signals each frame.
    if (m_links.universes && !ArePeriodsEndedByOwner())
        m_links.universes->AddFrameSignal(&GetFrameSignal());
    SetBindAddressText(bindAddress);
    Run(true);
}

void CArtNetManager::OnMacro(const CMacro&)
{
}

void CArtNetManager::SetPort(std::uint16_t port)
{
    if (port != 0)
        m_wantedPort = port;
    CBaseUdpServer::SetPort(port);
}

void CArtNetManager::RetryWantedPort()
{
    const std::uint64_t now = Now();
    if (now < m_nextPortRetry)
        return;
    m_nextPortRetry = now + kPortRetryMilliseconds;
    // A probe tells whether the port is free; the reopen then takes it.
    UDPsocket probe = SDLNet_UDP_Open(m_wantedPort.load());
    if (!probe)
        return;
    SDLNet_UDP_Close(probe);
    CBaseUdpServer::SetPort(m_wantedPort.load());
}

std::uint64_t CArtNetManager::Now() const
{
    return m_milliseconds ? m_milliseconds() : SDL_GetTicks64();
}

void CArtNetManager::Drop(EArtNetDrop reason, std::uint64_t count)
{
    const auto index = static_cast<std::size_t>(reason);
    if (m_drops.Count(index, Now(), count))
        LogMessage(kLogSource,
                   std::string("Dropped datagram: ") + ArtNetDropName(reason) + " (" +
                       std::to_string(m_drops.Get(index)) + " so far)",
                   1);
}

// ---------------------------------------------------------------------------
// Server thread: input

void CArtNetManager::OnPacket(UDPpacket* packet)
{
    const std::uint32_t sourceHost = SDL_SwapBE32(packet->address.host);
    const std::uint16_t sourcePort = SDL_SwapBE16(packet->address.port);
    // The desk's own output, heard back through a broadcast or loopback
    // destination, is not input.
    if (sourcePort == GetPort() && IsOwnHost(sourceHost)) {
        Drop(EArtNetDrop::OwnOutput);
        return;
    }
    CArtNetDatagram datagram;
    const std::size_t length = packet->len > 0 ? static_cast<std::size_t>(packet->len) : 0;
    const EArtNetDrop reason = ParseArtNet(packet->data, length, datagram);
    if (reason != EArtNetDrop::None) {
        Drop(reason);
        return;
    }
    switch (datagram.opcode) {
    case ArtNet::kOpPoll:
        ReplyToPoll(packet);
        break;
    case ArtNet::kOpDmx:
        StoreDmx(datagram, *packet);
        break;
    case ArtNet::kOpTimeCode:
        StoreTimecode(datagram);
        break;
    default:
        break;
    }
}

void CArtNetManager::ReplyToPoll(UDPpacket* packet)
{
    const std::uint32_t sourceHost = SDL_SwapBE32(packet->address.host);
    if (!m_pollLimiter.Allow(sourceHost, Now())) {
        Drop(EArtNetDrop::PollRateLimited);
        return;
    }
    if (packet->maxlen < static_cast<int>(ArtNet::kPollReplySize))
        return;
    // The reply replaces the poll in the receive packet and goes to the
    // poller's address on the Art-Net port.
    WritePollReply(packet->data, GetOwnAddress(), m_editionName);
    packet->len = static_cast<int>(ArtNet::kPollReplySize);
    packet->address.port = SDL_SwapBE16(ArtNet::kPort);
    // A reply the kernel drops on its way back to this socket is own output.
    if (SendOnServerThread(packet) && IsDroppedInKernel(packet->address))
        Drop(EArtNetDrop::OwnOutput);
}

void CArtNetManager::StoreDmx(const CArtNetDatagram& datagram, const UDPpacket& packet)
{
    CTime time;
    if (m_links.clock)
        time = m_links.clock->GetTime();
    const std::uint32_t sourceHost = SDL_SwapBE32(packet.address.host);
    const std::uint64_t now = Now();

    CMutexLock lock(&m_mutex);
    Incoming& incoming = m_incoming[datagram.universe];
    incoming.slot.time = time;
    incoming.slot.source = {static_cast<std::uint8_t>(sourceHost >> 24), static_cast<std::uint8_t>(sourceHost >> 16),
                            static_cast<std::uint8_t>(sourceHost >> 8), static_cast<std::uint8_t>(sourceHost)};
    incoming.slot.sourcePort = SDL_SwapBE16(packet.address.port);
    incoming.slot.sequence = datagram.sequence;
    // Levels beyond the received length keep their values.
    std::memcpy(incoming.slot.levels.data(), datagram.levels, datagram.levelCount);
    incoming.heard = now;
    m_changed.set(datagram.universe);
}

void CArtNetManager::StoreTimecode(const CArtNetDatagram& datagram)
{
    CTimecode timecode;
    timecode.SetHours(datagram.hours);
    timecode.SetMinutes(datagram.minutes);
    timecode.SetSeconds(datagram.seconds);
    timecode.SetFrames(datagram.frames);
    timecode.SetRateType(datagram.type);
    // Handed on by the engine tick; a newer one replaces one not yet taken.
    CMutexLock lock(&m_mutex);
    m_timecode = timecode;
    m_timecodePending = true;
}

// ---------------------------------------------------------------------------
// Engine thread

void CArtNetManager::Tick()
{
    bool timecodePending = false;
    CTimecode timecode;
    {
        CMutexLock lock(&m_mutex);
        m_takenChanged = m_changed;
        m_changed.reset();
        if (m_takenChanged.any())
            for (unsigned u = 0; u < kUniverseCount; ++u)
                if (m_takenChanged[u])
                    m_taken[u] = m_incoming[u];
        timecodePending = m_timecodePending;
        timecode = m_timecode;
        m_timecodePending = false;
    }

    // While no Art-Net is heard there is nothing to publish or time out.
    if (m_takenChanged.any() || m_receiving.any()) {
        const std::uint64_t now = Now();
        const bool raise = m_links.trigger != nullptr;
        // Thousands of channel events a tick cost nothing only when nobody listens.
        const bool raiseChannels = raise && (!m_links.listens || m_links.listens(kSourceKind));
        for (unsigned u = 0; u < kUniverseCount; ++u) {
            if (m_takenChanged[u]) {
                m_lastHeard[u] = m_taken[u].heard;
                const bool newlyReceiving = !m_receiving[u];
                m_receiving.set(u);
                Publish(u, m_taken[u].slot, raiseChannels, newlyReceiving && raise);
            } else if (m_receiving[u] && now - m_lastHeard[u] >= kSilenceMilliseconds) {
                m_receiving.reset(u);
                if (raise)
                    RaiseReceiving(u, false);
            }
        }
    }

    if (timecodePending && m_links.timecode)
        m_links.timecode(kTimecodeSource, timecode);
}

void CArtNetManager::Publish(unsigned universe, const CArtNetSlot& incoming, bool raise, bool raiseReceiving)
{
    CArtNetSlot& published = SlotAt(universe);
    published.time = incoming.time;
    published.source = incoming.source;
    published.sourcePort = incoming.sourcePort;
    published.sequence = incoming.sequence;

    CQuorvixImage image;
    image.SetRawBytes(incoming.levels.data(), incoming.levels.size());
    CMacro message(kObjectType, kCommandReceived);
    message.SetIndex0(static_cast<std::int32_t>(universe));
    const std::uint32_t address = (std::uint32_t(incoming.source[0]) << 24) | (std::uint32_t(incoming.source[1]) << 16) |
                                  (std::uint32_t(incoming.source[2]) << 8) | incoming.source[3];
    message.SetIndex1(static_cast<std::int32_t>(address));
    message.SetIndex2(incoming.sequence);
    message.SetValue(CArgument::CArgumentOfImage(image));
    message.SetValue2(CArgument::CArgumentOfTime(incoming.time));
    Notify(message);

    // The levels reach the user interface before the events they raise.
    if (raiseReceiving)
        RaiseReceiving(universe, true);

    CActionTrigger channel(TriggerType::Channel, TriggerFlank::Down);
    channel.SetSpecifier(CArgument::CArgumentOfUnsigned(universe));
    for (unsigned c = 0; c < kChannelCount; ++c) {
        const std::uint8_t level = incoming.levels[c];
        if (level == published.levels[c])
            continue;
        published.levels[c] = level;
        if (!raise)
            continue;
        channel.SetValue(CArgument::CArgumentOfUnsigned(c + 1));
        const CArgument value = CArgument::CArgumentOfFloat(level > 0 ? static_cast<float>(level) / 255.0f : 0.0f);
        channel.SetFlank(level > 0 ? TriggerFlank::Down : TriggerFlank::Up);
        m_links.trigger(kSourceKind, channel, value, 0);
        channel.SetFlank(TriggerFlank::Change);
        m_links.trigger(kSourceKind, channel, value, 0);
    }
}

void CArtNetManager::RaiseReceiving(unsigned universe, bool receiving)
{
    CActionTrigger trigger(TriggerType::Receiving, receiving ? TriggerFlank::Down : TriggerFlank::Up);
    trigger.SetSpecifier(CArgument::CArgumentOfUnsigned(universe));
    const CArgument value = CArgument::CArgumentOfFloat(receiving ? 1.0f : 0.0f);
    m_links.trigger(kSourceKind, trigger, value, 0);
    trigger.SetFlank(TriggerFlank::Change);
    m_links.trigger(kSourceKind, trigger, value, 0);
}

// ---------------------------------------------------------------------------
// Output: under the period lock, on the server thread or (the period's end)
// on the engine thread

void CArtNetManager::OnOpen()
{
    if (GetState() != kRunning)
        return;
    const std::uint16_t wanted = m_wantedPort.load();
    if (GetPort() != wanted) {
        if (!m_onOtherPort)
            LogMessage(kLogSource,
                       "Art-Net port " + std::to_string(wanted) + " is taken by another program: no Art-Net is heard, port " +
                           std::to_string(wanted) + " is tried again every " +
                           std::to_string(kPortRetryMilliseconds / 1000) + " s",
                       2);
        m_onOtherPort = true;
        m_nextPortRetry = Now() + kPortRetryMilliseconds;
    } else if (m_onOtherPort) {
        m_onOtherPort = false;
        LogMessage(kLogSource, "Art-Net port " + std::to_string(wanted) + " is free again: Art-Net is heard", 1);
    }
    // What the desk sends to its own port on this machine (a universe sent
    // to 127.0.0.1, a poll from here answered) would come straight back to
    // this socket; the kernel drops it instead. Where it cannot, OnPacket
    // still knows it by its source.
    DropOwnDatagramsInKernel();
    // The datagrams are brought up to the snapshot as the copy kept for
    // them stands, whatever the socket before this one sent.
    for (unsigned i = 0; i < kOutputUniverses; ++i)
        Prepare(i);
    m_outputOpen = true;
}

void CArtNetManager::OnClose()
{
    m_outputOpen = false;
}

void CArtNetManager::Prepare(unsigned position)
{
    const CUniverseOutput& universe = m_snapshot->universes[position];
    Output& output = m_outputs[position];
    output.send = universe.present && universe.artNetEnabled;
    if (!output.send)
        return;
    FillOpDmx(output.bytes.data(), m_sequence.load(), universe.artNetSubnet, universe.levels.data());
    output.packet.address.host = SDL_SwapBE32(universe.artNetDestination.GetHostOrder());
}

void CArtNetManager::OnPeriod()
{
    if (m_onOtherPort && GetPort() != m_wantedPort.load())
        RetryWantedPort();
    const std::uint8_t sequence = m_sequence.load();
    if (m_outputOpen && m_links.universes) {
        // Only the positions that changed since the last period are prepared again.
        const CUniverseSnapshotStore::Positions changed = m_links.universes->CopyChanged(*m_snapshot);
        if (changed.any())
            for (unsigned i = 0; i < kOutputUniverses; ++i)
                if (changed[i])
                    Prepare(i);
        const std::uint32_t count = std::min<std::uint32_t>(m_snapshot->count, kOutputUniverses);
        // The period's datagrams go to the kernel together.
        m_sending.clear();
        for (std::uint32_t i = 0; i < count; ++i) {
            Output& output = m_outputs[i];
            if (!output.send)
                continue;
            SetOpDmxSequence(output.bytes.data(), sequence);
            m_sending.push_back(&output.packet);
        }
        const std::uint64_t sent = SendAllOnServerThread(m_sending.data(), m_sending.size());
        std::uint64_t ownOutput = 0;
        for (const UDPpacket* packet : m_sending)
            if (packet->status >= 0 && IsDroppedInKernel(packet->address))
                ++ownOutput;
        if (sent > 0)
            m_sent.fetch_add(sent, std::memory_order_relaxed);
        if (ownOutput > 0)
            Drop(EArtNetDrop::OwnOutput, ownOutput);
    }
    m_sequence = static_cast<std::uint8_t>(sequence + 1);
}
