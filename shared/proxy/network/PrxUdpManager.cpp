/*
 * Mirrors the UDP message lists and the port through macros exchanged with the engine. A count
 * macro sizes a list and requests its records, each reply fills one position, and live messages
 * are put in front. List changes and single record changes use separate notifications, so
 * observers can tell them apart. Setting the port and clearing the lists only send requests; the
 * local state follows the macros that come back.
 */
#include "proxy/network/PrxUdpManager.h"

#include "engine/Macro.h"
#include "engine/MacroBatch.h"
#include "engine/vocabulary/Command.h"
#include "engine/vocabulary/Notification.h"
#include "proxy/Proxy.h"
#include "utils/argument/Argument.h"

#include <cstring>

namespace {

constexpr std::int32_t kObjectType = 158;
constexpr std::int32_t kCommandCountInput = 2;
constexpr std::int32_t kCommandCountOutput = 3;
constexpr std::int32_t kCommandReceived = 47;
constexpr std::int32_t kCommandSent = 48;
// These two numbers both request a record and mark the reply that carries it.
constexpr std::int32_t kCommandGetInput = 91;
constexpr std::int32_t kCommandGetOutput = 92;
constexpr std::int32_t kCommandGetPort = 149;
constexpr std::int32_t kCommandSetPort = 150;
constexpr std::int32_t kCommandClearLists = 356;

// Two records count as equal when time in milliseconds, endpoint and text all agree; Refresh uses
// this to stay silent on repeated replies.
bool SameRecord(const CUdpMessage& a, const CUdpMessage& b)
{
    return a.GetTime().GetTotalMilliseconds() == b.GetTime().GetTotalMilliseconds() &&
           IsSameIpAddress(a.GetEndpoint(), b.GetEndpoint()) && a.GetText() == b.GetText();
}

} // namespace

CPrxUdpManager::CPrxUdpManager(CProxy* hub)
    : m_hub(hub)
{
}

CPrxUdpManager::~CPrxUdpManager()
{
    Notify(NOTIFY_RELEASE);
}

void CPrxUdpManager::Request(std::int32_t command, std::int32_t index0)
{
    CMacro macro(kObjectType, command);
    macro.SetIndex0(index0);
    CMacroBatch batch;
    batch.Add(macro);
    if (m_hub)
        m_hub->Send(batch);
}

// Brings a list to the engine's count, growing it with empty records up to kListLimit at most.
// With 18 records held and a count of 25, it adds two and stops at 20.
void CPrxUdpManager::FollowCount(std::deque<CUdpMessage>& list, std::uint32_t count, std::int32_t recordCommand,
                                 std::uint32_t notification)
{
    bool changed = false;
    while (list.size() > count) {
        list.pop_front();
        changed = true;
    }
    while (list.size() < count && list.size() < kListLimit) {
        list.emplace_back();
        changed = true;
    }
    // Every position is asked for, also when the size is unchanged, as the content may differ.
    // Each request goes out in its own batch, with the position in index 0.
    for (std::uint32_t k = 0; k < list.size(); ++k)
        Request(recordCommand, static_cast<std::int32_t>(k));
    if (changed)
        Notify(notification);
}

void CPrxUdpManager::Refresh(std::deque<CUdpMessage>& list, const CMacro& macro, std::uint32_t notification)
{
    const std::int32_t k = macro.GetIndex0();
    // A reply may come after the list has shrunk; a position that no longer exists is ignored.
    if (k < 0 || static_cast<std::size_t>(k) >= list.size())
        return;
    const CUdpMessage record = macro.GetValue().GetUdpMessage();
    if (SameRecord(list[static_cast<std::size_t>(k)], record))
        return;
    list[static_cast<std::size_t>(k)] = record;
    Notify(notification);
}

// The new message becomes index 0 and the oldest leaves at the back. One insertion adds one
// record, so removing a single one restores the limit.
void CPrxUdpManager::Keep(std::deque<CUdpMessage>& list, const CMacro& macro, std::uint32_t notification)
{
    list.push_front(macro.GetValue().GetUdpMessage());
    if (list.size() > kListLimit)
        list.pop_back();
    Notify(notification);
}

void CPrxUdpManager::HandleMacro(const CMacro& macro)
{
    switch (macro.GetCommand()) {
    case ECommand::Notify: {
        const std::uint32_t number = macro.GetValue().GetUnsigned();
        if (number == NOTIFY_RELEASE)
            Notify(NOTIFY_RELEASE);
        else if (number != NOTIFY_MODIFIED)
            Request(kCommandGetPort);
        break;
    }
    case kCommandCountInput:
        FollowCount(m_received, macro.GetValue().GetUnsigned(), kCommandGetInput, kNotifyReceived);
        break;
    case kCommandCountOutput:
        FollowCount(m_sent, macro.GetValue().GetUnsigned(), kCommandGetOutput, kNotifySent);
        break;
    case kCommandReceived:
        Keep(m_received, macro, kNotifyReceived);
        break;
    case kCommandSent:
        Keep(m_sent, macro, kNotifySent);
        break;
    case kCommandGetInput:
        Refresh(m_received, macro, kNotifyReceivedRecord);
        break;
    case kCommandGetOutput:
        Refresh(m_sent, macro, kNotifySentRecord);
        break;
    case kCommandGetPort: {
        const auto port = static_cast<std::uint16_t>(macro.GetValue().GetUnsigned());
        // Only a port that differs is stored and reported, so repeated answers to AskPort stay
        // silent.
        if (port != m_port) {
            m_port = port;
            Notify(kNotifyPort);
        }
        break;
    }
    default:
        break;
    }
}

// The old port goes along as the undo step, which works because m_port is still unchanged at this
// point. Asking for the port already held sends nothing and so creates no undo step.
void CPrxUdpManager::SetPort(std::uint16_t port)
{
    if (port == m_port)
        return;
    CMacro forward(kObjectType, kCommandSetPort);
    forward.SetValue(CArgument::CArgumentOfUnsigned(port));
    CMacro undo(kObjectType, kCommandSetPort);
    undo.SetValue(CArgument::CArgumentOfUnsigned(m_port));
    CMacroBatch batch;
    batch.Add(forward);
    batch.AddUndo(undo);
    if (m_hub)
        m_hub->Send(batch);
}

// Unlike the OSC mirror's clearing, this asks the engine and leaves both local lists in place; a
// count of 0 coming back empties them through FollowCount.
void CPrxUdpManager::ClearLists()
{
    Request(kCommandClearLists);
}

void CPrxUdpManager::AskPort()
{
    Request(kCommandGetPort);
}
