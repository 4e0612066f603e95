/*
 * Turns grid cells into groups for the group dashboard. The grid window asks by cell; GroupOfCell
 * adds the dashboard's current page and looks the number up in the group manager, so selection
 * reads and writes follow the page shown. Without a hub or a matching group, reads give false and
 * writes do nothing.
 */
#include "gui/windows/groups/WindowGroupManager.h"

#include "gui/windows/operator/BlockGroup.h"
#include "proxy/ProxyStagorin.h"
#include "proxy/dashboards/PrxDashboardGrid.h"
#include "proxy/groups/PrxGroup.h"
#include "proxy/groups/PrxGroupManager.h"
#include "proxy/selection/PrxSelectionFixture.h"

#include <limits>

CWindowGroupManager::CWindowGroupManager(CArea2* parent, CProxyStagorin* hub)
    : CWindowGrid(parent, hub, hub ? hub->GetDashboardGroup() : nullptr, 1, 4)
    , m_fixtureSelection(hub ? hub->GetSelectionFixture() : nullptr)
    , m_groups(hub ? hub->GetGroupManager() : nullptr)
{
    SetName("CWindowGroupManager");
}

CPrxGroup* CWindowGroupManager::GroupOfCell(std::int32_t cell) const
{
    if (!m_groups || cell < 0)
        return nullptr;
    const std::int64_t page = GetSubject() ? std::int64_t(GetSubject()->GetPage()) : 0;
    // With 64 cells to a page, cell 5 on page 2 is group 133. The 64-bit sum cannot wrap before
    // the range check below.
    const std::int64_t number = std::int64_t(cell) + page * CBaseDashboardGrid::GetCellsPerPage();
    if (number > std::numeric_limits<std::int32_t>::max())
        return nullptr;
    return m_groups->GetGroup(std::int32_t(number));
}

bool CWindowGroupManager::IsCellSelected(std::int32_t cell)
{
    CPrxGroup* group = GroupOfCell(cell);
    return group && group->IsSelected();
}

void CWindowGroupManager::ClearSelection()
{
    if (m_fixtureSelection)
        m_fixtureSelection->Clear();
}

void CWindowGroupManager::SetCellSelected(std::int32_t cell, bool selected)
{
    if (CPrxGroup* group = GroupOfCell(cell))
        group->SetSelected(selected);
}

CBlock* CWindowGroupManager::CreateBlock(std::int32_t cell)
{
    return new CBlockGroup(this, GetHub(), cell);
}

void CWindowGroupManager::OnNotify(CSubject* subject, std::uint32_t notification)
{
    if (!subject)
        return;
    // The dashboard's own notifications go to the base grid, while any from the group manager
    // renews the blocks.
    if (subject == GetSubject()) {
        OnGridNotify(notification);
        return;
    }
    if (subject == m_groups)
        NotifyBlocks();
}

void CWindowGroupManager::OnVisibilityChanged()
{
    if (m_groups) {
        if (IsVisible()) {
            Observe(m_groups);
            // Changes made while hidden were not observed, so the blocks catch up here.
            NotifyBlocks();
        } else {
            Unobserve(m_groups);
        }
    }
    CWindowGrid::OnVisibilityChanged();
}
