#pragma once
#include "proxy/Subject.h"
#include "utils/colour/ColourRgba.h"
#include "utils/geometry/Point.h"
#include "utils/geometry/Rect.h"
#include "utils/image/QuorvixImage.h"

#include <cstdint>
#include <vector>

class CBaseImage;
class CPrxMatrix;
class CPrxMatrixMember;
class CPrxSelectionMatrixMember;

// One visible cell of the map as it was last drawn.
struct CMatrixMapCell
{
    // Which sides of the cell carry a line; 17 before the first drawing.
    int32_t code = 17;
    CColourRgba fill = CColourRgba(0, 0, 0, 255);

    bool operator==(const CMatrixMapCell& other) const { return code == other.code && fill == other.fill; }
    bool operator!=(const CMatrixMapCell& other) const { return !(*this == other); }
};

// The picture of the matrix grid behind the mapper: the cells of the matrix
// as squares at a zoom level and a scroll offset in cells, each filled and
// outlined after the members that cover it. It keeps what it drew last and
// repaints only the cells whose look changed; a press picks the member
// under it into the member selection. It notifies its observers of zoom
// changes only and sends nothing to the engine.
//
// A grid that cannot be laid out (a side of 0 in the matrix or the image)
// draws the background and hits nothing; a side smaller than the zoom still
// shows one cell, and a cell is at least one pixel.
//
// User-interface thread only.
class CMatrixMap : public CSubject
{
public:
    static constexpr uint32_t kNotifyZoom = 509;
    static constexpr uint32_t kMaxZoom = 6;

    static const CColourRgba kBackground;
    static const CColourRgba kEmpty;
    static const CColourRgba kMember;
    static const CColourRgba kSelectedFirst;
    static const CColourRgba kSelected;
    static const CColourRgba kOverlap;
    static const CColourRgba kOutline;

    // Either may be null; the selection is needed to pick members.
    CMatrixMap(CPrxMatrix* matrix, CPrxSelectionMatrixMember* selection);
    ~CMatrixMap() override;

    // The image's size in pixels; a change repaints everything.
    void SetWidth(int32_t width);
    void SetHeight(int32_t height);
    const CQuorvixImage& GetImage() const { return m_image; }

    uint32_t GetZoom() const { return m_zoom; }
    void ZoomIn();
    void ZoomOut();
    int32_t GetScrollX() const { return m_scrollX; }
    int32_t GetScrollY() const { return m_scrollY; }
    void SetScrollX(int32_t x) { m_scrollX = x; }
    void SetScrollY(int32_t y) { m_scrollY = y; }

    // The grid: the side of a cell in pixels, the visible columns and rows
    // (0 when no grid can be laid out) and the square of a grid position.
    int32_t GetCellSize() const;
    int32_t GetColumnCount() const;
    int32_t GetRowCount() const;
    CRect GetCellRect(int32_t column, int32_t row) const;

    // Brings the image up to date; force repaints every cell.
    void Render(bool force);
    // How many cells the last render painted.
    uint32_t GetPaintedCount() const { return m_painted; }
    const std::vector<CMatrixMapCell>& GetCells() const { return m_cells; }
    void CopyTo(CBaseImage& target, const CPoint& point) const;

    // A press at a point of the image: the first member covering the cell
    // there becomes the whole selection, or the selection is cleared.
    void SelectAt(int32_t x, int32_t y);
    // The matrix cell under a point of the image, counted from 1:1.
    CPoint CellAtPoint(const CPoint& point) const;

    // The outline code of a member's cell from the sides it shares with no
    // cell of the member.
    static int32_t OutlineCode(bool left, bool top, bool right, bool bottom);

private:
    struct SGrid
    {
        int32_t size = 0;
        int32_t columns = 0;
        int32_t rows = 0;
        int32_t left = 0;
        int32_t top = 0;
    };
    SGrid Grid() const;
    CMatrixMapCell Look(const CPoint& cell, const std::vector<const CPrxMatrixMember*>& selected) const;
    bool MemberCovers(const CPrxMatrixMember* member, const CPoint& cell) const;
    void Paint(const SGrid& grid, int32_t column, int32_t row, const CMatrixMapCell& look);

    CPrxMatrix* m_matrix;
    CPrxSelectionMatrixMember* m_selection;
    CQuorvixImage m_image;
    std::vector<CMatrixMapCell> m_cells;
    bool m_fullRedraw = true;
    uint32_t m_zoom = 1;
    int32_t m_scrollX = 0;
    int32_t m_scrollY = 0;
    uint32_t m_painted = 0;
};
