#include "gui/widgets/AreaGrid.h"

#include "gui/AreaServices.h"
#include "gui/FontManager.h"
#include "gui/TextureAdapter.h"
#include "gui/glyphs/GlyphManager.h"
#include "gui/widgets/AreaScrollbar.h"
#include "utils/colour/ColourContrast.h"
#include "utils/image/BaseImage.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <vector>

namespace {

std::uint32_t Side(std::int32_t value)
{
    return value > 0 ? static_cast<std::uint32_t>(value) : 0u;
}

// The part of the rectangle, moved by (dx, dy), that lies inside the bounds;
// empty where none does.
CRect MovedInside(const CRect& rect, std::int32_t dx, std::int32_t dy, const CRect& bounds)
{
    const std::int32_t left = std::max(rect.GetX() + dx, bounds.GetX());
    const std::int32_t top = std::max(rect.GetY() + dy, bounds.GetY());
    const std::int32_t right = std::min(rect.GetRight() + dx, bounds.GetRight());
    const std::int32_t bottom = std::min(rect.GetBottom() + dy, bounds.GetBottom());
    if (left >= right || top >= bottom)
        return CRect();
    return CRect(left, top, right - left, bottom - top);
}

// Where a highlighted cell at `rect` of the row shows the lines written in
// it (`texts`, on the cell): inside its outline, on the row.
CAreaGrid::SHighlightShown HighlightOnTheRow(const CRect& rect, const std::vector<CRect>& texts)
{
    const CRect inside(2, 2, rect.GetWidth() - 4, rect.GetHeight() - 4);
    CAreaGrid::SHighlightShown shown{CRect(rect.GetX(), 0, rect.GetWidth(), rect.GetHeight()), {}};
    for (const CRect& box : texts)
        if (const CRect part = MovedInside(box, 0, 0, inside); part.GetWidth() > 0)
            shown.texts.push_back(part.Translated(CPoint(rect.GetX(), 0)));
    return shown;
}

// Fills the rectangle but for the part of it the hole covers.
void FillOutside(CBaseImage& image, const CColourRgba& colour, const CRect& rect, const CRect& hole)
{
    const std::int32_t left = std::max(rect.GetX(), hole.GetX());
    const std::int32_t top = std::max(rect.GetY(), hole.GetY());
    const std::int32_t right = std::min(rect.GetRight(), hole.GetRight());
    const std::int32_t bottom = std::min(rect.GetBottom(), hole.GetBottom());
    if (hole.GetWidth() <= 0 || hole.GetHeight() <= 0 || left >= right || top >= bottom) {
        image.FillRect(colour, rect);
        return;
    }
    // Above and below the hole across the rectangle, and beside it.
    image.FillRect(colour, CRect(rect.GetX(), rect.GetY(), rect.GetWidth(), top - rect.GetY()));
    image.FillRect(colour, CRect(rect.GetX(), bottom, rect.GetWidth(), rect.GetBottom() - bottom));
    image.FillRect(colour, CRect(rect.GetX(), top, left - rect.GetX(), bottom - top));
    image.FillRect(colour, CRect(right, top, rect.GetRight() - right, bottom - top));
}

} // namespace

CAreaGrid::CAreaGrid(CArea2* parent, bool showSelection) : CArea2(parent, false, 400, 250), m_showSelection(showSelection)
{
    m_scrollbar = new CAreaScrollbar(this, true);
    m_scrollbar->SetSeparatorOffset(m_headerHeight);
    m_scrollbar->SetOnChange(this, &CAreaGrid::OnScrollbar);
    m_scrollbar->SetEdgeShading(true);
    AddChild(m_scrollbar);
}

CAreaGrid::~CAreaGrid() = default;

void CAreaGrid::SetRowCount(std::uint32_t count)
{
    count = std::min(count, kMaximumRows);
    if (count != m_rowCount) {
        m_rowCount = count;
        Invalidate();
    }
    SyncScrollbar();
}

void CAreaGrid::SetColumnCount(std::uint32_t count)
{
    count = std::clamp(count, 1u, kMaximumColumns);
    if (count == m_columnCount)
        return;
    m_columnCount = count;
    Invalidate();
}

void CAreaGrid::SetFixedColumns(bool on)
{
    if (on == m_equalColumns)
        return;
    m_equalColumns = on;
    Invalidate();
}

void CAreaGrid::SetColumnWidth(std::uint32_t column, std::int32_t width)
{
    if (column >= kMaximumColumns)
        return;
    while (m_columnWidths.size() <= column)
        m_columnWidths.push_back(kDefaultColumnWidth);
    m_columnWidths[column] = width;
    Invalidate();
}

std::int32_t CAreaGrid::GetColumnWidth(std::uint32_t column) const
{
    return column < m_columnWidths.size() ? m_columnWidths[column] : kDefaultColumnWidth;
}

std::int32_t CAreaGrid::GetSpreadColumnWidth(std::uint32_t first, std::uint32_t last) const
{
    if (last < first)
        return 0;
    std::int64_t rest = std::int64_t(GetWidth()) - m_scrollbarWidth;
    for (std::uint32_t c = 0; c < m_columnWidths.size(); ++c)
        if (c < first || c > last)
            rest -= m_columnWidths[c];
    const std::int64_t each = rest / (std::int64_t(last) - first + 1);
    return static_cast<std::int32_t>(std::max<std::int64_t>(0, each));
}

