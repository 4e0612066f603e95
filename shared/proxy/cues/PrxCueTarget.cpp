/*
 * Mirrors one target of a cuelist, whose digest covers just its label. A notification or a
 * differing digest makes it request the label through the cuelist, and the answer replaces the
 * cached one and tells the observers. SetLabel only sends a batch; the cached label waits for the
 * engine's answer.
 */
#include "proxy/cues/PrxCueTarget.h"

#include "engine/Macro.h"
#include "engine/MacroBatch.h"
#include "engine/vocabulary/Command.h"
#include "engine/vocabulary/Notification.h"
#include "engine/vocabulary/ObjectType.h"
#include "proxy/cues/PrxCuelist.h"
#include "utils/digest/DigestBuilder.h"

CPrxCueTarget::CPrxCueTarget(CPrxCuelist* cuelist) : m_cuelist(cuelist)
{
}

CPrxCueTarget::~CPrxCueTarget() = default;

int32_t CPrxCueTarget::GetIndex() const
{
    return m_cuelist ? m_cuelist->IndexOfTarget(this) : -1;
}

void CPrxCueTarget::Invalidate()
{
    // A target already stale has told its cuelist before, so the call stops here.
    if (m_stale)
        return;
    m_stale = true;
    if (m_cuelist)
        m_cuelist->Invalidate();
}

CDigest CPrxCueTarget::ComputeDigest()
{
    CDigestBuilder builder;
    builder.AddString(m_label);
    return builder.GetDigest();
}

CMacro CPrxCueTarget::MakeMacro(int32_t command) const
{
    CMacro macro(EObjectType::CueTarget, command);
    macro.SetIndex0(m_cuelist ? m_cuelist->GetIndex() : -1);
    macro.SetIndex1(GetIndex());
    return macro;
}

void CPrxCueTarget::OnMacro(const CMacro& macro)
{
    const CArgument value = macro.GetValue();
    switch (macro.GetCommand()) {
    case ECommand::Notify:
        if (value.GetUnsigned() != NOTIFY_MODIFIED && value.GetUnsigned() != NOTIFY_RELEASE && m_cuelist) {
            // Copying the macro keeps the target's address; only the command changes and the
            // values go.
            CMacro request = macro;
            request.ClearValues();
            request.SetCommand(ECommand::GetLabel);
            CMacroBatch batch;
            batch.Add(request);
            m_cuelist->Send(batch);
        }
        break;
    case ECommand::GetLabel:
        if (value.GetString() != m_label) {
            m_label = value.GetString();
            Notify(NOTIFY_LABEL);
        }
        break;
    case ECommand::ccDigest:
        if (!value.GetDigest().Equals(GetDigest())) {
            // Handled as if the engine had sent a notification, so both cases share one request.
            // The nested call takes the Notify branch and goes no deeper.
            CMacro again = macro;
            again.SetCommand(ECommand::Notify);
            again.SetValue(CArgument::CArgumentOfUnsigned(NOTIFY_UNKNOWN));
            OnMacro(again);
        }
        break;
    default:
        break;
    }
}

void CPrxCueTarget::SetLabel(const std::string& label)
{
    if (!m_cuelist)
        return;
    CMacro forward = MakeMacro(ECommand::SetLabel);
    // Copied before the value is set, so both macros address the same target; the undo carries the
    // label as last heard from the engine.
    CMacro undo = forward;
    forward.SetValue(CArgument::CArgumentOfString(label));
    undo.SetValue(CArgument::CArgumentOfString(m_label));
    CMacroBatch batch;
    batch.Add(forward);
    batch.AddUndo(undo);
    m_cuelist->Send(batch);
}
