/*
 * Draws one universe's number and passes a press on to the group's Select, which decides the
 * choice and sets the item's flag in return.
 */
#include "gui/windows/monitor/GroupMonitorUniverseItem.h"

#include "gui/windows/monitor/GroupMonitorUniverses.h"
#include "gui/windows/monitor/MonitorCells.h"

CGroupMonitorUniverseItem::CGroupMonitorUniverseItem(CGroupMonitorUniverses* parent, std::int32_t index)
    : CArea2(parent, true)
    , m_group(parent)
    , m_index(index)
{
    SetName("CGroupMonitorUniverseItem");
}

void CGroupMonitorUniverseItem::SetSelected(bool selected)
{
    // RefreshFlags calls this on every item, so unchanged ones must return without a redraw.
    if (selected == m_selected)
        return;
    m_selected = selected;
    Invalidate();
}

void CGroupMonitorUniverseItem::OnPointerDown(const CPoint&, int, bool& handled)
{
    handled = true;
    if (m_group)
        m_group->Select(m_index);
}

void CGroupMonitorUniverseItem::Draw(CBaseImage& view)
{
    monitor_cells::DrawChooserNumber(*this, view, std::uint32_t(m_index + 1), m_selected);
}
