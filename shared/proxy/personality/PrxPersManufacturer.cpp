/*
 * Keeps one manufacturer mirror in step with the engine through a chain of requests and replies. A
 * notification only tells what changed, so it is answered with a request, and the reply brings the
 * value that is stored and passed on to the observers. The state reply leads to the count request,
 * the count reply sizes the model list, and the models are then asked for their digests. A
 * differing digest starts a resync, which Tick polls until both sides agree. The requests that one
 * macro causes are gathered and sent in one batch.
 */
#include "proxy/personality/PrxPersManufacturer.h"

#include "proxy/WatchSetFill.h"
#include "proxy/personality/PrxPersModel.h"

#include "engine/Macro.h"
#include "engine/MacroBatch.h"
#include "engine/vocabulary/Command.h"
#include "engine/vocabulary/Notification.h"
#include "engine/vocabulary/ObjectType.h"
#include "proxy/ProxyPersonality.h"
#include "proxy/personality/PrxPersManager.h"
#include "proxy/personality/PrxPersModel.h"
#include "utils/argument/Argument.h"
#include "utils/digest/DigestBuilder.h"
#include "utils/text/CompareNoCase.h"
#include "utils/system/DeleteLastFirst.h"

#include <utility>

float CPrxPersManufacturer::s_poll = 0.0f;

namespace
{
// The request the engine answers by having every fixture of the
// manufacturer announce its personality again.
constexpr int32_t kRefreshFixtures = 469;

// Type 6 is the model itself. Types 19 to 21 lie between the two ranges, so Receive passes them to
// no model.
bool IsModelRouted(int32_t type)
{
    return (type >= 6 && type <= 18) || (type >= 22 && type <= 33);
}

// Works on a copy, so the same base with its address serves for several requests that differ only
// in the command.
void AddRequest(CMacroBatch& batch, const CMacro& base, int32_t command)
{
    CMacro request = base;
    request.SetCommand(command);
    batch.Add(request);
}
} // namespace

// With neither a manager nor a hub the manager stays null, which is why GetIndex, WakePolls and
// Invalidate test it.
CPrxPersManufacturer::CPrxPersManufacturer(CProxyPersonality* hub, CPrxPersManager* manager)
    : m_hub(hub), m_manager(manager ? manager : (hub ? hub->GetPersManager() : nullptr))
{
}

CPrxPersManufacturer::~CPrxPersManufacturer()
{
    // The list holds plain pointers that this mirror owns; the vector alone would not delete the
    // models.
    DeleteModels();
}

void CPrxPersManufacturer::DeleteModels()
{
    DeleteLastFirst(m_models);
}

int CPrxPersManufacturer::GetIndex() const
{
    // The position is looked up on each call and not stored, since it shifts when the manager
    // drops mirrors from the front of its list.
    return m_manager ? m_manager->GetIndex(this) : -1;
}

CPrxPersModel* CPrxPersManufacturer::GetModel(int index) const
{
    // Receive passes the index straight from a macro, so one beyond the current list can arrive
    // and must yield null.
    if (index < 0 || static_cast<size_t>(index) >= m_models.size())
        return nullptr;
    return m_models[static_cast<size_t>(index)];
}

int CPrxPersManufacturer::GetModelIndex(const CPrxPersModel* model) const
{
    for (size_t i = 0; i < m_models.size(); ++i)
        if (m_models[i] == model)
            return static_cast<int>(i);
    return -1;
}

CPrxPersModel* CPrxPersManufacturer::FindModel(const std::string& name) const
{
    for (CPrxPersModel* model : m_models)
        if (CompareNoCase(model->GetLabel(), name) == 0)
            return model;
    return nullptr;
}

CPrxPersModel* CPrxPersManufacturer::FindModelFrom(const std::string& text) const
{
    // Follows the list order as it stands. With the labels Alpha, Delta and Mac, the text "C"
    // yields Delta, and "Z", which lies after them all, yields Mac.
    for (CPrxPersModel* model : m_models)
        if (CompareNoCase(model->GetLabel(), text) >= 0)
            return model;
    return m_models.empty() ? nullptr : m_models.back();
}

int CPrxPersManufacturer::FillAddress(CMacro& macro) const
{
    macro.SetIndex0(GetIndex());
    return 1;
}

void CPrxPersManufacturer::Send(const CMacroBatch& batch)
{
    // Empty batches are dropped here, so callers may send whatever they gathered without testing
    // it.
    if (m_hub && batch.GetCount() > 0)
        m_hub->SendRequests(batch);
}

