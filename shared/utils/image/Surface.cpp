#include "utils/image/Surface.h"

#include "utils/image/QuorvixImage.h"

#include <SDL.h>

#include <algorithm>
#include <cstddef>

namespace {

// The raw pixel value at (x, y) of an unlocked-or-locked surface whose pixel
// memory is reachable. Formats of fewer than eight bits per pixel pack
// several pixels into a byte; the others take whole bytes per pixel.
Uint32 ReadRawPixel(const SDL_Surface* surface, int x, int y)
{
    const SDL_PixelFormat* format = surface->format;
    const Uint8* row = static_cast<const Uint8*>(surface->pixels) + std::ptrdiff_t(y) * surface->pitch;
    const Uint32 type = SDL_PIXELTYPE(format->format);
    const bool msbFirst = SDL_PIXELORDER(format->format) == SDL_BITMAPORDER_1234;
    if (type == SDL_PIXELTYPE_INDEX1) {
        const Uint8 byte = row[x / 8];
        const int shift = msbFirst ? 7 - x % 8 : x % 8;
        return (byte >> shift) & 0x1u;
    }
    if (type == SDL_PIXELTYPE_INDEX4) {
        const Uint8 byte = row[x / 2];
        const int shift = msbFirst ? (1 - x % 2) * 4 : (x % 2) * 4;
        return (byte >> shift) & 0xFu;
    }
    const Uint8* p = row + std::ptrdiff_t(x) * format->BytesPerPixel;
    switch (format->BytesPerPixel) {
    case 1:
        return p[0];
    case 2: {
        Uint16 value;
        SDL_memcpy(&value, p, sizeof value);
        return value;
    }
    case 3:
        if (SDL_BYTEORDER == SDL_BIG_ENDIAN)
            return (Uint32(p[0]) << 16) | (Uint32(p[1]) << 8) | p[2];
        return Uint32(p[0]) | (Uint32(p[1]) << 8) | (Uint32(p[2]) << 16);
    case 4: {
        Uint32 value;
        SDL_memcpy(&value, p, sizeof value);
        return value;
    }
    default:
        return 0;
    }
}

// Whether the surface's pixel memory is laid out in a way this reader knows:
// whole bytes per pixel, or the packed one- and four-bit palette formats.
bool IsReadable(const SDL_Surface* surface)
{
    const SDL_PixelFormat* format = surface->format;
    if (format == nullptr || SDL_ISPIXELFORMAT_FOURCC(format->format))
        return false;
    const Uint32 type = SDL_PIXELTYPE(format->format);
    if (type == SDL_PIXELTYPE_INDEX1 || type == SDL_PIXELTYPE_INDEX4)
        return true;
    return format->BitsPerPixel % 8 == 0 && format->BytesPerPixel >= 1 && format->BytesPerPixel <= 4;
}

// Locks the surface for as long as it lives when SDL requires a lock to reach
// the pixels (an RLE-accelerated surface keeps none until it is locked).
class CSurfaceLock
{
public:
    explicit CSurfaceLock(SDL_Surface* surface)
        : m_surface(surface), m_locked(SDL_MUSTLOCK(surface) && SDL_LockSurface(surface) == 0),
          m_usable(m_locked || !SDL_MUSTLOCK(surface))
    {
    }
    ~CSurfaceLock()
    {
        if (m_locked)
            SDL_UnlockSurface(m_surface);
    }
    CSurfaceLock(const CSurfaceLock&) = delete;
    CSurfaceLock& operator=(const CSurfaceLock&) = delete;
    // The pixel memory may be read.
    bool IsUsable() const { return m_usable && m_surface->pixels != nullptr; }

private:
    SDL_Surface* m_surface;
    bool m_locked;
    bool m_usable;
};

CColourRgba Decode(const SDL_Surface* surface, int x, int y)
{
    Uint8 r = 0, g = 0, b = 0, a = 255;
    SDL_GetRGBA(ReadRawPixel(surface, x, y), surface->format, &r, &g, &b, &a);
    return CColourRgba(r, g, b, a);
}

} // namespace

CColourRgba CSurface::GetPixel(SDL_Surface* surface, std::int32_t x, std::int32_t y)
{
    if (surface == nullptr || x < 0 || y < 0 || x >= surface->w || y >= surface->h || !IsReadable(surface))
        return CColourRgba();
    const CSurfaceLock lock(surface);
    if (!lock.IsUsable())
        return CColourRgba();
    return Decode(surface, x, y);
}

void CSurface::CopyToImage(SDL_Surface* surface, CQuorvixImage& image)
{
    if (surface == nullptr)
        return;
    const int width = surface->w > 0 ? surface->w : 0;
    const int height = surface->h > 0 ? surface->h : 0;
    image.Resize(static_cast<std::uint32_t>(width), static_cast<std::uint32_t>(height), true);
    if (!IsReadable(surface))
        return;
    // One lock for the whole copy: locking an RLE surface decodes all of it,
    // and unlocking encodes it again, so a lock per pixel would cost a full
    // pass each time. The pixels then stay transparent black when the lock fails.
    const CSurfaceLock lock(surface);
    if (!lock.IsUsable())
        return;
    // The image may be smaller than the surface (its sides are limited);
    // pixels beyond it would be dropped anyway.
    const int rows = std::min<int>(height, image.GetHeight());
    const int columns = std::min<int>(width, image.GetWidth());
    for (int y = 0; y < rows; ++y)
        for (int x = 0; x < columns; ++x)
            image.SetPixelXY(static_cast<std::uint32_t>(x), static_cast<std::uint32_t>(y), Decode(surface, x, y));
}
