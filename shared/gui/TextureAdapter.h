#pragma once
#include "gui/Texture.h"
#include "utils/geometry/Rect.h"

class CPaintedRegion;

#include <cstdint>

// A view: a rectangle of another image's pixels shown as an image of its
// own, so that each area draws in its own coordinates (0, 0 being its
// top-left corner) straight into the screen image. A view owns no pixels and
// copies nothing; it must not outlive the image it shows, nor a lock of it.
//
// Every view keeps to the part of the underlying image it may touch: a view of
// a rectangle is cut to its parent view, and so to the underlying image. Its
// width and height are what is visible of the rectangle from its top-left
// corner; columns and rows of the rectangle that lie left of or above the
// visible part keep their coordinates but read as transparent black and take
// no writes. Rows are read and written through the underlying image's own row
// access, so a texture locked with a longer row is honoured.
class CTextureAdapter : public CTexture
{
public:
    // A view of the whole image.
    explicit CTextureAdapter(CBaseImage& image);
    // A view of a rectangle measured in the underlying image (not relative to
    // the parent view), cut to what the parent view may touch.
    CTextureAdapter(const CRect& rect, const CTextureAdapter& parent);
    ~CTextureAdapter() override = default;

    // A view holds no texture: locking does nothing.
    bool Lock() override { return true; }
    void Unlock() override {}

    // Where the view's pixel (0, 0) lies in the underlying image, and that
    // image's size.
    CRect GetRegion() const;
    // The part of the underlying image the view may touch (possibly empty).
    const CRect& GetClip() const { return m_clip; }

    // Views made from this one afterwards report to the same rectangle.
    // MarkPainted grows it to the smallest rectangle of the underlying image
    // that also holds this view's clip; without a rectangle it does nothing.
    // The rectangle must outlive the views.
    void ReportPaintingTo(CRect* painted) { m_painted = painted; }
    // The same, with the clips kept apart as a region's rectangles (see
    // CPaintedRegion) rather than grown into one.
    void ReportPaintingTo(CPaintedRegion* painted) { m_region = painted; }
    void MarkPainted() const;

    // Outside the visible part: transparent black.
    CColourRgba GetPixelAtPoint(const CPoint& point) const override;
    CColourRgba GetPixelXY(std::uint32_t x, std::uint32_t y) const override;
    // Row index / width, column index % width; opaque black for an index at
    // or beyond width x height.
    CColourRgba GetPixelAt(std::uint32_t index) const override;
    void SetPixelXY(std::uint32_t x, std::uint32_t y, const CColourRgba& colour) override;
    void SetPixelAt(std::uint32_t index, const CColourRgba& colour) override;
    void SetPixelAtPoint(const CPoint& point, const CColourRgba& colour) override;
    // The row's first pixel, valid for width pixels; null for a row that is
    // not visible in full (below the height, above the visible part, or in a
    // view whose left columns are cut off).
    const CColourRgba* GetRowConst(std::uint32_t row) const override;
    CColourRgba* GetRow(std::uint32_t row) override;

private:
    CColourRgba* PixelAddress(std::int64_t x, std::int64_t y) const;
    bool RowIsWhole(std::int64_t row) const;

    CBaseImage* m_image;
    CPoint m_origin;
    CRect m_clip;
    CRect* m_painted = nullptr;
    CPaintedRegion* m_region = nullptr;
};

// Copies, row by row, the source into the target from (0, 0), as many columns
// as both have. A row the source lacks is skipped; a row the target cannot
// hand out whole is copied pixel by pixel, so that its visible part is still
// drawn.
void CopyImageRows(CBaseImage& target, const CBaseImage& source);
// Sets every pixel of the target to the colour, alpha included; rows the
// target cannot hand out whole are filled pixel by pixel.
void FillImageRows(CBaseImage& target, const CColourRgba& colour);
