/*
 * Checks the ways pixel data enters and leaves a CQuorvixImage in bulk: base64 text, raw byte
 * blocks and image files. Expected bytes are written out, generated, or obtained by letting
 * ImageMagick's convert read the same file. The file tests write into a temporary folder and load
 * over a small marker image, so a load that changes nothing can be told from one that empties the
 * image. Standard output is captured around each load, because that is where a decoding error is
 * reported.
 */
#include "utils/image/QuorvixImage.h"

#include "GifTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using giftest::Bytes;
using giftest::GifWriter;

namespace {

// Copies the pixel memory as four bytes per pixel in the order red, green, blue, alpha. An image
// without pixels has a null pointer and gives an empty block. The count is widened before the
// multiplication so that the byte length is not computed in 32 bits.
Bytes PixelBytes(const CQuorvixImage& image)
{
    const auto* p = reinterpret_cast<const std::uint8_t*>(image.GetPixels());
    return p ? Bytes(p, p + std::size_t(image.GetPixelCount()) * 4) : Bytes();
}

// A recognisable 3 x 2 image to check that a failed load leaves it alone.
CQuorvixImage Marker()
{
    CQuorvixImage image(3, 2);
    // Red runs 0, 10, 20 up to 50, so each pixel differs from the others and from the opaque black
    // of a new image.
    for (std::uint32_t i = 0; i < 6; ++i)
        image.SetPixelAt(i, CColourRgba(std::uint8_t(10 * i), 1, 2, 3));
    return image;
}

}

TEST(QuorvixImageBase64, CoversThePixelMemory)
{
    // Pixels 2 to 6 are left as constructed. The 32 bytes make ten groups of three and two bytes
    // over, so the text has 44 characters and ends in a single "=".
    CQuorvixImage image(4, 2);
    image.SetPixelAt(0, CColourRgba(1, 2, 3, 4));
    image.SetPixelAt(1, CColourRgba(5, 6, 7, 8));
    image.SetPixelAt(7, CColourRgba(0xFA, 0xFB, 0xFC, 0xFD));
    const std::string text = image.PixelsToBase64();
    // 32 bytes: 1..8, then five opaque black pixels, then FA FB FC FD.
    EXPECT_EQ(text, "AQIDBAUGBwgAAAD/AAAA/wAAAP8AAAD/AAAA//r7/P0=");

    CQuorvixImage back(4, 2);
    // The other colour is filled in first, so that equality proves all 32 bytes were written and
    // not just those that differ from opaque black.
    back.Fill(CColourRgba(9, 9, 9, 9), false);
    back.PixelsFromBase64(text);
    EXPECT_TRUE(back.Equals(image));

    EXPECT_EQ(CQuorvixImage().PixelsToBase64(), "");
}

TEST(QuorvixImageBase64, ShortTextsReplaceOnlyTheFirstBytes)
{
    // The form of older show files: only the first width x height bytes.
    CQuorvixImage image(4, 2);
    image.Fill(CColourRgba(9, 9, 9, 9), false);
    // Eight bytes cover two pixels of four bytes each. Decoding writes into the existing memory,
    // so the size stays and pixels 2 to 7 keep the 9s.
    image.PixelsFromBase64("AQIDBAUGBwg="); // the bytes 1 to 8
    EXPECT_EQ(image.GetPixelAt(0), CColourRgba(1, 2, 3, 4));
    EXPECT_EQ(image.GetPixelAt(1), CColourRgba(5, 6, 7, 8));
    for (std::uint32_t i = 2; i < 8; ++i)
        EXPECT_EQ(image.GetPixelAt(i), CColourRgba(9, 9, 9, 9));
    EXPECT_EQ(image.GetWidth(), 4);
    EXPECT_EQ(image.GetHeight(), 2);
}

