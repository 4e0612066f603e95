/*
 * Turns a head position and a length into calls of visit, one per step; an empty picture or a
 * negative head gives none.
 */
#include "engine/patterns/PatternGeometry.h"

void WalkStreak(std::int64_t width, std::int64_t height, std::int64_t head, std::int64_t length,
                const std::function<void(std::int64_t index, std::int64_t step)>& visit)
{
    if (width <= 0 || height <= 0 || head < 0)
        return;
    const std::int64_t row = head / width;
    const std::int64_t r = head % width;
    std::int64_t step = 0;
    std::int64_t index = head;
    // With width 4, head 6 and length 5, this visits 6 and 7, then 3, 2 and 1.
    if (row % 2 == 1) {
        for (std::int64_t i = width * (row + 1) - r; i < width * (row + 1); ++i)
            visit(i, step++);
        index = width * row - 1;
    }
    for (std::int64_t left = length - step; left > 0; --left) {
        if (index < 0)
            index = width * height - 1;
        visit(index, step++);
        --index;
    }
}
