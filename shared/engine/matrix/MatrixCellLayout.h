#pragma once
#include "utils/geometry/Point.h"

#include <cstdint>

// Where the cells of a multi-cell fixture land on the matrix grid, and how
// far a member may hang off the grid. Pure arithmetic over the personality's
// numbers, so the layouts can be checked without a patch.

// The grid's shape of a fixture: W cells a row (at least 1) and N cells in
// all; H = N / W rows, at least 1 (a model whose width exceeds its cells
// would otherwise give 0 rows).
struct SMatrixCellShape
{
    uint32_t width = 1;
    uint32_t count = 1;
    uint32_t Rows() const;
};

// The matrix position of cell `cell` of a member whose origin is (x, y)
// with the rotation (0, 90, 180 or 270), by the personality's mapping code.
// Divisions are those of unsigned 32-bit numbers; codes above 9 put every
// cell on the matrix's cell (0, 0).
CPoint MatrixCellPosition(uint32_t mapping, int32_t rotation, int32_t x, int32_t y, const SMatrixCellShape& shape,
                          uint32_t cell);

// The lowest and highest column a member bound to a whole fixture of the
// shape may have at the rotation in a grid `gridWidth` wide: the member may
// hang off the grid as long as one column stays on it.
struct SMatrixColumnLimits
{
    int64_t lowest = 0;
    int64_t highest = 0;
};
SMatrixColumnLimits MatrixColumnLimits(int32_t rotation, int32_t gridWidth, const SMatrixCellShape& shape);
