/*
 * Holds the list of manufacturer mirrors in the engine's order and passes incoming macros to the
 * one they address. Macros for the manager itself change the list: an insertion adds a mirror at
 * its position, while a count reply trims or extends the list and then asks for every
 * manufacturer's digest, so that the mirrors can find out whether they are out of date. The
 * lookups by label rely on user manufacturers standing before factory ones. The manager owns the
 * mirrors and sends their requests through the hub.
 */
#include "proxy/personality/PrxPersManager.h"

#include "proxy/WatchSetFill.h"
#include "proxy/personality/PrxPersManufacturer.h"
#include "proxy/personality/PrxPersMode.h"
#include "proxy/personality/PrxPersModel.h"

#include "engine/Macro.h"
#include "engine/MacroBatch.h"
#include "engine/vocabulary/Command.h"
#include "engine/vocabulary/Notification.h"
#include "engine/vocabulary/ObjectType.h"
#include "proxy/ProxyPersonality.h"
#include "proxy/personality/PrxPersManufacturer.h"
#include "utils/argument/Argument.h"
#include "utils/text/CompareNoCase.h"
#include "utils/system/DeleteLastFirst.h"

namespace
{
// The object types below a manufacturer, which its mirror routes on.
bool IsManufacturerRouted(int32_t type)
{
    // Both ends of each range belong to it: 6 and 18 are routed, as are 22 and 33.
    return type == EObjectType::PersManufacturer || (type >= 6 && type <= 18) || (type >= 22 && type <= 33);
}

CMacro RequestOf(const CMacro& received, int32_t command)
{
    CMacro request = received;
    request.ClearValues();
    request.SetCommand(command);
    return request;
}
} // namespace

CPrxPersManager::CPrxPersManager(CProxyPersonality* hub) : m_hub(hub) {}

CPrxPersManager::~CPrxPersManager()
{
    // Announced before the deletion, so observers that react can still reach the manufacturers.
    Notify(ENotification::NOTIFY_RELEASE);
    DeleteLastFirst(m_manufacturers);
}

CPrxPersManufacturer* CPrxPersManager::GetManufacturer(int position) const
{
    if (position < 0 || static_cast<size_t>(position) >= m_manufacturers.size())
        return nullptr;
    return m_manufacturers[static_cast<size_t>(position)];
}

// Compares pointers, not labels; a mirror that is not in the list gives -1.
int CPrxPersManager::GetIndex(const CPrxPersManufacturer* manufacturer) const
{
    for (size_t i = 0; i < m_manufacturers.size(); ++i)
        if (m_manufacturers[i] == manufacturer)
            return static_cast<int>(i);
    return -1;
}

uint32_t CPrxPersManager::GetCountFactory() const
{
    uint32_t count = 0;
    for (const CPrxPersManufacturer* manufacturer : m_manufacturers)
        if (!manufacturer->GetUser())
            ++count;
    return count;
}

// Searches positions from first up to but not including end, cut off at the list's size. With
// atOrAfter it also accepts the first label that sorts after the text, which is the nearest one as
// long as the range is in label order.
CPrxPersManufacturer* CPrxPersManager::FindIn(uint32_t first, uint32_t end, const std::string& text,
                                              bool atOrAfter) const
{
    for (uint32_t i = first; i < end && i < m_manufacturers.size(); ++i)
    {
        const int order = CompareNoCase(m_manufacturers[i]->GetLabel(), text);
        if (order == 0 || (atOrAfter && order > 0))
            return m_manufacturers[i];
    }
    return nullptr;
}

CPrxPersManufacturer* CPrxPersManager::FindUserManufacturer(const std::string& label) const
{
    // The user manufacturers fill the front of the list. With 5 manufacturers of which 3 are
    // factory ones, this searches positions 0 and 1, and the factory search takes 2 to 4.
    return FindIn(0, GetCountManufacturer() - GetCountFactory(), label, false);
}

CPrxPersManufacturer* CPrxPersManager::FindFactoryManufacturer(const std::string& label) const
{
    return FindIn(GetCountManufacturer() - GetCountFactory(), GetCountManufacturer(), label, false);
}

// Exact matches in both groups come before any near match, and factory comes before user in each
// round. An exact user label therefore wins over a factory label that merely follows the text. The
// result is null when every label sorts before the text.
CPrxPersManufacturer* CPrxPersManager::FindNearestManufacturer(const std::string& text) const
{
    const uint32_t count = GetCountManufacturer();
    const uint32_t firstFactory = count - GetCountFactory();
    if (CPrxPersManufacturer* found = FindIn(firstFactory, count, text, false))
        return found;
    if (CPrxPersManufacturer* found = FindIn(0, firstFactory, text, false))
        return found;
    if (CPrxPersManufacturer* found = FindIn(firstFactory, count, text, true))
        return found;
    return FindIn(0, firstFactory, text, true);
}

