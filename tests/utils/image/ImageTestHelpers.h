#pragma once
// Shorthands for the image tests: pixels are written out as colours and
// compared as whole images, so a failure shows every pixel.
#include "utils/image/BaseImage.h"
#include "utils/colour/ColourRgba.h"
#include "utils/image/QuorvixImage.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace image_test {

constexpr CColourRgba kBlack(0, 0, 0, 255); // opaque black
constexpr CColourRgba kClear(0, 0, 0, 0);   // transparent black

// A distinct colour for each letter, so that moved pixels can be told apart.
inline CColourRgba Px(char name)
{
    const auto n = static_cast<std::uint8_t>(name);
    return CColourRgba(n, static_cast<std::uint8_t>(n * 3), static_cast<std::uint8_t>(255 - n),
                       static_cast<std::uint8_t>(100 + n % 100));
}

inline std::string Describe(const CColourRgba& c)
{
    if (c == kBlack)
        return "B";
    if (c == kClear)
        return "T";
    for (char n = 'a'; n <= 'z'; ++n)
        if (c == Px(n))
            return std::string(1, n);
    char text[32];
    std::snprintf(text, sizeof text, "(%u,%u,%u,%u)", c.GetRed(), c.GetGreen(), c.GetBlue(), c.GetAlpha());
    return text;
}

// The image as text, one line per row: "B" opaque black, "T" transparent
// black, a letter for Px(letter), otherwise the four bytes.
inline std::string Describe(const CBaseImage& image)
{
    std::string text = std::to_string(image.GetWidth()) + "x" + std::to_string(image.GetHeight());
    for (std::uint32_t y = 0; y < image.GetHeight(); ++y) {
        text += "\n";
        for (std::uint32_t x = 0; x < image.GetWidth(); ++x) {
            if (x)
                text += ' ';
            text += Describe(image.GetPixelXY(x, y));
        }
    }
    return text;
}

// An image from rows of letters ("abc" or "a b c"; blanks are left out):
// "B" is opaque black, "T" transparent black and any other letter Px(letter).
inline CQuorvixImage Letters(const std::vector<std::string>& rows)
{
    std::vector<std::vector<CColourRgba>> pixels;
    for (const std::string& row : rows) {
        pixels.emplace_back();
        for (char c : row) {
            if (c == ' ')
                continue;
            pixels.back().push_back(c == 'B' ? kBlack : c == 'T' ? kClear : Px(c));
        }
    }
    const std::uint32_t width = pixels.empty() ? 0 : std::uint32_t(pixels[0].size());
    CQuorvixImage image(width, std::uint32_t(pixels.size()));
    for (std::uint32_t y = 0; y < pixels.size(); ++y)
        for (std::uint32_t x = 0; x < width; ++x)
            image.SetPixelXY(x, y, pixels[y][x]);
    return image;
}

inline CQuorvixImage Filled(std::uint32_t width, std::uint32_t height, const CColourRgba& colour)
{
    CQuorvixImage image(width, height);
    image.Fill(colour, false);
    return image;
}

// The expected text of an image of width x height whose rows are given.
inline std::string Expected(int width, int height, const std::vector<std::string>& rows)
{
    std::string text = std::to_string(width) + "x" + std::to_string(height);
    for (const std::string& row : rows)
        text += "\n" + row;
    return text;
}

} // namespace image_test
