#pragma once
#include "utils/geometry/Rect.h"

#include <cstdint>
#include <vector>

class CArea2;

// The grid in which the blocks of the operator view place their tiles.
namespace block_layout {

// The rectangle divided into n parts along its width (direction 1) or its
// height (direction 0); the spare pixels go to the last parts (10 in 3
// gives 3, 3, 4). With n of 1 or less the list holds the rectangle itself.
void SplitRect(int direction, const CRect& rect, std::int32_t n, std::vector<CRect>& out);

// The column count for n tiles in a rectangle of width / height ratio: from
// one row of n, one column fewer at a time while that brings the columns /
// rows ratio strictly closer to the rectangle's. At least 1.
std::int32_t ChooseColumns(std::int32_t n, float ratio);

// Places the areas, row by row and left to right, in the cells of the
// rectangle split into ChooseColumns columns; null entries keep their cell empty.
void LayoutGrid(const std::vector<CArea2*>& areas, const CRect& rect);

} // namespace block_layout
