#pragma once
#include "gui/windows/monitor/ViewMonitorItem.h"

class CPrxVessaManager;

// The serial lines the controllers received and sent, newest on top: the
// controller's address and the line. The two lists stand side by side.
//
// User-interface thread only.
class CViewMonitorRs232 : public CViewMonitorItem
{
public:
    CViewMonitorRs232(CArea2* parent, CProxyCue* hub);

    // Empties the shown histories here; the controllers keep nothing.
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
    CPrxVessaManager* m_vessas;
};
