/*
 * Moves OSC messages between the network and the engine. On the server thread OnPacket hands each
 * datagram to Receive, which checks the gate, parses the data and queues items under the mutex. On
 * the engine thread Tick takes that queue, then reports, triggers and forwards outside the lock.
 * SendTo and Forward both end in SendEncoded, which fills one shared packet buffer, so sending
 * belongs to a single thread.
 */
#include "engine/network/OscManager.h"

#include "engine/Macro.h"
#include "engine/options/Options.h"
#include "engine/vocabulary/Command.h"
#include "utils/actions/ActionTrigger.h"
#include "utils/argument/Argument.h"
#include "utils/log/LogMessage.h"
#include "utils/system/MutexLock.h"
#include "utils/time/Clock.h"

#include <SDL.h>

#include <cstring>

namespace {

std::int32_t SecondsOfDay(const CTime& time)
{
    return static_cast<std::int32_t>(time.GetTotalSeconds());
}

} // namespace

COscManager::COscManager(CEnginePart* parent, const std::vector<CIpAddress>& localAddresses,
                         std::function<std::uint64_t()> milliseconds)
    : CEnginePart(parent, kObjectType)
    , m_localAddresses(localAddresses)
    , m_milliseconds(std::move(milliseconds))
{
    // The server base gets its own list; the member copy above serves IsSelf.
    SetLocalAddresses(localAddresses);
    m_sendPacket = SDLNet_AllocPacket(static_cast<int>(Osc::kMaxDatagram));
}

COscManager::~COscManager()
{
    // Stop the server first: its thread calls OnPacket, which uses the queue, gate and counters
    // that are destroyed after this body.
    Run(false);
    if (m_sendPacket)
        SDLNet_FreePacket(m_sendPacket);
}

void COscManager::Init(const COscLinks& links, std::uint16_t port, const std::string& bindAddress)
{
    // Links, port and bind address are set before the server runs, because Receive reads the links
    // on the server thread. The base SetPort is named explicitly so that initialisation emits no
    // port notification.
    m_links = links;
    CBaseUdpServer::SetPort(port);
    SetBindAddressText(bindAddress);
    Run(true);
}

void COscManager::Release()
{
    // The order matters: Receive follows the clock link, so the links may only be cleared once the
    // server has stopped.
    Run(false);
    m_links = COscLinks{};
}

void COscManager::SetPort(std::uint16_t port)
{
    CBaseUdpServer::SetPort(port);
    Emit(ECommand::Notify, CArgument::CArgumentOfUnsigned(kNotifyPort));
}

std::uint64_t COscManager::Now() const
{
    return m_milliseconds ? m_milliseconds() : SDL_GetTicks64();
}

void COscManager::Drop(std::size_t reason)
{
    // Count decides whether this drop gets a log line; a false result ends here. Both enums index
    // one counter, since EOscInputDrop begins at the value of EOscDrop::Count and the two ranges
    // cannot overlap.
    if (!m_drops.Count(reason, Now()))
        return;
    std::string name;
    if (reason < static_cast<std::size_t>(EOscDrop::Count))
        name = OscDropName(static_cast<EOscDrop>(reason));
    else if (reason == static_cast<std::size_t>(EOscInputDrop::InputOff))
        name = "OSC input is off";
    else if (reason == static_cast<std::size_t>(EOscInputDrop::SenderNotAllowed))
        name = "sender outside the allowed networks";
    else
        name = "queue full, oldest message dropped";
    LogMessage(kLogSource, "Dropped OSC message: " + name + " (" + std::to_string(m_drops.Get(reason)) + " so far)",
               1);
}

// ---------------------------------------------------------------------------
// Server thread

void COscManager::OnPacket(UDPpacket* packet)
{
    CIpAddress sender;
    // SDL_net keeps host and port in network byte order; the swaps give host order and do nothing
    // on a big-endian machine.
    sender.SetHostOrder(SDL_SwapBE32(packet->address.host));
    sender.SetPort(SDL_SwapBE16(packet->address.port));
    const std::size_t length = packet->len > 0 ? static_cast<std::size_t>(packet->len) : 0;
    Receive(packet->data, length, sender);
}

void COscManager::Receive(const std::uint8_t* data, std::size_t length, const CIpAddress& sender)
{
    // Both gate checks come before parsing, so a refused datagram counts as one drop however many
    // messages it carries.
    if (!m_gate.IsEnabled()) {
        Drop(static_cast<std::size_t>(EOscInputDrop::InputOff));
        return;
    }
    if (!m_gate.IsAllowed(sender.GetHostOrder())) {
        Drop(static_cast<std::size_t>(EOscInputDrop::SenderNotAllowed));
        return;
    }
    // Read once, so all messages of one bundle carry the same time.
    CTime time;
    if (m_links.clock)
        time = m_links.clock->GetTime();
    ParseOscDatagram(
        data, length,
        [&](const std::string& address, const CArgument& value) {
            bool full = false;
            {
                CMutexLock lock(&m_mutex);
                // At the limit the oldest item makes room for the new one, so the queue stays at
                // 1024 and the latest input survives.
                if (m_queue.size() >= kQueueLimit) {
                    m_queue.pop_front();
                    full = true;
                }
                m_queue.push_back(COscItem::COscItemOf(time, sender, address, COscItem::kReceived, value));
            }
            // Counted and logged after the lock is released, so that logging does not hold up
            // Tick.
            if (full)
                Drop(static_cast<std::size_t>(EOscInputDrop::QueueFull));
        },
        [&](EOscDrop reason) { Drop(static_cast<std::size_t>(reason)); });
}

std::size_t COscManager::GetQueuedCount() const
{
    // Items that Tick has already swapped out are not counted.
    CMutexLock lock(&m_mutex);
    return m_queue.size();
}

