#pragma once
// An image resized by ImageMagick's convert with the filter named, the
// reference the matrix view and the layer thumbnails are checked against.
#include "support/RunCommand.h"
#include "support/TestFiles.h"
#include "utils/image/QuorvixImage.h"

#include <cstdint>
#include <fstream>
#include <string>

namespace imagemagick_resize {

// The opaque colours of the image at the size, or an empty image when
// convert did not answer.
inline CQuorvixImage Resized(const CQuorvixImage& image, std::uint32_t width, std::uint32_t height,
                             const std::string& filter)
{
    TemporaryFolder folder("stagorin-resize-");
    const std::string in = (folder.Path() / "in.ppm").string();
    const std::string out = (folder.Path() / "out.ppm").string();
    {
        std::ofstream file(in, std::ios::binary);
        file << "P6\n" << image.GetWidth() << " " << image.GetHeight() << "\n255\n";
        for (std::uint32_t y = 0; y < image.GetHeight(); ++y)
            for (std::uint32_t x = 0; x < image.GetWidth(); ++x) {
                const CColourRgba c = image.GetPixelXY(x, y);
                const char rgb[3] = {char(c.GetRed()), char(c.GetGreen()), char(c.GetBlue())};
                file.write(rgb, 3);
            }
    }
    CQuorvixImage result;
    if (!RunCommand("convert '" + in + "' -filter " + filter + " -resize " + std::to_string(width) + "x" +
                    std::to_string(height) + "! -depth 8 'ppm:" + out + "'"))
        return result;
    std::ifstream file(out, std::ios::binary);
    std::string magic;
    std::uint32_t w = 0, h = 0, depth = 0;
    file >> magic >> w >> h >> depth;
    file.get();
    if (magic != "P6" || depth != 255)
        return result;
    result.Resize(w, h, true);
    for (std::uint32_t y = 0; y < h; ++y)
        for (std::uint32_t x = 0; x < w; ++x) {
            unsigned char rgb[3] = {};
            file.read(reinterpret_cast<char*>(rgb), 3);
            result.SetPixelXY(x, y, CColourRgba(rgb[0], rgb[1], rgb[2], 255));
        }
    return result;
}

} // namespace imagemagick_resize
