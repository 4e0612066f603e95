/*
 * Turns the matrix and the member selection into a grid image and maps presses back to cells. Grid
 * derives the layout afresh from matrix size, image size and zoom on every call, so drawing and
 * hit testing share one geometry. Render has Look work out each visible cell's outline code and
 * fill, compares the result with m_cells and lets Paint redraw what differs. Changes of size,
 * scroll or zoom draw nothing themselves; they show at the next Render.
 */
#include "gui/windows/matrixlayout/MatrixMap.h"

#include "proxy/matrix/PrxMatrix.h"
#include "proxy/matrix/PrxMatrixMember.h"
#include "proxy/matrix/PrxSelectionMatrixMember.h"
#include "utils/image/BaseImage.h"

#include <algorithm>
#include <cmath>

const CColourRgba CMatrixMap::kBackground(10, 10, 10, 255);
const CColourRgba CMatrixMap::kEmpty(64, 64, 64, 255);
const CColourRgba CMatrixMap::kMember(0, 0, 128, 255);
const CColourRgba CMatrixMap::kSelectedFirst(255, 0, 0, 255);
const CColourRgba CMatrixMap::kSelected(87, 253, 233, 255);
const CColourRgba CMatrixMap::kOverlap(255, 128, 0, 255);
const CColourRgba CMatrixMap::kOutline(0, 0, 255, 255);

namespace {

// Codes 0 and 9 have no case in Paint, so neither draws a line; the fill alone tells an empty cell
// from the inside of a member.
constexpr int32_t kNoMember = 0;
constexpr int32_t kInner = 9;
constexpr int32_t kBox = 10;

} // namespace

CMatrixMap::CMatrixMap(CPrxMatrix* matrix, CPrxSelectionMatrixMember* selection)
    : m_matrix(matrix)
    , m_selection(selection)
{
}

CMatrixMap::~CMatrixMap() = default;

void CMatrixMap::SetWidth(int32_t width)
{
    // The clamp keeps the value within the 16-bit type. An unchanged size returns early, which
    // spares the next Render a full repaint.
    const auto wanted = static_cast<uint16_t>(std::clamp(width, 0, 4096));
    if (wanted == m_image.GetWidth())
        return;
    m_image.SetWidth(wanted);
    m_fullRedraw = true;
}

void CMatrixMap::SetHeight(int32_t height)
{
    const auto wanted = static_cast<uint16_t>(std::clamp(height, 0, 4096));
    if (wanted == m_image.GetHeight())
        return;
    m_image.SetHeight(wanted);
    m_fullRedraw = true;
}

void CMatrixMap::ZoomIn()
{
    if (m_zoom >= kMaxZoom)
        return;
    ++m_zoom;
    Notify(kNotifyZoom);
}

void CMatrixMap::ZoomOut()
{
    if (m_zoom <= 1)
        return;
    --m_zoom;
    Notify(kNotifyZoom);
}

// ---------------------------------------------------------------------------
// Geometry

CMatrixMap::SGrid CMatrixMap::Grid() const
{
    SGrid grid;
    if (!m_matrix)
        return grid;
    const int32_t wm = m_matrix->GetWidth();
    const int32_t hm = m_matrix->GetHeight();
    const int32_t wi = m_image.GetWidth();
    const int32_t hi = m_image.GetHeight();
    if (wm <= 0 || hm <= 0 || wi <= 0 || hi <= 0)
        return grid;
    const auto zoom = static_cast<int32_t>(m_zoom);
    // A side shorter than the zoom still shows one cell.
    const int32_t zoomedWidth = std::max(wm / zoom, 1);
    const int32_t zoomedHeight = std::max(hm / zoom, 1);
    const float matrixRatio = static_cast<float>(wm) / static_cast<float>(hm);
    const float imageRatio = static_cast<float>(wi) / static_cast<float>(hi);
    // The tighter side sets the cell size and shows its zoomed count; the other shows as many
    // cells as fit. A 20 by 10 matrix in a 400 by 300 image at zoom 2 is limited by width: 400 /
    // 10 gives cells of 40 pixels, 10 columns and min(10, 300 / 40) = 7 rows.
    const bool heightLimits = matrixRatio < imageRatio;
    const float size = heightLimits ? static_cast<float>(hi) / static_cast<float>(zoomedHeight)
                                    : static_cast<float>(wi) / static_cast<float>(zoomedWidth);
    // An image smaller than the cells it must show still gets cells of a
    // pixel.
    grid.size = std::max(static_cast<int32_t>(std::trunc(size)), 1);
    grid.columns = heightLimits ? std::min(wm, wi / grid.size) : zoomedWidth;
    grid.rows = matrixRatio > imageRatio ? std::min(hm, hi / grid.size) : zoomedHeight;
    grid.columns = std::max(grid.columns, 1);
    grid.rows = std::max(grid.rows, 1);
    // Where the width limits, this is half of the pixels left over: 410 pixels for 20 columns of
    // 20 leave 10, so the grid starts at 5.
    grid.left = (wi % grid.columns) / 2;
    grid.top = (hi % grid.rows) / 2;
    return grid;
}