void CPrxPersManager::Receive(const CMacro& macro)
{
    // Counted before the type is looked at, so macros that are then ignored raise it too.
    ++s_changes;
    const int32_t type = macro.GetObjectType();
    if (type == EObjectType::PersManager)
    {
        OnManagerMacro(macro);
        return;
    }
    if (!IsManufacturerRouted(type))
        return;
    // A macro whose position has no mirror is dropped; the next count reply brings the list back
    // to the engine's length.
    if (CPrxPersManufacturer* manufacturer = GetManufacturer(macro.GetIndex0()))
        manufacturer->Receive(macro);
}

void CPrxPersManager::Tick(float seconds)
{
    // At rest no mirror waits for an answer: the list is not walked.
    if (!m_pollsDue)
        return;
    // Cleared before the walk, so that a mirror which sets it again during its tick is not
    // overruled afterwards.
    m_pollsDue = false;
    bool due = false;
    // By position: a tick may send, never change the list.
    for (size_t i = 0; i < m_manufacturers.size(); ++i) {
        // Kept apart from the test below, so that every manufacturer is ticked even after one has
        // reported polls due.
        m_manufacturers[i]->Tick(seconds);
        due = due || m_manufacturers[i]->HasPollsDue();
    }
    // Combined with the flag rather than assigned, which keeps a request for polls raised during
    // the walk.
    m_pollsDue = m_pollsDue || due;
}

void CPrxPersManager::Send(const CMacroBatch& batch)
{
    // While the hub gathers what the mirrors ask in answer to the engine,
    // the requests join those gathered; one with undo macros goes as it is.
    if (m_hub && batch.GetCount() > 0)
        m_hub->SendRequests(batch);
}

// The list must not be empty. The count reply calls this only while the list is longer than the
// count, which ensures it.
void CPrxPersManager::DeleteFirst()
{
    // Out of the list before it goes, so that whoever hears its release
    // finds the list already without it.
    CPrxPersManufacturer* first = m_manufacturers.front();
    m_manufacturers.erase(m_manufacturers.begin());
    delete first;
}

void CPrxPersManager::OnManagerMacro(const CMacro& macro)
{
    CMacroBatch requests;
    switch (macro.GetCommand())
    {
    case ECommand::Notify:
        switch (macro.GetValue().GetUnsigned())
        {
        case ENotification::NOTIFY_MODIFIED:
        case ENotification::NOTIFY_RELEASE:
            break;
        case ENotification::NOTIFY_INSERT:
        {
            const uint32_t position = macro.GetValue2().GetUnsigned();
            auto* inserted = new CPrxPersManufacturer(m_hub, this);
            // A position at or past the end appends, which keeps the iterator arithmetic below
            // within the list.
            if (position >= m_manufacturers.size())
                m_manufacturers.push_back(inserted);
            else
                m_manufacturers.insert(m_manufacturers.begin() + position, inserted);
            Notify(ENotification::NOTIFY_LIST);
            // Every mirror from the position on now stands for another
            // engine manufacturer; each resets and asks anew.
            for (size_t i = position; i < m_manufacturers.size(); ++i)
                m_manufacturers[i]->Reset();
            break;
        }
        default:
            // Any other notification starts a full check: the count reply fixes the list's length
            // and then asks for the digests.
            requests.Add(RequestOf(macro, ECommand::GetCount));
            break;
        }
        break;
    case ECommand::GetCount:
    {
        const uint32_t count = macro.GetValue().GetUnsigned();
        bool changed = false;
        // Trimmed from the front: each mirror left resynchronises by digest
        // with the engine manufacturer now at its position.
        while (m_manufacturers.size() > count)
        {
            DeleteFirst();
            changed = true;
        }
        while (m_manufacturers.size() < count)
        {
            m_manufacturers.push_back(new CPrxPersManufacturer(m_hub, this));
            changed = true;
        }
        // Done even when the length did not change, since manufacturers may differ while their
        // number stays the same. The request is made from the manager's macro, so it needs the
        // manufacturer type and position set.
        for (size_t i = 0; i < m_manufacturers.size(); ++i)
        {
            CMacro request = RequestOf(macro, ECommand::ccDigest);
            request.SetObjectType(EObjectType::PersManufacturer);
            request.SetIndex0(static_cast<int32_t>(i));
            requests.Add(request);
        }
        // Announced once, after the list has its final length, rather than for each mirror added
        // or removed.
        if (changed)
            Notify(ENotification::NOTIFY_LIST);
        break;
    }
    default:
        break;
    }
    Send(requests);
}

// This and the two methods below hand the manager itself to WatchSetFill as the starting point,
// along with the caller's observer and watch set.
void CPrxPersManager::ObserveManufacturers(CObserver* area, CWatchSet* set)
{
    WatchSetFill::ObserveManufacturers(area, set, this);
}

void CPrxPersManager::ObserveModels(CObserver* area, CWatchSet* set)
{
    WatchSetFill::ObserveAllModels(area, set, this);
}

void CPrxPersManager::ObserveModes(CObserver* area, CWatchSet* set)
{
    WatchSetFill::ObserveAllModes(area, set, this);
}
