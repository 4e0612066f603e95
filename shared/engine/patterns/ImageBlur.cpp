/*
 * Blurs an image by copying its pixels into an OpenCV matrix, filtering there and writing them
 * back.
 */
#include "engine/patterns/ImageBlur.h"

#include "utils/image/BaseImage.h"

#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <cmath>
#include <cstdint>

void BlurImage(CBaseImage& image, float amount)
{
    if (!std::isfinite(amount) || amount <= 0.0f)
        return;
    amount = std::min(amount, 1.0f);
    const int width = image.GetWidth();
    const int height = image.GetHeight();
    const int side = width / 2 < height / 2 ? height : width;
    const int reach = side >= 20 ? 10 : side / 2;
    // A 64 x 32 image at amount 0.25 has reach 10, so 2.5 is cut to k = 2 and the kernel is 5 x 5;
    // at 0.05 k is 0 and nothing happens.
    const int k = static_cast<int>(std::trunc(static_cast<float>(reach) * amount));
    if (k <= 0)
        return;

    cv::Mat pixels;
    pixels.create(height, width, CV_8UC3);
    for (int y = 0; y < height; ++y) {
        auto* row = pixels.ptr<std::uint8_t>(y);
        const CColourRgba* source = image.GetRowConst(static_cast<std::uint32_t>(y));
        for (int x = 0; x < width; ++x) {
            // Without a row pointer the pixels are read one by one, and written likewise below.
            const CColourRgba colour =
                source ? source[x] : image.GetPixelXY(static_cast<std::uint32_t>(x), static_cast<std::uint32_t>(y));
            row[3 * x] = colour.GetBlue();
            row[3 * x + 1] = colour.GetGreen();
            row[3 * x + 2] = colour.GetRed();
        }
    }
    // OpenCV needs an odd kernel size, hence 2k + 1. With sigma 0 it derives sigma from that size,
    // and the border mirrors without repeating the edge pixel.
    cv::GaussianBlur(pixels, pixels, cv::Size(2 * k + 1, 2 * k + 1), 0, 0, cv::BORDER_REFLECT_101);
    for (int y = 0; y < height; ++y) {
        const auto* row = pixels.ptr<std::uint8_t>(y);
        CColourRgba* target = image.GetRow(static_cast<std::uint32_t>(y));
        for (int x = 0; x < width; ++x) {
            const CColourRgba colour(row[3 * x + 2], row[3 * x + 1], row[3 * x]);
            if (target)
                target[x] = colour;
            else
                image.SetPixelXY(static_cast<std::uint32_t>(x), static_cast<std::uint32_t>(y), colour);
        }
    }
}