int32_t CMatrixMap::GetCellSize() const
{
    return Grid().size;
}

int32_t CMatrixMap::GetColumnCount() const
{
    return Grid().columns;
}

int32_t CMatrixMap::GetRowCount() const
{
    return Grid().rows;
}

CRect CMatrixMap::GetCellRect(int32_t column, int32_t row) const
{
    const SGrid grid = Grid();
    return CRect(column * grid.size + grid.left, row * grid.size + grid.top, grid.size, grid.size);
}

// ---------------------------------------------------------------------------
// Rendering

int32_t CMatrixMap::OutlineCode(bool left, bool top, bool right, bool bottom)
{
    // Indexed by left + 2 top + 4 right + 8 bottom.
    static constexpr int32_t kCodes[16] = {kInner, 1, 2, 5, 3, 11, 6, 13, 4, 7, 12, 15, 8, 14, 16, kBox};
    // Left and top together make index 1 | 2 = 3, which picks code 5, the corner Paint draws from
    // those two lines.
    return kCodes[(left ? 1 : 0) | (top ? 2 : 0) | (right ? 4 : 0) | (bottom ? 8 : 0)];
}

// Needs m_matrix, which Render checks before it calls Look. Look also asks about the neighbours of
// border cells, so the cell may lie outside the matrix, as with an x of -1.
bool CMatrixMap::MemberCovers(const CPrxMatrixMember* member, const CPoint& cell) const
{
    const CPrxMatrixMember* first = m_matrix->GetMemberAt(cell);
    if (first == member)
        return true;
    // Only where several members meet can the member be one of the others.
    if (!first || m_matrix->CountMembersAt(cell) < 2)
        return false;
    return member->ContainsCell(cell);
}

CMatrixMapCell CMatrixMap::Look(const CPoint& cell, const std::vector<const CPrxMatrixMember*>& selected) const
{
    CMatrixMapCell look;
    const CPrxMatrixMember* member = m_matrix->GetMemberAt(cell);
    if (!member) {
        look.code = kNoMember;
        look.fill = kEmpty;
        return look;
    }
    const int32_t x = cell.GetX();
    const int32_t y = cell.GetY();
    // Neighbours are looked up in the matrix, not in the visible grid, so a member cut off by the
    // scroll gets no line at the cut.
    look.code = OutlineCode(!MemberCovers(member, CPoint(x - 1, y)), !MemberCovers(member, CPoint(x, y - 1)),
                            !MemberCovers(member, CPoint(x + 1, y)), !MemberCovers(member, CPoint(x, y + 1)));
    // An overlap hides the selection colours. The binary search relies on Render having sorted the
    // selected pointers.
    if (m_matrix->CountMembersAt(cell) >= 2)
        look.fill = kOverlap;
    else if (std::binary_search(selected.begin(), selected.end(), member))
        look.fill = member->IsOriginAt(cell) ? kSelectedFirst : kSelected;
    else
        look.fill = kMember;
    return look;
}

void CMatrixMap::Render(bool force)
{
    m_painted = 0;
    if (!m_matrix)
        return;
    const SGrid grid = Grid();
    std::vector<const CPrxMatrixMember*> selected;
    if (m_selection)
        selected.assign(m_selection->GetItems().begin(), m_selection->GetItems().end());
    std::sort(selected.begin(), selected.end());
    std::vector<CMatrixMapCell> cells;
    cells.reserve(static_cast<size_t>(grid.columns) * static_cast<size_t>(grid.rows));
    for (int32_t row = 0; row < grid.rows; ++row)
        for (int32_t column = 0; column < grid.columns; ++column)
            cells.push_back(Look(CPoint(column + m_scrollX, row + m_scrollY), selected));

    // Looks are compared by index, so a different cell count rules the comparison out. A whole
    // repaint clears the image first, since the strips outside the grid belong to no cell and
    // Paint does not fill them.
    const bool whole = force || m_fullRedraw || cells.size() != m_cells.size();
    if (whole) {
        m_image.Fill(kBackground, false);
        m_fullRedraw = false;
    }
    for (size_t i = 0; i < cells.size(); ++i) {
        if (!whole && cells[i] == m_cells[i])
            continue;
        const auto column = static_cast<int32_t>(i % static_cast<size_t>(grid.columns));
        const auto row = static_cast<int32_t>(i / static_cast<size_t>(grid.columns));
        Paint(grid, column, row, cells[i]);
        ++m_painted;
    }
    // Replaced only after the loop, which still compares against the previous looks.
    m_cells = std::move(cells);
}

