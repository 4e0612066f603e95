#pragma once
#include "gui/windows/monitor/ViewMonitorItem.h"

#include <memory>

class CPrxVessa;
class CPrxVessaManager;
class CWatchSet;

// The general-purpose inputs and outputs of the connected controllers: one
// row per controller that has ports of that direction, in the controller
// list's order, its address and model picture, then "On" (green) or "Off"
// for each of its ports. The two lists stand side by side.
//
// It follows the controller list and observes every controller in it, so a
// port that changes redraws its list at once.
//
// User-interface thread only.
class CViewMonitorGpio : public CViewMonitorItem
{
public:
    static constexpr std::uint32_t kPortColumns = 8;
    // Up to this width the port columns are titled by their number only.
    static constexpr std::int32_t kNarrowGrid = 400;

    CViewMonitorGpio(CArea2* parent, CProxyCue* hub);
    ~CViewMonitorGpio() override;

    void SetupInputGrid() override;
    void SetupOutputGrid() override;
    // The rows are the controllers with ports of each direction.
    void RefreshCounts() override;
    void GetHeaderText(CAreaGrid* grid, std::int32_t column, std::string& text) override;
    void GetCellText(CAreaGrid* grid, std::int32_t column, std::int32_t row, std::string& text, CColourRgba& colour,
                     bool& highlighted, std::vector<CQuorvixImage>& icons) override;

    // The controller a row shows: the row-th of those with input (or output)
    // ports; null when there is none.
    CPrxVessa* GetController(bool inputs, std::uint32_t row) const;
    // The controllers observed.
    const CWatchSet& GetWatchedControllers() const { return *m_controllers; }

    void OnNotify(CSubject* subject, std::uint32_t notification) override;
    void OnVisibilityChanged() override;
    void Layout() override;

private:
    std::uint32_t CountWithPorts(bool inputs) const;
    // Counts the rows again and observes exactly the list's controllers.
    void FollowList();

    CPrxVessaManager* m_vessas;
    std::unique_ptr<CWatchSet> m_controllers;
};