TEST(QuorvixImageBase64, LongTextsFillWhatFitsAndNothingMore)
{
    CQuorvixImage big(5, 5);
    // Pixel i holds i to i + 3, so the byte stream starts 0 1 2 3 1 2 3 4 and shows exactly where
    // the writing stops.
    for (std::uint32_t i = 0; i < 25; ++i)
        big.SetPixelAt(i, CColourRgba(std::uint8_t(i), std::uint8_t(i + 1), std::uint8_t(i + 2), std::uint8_t(i + 3)));
    const std::string text = big.PixelsToBase64();

    // 2 x 1 pixels are 8 bytes: two complete groups of three fit, the third
    // group would pass the end and is not written.
    CQuorvixImage small(2, 1);
    // 0xEE marks bytes that were not written. Groups one and two fill bytes 0 to 5; the third
    // would need bytes 6 to 8 of an eight-byte buffer, so bytes 6 and 7 keep the mark although
    // they would fit by themselves.
    small.Fill(CColourRgba(0xEE, 0xEE, 0xEE, 0xEE), false);
    small.PixelsFromBase64(text);
    EXPECT_EQ(PixelBytes(small), (Bytes{0, 1, 2, 3, 1, 2, 0xEE, 0xEE}));
    EXPECT_EQ(small.GetWidth(), 2);

    CQuorvixImage empty;
    // Text cannot give an image a size: without pixels there is nowhere to write, and no buffer
    // may appear.
    empty.PixelsFromBase64(text);
    EXPECT_EQ(empty.GetPixels(), nullptr);
    EXPECT_EQ(empty.GetWidth(), 0);
}

TEST(QuorvixImageRawBytes, CarriesAByteBlock)
{
    CQuorvixImage image(7, 7);
    const Bytes first = giftest::RandomIndices(512, 256, 1);
    // The block decides the size, not the 7 x 7 image before it: 512 bytes at four per pixel
    // become a single row of 128 pixels.
    image.SetRawBytes(first.data(), first.size());
    EXPECT_EQ(image.GetWidth(), 128);
    EXPECT_EQ(image.GetHeight(), 1);
    EXPECT_EQ(PixelBytes(image), first);

    const Bytes second = giftest::RandomIndices(512, 256, 2);
    // A block of the same length as the one held must still replace every byte.
    image.SetRawBytes(second.data(), second.size());
    EXPECT_EQ(image.GetWidth(), 128);
    EXPECT_EQ(PixelBytes(image), second);

    // Length 0 empties the image even though the pointer is valid: both sides become 0 and the
    // buffer goes.
    image.SetRawBytes(second.data(), 0);
    EXPECT_EQ(image.GetWidth(), 0);
    EXPECT_EQ(image.GetHeight(), 0);
    EXPECT_EQ(image.GetPixels(), nullptr);

    // A length that is no multiple of 4 drops the last bytes; a block longer
    // than the widest image is cut at its width.
    image.SetRawBytes(first.data(), 10);
    EXPECT_EQ(image.GetWidth(), 2);
    EXPECT_EQ(PixelBytes(image), Bytes(first.begin(), first.begin() + 8));
    // This is 65535 pixels' worth of bytes. The row ends at kMaxSide pixels, so the first 4 *
    // kMaxSide bytes are kept, and the rest does not wrap into a second row.
    const Bytes huge = giftest::RandomIndices(4 * 65535, 256, 3);
    image.SetRawBytes(huge.data(), huge.size());
    EXPECT_EQ(image.GetWidth(), CQuorvixImage::kMaxSide);
    EXPECT_EQ(image.GetHeight(), 1);
    EXPECT_EQ(PixelBytes(image), Bytes(huge.begin(), huge.begin() + 4 * CQuorvixImage::kMaxSide));
}

// Gives each test its own temporary folder, since googletest builds a new fixture object per test,
// together with helpers to build a GIF and to load a file over the marker image.
class QuorvixImageLoadFile : public ::testing::Test {
protected:
    // A GIF of the given screen and first image, with a second image after it.
    static Bytes Gif(int screenWidth, int screenHeight, int width, int height, const Bytes& indices)
    {
        GifWriter gif;
        gif.Header().Screen(screenWidth, screenHeight, 2, giftest::MakeTable(2));
        gif.Image(width, height, {}, 2, false, 2, giftest::EncodeLzw(indices, 2));
        // The second image is 1 x 1 with index 3. A reader that went on past the first image would
        // show it by a wrong size or a changed pixel.
        gif.Image(1, 1, {}, 2, false, 2, giftest::EncodeLzw({3}, 2)).Trailer();
        return gif.Data();
    }

    // Loads the file into the marker image and captures standard output.
    CQuorvixImage Load(const std::string& path, std::string* output = nullptr)
    {
        CQuorvixImage image = Marker();
        // googletest allows one capture of standard output at a time, so it is ended right after
        // the load, before the caller can start another.
        testing::internal::CaptureStdout();
        image.LoadFile(path);
        const std::string printed = testing::internal::GetCapturedStdout();
        if (output)
            *output = printed;
        return image;
    }

