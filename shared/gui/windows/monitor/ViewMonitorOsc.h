#pragma once
#include "gui/windows/monitor/ViewMonitorItem.h"

class CPrxOscManager;

// The OSC messages the desk received and sent, newest on top: time, peer,
// OSC address, the kind of the argument and its value. The two lists stand
// one above the other.
//
// User-interface thread only.
class CViewMonitorOsc : public CViewMonitorItem
{
public:
    CViewMonitorOsc(CArea2* parent, CProxyCue* hub);

    void Clear() override;
    int GetLayoutKind() const override { return 0; }
    void SetupInputGrid() override;
    void SetupOutputGrid() override;
    void RefreshCounts() override;
    void GetHeaderText(CAreaGrid* grid, std::int32_t column, std::string& text) override;
    void GetCellText(CAreaGrid* grid, std::int32_t column, std::int32_t row, std::string& text, CColourRgba& colour,
                     bool& highlighted, std::vector<CQuorvixImage>& icons) override;

    void OnNotify(CSubject* subject, std::uint32_t notification) override;
    void Layout() override;

private:
    CPrxOscManager* m_osc;
};