CRect CAreaGrid::GetColumnRect(std::uint32_t column) const
{
    const std::uint32_t last = m_columnCount - 1;
    column = std::min(column, last);
    const std::int32_t w = GetWidth();
    const std::int32_t height = m_rowHeight - 1;
    if (m_equalColumns) {
        const std::int64_t inner = std::int64_t(w) - 6 - m_scrollbarWidth;
        const std::int32_t each = inner > 0 ? static_cast<std::int32_t>(inner / m_columnCount) : 0;
        std::int32_t width = each;
        if (column == last) {
            const std::int64_t spare = std::int64_t(w) - 5 - m_scrollbarWidth;
            if (spare > 0)
                width += static_cast<std::int32_t>(spare % m_columnCount);
        }
        return CRect(static_cast<std::int32_t>(column) * each, 0, std::min(width, w), height);
    }
    std::int32_t x = 0;
    for (std::uint32_t c = 0; c < column; ++c)
        x += GetColumnWidth(c);
    const std::int32_t width = column == last ? w - 2 - m_scrollbarWidth - x : GetColumnWidth(column);
    return CRect(x, 0, width, height);
}

void CAreaGrid::CellAtPoint(const CPoint& point, std::int32_t& column, std::int32_t& row) const
{
    std::int64_t x = std::int64_t(point.GetX()) - 3;
    const std::int64_t y = std::int64_t(point.GetY()) - (m_scrollbarWidth + 2);
    column = 0;
    for (;;) {
        const std::int32_t width = GetColumnRect(static_cast<std::uint32_t>(column)).GetWidth();
        // A column of no width takes no point: the ones after it still do.
        if (width <= 0 && static_cast<std::uint32_t>(column) + 1 < m_columnCount) {
            ++column;
            continue;
        }
        if (x <= width || width <= 0)
            break;
        if (static_cast<std::uint32_t>(column) + 1 >= m_columnCount) {
            // Past the last column: it repeats at its own width.
            column += static_cast<std::int32_t>((x - 1) / width);
            break;
        }
        x -= width;
        ++column;
    }
    if (y < 0) {
        row = -1;
        return;
    }
    const std::int64_t down = y + m_offset;
    row = down > 0 && m_rowHeight > 0 ? static_cast<std::int32_t>((down - 1) / m_rowHeight) : 0;
}

CRect CAreaGrid::SpanCells(std::int32_t column1, std::int32_t row1, std::int32_t column2, std::int32_t row2)
{
    const std::int32_t left = std::min(column1, column2);
    const std::int32_t top = std::min(row1, row2);
    return CRect(left, top, std::max(column1, column2) - left + 1, std::max(row1, row2) - top + 1);
}

void CAreaGrid::SetSelection(const CRect& rect)
{
    if (rect == m_selection)
        return;
    m_selection = rect;
    if (m_selection.GetY() > static_cast<std::int64_t>(m_rowCount))
        m_selection = CRect(m_selection.GetX(), m_selection.GetY(), 0, 0);
    Invalidate();
    if (m_selectionChange)
        m_selectionChange(m_selectionOwner, this);
}

void CAreaGrid::SetScrollTarget(std::int32_t wanted)
{
    std::int64_t v = wanted;
    std::int64_t target = 0;
    if (ContentHeight() > CanvasHeight() && m_rowHeight > 0) {
        const double half = m_rowHeight / 2.0;
        if (v > half) {
            // Whole rows moved over while more than half a row is left.
            const std::int64_t rows = static_cast<std::int64_t>((double(v) - half) / m_rowHeight);
            target = rows * m_rowHeight;
            v -= target;
            while (v > half) {
                v -= m_rowHeight;
                target += m_rowHeight;
            }
        }
    }
    const std::int64_t highest = std::max<std::int64_t>(0, std::int64_t(ContentHeight()) - CanvasHeight());
    m_target = static_cast<std::int32_t>(std::clamp<std::int64_t>(target, 0, highest));
    if (m_target != m_offset)
        WakeTicks();
}

void CAreaGrid::SetOffset(std::int32_t offset)
{
    offset = std::max(offset, kLowestOffset);
    if (offset == m_offset)
        return;
    m_offset = offset;
    if (m_target != m_offset)
        WakeTicks();
    Invalidate();
    SyncScrollbar();
}

void CAreaGrid::SyncScrollbar()
{
    if (m_syncing)
        return;
    m_syncing = true;
    std::int64_t position = 0;
    if (m_rowHeight > 0)
        position = static_cast<std::int64_t>(double(m_offset) / m_rowHeight + 0.5);
    if (m_offset == ContentHeight() - CanvasHeight())
        position = std::int64_t(m_rowCount) - m_visibleRows;
    position = std::max<std::int64_t>(0, position);
    m_scrollbar->SetRange(m_rowCount, m_visibleRows, static_cast<std::uint32_t>(position));
    m_syncing = false;
}

void CAreaGrid::OnScrollbar(void* owner, CAreaScrollbar*)
{
    static_cast<CAreaGrid*>(owner)->ScrollbarMoved();
}

void CAreaGrid::ScrollbarMoved()
{
    if (!IsEnabled())
        return;
    SetScrollTarget(static_cast<std::int32_t>(std::int64_t(m_scrollbar->GetPosition()) * m_rowHeight));
    SetOffset(m_target);
}

void CAreaGrid::OnWheel(const CPoint&, int amount, bool& handled)
{
    handled = true;
    if (!IsEnabled())
        return;
    if (amount > 0) {
        if (!m_scrollbar->CanScrollBack())
            return;
        SetScrollTarget(m_offset - m_rowHeight);
    } else {
        if (!m_scrollbar->CanScrollForward())
            return;
        SetScrollTarget(m_offset + m_rowHeight);
    }
    SyncScrollbar();
}

