/*
 * Checks that CSurface turns SDL surfaces of several pixel layouts into RGBA pixels, a whole
 * surface through CopyToImage and a single pixel through GetPixel. A test makes a surface, writes
 * known bytes or words into its memory and compares the text Describe gives for the copied image
 * with the one from Expected. Edge cases are null and empty surfaces, padded rows, pixels
 * reachable only under a lock, a width above the image's limit and coordinates outside.
 */
#include "utils/image/Surface.h"
#include "utils/image/QuorvixImage.h"

#include "ImageTestHelpers.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

using namespace image_test;

namespace {

using SurfacePtr = std::unique_ptr<SDL_Surface, decltype(&SDL_FreeSurface)>;

// The pointer carries its deleter, so a surface is freed even when an ASSERT_ leaves the test
// early. Creation is checked with EXPECT_NE because the ASSERT_ macros return no value and do not
// compile in a function with a result.
SurfacePtr MakeSurface(int width, int height, Uint32 format)
{
    const int depth = SDL_BITSPERPIXEL(format);
    SurfacePtr surface(SDL_CreateRGBSurfaceWithFormat(0, width, height, depth, format), &SDL_FreeSurface);
    EXPECT_NE(surface, nullptr) << SDL_GetError();
    return surface;
}

// Writes raw bytes into row y of the surface, from its first byte.
void WriteRow(SDL_Surface* surface, int y, const std::vector<Uint8>& bytes)
{
    // More bytes than the pitch would spill into the next row or, from the last row, past the
    // pixel memory.
    ASSERT_LE(int(bytes.size()), surface->pitch);
    std::memcpy(static_cast<Uint8*>(surface->pixels) + y * surface->pitch, bytes.data(), bytes.size());
}

void SetPalette(SDL_Surface* surface, const std::vector<SDL_Color>& colours)
{
    ASSERT_NE(surface->format->palette, nullptr);
    ASSERT_EQ(SDL_SetPaletteColors(surface->format->palette, colours.data(), 0, int(colours.size())), 0);
}

// Starts from a filled image of 9 by 9, a size none of the surfaces has, so a wrong size or pixels
// left from before would show in the text.
std::string Copied(SDL_Surface* surface)
{
    CQuorvixImage image(9, 9);
    image.Fill(Px('z'), false);
    CSurface::CopyToImage(surface, image);
    return Describe(image);
}

TEST(Surface, NullSurfaceLeavesTheImage)
{
    CQuorvixImage image = CQuorvixImage(2, 1);
    image.Fill(Px('a'), false);
    CSurface::CopyToImage(nullptr, image);
    EXPECT_EQ(Describe(image), Expected(2, 1, {"a a"}));
    EXPECT_EQ(CSurface::GetPixel(nullptr, 0, 0), kBlack);
}

TEST(Surface, ThirtyTwoBitFormats)
{
    // RGBA32 lies in memory as the bytes red, green, blue, alpha.
    SurfacePtr rgba = MakeSurface(2, 2, SDL_PIXELFORMAT_RGBA32);
    WriteRow(rgba.get(), 0, {1, 2, 3, 4, 5, 6, 7, 8});
    WriteRow(rgba.get(), 1, {10, 20, 30, 0, 255, 255, 255, 255});
    EXPECT_EQ(Copied(rgba.get()), Expected(2, 2, {"(1,2,3,4) (5,6,7,8)", "(10,20,30,0) (255,255,255,255)"}));

    // ARGB8888 is a 32-bit word with alpha in the top byte.
    SurfacePtr argb = MakeSurface(2, 1, SDL_PIXELFORMAT_ARGB8888);
    // The format is defined by word, so whole words are copied in the machine's own byte order.
    // 0x80FF4020 is alpha 0x80 = 128, red 0xFF = 255, green 0x40 = 64 and blue 0x20 = 32.
    const Uint32 words[2] = {0x80FF4020u, 0x00010203u};
    std::memcpy(argb->pixels, words, sizeof words);
    EXPECT_EQ(Copied(argb.get()), Expected(2, 1, {"(255,64,32,128) (1,2,3,0)"}));

    // Without an alpha channel every pixel is opaque.
    SurfacePtr xrgb = MakeSurface(1, 1, SDL_PIXELFORMAT_RGB888);
    // The unused top byte is zero, yet the expected alpha is 255: that byte must not be taken for
    // alpha.
    const Uint32 word = 0x00102030u;
    std::memcpy(xrgb->pixels, &word, sizeof word);
    EXPECT_EQ(Copied(xrgb.get()), Expected(1, 1, {"(16,32,48,255)"}));
}

TEST(Surface, TwentyFourBitRowsFollowThePitch)
{
    // Three pixels of three bytes: each row is padded to twelve bytes.
    SurfacePtr surface = MakeSurface(3, 2, SDL_PIXELFORMAT_RGB24);
    // Without padding, a reader that ignored the pitch would pass as well.
    ASSERT_GT(surface->pitch, 9);
    WriteRow(surface.get(), 0, {1, 2, 3, 4, 5, 6, 7, 8, 9});
    WriteRow(surface.get(), 1, {11, 12, 13, 14, 15, 16, 17, 18, 19});
    EXPECT_EQ(Copied(surface.get()), Expected(3, 2, {"(1,2,3,255) (4,5,6,255) (7,8,9,255)",
                                                     "(11,12,13,255) (14,15,16,255) (17,18,19,255)"}));
}

TEST(Surface, SixteenBitFormat)
{
    SurfacePtr surface = MakeSurface(3, 1, SDL_PIXELFORMAT_RGB565);
    // Each word fills one channel: 31 in five bits of red, 63 in six of green, 31 in five of blue.
    // A full channel must become 255, not the 248 or 252 that a plain shift would give.
    const Uint16 values[3] = {0xF800, 0x07E0, 0x001F};
    std::memcpy(surface->pixels, values, sizeof values);
    EXPECT_EQ(Copied(surface.get()), Expected(3, 1, {"(255,0,0,255) (0,255,0,255) (0,0,255,255)"}));
}

TEST(Surface, PaletteFormats)
{
    const std::vector<SDL_Color> colours = {{10, 20, 30, 255}, {40, 50, 60, 128}, {70, 80, 90, 0}};

    SurfacePtr eight = MakeSurface(3, 2, SDL_PIXELFORMAT_INDEX8);
    SetPalette(eight.get(), colours);
    WriteRow(eight.get(), 0, {0, 1, 2});
    WriteRow(eight.get(), 1, {2, 2, 1});
    EXPECT_EQ(Copied(eight.get()), Expected(3, 2, {"(10,20,30,255) (40,50,60,128) (70,80,90,0)",
                                                   "(70,80,90,0) (70,80,90,0) (40,50,60,128)"}));

    // One bit per pixel, the first pixel in the highest bit.
    SurfacePtr one = MakeSurface(10, 1, SDL_PIXELFORMAT_INDEX1MSB);
    SetPalette(one.get(), {{0, 0, 0, 255}, {255, 255, 255, 255}});
    // Ten pixels need two bytes; the last two come from the top bits of 0x40, 0 and then 1.
    WriteRow(one.get(), 0, {0xA0, 0x40}); // 1010 0000, 01
    EXPECT_EQ(Copied(one.get()), Expected(10, 1, {"(255,255,255,255) B (255,255,255,255) B B B B B B "
                                                  "(255,255,255,255)"}));

    // Four bits per pixel, the first pixel in the low half of the byte.
    SurfacePtr four = MakeSurface(3, 1, SDL_PIXELFORMAT_INDEX4LSB);
    SetPalette(four.get(), colours);
    // 0x21 gives index 1 from its low half, then index 2 from its high half; the third pixel is
    // the low half of 0x01.
    WriteRow(four.get(), 0, {0x21, 0x01});
    EXPECT_EQ(Copied(four.get()), Expected(3, 1, {"(40,50,60,128) (70,80,90,0) (40,50,60,128)"}));
}

TEST(Surface, SurfaceThatMustBeLockedIsRead)
{
    // Run-length encoding happens on the first blit; from then on the pixels
    // can be reached only while the surface is locked.
    SurfacePtr surface = MakeSurface(3, 2, SDL_PIXELFORMAT_RGBA32);
    WriteRow(surface.get(), 0, {1, 2, 3, 255, 0, 0, 0, 0, 4, 5, 6, 255});
    WriteRow(surface.get(), 1, {0, 0, 0, 0, 7, 8, 9, 255, 0, 0, 0, 0});
    ASSERT_EQ(SDL_SetSurfaceRLE(surface.get(), 1), 0);
    SurfacePtr target = MakeSurface(3, 2, SDL_PIXELFORMAT_RGBA32);
    // Done only for its effect on the source; the target's pixels are not checked.
    ASSERT_EQ(SDL_BlitSurface(surface.get(), nullptr, target.get(), nullptr), 0);
    ASSERT_TRUE(SDL_MUSTLOCK(surface.get()));
    ASSERT_EQ(surface->pixels, nullptr); // nothing to read without the lock
    EXPECT_EQ(Copied(surface.get()), Expected(3, 2, {"(1,2,3,255) T (4,5,6,255)", "T (7,8,9,255) T"}));
    EXPECT_EQ(CSurface::GetPixel(surface.get(), 1, 1), CColourRgba(7, 8, 9, 255));
}

TEST(Surface, ImageTakesTheSurfaceSizeWithDiscard)
{
    SurfacePtr surface = MakeSurface(2, 1, SDL_PIXELFORMAT_RGBA32);
    WriteRow(surface.get(), 0, {1, 2, 3, 4, 5, 6, 7, 8});
    // Every pixel is overwritten also when the size is already right.
    CQuorvixImage image = CQuorvixImage(2, 1);
    image.Fill(Px('a'), false);
    CSurface::CopyToImage(surface.get(), image);
    EXPECT_EQ(Describe(image), Expected(2, 1, {"(1,2,3,4) (5,6,7,8)"}));

    // Unlike a null surface, an empty one does change the image, here from two pixels to none.
    SurfacePtr empty = MakeSurface(0, 0, SDL_PIXELFORMAT_RGBA32);
    CSurface::CopyToImage(empty.get(), image);
    EXPECT_EQ(image.GetPixelCount(), 0u);
}

TEST(Surface, SurfaceBeyondTheSideLimit)
{
    SurfacePtr surface = MakeSurface(6000, 1, SDL_PIXELFORMAT_RGBA32);
    std::memset(surface->pixels, 0, surface->pitch);
    // Byte 5119 * 4 = 20476 is the red of the last pixel that fits. Finding it at the same x shows
    // that the row is cut off at 5120, not scaled down.
    static_cast<Uint8*>(surface->pixels)[5119 * 4] = 200;
    CQuorvixImage image;
    CSurface::CopyToImage(surface.get(), image);
    ASSERT_EQ(image.GetWidth(), 5120);
    EXPECT_EQ(image.GetPixelXY(5119, 0), CColourRgba(200, 0, 0, 0));
}

TEST(Surface, GetPixelOutsideIsOpaqueBlack)
{
    SurfacePtr surface = MakeSurface(2, 2, SDL_PIXELFORMAT_RGBA32);
    WriteRow(surface.get(), 0, {1, 2, 3, 4, 5, 6, 7, 8});
    WriteRow(surface.get(), 1, {9, 10, 11, 12, 13, 14, 15, 16});
    EXPECT_EQ(CSurface::GetPixel(surface.get(), 1, 1), CColourRgba(13, 14, 15, 16));
    // One step beyond each side. For (2, 0) an unchecked offset would be byte 8, still inside the
    // pixels at the start of row 1, so only a range check gives black.
    for (const auto& [x, y] : std::vector<std::pair<int, int>>{{-1, 0}, {2, 0}, {0, 2}, {0, -1}})
        EXPECT_EQ(CSurface::GetPixel(surface.get(), x, y), kBlack) << x << "," << y;
}

} // namespace
