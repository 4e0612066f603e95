/*
 * Splits the area between a channel group and two choosers, and turns a choice in either chooser
 * into one universe number for the Art-Net manager. Both choosers report to the same static
 * callback, which gets the item back through its owner pointer and reads both selections afresh.
 * Without a hub there is no manager, and a choice then changes nothing.
 */
#include "gui/windows/monitor/ViewMonitorArtNet.h"

#include "gui/windows/monitor/GroupMonitorArtNetChannels.h"
#include "gui/windows/monitor/GroupMonitorArtNetUniverses.h"
#include "proxy/ProxyCue.h"
#include "proxy/network/PrxArtNetManager.h"

#include <algorithm>

namespace {

constexpr std::int32_t kChooserWidth = 100;

} // namespace

CViewMonitorArtNet::CViewMonitorArtNet(CArea2* parent, CProxyCue* hub)
    : CViewMonitorItem(parent, hub)
    , m_artNet(hub ? hub->GetArtNetManager() : nullptr)
    , m_channels(new CGroupMonitorArtNetChannels(this, hub))
    , m_universes(new CGroupMonitorArtNetUniverses(this))
    , m_subnets(new CGroupMonitorArtNetUniverses(this))
{
    SetName("CViewMonitorArtNet");
    m_subnets->SetTitle("Subnets", false);
    AddChild(m_channels);
    AddChild(m_universes);
    AddChild(m_subnets);
    m_universes->SetOnSelection(this, &CViewMonitorArtNet::OnChosen);
    m_subnets->SetOnSelection(this, &CViewMonitorArtNet::OnChosen);
}

void CViewMonitorArtNet::OnChosen(void* owner, CGroupMonitorArtNetUniverses*)
{
    auto* item = static_cast<CViewMonitorArtNet*>(owner);
    // Universe 3 in sub-net 2 selects 3 + 16 * 2 = 35.
    if (item->m_artNet)
        item->m_artNet->SetSelectedUniverse(
            std::int32_t(item->m_universes->GetSelected() + 16 * item->m_subnets->GetSelected()));
}

void CViewMonitorArtNet::Layout()
{
    const std::int32_t w = GetWidth();
    const std::int32_t h = std::max(0, GetHeight());
    const std::int32_t channelsWidth = std::max(0, w - kChooserWidth);
    m_channels->SetRect(CRect(0, 0, channelsWidth, h));
    m_universes->SetRect(CRect(channelsWidth, 0, std::max(0, w - channelsWidth), h / 2));
    // An odd height leaves its spare pixel to the sub-nets: 101 splits into 50 and 51.
    m_subnets->SetRect(CRect(channelsWidth, h / 2, std::max(0, w - channelsWidth), h - h / 2));
}
