#pragma once
#include "gui/widgets/AreaGroup.h"
#include "gui/windows/monitor/MonitorCells.h"

#include <cstdint>

class CProxyCue;
class CPrxUniverse;
class CPrxUniverseManager;

// The 512 levels the desk sends on one universe, as a grid of cells under
// the title "Universe" and the universe's number. A cell lights up when its
// level changes and fades back over 85 frames. While hidden the group
// observes no universe; the chosen index stays.
//
// User-interface thread only.
class CGroupMonitorChannels : public CAreaGroup
{
public:
    CGroupMonitorChannels(CArea2* parent, CProxyCue* hub);

    // Stores the index (titling the group with it) and shows the universe
    // at that position, none when there is none.
    void SetUniverseIndex(std::int32_t index);
    std::int32_t GetUniverseIndex() const { return m_index; }
    // Shows the universe and reloads every channel; nothing when it is
    // the one shown.
    void SetUniverse(CPrxUniverse* universe);
    CPrxUniverse* GetUniverse() const { return m_universe; }

    const CControlMonitor::SRecord& GetRecord(std::uint32_t channel) const { return m_records[channel]; }
    CControlMonitor* GetCell(std::uint32_t channel) const { return m_cells[channel]; }

    void OnNotify(CSubject* subject, std::uint32_t notification) override;
    void OnTick(double seconds) override;
    void OnVisibilityChanged() override;
    void Layout() override;

private:
    void SetIndexTitle();
    void Reload();
    void ChannelChanged(std::uint32_t channel);

    CPrxUniverseManager* m_manager = nullptr;
    CPrxUniverse* m_universe = nullptr;
    std::int32_t m_index = 0;
    monitor_cells::Records m_records{};
    monitor_cells::Cells m_cells{};
};
