/*
 * Keeps one change's attribute and value in step with the engine by asking and waiting. A Notify
 * stores nothing itself: it only queues requests, and the later GetAttribute and GetValue macros
 * fill the fields and notify observers, each only on a real difference. The asking flag spans the
 * wait for the value, and the stream reads it when resizing to pass over changes that already
 * wait.
 */
#include "proxy/programmer/PrxProgrammerChange.h"

#include "engine/Macro.h"
#include "engine/MacroBatch.h"
#include "engine/vocabulary/Command.h"
#include "engine/vocabulary/Notification.h"
#include "proxy/programmer/PrxProgrammer.h"
#include "proxy/programmer/PrxProgrammerStream.h"

namespace {

// Copying the report keeps its indexes, so the request addresses the same change.
void Ask(const CMacro& address, int32_t command, CMacroBatch& requests)
{
    CMacro request = address;
    request.ClearValues();
    request.SetCommand(command);
    requests.Add(request);
}

} // namespace

CPrxProgrammerChange::CPrxProgrammerChange(CPrxProgrammerStream* stream)
    : CBaseChange(kUnknownAttribute), m_stream(stream)
{
}

void CPrxProgrammerChange::OnMacro(const CMacro& macro)
{
    CMacroBatch requests;
    HandleMacro(macro, requests);
    if (m_stream && m_stream->GetProgrammer())
        m_stream->GetProgrammer()->SendBatch(requests);
}

void CPrxProgrammerChange::HandleMacro(const CMacro& macro, CMacroBatch& requests)
{
    switch (macro.GetCommand()) {
    case ECommand::Notify: {
        const uint32_t notification = macro.GetValue().GetUnsigned();
        if (notification == NOTIFY_RELEASE)
            break;
        // A report of a new value alone needs one request; any other except a release may also
        // mean a new attribute and needs two.
        if (notification != NOTIFY_ARGUMENT)
            Ask(macro, ECommand::GetAttribute, requests);
        Ask(macro, ECommand::GetValue, requests);
        m_asking = true;
        break;
    }
    case ECommand::GetAttribute: {
        const uint32_t attribute = macro.GetValue().GetUnsigned();
        if (attribute != m_attribute) {
            m_attribute = attribute;
            Notify(NOTIFY_POSITION);
        }
        break;
    }
    case ECommand::GetValue:
        // The answer, or a report of a new value: either way the next
        // report asks again.
        m_asking = false;
        if (CArgument::Differs(macro.GetValue(), m_value)) {
            m_value = macro.GetValue();
            Notify(NOTIFY_ARGUMENT);
        }
        break;
    default:
        break;
    }
}
