#pragma once
#include "gui/windows/operator/WindowGrid.h"

class CPrxGroup;
class CPrxGroupManager;
class CPrxSelectionFixture;

// The grid window of the group dashboard: 64 group blocks per page and 4
// page buttons. Sweeping over blocks sets the selected marks of their
// groups; clearing the grid's selection clears the fixture selection. It
// stands in the operator view and as a page of the display area.
//
// User-interface thread only.
class CWindowGroupManager : public CWindowGrid
{
public:
    CWindowGroupManager(CArea2* parent, CProxyStagorin* hub);

    bool IsCellSelected(std::int32_t cell) override;
    void ClearSelection() override;
    void SetCellSelected(std::int32_t cell, bool selected) override;
    CBlock* CreateBlock(std::int32_t cell) override;
    void OnNotify(CSubject* subject, std::uint32_t notification) override;
    void OnVisibilityChanged() override;

    // The group of a cell on the dashboard's page; null without one.
    CPrxGroup* GroupOfCell(std::int32_t cell) const;

private:
    CPrxSelectionFixture* m_fixtureSelection;
    CPrxGroupManager* m_groups;
};
