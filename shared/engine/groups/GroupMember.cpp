/*
 * Answers label and digest requests for one group member and reports its changes under the group's
 * index and the member's position. A new label comes from a macro or from the linked fixture; both
 * go through SetLabel, which notifies only when the text differs.
 */
#include "engine/groups/GroupMember.h"

#include "engine/Macro.h"
#include "engine/MacroBatch.h"
#include "engine/fixtures/FixtureSub.h"
#include "engine/groups/Group.h"
#include "engine/selection/FixtureLookup.h"
#include "engine/vocabulary/Command.h"
#include "engine/vocabulary/Notification.h"
#include "engine/vocabulary/ObjectType.h"

CGroupMember::CGroupMember(CGroup* group, CFixtureLookup* fixtures)
    : CEnginePart(group, EObjectType::GroupMember), m_group(group), m_fixtures(fixtures)
{
}

CGroupMember::~CGroupMember()
{
    // This asks the group for the member's position, so the group must still exist when a member
    // is deleted.
    Notify(NOTIFY_RELEASE);
}

void CGroupMember::OnMacro(const CMacro& macro)
{
    // The copy keeps the request's indexes, while its values are dropped to make room for the
    // answer.
    CMacro reply = macro;
    reply.ClearValues();
    switch (macro.GetCommand()) {
    case ECommand::GetLabel:
        reply.SetValue(CArgument::CArgumentOfString(m_label));
        break;
    case ECommand::SetLabel:
        SetLabel(macro.GetValue().GetString());
        return;
    case ECommand::ccDigest:
        reply.SetValue(CArgument::CArgumentOfDigest(GetDigest()));
        break;
    default:
        return;
    }
    CMacroBatch batch;
    batch.Add(reply);
    SendBatch(batch);
}

void CGroupMember::SetLabel(const std::string& label)
{
    if (label == m_label)
        return;
    m_label = label;
    Notify(NOTIFY_LABEL);
}

void CGroupMember::Resolve()
{
    if (m_fixture)
        SetLabel(m_fixture->GetLabel());
    else if (m_fixtures)
        m_fixture = m_fixtures->FindByLabel(m_label);
    // Sent on every call, even when neither label nor link changed.
    Notify(NOTIFY_UNKNOWN);
}

void CGroupMember::Notify(uint32_t number)
{
    CMacro macro(EObjectType::GroupMember, ECommand::Notify);
    macro.SetIndex0(m_group ? m_group->GetIndex() : -1);
    macro.SetIndex1(m_group ? m_group->IndexOfMember(this) : -1);
    macro.SetValue(CArgument::CArgumentOfUnsigned(number));
    CEnginePart::Notify(macro);
}
