/*
 * Mirrors one parameter's label and value, and turns edits into requests for the engine. A
 * notification leads Receive to ask for the content it names; the reply comes back through
 * Receive, where it is stored and announced to observers if it differs from the copy held.
 * SetValue does not touch the stored value: that changes when the engine's answer arrives.
 * Requests and edits leave through the owning pattern.
 */
#include "proxy/patterns/PrxPatternParameter.h"

#include "engine/Macro.h"
#include "engine/MacroBatch.h"
#include "engine/vocabulary/Command.h"
#include "engine/vocabulary/Notification.h"
#include "engine/vocabulary/ObjectType.h"
#include "proxy/patterns/PrxPattern.h"
#include "proxy/patterns/PrxPatternPage.h"

namespace {

// Starts from a copy of the incoming macro so the request keeps its address; the values are
// cleared so the notification's own content does not travel back.
CMacro Asking(const CMacro& incoming, int32_t command)
{
    CMacro request = incoming;
    request.ClearValues();
    request.SetCommand(command);
    return request;
}

} // namespace

CPrxPatternParameter::CPrxPatternParameter(CPrxPattern* pattern) : m_pattern(pattern) {}

CPrxPatternParameter::~CPrxPatternParameter() = default;

int32_t CPrxPatternParameter::GetIndex() const
{
    return m_pattern ? m_pattern->IndexOfParameter(this) : -1;
}

void CPrxPatternParameter::Receive(const CMacro& macro)
{
    if (macro.GetObjectType() != EObjectType::PatternParameter)
        return;
    const CArgument value = macro.GetValue();
    CMacroBatch requests;
    switch (macro.GetCommand()) {
    case ECommand::Notify:
        switch (value.GetUnsigned()) {
        case kNotifyValue:
            requests.Add(Asking(macro, ECommand::GetValue));
            break;
        case NOTIFY_LABEL:
            requests.Add(Asking(macro, ECommand::GetLabel));
            break;
        default:
            // A notification with no case of its own may concern either part, so both are asked
            // for again.
            requests.Add(Asking(macro, ECommand::GetLabel));
            requests.Add(Asking(macro, ECommand::GetValue));
            break;
        }
        break;
    case ECommand::GetLabel:
        // A reply that holds no string leaves the label as it was.
        if (value.GetKind() == ArgumentKind::String && value.GetString() != m_label) {
            m_label = value.GetString();
            Notify(NOTIFY_LABEL);
        }
        break;
    case ECommand::GetValue:
        if (CArgument::Differs(value, m_value)) {
            m_value = value;
            Notify(kNotifyValue);
        }
        break;
    default:
        break;
    }
    Send(requests);
}

void CPrxPatternParameter::SetValue(const CArgument& value)
{
    if (CArgument::Equals(value, m_value) || !m_pattern || !m_pattern->GetPage())
        return;
    const int32_t page = m_pattern->GetPage()->GetIndex();
    const int32_t pattern = m_pattern->GetIndex();
    const int32_t parameter = GetIndex();
    // A position of -1 means that object is not in its parent's list, so there is no address to
    // send to.
    if (page < 0 || pattern < 0 || parameter < 0)
        return;
    CMacro request(EObjectType::PatternParameter, ECommand::SetValue);
    request.SetIndex0(page);
    request.SetIndex1(pattern);
    request.SetIndex2(parameter);
    request.SetValue(value);
    CMacroBatch batch;
    batch.Add(request);
    // The undo macro reads m_value, which still holds the value from before this edit because the
    // engine has not answered yet.
    AppendUndo(batch, page, pattern, parameter);
    Send(batch);
}

void CPrxPatternParameter::AppendUndo(CMacroBatch& batch, int32_t page, int32_t pattern, int32_t parameter) const
{
    CMacro undo(EObjectType::PatternParameter, ECommand::SetValue);
    undo.SetIndex0(page);
    undo.SetIndex1(pattern);
    undo.SetIndex2(parameter);
    undo.SetValue(m_value);
    batch.AddUndo(undo);
}

void CPrxPatternParameter::Send(const CMacroBatch& batch)
{
    // Receive calls this even when it gathered nothing, so empty batches stop here.
    if (m_pattern && batch.GetCount() > 0)
        m_pattern->Send(batch);
}
