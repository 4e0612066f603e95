#pragma once
#include "gui/Area2.h"
#include "utils/colour/ColourRgba.h"
#include "utils/geometry/Point.h"
#include "utils/geometry/Rect.h"
#include "utils/image/QuorvixImage.h"

#include <cstdint>
#include <string>
#include <vector>

class CAreaScrollbar;

// The list and table widget: rows of equal height split into columns, a
// header line of column titles, a vertical scrollbar along the right edge
// and a rectangular cell selection. It holds no data: the owner supplies
// every cell through callbacks and hears of presses, double clicks and
// selection changes through callbacks.
//
// Rows are drawn one after another through a single row image onto a canvas
// the size of the rows' part, so a long list costs no more memory than a
// short one. Those images and the frame are made when the grid is first
// drawn after a layout and let go when it is hidden: a grid in a window that
// is not shown holds no pictures.
class CAreaGrid : public CArea2
{
public:
    using CellCallback = void (*)(void* owner, CAreaGrid* grid, std::int32_t column, std::int32_t row,
                                  std::string& text, CColourRgba& colour, bool& highlighted,
                                  std::vector<CQuorvixImage>& icons);
    using CellEventCallback = void (*)(void* owner, CAreaGrid* grid, std::int32_t column, std::int32_t row);
    using DetailCallback = void (*)(void* owner, CAreaGrid* grid, std::int32_t column, std::int32_t row,
                                    std::string& text, CColourRgba& colour);
    using SelectionCallback = void (*)(void* owner, CAreaGrid* grid);
    using HeaderCallback = void (*)(void* owner, CAreaGrid* grid, std::int32_t column, std::string& text);

    static constexpr std::uint32_t kMaximumRows = 8192;
    static constexpr std::uint32_t kMaximumColumns = 32;
    static constexpr std::int32_t kDefaultColumnWidth = 50;
    static constexpr std::int32_t kLowestOffset = -500;

    CAreaGrid(CArea2* parent, bool showSelection);
    static CAreaGrid* CreateInto(CArea2* parent, bool showSelection) { return new CAreaGrid(parent, showSelection); }
    ~CAreaGrid() override;

    // ---- Rows and columns -------------------------------------------------

    // Cut to 8192, the most a watch set follows (only the rows shown hold images).
    void SetRowCount(std::uint32_t count);
    std::uint32_t GetRowCount() const { return m_rowCount; }
    // Clamped to 1..32.
    virtual void SetColumnCount(std::uint32_t count);
    std::uint32_t GetColumnCount() const { return m_columnCount; }
    void SetFixedColumns(bool on);
    bool HasFixedColumns() const { return m_equalColumns; }
    void SetColumnWidth(std::uint32_t column, std::int32_t width);
    std::int32_t GetColumnWidth(std::uint32_t column) const;
    std::int32_t GetSpreadColumnWidth(std::uint32_t first, std::uint32_t last) const;
    CRect GetColumnRect(std::uint32_t column) const;
    void CellAtPoint(const CPoint& point, std::int32_t& column, std::int32_t& row) const;

    std::int32_t GetRowHeight() const { return m_rowHeight; }
    std::int32_t GetHeaderHeight() const { return m_headerHeight; }
    std::int32_t GetScrollbarWidth() const { return m_scrollbarWidth; }
    std::uint32_t GetVisibleRowCount() const { return m_visibleRows; }
    CAreaScrollbar* GetScrollbar() const { return m_scrollbar; }

    // ---- Selection and scrolling -----------------------------------------

    void SetSelection(const CRect& rect);
    CRect GetSelection() const { return m_selection; }
    void ScrollToRow(std::int32_t row, bool immediate);
    void ScrollToTop() { ScrollToRow(0, true); }
    void ScrollToEnd() { ScrollToRow(static_cast<std::int32_t>(m_rowCount), true); }
    bool IsRowVisible(std::int32_t row) const;
    void InvalidateRow(std::int32_t row);
    std::int32_t GetScrollOffset() const { return m_offset; }
    std::int32_t GetScrollTarget() const { return m_target; }
    bool IsPressed() const { return m_pressed; }

    // ---- Callbacks ----------------------------------------------------------

    void SetCellCallback(void* owner, CellCallback function);
    void SetOnCellPress(void* owner, CellEventCallback function);
    void SetOnCellDoubleClick(void* owner, CellEventCallback function);
    void SetDetailCallback(void* owner, DetailCallback function);
    void SetOnSelectionChange(void* owner, SelectionCallback function);
    void SetHeaderCallback(void* owner, HeaderCallback function);
    // The title the header callback gives the column; empty without one.
    std::string GetHeaderTitle(std::int32_t column)
    {
        std::string title;
        if (m_header)
            m_header(m_headerOwner, this, column, title);
        return title;
    }
    bool IsShowingSelection() const { return m_showSelection; }