void CAreaGrid::OnTick(double)
{
    if (m_pressed)
        return;
    const std::int64_t d = std::int64_t(m_target) - m_offset;
    // At its target the grid has nothing to scroll until it gets another
    // or is let go.
    if (d == 0) {
        RestFromTicks();
        return;
    }
    if (d == 1 || d == -1)
        SetOffset(m_target);
    else
        SetOffset(static_cast<std::int32_t>(m_offset + static_cast<std::int64_t>(0.75 * double(d))));
}

void CAreaGrid::ScrollToRow(std::int32_t row, bool immediate)
{
    const std::int64_t v = m_visibleRows;
    const std::int64_t first = std::min<std::int64_t>(std::int64_t(m_rowCount) - v, std::int64_t(row) - v / 2);
    SetScrollTarget(first < 0 ? 0 : static_cast<std::int32_t>(first * m_rowHeight));
    if (immediate)
        SetOffset(m_target);
}

bool CAreaGrid::IsRowVisible(std::int32_t row) const
{
    const std::int32_t first = m_rowHeight > 0 ? m_offset / m_rowHeight : 0;
    return static_cast<std::uint32_t>(row - first) < m_visibleRows;
}

void CAreaGrid::InvalidateRow(std::int32_t)
{
    Invalidate();
}

void CAreaGrid::SetCellCallback(void* owner, CellCallback function)
{
    m_cellOwner = owner;
    m_cell = function;
}

void CAreaGrid::SetOnCellPress(void* owner, CellEventCallback function)
{
    m_pressOwner = owner;
    m_press = function;
}

void CAreaGrid::SetOnCellDoubleClick(void* owner, CellEventCallback function)
{
    m_doubleClickOwner = owner;
    m_doubleClick = function;
}

void CAreaGrid::SetDetailCallback(void* owner, DetailCallback function)
{
    m_detailOwner = owner;
    m_detail = function;
}

void CAreaGrid::SetOnSelectionChange(void* owner, SelectionCallback function)
{
    m_selectionOwner = owner;
    m_selectionChange = function;
}

void CAreaGrid::SetHeaderCallback(void* owner, HeaderCallback function)
{
    m_headerOwner = owner;
    m_header = function;
}

void CAreaGrid::GetCellContent(std::int32_t column, std::int32_t row, std::string& text, CColourRgba& colour,
                               bool& highlighted, std::vector<CQuorvixImage>& icons)
{
    if (m_cell)
        m_cell(m_cellOwner, this, column, row, text, colour, highlighted, icons);
}

CColourRgba CAreaGrid::GetHighlightColour() const
{
    // Red, green and blue darkened, the alpha kept: the cell is filled
    // opaquely, so a scaled alpha would show the window's black through it.
    return GetTextColour().Scaled(0.6f);
}

CAreaGrid::SCellColours CAreaGrid::GetCellColours(const CColourRgba& text, const CColourRgba& detail,
                                                  bool highlighted) const
{
    SCellColours colours{GetBackgroundColour(), text, detail, false};
    if (!highlighted)
        return colours;
    constexpr double kLeast = 4.5;
    const CColourRgba black(0, 0, 0, 255);
    const CColourRgba white(255, 255, 255, 255);
    const CColourRgba background = GetBackgroundColour();
    // Every colour is judged as the screen will show it, by the same steps
    // that draw it: a pixel its letters cover whole is the text laid on the
    // fill (so a translucent text's alpha counts once, as it is drawn), the
    // cell is laid on the row and the row on the canvas over the grid's
    // background (which shows through a translucent fill), and the screen
    // shows the canvas over black by its alpha.
    const auto onePixel = [](const CColourRgba& colour) {
        CQuorvixImage image(1, 1);
        image.Fill(colour, false);
        return image;
    };
    const auto shown = [&](const CColourRgba& cellPixel) {
        CQuorvixImage row = onePixel(background);
        row.BlendImageHigherAlphaAt(CPoint(0, 0), onePixel(cellPixel));
        CQuorvixImage canvas = onePixel(background);
        canvas.BlendImageAt(CPoint(0, 0), row);
        return BlendedOver(canvas.GetPixelXY(0, 0), black);
    };
    const auto inkOn = [&](const CColourRgba& colour, const CColourRgba& fill) {
        CQuorvixImage cell = onePixel(fill);
        cell.BlendImageHigherAlphaAt(CPoint(0, 0), onePixel(colour));
        return cell.GetPixelXY(0, 0);
    };
    const auto withAlpha = [](CColourRgba colour, std::uint8_t alpha) {
        colour.SetAlpha(alpha);
        return colour;
    };
    const auto written = [&](const CColourRgba& colour, const CColourRgba& fill) {
        const CColourRgba wanted = colour == GetDimColour() ? background : colour;
        const CColourRgba ground = shown(fill);
        if (ContrastRatio(shown(inkOn(wanted, fill)), ground) >= kLeast)
            return wanted;
        return ContrastRatio(shown(inkOn(black, fill)), ground) >= ContrastRatio(shown(inkOn(white, fill)), ground)
                   ? black
                   : white;
    };
    colours.fill = GetHighlightColour();
    const bool ownColour =
        text != GetDimColour() && text != GetTextColour() && text != GetBackgroundColour() && text.GetAlpha() != 0;
    const CColourRgba onHighlight = written(text, colours.fill);
    if (ownColour && onHighlight != text) {
        colours.fill = withAlpha(text, colours.fill.GetAlpha());
        colours.ownFill = true;
        colours.text = written(GetBackgroundColour(), colours.fill);
    } else {
        colours.text = onHighlight;
    }
    colours.detail = written(detail, colours.fill);
    return colours;
}

