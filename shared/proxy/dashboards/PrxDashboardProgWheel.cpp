/*
 * Keeps a copy of one programmer wheel in step with what the engine reports. OnMacro takes the
 * macros that the programmer mirror routes here, stores what changed before it notifies, and
 * appends requests to the caller's batch, since the wheel has no hub to send through. A notice
 * asks for label, attribute, flags and personality; a count sizes the value list and asks for its
 * values. The personality text is kept beside the reference made from it, so that Relink can
 * resolve it again.
 */
#include "proxy/dashboards/PrxDashboardProgWheel.h"

#include "engine/Macro.h"
#include "engine/MacroBatch.h"
#include "engine/vocabulary/Command.h"
#include "engine/vocabulary/Notification.h"
#include "proxy/dashboards/PrxDashboardProgrammer.h"
#include "proxy/personality/PrxPersModel.h"

namespace {

constexpr int32_t kCommandVisible = 143;

} // namespace

CPrxDashboardProgWheel::CPrxDashboardProgWheel(CPrxDashboardProgrammer* owner, const CPrxPersManager* personalities)
    : m_owner(owner)
    , m_personalities(personalities)
{
}

// The owner finds the position by the wheel's address on each call, so the wheel keeps no number
// of its own.
int32_t CPrxDashboardProgWheel::GetPosition() const
{
    return m_owner ? m_owner->GetWheelPosition(this) : -1;
}

void CPrxDashboardProgWheel::OnMacro(const CMacro& macro, CMacroBatch& requests)
{
    const CArgument first = macro.GetValue();
    switch (macro.GetCommand()) {
    case ECommand::Notify:
        // The casts give the braced list a single element type, which the loop needs to deduce it.
        for (int32_t command : {static_cast<int32_t>(ECommand::GetLabel), static_cast<int32_t>(ECommand::GetAttribute),
                                static_cast<int32_t>(ECommand::GetActive), static_cast<int32_t>(ECommand::ccGetEnabled),
                                kCommandVisible, static_cast<int32_t>(ECommand::ccGetPersonality)}) {
            // Copying the notice keeps the index it came with, so the requests name the same
            // wheel.
            CMacro request = macro;
            request.SetCommand(command);
            requests.Add(request);
        }
        break;
    case ECommand::GetCount:
        Resize(first.GetUnsigned(), macro, requests);
        break;
    case ECommand::GetValue: {
        const int32_t index = macro.GetIndex1();
        // Only a count sizes the list: with three values held, index 3 is dropped instead of
        // growing it.
        if (index < 0 || static_cast<size_t>(index) >= m_values.size())
            break;
        CArgument& stored = m_values[static_cast<size_t>(index)];
        if (!CArgument::Differs(stored, first))
            break;
        stored = first;
        Notify(kNotifyValue);
        break;
    }
    case ECommand::GetLabel:
        if (first.GetString() != m_label) {
            m_label = first.GetString();
            Notify(NOTIFY_LABEL);
        }
        break;
    case ECommand::GetAttribute: {
        const auto attribute = static_cast<int32_t>(first.GetUnsigned());
        if (attribute != m_attribute) {
            m_attribute = attribute;
            Notify(kNotifyAttribute);
        }
        break;
    }
    case kCommandVisible:
        if (first.GetBool() != m_visible) {
            m_visible = first.GetBool();
            Notify(kNotifyVisible);
        }
        break;
    case ECommand::GetActive:
        if (first.GetBool() != m_active) {
            m_active = first.GetBool();
            Notify(kNotifyActive);
        }
        break;
    case ECommand::ccGetEnabled:
        if (first.GetBool() != m_enabled) {
            m_enabled = first.GetBool();
            Notify(NOTIFY_ENABLED);
        }
        break;
    case ECommand::ccGetPersonality: {
        // Text and flag are stored even when the lookup binds nothing, because Relink works from
        // them alone.
        m_personalityText = first.GetString();
        m_personalityUser = macro.GetValue2().GetBool();
        CPrxPersReference personality;
        personality.SetText(m_personalityText, m_personalities, m_personalityUser);
        if (personality.Differs(m_personality)) {
            m_personality = personality;
            Notify(NOTIFY_PERSONALITY);
        }
        break;
    }
    default:
        break;
    }
}

bool CPrxDashboardProgWheel::Relink()
{
    if (m_personalityText.empty() || m_personality.IsValid())
        return false;
    CPrxPersReference personality;
    personality.SetText(m_personalityText, m_personalities, m_personalityUser);
    if (!personality.Differs(m_personality))
        return false;
    m_personality = personality;
    Notify(NOTIFY_PERSONALITY);
    return true;
}

void CPrxDashboardProgWheel::Forget(const CSubject* mirror)
{
    // Whether the reference held the mirror shows only by comparing it with a copy taken
    // beforehand.
    const CPrxPersReference before = m_personality;
    m_personality.Forget(mirror);
    if (m_personality.Differs(before))
        Notify(NOTIFY_PERSONALITY);
}

void CPrxDashboardProgWheel::RefreshModel(const CSubject* model)
{
    // A reference without a model would match a null argument, so null is ruled out first. Nothing
    // is stored here, as the reference itself stays the same.
    if (model && static_cast<const CSubject*>(m_personality.GetModel()) == model)
        Notify(NOTIFY_PERSONALITY);
}

// Values are asked for even when the count is unchanged. A count of 3 appends three requests with
// first index GetPosition() and second index 0, 1 and 2.
void CPrxDashboardProgWheel::Resize(uint32_t count, const CMacro& macro, CMacroBatch& requests)
{
    const size_t before = m_values.size();
    m_values.resize(count);
    // One request a value, each a copy of the count with its values cleared.
    CMacro request = macro;
    request.ClearValues();
    request.SetCommand(ECommand::GetValue);
    request.SetIndex0(GetPosition());
    requests.Reserve(requests.GetCount() + count);
    for (uint32_t index = 0; index < count; ++index) {
        request.SetIndex1(static_cast<int32_t>(index));
        requests.Add(request);
    }
    // A count of 0 asks for no value, so no answer could tell observers that the list emptied;
    // they are told here.
    if (m_values.size() != before && m_values.empty())
        Notify(kNotifyValue);
}
