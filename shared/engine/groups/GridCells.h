#pragma once
#include <cstdint>

// The cells of a grid dashboard as the parts they show refresh them: the
// group dashboard for the groups, the fixture dashboard for the selection.
class CGridCells
{
public:
    virtual ~CGridCells() = default;
    // The cell that shows the item at the index.
    virtual void UpdateItem(int32_t index) = 0;
    // Every cell of the current page.
    virtual void UpdateAll() = 0;
};
