/*
 * Keeps one member's label current by asking for it: a notification makes OnMacro send a GetLabel
 * request through the group, and the GetLabel macro that comes in later carries the text to store
 * and announce.
 */
#include "proxy/groups/PrxGroupMember.h"

#include "engine/Macro.h"
#include "engine/MacroBatch.h"
#include "engine/vocabulary/Command.h"
#include "engine/vocabulary/Notification.h"
#include "proxy/groups/PrxGroup.h"

int32_t CPrxGroupMember::GetIndex() const
{
    return m_group ? m_group->IndexOfMember(this) : -1;
}

void CPrxGroupMember::OnMacro(const CMacro& macro)
{
    switch (macro.GetCommand()) {
    case ECommand::Notify: {
        const uint32_t number = macro.GetValue().GetUnsigned();
        if (number == NOTIFY_MODIFIED)
            return;
        // Handled ahead of the group check, so observers hear of the release even when the member
        // has no group.
        if (number == NOTIFY_RELEASE) {
            Notify(NOTIFY_RELEASE);
            return;
        }
        if (!m_group)
            return;
        // The copy keeps the object type and indexes, so the request names the same member; the
        // notification number is cleared from it.
        CMacro request = macro;
        request.ClearValues();
        request.SetCommand(ECommand::GetLabel);
        CMacroBatch batch;
        batch.Add(request);
        m_group->Send(batch);
        return;
    }
    case ECommand::GetLabel: {
        const std::string label = macro.GetValue().GetString();
        if (label != m_label) {
            // Stored before Notify, so an observer that calls GetLabel in response reads the new
            // text.
            m_label = label;
            Notify(NOTIFY_LABEL);
        }
        return;
    }
    default:
        return;
    }
}