std::size_t CAreaGrid::GetRowImagePixelCount() const
{
    return std::size_t(m_canvas.GetPixelCount()) + m_rowImage.GetPixelCount();
}

std::size_t CAreaGrid::GetFrameImagePixelCount() const
{
    return std::size_t(m_frameTop.GetPixelCount()) + m_frameLeft.GetPixelCount() + m_frameBottom.GetPixelCount();
}

void CAreaGrid::Invalidate()
{
    CArea2::Invalidate();
}

void CAreaGrid::SetTextColour(const CColourRgba& colour)
{
    CArea2::SetTextColour(colour);
    Refresh(false);
    Layout();
    Invalidate();
}

void CAreaGrid::MarkPressed(std::int32_t column, std::int32_t row, const CPoint& point)
{
    m_pressed = true;
    m_pressRow = row;
    m_pressColumn = column;
    m_lastPoint = point;
}

void CAreaGrid::OnPointerDown(const CPoint& point, int, bool& handled)
{
    if (!IsEnabled())
        return;
    std::int32_t column = 0;
    std::int32_t row = 0;
    CellAtPoint(point, column, row);
    if (m_press && row >= 0)
        m_press(m_pressOwner, this, column, row);
    MarkPressed(column, row, point);
    const std::int32_t cellRow = std::max(row, 0);
    if (CAreaServices::IsShiftDown())
        SetSelection(SpanCells(m_selection.GetX(), m_selection.GetY(), column, cellRow));
    else
        SetSelection(CRect(column, cellRow, 1, 1));
    handled = true;
}

void CAreaGrid::ExtendSelection(const CPoint& point)
{
    std::int32_t column = 0;
    std::int32_t row = 0;
    CellAtPoint(point, column, row);
    CRect span = SpanCells(m_pressColumn, std::max(m_pressRow, 0), column, std::max(row, 0));
    if (m_pressRow == -1 && row == -1)
        span = CRect(span.GetX(), 0, span.GetWidth(), 0);
    SetSelection(span);
}

void CAreaGrid::OnPointerMove(const CPoint& point)
{
    if (!IsEnabled() || !m_pressed)
        return;
    m_lastPoint = point;
    ExtendSelection(point);
}

void CAreaGrid::OnPointerUp(const CPoint&, bool& handled)
{
    if (!IsEnabled())
        return;
    EndPress();
    handled = true;
}

void CAreaGrid::OnDoubleClick(const CPoint& point, int, bool& handled)
{
    if (!IsEnabled())
        return;
    std::int32_t column = 0;
    std::int32_t row = 0;
    CellAtPoint(point, column, row);
    if (row == -1) {
        SetSelection(CRect(column, 0, 1, static_cast<std::int32_t>(m_rowCount)));
        Invalidate();
    } else if (m_doubleClick) {
        m_doubleClick(m_doubleClickOwner, this, column, row);
    }
    handled = true;
}

void CAreaGrid::Layout()
{
    const std::int32_t w = GetWidth();
    const std::int32_t h = GetHeight();
    m_scrollbar->SetRect(CRect(w - m_scrollbarWidth, 0, m_scrollbarWidth, h));
    m_canvasWidth = std::min(Side(w - m_scrollbarWidth - 2), CQuorvixImage::kMaxSide);
    m_canvasHeight = std::min(Side(h - m_headerHeight - 9), CQuorvixImage::kMaxSide);
    // The pictures follow at the next drawing, which only a shown grid gets.
    m_imagesMade = false;
    if (!IsVisible())
        ReleaseImages();
    const std::uint32_t visible =
        m_rowHeight > 0 ? static_cast<std::uint32_t>(float(m_canvasHeight) / float(m_rowHeight)) : 0;
    if (visible != m_visibleRows) {
        m_visibleRows = visible;
        SyncScrollbar();
    }
    Invalidate();
}

void CAreaGrid::MakeImages()
{
    if (m_imagesMade)
        return;
    m_imagesMade = true;
    const std::int32_t w = GetWidth();
    // The canvas is made by the drawing that needs one (see Draw).
    m_rowImage.Resize(m_canvasWidth, Side(m_rowHeight), true);
    if (w > 60 && w < 2560) {
        if (CGlyphManager* glyphs = CAreaServices::GetGlyphManager()) {
            glyphs->GetGridFrameImages(m_frameTop, m_frameLeft, m_frameBottom, w - m_scrollbarWidth, GetHeight(),
                                       m_headerHeight);
            m_frameTop.Fill(GetTextColour(), true);
            m_frameLeft.Fill(GetTextColour(), true);
            m_frameBottom.Fill(GetTextColour(), true);
        }
    }
}

void CAreaGrid::ReleaseImages()
{
    CArea2::ReleaseImages();
    m_imagesMade = false;
    ForgetKeptCells();
    m_canvas = CQuorvixImage();
    m_rowImage = CQuorvixImage();
    m_frameTop = CQuorvixImage();
    m_frameLeft = CQuorvixImage();
    m_frameBottom = CQuorvixImage();
}

std::size_t CAreaGrid::GetImageBytes() const
{
    std::size_t bytes = CArea2::GetImageBytes() + BytesOf(m_canvas) + BytesOf(m_rowImage) + BytesOf(m_frameTop) +
                        BytesOf(m_frameLeft) + BytesOf(m_frameBottom);
    for (const SKeptRow& row : m_keptRows)
        for (const SKeptCell& cell : row.cells) {
            bytes += BytesOf(cell.image);
            for (const CQuorvixImage& icon : cell.icons)
                bytes += BytesOf(icon);
        }
    return bytes;
}

