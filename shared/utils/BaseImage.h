#pragma once
#include "utils/ColourRgba.h"
#include "utils/Point.h"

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

protected:
    // The memory the image shows; null exactly when it has no pixels.
    void SetStorage(CColourRgba* pixels, std::uint16_t width, std::uint16_t height)
    {
        m_pixels = pixels;
        m_width = width;
        m_height = height;
    }

private:
    std::size_t PixelCountOfStorage() const { return std::size_t(m_width) * m_height; }
    bool IsInside(std::uint32_t x, std::uint32_t y) const
    {
        return m_pixels != nullptr && x < m_width && y < m_height;
    }

    CColourRgba* m_pixels = nullptr;
    std::uint16_t m_width = 0;
    std::uint16_t m_height = 0;
};
