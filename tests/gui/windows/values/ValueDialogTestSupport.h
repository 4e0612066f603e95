#pragma once
// What the value dialogs' tests share: pressing and double-clicking grid
// cells and pressing keys the way the event pump does, from the root that
// holds the dialog.
#include "gui/Area2.h"
#include "gui/widgets/AreaGrid.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace value_dialog_test {

// The point of a grid cell's middle in the root's coordinates. Rows are
// counted from the top of the grid's scrolled content.
inline CPoint CellPoint(const CArea2& root, const CAreaGrid& grid, std::int32_t column, std::int32_t row)
{
    std::int32_t x = 3;
    for (std::int32_t c = 0; c < column; ++c)
        x += grid.GetColumnRect(std::uint32_t(c)).GetWidth();
    x += grid.GetColumnRect(std::uint32_t(column)).GetWidth() / 2;
    const std::int32_t y =
        grid.GetScrollbarWidth() + 2 + row * grid.GetRowHeight() + grid.GetRowHeight() / 2 - grid.GetScrollOffset();
    CPoint point(x + grid.GetX(), y + grid.GetY());
    for (const CArea2* up = grid.GetParent(); up && up != &root; up = up->GetParent())
        point = CPoint(point.GetX() + up->GetX(), point.GetY() + up->GetY());
    return point;
}

// The row is scrolled into view first when it is not.
inline void PressCell(CArea2& root, CAreaGrid& grid, std::int32_t column, std::int32_t row)
{
    if (!grid.IsRowVisible(row))
        grid.ScrollToRow(row, true);
    const CPoint at = CellPoint(root, grid, column, row);
    bool down = false;
    root.PointerDown(0, at, 1, down);
    bool up = false;
    root.PointerUp(0, at, up);
}

// A press, a release and the double click that follows them.
inline void DoubleClickCell(CArea2& root, CAreaGrid& grid, std::int32_t column, std::int32_t row)
{
    PressCell(root, grid, column, row);
    const CPoint at = CellPoint(root, grid, column, row);
    bool handled = false;
    root.DoubleClick(0, at, 1, handled);
}

// Key down and key up on the area; the handled flags of both. (A holder
// reports every key handled while it has a dialog open, so the flags of a
// dialog are read on the dialog itself.)
struct KeyAnswer
{
    bool down = false;
    bool up = false;
};

inline KeyAnswer Key(CArea2& area, int key)
{
    KeyAnswer answer;
    area.KeyDown(key, answer.down);
    area.KeyUp(key, answer.up);
    return answer;
}

} // namespace value_dialog_test
