/*
 * Keeps one mirror per controller and passes macros between the engine and those mirrors. Incoming
 * macros enter through Receive, which handles the manager's own and hands the others to the mirror
 * at their index; outgoing batches from the manager and the mirrors leave through Send. A notice
 * for the manager leads to a count request, and the count that comes back resizes the list and
 * makes every mirror refresh. The lookups, the serial histories and the recording size work on
 * what has been stored so far and ask the engine nothing.
 */
#include "proxy/vessa/PrxVessaManager.h"

#include "engine/Macro.h"
#include "engine/MacroBatch.h"
#include "engine/controllers/BaseVessa.h"
#include "engine/controllers/VessaHost.h"
#include "engine/controllers/VessaManagerSlot.h"
#include "engine/vocabulary/Command.h"
#include "engine/vocabulary/Notification.h"
#include "engine/vocabulary/ObjectType.h"
#include "proxy/Proxy.h"
#include "proxy/WatchSet.h"
#include "proxy/WatchSetFill.h"
#include "proxy/vessa/PrxVessa.h"
#include "utils/argument/Argument.h"

#include <algorithm>
#include <limits>

CPrxVessaManager::CPrxVessaManager(CProxy* hub)
    : m_hub(hub)
{
}

CPrxVessaManager::~CPrxVessaManager()
{
    // Sent while the mirrors still exist, so an observer that reacts to it can still find them in
    // the list.
    Notify(NOTIFY_RELEASE);
    // Last to first; each mirror tells its own observers it goes.
    while (!m_children.empty())
        m_children.pop_back();
}

void CPrxVessaManager::Send(const CMacroBatch& batch)
{
    // Without a hub the batch is dropped silently, so mirrors may send without testing for one.
    if (m_hub && batch.GetCount() > 0)
        m_hub->Send(batch);
}

void CPrxVessaManager::Receive(const CMacro& macro)
{
    if (macro.GetObjectType() == EObjectType::VessaManager) {
        OnMacro(macro);
        return;
    }
    if (macro.GetObjectType() != EObjectType::Vessa)
        return;
    const std::int32_t index = macro.GetIndex0();
    // The sign is tested before the cast, since a negative index would turn into a huge unsigned
    // one. A macro for a position the list does not have is dropped.
    if (index >= 0 && static_cast<std::size_t>(index) < m_children.size() && m_children[static_cast<std::size_t>(index)])
        m_children[static_cast<std::size_t>(index)]->OnMacro(macro);
}

void CPrxVessaManager::OnMacro(const CMacro& macro)
{
    if (macro.GetObjectType() != EObjectType::VessaManager)
        return;
    switch (macro.GetCommand()) {
    case ECommand::Notify: {
        const std::uint32_t number = macro.PeekValue().GetUnsigned();
        if (number == NOTIFY_MODIFIED || number == NOTIFY_RELEASE)
            return;
        CMacroBatch batch;
        // Whatever else the notice says, only the count is asked for; the answer to it drives the
        // whole refresh.
        batch.Add(CMacro(EObjectType::VessaManager, ECommand::GetCount));
        Send(batch);
        break;
    }
    case ECommand::GetCount:
        ApplyCount(macro.PeekValue().GetUnsigned());
        break;
    default:
        break;
    }
}

void CPrxVessaManager::ApplyCount(std::uint32_t count)
{
    // With five mirrors and a count of 3, the two at the front go and the one that stood at
    // position 2 is now at 0. Mirrors are therefore not tied to a controller, and a pointer to one
    // may afterwards stand for another controller or be gone.
    const std::size_t before = m_children.size();
    bool changed = false;
    // Surplus mirrors go from the front; each reports its release as it goes.
    while (m_children.size() > count) {
        m_children.erase(m_children.begin());
        changed = true;
    }
    while (m_children.size() < count) {
        m_children.push_back(std::make_unique<CPrxVessa>(this));
        changed = true;
    }
    // Every mirror asks again: after a removal each holds another controller.
    for (std::size_t i = 0; i < m_children.size(); ++i) {
        CMacro notice(EObjectType::Vessa, ECommand::Notify);
        notice.SetIndex0(static_cast<std::int32_t>(i));
        // The value 0 names no particular change, so the mirror falls through to its full refresh.
        // The notice is made here and handed over directly, without passing through the hub.
        notice.SetValue(CArgument::CArgumentOfUnsigned(0));
        m_children[i]->OnMacro(notice);
    }
    // An equal count still refreshes every mirror above, but observers of the list hear nothing.
    if (changed || m_children.size() != before)
        Notify(NOTIFY_LIST);
}

// ---------------------------------------------------------------------------
// Lookups

template <typename Test>
CPrxVessa* CPrxVessaManager::NthPassing(std::uint32_t n, const Test& test) const
{
    // The counter moves only when the test passes, because the second half of the condition is
    // skipped otherwise. For n = 1 with matches at positions 2 and 5, the first match raises it
    // from 0 to 1 and the second is returned.
    std::uint32_t seen = 0;
    for (const auto& child : m_children)
        if (test(*child) && seen++ == n)
            return child.get();
    return nullptr;
}

template <typename Test>
std::uint32_t CPrxVessaManager::CountPassing(const Test& test) const
{
    return static_cast<std::uint32_t>(
        std::count_if(m_children.begin(), m_children.end(), [&](const auto& child) { return test(*child); }));
}

CPrxVessa* CPrxVessaManager::GetVessa(std::uint32_t n, std::int32_t model) const
{
    return NthPassing(n, [model](const CPrxVessa& v) { return model == kAnyModel || v.GetModel() == model; });
}

