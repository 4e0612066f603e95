/*
 * Creates the record and load dialogs with the window as their parent. Both need a grid to work
 * on, so without one the result is null and callers must check.
 */
#include "gui/windows/queries/DeskQueryDialogs.h"

#include "gui/windows/queries/DialogQuery.h"
#include "gui/windows/queries/DialogQueryLoad.h"

CArea2* CDeskQueryDialogs::MakeRecordDialog(CArea2* window, CProxyStagorin* hub, CPrxDashboardGrid* grid,
                                            std::int32_t queryKind)
{
    return grid ? new CDialogQuery(window, hub, grid, queryKind) : nullptr;
}

CArea2* CDeskQueryDialogs::MakeLoadDialog(CArea2* window, CProxyStagorin* hub, CPrxDashboardGrid* grid)
{
    return grid ? new CDialogQueryLoad(window, hub, grid) : nullptr;
}
