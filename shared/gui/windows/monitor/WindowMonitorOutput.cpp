/*
 * Places the channel levels beside the universe list and ties them together: a choice in the list
 * comes back through OnUniverseChosen, which passes the selected index on to the channels.
 */
#include "gui/windows/monitor/WindowMonitorOutput.h"

#include "gui/windows/monitor/GroupMonitorChannels.h"
#include "gui/windows/monitor/GroupMonitorUniverses.h"

#include <algorithm>

namespace {

constexpr std::int32_t kListWidth = 200;
constexpr std::int32_t kListGap = 10;

} // namespace

CWindowMonitorOutput::CWindowMonitorOutput(CArea2* parent, CProxyCue* hub)
    : CArea2(parent, false)
    , m_channels(new CGroupMonitorChannels(this, hub))
    , m_universes(new CGroupMonitorUniverses(this, hub))
{
    SetName("CWindowMonitorOutput");
    SetBackgroundColour(CColourRgba(0, 0, 0, 255));
    AddChild(m_channels);
    AddChild(m_universes);
    m_universes->SetOnSelection(this, &CWindowMonitorOutput::OnUniverseChosen);
}

void CWindowMonitorOutput::OnUniverseChosen(void* owner, CGroupMonitorUniverses* group)
{
    // The cast is unchecked, so the owner registered with SetOnSelection must be a
    // CWindowMonitorOutput.
    static_cast<CWindowMonitorOutput*>(owner)->m_channels->SetUniverseIndex(group->GetSelected());
}

void CWindowMonitorOutput::Layout()
{
    const std::int32_t channelsWidth = std::max(0, GetWidth() - kListWidth);
    // The gap comes out of the list's share: at width 1000 the channels get 800, and the list
    // starts at 810 and is 190 wide.
    const std::int32_t listX = channelsWidth + kListGap;
    m_channels->SetRect(CRect(0, 0, channelsWidth, GetHeight()));
    m_universes->SetRect(CRect(listX, 0, std::max(0, GetWidth() - listX), GetHeight()));
}