void CPrxPersManufacturer::Load()
{
    CMacro request(EObjectType::PersManufacturer, ECommand::Load);
    FillAddress(request);
    CMacroBatch batch;
    batch.Add(request);
    Send(batch);
}

void CPrxPersManufacturer::Reset()
{
    if (m_state != 0)
    {
        // From here on a list notification asks for no count until a state reply of 1 arrives.
        m_state = 0;
        Notify(ENotification::NOTIFY_STATE);
    }
    if (m_user)
    {
        m_user = false;
        Notify(ENotification::NOTIFY_USER);
    }
    if (!m_models.empty())
    {
        // The models go before the notification, so observers that read the list on it find it
        // empty.
        DeleteModels();
        Notify(ENotification::NOTIFY_LIST);
    }
    CMacro request(EObjectType::PersManufacturer, ECommand::ccGetInitialInfo);
    // The address is the position at this moment, so the manager's list must already be in its new
    // order when Reset is called.
    FillAddress(request);
    CMacroBatch batch;
    batch.Add(request);
    Send(batch);
}

void CPrxPersManufacturer::Receive(const CMacro& macro)
{
    const int32_t type = macro.GetObjectType();
    if (IsModelRouted(type))
    {
        // A macro for a model not mirrored yet is dropped; the count reply that creates the model
        // also asks for its digest.
        if (CPrxPersModel* model = GetModel(macro.GetIndex1()))
            model->OnMacro(macro);
        return;
    }
    if (type == EObjectType::PersManufacturer)
        OnMacro(macro);
}

void CPrxPersManufacturer::OnMacro(const CMacro& macro)
{
    // The requests reuse the address of the received macro; its values are cleared so that they do
    // not travel back.
    CMacro base = macro;
    base.ClearValues();
    CMacroBatch requests;
    const CArgument value = macro.GetValue();

    auto onNotify = [&](uint32_t number) {
        switch (number)
        {
        case ENotification::NOTIFY_LIST:
            // In any other state the list change is left alone, because the state reply asks for
            // the count once the state is 1.
            if (m_state == 1)
                AddRequest(requests, base, ECommand::GetCount);
            break;
        case ENotification::NOTIFY_MODIFIED:
            AddRequest(requests, base, ECommand::ccGetModified);
            break;
        case ENotification::NOTIFY_STATE:
            AddRequest(requests, base, ECommand::GetState);
            break;
        case ENotification::NOTIFY_USER:
            AddRequest(requests, base, ECommand::GetUser);
            break;
        case ENotification::NOTIFY_LABEL:
            AddRequest(requests, base, ECommand::GetLabel);
            break;
        case ENotification::NOTIFY_RELEASE:
        case ENotification::NOTIFY_REPORT:
        case ENotification::NOTIFY_PROGRESS:
            break;
        // Numbers not listed above, and the one the digest case passes in, refresh everything. The
        // count is not asked for here, since the state reply takes care of it.
        default:
            AddRequest(requests, base, ECommand::ccGetModified);
            AddRequest(requests, base, ECommand::GetLabel);
            AddRequest(requests, base, ECommand::GetState);
            AddRequest(requests, base, ECommand::GetUser);
            break;
        }
    };

    switch (macro.GetCommand())
    {
    case ECommand::Notify:
        onNotify(value.GetUnsigned());
        break;
    case ECommand::GetCount:
    {
        const size_t count = value.GetUnsigned();
        bool changed = false;
        while (m_models.size() > count)
        {
            // The model leaves the list before it is deleted, so nothing its destructor sets off
            // can find it through GetModel.
            CPrxPersModel* last = m_models.back();
            m_models.pop_back();
            delete last;
            changed = true;
        }
        while (m_models.size() < count)
        {
            m_models.push_back(new CPrxPersModel(m_hub, this));
            changed = true;
        }
        // Models that were kept are asked too, as their contents may differ. With 3 models held
        // and a count of 5, two are created and five requests go out, for index 1 from 0 to 4.
        for (size_t i = 0; i < m_models.size(); ++i)
        {
            CMacro request = base;
            request.SetObjectType(EObjectType::PersModel);
            request.SetCommand(ECommand::ccDigest);
            request.SetIndex1(static_cast<int32_t>(i));
            requests.Add(request);
        }
        if (changed)
            Notify(ENotification::NOTIFY_LIST);
        break;
    }
    case ECommand::GetLabel:
        if (value.GetString() != m_label)
        {
            m_label = value.GetString();
            Notify(ENotification::NOTIFY_LABEL);
        }
        break;
    case ECommand::GetState:
    {
        const auto state = static_cast<int32_t>(value.GetUnsigned());
        if (state != m_state)
        {
            m_state = state;
            Notify(ENotification::NOTIFY_STATE);
        }
        // Mirrored models of a manufacturer that is not loaded (after a
        // front trim the mirror may stand for another one) follow the
        // engine's count too, or they would keep the digests apart for good.
        if (m_state == 1 || !m_models.empty())
            AddRequest(requests, base, ECommand::GetCount);
        break;
    }
    case ECommand::GetUser:
        if (value.GetBool() != m_user)
        {
            m_user = value.GetBool();
            Notify(ENotification::NOTIFY_USER);
        }
        break;
    case ECommand::ccGetModified:
        if (value.GetBool() != m_modified)
        {
            m_modified = value.GetBool();
            Notify(ENotification::NOTIFY_MODIFIED);
        }
        break;
    // The exchange stands on the left so that the first reply clears the flag whatever the digests
    // say; the comparison is then skipped.
    case ECommand::ccDigest:
        // The first reply after creation refreshes whatever it holds: the
        // joined texts of different manufacturers can be equal.
        if (std::exchange(m_refreshOnDigest, false) || !value.GetDigest().Equals(GetDigest()))
        {
            m_resyncPending = true;
            WakePolls();
            onNotify(ENotification::NOTIFY_UNKNOWN);
        }
        break;
    // The answer to the poll sent by Tick. While the digests differ the flag stays and Tick asks
    // again; an answer that comes after the resync has ended does nothing.
    case ECommand::ccGetLoop:
        if (m_resyncPending && value.GetDigest().Equals(GetDigest()))
        {
            m_resyncPending = false;
            AddRequest(requests, base, kRefreshFixtures);
        }
        break;
    default:
        break;
    }
    Send(requests);
}