    TemporaryFolder m_dir{"stagorin-gif-"};
};

TEST_F(QuorvixImageLoadFile, GifFilesGoThroughTheOwnReader)
{
    const Bytes indices = giftest::RandomIndices(30 * 20, 4, 5);
    // The 40 x 40 screen is larger than the 30 x 20 image, so the size checks below also show that
    // the image's own size is used and not the screen's.
    const Bytes file = Gif(40, 40, 30, 20, indices);
    // Names that end in gif in any case, and a name that is only "gif".
    for (const std::string name : {"a.gif", "b.GIF", "c.Gif", "gif", "d.x.gIf"}) {
        SCOPED_TRACE(name);
        giftest::WriteFile(m_dir / name, file);
        const CQuorvixImage image = Load((m_dir / name).string());
        // The first image, without its place on the screen.
        ASSERT_EQ(image.GetWidth(), 30);
        ASSERT_EQ(image.GetHeight(), 20);
        for (std::uint32_t i = 0; i < 600; ++i) {
            const int index = indices[i];
            // The expected colour is computed from the index by the same rule as the table's
            // entries: index 3, for instance, must come out as (3, 252, 21).
            ASSERT_EQ(image.GetPixelAt(i), CColourRgba(std::uint8_t(index), std::uint8_t(255 - index),
                                                       std::uint8_t(index * 7)));
        }
    }
}

TEST_F(QuorvixImageLoadFile, GifFilesTheReaderRefusesChangeNothing)
{
    // Sixteen indices of value 1, enough for the 4 x 4 pictures below.
    const Bytes indices(16, 1);
    Bytes notGif = Gif(4, 4, 4, 4, indices);
    // Spoils the second letter of the "GIF" signature and leaves the rest of the file valid.
    notGif[1] = 'X';
    GifWriter noImages;
    noImages.Header().Screen(4, 4, 2, giftest::MakeTable(2)).Comment("nothing").Trailer();
    // Each file is turned down for a different reason: a screen 151 wide around a small image, a
    // wrong signature, and a well-formed file that holds no image.
    const std::vector<std::pair<std::string, Bytes>> files = {
        {"wide.gif", Gif(151, 10, 4, 4, indices)}, // SDL2_image would read this one
        {"not.gif", notGif},
        {"empty.gif", noImages.Data()},
    };
    for (const auto& [name, bytes] : files) {
        SCOPED_TRACE(name);
        giftest::WriteFile(m_dir / name, bytes);
        std::string printed;
        EXPECT_TRUE(Load((m_dir / name).string(), &printed).Equals(Marker()));
        // A refused GIF is silent, unlike a PNG that SDL2_image cannot decode, which prints a
        // line.
        EXPECT_EQ(printed, "");
    }
    EXPECT_TRUE(Load((m_dir / "missing.gif").string()).Equals(Marker()));
}

TEST_F(QuorvixImageLoadFile, MissingFilesAndFoldersChangeNothing)
{
    // A folder whose name ends in ".png" shows that the extension alone is not enough. It must be
    // passed over like a missing file, without an error line.
    std::filesystem::create_directory(m_dir / "folder.png");
    for (const std::string name : {"missing.png", "folder.png", "missing"}) {
        SCOPED_TRACE(name);
        std::string printed;
        EXPECT_TRUE(Load((m_dir / name).string(), &printed).Equals(Marker()));
        EXPECT_EQ(printed, "");
    }
}

TEST_F(QuorvixImageLoadFile, UnreadableFilesPrintSdlsError)
{
    const auto path = m_dir / "broken.png";
    // The bytes begin like a PNG signature and then break off, so the file exists and is opened
    // but cannot be decoded.
    giftest::WriteFile(path, Bytes{0x89, 'P', 'N', 'G', 1, 2, 3});
    std::string printed;
    EXPECT_TRUE(Load(path.string(), &printed).Equals(Marker()));
    const std::string start = "IMG_Load error for " + path.string() + ": ";
    // At least two characters must follow the prefix: some error text and the newline. The text
    // itself comes from the library and is not compared.
    ASSERT_GT(printed.size(), start.size() + 1);
    EXPECT_EQ(printed.substr(0, start.size()), start);
    EXPECT_EQ(printed.back(), '\n');
}

