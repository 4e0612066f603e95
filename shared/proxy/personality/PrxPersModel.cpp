#include "proxy/personality/PrxPersModel.h"

#include "engine/Macro.h"
#include "engine/MacroBatch.h"
#include "engine/vocabulary/Command.h"
#include "engine/vocabulary/Notification.h"
#include "engine/vocabulary/ObjectType.h"
#include "proxy/personality/PrxPersChange.h"
#include "proxy/personality/PrxPersManufacturer.h"
#include "utils/argument/Argument.h"
#include "utils/digest/DigestBuilder.h"

float CPrxPersModel::s_poll = 0.0f;

namespace
{
// Notifications of the model that have no name of their own.
constexpr uint32_t kNotifyMatrixMapping = 181;
constexpr uint32_t kNotifyMatrixWidth = 182;
constexpr uint32_t kNotifyChangeLog = 204;

// Sent after a confirmed mirror; the model does not act on it.
constexpr int32_t kConfirmed = 469;

void AddRequest(CMacroBatch& batch, const CMacro& base, int32_t command)
{
    CMacro request = base;
    request.SetCommand(command);
    batch.Add(request);
}
} // namespace

CPrxPersModel::CPrxPersModel(CProxyPersonality* hub, CPrxPersManufacturer* manufacturer)
    : m_manufacturer(manufacturer), m_hub(hub), m_changeOwner(*this)
{
}

CPrxPersModel::~CPrxPersModel()
{
    DeleteChanges();
}

void CPrxPersModel::DeleteChanges()
{
    while (!m_changes.empty())
    {
        CPrxPersChange* last = m_changes.back();
        m_changes.pop_back();
        delete last;
    }
}

int CPrxPersModel::GetIndex() const
{
    return m_manufacturer ? m_manufacturer->GetModelIndex(this) : -1;
}

CPrxPersChange* CPrxPersModel::GetChange(int index) const
{
    if (index < 0 || static_cast<size_t>(index) >= m_changes.size())
        return nullptr;
    return m_changes[static_cast<size_t>(index)];
}

int CPrxPersModel::FillAddress(CMacro& macro) const
{
    if (!m_manufacturer)
        return 1;
    m_manufacturer->FillAddress(macro);
    macro.SetIndex1(GetIndex());
    return 2;
}

void CPrxPersModel::Send(const CMacroBatch& batch)
{
    if (m_manufacturer && batch.GetCount() > 0)
        m_manufacturer->Send(batch);
}

void CPrxPersModel::OnMacro(const CMacro& macro)
{
    switch (macro.GetObjectType())
    {
    case EObjectType::PersModel:
        OnReply(macro);
        break;
    case EObjectType::PersChange:
        if (CPrxPersChange* entry = GetChange(macro.GetIndex2()))
            entry->Receive(macro);
        break;
    default:
        break;
    }
}

bool CPrxPersModel::ResizeChanges(size_t count)
{
    bool changed = false;
    while (m_changes.size() > count)
    {
        CPrxPersChange* last = m_changes.back();
        m_changes.pop_back();
        delete last;
        changed = true;
    }
    while (m_changes.size() < count)
    {
        m_changes.push_back(new CPrxPersChange(&m_changeOwner));
        changed = true;
    }
    return changed;
}

