#pragma once
#include <cmath>
#include <cstdint>
#include <utility>
#include <vector>

// The offset of a move request: the float truncated, 0 (no move) when it is
// not a number or far beyond one step.
inline std::int32_t MoveOffsetOf(float offset)
{
    if (!std::isfinite(offset) || std::fabs(offset) > 1000.0f)
        return 0;
    return static_cast<std::int32_t>(offset);
}

// Swaps the item at the position with the next one (+1) or the previous one
// (-1) when that one exists; any other offset does nothing. True after a swap.
template <typename T>
bool SwapWithNeighbour(std::vector<T>& items, std::int32_t position, std::int32_t offset)
{
    if (position < 0 || (offset != 1 && offset != -1))
        return false;
    const std::int64_t other = static_cast<std::int64_t>(position) + offset;
    if (other < 0 || other >= static_cast<std::int64_t>(items.size()))
        return false;
    std::swap(items[static_cast<std::size_t>(position)], items[static_cast<std::size_t>(other)]);
    return true;
}
