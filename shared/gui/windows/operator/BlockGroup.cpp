/*
 * Shows the members of one dashboard group as a row of child tiles kept in step with the group.
 * Refresh turns the cell's number into a group, SetGroup moves the observation to it, and
 * RebuildMembers matches the children to its members. Hiding the block drops the group, so a later
 * Refresh has to look it up again.
 */
#include "gui/windows/operator/BlockGroup.h"

#include "engine/vocabulary/Notification.h"
#include "gui/windows/operator/BlockMember.h"
#include "proxy/ProxyStagorin.h"
#include "proxy/groups/PrxGroup.h"
#include "proxy/groups/PrxGroupManager.h"

#include <limits>

CBlockGroup::CBlockGroup(CArea2* parent, CProxyStagorin* hub, std::int32_t cell)
    : CBlock(parent, hub, cell, CColourRgba(87, 253, 233, 255), "Group", hub ? hub->GetDashboardGroup() : nullptr)
    , m_groups(hub ? hub->GetGroupManager() : nullptr)
{
    SetName("CBlockGroup");
}

void CBlockGroup::Refresh()
{
    const std::int64_t number = GetNumber();
    CPrxGroup* group = nullptr;
    // The number has 64 bits and the manager takes 32. A larger one leaves the group null, which
    // empties the block, instead of being cut down to the number of another group.
    if (m_groups && number <= std::numeric_limits<std::int32_t>::max())
        group = m_groups->GetGroup(std::int32_t(number));
    SetGroup(group);
}

void CBlockGroup::SetGroup(CPrxGroup* group)
{
    if (group == m_group)
        return;
    if (m_group)
        Unobserve(m_group);
    m_group = group;
    if (m_group)
        Observe(m_group);
    RebuildMembers();
}

void CBlockGroup::OnVisibilityChanged()
{
    if (IsVisible()) {
        if (m_group)
            Observe(m_group);
    } else {
        SetGroup(nullptr);
    }
    CBlock::OnVisibilityChanged();
}

void CBlockGroup::OnNotify(CSubject* subject, std::uint32_t notification)
{
    CBlock::OnNotify(subject, notification);
    if (!subject || subject != m_group)
        return;
    if (notification == NOTIFY_UNKNOWN || notification == NOTIFY_LIST || notification == NOTIFY_LABEL)
        RebuildMembers();
    else if (notification == NOTIFY_RELEASE)
        SetGroup(nullptr);
}

// Reuses the existing tiles and adds or deletes only the difference. Going from 5 members to 3
// deletes the last two, rebinds the other three and lays out once; an equal count needs no layout.
// The cast below relies on every child being a CBlockMember.
void CBlockGroup::RebuildMembers()
{
    const int before = GetChildCount();
    const int members = m_group ? int(std::min<std::uint32_t>(m_group->GetCount(), kMaxMembers)) : 0;
    if (members == 0) {
        if (before > 0) {
            DeleteChildren();
            Layout();
        }
        return;
    }
    while (GetChildCount() > members)
        DeleteChild(GetChild(GetChildCount() - 1));
    while (GetChildCount() < members)
        AddChild(new CBlockMember(this, m_hub));
    for (int i = 0; i < members; ++i)
        static_cast<CBlockMember*>(GetChild(i))->SetMember(m_group->GetMember(i));
    if (GetChildCount() != before)
        Layout();
}
