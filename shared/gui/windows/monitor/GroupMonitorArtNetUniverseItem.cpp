/*
 * Passes a press on to the group's Select and draws the value; the item never lights itself but
 * waits for the group to call SetSelected, so the choice is decided in one place.
 */
#include "gui/windows/monitor/GroupMonitorArtNetUniverseItem.h"

#include "gui/windows/monitor/GroupMonitorArtNetUniverses.h"
#include "gui/windows/monitor/MonitorCells.h"

CGroupMonitorArtNetUniverseItem::CGroupMonitorArtNetUniverseItem(CGroupMonitorArtNetUniverses* parent,
                                                                 std::uint32_t value)
    : CArea2(parent, true)
    , m_group(parent)
    , m_value(value)
{
    SetName("CGroupMonitorArtNetUniverseItem");
}

void CGroupMonitorArtNetUniverseItem::SetSelected(bool selected)
{
    // The group sets the flag on all its items after a choice, and this test limits the redraw to
    // those that change.
    if (selected == m_selected)
        return;
    m_selected = selected;
    Invalidate();
}

void CGroupMonitorArtNetUniverseItem::OnPointerDown(const CPoint&, int, bool& handled)
{
    handled = true;
    if (m_group)
        m_group->Select(m_value);
}

void CGroupMonitorArtNetUniverseItem::Draw(CBaseImage& view)
{
    monitor_cells::DrawChooserNumber(*this, view, m_value, m_selected);
}
