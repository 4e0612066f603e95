#pragma once
#include "gui/windows/operator/GridQueryDialogs.h"

// The desk's query dialogs for the grid windows: the record-method dialog
// in the window's record kind (0 fixture view, 1 group manager, 2 palette
// manager) and the load dialog.
//
// User-interface thread only.
class CDeskQueryDialogs : public CGridQueryDialogs
{
public:
    CArea2* MakeRecordDialog(CArea2* window, CProxyStagorin* hub, CPrxDashboardGrid* grid,
                             std::int32_t queryKind) override;
    CArea2* MakeLoadDialog(CArea2* window, CProxyStagorin* hub, CPrxDashboardGrid* grid) override;
};
