/*
 * Builds single-colour images in memory and saves them to disk, so that a test can tell which file
 * or piece it got back from its size or one pixel. The writers create the parent folders first, so
 * a test can name a path in a folder that does not exist yet. The log half works through one list
 * shared by the whole program: the capture object empties it, directs the log sink into it and
 * detaches the sink when it ends.
 */
#pragma once
// Image files for the glyph and skin tests, written as PNG through SDL_image,
// and a log sink that keeps what the managers report.
#include "utils/colour/ColourRgba.h"
#include "utils/image/QuorvixImage.h"
#include "utils/log/LogMessage.h"

#include <SDL.h>
#include <SDL_image.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace glyph_test {

// Writes the image as an RGBA PNG; false when SDL cannot.
inline bool WritePng(const std::filesystem::path& path, const CQuorvixImage& image)
{
    std::filesystem::create_directories(path.parent_path());
    // RGBA32 means the bytes lie in memory as red, green, blue, alpha on any byte order, which the
    // per-byte writes below depend on.
    SDL_Surface* surface =
        SDL_CreateRGBSurfaceWithFormat(0, image.GetWidth(), image.GetHeight(), 32, SDL_PIXELFORMAT_RGBA32);
    if (!surface)
        return false;
    for (int y = 0; y < image.GetHeight(); ++y) {
        // Rows are stepped by pitch, the row length in bytes, because SDL may pad a row beyond 4 *
        // width.
        auto* row = reinterpret_cast<Uint8*>(surface->pixels) + y * surface->pitch;
        for (int x = 0; x < image.GetWidth(); ++x) {
            const CColourRgba pixel = image.GetPixelXY(std::uint32_t(x), std::uint32_t(y));
            row[4 * x] = pixel.GetRed();
            row[4 * x + 1] = pixel.GetGreen();
            row[4 * x + 2] = pixel.GetBlue();
            row[4 * x + 3] = pixel.GetAlpha();
        }
    }
    // The result is kept in a variable so that the surface is freed whether or not saving worked.
    const bool written = IMG_SavePNG(surface, path.string().c_str()) == 0;
    SDL_FreeSurface(surface);
    return written;
}

// A plain image of one colour, optionally with a marker pixel at (0, 0).
inline CQuorvixImage Plain(std::uint32_t width, std::uint32_t height, const CColourRgba& colour)
{
    CQuorvixImage image(width, height);
    image.Fill(colour, false);
    return image;
}

inline CQuorvixImage Marked(std::uint32_t width, std::uint32_t height, const CColourRgba& colour,
                            const CColourRgba& marker)
{
    CQuorvixImage image = Plain(width, height, colour);
    // The odd pixel in one corner shows how a piece was turned: after a quarter turn it sits in
    // another corner.
    image.SetPixelXY(0, 0, marker);
    return image;
}

inline bool WritePlainPng(const std::filesystem::path& path, std::uint32_t width, std::uint32_t height,
                          const CColourRgba& colour)
{
    return WritePng(path, Plain(width, height, colour));
}

inline void WriteText(const std::filesystem::path& path, const std::string& text)
{
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

struct LogLine
{
    std::string source;
    std::string text;
    int level;
};

inline std::vector<LogLine>& CapturedLog()
{
    static std::vector<LogLine> lines;
    return lines;
}

// Keeps every log line while it exists.
class LogCapture
{
public:
    LogCapture()
    {
        // Lines from an earlier capture stay in the list until here, so each capture starts from
        // nothing.
        CapturedLog().clear();
        SetLogSink([](const std::string& source, const std::string& text, int level) {
            CapturedLog().push_back(LogLine{source, text, level});
        });
    }
    // Have one capture at a time: a second would empty the shared list, and whichever ends first
    // detaches the sink for both. Copying is deleted for the same reason.
    ~LogCapture() { SetLogSink(nullptr); }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    const std::vector<LogLine>& Lines() const { return CapturedLog(); }
    std::vector<std::string> TextsOf(const std::string& source) const
    {
        std::vector<std::string> texts;
        for (const LogLine& line : CapturedLog())
            if (line.source == source)
                texts.push_back(line.text);
        return texts;
    }
};

} // namespace glyph_test
