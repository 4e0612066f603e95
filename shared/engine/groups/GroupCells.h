#pragma once
#include <cstdint>

// The group dashboard's cells as the groups refresh them. The group
// dashboard implements it.
class CGroupCells
{
public:
    virtual ~CGroupCells() = default;
    // The cell that shows the group at the index.
    virtual void UpdateItem(int32_t index) = 0;
    // Every cell of the current page.
    virtual void UpdateAll() = 0;
};
