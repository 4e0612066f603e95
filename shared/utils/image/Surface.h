#pragma once
#include "utils/colour/ColourRgba.h"

#include <cstdint>

struct SDL_Surface;
class CQuorvixImage;

// The bridge from SDL surfaces (what SDL_image and SDL_ttf produce) to the
// program's software images, pixel by pixel through the surface's own pixel
// format.
class CSurface
{
public:
    // The image takes the surface's size (resized with discard) and every
    // pixel's red, green, blue and alpha as SDL decodes them. A null surface
    // leaves the image as it was.
    static void CopyToImage(SDL_Surface* surface, CQuorvixImage& image);

    // One pixel of the surface, the surface locked around the read when SDL
    // requires it. Outside the surface, for a null surface or when the pixels
    // cannot be reached: opaque black.
    static CColourRgba GetPixel(SDL_Surface* surface, std::int32_t x, std::int32_t y);
};
