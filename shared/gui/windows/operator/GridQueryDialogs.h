#pragma once
#include <cstdint>

class CArea2;
class CProxyStagorin;
class CPrxDashboardGrid;

// Makes the two dialogs a grid dashboard asks its windows to show: the
// record-method query and the load query. The cue and palette windows'
// owner implements it; while none is installed the grid windows open no
// query dialog (their blocks still hide while a query is asked).
//
// User-interface thread only.
class CGridQueryDialogs
{
public:
    virtual ~CGridQueryDialogs() = default;

    // A new record-method dialog over the grid; query kind 0 fixture view,
    // 1 group manager, 2 palette manager. Null when there is none.
    virtual CArea2* MakeRecordDialog(CArea2* window, CProxyStagorin* hub, CPrxDashboardGrid* grid,
                                     std::int32_t queryKind) = 0;
    virtual CArea2* MakeLoadDialog(CArea2* window, CProxyStagorin* hub, CPrxDashboardGrid* grid) = 0;
};
