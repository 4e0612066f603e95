/*
 * Follows one universe at a time and keeps a record per channel that the cells draw from. Every
 * change of universe goes through SetUniverse, which moves the observation and reloads the
 * records, whether it comes from an index, a release or a change of visibility. Single level
 * changes arrive as notifications, light their cell at once and wake the ticks that fade it.
 */
#include "gui/windows/monitor/GroupMonitorChannels.h"

#include "engine/vocabulary/Notification.h"
#include "proxy/ProxyCue.h"
#include "proxy/universes/PrxUniverse.h"
#include "proxy/universes/PrxUniverseManager.h"

#include <string>

CGroupMonitorChannels::CGroupMonitorChannels(CArea2* parent, CProxyCue* hub)
    : CAreaGroup(parent)
    , m_manager(hub ? hub->GetUniverseManager() : nullptr)
{
    SetName("CGroupMonitorChannels");
    monitor_cells::MakeCells(*this, m_records, m_cells);
    SetIndexTitle();
    RestFromTicks();
}

void CGroupMonitorChannels::SetIndexTitle()
{
    SetTitle("Universe " + std::to_string(m_index + 1), false);
}

void CGroupMonitorChannels::SetUniverseIndex(std::int32_t index)
{
    if (index != m_index) {
        m_index = index;
        SetIndexTitle();
    }
    CPrxUniverse* universe = nullptr;
    // An index past the last universe gives none, so with 3 universes index 3 shows zeros; the
    // index is kept and looked up again when the group is next shown.
    if (m_manager && index >= 0 && std::uint32_t(index) < m_manager->GetCount())
        universe = m_manager->GetUniverse(index);
    SetUniverse(universe);
}

void CGroupMonitorChannels::SetUniverse(CPrxUniverse* universe)
{
    if (universe == m_universe)
        return;
    if (m_universe)
        Unobserve(m_universe);
    m_universe = universe;
    if (m_universe)
        Observe(m_universe);
    // Reload reads through m_universe, so it has to come after the pointer is replaced; with no
    // universe it sets every level to 0.
    SetIndexTitle();
    Reload();
}

void CGroupMonitorChannels::Reload()
{
    for (std::uint32_t channel = 0; channel < monitor_cells::kChannelCount; ++channel) {
        CControlMonitor::SRecord& record = m_records[channel];
        record.highlight = 0;
        record.level = m_universe ? m_universe->GetLevel(channel) : 0;
        m_cells[channel]->SetRecord(record);
    }
}

void CGroupMonitorChannels::ChannelChanged(std::uint32_t channel)
{
    if (channel >= monitor_cells::kChannelCount || !m_universe)
        return;
    // The mirror reports every channel of a level report, changed or not:
    // only a level that differs from the record lights its cell.
    const std::uint8_t level = m_universe->GetLevel(channel);
    CControlMonitor::SRecord& record = m_records[channel];
    if (level == record.level)
        return;
    record.level = level;
    record.highlight = 255;
    m_cells[channel]->SetRecord(record);
    WakeTicks();
}

void CGroupMonitorChannels::OnNotify(CSubject* subject, std::uint32_t notification)
{
    if (!subject || subject != m_universe)
        return;
    if (notification == NOTIFY_RELEASE) {
        // SetUniverse drops both the observation and the pointer, so no level is read from the
        // released universe.
        SetUniverse(nullptr);
        return;
    }
    // The channel is carried in the code itself: kNotifyLevel + 7 means channel 7. Codes too high
    // for a channel are dropped by ChannelChanged.
    if (notification >= CPrxUniverse::kNotifyLevel)
        ChannelChanged(notification - CPrxUniverse::kNotifyLevel);
}

void CGroupMonitorChannels::OnTick(double)
{
    if (!monitor_cells::FadeAndShow(m_records, m_cells))
        RestFromTicks();
}

void CGroupMonitorChannels::OnVisibilityChanged()
{
    if (IsVisible())
        SetUniverseIndex(m_index);
    else
        SetUniverse(nullptr);
}

void CGroupMonitorChannels::Layout()
{
    CAreaGroup::Layout();
    monitor_cells::PlaceCells(m_cells, GetContentRect());
}