void CAreaGrid::DrawIcons(CQuorvixImage& image, const std::vector<CQuorvixImage>& icons) const
{
    const std::int32_t side = image.GetHeight();
    std::int32_t x = 5;
    for (const CQuorvixImage& icon : icons) {
        if (icon.GetPixelCount() != 0 && side > 0) {
            CQuorvixImage scaled(Side(side), Side(side));
            scaled.ScaleImageFrom(icon, true);
            image.BlendImageAt(CPoint(x, 0), scaled);
        }
        x += side + 1;
    }
}

void CAreaGrid::DrawCell(std::int32_t column, std::int32_t row, CQuorvixImage& image)
{
    if (!HasCellSource() || image.GetPixelCount() == 0)
        return;
    std::string text;
    CColourRgba colour = GetDimColour();
    bool highlighted = false;
    std::vector<CQuorvixImage> icons;
    GetCellContent(column, row, text, colour, highlighted, icons);
    std::string detail;
    CColourRgba detailColour = GetDimColour();
    if (m_detail)
        m_detail(m_detailOwner, this, column, row, detail, detailColour);
    std::int32_t size = GetFontSize();
    const std::int32_t width = image.GetWidth();
    const std::int32_t height = image.GetHeight();
    if (highlighted) {
        const SCellColours colours = GetCellColours(colour, detailColour, true);
        image.Fill(colours.fill, false);
        colour = colours.text;
        detailColour = colours.detail;
        NoteHighlightedCell();
    }
    // Icons are shown whole or not at all: where not all fit, an ellipsis
    // after the last whole one says that more follow.
    std::size_t iconsShown = icons.size();
    std::int32_t x = icons.empty() ? 5 : 7 + static_cast<std::int32_t>(icons.size()) * (height + 1);
    std::int32_t ellipsisX = -1;
    if (!icons.empty() && 5 + static_cast<std::int32_t>(icons.size()) * (height + 1) - 1 > width - 2) {
        std::int32_t dotsWidth = 0;
        std::int32_t dotsHeight = 0;
        MeasureText("...", dotsWidth, dotsHeight);
        iconsShown = 0;
        while (iconsShown < icons.size() &&
               5 + static_cast<std::int32_t>(iconsShown + 1) * (height + 1) + dotsWidth + 2 <= width - 2)
            ++iconsShown;
        ellipsisX = 5 + static_cast<std::int32_t>(iconsShown) * (height + 1) + 1;
        x = ellipsisX + dotsWidth + 2;
        icons.resize(iconsShown);
    }
    FitText(width - 8 - x, size, text);
    const std::int32_t textY = detail.empty() ? static_cast<std::int32_t>(0.5 * height)
                                              : static_cast<std::int32_t>(0.3 * height);
    DrawTextAtSize(image, text, colour, size, CPoint(x, textY), 0, 2);
    // The box of a line written at (x, y), left and middle aligned.
    const auto lineBox = [this, x](const std::string& line, std::int32_t lineSize, std::int32_t y) {
        std::int32_t lineWidth = 0;
        std::int32_t lineHeight = 0;
        MeasureTextWithFont(line, lineWidth, lineHeight, CFontManager::Get().GetFont(GetFontName(), lineSize));
        return CRect(x, y - lineHeight / 2, lineWidth, lineHeight);
    };
    if (highlighted && !text.empty())
        NoteHighlightedText(lineBox(text, size, textY));
    if (!detail.empty()) {
        FitText(width - 8 - x, size, detail);
        const std::int32_t detailY = static_cast<std::int32_t>(0.7 * height);
        DrawTextAtSize(image, detail, detailColour, size, CPoint(x, detailY), 0, 2);
        if (highlighted)
            NoteHighlightedText(lineBox(detail, size, detailY));
    }
    if (ellipsisX >= 0)
        DrawTextAtSize(image, "...", colour, GetFontSize(), CPoint(ellipsisX, static_cast<std::int32_t>(0.5 * height)),
                       0, 2);
    if (m_showSelection && m_selection.Contains(CPoint(column, row)))
        image.DrawRectOutline(GetTextColour(), CRect(1, 1, width - 2, height - 2));
    // The icons are drawn in white and greys: on a highlight where white
    // does not read they take the row's text colour, their coloured parts
    // kept.
    const CColourRgba white(255, 255, 255, 255);
    if (highlighted && !icons.empty() && GetCellColours(white, GetDimColour(), true).text != white)
        for (CQuorvixImage& icon : icons)
            for (std::uint32_t py = 0; py < icon.GetHeight(); ++py)
                for (std::uint32_t px = 0; px < icon.GetWidth(); ++px) {
                    const CColourRgba p = icon.GetPixelXY(px, py);
                    const int spread = std::max({p.GetRed(), p.GetGreen(), p.GetBlue()}) -
                                       std::min({p.GetRed(), p.GetGreen(), p.GetBlue()});
                    if (p.GetAlpha() != 0 && spread <= 8)
                        icon.SetPixelXY(px, py, CColourRgba(colour.GetRed(), colour.GetGreen(), colour.GetBlue(),
                                                            p.GetAlpha()));
                }
    DrawIcons(image, icons);
}

