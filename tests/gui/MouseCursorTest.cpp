/*
 * Checks how an image becomes the data and mask bits of a two-colour SDL cursor, and how the mouse
 * cursor object keeps such bitmaps by kind. For the bits, ImageMagick draws a picture, the cursor
 * bitmap converts it, and a Python script works out the same bits from the raw pixels; the two
 * results are compared as hexadecimal text. That comparison needs the convert and python3 commands
 * on the machine.
 */
#include "gui/CursorBitmap.h"
#include "gui/MouseCursor.h"

#include "gui/widgets/WidgetTestSupport.h"
#include "support/RunCommand.h"
#include "support/TestFiles.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

using widget_test::InstalledResources;

namespace {

namespace fs = std::filesystem;

// The bits SDL_CreateCursor's documentation describes, computed by python3
// from ImageMagick's raw rgba dump of an image already of the cursor's size:
// data and mask as hexadecimal, one row per line, "data mask".
std::string ReferenceBits(const fs::path& png, int width, int height)
{
    const fs::path script = png.parent_path() / "bits.py";
    // Any alpha above 0 sets the mask bit, and a colour sum of at most 380 sets the data bit too:
    // grey 126 (378) counts as black, grey 127 (381) as white. The highest bit is the leftmost
    // pixel, so x = 10 is bit 0x20 of byte 1. The stream closes with the statement, before the
    // command below reads the script.
    std::ofstream(script) << "import sys\n"
                             "w,h=int(sys.argv[1]),int(sys.argv[2])\n"
                             "raw=sys.stdin.buffer.read()\n"
                             "for y in range(h):\n"
                             "    d=bytearray(w//8); m=bytearray(w//8)\n"
                             "    for x in range(w):\n"
                             "        r,g,b,a=raw[(y*w+x)*4:(y*w+x)*4+4]\n"
                             "        if a>0:\n"
                             "            m[x//8]|=0x80>>(x%8)\n"
                             "            if r+g+b<=380: d[x//8]|=0x80>>(x%8)\n"
                             "    print(d.hex()+' '+m.hex())\n";
    std::string out;
    EXPECT_TRUE(RunCommand("convert " + png.string() + " -depth 8 rgba:- | python3 " + script.string() + " " +
                               std::to_string(width) + " " + std::to_string(height),
                           &out));
    return out;
}

// Writes the bitmap just as the script prints its rows, high half of each byte first, so the two
// texts can be compared directly. The division by 8 leaves no remainder because bitmap widths are
// whole bytes.
std::string OurBits(const CCursorBitmap& bitmap)
{
    static const char* hex = "0123456789abcdef";
    std::string out;
    const std::uint32_t stride = bitmap.GetWidth() / 8;
    for (std::uint32_t y = 0; y < bitmap.GetHeight(); ++y) {
        std::string d, m;
        for (std::uint32_t i = 0; i < stride; ++i) {
            const std::uint8_t a = bitmap.GetData()[y * stride + i];
            const std::uint8_t b = bitmap.GetMask()[y * stride + i];
            d += hex[a >> 4];
            d += hex[a & 15];
            m += hex[b >> 4];
            m += hex[b & 15];
        }
        out += d + " " + m + "\n";
    }
    return out;
}

// A test picture made by ImageMagick, in the folder given: a transparent
// field, a grey ramp, an opaque black disc and a white bar, so every rule is
// crossed.
fs::path MakePicture(const fs::path& folder, int width, int height)
{
    // The size is part of the name, so pictures of several sizes can share one folder.
    const fs::path png = folder / ("cursor-" + std::to_string(width) + "x" + std::to_string(height) + ".png");
    const std::string w = std::to_string(width), h = std::to_string(height);
    // ImageMagick describes a circle by its centre and a point on its rim: for a side of 32 these
    // are 16,16 and 16,8, a radius of 8. The "PNG32:" prefix makes it store 8-bit RGBA whatever
    // the colours are.
    const std::string cmd = "convert -size " + w + "x" + h + " gradient:'rgba(250,250,250,1)-rgba(0,0,0,0.5)' " +
                            "-fill black -draw 'circle " + std::to_string(width / 2) + "," +
                            std::to_string(height / 2) + " " + std::to_string(width / 2) + "," +
                            std::to_string(height / 4) + "' -fill 'rgba(255,255,255,1)' -draw 'rectangle 0,0 " +
                            std::to_string(width / 3) + ",2' -fill 'rgba(0,0,0,0)' -draw 'rectangle " +
                            std::to_string(width - 4) + ",0 " + std::to_string(width - 1) + "," +
                            std::to_string(height - 1) + "' PNG32:" + png.string();
    EXPECT_TRUE(RunCommand(cmd));
    return png;
}

TEST(CursorBitmap, BitsMatchTheDocumentedRuleForUnscaledImages)
{
    const TemporaryFolder folder("cursor-bits-");
    // Both sides are multiples of 8 and fit into the 32 x 32 limit, so the image is neither shrunk
    // nor cut and the bits can be compared one to one.
    for (int side : {16, 32}) {
        const fs::path png = MakePicture(folder.Path(), side, side);
        CQuorvixImage image;
        image.LoadFile(png.string());
        ASSERT_EQ(image.GetWidth(), side);
        const CCursorBitmap bitmap(image, 32, 32);
        ASSERT_EQ(bitmap.GetWidth(), std::uint32_t(side));
        EXPECT_EQ(OurBits(bitmap), ReferenceBits(png, side, side)) << side;
    }
}

TEST(CursorBitmap, LargeImagesShrinkAndWidthsAreCutToWholeBytes)
{
    struct Case
    {
        std::uint32_t width, height, bitmapWidth, bitmapHeight;
    };
    // 48 x 48 shrinks to the limit of 32 x 32. A width of 20 is cut to 16, two whole bytes, and
    // keeps its 20 rows, which makes 40 bytes of data. A width of 7 holds no whole byte, so the
    // bitmap is empty and its height is 0 too.
    for (const Case& c : {Case{48, 48, 32, 32}, Case{20, 20, 16, 20}, Case{7, 10, 0, 0}, Case{0, 0, 0, 0}}) {
        CQuorvixImage image(c.width, c.height);
        image.Fill(CColourRgba(0, 0, 0, 255), false);
        const CCursorBitmap bitmap(image, 32, 32);
        EXPECT_EQ(bitmap.GetWidth(), c.bitmapWidth) << c.width;
        EXPECT_EQ(bitmap.GetHeight(), c.bitmapHeight) << c.width;
        EXPECT_EQ(bitmap.GetData().size(), std::size_t(c.bitmapWidth / 8 * c.bitmapHeight));
        if (c.bitmapWidth == 0) {
            EXPECT_EQ(bitmap.CreateSdlCursor(), nullptr);
        }
    }
}

TEST(MouseCursor, EveryKindIsSetWithoutCrashingUnderTheDummyDriver)
{
    // Declared before the cursor and so destroyed after it.
    InstalledResources resources;
    CMouseCursor cursor;
    // 15, 999 and -1 lie just outside the runs 0 to 14 and 1000 to 1003, and 12 comes a second
    // time after other kinds have been set.
    for (int kind : {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 1000, 1001, 1002, 1003, 15, 999, -1, 12})
        cursor.SetCursor(kind); // the dummy driver may answer null cursors
    ASSERT_NE(cursor.GetBitmap(12), nullptr);
    EXPECT_EQ(cursor.GetBitmap(12)->GetWidth(), 32u);
    const CCursorBitmap* first = cursor.GetBitmap(13);
    cursor.SetCursor(13);
    EXPECT_EQ(cursor.GetBitmap(13), first) << "built once";
    cursor.SetCursor(1000);
    const CCursorBitmap* resize = cursor.GetBitmap(1000);
    ASSERT_NE(resize, nullptr);
}

TEST(MouseCursor, AMissingPictureShowsNoCursor)
{
    // The setter is static, so the null outlasts this test until something sets a skin manager
    // again.
    CAreaServices::SetSkinManager(nullptr);
    CMouseCursor cursor;
    cursor.SetCursor(14);
    EXPECT_EQ(cursor.GetCurrent(), nullptr);
    // The bitmap object exists even without a picture, but it is empty; callers have to look at
    // its width and not only at the pointer.
    ASSERT_NE(cursor.GetBitmap(14), nullptr);
    EXPECT_EQ(cursor.GetBitmap(14)->GetWidth(), 0u);
}

} // namespace
