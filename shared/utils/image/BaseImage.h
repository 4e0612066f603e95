#pragma once
#include "utils/colour/ColourRgba.h"
#include "utils/geometry/Point.h"
#include "utils/geometry/Rect.h"

#include <cstddef>
#include <cstdint>

// A store of width x height RGBA pixels, row after row from the top with no
// gap between rows; pixel (x, y) is element y * width + x. It never allocates
// pixel memory itself: a derived class hands it a buffer it owns (a software
// image) or one it borrows (a locked window texture). Everything drawn onto
// an image reaches its pixels through the virtual access below or through row
// pointers, so it works on every derived kind.
//
// Positions outside the image are never an error: reads answer a fallback
// colour, writes do nothing and row requests answer no pointer.
class CBaseImage
{
public:
    CBaseImage() = default;
    // A base image only refers to memory; copying one would share it.
    CBaseImage(const CBaseImage&) = delete;
    CBaseImage& operator=(const CBaseImage&) = delete;
    virtual ~CBaseImage() = default;

    // Outside (a negative coordinate as well): opaque black.
    virtual CColourRgba GetPixelAtPoint(const CPoint& point) const;
    // Outside: transparent black.
    virtual CColourRgba GetPixelXY(std::uint32_t x, std::uint32_t y) const;
    // Index at or above width * height: opaque black.
    virtual CColourRgba GetPixelAt(std::uint32_t index) const;
    virtual void SetPixelXY(std::uint32_t x, std::uint32_t y, const CColourRgba& colour);
    virtual void SetPixelAt(std::uint32_t index, const CColourRgba& colour);
    virtual void SetPixelAtPoint(const CPoint& point, const CColourRgba& colour);
    // The first pixel of the row, or null for a row at or below the height
    // (or when the image has no pixels).
    virtual const CColourRgba* GetRowConst(std::uint32_t row) const;
    virtual CColourRgba* GetRow(std::uint32_t row);

    std::uint16_t GetWidth() const { return m_width; }
    std::uint16_t GetHeight() const { return m_height; }
    // The whole pixel memory, for bulk reads and copies; null without pixels.
    const CColourRgba* GetPixels() const { return m_pixels; }
    CColourRgba* GetPixels() { return m_pixels; }

    // Every pixel becomes the colour, or with keepAlpha only its red, green
    // and blue; done row by row through GetRow so that it serves every kind.
    void FillRows(const CColourRgba& colour, bool keepAlpha);

    // Placing a source at a point: source pixel (i, r) lands on (point.x + i,
    // point.y + r); whatever falls outside this image is skipped. Each works
    // on row pointers, one row request per source row. The source may be this
    // image itself: it is then read as it was before the call.

    // Every covered pixel becomes the source pixel; with keepAlpha the
    // destination keeps its own alpha.
    void CopyImageAt(const CPoint& point, const CBaseImage& source, bool keepAlpha);
    void CopyImageAtXY(std::int32_t x, std::int32_t y, const CBaseImage& source, bool keepAlpha)
    {
        CopyImageAt(CPoint(x, y), source, keepAlpha);
    }
    // At (0, 0), alpha included.
    void CopyImage(const CBaseImage& source) { CopyImageAt(CPoint(0, 0), source, false); }
    // Source over destination weighted by the two alphas: a transparent
    // destination or an opaque source takes the source pixel, a transparent
    // source leaves the destination, and otherwise all four bytes move toward
    // the source by aS / (aD + aS). For icons and widget pieces on backgrounds.
    void BlendImageAt(const CPoint& point, const CBaseImage& source);
    // As BlendImageAt, except that a source pixel whose alpha is below the
    // destination's only tints red, green and blue by aS / 255 and leaves the
    // destination's alpha. For text drawn with alpha and for grid cells.
    void BlendImageHigherAlphaAt(const CPoint& point, const CBaseImage& source);
    // BlendImageHigherAlphaAt at (0, 0).
    void BlendImage(const CBaseImage& source) { BlendImageHigherAlphaAt(CPoint(0, 0), source); }
    // Each of the four bytes becomes the larger of destination and source.
    void MaxImageAt(const CPoint& point, const CBaseImage& source);

