/*
 * Copies the received Art-Net levels into one record per channel and passes those records on to
 * the cells that draw them. While visible the group observes the manager: a reception compares the
 * levels with the records, and a newly selected port address reloads them. Changed levels reach
 * their cells on the next tick, and the group gives up its ticks once no highlight is left.
 */
#include "gui/windows/monitor/GroupMonitorArtNetChannels.h"

#include "engine/network/ArtNetPortAddress.h"
#include "engine/vocabulary/Notification.h"
#include "proxy/ProxyCue.h"
#include "proxy/network/PrxArtNetManager.h"

CGroupMonitorArtNetChannels::CGroupMonitorArtNetChannels(CArea2* parent, CProxyCue* hub)
    : CAreaGroup(parent)
    , m_artNet(hub ? hub->GetArtNetManager() : nullptr)
{
    SetName("CGroupMonitorArtNetChannels");
    // The cells must exist before Reload, which goes through each pointer without a null check.
    monitor_cells::MakeCells(*this, m_records, m_cells);
    SetPortTitle();
    Reload();
    RestFromTicks();
}

void CGroupMonitorArtNetChannels::SetPortTitle()
{
    const std::int32_t port = m_artNet ? m_artNet->GetSelectedUniverse() : 0;
    SetTitle(ArtNetPortAddressToText(std::uint16_t(port), true), false);
}

void CGroupMonitorArtNetChannels::Reload()
{
    const std::int32_t port = m_artNet ? m_artNet->GetSelectedUniverse() : -1;
    for (std::uint32_t channel = 0; channel < monitor_cells::kChannelCount; ++channel) {
        CControlMonitor::SRecord& record = m_records[channel];
        // A highlight of 0 keeps a change of port address from lighting the cells as if their
        // levels had just changed.
        record.highlight = 0;
        record.level = m_artNet ? m_artNet->GetLevel(channel) : 0;
        record.source = port;
        m_cells[channel]->SetRecord(record);
    }
}

// Needs a manager: OnNotify calls this only after matching a non-null subject to m_artNet.
void CGroupMonitorArtNetChannels::TakeLevels()
{
    bool lit = false;
    for (std::uint32_t channel = 0; channel < monitor_cells::kChannelCount; ++channel) {
        const std::uint8_t level = m_artNet->GetLevel(channel);
        CControlMonitor::SRecord& record = m_records[channel];
        if (level == record.level)
            continue;
        record.level = level;
        // FadeAndShow takes its step before it updates the cell, so the first highlight a cell
        // shows is 252, not 255.
        record.highlight = 255;
        lit = true;
    }
    // The cells show the new levels at the next tick.
    if (lit)
        WakeTicks();
}

void CGroupMonitorArtNetChannels::OnNotify(CSubject* subject, std::uint32_t notification)
{
    if (!subject || subject != static_cast<CSubject*>(m_artNet))
        return;
    // With the pointer null, no later subject matches and OnVisibilityChanged returns before it
    // touches the manager.
    if (notification == NOTIFY_RELEASE) {
        Unobserve(subject);
        m_artNet = nullptr;
    } else if (notification == CPrxArtNetManager::kNotifyReceived) {
        TakeLevels();
    } else if (notification == CPrxArtNetManager::kNotifySelected) {
        SetPortTitle();
        Reload();
    }
}

void CGroupMonitorArtNetChannels::OnTick(double)
{
    // A level that just changed reaches its cell here, with the lit ones.
    if (!monitor_cells::FadeAndShow(m_records, m_cells))
        RestFromTicks();
}

void CGroupMonitorArtNetChannels::OnVisibilityChanged()
{
    if (!m_artNet)
        return;
    if (IsVisible()) {
        Observe(m_artNet);
        SetPortTitle();
    } else {
        Unobserve(m_artNet);
    }
}

void CGroupMonitorArtNetChannels::Layout()
{
    CAreaGroup::Layout();
    monitor_cells::PlaceCells(m_cells, GetContentRect());
}
