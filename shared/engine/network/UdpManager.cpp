/*
 * Carries plain text over UDP between two threads. The server thread enters at OnPacket; Receive
 * filters each datagram, cuts out its printable text and queues it under the mutex. On the engine
 * thread, Tick swaps that queue out, raises the events, forwards the texts and records them.
 * SendText serves forwarding and direct sending alike, and what it sends enters the sent list
 * through Record. The links are set before the server starts and cleared after it is stopped,
 * because Receive reads the clock link without a lock.
 */
#include "engine/network/UdpManager.h"

#include "engine/Macro.h"
#include "engine/options/Options.h"
#include "engine/vocabulary/Command.h"
#include "utils/actions/ActionTrigger.h"
#include "utils/argument/Argument.h"
#include "utils/log/LogMessage.h"
#include "utils/system/MutexLock.h"
#include "utils/time/Clock.h"

#include <SDL.h>

#include <cstdio>
#include <cstring>

namespace {

std::string EndpointText(const CIpAddress& endpoint)
{
    const std::uint32_t host = endpoint.GetHostOrder();
    char text[32];
    std::snprintf(text, sizeof text, "%u.%u.%u.%u:%u", host >> 24, (host >> 16) & 0xFFu, (host >> 8) & 0xFFu,
                  host & 0xFFu, static_cast<unsigned>(endpoint.GetPort()));
    return text;
}

} // namespace

CUdpManager::CUdpManager(CEnginePart* parent, const std::vector<CIpAddress>& localAddresses,
                         std::function<std::uint64_t()> milliseconds)
    : CEnginePart(parent, kObjectType)
    , m_localAddresses(localAddresses)
    , m_milliseconds(std::move(milliseconds))
{
    SetLocalAddresses(localAddresses);
    m_sendPacket = SDLNet_AllocPacket(static_cast<int>(kMaxSend));
}

CUdpManager::~CUdpManager()
{
    // Stopping comes first, since OnPacket works on members of this class that are destroyed right
    // after this body.
    Run(false);
    if (m_sendPacket)
        SDLNet_FreePacket(m_sendPacket);
}

void CUdpManager::Init(const CUdpLinks& links, std::uint16_t port, const std::string& bindAddress)
{
    m_links = links;
    // The qualified call stores the port without the notification that this class's own SetPort
    // emits.
    CBaseUdpServer::SetPort(port);
    SetBindAddressText(bindAddress);
    Run(true);
}

void CUdpManager::Release()
{
    Run(false);
    m_links = CUdpLinks{};
}

void CUdpManager::SetPort(std::uint16_t port)
{
    CBaseUdpServer::SetPort(port);
    Emit(ECommand::Notify, CArgument::CArgumentOfUnsigned(kNotifyPort));
}

std::uint64_t CUdpManager::Now() const
{
    return m_milliseconds ? m_milliseconds() : SDL_GetTicks64();
}

void CUdpManager::Drop(EUdpDrop reason)
{
    const auto index = static_cast<std::size_t>(reason);
    if (!m_drops.Count(index, Now()))
        return;
    // The texts stand in the order of EUdpDrop, whose value is the index; a new reason needs its
    // text at the same place.
    static const char* const kNames[] = {"no text", "UDP input is off", "sender outside the allowed networks",
                                         "queue full, oldest message dropped"};
    LogMessage(kLogSource,
               std::string("Dropped UDP message: ") + kNames[index] + " (" + std::to_string(m_drops.Get(index)) +
                   " so far)",
               1);
}

// ---------------------------------------------------------------------------
// Server thread

void CUdpManager::OnPacket(UDPpacket* packet)
{
    CIpAddress sender;
    // SDL_net keeps address and port in network byte order, while CIpAddress takes them in host
    // order.
    sender.SetHostOrder(SDL_SwapBE32(packet->address.host));
    sender.SetPort(SDL_SwapBE16(packet->address.port));
    const std::size_t length = packet->len > 0 ? static_cast<std::size_t>(packet->len) : 0;
    Receive(packet->data, length, sender);
}

