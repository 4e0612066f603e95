#pragma once
#include <cstdint>
#include <string>
#include <vector>

class CAreaGrid;

// Column widths of a table from what its columns show.
namespace grid_columns {

// How many rows are looked at for the widest cell of a column.
constexpr std::uint32_t kMeasuredRows = 64;

// The width a column needs to show the header title whole, in the grid's
// font size or in the size given.
std::int32_t TitleWidth(CAreaGrid& grid, const std::string& title, std::int32_t size = 0);

// The width the column needs to show its header title and the widest text
// of its first rows whole, with the room the grid leaves around them.
std::int32_t NeededWidth(CAreaGrid& grid, std::uint32_t column);

// The widths given to the columns: every column but the spread one wants
// its width in wanted, the spread one what is left of the grid's inner
// width (at least what it needs). In a grid too narrow for that, the
// columns wanting more than they need give up the difference first, in
// proportion; when even the needs do not fit, every column keeps the room
// around its title and shares the rest in proportion to what its texts need
// (in proportion to its whole need where not even that room is there), so
// that no column is left with no room. A column missing from wanted wants what it needs.
std::vector<std::int32_t> Widths(const std::vector<std::int32_t>& wanted, const std::vector<std::int32_t>& needed,
                                 std::uint32_t spread, std::int32_t inner);

// What each column of the grid needs (NeededWidth).
std::vector<std::int32_t> Needs(CAreaGrid& grid);

// Sets the grid's (unequal) column widths from Widths, the needs measured.
void Fit(CAreaGrid& grid, const std::vector<std::int32_t>& wanted, std::uint32_t spread);

// The same with the needs given: a column left out needs and wants 0.
void Fit(CAreaGrid& grid, const std::vector<std::int32_t>& wanted, const std::vector<std::int32_t>& needed,
         std::uint32_t spread);

} // namespace grid_columns
