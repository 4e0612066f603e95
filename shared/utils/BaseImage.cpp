/*
 * Gives bounds-checked access to pixels by coordinate, point, linear index or row, all over the
 * one buffer set through SetStorage. Until storage is set, reads give their fallback colour and
 * writes are dropped.
 */
#include "utils/BaseImage.h"

namespace {
constexpr CColourRgba kTransparentBlack(0, 0, 0, 0);
}

CColourRgba CBaseImage::GetPixelAtPoint(const CPoint& point) const
{
    if (point.GetX() < 0 || point.GetY() < 0)
        return CColourRgba();
    const auto x = static_cast<std::uint32_t>(point.GetX());
    const auto y = static_cast<std::uint32_t>(point.GetY());
    if (!IsInside(x, y))
        return CColourRgba();
    // In an image 4 pixels wide, point (2, 3) is element 3 * 4 + 2 = 14.
    return m_pixels[std::size_t(y) * m_width + x];
}

CColourRgba CBaseImage::GetPixelXY(std::uint32_t x, std::uint32_t y) const
{
    if (!IsInside(x, y))
        return kTransparentBlack;
    return m_pixels[std::size_t(y) * m_width + x];
}

CColourRgba CBaseImage::GetPixelAt(std::uint32_t index) const
{
    // The index runs across row ends: a 4 x 3 image accepts 0 to 11.
    if (m_pixels == nullptr || index >= PixelCountOfStorage())
        return CColourRgba();
    return m_pixels[index];
}

void CBaseImage::SetPixelXY(std::uint32_t x, std::uint32_t y, const CColourRgba& colour)
{
    if (IsInside(x, y))
        m_pixels[std::size_t(y) * m_width + x] = colour;
}

void CBaseImage::SetPixelAt(std::uint32_t index, const CColourRgba& colour)
{
    if (m_pixels != nullptr && index < PixelCountOfStorage())
        m_pixels[index] = colour;
}

void CBaseImage::SetPixelAtPoint(const CPoint& point, const CColourRgba& colour)
{
    if (point.GetX() < 0 || point.GetY() < 0)
        return;
    const auto x = static_cast<std::uint32_t>(point.GetX());
    const auto y = static_cast<std::uint32_t>(point.GetY());
    if (IsInside(x, y))
        m_pixels[std::size_t(y) * m_width + x] = colour;
}

const CColourRgba* CBaseImage::GetRowConst(std::uint32_t row) const
{
    if (m_pixels == nullptr || row >= m_height)
        return nullptr;
    // The pointer covers the width of this row; going past that enters the next row.
    return m_pixels + std::size_t(row) * m_width;
}

CColourRgba* CBaseImage::GetRow(std::uint32_t row)
{
    if (m_pixels == nullptr || row >= m_height)
        return nullptr;
    return m_pixels + std::size_t(row) * m_width;
}

// GetRow is virtual, so a derived image that overrides it decides which memory is filled.
void CBaseImage::FillRows(const CColourRgba& colour, bool keepAlpha)
{
    const std::uint32_t width = GetWidth();
    const std::uint32_t height = GetHeight();
    for (std::uint32_t y = 0; y < height; ++y) {
        CColourRgba* row = GetRow(y);
        // A row that cannot be had is skipped and the rest are still filled.
        if (row == nullptr)
            continue;
        for (std::uint32_t x = 0; x < width; ++x) {
            if (keepAlpha)
                row[x].SetRgbKeepAlpha(colour);
            else
                row[x] = colour;
        }
    }
}
