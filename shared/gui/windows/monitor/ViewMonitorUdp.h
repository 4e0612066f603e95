#pragma once
#include "gui/windows/monitor/ViewMonitorItem.h"

class CPrxUdpManager;

// The plain-UDP texts the desk received and sent, newest on top: time,
// sender or receiver, and the text. The two lists stand side by side.
//
// User-interface thread only.
class CViewMonitorUdp : public CViewMonitorItem
{
public:
    CViewMonitorUdp(CArea2* parent, CProxyCue* hub);

    // Asks the engine to empty both lists, whichever are shown.
    void Clear() override;
    void SetupInputGrid() override;
    void SetupOutputGrid() override;
    void RefreshCounts() override;
    void GetHeaderText(CAreaGrid* grid, std::int32_t column, std::string& text) override;
    void GetCellText(CAreaGrid* grid, std::int32_t column, std::int32_t row, std::string& text, CColourRgba& colour,
                     bool& highlighted, std::vector<CQuorvixImage>& icons) override;

    void OnNotify(CSubject* subject, std::uint32_t notification) override;
    void Layout() override;

private:
    CPrxUdpManager* m_udp;
};