void CUdpManager::Receive(const std::uint8_t* data, std::size_t length, const CIpAddress& sender)
{
    if (!m_gate.IsEnabled()) {
        Drop(EUdpDrop::InputOff);
        return;
    }
    if (!m_gate.IsAllowed(sender.GetHostOrder())) {
        Drop(EUdpDrop::SenderNotAllowed);
        return;
    }
    // The text ends at the first byte outside 0x20..0x7E, at the length limit or at the end of the
    // datagram. The bytes G, O, CR, LF give "GO"; a datagram that starts with a line break gives
    // end 0 and is dropped.
    std::size_t end = 0;
    while (end < length && end < CUdpMessage::kMaxTextLength && data[end] >= 0x20 && data[end] <= 0x7E)
        ++end;
    if (end == 0) {
        Drop(EUdpDrop::NoText);
        return;
    }
    CTime time;
    if (m_links.clock)
        time = m_links.clock->GetTime();
    const CUdpMessage record(time, sender, std::string_view(reinterpret_cast<const char*>(data), end));
    bool full = false;
    {
        // A full queue loses its oldest entry, so it stays at 1024 and the newest text gets in.
        // That drop is counted and logged only after the lock is released, so the engine tick does
        // not wait for the logging.
        CMutexLock lock(&m_mutex);
        if (m_queue.size() >= kQueueLimit) {
            m_queue.pop_front();
            full = true;
        }
        m_queue.push_back(record);
    }
    if (full)
        Drop(EUdpDrop::QueueFull);
}

std::size_t CUdpManager::GetQueuedCount() const
{
    CMutexLock lock(&m_mutex);
    return m_queue.size();
}

// ---------------------------------------------------------------------------
// Engine thread

CArgument CUdpManager::EventValueOf(const std::string& text, std::string& name)
{
    // Only the first equals sign splits: "a=b=c" gives the name "a" and the string "b=c".
    const std::size_t equals = text.find('=');
    if (equals == std::string::npos) {
        name = text;
        return CArgument();
    }
    name = text.substr(0, equals);
    const std::string argument = text.substr(equals + 1);
    std::size_t i = 0;
    bool negative = false;
    if (i < argument.size() && (argument[i] == '+' || argument[i] == '-')) {
        negative = argument[i] == '-';
        ++i;
    }
    // Nothing after the equals sign, or a lone plus or minus, is no number and stays a string.
    if (i == argument.size())
        return CArgument::CArgumentOfString(argument);
    std::uint64_t number = 0;
    for (; i < argument.size(); ++i) {
        const char c = argument[i];
        if (c < '0' || c > '9')
            return CArgument::CArgumentOfString(argument);
        number = number * 10 + static_cast<std::uint64_t>(c - '0');
        // Checking after each digit keeps the 64-bit sum from overflowing however many digits
        // follow, as it is at most 4294967295 before the next one. "4294967296" comes back as a
        // string.
        if (number > 0xFFFFFFFFull)
            return CArgument::CArgumentOfString(argument);
    }
    const auto magnitude = static_cast<std::uint32_t>(number);
    // Unsigned subtraction wraps, so "fader=-5" yields 4294967291, the 32 bits of -5.
    return CArgument::CArgumentOfUnsigned(negative ? 0u - magnitude : magnitude);
}

void CUdpManager::Tick()
{
    {
        // m_taken is empty here because the loop below drains it, so the swap leaves the server
        // thread an empty queue. The mutex is held for the swap alone; events and sends do not
        // block reception.
        CMutexLock lock(&m_mutex);
        m_taken.swap(m_queue);
    }
    while (!m_taken.empty()) {
        const CUdpMessage record = m_taken.front();
        m_taken.pop_front();
        const std::string text = record.GetText();
        LogMessage(kLogSource, "\"" + text + "\" from " + EndpointText(record.GetEndpoint()), 3);

        if (m_links.trigger) {
            std::string name;
            const CArgument value = EventValueOf(text, name);
            CActionTrigger trigger(TriggerType::String, TriggerFlank::Change);
            trigger.SetValue(CArgument::CArgumentOfString(name));
            m_links.trigger(kSourceKind, trigger, value, 0);
        }
        if (m_links.options && m_links.options->GetForwardUdp()) {
            const std::uint32_t count = m_links.options->GetUdpForwardCount();
            for (std::uint32_t i = 0; i < count; ++i)
                SendText(m_links.options->GetUdpForwardAddress(i), text);
        }
        Record(m_received, record, kCommandReceived, kCommandCountInput);
    }
}

