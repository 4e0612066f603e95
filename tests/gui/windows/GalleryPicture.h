#pragma once
// Helpers of the windows' gallery tests: the main screen drawn whole into an
// image, written to the build folder's gallery (PNG when ImageMagick is
// there, else PPM), and pixels counted in a rectangle of the screen.
#include "gui/TextureAdapter.h"
#include "gui/windows/main/AreaMain.h"
#include "support/CaptionContrast.h"
#include "support/RunCommand.h"
#include "support/SourcePaths.h"
#include "utils/image/QuorvixImage.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

namespace gallery_picture {

inline std::filesystem::path Folder()
{
    return std::filesystem::path(STAGORIN_BINARY_DIR) / "gallery";
}

inline void Write(const CQuorvixImage& image, const std::string& name)
{
    const std::filesystem::path png = Folder() / (name + ".png");
    std::filesystem::create_directories(png.parent_path());
    std::filesystem::path ppm = png;
    ppm.replace_extension(".ppm");
    std::ofstream out(ppm, std::ios::binary);
    out << "P6\n" << image.GetWidth() << " " << image.GetHeight() << "\n255\n";
    for (std::uint32_t y = 0; y < image.GetHeight(); ++y)
        for (std::uint32_t x = 0; x < image.GetWidth(); ++x) {
            const CColourRgba c = image.GetPixelXY(x, y);
            const char rgb[3] = {char(c.GetRed()), char(c.GetGreen()), char(c.GetBlue())};
            out.write(rgb, 3);
        }
    out.close();
    if (RunCommand(std::string("command -v convert >/dev/null 2>&1")) &&
        RunCommand("convert '" + ppm.string() + "' '" + png.string() + "'"))
        std::filesystem::remove(ppm);
}

// Every dialog's caption bar the image shows reads at 4.5:1 or more, as the
// screen shows it; the area is the one drawn at the image's origin. Gives
// how many were measured.
inline int ExpectReadableCaptionBars(const CArea2& drawn, const CQuorvixImage& image)
{
    const std::vector<caption_contrast::SCaptionShown> bars = caption_contrast::CaptionBarsShown(drawn, image);
    for (const caption_contrast::SCaptionShown& bar : bars) {
        const CColourRgba& text = bar.measured.text;
        const CColourRgba& ground = bar.measured.ground;
        std::printf("caption bar %-24s %3d,%3d,%3d on %3d,%3d,%3d  %5.2f:1\n", bar.caption.c_str(), text.GetRed(),
                    text.GetGreen(), text.GetBlue(), ground.GetRed(), ground.GetGreen(), ground.GetBlue(),
                    bar.measured.Ratio());
        EXPECT_GE(bar.measured.Ratio(), caption_contrast::kLeast)
            << "the caption bar \"" << bar.caption << "\": " << int(text.GetRed()) << "," << int(text.GetGreen()) << ","
            << int(text.GetBlue()) << " on " << int(ground.GetRed()) << "," << int(ground.GetGreen()) << ","
            << int(ground.GetBlue());
    }
    return int(bars.size());
}

// Every line on a highlighted row of every list the image shows reads at
// 4.5:1 or more against the row's fill, as the screen shows it. Gives how
// many were measured.
inline int ExpectReadableHighlightedRows(const CArea2& drawn, const CQuorvixImage& image)
{
    const std::vector<caption_contrast::SRowShown> rows = caption_contrast::HighlightedRowsShown(drawn, image);
    for (const caption_contrast::SRowShown& row : rows) {
        const CColourRgba& text = row.measured.text;
        const CColourRgba& ground = row.measured.ground;
        std::printf("highlighted row at %4d,%4d  %3d,%3d,%3d on %3d,%3d,%3d  %5.2f:1\n", row.line.GetX(),
                    row.line.GetY(), text.GetRed(), text.GetGreen(), text.GetBlue(), ground.GetRed(),
                    ground.GetGreen(), ground.GetBlue(), row.measured.Ratio());
        EXPECT_GE(row.measured.Ratio(), caption_contrast::kLeast)
            << "the highlighted row's line at " << row.line.GetX() << "," << row.line.GetY() << " ("
            << row.line.GetWidth() << " x " << row.line.GetHeight() << "): " << int(text.GetRed()) << ","
            << int(text.GetGreen()) << "," << int(text.GetBlue()) << " on " << int(ground.GetRed()) << ","
            << int(ground.GetGreen()) << "," << int(ground.GetBlue());
    }
    return int(rows.size());
}

// The caption bars and the highlighted rows of what the image shows.
inline void ExpectReadable(const CArea2& drawn, const CQuorvixImage& image)
{
    ExpectReadableCaptionBars(drawn, image);
    ExpectReadableHighlightedRows(drawn, image);
}

// The main screen drawn whole; every caption bar and highlighted row it
// shows is measured.
inline CQuorvixImage Draw(CAreaMain& main)
{
    CQuorvixImage image(std::uint32_t(main.GetWidth()), std::uint32_t(main.GetHeight()));
    CTextureAdapter view(image);
    main.Render(view, CPoint(), true);
    ExpectReadable(main, image);
    return image;
}

// The area's rectangle on the main screen.
inline CRect InMain(const CArea2& area)
{
    CRect rect = area.GetRect();
    for (const CArea2* up = area.GetParent(); up && up->GetParent(); up = up->GetParent())
        rect = CRect(rect.GetX() + up->GetX(), rect.GetY() + up->GetY(), rect.GetWidth(), rect.GetHeight());
    return rect;
}

template <typename Test>
int CountPixels(const CQuorvixImage& image, const CRect& rect, Test test)
{
    int count = 0;
    for (int y = std::max(0, rect.GetY()); y < std::min<int>(rect.GetBottom(), int(image.GetHeight())); ++y)
        for (int x = std::max(0, rect.GetX()); x < std::min<int>(rect.GetRight(), int(image.GetWidth())); ++x)
            if (test(image.GetPixelXY(std::uint32_t(x), std::uint32_t(y))))
                ++count;
    return count;
}

inline bool IsRed(const CColourRgba& c)
{
    return c.GetRed() > 180 && c.GetGreen() < 80 && c.GetBlue() < 80;
}

inline bool IsNotBlack(const CColourRgba& c)
{
    return c != CColourRgba(0, 0, 0, 255);
}

} // namespace gallery_picture