void CAreaGrid::DrawHeader(CBaseImage& image)
{
    std::int32_t size = GetFontSize();
    const std::int32_t each =
        static_cast<std::int32_t>(std::max<std::int64_t>(0, std::int64_t(GetWidth()) - 6 - m_scrollbarWidth) /
                                  m_columnCount);
    std::int32_t x = 0;
    for (std::uint32_t c = 0; c < m_columnCount; ++c) {
        const std::int32_t columnWidth = m_equalColumns ? each : GetColumnWidth(c);
        const std::int32_t left = m_equalColumns ? static_cast<std::int32_t>(c) * each : x;
        std::string title;
        if (m_header)
            m_header(m_headerOwner, this, static_cast<std::int32_t>(c), title);
        // A title stays inside its own column, one that cannot be shown
        // there is left out: never one header over the next.
        const std::int32_t room = columnWidth - 9 - 3;
        if (!title.empty() && room > 0) {
            std::int32_t titleSize = size;
            FitText(room, titleSize, title);
            title = ShortenTextAtEnd(title, room, CFontManager::Get().GetFont(GetFontName(), titleSize));
            if (!title.empty())
                DrawTextAtSize(image, title, GetDimColour(), titleSize, CPoint(left + 9, m_headerHeight / 2 + 2), 0,
                               2);
        }
        x += GetColumnWidth(c);
    }
}

void CAreaGrid::DrawRow(std::int32_t row, CQuorvixImage& image)
{
    const CColourRgba background = GetBackgroundColour();
    image.Fill(background, false);
    // The cells are drawn on images of the drawing thread, one a column,
    // made again only when a column's size changes: a grid holds none.
    thread_local std::vector<CQuorvixImage> cells;
    if (cells.size() < m_columnCount)
        cells.resize(m_columnCount);
    // A cell blended onto pixels still fully transparent takes its own
    // pixels unchanged, so there a copy places it for less. Cells lie side
    // by side; one reaching back over another is blended.
    const bool clear = background.GetAlpha() == 0;
    std::int64_t covered = std::numeric_limits<std::int64_t>::min();
    for (std::uint32_t c = 0; c < m_columnCount; ++c) {
        const CRect rect = GetColumnRect(c);
        if (rect.GetWidth() <= 0 || rect.GetHeight() <= 0)
            continue;
        const CQuorvixImage* drawn = nullptr;
        bool opaque = false;
        if (m_keepCells) {
            drawn = &KeptCell(static_cast<std::int32_t>(c), row, rect, opaque);
        } else {
            CQuorvixImage& cell = cells[c];
            cell.Resize(Side(rect.GetWidth()), Side(rect.GetHeight()), true);
            cell.Fill(background, false);
            m_cellHighlighted = false;
            m_cellTexts.clear();
            DrawCell(static_cast<std::int32_t>(c), row, cell);
            ++m_cellsDrawn;
            drawn = &cell;
        }
        const CQuorvixImage& cell = *drawn;
        if ((clear && rect.GetX() >= covered) || opaque)
            image.CopyImageAt(CPoint(rect.GetX(), 0), cell, false);
        else
            image.BlendImageHigherAlphaAt(CPoint(rect.GetX(), 0), cell);
        covered = std::max(covered, std::int64_t(rect.GetX()) + cell.GetWidth());
        if (m_cellHighlighted)
            m_rowHighlights.push_back(HighlightOnTheRow(rect, m_cellTexts));
    }
}

bool CAreaGrid::SKeptCell::SameSources(const SKeptCell& other) const
{
    if (text != other.text || detail != other.detail || colour != other.colour ||
        detailColour != other.detailColour || highlighted != other.highlighted || selected != other.selected ||
        std::memcmp(&progress, &other.progress, sizeof progress) != 0 || icons.size() != other.icons.size())
        return false;
    for (std::size_t i = 0; i < icons.size(); ++i)
        if (icons[i].GetWidth() != other.icons[i].GetWidth() || icons[i].GetHeight() != other.icons[i].GetHeight() ||
            icons[i].Differs(other.icons[i]))
            return false;
    return true;
}

void CAreaGrid::SetKeepsCells(bool on)
{
    if (on == m_keepCells)
        return;
    m_keepCells = on;
    ForgetKeptCells();
    Invalidate();
}

void CAreaGrid::ForgetKeptCells()
{
    m_keptRows.clear();
    m_keptRows.shrink_to_fit();
    m_keptLook = SKeptLook{};
}

std::size_t CAreaGrid::GetKeptCellPixelCount() const
{
    std::size_t pixels = 0;
    for (const SKeptRow& kept : m_keptRows)
        for (const SKeptCell& cell : kept.cells)
            pixels += cell.image.GetPixelCount();
    return pixels;
}