void CUdpManager::Record(std::deque<CUdpMessage>& list, const CUdpMessage& record, std::int32_t command,
                         std::int32_t countCommand)
{
    // A full list grows by one and shrinks again, so the count is reported only while the list
    // fills: with a limit of 20, the 20th record reports a count of 20 and the 21st reports none.
    const std::size_t before = list.size();
    list.push_front(record);
    Emit(command, CArgument::CArgumentOfUdpMessage(record));
    if (list.size() > kListLimit)
        list.pop_back();
    if (list.size() != before)
        Emit(countCommand, CArgument::CArgumentOfUnsigned(static_cast<std::uint32_t>(list.size())));
}

bool CUdpManager::IsSelf(const CIpAddress& destination) const
{
    // Another port on the same machine is a valid destination. With the same port, any 127.x.x.x
    // address, the server's own address and the local addresses given to the constructor count as
    // self.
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

bool CUdpManager::SendText(const CIpAddress& destination, const std::string& text)
{
    // The text may hold up to 2046 bytes, as the zero byte must also fit into the packet's 2047.
    // The one packet is reused for every send, so calls must not overlap.
    if (GetState() != kRunning || !m_sendPacket || text.size() + 1 > kMaxSend)
        return false;
    // The desk's own port would take the text in again and loop.
    if (IsSelf(destination))
        return false;
    std::memcpy(m_sendPacket->data, text.data(), text.size());
    m_sendPacket->data[text.size()] = 0;
    m_sendPacket->len = static_cast<int>(text.size() + 1);
    m_sendPacket->address.host = SDL_SwapBE32(destination.GetHostOrder());
    m_sendPacket->address.port = SDL_SwapBE16(destination.GetPort());
    if (!Send(m_sendPacket))
        return false;
    CTime time;
    if (m_links.clock)
        time = m_links.clock->GetTime();
    Record(m_sent, CUdpMessage(time, destination, text), kCommandSent, kCommandCountOutput);
    return true;
}

std::uint32_t CUdpManager::SendTextToAll(const std::string& text)
{
    if (!m_links.options)
        return 0;
    const std::uint32_t count = m_links.options->GetUdpForwardCount();
    for (std::uint32_t i = 0; i < count; ++i)
        SendText(m_links.options->GetUdpForwardAddress(i), text);
    // Destinations where SendText returned false are counted too.
    return count;
}

void CUdpManager::OnMacro(const CMacro& macro)
{
    switch (macro.GetCommand()) {
    case kCommandCountInput:
        Reply(macro, CArgument::CArgumentOfUnsigned(GetCountInput()));
        break;
    case kCommandCountOutput:
        Reply(macro, CArgument::CArgumentOfUnsigned(GetCountOutput()));
        break;
    case kCommandGetInput:
        Reply(macro, CArgument::CArgumentOfUdpMessage(GetInput(static_cast<std::uint32_t>(macro.GetIndex0()))));
        break;
    case kCommandGetOutput:
        Reply(macro, CArgument::CArgumentOfUdpMessage(GetOutput(static_cast<std::uint32_t>(macro.GetIndex0()))));
        break;
    case kCommandGetPort:
        Reply(macro, CArgument::CArgumentOfUnsigned(GetPort()));
        break;
    case kCommandSetPort: {
        const std::uint32_t port = macro.GetValue().GetUnsigned();
        // A value of another kind or above 65535 is refused before the cast to 16 bits could turn
        // 65536 into port 0.
        if (macro.GetValue().GetKind() != ArgumentKind::Unsigned || port > 0xFFFFu) {
            LogMessage(kLogSource, "Ignored UDP port " + std::to_string(port), 1);
            break;
        }
        SetPort(static_cast<std::uint16_t>(port));
        if (m_links.options)
            m_links.options->SetUdpPort(GetPort());
        break;
    }
    case kCommandClearLists:
        m_received.clear();
        m_sent.clear();
        // Both counts are reported even when the lists were empty already.
        Emit(kCommandCountInput, CArgument::CArgumentOfUnsigned(0));
        Emit(kCommandCountOutput, CArgument::CArgumentOfUnsigned(0));
        break;
    default:
        break;
    }
}