    // ---- Drawing hooks ------------------------------------------------------

    virtual void DrawCell(std::int32_t column, std::int32_t row, CQuorvixImage& image);
    virtual void DrawHeader(CBaseImage& image);
    virtual bool HasCellSource() const { return m_cell != nullptr; }
    virtual void GetCellContent(std::int32_t column, std::int32_t row, std::string& text, CColourRgba& colour,
                                bool& highlighted, std::vector<CQuorvixImage>& icons);
    CColourRgba GetHighlightColour() const;
    // How a cell is filled and written, from the colours its source gives.
    // A highlighted cell lies on the highlight; its texts keep their colours
    // where they read there at 4.5:1 as the screen shows them (the dim
    // colour stands for the background's). A cell in a colour of its own (a
    // state) that would not read is filled in that colour instead, so the
    // state still shows, and written in the background's colour, or black
    // or white, whichever reads; any other text becomes black or white.
    struct SCellColours
    {
        CColourRgba fill;
        CColourRgba text;
        CColourRgba detail;
        // Whether the fill is the cell's own colour.
        bool ownFill = false;
    };
    SCellColours GetCellColours(const CColourRgba& text, const CColourRgba& detail, bool highlighted) const;
    // Where the last drawing showed each highlighted cell: the cell and the
    // boxes of the lines written in it, on the grid, as far as the rows'
    // part shows them. For checks of what the screen shows.
    struct SHighlightShown
    {
        CRect cell;
        std::vector<CRect> texts;
    };
    const std::vector<SHighlightShown>& GetHighlightsShown() const { return m_highlightsShown; }
    // The pixels held by the row image and the rows canvas together.
    std::size_t GetRowImagePixelCount() const;
    // The pixels held by the frame's header, left and bottom pieces.
    std::size_t GetFrameImagePixelCount() const;

    // ---- Kept cells -----------------------------------------------------------

    // With kept cells on, the grid keeps the picture of every cell it shows
    // and draws a cell again only when what its sources give for it (text,
    // colours, highlight, icons, detail, progress, whether it is selected)
    // or the grid's look changed: a scroll draws only the rows it brings in,
    // and a running cue only its own cells. For grids whose cells are
    // drawn from those sources alone (not one whose DrawCell adds more).
    void SetKeepsCells(bool on);
    bool KeepsCells() const { return m_keepCells; }
    // The pixels of the kept cells' pictures; none while the grid is hidden.
    std::size_t GetKeptCellPixelCount() const;
    // The cells the last drawing drew anew (the others were kept ones).
    std::uint32_t GetCellsDrawnLastTime() const { return m_cellsDrawn; }

    // ---- CArea2 -------------------------------------------------------------

    void Invalidate() override;
    void SetTextColour(const CColourRgba& colour) override;
    void OnPointerDown(const CPoint& point, int button, bool& handled) override;
    void OnPointerMove(const CPoint& point) override;
    void OnPointerUp(const CPoint& point, bool& handled) override;
    void OnDoubleClick(const CPoint& point, int button, bool& handled) override;
    void OnWheel(const CPoint& point, int amount, bool& handled) override;
    void OnTick(double seconds) override;
    void Layout() override;
    void Draw(CBaseImage& view) override;
    // A grid that keeps its cells fills its own background, and only where
    // no row lands: the rows go straight onto the view.
    bool PaintsOwnBackground() const override { return m_keepCells; }
    // Lets go of the canvas, the row image, the frame and the kept cells.
    void ReleaseImages() override;
    std::size_t GetImageBytes() const override;

protected:
    void SetScrollTarget(std::int32_t wanted);
    void SyncScrollbar();
    // The selection spanned by the press cell and the cell at the point.
    void ExtendSelection(const CPoint& point);
    void MarkPressed(std::int32_t column, std::int32_t row, const CPoint& point);
    std::int32_t GetPressRow() const { return m_pressRow; }
    std::int32_t GetPressColumn() const { return m_pressColumn; }
    void EndPress()
    {
        m_pressed = false;
        WakeTicks();
    }
    // A rectangle spanning two cells, both included, in either order.
    static CRect SpanCells(std::int32_t column1, std::int32_t row1, std::int32_t column2, std::int32_t row2);
    // Notes that the cell being drawn lies on the highlight, with the box of
    // a line written on it (in the cell's image), for GetHighlightsShown.
    void NoteHighlightedText(const CRect& box);
    void NoteHighlightedCell();
    // The progress the last GetCellContent gave the cell, drawn along its
    // edge by grids that show one; what a kept cell is compared by.
    virtual float GetCellProgress() const { return 0.0f; }

private:
    static void OnScrollbar(void* owner, CAreaScrollbar* bar);
    void ScrollbarMoved();
    void SetOffset(std::int32_t offset);
    void DrawRow(std::int32_t row, CQuorvixImage& image);
    void DrawIcons(CQuorvixImage& image, const std::vector<CQuorvixImage>& icons) const;
    std::int32_t ContentHeight() const { return static_cast<std::int32_t>(m_rowCount) * m_rowHeight; }
    std::int32_t CanvasHeight() const { return static_cast<std::int32_t>(m_canvasHeight); }
    std::int32_t CanvasWidth() const { return static_cast<std::int32_t>(m_canvasWidth); }
    // Makes the canvas, the row image and the frame for the present layout
    // when they are not made yet.
    void MakeImages();

