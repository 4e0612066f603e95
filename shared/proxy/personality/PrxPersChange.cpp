/*
 * Keeps one change-log entry in step with the engine. Receive turns notifications into requests
 * and stores the replies, telling observers when a stored field really changes. A digest that
 * differs from the entry's own leads to a full refresh. Requests go out through the owner, which
 * is also told when this entry's digest goes stale.
 */
#include "proxy/personality/PrxPersChange.h"

#include "engine/Macro.h"
#include "engine/MacroBatch.h"
#include "engine/vocabulary/Command.h"
#include "engine/vocabulary/Notification.h"
#include "proxy/personality/PrxPersParent.h"
#include "utils/argument/Argument.h"
#include "utils/digest/DigestBuilder.h"

namespace
{
// The notification of a changed date; it has no name of its own.
constexpr uint32_t kDateChanged = 105;

// The base already has its values cleared, so the requests made from it differ in their command
// alone.
void AddRequest(CMacroBatch& batch, const CMacro& base, int32_t command)
{
    CMacro request = base;
    request.SetCommand(command);
    batch.Add(request);
}
} // namespace

CPrxPersChange::CPrxPersChange(CPrxPersParent* owner) : m_owner(owner) {}

CPrxPersChange::~CPrxPersChange() = default;

CDate CPrxPersChange::GetDate() const
{
    return CDate(m_dayNumber);
}

// Date and time are compared separately, so a combined reply in which just the time moved does not
// announce a new date.
void CPrxPersChange::TakeDate(const CDate& date)
{
    const int32_t dayNumber = date.GetDayNumber();
    if (dayNumber != m_dayNumber)
    {
        m_dayNumber = dayNumber;
        Notify(kDateChanged);
    }
}

void CPrxPersChange::TakeTime(const CTime& time)
{
    if (time.Differs(m_time))
    {
        m_time = time;
        Notify(ENotification::NOTIFY_TIME);
    }
}

void CPrxPersChange::Receive(const CMacro& macro)
{
    CMacro base = macro;
    base.ClearValues();
    CMacroBatch requests;
    const CArgument value = macro.GetValue();

    // Three requests cover the four fields, because ccGetDateTime brings date and time in one
    // reply.
    auto refreshAll = [&] {
        AddRequest(requests, base, ECommand::GetUser);
        AddRequest(requests, base, ECommand::ccGetNotes);
        AddRequest(requests, base, ECommand::ccGetDateTime);
    };

    switch (macro.GetCommand())
    {
    case ECommand::Notify:
        switch (value.GetUnsigned())
        {
        case ENotification::NOTIFY_NOTES:
            AddRequest(requests, base, ECommand::ccGetNotes);
            break;
        case ENotification::NOTIFY_TIME:
            AddRequest(requests, base, ECommand::ccGetTime);
            break;
        case ENotification::NOTIFY_USER:
            AddRequest(requests, base, ECommand::GetUser);
            break;
        case kDateChanged:
            AddRequest(requests, base, ECommand::ccGetDate);
            break;
        // Listed so that they do not fall into the default case, which would ask for everything
        // again.
        case ENotification::NOTIFY_MODIFIED:
        case ENotification::NOTIFY_RELEASE:
            break;
        default:
            refreshAll();
            break;
        }
        break;
    case ECommand::GetUser:
        if (value.GetString() != m_username)
        {
            m_username = value.GetString();
            Notify(ENotification::NOTIFY_USER);
        }
        break;
    case ECommand::ccGetNotes:
        if (value.GetString() != m_notes)
        {
            m_notes = value.GetString();
            Notify(ENotification::NOTIFY_LABEL);
        }
        break;
    case ECommand::ccGetDate:
        TakeDate(value.GetDate());
        break;
    case ECommand::ccGetTime:
        TakeTime(value.GetTime());
        break;
    case ECommand::ccGetDateTime:
        // The combined reply carries the date as its first value and the time as its second.
        TakeDate(value.GetDate());
        TakeTime(macro.GetValue2().GetTime());
        break;
    case ECommand::ccDigest:
        // A digest shows that something differs but not what, so every field is asked for; equal
        // digests cost no further requests.
        if (!value.GetDigest().Equals(GetDigest()))
            refreshAll();
        break;
    default:
        break;
    }

    if (requests.GetCount() > 0 && m_owner)
        m_owner->Send(requests);
}

void CPrxPersChange::Invalidate()
{
    // An entry that is already stale has passed this on before, so repeated changes do not climb
    // to the owner again.
    if (m_stale)
        return;
    CSubject::Invalidate();
    if (m_owner)
        m_owner->Invalidate();
}

// The result is compared with the engine's digest, so the fields and their order must match the
// engine's. Swapping two of them would make equal entries look different and set off a full
// refresh at each digest received.
CDigest CPrxPersChange::ComputeDigest()
{
    CDigestBuilder builder;
    builder.AddString(m_username);
    builder.AddString(m_notes);
    builder.AddDate(GetDate());
    builder.AddTime(m_time);
    return builder.GetDigest();
}
