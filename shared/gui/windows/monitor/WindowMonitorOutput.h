#pragma once
#include "gui/Area2.h"

class CGroupMonitorChannels;
class CGroupMonitorUniverses;
class CProxyCue;

// The display page "Output": the levels the desk sends on the chosen
// universe, with the list of universes to choose from at its right.
//
// User-interface thread only.
class CWindowMonitorOutput : public CArea2
{
public:
    CWindowMonitorOutput(CArea2* parent, CProxyCue* hub);

    CGroupMonitorChannels* GetChannels() const { return m_channels; }
    CGroupMonitorUniverses* GetUniverses() const { return m_universes; }

    void Layout() override;

private:
    static void OnUniverseChosen(void* owner, CGroupMonitorUniverses* group);

    CGroupMonitorChannels* m_channels;
    CGroupMonitorUniverses* m_universes;
};
