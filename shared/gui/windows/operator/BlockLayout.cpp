/*
 * Computes the tile grid of the operator blocks. LayoutGrid picks a column count to suit the
 * rectangle's shape, cuts the rectangle into rows, cuts each row into columns and hands the cells
 * out in order.
 */
#include "gui/windows/operator/BlockLayout.h"

#include "gui/Area2.h"

#include <cmath>

namespace block_layout {

void SplitRect(int direction, const CRect& rect, std::int32_t n, std::vector<CRect>& out)
{
    out.clear();
    if (n <= 1) {
        out.push_back(rect);
        return;
    }
    const bool across = direction == 1;
    const std::int32_t length = across ? rect.GetWidth() : rect.GetHeight();
    const std::int32_t base = length / n;
    std::int32_t remainder = length % n;
    std::int32_t start = across ? rect.GetX() : rect.GetY();
    out.reserve(std::size_t(n));
    for (std::int32_t i = 0; i < n; ++i) {
        // Stays 0 until the spare pixels equal the parts left, then is 1 for each remaining part.
        // For 11 pixels in 4 parts the base is 2 with 3 spare, giving 2, 3, 3, 3, so the parts add
        // up to the full length.
        const std::int32_t extra = remainder / (n - i);
        const std::int32_t part = base + extra;
        remainder -= extra;
        if (across)
            out.emplace_back(start, rect.GetY(), part, rect.GetHeight());
        else
            out.emplace_back(rect.GetX(), start, rect.GetWidth(), part);
        start += part;
    }
}

std::int32_t ChooseColumns(std::int32_t n, float ratio)
{
    if (n <= 1)
        return 1;
    const auto aspect = [n](std::int32_t columns) {
        const std::int32_t rows = (n + columns - 1) / columns;
        return float(columns) / float(rows);
    };
    std::int32_t columns = n;
    // For 6 tiles and a ratio of 1.5 the candidates 6, 5, 4 and 3 give 6, 2.5, 2 and 1.5; 2
    // columns would give 0.67, so the search stops at 3.
    while (columns > 1 && std::fabs(ratio - aspect(columns - 1)) < std::fabs(ratio - aspect(columns)))
        --columns;
    return columns;
}

void LayoutGrid(const std::vector<CArea2*>& areas, const CRect& rect)
{
    const auto n = std::int32_t(areas.size());
    if (n == 0)
        return;
    // Without a height the ratio is set to n, which one row of n matches exactly.
    const float ratio = rect.GetHeight() > 0 ? float(rect.GetWidth()) / float(rect.GetHeight()) : float(n);
    const std::int32_t columns = ChooseColumns(n, ratio);
    const std::int32_t rows = (n + columns - 1) / columns;
    std::vector<CRect> bands;
    std::vector<CRect> cells;
    SplitRect(0, rect, rows, bands);
    std::size_t next = 0;
    for (const CRect& band : bands) {
        SplitRect(1, band, columns, cells);
        for (const CRect& cell : cells) {
            // The last row may have spare cells: 5 tiles in 3 columns and 2 rows leave one unused.
            if (next >= areas.size())
                return;
            if (CArea2* area = areas[next])
                area->SetRect(cell);
            ++next;
        }
    }
}

} // namespace block_layout
