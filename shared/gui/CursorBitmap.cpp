/*
 * Turns a colour image into the two one-bit planes that SDL_CreateCursor takes. The constructor
 * does the sizing, scaling and thresholding; CreateSdlCursor only hands the finished planes over,
 * so it can be called again for another cursor.
 */
#include "gui/CursorBitmap.h"

#include "utils/image/BaseImage.h"
#include "utils/image/QuorvixImage.h"

#include <algorithm>

CCursorBitmap::CCursorBitmap(const CBaseImage& image, std::uint32_t largestWidth, std::uint32_t largestHeight)
{
    m_height = std::min<std::uint32_t>(largestHeight, image.GetHeight());
    // SDL needs a width that is a multiple of 8: 30 becomes 24, and anything below 8 becomes 0,
    // which makes the picture empty.
    m_width = std::min<std::uint32_t>(largestWidth, image.GetWidth()) / 8 * 8;
    if (m_width == 0 || m_height == 0) {
        m_width = 0;
        m_height = 0;
        return;
    }
    CQuorvixImage scaled(m_width, m_height);
    scaled.ScaleImageFrom(image, true);
    const std::size_t stride = m_width / 8;
    m_data.assign(stride * m_height, 0);
    m_mask.assign(stride * m_height, 0);
    for (std::uint32_t y = 0; y < m_height; ++y)
        for (std::uint32_t x = 0; x < m_width; ++x) {
            const CColourRgba pixel = scaled.GetPixelXY(x, y);
            if (pixel.GetAlpha() == 0)
                continue;
            // In a picture 32 wide the stride is 4, so pixel (10, 1) lands in byte 4 + 1 = 5 with
            // bit 0x80 >> 2 = 0x20.
            const std::size_t index = y * stride + x / 8;
            const std::uint8_t bit = static_cast<std::uint8_t>(0x80u >> (x % 8));
            m_mask[index] |= bit;
            if (int(pixel.GetRed()) + pixel.GetGreen() + pixel.GetBlue() <= 380)
                m_data[index] |= bit;
        }
}

SDL_Cursor* CCursorBitmap::CreateSdlCursor() const
{
    if (m_width == 0 || m_height == 0)
        return nullptr;
    return SDL_CreateCursor(m_data.data(), m_mask.data(), static_cast<int>(m_width), static_cast<int>(m_height), 0, 0);
}
