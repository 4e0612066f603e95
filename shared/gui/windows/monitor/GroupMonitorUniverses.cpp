/*
 * Keeps the chosen universe index and the row of items that shows it. A press on an item enters
 * Select, which stores the index, updates the items' flags and then calls the owner. The options
 * and the universe manager are observed only while the group is visible.
 */
#include "gui/windows/monitor/GroupMonitorUniverses.h"

#include "gui/windows/monitor/GroupMonitorUniverseItem.h"
#include "gui/windows/monitor/MonitorCells.h"
#include "proxy/ProxyCue.h"
#include "proxy/options/PrxOptions.h"
#include "proxy/universes/PrxUniverseManager.h"

#include <vector>

CGroupMonitorUniverses::CGroupMonitorUniverses(CArea2* parent, CProxyCue* hub)
    : CAreaGroup(parent)
    , m_options(hub ? hub->GetOptions() : nullptr)
    , m_manager(hub ? hub->GetUniverseManager() : nullptr)
{
    SetName("CGroupMonitorUniverses");
    for (std::int32_t index = 0; index < kUniverseCount; ++index) {
        auto* item = new CGroupMonitorUniverseItem(this, index);
        AddChild(item);
        m_items[std::size_t(index)] = item;
    }
    SetTitle("Universes", false);
    // Must follow the loop above, since RefreshFlags goes through every item pointer; it lights
    // index 0, the initial choice, without calling the owner.
    RefreshFlags();
}

CGroupMonitorUniverseItem* CGroupMonitorUniverses::GetItem(std::int32_t index) const
{
    return index >= 0 && index < kUniverseCount ? m_items[std::size_t(index)] : nullptr;
}

void CGroupMonitorUniverses::Select(std::int32_t index)
{
    if (index == m_selected || index < 0 || index >= kUniverseCount)
        return;
    m_selected = index;
    // The flags are set before the callback, so an owner that looks at the items or at GetSelected
    // already finds the new choice.
    RefreshFlags();
    if (m_callback)
        m_callback(m_owner, this);
}

void CGroupMonitorUniverses::RefreshFlags()
{
    for (CGroupMonitorUniverseItem* item : m_items)
        item->SetSelected(item->GetIndex() == m_selected);
}

void CGroupMonitorUniverses::OnNotify(CSubject* subject, std::uint32_t)
{
    if (subject && subject == static_cast<CSubject*>(m_options))
        SetTitle("Universes", false);
}

void CGroupMonitorUniverses::OnVisibilityChanged()
{
    if (IsVisible()) {
        // Both pointers are null when the group was made without a hub, so each is tested here and
        // again when the observation ends.
        if (m_options)
            Observe(m_options);
        if (m_manager)
            Observe(m_manager);
        SetTitle("Universes", false);
        RefreshFlags();
        return;
    }
    if (m_options)
        Unobserve(m_options);
    if (m_manager)
        Unobserve(m_manager);
}

void CGroupMonitorUniverses::Layout()
{
    CAreaGroup::Layout();
    // Rounding up gives an odd count a row for its last item: 70 items take 35 rows, 71 would take
    // 36.
    monitor_cells::PlaceInGrid(std::vector<CArea2*>(m_items.begin(), m_items.end()), GetContentRect(), 2,
                               (kUniverseCount + 1) / 2);
}
