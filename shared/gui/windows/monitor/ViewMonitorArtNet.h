#pragma once
#include "gui/windows/monitor/ViewMonitorItem.h"

class CGroupMonitorArtNetChannels;
class CGroupMonitorArtNetUniverses;
class CPrxArtNetManager;

// The "Art-Net" mode of the network monitor: the levels received on one
// port address, chosen with a universe and a sub-net chooser at the right.
// It has no lists to show, hide or clear.
//
// User-interface thread only.
class CViewMonitorArtNet : public CViewMonitorItem
{
public:
    CViewMonitorArtNet(CArea2* parent, CProxyCue* hub);

    void ShowInputs(bool) override {}
    void ShowOutputs(bool) override {}
    void Clear() override {}
    void RefreshCounts() override {}

    CGroupMonitorArtNetChannels* GetChannels() const { return m_channels; }
    CGroupMonitorArtNetUniverses* GetUniverseChooser() const { return m_universes; }
    CGroupMonitorArtNetUniverses* GetSubnetChooser() const { return m_subnets; }

    void Layout() override;

private:
    static void OnChosen(void* owner, CGroupMonitorArtNetUniverses* group);

    CPrxArtNetManager* m_artNet;
    CGroupMonitorArtNetChannels* m_channels;
    CGroupMonitorArtNetUniverses* m_universes;
    CGroupMonitorArtNetUniverses* m_subnets;
};
