/*
 * Keeps local lists of received and sent OSC messages, filled by engine macros, together with a
 * copy of the port. Port changes go to the engine first, and the copy follows only when the answer
 * comes back through HandleMacro. The lists can be cleared locally without asking the engine.
 */
#include "proxy/network/PrxOscManager.h"

#include "engine/Macro.h"
#include "engine/MacroBatch.h"
#include "engine/vocabulary/Command.h"
#include "engine/vocabulary/Notification.h"
#include "proxy/Proxy.h"
#include "utils/argument/Argument.h"

namespace {

constexpr std::int32_t kObjectType = 159;
constexpr std::int32_t kCommandReceived = 47;
constexpr std::int32_t kCommandSent = 48;
constexpr std::int32_t kCommandGetPort = 149;
constexpr std::int32_t kCommandSetPort = 150;

// Zero or negative seconds give a default CTime instead of a converted value.
CTime TimeOfSeconds(std::int32_t seconds)
{
    return seconds > 0 ? CTime(static_cast<double>(seconds)) : CTime();
}

} // namespace

CPrxOscManager::CPrxOscManager(CProxy* hub)
    : m_hub(hub)
{
}

CPrxOscManager::~CPrxOscManager()
{
    Notify(NOTIFY_RELEASE);
}

void CPrxOscManager::Request(std::int32_t command)
{
    CMacroBatch batch;
    batch.Add(CMacro(kObjectType, command));
    if (m_hub)
        m_hub->Send(batch);
}

// Unpacks a message from the macro: index 0 is the time in seconds, index 1 the address in host
// order, index 2 the port, and index 3 and both values complete the record.
void CPrxOscManager::Keep(std::deque<COscItem>& list, const CMacro& macro)
{
    CIpAddress endpoint;
    endpoint.SetHostOrder(static_cast<std::uint32_t>(macro.GetIndex1()));
    endpoint.SetPort(static_cast<std::uint16_t>(macro.GetIndex2()));
    // Making room before the insertion keeps the limit: a full list goes from 20 to 19 and back to
    // 20.
    if (list.size() >= kListLimit)
        list.pop_back();
    list.push_front(COscItem::COscItemOf(TimeOfSeconds(macro.GetIndex0()), endpoint, macro.GetValue2().GetString(),
                                         macro.GetIndex3(), macro.GetValue()));
}

void CPrxOscManager::HandleMacro(const CMacro& macro)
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
    case kCommandReceived:
        Keep(m_received, macro);
        Notify(kNotifyReceived);
        break;
    case kCommandSent:
        Keep(m_sent, macro);
        Notify(kNotifySent);
        break;
    case kCommandGetPort: {
        // The value is narrowed to 16 bits before the comparison, so both sides have the port's
        // type.
        const auto port = static_cast<std::uint16_t>(macro.GetValue().GetUnsigned());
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

// Leaves m_port alone, so the undo macro can carry the old value: going from 8000 to 9000 sends
// 9000 with 8000 as undo. Observers hear of it once the engine reports the new port.
void CPrxOscManager::SetPort(std::uint16_t port)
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

// Clears only this mirror's list and sends nothing. An empty list returns early, so observers are
// not told of a change that did not happen.
void CPrxOscManager::ClearReceived()
{
    if (m_received.empty())
        return;
    m_received.clear();
    Notify(kNotifyReceived);
}

void CPrxOscManager::ClearSent()
{
    if (m_sent.empty())
        return;
    m_sent.clear();
    Notify(kNotifySent);
}

COscItem CPrxOscManager::GetReceived(std::uint32_t index) const
{
    return index < m_received.size() ? m_received[index] : COscItem();
}

COscItem CPrxOscManager::GetSent(std::uint32_t index) const
{
    return index < m_sent.size() ? m_sent[index] : COscItem();
}

void CPrxOscManager::AskPort()
{
    Request(kCommandGetPort);
}