    // What a cell was drawn from, and its picture.
    struct SKeptCell
    {
        bool drawn = false;
        std::string text;
        std::string detail;
        CColourRgba colour;
        CColourRgba detailColour;
        bool highlighted = false;
        bool selected = false;
        float progress = 0.0f;
        std::vector<CQuorvixImage> icons;
        // What the drawing noted of the highlight (see NoteHighlightedText).
        bool noted = false;
        std::vector<CRect> texts;
        CQuorvixImage image;
        // Whether every pixel of the picture is opaque: placed by the
        // higher alpha, it then lands as it is, and a copy places it.
        bool opaque = false;

        bool SameSources(const SKeptCell& other) const;
    };
    struct SKeptRow
    {
        std::int64_t row = -1;
        std::vector<SKeptCell> cells;
    };
    // The grid's look that every cell's drawing follows.
    struct SKeptLook
    {
        std::string fontName;
        std::int32_t fontSize = 0;
        CColourRgba text;
        CColourRgba dim;
        CColourRgba background;
        CColourRgba highlight;
        bool showSelection = false;
        std::uint32_t columns = 0;
        std::uint32_t slots = 0;

        bool operator==(const SKeptLook& other) const = default;
    };
    // The kept cell of the row and column, drawn anew into its picture
    // when its sources changed; the picture to place.
    const CQuorvixImage& KeptCell(std::int32_t column, std::int32_t row, const CRect& rect, bool& opaque);
    void ForgetKeptCells();
    // Places the kept cells of a row at y on the target (the canvas, or the
    // view's rectangle of it), as DrawRow and a copy of its row image there
    // would, with no row image between.
    void PlaceKeptRow(std::int32_t row, std::int32_t y, CBaseImage& target);

    std::vector<std::int32_t> m_columnWidths;
    std::uint32_t m_columnCount = 1;
    std::uint32_t m_visibleRows = 0;
    std::int32_t m_rowHeight = 45;
    std::int32_t m_pressRow = 0;
    std::int32_t m_pressColumn = 0;
    std::int32_t m_headerHeight = 35;
    bool m_equalColumns = true;
    bool m_pressed = false;
    CRect m_selection;
    bool m_showSelection;
    std::uint32_t m_rowCount = 0;
    CQuorvixImage m_rowImage;
    void* m_cellOwner = nullptr;
    CellCallback m_cell = nullptr;
    void* m_pressOwner = nullptr;
    CellEventCallback m_press = nullptr;
    void* m_doubleClickOwner = nullptr;
    CellEventCallback m_doubleClick = nullptr;
    void* m_detailOwner = nullptr;
    DetailCallback m_detail = nullptr;
    void* m_selectionOwner = nullptr;
    SelectionCallback m_selectionChange = nullptr;
    void* m_headerOwner = nullptr;
    HeaderCallback m_header = nullptr;
    CAreaScrollbar* m_scrollbar = nullptr;
    CQuorvixImage m_frameTop;
    CQuorvixImage m_frameLeft;
    CQuorvixImage m_frameBottom;
    CQuorvixImage m_canvas;
    std::uint32_t m_canvasWidth = 0;
    std::uint32_t m_canvasHeight = 0;
    // Whether the canvas, row image and frame are made for the present layout.
    bool m_imagesMade = false;
    CPoint m_lastPoint;
    std::int32_t m_scrollbarWidth = 35;
    std::int32_t m_offset = 0;
    std::int32_t m_target = 0;
    bool m_syncing = false;
    // What the present drawing wrote on the highlight: the cell being drawn
    // (in its image) and the cells drawn so far (on the grid).
    bool m_cellHighlighted = false;
    std::vector<CRect> m_cellTexts;
    std::vector<SHighlightShown> m_rowHighlights;
    std::vector<SHighlightShown> m_highlightsShown;
    bool m_keepCells = false;
    // One row of kept cells for each row the canvas can show, by row number
    // modulo their count: rows shown together never share one.
    std::vector<SKeptRow> m_keptRows;
    SKeptLook m_keptLook;
    SKeptCell m_asked;
    std::uint32_t m_cellsDrawn = 0;
};