    // Inside the rectangle (as far as it lies on this image) every pixel
    // becomes the source pixel that the source placed at the point covers
    // there, or opaque black where the source does not reach. Pixels outside
    // the rectangle stay. A rectangle without width or height changes nothing.
    void CopyImageInRect(const CPoint& point, const CBaseImage& source, const CRect& rect);
    // Every pixel (x, y) of the target becomes this image's pixel at
    // (point.x + x, point.y + y), transparent black where that is off this image.
    void CopyRegionInto(CBaseImage& target, const CPoint& point) const;
    // Lays a colour over the whole image: an opaque colour fills it; otherwise
    // every pixel moves toward the colour (weighted by its own alpha and made
    // opaque) by alpha / 255, its alpha toward 255 as well.
    void OverlayColour(const CColourRgba& colour);

    // Fills this whole image from a source of any size: bilinear when smooth,
    // nearest pixel otherwise. The same size is a plain copy. The end pixels
    // of both images line up in the smooth form.
    void ScaleImageFrom(const CBaseImage& source, bool smooth);
    // The source's colour at a fractional position: its four neighbouring
    // pixels mixed along x, then along y, every byte truncated at each step.
    // Pixels off the source count as transparent black.
    static CColourRgba SampleBilinear(const CBaseImage& source, float fx, float fy);
    // Stretches the source over the rectangle with bilinear sampling; an axis
    // on which rectangle and source have the same length is not resampled.
    void StretchImageIntoRect(const CBaseImage& source, const CRect& rect);

    // A one-pixel line that includes both end points; only the part on the
    // image is drawn, however far away the ends lie.
    void DrawLine(std::int32_t x0, std::int32_t y0, std::int32_t x1, std::int32_t y1, const CColourRgba& colour);
    void DrawLineBetween(const CPoint& from, const CPoint& to, const CColourRgba& colour)
    {
        DrawLine(from.GetX(), from.GetY(), to.GetX(), to.GetY(), colour);
    }
    // The rectangle drawing below draws nothing for a rectangle without
    // width or height.
    void FillRect(const CColourRgba& colour, const CRect& rect);
    // A one-pixel frame on the rectangle's outermost columns and rows.
    void DrawRectOutline(const CColourRgba& colour, const CRect& rect);
    // With lines, every 4th row from the top, each line reaching one column
    // past the right edge; without lines a checkerboard of dots.
    void HatchRect(const CRect& rect, const CColourRgba& colour, bool lines);

protected:
    // What a placing operation does to one covered row: count destination
    // pixels and the source pixels that land on them.
    using RowOperation = void (*)(CColourRgba* destination, const CColourRgba* source, std::size_t count);
    // Places the source at the point as the operations above do (clipped,
    // one row request per source row, a source that is this image read as it
    // was) and runs the operation on every covered row.
    void PlaceRows(const CPoint& point, const CBaseImage& source, RowOperation operation);

    // The memory the image shows; null exactly when it has no pixels.
    void SetStorage(CColourRgba* pixels, std::uint16_t width, std::uint16_t height)
    {
        m_pixels = pixels;
        m_width = width;
        m_height = height;
    }
    // SetPixelXY for coordinates of any size; off the image nothing happens.
    void SetPixelWide(std::int64_t x, std::int64_t y, const CColourRgba& colour);

private:
    // DrawLine with coordinates that cannot overflow.
    void DrawLineWide(std::int64_t x0, std::int64_t y0, std::int64_t x1, std::int64_t y1,
                      const CColourRgba& colour);
    // Sets the pixels (x, y) for x from xFirst to xLast, both included, as
    // far as they lie on the image.
    void FillSpan(std::int64_t y, std::int64_t xFirst, std::int64_t xLast, const CColourRgba& colour);

    std::size_t PixelCountOfStorage() const { return std::size_t(m_width) * m_height; }
    bool IsInside(std::uint32_t x, std::uint32_t y) const
    {
        return m_pixels != nullptr && x < m_width && y < m_height;
    }

    CColourRgba* m_pixels = nullptr;
    std::uint16_t m_width = 0;
    std::uint16_t m_height = 0;
};