void CPrxPersModel::OnReply(const CMacro& macro)
{
    CMacro base = macro;
    base.ClearValues();
    CMacroBatch requests;
    const CArgument value = macro.GetValue();
    bool changedMirror = false;

    auto askChildren = [&](int32_t childType, size_t count) {
        for (size_t i = 0; i < count; ++i)
        {
            CMacro request = base;
            request.SetObjectType(childType);
            request.SetCommand(ECommand::ccDigest);
            request.SetIndex2(static_cast<int32_t>(i));
            requests.Add(request);
        }
    };
    auto onNotify = [&](uint32_t number) {
        switch (number)
        {
        case ENotification::NOTIFY_MODIFIED:
            AddRequest(requests, base, ECommand::ccGetModified);
            break;
        case ENotification::NOTIFY_RELEASE:
            Notify(ENotification::NOTIFY_RELEASE);
            break;
        case ENotification::NOTIFY_LIST_MODE:
            AddRequest(requests, base, ECommand::GetCountMode);
            break;
        case ENotification::NOTIFY_CLASS:
            AddRequest(requests, base, ECommand::GetClass);
            break;
        case ENotification::NOTIFY_LIST_SUB:
            AddRequest(requests, base, ECommand::GetCountSub);
            break;
        case ENotification::NOTIFY_LIST_WHEEL:
            AddRequest(requests, base, ECommand::GetCountWheel);
            break;
        case ENotification::NOTIFY_ALIAS:
            AddRequest(requests, base, ECommand::ccGetAlias);
            break;
        case ENotification::NOTIFY_ANGLE:
            AddRequest(requests, base, ECommand::ccGetAngle);
            break;
        case kNotifyMatrixMapping:
            AddRequest(requests, base, ECommand::ccGetMatrixMapping);
            break;
        case kNotifyMatrixWidth:
            AddRequest(requests, base, ECommand::ccGetMatrixWidth);
            break;
        case kNotifyChangeLog:
            AddRequest(requests, base, ECommand::ccGetCountChange);
            break;
        case ENotification::NOTIFY_LABEL:
            AddRequest(requests, base, ECommand::GetLabel);
            break;
        default:
            for (int32_t command : {ECommand::ccGetModified, ECommand::GetLabel, ECommand::GetCountMode,
                                    ECommand::GetCountSub, ECommand::GetCountWheel, ECommand::ccGetCountChange,
                                    ECommand::GetClass, ECommand::ccGetAlias, ECommand::ccGetAngle,
                                    ECommand::ccGetMatrix})
                AddRequest(requests, base, command);
            break;
        }
    };
    auto takeMapping = [&](uint32_t mapping) {
        if (mapping != m_matrixMapping)
        {
            m_matrixMapping = mapping;
            Notify(kNotifyMatrixMapping);
        }
    };
    auto takeWidth = [&](uint32_t width) {
        if (width != m_matrixWidth)
        {
            m_matrixWidth = width;
            Notify(kNotifyMatrixWidth);
        }
    };

    switch (macro.GetCommand())
    {
    case ECommand::Notify:
        onNotify(value.GetUnsigned());
        break;
    case ECommand::ccGetCountChange:
        if (ResizeChanges(value.GetUnsigned()))
        {
            changedMirror = true;
            Notify(kNotifyChangeLog);
        }
        askChildren(EObjectType::PersChange, m_changes.size());
        break;
    case ECommand::GetLabel:
        if (value.GetString() != m_label)
        {
            m_label = value.GetString();
            changedMirror = true;
            Notify(ENotification::NOTIFY_LABEL);
        }
        break;
    case ECommand::GetClass:
        if (value.GetUnsigned() != m_class)
        {
            m_class = value.GetUnsigned();
            changedMirror = true;
            Notify(ENotification::NOTIFY_CLASS);
        }
        break;
    case ECommand::ccGetAngle:
    {
        const float pan = value.GetFloat();
        const float tilt = macro.GetValue2().GetFloat();
        if (pan != m_anglePan || tilt != m_angleTilt)
        {
            m_anglePan = pan;
            m_angleTilt = tilt;
            changedMirror = true;
            Notify(ENotification::NOTIFY_ANGLE);
        }
        break;
    }
    case ECommand::ccGetAlias:
        if (value.GetString() != m_alias)
        {
            m_alias = value.GetString();
            changedMirror = true;
            Notify(ENotification::NOTIFY_ALIAS);
        }
        break;
    case ECommand::ccGetModified:
        if (value.GetBool() != m_modified)
        {
            m_modified = value.GetBool();
            Notify(ENotification::NOTIFY_MODIFIED);
        }
        break;
    case ECommand::ccDigest:
        if (m_fresh || !value.GetDigest().Equals(GetDigest()))
            onNotify(ENotification::NOTIFY_UNKNOWN);
        m_fresh = false;
        break;
    case ECommand::ccGetMatrix:
        takeMapping(value.GetUnsigned());
        takeWidth(macro.GetValue2().GetUnsigned());
        break;
    case ECommand::ccGetMatrixMapping:
        takeMapping(value.GetUnsigned());
        break;
    case ECommand::ccGetMatrixWidth:
        takeWidth(value.GetUnsigned());
        break;
    case ECommand::ccGetLoop:
        if (value.GetDigest().Equals(GetDigest()))
        {
            m_confirmationPending = false;
            Notify(kNotifyConfirmed);
            AddRequest(requests, base, kConfirmed);
        }
        break;
    default:
        break;
    }
    if (changedMirror)
        m_confirmationPending = true;
    Send(requests);
}

void CPrxPersModel::Tick(float seconds)
{
    if (!m_confirmationPending)
        return;
    s_poll += seconds;
    if (s_poll > 1.0f)
    {
        s_poll = 0.0f;
        CMacro request(EObjectType::PersModel, ECommand::ccGetLoop);
        FillAddress(request);
        CMacroBatch batch;
        batch.Add(request);
        Send(batch);
    }
}

void CPrxPersModel::Invalidate()
{
    if (m_stale)
        return;
    CSubject::Invalidate();
    if (m_manufacturer)
        m_manufacturer->Invalidate();
}

CDigest CPrxPersModel::ComputeDigest()
{
    CDigestBuilder builder;
    builder.AddString(m_label);
    builder.AddString(m_alias);
    builder.AddUnsigned(m_class);
    builder.AddFloat(m_anglePan);
    builder.AddFloat(m_angleTilt);
    for (CPrxPersChange* entry : m_changes)
        builder.AddDigest(entry->GetDigest());
    return builder.GetDigest();
}