const CQuorvixImage& CAreaGrid::KeptCell(std::int32_t column, std::int32_t row, const CRect& rect, bool& opaque)
{
    const auto slot = static_cast<std::size_t>((std::int64_t(row) % std::int64_t(m_keptRows.size()) +
                                                std::int64_t(m_keptRows.size())) %
                                               std::int64_t(m_keptRows.size()));
    SKeptRow& kept = m_keptRows[slot];
    if (kept.row != row) {
        kept.row = row;
        for (SKeptCell& cell : kept.cells)
            cell.drawn = false;
    }
    if (kept.cells.size() != m_columnCount)
        kept.cells.resize(m_columnCount);
    SKeptCell& cell = kept.cells[static_cast<std::size_t>(column)];

    // What the sources give now, asked as DrawCell asks them.
    SKeptCell& asked = m_asked;
    asked.text.clear();
    asked.detail.clear();
    asked.icons.clear();
    asked.colour = GetDimColour();
    asked.detailColour = GetDimColour();
    asked.highlighted = false;
    asked.progress = 0.0f;
    if (HasCellSource()) {
        GetCellContent(column, row, asked.text, asked.colour, asked.highlighted, asked.icons);
        asked.progress = GetCellProgress();
        if (m_detail)
            m_detail(m_detailOwner, this, column, row, asked.detail, asked.detailColour);
    }
    asked.selected = m_showSelection && m_selection.Contains(CPoint(column, row));

    const std::uint32_t width = Side(rect.GetWidth());
    const std::uint32_t height = Side(rect.GetHeight());
    if (cell.drawn && cell.image.GetWidth() == width && cell.image.GetHeight() == height &&
        cell.SameSources(asked)) {
        m_cellHighlighted = cell.noted;
        m_cellTexts = cell.texts;
        opaque = cell.opaque;
        return cell.image;
    }
    cell.image.Resize(width, height, true);
    cell.image.Fill(GetBackgroundColour(), false);
    m_cellHighlighted = false;
    m_cellTexts.clear();
    DrawCell(column, row, cell.image);
    ++m_cellsDrawn;
    cell.drawn = true;
    std::swap(cell.text, asked.text);
    std::swap(cell.detail, asked.detail);
    std::swap(cell.icons, asked.icons);
    cell.colour = asked.colour;
    cell.detailColour = asked.detailColour;
    cell.highlighted = asked.highlighted;
    cell.selected = asked.selected;
    cell.progress = asked.progress;
    cell.noted = m_cellHighlighted;
    cell.texts = m_cellTexts;
    // Every pixel's value and-ed together keeps an alpha of 255 only where
    // all are opaque: one pass with no branch, which the compiler widens.
    const CColourRgba* pixels = cell.image.GetPixels();
    const std::size_t count = cell.image.GetPixelCount();
    std::uint32_t all = 0xffffffffu;
    if (pixels != nullptr)
        for (std::size_t i = 0; i < count; ++i)
            all &= pixels[i].GetValue();
    cell.opaque = pixels != nullptr && count != 0 && CColourRgba(all).GetAlpha() == 255;
    opaque = cell.opaque;
    return cell.image;
}

void CAreaGrid::PlaceKeptRow(std::int32_t row, std::int32_t y, CBaseImage& target)
{
    const CColourRgba background = GetBackgroundColour();
    const bool clear = background.GetAlpha() == 0;
    struct SPlaced
    {
        std::int32_t x;
        const CQuorvixImage* cell;
        bool copy;
    };
    thread_local std::vector<SPlaced> placed;
    placed.clear();
    // Cells side by side from the row's left edge go straight onto the
    // canvas; a cell reaching back over another, or left of the row, has
    // the row put together on the row image first, as DrawRow does.
    bool sideBySide = true;
    std::int64_t covered = std::numeric_limits<std::int64_t>::min();
    for (std::uint32_t c = 0; c < m_columnCount; ++c) {
        const CRect rect = GetColumnRect(c);
        if (rect.GetWidth() <= 0 || rect.GetHeight() <= 0)
            continue;
        bool opaque = false;
        const CQuorvixImage& cell = KeptCell(static_cast<std::int32_t>(c), row, rect, opaque);
        const bool after = rect.GetX() >= covered;
        sideBySide = sideBySide && after && rect.GetX() >= 0;
        placed.push_back({rect.GetX(), &cell, (clear && after) || opaque});
        covered = std::max(covered, std::int64_t(rect.GetX()) + cell.GetWidth());
        if (m_cellHighlighted)
            m_rowHighlights.push_back(HighlightOnTheRow(rect, m_cellTexts));
    }
    const std::int32_t width = m_rowImage.GetWidth();
    if (!sideBySide) {
        m_rowImage.Fill(background, false);
        for (const SPlaced& each : placed) {
            if (each.copy)
                m_rowImage.CopyImageAt(CPoint(each.x, 0), *each.cell, false);
            else
                m_rowImage.BlendImageHigherAlphaAt(CPoint(each.x, 0), *each.cell);
        }
        target.CopyImageAt(CPoint(3, y), m_rowImage, false);
        return;
    }
    // The background where no cell is copied: between and after the cells,
    // below them, and under a cell that is blended.
    std::int32_t left = 0;
    for (const SPlaced& each : placed) {
        const std::int32_t cellWidth = each.cell->GetWidth();
        const std::int32_t cellHeight = each.cell->GetHeight();
        if (each.x > left)
            target.FillRect(background, CRect(3 + left, y, each.x - left, m_rowHeight));
        if (cellHeight < m_rowHeight)
            target.FillRect(background, CRect(3 + each.x, y + cellHeight, cellWidth, m_rowHeight - cellHeight));
        if (each.copy) {
            target.CopyImageAt(CPoint(3 + each.x, y), *each.cell, false);
        } else {
            target.FillRect(background, CRect(3 + each.x, y, cellWidth, std::min(cellHeight, m_rowHeight)));
            target.BlendImageHigherAlphaAt(CPoint(3 + each.x, y), *each.cell);
        }
        left = std::max(left, each.x + cellWidth);
    }
    if (left < width)
        target.FillRect(background, CRect(3 + left, y, width - left, m_rowHeight));
}

void CAreaGrid::NoteHighlightedCell()
{
    m_cellHighlighted = true;
}

void CAreaGrid::NoteHighlightedText(const CRect& box)
{
    m_cellHighlighted = true;
    m_cellTexts.push_back(box);
}