void CMatrixMap::Paint(const SGrid& grid, int32_t column, int32_t row, const CMatrixMapCell& look)
{
    const int32_t s = grid.size;
    const int32_t l = column * s + grid.left;
    const int32_t t = row * s + grid.top;
    const int32_t r = l + s;
    const int32_t b = t + s;
    m_image.FillRect(kBackground, CRect(l, t, s, s));
    const int32_t side = s + 1;
    // The fill sits between the outline lines. With s 20, side is 21 and inset 2, so it covers l +
    // 2 to l + 18, while the lines run at l + 1 and l + 19. A cell of 1 pixel has inset 0 and gets
    // no fill.
    const int32_t inset = side >= 5 ? 2 : (side >= 3 ? 1 : 0);
    if (inset > 0)
        m_image.FillRect(look.fill, CRect(l + inset, t + inset, side - 2 * inset, side - 2 * inset));

    const auto path = [this](std::initializer_list<CPoint> points) {
        const CPoint* previous = nullptr;
        for (const CPoint& point : points) {
            if (previous)
                m_image.DrawLineBetween(*previous, point, kOutline);
            previous = &point;
        }
    };
    // The single lines of codes 1 to 4 run to b + 1 or r + 1, past the cell's own square, and so
    // meet the line of the next cell.
    switch (look.code) {
    case 1: path({{l + 1, t}, {l + 1, b + 1}}); break;
    case 2: path({{l, t + 1}, {r + 1, t + 1}}); break;
    case 3: path({{r - 1, t}, {r - 1, b + 1}}); break;
    case 4: path({{l, b - 1}, {r + 1, b - 1}}); break;
    case 5: path({{l + 1, b}, {l + 1, t + 1}, {r + 1, t + 1}}); break;
    case 6: path({{r - 1, b}, {r - 1, t + 1}, {l - 1, t + 1}}); break;
    case 7: path({{l + 1, t}, {l + 1, b - 1}, {r + 1, b - 1}}); break;
    case 8: path({{r - 1, t}, {r - 1, b - 1}, {l - 1, b - 1}}); break;
    case kBox: path({{r - 1, t + 1}, {r - 1, b - 1}, {l + 1, b - 1}, {l + 1, t + 1}, {r - 1, t + 1}}); break;
    case 11:
        path({{l + 1, t}, {l + 1, b - 1}});
        path({{r - 1, t}, {r - 1, b - 1}});
        break;
    case 12:
        path({{l, t + 1}, {r + 1, t + 1}});
        path({{l, b - 1}, {r + 1, b - 1}});
        break;
    case 13: path({{l + 1, b - 1}, {l + 1, t + 1}, {r - 1, t + 1}, {r - 1, b - 1}}); break;
    case 14: path({{l + 1, t}, {l + 1, b - 1}, {r - 1, b - 1}, {r - 1, t - 1}}); break;
    case 15: path({{r, t + 1}, {l + 1, t + 1}, {l + 1, b - 1}, {r, b - 1}}); break;
    case 16: path({{l, t + 1}, {r - 1, t + 1}, {r - 1, b - 1}, {l, b - 1}}); break;
    default: break;
    }
}

void CMatrixMap::CopyTo(CBaseImage& target, const CPoint& point) const
{
    target.CopyImageAt(point, m_image, false);
}

// ---------------------------------------------------------------------------
// The pointer

void CMatrixMap::SelectAt(int32_t x, int32_t y)
{
    if (!m_matrix || !m_selection)
        return;
    const SGrid grid = Grid();
    // Both edges of a square count as inside, so a press on a shared edge matches two cells. With
    // size 20 and left 0, x = 20 tries column 0 first and column 1 if no member covers that.
    // Without a hit, or without a grid, the selection is cleared.
    for (int32_t row = 0; row < grid.rows; ++row) {
        const int32_t top = row * grid.size + grid.top;
        if (y < top || y > top + grid.size)
            continue;
        for (int32_t column = 0; column < grid.columns; ++column) {
            const int32_t left = column * grid.size + grid.left;
            if (x < left || x > left + grid.size)
                continue;
            if (CPrxMatrixMember* member = m_matrix->GetMemberAt(CPoint(column + m_scrollX, row + m_scrollY))) {
                m_selection->Set(member);
                return;
            }
        }
    }
    m_selection->Clear();
}

CPoint CMatrixMap::CellAtPoint(const CPoint& point) const
{
    const SGrid grid = Grid();
    // Avoids a division by zero; 0:0 cannot be mistaken for a matrix cell, as those count from 1.
    if (grid.size <= 0)
        return CPoint(0, 0);
    const auto dx = static_cast<float>(point.GetX() - grid.left);
    const auto dy = static_cast<float>(point.GetY() - grid.top);
    const auto columns = static_cast<float>(grid.columns);
    const auto rows = static_cast<float>(grid.rows);
    // The column count cancels out, leaving dx / size. With size 20, left 5 and scroll 3, x = 50
    // gives 3 + 45 / 20 + 1 = 6.25, so column 6. Nothing is clamped: a point beyond the grid gives
    // a cell beyond the visible ones.
    const float x = static_cast<float>(m_scrollX) + columns * dx / (columns * static_cast<float>(grid.size)) + 1.0f;
    const float y = static_cast<float>(m_scrollY) + rows * dy / (rows * static_cast<float>(grid.size)) + 1.0f;
    return CPoint(static_cast<int32_t>(std::trunc(x)), static_cast<int32_t>(std::trunc(y)));
}