CPrxVessa* CPrxVessaManager::GetVessaWithSourceKind(std::uint32_t n, std::int32_t kind) const
{
    return NthPassing(n, [kind](const CPrxVessa& v) { return kind == kAnySourceKind || v.HasSourceKind(kind); });
}

CPrxVessa* CPrxVessaManager::GetVessaWithTaskFeature(std::uint32_t n, std::int32_t feature) const
{
    return NthPassing(n,
                      [feature](const CPrxVessa& v) { return feature == kAnyTaskFeature || v.HasTaskFeature(feature); });
}

CPrxVessa* CPrxVessaManager::FindByAddress(const CIpAddress& address) const
{
    return NthPassing(0, [&address](const CPrxVessa& v) { return v.GetAddress().Equals(address); });
}

std::uint32_t CPrxVessaManager::GetCount(std::int32_t model) const
{
    return CountPassing([model](const CPrxVessa& v) { return model == kAnyModel || v.GetModel() == model; });
}

std::uint32_t CPrxVessaManager::CountWithSourceKind(std::int32_t kind) const
{
    return CountPassing([kind](const CPrxVessa& v) { return v.HasSourceKind(kind); });
}

std::uint32_t CPrxVessaManager::CountWithTaskFeature(std::int32_t feature) const
{
    return CountPassing([feature](const CPrxVessa& v) { return v.HasTaskFeature(feature); });
}

std::int32_t CPrxVessaManager::IndexOf(const CPrxVessa* vessa, std::int32_t model) const
{
    // Only mirrors of the wanted model advance the position. With models 6, 0 and 6, the last
    // mirror is at 1 among model 6 and at 2 among all; asked for under model 0 it gives -1.
    std::int32_t position = 0;
    for (const auto& child : m_children) {
        if (model != kAnyModel && child->GetModel() != model)
            continue;
        if (child.get() == vessa)
            return position;
        ++position;
    }
    return -1;
}

void CPrxVessaManager::SelectAll(CObserver* area, CWatchSet* selection) const
{
    // Both functions use the default model, so the count and the positions cover the same full
    // list.
    WatchSetFill::FillOneLevel(
        area, selection, this, [](const auto& list) { return list.GetCount(); },
        [](const auto& list, std::uint32_t i) { return list.GetVessa(i); });
}

// ---------------------------------------------------------------------------
// Serial monitor

void CPrxVessaManager::AddSerial(std::deque<CSerialMonitorEntry>& history, const CSerialMonitorEntry& entry,
                                 std::uint32_t notice)
{
    // Room is made before the new entry goes in, so the history never exceeds its limit. The
    // oldest entry is at the back, and index 0 is always the newest.
    while (history.size() >= kSerialHistory)
        history.pop_back();
    history.push_front(entry);
    Notify(notice);
}

void CPrxVessaManager::ClearSerial(std::deque<CSerialMonitorEntry>& history, std::uint32_t notice)
{
    // Clearing an empty history sends no notice, as nothing changed for the observers.
    if (history.empty())
        return;
    history.clear();
    Notify(notice);
}

void CPrxVessaManager::AddSerialReceived(const CSerialMonitorEntry& entry)
{
    AddSerial(m_received, entry, NOTIFY_SERIAL_RECEIVED);
}

void CPrxVessaManager::AddSerialSent(const CSerialMonitorEntry& entry) { AddSerial(m_sent, entry, NOTIFY_SERIAL_SENT); }
void CPrxVessaManager::ClearSerialReceived() { ClearSerial(m_received, NOTIFY_SERIAL_RECEIVED); }
void CPrxVessaManager::ClearSerialSent() { ClearSerial(m_sent, NOTIFY_SERIAL_SENT); }

CSerialMonitorEntry CPrxVessaManager::GetSerialReceived(std::uint32_t n) const
{
    return n < m_received.size() ? m_received[n] : CSerialMonitorEntry();
}

CSerialMonitorEntry CPrxVessaManager::GetSerialSent(std::uint32_t n) const
{
    return n < m_sent.size() ? m_sent[n] : CSerialMonitorEntry();
}

// ---------------------------------------------------------------------------
// Recording

void CPrxVessaManager::SetLocalAddresses(std::vector<CIpAddress> addresses)
{
    m_localAddresses = std::move(addresses);
    // The flag, not the list's size, marks that addresses were given, so an empty list counts as a
    // choice and makes no address local.
    m_localAddressesGiven = true;
}

std::vector<CIpAddress> CPrxVessaManager::GetLocalAddresses() const
{
    return m_localAddressesGiven ? m_localAddresses : GetVessaHost().localAddresses;
}

bool CPrxVessaManager::IsLocalAddress(const CIpAddress& address) const
{
    const std::vector<CIpAddress> local = GetLocalAddresses();
    return std::any_of(local.begin(), local.end(), [&address](const CIpAddress& own) { return own.Equals(address); });
}

std::uint32_t CPrxVessaManager::GetMaximumRecordingSize() const
{
    // Fetched once before the loop, since each call returns a copy.
    const std::vector<CIpAddress> local = GetLocalAddresses();
    bool found = false;
    // Starting from the largest number lets the first qualifying mirror set the minimum: sizes of
    // 4000 and 2500 give 2500. The smallest counts because a recording has to fit every one of
    // these controllers.
    std::uint32_t smallest = std::numeric_limits<std::uint32_t>::max();
    for (const auto& child : m_children) {
        const std::int32_t model = child->GetModel();
        if ((model != 0 && model != 6 && model != 7) || !child->IsMasterLocal(local))
            continue;
        smallest = std::min(smallest, CBaseVessa::GetRecordingSize(child->GetRecorderMemoryCount(), model));
        found = true;
    }
    // Without the flag, an empty selection would report the starting maximum as if it were a real
    // size.
    return found ? smallest : 0;
}
