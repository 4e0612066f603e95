#pragma once
#include <SDL.h>

#include <cstdint>
#include <vector>

class CBaseImage;

// A two-colour cursor picture: rows of bits without gaps, the most
// significant bit of a byte the leftmost pixel. A pixel with its mask bit set
// is visible, black when its data bit is set too and white otherwise.
class CCursorBitmap
{
public:
    // Scales the image (bilinear) to at most the largest size, its width cut
    // to a multiple of 8; a pixel with alpha above 0 is visible and one whose
    // red + green + blue is at most 380 black.
    CCursorBitmap(const CBaseImage& image, std::uint32_t largestWidth, std::uint32_t largestHeight);

    // An SDL cursor with its hot spot at (0, 0); null for an empty picture or
    // when SDL refuses. The caller frees it.
    SDL_Cursor* CreateSdlCursor() const;

    std::uint32_t GetWidth() const { return m_width; }
    std::uint32_t GetHeight() const { return m_height; }
    const std::vector<std::uint8_t>& GetData() const { return m_data; }
    const std::vector<std::uint8_t>& GetMask() const { return m_mask; }

private:
    std::vector<std::uint8_t> m_data;
    std::vector<std::uint8_t> m_mask;
    std::uint32_t m_width = 0;
    std::uint32_t m_height = 0;
};