// PNG files written by ImageMagick come out as the same RGBA bytes that
// ImageMagick reads from them.
TEST_F(QuorvixImageLoadFile, PngFilesMatchImageMagick)
{
    const std::string convert = giftest::ConvertTool();
    if (convert.empty())
        GTEST_SKIP() << "ImageMagick's convert is not installed";

    // A 20 x 10 picture whose alpha varies across it.
    const auto source = m_dir / "source.pam";
    {
        std::string head = "P7\nWIDTH 20\nHEIGHT 10\nDEPTH 4\nMAXVAL 255\nTUPLTYPE RGB_ALPHA\nENDHDR\n";
        Bytes pam(head.begin(), head.end());
        const Bytes noise = giftest::RandomIndices(20 * 10 * 4, 256, 9);
        // Alpha depends on the column alone: 0 in column 0, 13 in column 1, up to 19 * 13 = 247 in
        // the last. Colour bytes stay random even where alpha is 0, so a loader that clears or
        // premultiplies them would be noticed.
        for (int i = 0; i < 20 * 10; ++i)
            for (int c = 0; c < 4; ++c)
                pam.push_back(c == 3 ? std::uint8_t((i % 20) * 13) : noise[std::size_t(i * 4 + c)]);
        giftest::WriteFile(source, pam);
    }
    struct Case {
        const char* name;
        const char* output; // convert's output with its options
        int width, height;
    };
    const std::vector<Case> cases = {
        {"rgba", "png32:", 20, 10},
        {"rgb", "-alpha off png24:", 20, 10},
        {"palette", "-colors 16 png8:", 20, 10},
        {"grey", "-colorspace gray -alpha off", 20, 10},
        {"grey-alpha", "-colorspace gray", 20, 10},
        {"sixteen-bit", "-depth 16 png64:", 20, 10},
        {"interlaced", "-interlace PNG", 20, 10},
        {"one-bit", "-alpha off -monochrome", 20, 10},
        {"one-pixel", "-crop 1x1+3+3 +repage", 1, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto png = m_dir / (std::string(c.name) + ".png");
        std::string options = c.output;
        std::string prefix;
        // A trailing colon marks a format prefix, which convert expects directly before the file
        // name. "-alpha off png24:" is split into the options "-alpha off" and the prefix
        // "png24:", while "png32:" alone leaves no options. "-interlace PNG" has no colon and
        // stays whole.
        if (!options.empty() && options.back() == ':') {
            const auto space = options.rfind(' ');
            prefix = space == std::string::npos ? options : options.substr(space + 1);
            options = space == std::string::npos ? "" : options.substr(0, space);
        }
        ASSERT_TRUE(RunCommand(convert + " " + giftest::Quote(source) + " " + options + " " + prefix +
                                 giftest::Quote(png)));
        Bytes reference;
        // Reads the finished PNG back instead of the source, so that colours lost to the palette,
        // grey or one-bit conversion are also missing from the reference. Depth 8 gives four bytes
        // per pixel, the layout PixelBytes returns.
        ASSERT_TRUE(RunCommand(convert + " " + giftest::Quote(png) + " -depth 8 rgba:-", &reference));

        std::string printed;
        const CQuorvixImage image = Load(png.string(), &printed);
        EXPECT_EQ(printed, "");
        ASSERT_EQ(image.GetWidth(), c.width);
        ASSERT_EQ(image.GetHeight(), c.height);
        // Compared as a truth value, so a mismatch does not print both byte blocks.
        EXPECT_TRUE(PixelBytes(image) == reference);
    }
}

// A transparent colour (a "tRNS" chunk) on grey and RGB files makes the
// pixels of that colour transparent, as ImageMagick reads them, at every
// bit depth; every PNG colour type comes out as ImageMagick's RGBA bytes.
TEST_F(QuorvixImageLoadFile, PngTransparentColoursMatchImageMagick)
{
    const std::string convert = giftest::ConvertTool();
    if (convert.empty())
        GTEST_SKIP() << "ImageMagick's convert is not installed";
    // 7 x 5 pictures of known values, black and white and pure red and blue among them.
    const auto grey = m_dir / "grey-source.pgm";
    const auto colour = m_dir / "colour-source.ppm";
    {
        const std::string greyHead = "P5\n7 5\n255\n";
        Bytes pgm(greyHead.begin(), greyHead.end());
        const std::string colourHead = "P6\n7 5\n255\n";
        Bytes ppm(colourHead.begin(), colourHead.end());
        for (int i = 0; i < 35; ++i) {
            // Column 0 is black and column 6 white; the others take i * 7, at most 33 * 7 = 231,
            // so they never reach 255. The transparent colours in the grey cases therefore have
            // pixels to match.
            pgm.push_back(std::uint8_t(i % 7 == 0 ? 0 : i % 7 == 6 ? 255 : i * 7));
            // Pixels cycle through pure red, pure blue and a varying mix, so making red or blue
            // transparent hits about a third of them.
            const std::uint8_t pixel[][3] = {{255, 0, 0}, {0, 0, 255}, {std::uint8_t(i * 7), 40, 200}};
            for (int c = 0; c < 3; ++c)
                ppm.push_back(pixel[i % 3][c]);
        }
        giftest::WriteFile(grey, pgm);
        giftest::WriteFile(colour, ppm);
    }
    struct Case {
        const char* name;
        bool fromGrey;
        const char* options;
        int colourType; // what the file must be, so that the case tests what it names
    };
    const std::vector<Case> cases = {
        {"grey-trns-8", true, "-transparent black -define png:color-type=0 -define png:bit-depth=8", 0},
        {"grey-trns-16", true, "-depth 16 -transparent white -define png:color-type=0 -define png:bit-depth=16", 0},
        {"grey-trns-4", true, "-depth 4 -transparent black -define png:color-type=0 -define png:bit-depth=4", 0},
        {"grey-trns-2", true, "-depth 2 -transparent black -define png:color-type=0 -define png:bit-depth=2", 0},
        {"grey-trns-interlaced", true, "-transparent black -interlace PNG -define png:color-type=0", 0},
        {"grey", true, "-define png:color-type=0", 0},
        {"grey-alpha", true, "-alpha set -channel A -fx \"i/w\" +channel -define png:color-type=4", 4},
        {"rgb-trns", false, "-transparent red -define png:color-type=2", 2},
        {"rgb-trns-16", false, "-depth 16 -transparent blue -define png:color-type=2 -define png:bit-depth=16", 2},
        {"palette-trns", false, "-transparent red -colors 8 png8:", 3},
        {"rgba", false, "-alpha set -channel A -fx \"j/h\" +channel png32:", 6},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto png = m_dir / (std::string(c.name) + ".png");
        std::string options = c.options;
        std::string prefix;
        // Every entry here that ends in a colon has a space before its prefix, so the case of a
        // prefix standing alone needs no handling.
        if (!options.empty() && options.back() == ':') {
            const auto space = options.rfind(' ');
            prefix = options.substr(space + 1);
            options = options.substr(0, space);
        }
        ASSERT_TRUE(RunCommand(convert + " " + giftest::Quote(c.fromGrey ? grey : colour) + " " + options + " " +
                               prefix + giftest::Quote(png)));
        const std::string bytes = ReadWholeFile(png);
        ASSERT_GT(bytes.size(), 26u);
        // In a PNG the colour type is byte 25: 8 bytes of signature, 4 of length, 4 of chunk name,
        // 4 each for width and height, and 1 for the bit depth. Checking it matters because
        // convert may pick another type, and the case would then test something else.
        ASSERT_EQ(int(std::uint8_t(bytes[25])), c.colourType) << "the file's colour type";
        Bytes reference;
        ASSERT_TRUE(RunCommand(convert + " " + giftest::Quote(png) + " -depth 8 rgba:-", &reference));

        std::string printed;
        const CQuorvixImage image = Load(png.string(), &printed);
        EXPECT_EQ(printed, "");
        ASSERT_EQ(image.GetWidth(), 7);
        ASSERT_EQ(image.GetHeight(), 5);
        EXPECT_TRUE(PixelBytes(image) == reference);
        if (std::string(c.name).find("trns") != std::string::npos) {
            bool anyTransparent = false;
            // Alpha is every fourth byte, starting at 3. Without a transparent pixel in the
            // reference, the comparison above would pass even for a loader that ignores the
            // transparent colour.
            for (std::size_t i = 3; i < reference.size(); i += 4)
                anyTransparent |= reference[i] == 0;
            EXPECT_TRUE(anyTransparent) << "the case has a transparent pixel";
        }
    }
}