void CAreaGrid::Draw(CBaseImage& view)
{
    MakeImages();
    const CColourRgba background = GetBackgroundColour();
    // Where the rows lie on the view: the canvas's rectangle, every pixel of
    // which is set below whichever way the rows are placed.
    const CRect rowsRect(3, m_headerHeight + 3, CanvasWidth(), CanvasHeight());
    if (m_keepCells && !IsBuffered()) {
        // Render filled nothing under this grid (see PaintsOwnBackground):
        // the background goes where no child paints, outside the rows.
        for (const CRect& open : GetUncoveredRects(view))
            FillOutside(view, background, open, rowsRect);
    }
    view.BlendImageAt(CPoint(0, 0), m_frameTop);
    view.BlendImageAt(CPoint(0, m_frameTop.GetHeight()), m_frameLeft);
    view.BlendImageAt(CPoint(0, GetHeight() - m_frameBottom.GetHeight()), m_frameBottom);
    DrawHeader(view);
    m_highlightsShown.clear();
    std::int32_t y = -m_offset;
    std::size_t slot = 0;
    const std::int32_t bottom = CanvasHeight();
    // Rows lie one below the other on the canvas filled with the
    // background. Where that is fully transparent, a row blended onto it
    // keeps its own pixels; where it is opaque, so is every pixel of a row
    // (filled with it, and a cell blended on an opaque pixel leaves it
    // opaque), and an opaque pixel blended is taken as it is. Either way a
    // copy places the row for less, and the background is needed only
    // where no row lands: the band left of the rows and above and below them.
    const std::uint8_t backgroundAlpha = background.GetAlpha();
    const bool copyRows = (backgroundAlpha == 0 || backgroundAlpha == 255) && m_rowHeight > 0 &&
                          std::int32_t(m_rowImage.GetHeight()) == m_rowHeight &&
                          m_rowImage.GetWidth() == CanvasWidth();
    // Kept cells placed by copies need no canvas between them and the view:
    // they go straight onto the view's rectangle of the canvas, which is then
    // set as the canvas copied there would set it.
    const bool straight = copyRows && m_keepCells;
    // A view handed in is cut to the rows' rectangle directly: a view of a
    // view would take a second lookup for every row placed.
    CTextureAdapter whole(view);
    const auto* viewed = dynamic_cast<const CTextureAdapter*>(&view);
    CTextureAdapter onView(viewed ? rowsRect.Translated(viewed->GetRegion().GetOrigin()) : rowsRect,
                           viewed ? *viewed : whole);
    // Only rows put together off the view need the canvas: a grid placing
    // them straight holds none.
    if (straight)
        m_canvas = CQuorvixImage();
    else if (m_canvas.GetWidth() != CanvasWidth() || m_canvas.GetHeight() != CanvasHeight())
        m_canvas.Resize(m_canvasWidth, m_canvasHeight, true);
    CBaseImage& rows = straight ? static_cast<CBaseImage&>(onView) : static_cast<CBaseImage&>(m_canvas);
    if (!copyRows)
        m_canvas.Fill(background, false);
    std::int32_t rowsTop = 0;
    std::int32_t rowsBottom = 0;
    m_cellsDrawn = 0;
    if (m_keepCells) {
        // A change of the grid's look draws every cell again.
        const SKeptLook look{GetFontName(),   GetFontSize(),        GetTextColour(), GetDimColour(),
                             background,      GetHighlightColour(), m_showSelection, m_columnCount,
                             m_visibleRows + 2};
        if (!(look == m_keptLook)) {
            m_keptRows.assign(look.slots, SKeptRow{});
            m_keptLook = look;
        }
    }
    for (std::uint32_t r = 0; r < m_rowCount && y < bottom; ++r, y += m_rowHeight) {
        if (y + m_rowHeight < 0)
            continue;
        // No more rows than fit on the canvas at once, part rows included.
        if (slot++ >= std::size_t(m_visibleRows) + 2)
            break;
        m_rowHighlights.clear();
        if (copyRows && m_keepCells)
            PlaceKeptRow(static_cast<std::int32_t>(r), y, rows);
        else
            DrawRow(static_cast<std::int32_t>(r), m_rowImage);
        if (copyRows) {
            if (!m_keepCells)
                m_canvas.CopyImageAt(CPoint(3, y), m_rowImage, false);
            if (rowsBottom <= rowsTop)
                rowsTop = y;
            rowsBottom = y + m_rowHeight;
        } else {
            m_canvas.BlendImageAt(CPoint(3, y), m_rowImage);
        }
        // On the grid as far as the canvas shows the row: a line cut by
        // the canvas's edge is left out, a cell cut there kept in part.
        const CRect canvas(3, m_headerHeight + 3, CanvasWidth(), CanvasHeight());
        for (const SHighlightShown& cell : m_rowHighlights) {
            SHighlightShown shown{MovedInside(cell.cell, 3 + 3, m_headerHeight + 3 + y, canvas), {}};
            for (const CRect& box : cell.texts) {
                const CRect part = MovedInside(box, 3 + 3, m_headerHeight + 3 + y, canvas);
                if (part.GetHeight() == box.GetHeight())
                    shown.texts.push_back(part);
            }
            if (shown.cell.GetWidth() > 0)
                m_highlightsShown.push_back(std::move(shown));
        }
    }
    if (copyRows) {
        // The bands of the canvas's rectangle no row covers.
        const std::int32_t width = CanvasWidth();
        if (rowsBottom <= rowsTop) {
            rows.FillRect(background, CRect(0, 0, width, bottom));
        } else {
            rows.FillRect(background, CRect(0, 0, width, rowsTop));
            rows.FillRect(background, CRect(0, rowsBottom, width, bottom - rowsBottom));
            rows.FillRect(background, CRect(0, rowsTop, std::min(3, width), rowsBottom - rowsTop));
        }
    }
    if (!straight)
        view.CopyImageAt(CPoint(3, m_headerHeight + 3), m_canvas, false);
    if (!IsEnabled())
        StippleBackground(view);
}