void CPrxPersManufacturer::WakePolls()
{
    // Both flags are needed: Tick returns at once without this one, and the manager keeps its own
    // for walking its list.
    m_pollsDue = true;
    if (m_manager)
        m_manager->WakePolls();
}

void CPrxPersManufacturer::Tick(float seconds)
{
    // Nothing pending here nor in a model: nothing to walk.
    if (!m_pollsDue)
        return;
    // Cleared before the walk and combined with the result after it, so a WakePolls call made
    // while the models tick is not lost.
    m_pollsDue = false;
    // The models' confirmation polls of this tick go as one batch.
    CMacroBatch polls;
    bool due = m_resyncPending;
    for (size_t i = 0; i < m_models.size(); ++i) {
        m_models[i]->Tick(seconds, polls);
        due = due || m_models[i]->IsConfirmationPending();
    }
    m_pollsDue = m_pollsDue || due;
    Send(std::move(polls));
    if (!m_resyncPending)
        return;
    // With one mirror pending and frames of 0.25 seconds, the sum is exactly 1.0 after four
    // frames, which is not enough; the fifth sends the poll and starts again from 0.
    s_poll += seconds;
    if (s_poll > 1.0f)
    {
        s_poll = 0.0f;
        CMacro request(EObjectType::PersManufacturer, ECommand::ccGetLoop);
        FillAddress(request);
        CMacroBatch batch;
        batch.Add(request);
        Send(batch);
    }
}

void CPrxPersManufacturer::Invalidate()
{
    // An already stale mirror has told the manager before, so a burst of changes climbs the tree
    // once.
    if (m_stale)
        return;
    CSubject::Invalidate();
    if (m_manager)
        m_manager->Invalidate();
}

CDigest CPrxPersManufacturer::ComputeDigest()
{
    // Parts and order must match what the engine digests, or the two would never agree and the
    // resync would not end. State and modified flag are left out, so a difference in them starts
    // no resync.
    CDigestBuilder builder;
    builder.AddString(m_label);
    builder.AddInt(m_user ? 1 : 0);
    for (CPrxPersModel* model : m_models)
        builder.AddDigest(model->GetDigest());
    return builder.GetDigest();
}

void CPrxPersManufacturer::ObserveModels(CObserver* area, CWatchSet* set)
{
    WatchSetFill::ObserveModels(area, set, this);
}
