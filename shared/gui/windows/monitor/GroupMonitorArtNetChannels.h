#pragma once
#include "gui/widgets/AreaGroup.h"
#include "gui/windows/monitor/MonitorCells.h"

#include <cstdint>

class CProxyCue;
class CPrxArtNetManager;

// The 512 levels last received over Art-Net on the monitored port address,
// as a grid of cells titled with its sub-net and universe. A cell lights up
// when its level changes and fades back over 85 frames.
//
// User-interface thread only.
class CGroupMonitorArtNetChannels : public CAreaGroup
{
public:
    CGroupMonitorArtNetChannels(CArea2* parent, CProxyCue* hub);

    const CControlMonitor::SRecord& GetRecord(std::uint32_t channel) const { return m_records[channel]; }
    CControlMonitor* GetCell(std::uint32_t channel) const { return m_cells[channel]; }

    void OnNotify(CSubject* subject, std::uint32_t notification) override;
    void OnTick(double seconds) override;
    void OnVisibilityChanged() override;
    void Layout() override;

private:
    void SetPortTitle();
    void Reload();
    void TakeLevels();

    CPrxArtNetManager* m_artNet = nullptr;
    monitor_cells::Records m_records{};
    monitor_cells::Cells m_cells{};
};
