/*
 * Keeps one change's attribute and value in step with the engine. A notification becomes requests
 * that go up through the stream proxy, and the answers come back through OnMacro, which stores
 * them and tells observers when they differ from what was held. An edit takes the same way up and
 * leaves the stored value alone.
 */
#include "proxy/palettes/PrxPaletteChange.h"

#include "engine/Macro.h"
#include "engine/MacroBatch.h"
#include "engine/vocabulary/Command.h"
#include "engine/vocabulary/Notification.h"
#include "engine/vocabulary/ObjectType.h"
#include "proxy/Requests.h"
#include "proxy/palettes/PrxPalette.h"
#include "proxy/palettes/PrxPaletteStream.h"

CPrxPaletteChange::CPrxPaletteChange(CPrxPaletteStream* stream)
    : CBaseChange(kNoAttribute)
    , m_stream(stream)
{
}

CPrxPaletteChange::~CPrxPaletteChange() = default;

int32_t CPrxPaletteChange::GetIndex() const
{
    // Searched by address at each call, so the position stays right after the stream has dropped
    // changes from its front.
    return m_stream ? m_stream->IndexOf(this) : -1;
}

void CPrxPaletteChange::OnMacro(const CMacro& macro)
{
    CMacroBatch requests;
    switch (macro.GetCommand()) {
    case ECommand::Notify:
        requests = RequestsForNotification(macro, macro.GetValue().GetUnsigned(),
                                           {{NOTIFY_ARGUMENT, ECommand::GetArgument},
                                            {NOTIFY_POSITION, ECommand::GetAttribute}},
                                           {ECommand::GetAttribute, ECommand::GetArgument});
        break;
    case ECommand::GetAttribute: {
        const uint32_t attribute = macro.GetValue().GetUnsigned();
        if (attribute != m_attribute) {
            m_attribute = attribute;
            Notify(NOTIFY_POSITION);
            // The attribute lists of the stream and the palette are derived from m_attribute, so
            // both have to learn that it changed.
            if (m_stream)
                m_stream->InvalidateAttributes();
        }
        break;
    }
    case ECommand::GetArgument: {
        const CArgument value = macro.GetValue();
        if (CArgument::Differs(value, m_value)) {
            m_value = value;
            Notify(NOTIFY_ARGUMENT);
        }
        break;
    }
    default:
        break;
    }
    // An answer leaves the batch empty, so it sets off no further requests.
    if (m_stream && requests.GetCount() > 0)
        m_stream->Send(requests);
}

void CPrxPaletteChange::SetArgument(const CArgument& value)
{
    if (!m_stream || !CArgument::Differs(value, m_value))
        return;
    CMacro forward(EObjectType::PaletteChange, ECommand::ccSetArgument);
    forward.SetIndex0(m_stream->GetPaletteIndex());
    forward.SetIndex1(m_stream->GetIndex());
    forward.SetIndex2(GetIndex());
    // Copied while the macro has its address but no value yet, so both name the same change: with
    // 10 stored and 20 asked for, forward carries 20 and undo 10.
    CMacro undo = forward;
    forward.SetValue(value);
    undo.SetValue(m_value);
    CMacroBatch batch;
    batch.Add(forward);
    batch.AddUndo(undo);
    m_stream->Send(batch);
}
