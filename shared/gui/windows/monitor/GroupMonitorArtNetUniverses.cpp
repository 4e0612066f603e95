/*
 * Holds the chosen value and spreads it to the sixteen items, whose presses come back through
 * Select.
 */
#include "gui/windows/monitor/GroupMonitorArtNetUniverses.h"

#include "gui/windows/monitor/GroupMonitorArtNetUniverseItem.h"
#include "gui/windows/monitor/MonitorCells.h"

#include <vector>

CGroupMonitorArtNetUniverses::CGroupMonitorArtNetUniverses(CArea2* parent) : CAreaGroup(parent)
{
    SetName("CGroupMonitorArtNetUniverses");
    for (std::uint32_t value = 0; value < kValueCount; ++value) {
        auto* item = new CGroupMonitorArtNetUniverseItem(this, value);
        item->SetSelected(value == m_selected);
        AddChild(item);
        m_items[value] = item;
    }
    SetTitle("Universes", false);
}

CGroupMonitorArtNetUniverseItem* CGroupMonitorArtNetUniverses::GetItem(std::uint32_t value) const
{
    return value < kValueCount ? m_items[value] : nullptr;
}

void CGroupMonitorArtNetUniverses::Select(std::uint32_t value)
{
    if (value == m_selected || value >= kValueCount)
        return;
    m_selected = value;
    // The new value is already stored, so the owner can read it with GetSelected during the call,
    // while the items still show the former choice.
    if (m_callback)
        m_callback(m_owner, this);
    for (CGroupMonitorArtNetUniverseItem* item : m_items)
        item->SetSelected(item->GetValue() == m_selected);
}

void CGroupMonitorArtNetUniverses::Layout()
{
    CAreaGroup::Layout();
    // The grid fills row by row: value 5 lands in column 1 of row 2, so even values stand on the
    // left and odd ones on the right.
    monitor_cells::PlaceInGrid(std::vector<CArea2*>(m_items.begin(), m_items.end()), GetContentRect(), 2,
                               kValueCount / 2);
}