// ---------------------------------------------------------------------------
// Engine thread

void COscManager::Tick()
{
    {
        CMutexLock lock(&m_mutex);
        // The loop below empties m_taken each tick, so the swap hands the server thread an empty
        // queue and holds the lock only briefly.
        m_taken.swap(m_queue);
    }
    // Events and forwarding run without the lock, so the server thread
    // keeps queueing meanwhile.
    while (!m_taken.empty()) {
        const COscItem item = std::move(m_taken.front());
        m_taken.pop_front();

        CMacro report(kObjectType, kCommandReceived);
        report.SetIndex0(SecondsOfDay(item.GetTime()));
        report.SetIndex1(static_cast<std::int32_t>(item.GetAddress().GetHostOrder()));
        report.SetIndex2(item.GetAddress().GetPort());
        report.SetIndex3(COscItem::kReceived);
        report.SetValue(item.GetArgument());
        report.SetValue2(CArgument::CArgumentOfString(item.GetText()));
        Notify(report);

        if (m_links.trigger) {
            CActionTrigger trigger(TriggerType::String, TriggerFlank::Change);
            // The trigger is matched by the OSC address; the message's argument goes along
            // separately as the value of the event.
            trigger.SetValue(CArgument::CArgumentOfString(item.GetText()));
            m_links.trigger(kSourceKind, trigger, item.GetArgument(), 0);
        }
        if (m_links.options && m_links.options->GetForwardOsc())
            Forward(item.GetText(), item.GetArgument());
    }
}

bool COscManager::IsSelf(const CIpAddress& destination) const
{
    if (destination.GetPort() != GetPort())
        return false;
    const std::uint32_t host = destination.GetHostOrder();
    if ((host >> 24) == 127u || host == GetOwnAddress())
        return true;
    for (const CIpAddress& local : m_localAddresses)
        if (local.GetHostOrder() == host)
            return true;
    return false;
}

bool COscManager::SendEncoded(const CIpAddress& destination, const std::vector<std::uint8_t>& bytes)
{
    // A failed packet allocation also ends here, so the part can still receive without a send
    // buffer.
    if (GetState() != kRunning || !m_sendPacket)
        return false;
    // EncodeOscMessage returns no bytes for a value it cannot express. The upper bound keeps the
    // copy below inside the packet, which was allocated with kMaxDatagram bytes.
    if (bytes.empty() || bytes.size() >= Osc::kMaxDatagram)
        return false;
    const std::uint32_t host = destination.GetHostOrder();
    if (host == 0 || (host & 0xFFu) == 0xFFu)
        return false;
    // Sending to the desk's own port would come back as input and loop.
    if (IsSelf(destination))
        return false;
    std::memcpy(m_sendPacket->data, bytes.data(), bytes.size());
    m_sendPacket->len = static_cast<int>(bytes.size());
    m_sendPacket->address.host = SDL_SwapBE32(host);
    m_sendPacket->address.port = SDL_SwapBE16(destination.GetPort());
    return Send(m_sendPacket);
}

void COscManager::ReportSent(const CIpAddress& destination, const std::string& address, const CArgument& value)
{
    CTime time;
    if (m_links.clock)
        time = m_links.clock->GetTime();
    CMacro report(kObjectType, kCommandSent);
    report.SetIndex0(SecondsOfDay(time));
    report.SetIndex1(static_cast<std::int32_t>(destination.GetHostOrder()));
    report.SetIndex2(destination.GetPort());
    report.SetIndex3(COscItem::kSent);
    report.SetValue(value);
    report.SetValue2(CArgument::CArgumentOfString(address));
    Notify(report);
}

bool COscManager::SendTo(const CIpAddress& destination, const std::string& address, const CArgument& value)
{
    // Nothing is reported unless the send succeeded, so the monitors show only messages that went
    // out.
    if (!SendEncoded(destination, EncodeOscMessage(address, value)))
        return false;
    ReportSent(destination, address, value);
    return true;
}

std::uint32_t COscManager::Forward(const std::string& address, const CArgument& value)
{
    if (!m_links.options)
        return 0;
    // Encoded once, since the bytes are the same for every destination.
    const std::vector<std::uint8_t> bytes = EncodeOscMessage(address, value);
    if (bytes.empty())
        return 0;
    std::uint32_t sent = 0;
    CIpAddress only;
    const std::uint32_t count = m_links.options->GetOscForwardCount();
    for (std::uint32_t i = 0; i < count; ++i) {
        const CIpAddress destination = m_links.options->GetOscForwardAddress(i);
        // A refused or failed destination is skipped and the rest are still tried.
        if (SendEncoded(destination, bytes)) {
            ++sent;
            only = destination;
        }
    }
    if (sent > 0)
        ReportSent(sent == 1 ? only : CIpAddress(), address, value);
    return sent;
}

void COscManager::OnMacro(const CMacro& macro)
{
    switch (macro.GetCommand()) {
    case kCommandGetPort:
        Reply(macro, CArgument::CArgumentOfUnsigned(GetPort()));
        break;
    case kCommandSetPort: {
        const std::uint32_t port = macro.GetValue().GetUnsigned();
        // Both the kind and the range must fit: 65535 is taken, while 70000 would be cut to 4464
        // by the cast below.
        if (macro.GetValue().GetKind() != ArgumentKind::Unsigned || port > 0xFFFFu) {
            LogMessage(kLogSource, "Ignored OSC port " + std::to_string(port), 1);
            break;
        }
        SetPort(static_cast<std::uint16_t>(port));
        // Reads the port back from the server, so the options store what the server holds.
        if (m_links.options)
            m_links.options->SetOscPort(GetPort());
        break;
    }
    default:
        break;
    }
}
