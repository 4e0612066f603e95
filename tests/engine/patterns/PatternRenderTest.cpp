// The steps after drawing: zoom, turn and blur, each against what it must
// leave, the turn against the numpy model and the blur byte for byte against
// OpenCV's own Gaussian blur run from Python.
#include "PatternTestSupport.h"

#include "engine/patterns/ImageBlur.h"
#include "support/TestFiles.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <vector>

using namespace patterntest;

namespace {

// A picture in which every pixel differs: red counts columns, green rows.
CQuorvixImage Ramp(std::uint32_t width, std::uint32_t height)
{
    CQuorvixImage image(width, height);
    for (std::uint32_t y = 0; y < height; ++y)
        for (std::uint32_t x = 0; x < width; ++x)
            image.SetPixelXY(x, y,
                             CColourRgba(static_cast<std::uint8_t>(x * 7 + 1), static_cast<std::uint8_t>(y * 11 + 2),
                                         static_cast<std::uint8_t>((x * y) % 251), 255));
    return image;
}

// The base pattern's zoom applied to a copy of the picture.
CQuorvixImage Zoomed(const CQuorvixImage& picture, float zoom)
{
    Library library;
    CPattern* pattern = library.Make(31);
    CPatternRenderState state = PlainState();
    state.Zoom = zoom;
    CQuorvixImage image = picture;
    pattern->ApplyZoom(state, image);
    return image;
}

TEST(PatternRender, ZoomMagnifiesShrinksOrLeavesThePicture)
{
    const CQuorvixImage picture = Ramp(8, 6);
    EXPECT_FALSE(Zoomed(picture, 0.5f).Differs(picture));

    // 1.0: the whole picture in the colour of its centre pixel.
    const CQuorvixImage full = Zoomed(picture, 1.0f);
    for (std::uint32_t i = 0; i < full.GetPixelCount(); ++i)
        EXPECT_EQ(full.GetPixelAt(i), picture.GetPixelXY(4, 3));

    // 0.0: opaque black.
    const CQuorvixImage none = Zoomed(picture, 0.0f);
    for (std::uint32_t i = 0; i < none.GetPixelCount(); ++i)
        EXPECT_EQ(none.GetPixelAt(i), CColourRgba());

    // 0.25: the picture at half size in the centre, a black border round it.
    const CQuorvixImage half = Zoomed(picture, 0.25f);
    for (std::uint32_t y = 0; y < 6; ++y)
        for (std::uint32_t x = 0; x < 8; ++x) {
            SCOPED_TRACE(std::to_string(x) + "," + std::to_string(y));
            const bool inside = x >= 2 && x < 6 && y >= 2 && y < 5;
            const CColourRgba expected = inside ? picture.GetPixelXY((x - 2) * 2, (y - 2) * 2) : CColourRgba();
            EXPECT_EQ(half.GetPixelXY(x, y), expected);
        }

    // 0.75: the centre half stretched over the picture, nearest pixel.
    const CQuorvixImage magnified = Zoomed(picture, 0.75f);
    for (std::uint32_t y = 0; y < 6; ++y)
        for (std::uint32_t x = 0; x < 8; ++x)
            EXPECT_EQ(magnified.GetPixelXY(x, y), picture.GetPixelXY(2 + x / 2, 2 + y / 2)) << x << "," << y;
}

TEST(PatternRender, TurnMatchesTheModelAndMakesThePictureSquare)
{
    std::string text;
    ASSERT_TRUE(RunCommand(ModelCommand("rotate"), &text));
    std::istringstream lines(text);
    std::string line;
    int rows = 0;
    while (std::getline(lines, line)) {
        std::istringstream in(line);
        std::uint32_t width = 0, height = 0;
        double turn = 0.0;
        std::string bar, pixels;
        in >> width >> height >> turn >> bar >> pixels;
        SCOPED_TRACE(line.substr(0, line.find('|')));
        CQuorvixImage image(width, height);
        for (std::uint32_t i = 0; i < width * height * 4; ++i) {
            auto* bytes = reinterpret_cast<std::uint8_t*>(image.GetPixels());
            bytes[i] = static_cast<std::uint8_t>((i * 37 + 11) % 256);
        }
        Library library;
        CPattern* pattern = library.Make(31);
        CPatternRenderState state = PlainState();
        state.Turn = static_cast<float>(turn);
        pattern->ApplyTurn(state, image);
        if (turn > 0.0) {
            const std::uint32_t side = std::max(width, height);
            EXPECT_EQ(image.GetWidth(), side);
            EXPECT_EQ(image.GetHeight(), side);
            std::string drawn;
            const auto* bytes = reinterpret_cast<const std::uint8_t*>(image.GetPixels());
            char hex[3];
            for (std::uint32_t i = 0; i < side * side * 4; ++i) {
                std::snprintf(hex, sizeof hex, "%02X", bytes[i]);
                drawn += hex;
            }
            EXPECT_EQ(drawn, pixels);
        } else {
            // No turn at or below 0: the picture stays as it is.
            EXPECT_EQ(image.GetWidth(), width);
            EXPECT_EQ(image.GetHeight(), height);
        }
        ++rows;
    }
    EXPECT_EQ(rows, 42);
    // The generators of types 0 to 18 never turn their picture afterwards.
    for (std::int32_t type = 0; type <= 18; ++type) {
        Library library;
        CQuorvixImage image = Ramp(5, 3);
        CPatternRenderState state = PlainState();
        state.Turn = 0.3f;
        library.Make(type)->ApplyTurn(state, image);
        EXPECT_FALSE(image.Differs(Ramp(5, 3))) << type;
    }
}

// The blurred BGR bytes of the picture as OpenCV's Python binding makes them.
std::vector<std::uint8_t> OpenCvBlur(const CQuorvixImage& picture, int k, const std::filesystem::path& folder)
{
    std::vector<std::uint8_t> bgr;
    for (std::uint32_t i = 0; i < picture.GetPixelCount(); ++i) {
        const CColourRgba c = picture.GetPixelAt(i);
        bgr.insert(bgr.end(), {c.GetBlue(), c.GetGreen(), c.GetRed()});
    }
    const std::filesystem::path in = folder / "in.bgr";
    const std::filesystem::path out = folder / "out.bgr";
    {
        std::ofstream file(in, std::ios::binary);
        file.write(reinterpret_cast<const char*>(bgr.data()), static_cast<std::streamsize>(bgr.size()));
    }
    EXPECT_TRUE(RunCommand(ModelCommand("blur " + std::to_string(picture.GetWidth()) + " " +
                                        std::to_string(picture.GetHeight()) + " " + std::to_string(k) + " '" +
                                        in.string() + "' '" + out.string() + "'")));
    std::ifstream file(out, std::ios::binary);
    return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

TEST(PatternRender, BlurMatchesOpenCvByteForByte)
{
    TemporaryFolder folder("stagorin-blur-");
    struct Row {
        std::uint32_t width, height;
        float amount;
        int kernelHalf; // 0: the picture stays as it is
    };
    const Row rows[] = {{8, 4, 1.0f, 4}, {40, 20, 1.0f, 10}, {7, 23, 0.5f, 5}, {10, 10, 0.1f, 0}, {1, 1, 1.0f, 0}};
    for (const Row& row : rows) {
        SCOPED_TRACE(std::to_string(row.width) + "x" + std::to_string(row.height));
        CQuorvixImage picture = Ramp(row.width, row.height);
        // Some transparency, which the blur drops.
        picture.SetPixelXY(0, 0, CColourRgba(200, 100, 0, 17));
        CQuorvixImage blurred = picture;
        BlurImage(blurred, row.amount);
        if (row.kernelHalf == 0) {
            EXPECT_FALSE(blurred.Differs(picture));
            continue;
        }
        const std::vector<std::uint8_t> expected = OpenCvBlur(picture, row.kernelHalf, folder.Path());
        ASSERT_EQ(expected.size(), blurred.GetPixelCount() * 3u);
        int differing = 0;
        for (std::uint32_t i = 0; i < blurred.GetPixelCount(); ++i) {
            const CColourRgba c = blurred.GetPixelAt(i);
            differing += c.GetBlue() != expected[3 * i] || c.GetGreen() != expected[3 * i + 1] ||
                         c.GetRed() != expected[3 * i + 2] || c.GetAlpha() != 255;
        }
        EXPECT_EQ(differing, 0);
    }
    // Zero, negative and not-a-number amounts leave the picture.
    for (float amount : {0.0f, -1.0f, NAN}) {
        CQuorvixImage picture = Ramp(30, 30);
        BlurImage(picture, amount);
        EXPECT_FALSE(picture.Differs(Ramp(30, 30)));
    }
}

TEST(PatternRender, TheRenderZoomsThenTurnsThenBlurs)
{
    // A plain pattern fills with the layer colour; zoom, turn and blur follow.
    Library library;
    CPattern* pattern = library.Make(31);
    CPatternRenderState state = PlainState();
    state.Colour = CColourRgba(90, 60, 30);
    state.Intensity = 0.5f;
    CQuorvixImage image(6, 4);
    RenderAsLayer(*pattern, state, image);
    EXPECT_EQ(image.GetPixelXY(5, 3), CColourRgba(45, 30, 15));
    state.Zoom = 0.0f;
    RenderAsLayer(*pattern, state, image);
    EXPECT_EQ(image.GetPixelXY(2, 2), CColourRgba());
    state.Zoom = 0.5f;
    state.Turn = 0.25f;
    RenderAsLayer(*pattern, state, image);
    EXPECT_EQ(image.GetWidth(), 6u);
    EXPECT_EQ(image.GetHeight(), 6u);
    const auto transparent = [&image] {
        int count = 0;
        for (std::uint32_t i = 0; i < image.GetPixelCount(); ++i)
            count += image.GetPixelAt(i).GetAlpha() == 0;
        return count;
    };
    EXPECT_GT(transparent(), 0);
    state.Blur = 1.0f;
    RenderAsLayer(*pattern, state, image);
    EXPECT_EQ(transparent(), 0);
    EXPECT_FALSE(pattern->IgnoresMask());
}

} // namespace
