#include "gui/widgets/GridColumns.h"

#include "gui/FontManager.h"
#include "gui/widgets/AreaGrid.h"
#include "utils/image/QuorvixImage.h"

#include <algorithm>
#include <numeric>
#include <string>

namespace grid_columns {

namespace {

// The header title starts 9 pixels into its column and keeps 3 from the
// next; a cell's text starts 5 pixels in (after the icons, with them) and
// keeps 8 from the edge.
constexpr std::int32_t kHeaderRoom = 9 + 3;
constexpr std::int32_t kCellRoom = 8;

std::int64_t Sum(const std::vector<std::int32_t>& values)
{
    return std::accumulate(values.begin(), values.end(), std::int64_t(0));
}

} // namespace

std::int32_t TitleWidth(CAreaGrid& grid, const std::string& title, std::int32_t size)
{
    std::int32_t width = 0;
    std::int32_t height = 0;
    if (size > 0)
        CArea2::MeasureTextWithFont(title, width, height, CFontManager::Get().GetFont(grid.GetFontName(), size));
    else
        grid.MeasureText(title, width, height);
    return width + kHeaderRoom;
}

std::int32_t NeededWidth(CAreaGrid& grid, std::uint32_t column)
{
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::int32_t needed = 0;
    const std::string title = grid.GetHeaderTitle(std::int32_t(column));
    if (!title.empty())
        needed = TitleWidth(grid, title);
    const std::uint32_t rows = std::min(grid.GetRowCount(), kMeasuredRows);
    for (std::uint32_t row = 0; row < rows; ++row) {
        std::string text;
        CColourRgba colour;
        bool highlighted = false;
        std::vector<CQuorvixImage> icons;
        grid.GetCellContent(std::int32_t(column), std::int32_t(row), text, colour, highlighted, icons);
        if (text.empty() && icons.empty())
            continue;
        const std::int32_t x =
            icons.empty() ? 5 : 7 + std::int32_t(icons.size()) * (grid.GetRowHeight() + 1);
        width = 0;
        if (!text.empty())
            grid.MeasureText(text, width, height);
        needed = std::max(needed, x + width + kCellRoom);
    }
    return needed;
}

std::vector<std::int32_t> Widths(const std::vector<std::int32_t>& wanted, const std::vector<std::int32_t>& needed,
                                 std::uint32_t spread, std::int32_t inner)
{
    const std::size_t count = needed.size();
    std::vector<std::int32_t> want(count);
    for (std::size_t c = 0; c < count; ++c)
        want[c] = c == spread || c >= wanted.size() ? std::max(0, needed[c]) : std::max(0, wanted[c]);
    inner = std::max(0, inner);
    std::vector<std::int32_t> widths = want;
    const std::int64_t total = Sum(want);
    if (total > inner) {
        std::vector<std::int32_t> floor(count);
        for (std::size_t c = 0; c < count; ++c)
            floor[c] = std::min(want[c], std::max(0, needed[c]));
        const std::int64_t floors = Sum(floor);
        if (floors <= inner) {
            // Those wanting more than they need give up the excess in
            // proportion to what they can spare, rounded up so that the
            // spread column keeps at least its need.
            const std::int64_t slack = std::max<std::int64_t>(total - floors, 1);
            const std::int64_t cut = total - inner;
            for (std::size_t c = 0; c < count; ++c)
                widths[c] = want[c] - std::int32_t((cut * (want[c] - floor[c]) + slack - 1) / slack);
        } else {
            // Every column keeps the room around its title, where the grid
            // has that, and the rest is shared in proportion to what the
            // texts need: a title then shrinks as much as its neighbours.
            std::vector<std::int32_t> room(count);
            for (std::size_t c = 0; c < count; ++c)
                room[c] = std::min(floor[c], kHeaderRoom);
            const std::int64_t rooms = Sum(room);
            for (std::size_t c = 0; c < count; ++c)
                widths[c] = inner >= rooms && floors > rooms
                                ? room[c] + std::int32_t(std::int64_t(floor[c] - room[c]) * (inner - rooms) /
                                                         (floors - rooms))
                                : std::int32_t(std::int64_t(floor[c]) * inner / floors);
        }
    }
    // The spread column takes what is left, rounding included.
    if (spread < count) {
        std::int64_t others = 0;
        for (std::size_t c = 0; c < count; ++c)
            if (c != spread)
                others += widths[c];
        widths[spread] = std::int32_t(std::max<std::int64_t>(widths[spread], inner - others));
        if (Sum(widths) > inner)
            widths[spread] = std::int32_t(std::max<std::int64_t>(0, inner - others));
    }
    return widths;
}

std::vector<std::int32_t> Needs(CAreaGrid& grid)
{
    const std::uint32_t count = grid.GetColumnCount();
    std::vector<std::int32_t> needed(count);
    for (std::uint32_t c = 0; c < count; ++c)
        needed[c] = NeededWidth(grid, c);
    return needed;
}

void Fit(CAreaGrid& grid, const std::vector<std::int32_t>& wanted, std::uint32_t spread)
{
    Fit(grid, wanted, Needs(grid), spread);
}

void Fit(CAreaGrid& grid, const std::vector<std::int32_t>& wanted, const std::vector<std::int32_t>& needed,
         std::uint32_t spread)
{
    const std::uint32_t count = grid.GetColumnCount();
    const std::vector<std::int32_t> widths =
        Widths(wanted, needed, spread, grid.GetWidth() - grid.GetScrollbarWidth() - 2);
    grid.SetFixedColumns(false);
    for (std::uint32_t c = 0; c < count && c < widths.size(); ++c)
        if (grid.GetColumnWidth(c) != widths[c])
            grid.SetColumnWidth(c, widths[c]);
}

} // namespace grid_columns
