/*
 * Checks the GIF reader by building files byte by byte, writing them to a temporary folder,
 * reading them back and comparing block sizes, colour indices, table colours and rendered pixels
 * with what was encoded. Malformed, truncated and oversized input is covered too, with the exact
 * number of blocks that must survive. A second group has ImageMagick write the files and compares
 * the rendering with ImageMagick's own decoding; it is skipped where the tool is not installed.
 * The tests go through one document per fixture, and a new read replaces its contents, so
 * expectations apply to the latest read.
 */
#include "utils/image/GifFile.h"

#include "utils/image/GifImageBlock.h"
#include "utils/log/LogMessage.h"
#include "utils/image/QuorvixImage.h"

#include "GifTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

using giftest::Bytes;
using giftest::GifWriter;

namespace {

// GoogleTest builds a new fixture for each test, so folder and document start fresh there. Within
// a test m_gif is reused, which lets leftovers of an earlier read show up.
class GifFileTest : public ::testing::Test {
protected:
    // Writes the bytes to a file and reads it into the document.
    void Read(const Bytes& bytes, const std::string& name = "test.gif")
    {
        const auto path = m_dir / name;
        giftest::WriteFile(path, bytes);
        m_gif.ReadFile(path.string());
    }

    // The block rendered into an image, as red, green, blue bytes; every
    // pixel must come out opaque.
    static Bytes Rgb(const CGifImageBlock& block)
    {
        // The 3 x 3 start size is arbitrary: RenderInto has to give the image the size of the
        // block, which the next checks confirm.
        CQuorvixImage image(3, 3);
        block.RenderInto(image);
        EXPECT_EQ(image.GetWidth(), block.GetWidth());
        EXPECT_EQ(image.GetHeight(), block.GetHeight());
        Bytes rgb;
        for (std::uint32_t i = 0; i < image.GetPixelCount(); ++i) {
            const CColourRgba c = image.GetPixelAt(i);
            EXPECT_EQ(c.GetAlpha(), 255);
            rgb.push_back(c.GetRed());
            rgb.push_back(c.GetGreen());
            rgb.push_back(c.GetBlue());
        }
        return rgb;
    }

    TemporaryFolder m_dir{"stagorin-gif-"};
    CGifFile m_gif;
};

// A file of one image of the given indices, encoded with a minimum code size
// of max(2, bits), a global table of 2^bits entries, and a graphic control
// extension before the image.
Bytes SimpleGif(int width, int height, int bits, const Bytes& indices, bool interlaced = false)
{
    // GIF allows no minimum code size below 2, so a two-colour image has 1 table bit but is
    // encoded with code size 2.
    const int codeSize = std::max(2, bits);
    GifWriter gif;
    gif.Header().Screen(width, height, bits, giftest::MakeTable(bits)).GraphicControl();
    gif.Image(width, height, {}, bits, interlaced, codeSize, giftest::EncodeLzw(indices, codeSize)).Trailer();
    return gif.Data();
}

// Rows in the order an interlaced file stores them.
Bytes InterlaceRows(const Bytes& indices, int width, int height)
{
    // Four passes take every 8th row from 0, every 8th from 4, every 4th from 2 and every 2nd from
    // 1. For height 10 the stored order is 0, 8, 4, 2, 6, 1, 3, 5, 7, 9.
    Bytes stored;
    for (auto [start, step] : {std::pair{0, 8}, {4, 8}, {2, 4}, {1, 2}})
        for (int row = start; row < height; row += step)
            stored.insert(stored.end(), indices.begin() + row * width, indices.begin() + (row + 1) * width);
    return stored;
}

}

TEST_F(GifFileTest, DecodesHandMadeFilesExactly)
{
    struct Case {
        const char* name;
        int width, height, bits;
    };
    const std::vector<Case> cases = {
        {"16 x 16, 4 colours", 16, 16, 2},
        {"2 colours, code size 2", 16, 16, 1},
        {"256 colours", 150, 150, 8},
        {"one pixel", 1, 1, 1},
        {"one row", 150, 1, 4},
        {"one column", 1, 150, 3},
    };
    unsigned seed = 1;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The indices stay below 2^bits, so each has a table entry, and the changing seed gives
        // each case its own pattern.
        const Bytes indices = giftest::RandomIndices(std::size_t(c.width * c.height), 1 << c.bits, seed++);
        Read(SimpleGif(c.width, c.height, c.bits, indices));
        ASSERT_EQ(m_gif.GetBlockCount(), 1u);
        const CGifImageBlock* block = m_gif.GetBlock(0);
        ASSERT_NE(block, nullptr);
        // Asking for a block past the last one yields null, so callers can probe without checking
        // the count first.
        EXPECT_EQ(m_gif.GetBlock(1), nullptr);
        EXPECT_EQ(block->GetWidth(), c.width);
        EXPECT_EQ(block->GetHeight(), c.height);
        EXPECT_EQ(block->GetColourIndices(), indices);
        // The value follows the colour table and not the LZW code size: the two-colour cases
        // expect 1 although they are encoded with code size 2.
        EXPECT_EQ(m_gif.GetColourBits(), c.bits);
        EXPECT_EQ(block->GetColourIndex(c.width - 1, c.height - 1), indices.back());
    }
}

TEST_F(GifFileTest, InterlacedRowsAreReordered)
{
    const int width = 7, height = 10;
    const Bytes indices = giftest::RandomIndices(width * height, 16, 3);
    // The rows go in already shuffled and with the interlace flag set, so getting the plain order
    // back proves that the reader undoes the passes. Height 10 is no multiple of 8, which leaves
    // the passes with unequal row counts.
    Read(SimpleGif(width, height, 4, InterlaceRows(indices, width, height), true));
    ASSERT_NE(m_gif.GetBlock(0), nullptr);
    EXPECT_TRUE(m_gif.GetBlock(0)->IsInterlaced());
    EXPECT_EQ(m_gif.GetBlock(0)->GetColourIndices(), indices);
}

TEST_F(GifFileTest, ColourTables)
{
    // A local table of 8 colours in front of a global one of 4; a second
    // image without a local table uses the global one.
    const Bytes local = giftest::MakeTable(3);
    Bytes global = giftest::MakeTable(2);
    // Flipping four bits of each byte keeps the global table from repeating the plain generator
    // output, which could hide a lookup in the wrong table.
    for (auto& b : global)
        b = std::uint8_t(b ^ 0x55);
    const Bytes indices = {0, 1, 2, 3, 4, 5, 6, 7, 200};
    GifWriter gif;
    gif.Header().Screen(3, 3, 2, global);
    gif.Image(3, 3, local, 3, false, 3, giftest::EncodeLzw(indices, 3));
    // This image is written with 1 colour bit while the global table has 2. Entries 2 and 3 must
    // still be found and entry 4 must not, so the lookup is bounded by the size of the global
    // table.
    gif.Image(3, 3, {}, 1, false, 3, giftest::EncodeLzw(indices, 3)).Trailer();
    Read(gif.Data());
    ASSERT_EQ(m_gif.GetBlockCount(), 2u);

    const CGifImageBlock& first = *m_gif.GetBlock(0);
    EXPECT_TRUE(first.HasLocalColourTable());
    EXPECT_EQ(first.GetColourBits(), 3);
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(first.GetTableColour(i), CColourRgba(local[i * 3], local[i * 3 + 1], local[i * 3 + 2]));
    // Indices beyond the table, or negative, are opaque black.
    EXPECT_EQ(first.GetTableColour(8), CColourRgba());
    EXPECT_EQ(first.GetTableColour(200), CColourRgba());
    EXPECT_EQ(first.GetTableColour(-1), CColourRgba());

    const CGifImageBlock& second = *m_gif.GetBlock(1);
    EXPECT_FALSE(second.HasLocalColourTable());
    for (int i = 0; i < 4; ++i) {
        const CColourRgba expected(global[i * 3], global[i * 3 + 1], global[i * 3 + 2]);
        EXPECT_EQ(second.GetTableColour(i), expected);
        EXPECT_EQ(m_gif.GetGlobalColour(i), expected);
    }
    EXPECT_EQ(second.GetTableColour(4), CColourRgba());
    EXPECT_EQ(m_gif.GetGlobalColour(4), CColourRgba());
    EXPECT_EQ(m_gif.GetGlobalColour(-3), CColourRgba());
}

TEST_F(GifFileTest, IndexBeyondASixteenEntryLocalTableIsBlack)
{
    GifWriter gif;
    gif.Header().Screen(2, 1, 1, {});
    // Code size 8 lets index 200 be stored although the local table has just 16 entries. The
    // decoder keeps the index as it is; only the colour lookup turns it into black. Index 15 is
    // the last one with a real entry.
    gif.Image(2, 1, giftest::MakeTable(4), 4, false, 8, giftest::EncodeLzw({200, 15}, 8)).Trailer();
    Read(gif.Data());
    ASSERT_NE(m_gif.GetBlock(0), nullptr);
    const CGifImageBlock& block = *m_gif.GetBlock(0);
    EXPECT_EQ(block.GetColourIndex(0, 0), 200);
    EXPECT_EQ(block.GetTableColour(200), CColourRgba(0, 0, 0, 255));
    EXPECT_EQ(block.GetTableColour(15), CColourRgba(15, 240, 105));
}

TEST_F(GifFileTest, RenderIntoPaintsOpaqueTableColours)
{
    GifWriter gif;
    gif.Header().Screen(40, 40, 1, giftest::MakeTable(1));
    // Index 16 is the first beyond the 16 entries and 200 is far beyond, so both sides of the
    // table's end are rendered. The block's own size of 3 x 2 counts here, not the 40 x 40 screen.
    gif.Image(3, 2, giftest::MakeTable(4), 4, false, 8, giftest::EncodeLzw({0, 15, 200, 16, 7, 1}, 8)).Trailer();
    Read(gif.Data());
    ASSERT_NE(m_gif.GetBlock(0), nullptr);

    CQuorvixImage image(5, 5);
    // The image starts larger and with alpha 17, so a pixel that is left unpainted, or painted
    // without setting alpha, fails the comparison below.
    image.Fill(CColourRgba(200, 10, 10, 17), false);
    m_gif.GetBlock(0)->RenderInto(image);
    ASSERT_EQ(image.GetWidth(), 3);
    ASSERT_EQ(image.GetHeight(), 2);
    const CColourRgba black(0, 0, 0, 255);
    const std::vector<CColourRgba> expected = {
        CColourRgba(0, 255, 0), CColourRgba(15, 240, 105), black, black, CColourRgba(7, 248, 49), CColourRgba(1, 254, 7),
    };
    for (std::uint32_t i = 0; i < 6; ++i)
        EXPECT_EQ(image.GetPixelAt(i), expected[i]) << "pixel " << i;
}

TEST_F(GifFileTest, WithoutGlobalTableEveryColourIsBlack)
{
    // A file with a global table is read first, so that a table kept from it would be noticed
    // after the second read.
    Read(SimpleGif(2, 2, 2, {0, 1, 2, 3}));
    ASSERT_TRUE(m_gif.HasGlobalColourTable());
    GifWriter gif;
    gif.Header().Screen(2, 2, 2, {}).Image(2, 2, {}, 2, false, 2, giftest::EncodeLzw({0, 1, 2, 3}, 2)).Trailer();
    Read(gif.Data());
    EXPECT_FALSE(m_gif.HasGlobalColourTable());
    ASSERT_NE(m_gif.GetBlock(0), nullptr);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(m_gif.GetBlock(0)->GetTableColour(i), CColourRgba());
}

TEST_F(GifFileTest, ScreenSizeLimit)
{
    struct Case {
        int width, height;
        bool read;
    };
    // 150 is the largest side accepted, and one side over it is enough to refuse the file. A
    // screen of 0 x 0 passes, since only the upper end is limited.
    const std::vector<Case> cases = {
        {150, 150, true}, {151, 10, false}, {10, 151, false}, {150, 1, true}, {65535, 65535, false}, {0, 0, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height));
        GifWriter gif;
        gif.Header().Screen(c.width, c.height, 1, giftest::MakeTable(1));
        // The image is always 4 x 2, even where the screen is 150 x 1 or 0 x 0; it is kept there
        // too, so blocks are not clipped to or refused for the screen.
        gif.Image(4, 2, {}, 1, false, 2, giftest::EncodeLzw(Bytes(8, 1), 2)).Trailer();
        Read(gif.Data());
        EXPECT_EQ(m_gif.GetBlockCount(), c.read ? 1u : 0u);
        // The screen size is reported even for a refused file, so a caller can't take a nonzero
        // width as a sign that blocks were read.
        EXPECT_EQ(m_gif.GetScreenWidth(), c.width);
        EXPECT_EQ(m_gif.GetScreenHeight(), c.height);
    }
}

TEST_F(GifFileTest, ImageSizesAreLimited)
{
    struct Case {
        int fieldWidth, fieldHeight;
        int width, height;
    };
    // A side of 0 is read as 1, and a side over 150 becomes 149, not 150: 200 gives 149 while 150
    // stays 150. Width and height are treated separately, as 200 x 5 gives 149 x 5.
    const std::vector<Case> cases = {
        {0, 5, 1, 5}, {200, 5, 149, 5}, {150, 5, 150, 5}, {5, 0, 5, 1}, {5, 151, 5, 149}, {65535, 65535, 149, 149},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.fieldWidth) + " x " + std::to_string(c.fieldHeight));
        // The data is encoded for the corrected size and not for the field values, so the
        // comparison of the indices also covers the number of pixels decoded.
        const Bytes indices = giftest::RandomIndices(std::size_t(c.width * c.height), 2, 9);
        GifWriter gif;
        gif.Header().Screen(10, 10, 1, giftest::MakeTable(1));
        gif.Image(c.fieldWidth, c.fieldHeight, {}, 1, false, 2, giftest::EncodeLzw(indices, 2)).Trailer();
        Read(gif.Data());
        ASSERT_NE(m_gif.GetBlock(0), nullptr);
        EXPECT_EQ(m_gif.GetBlock(0)->GetWidth(), c.width);
        EXPECT_EQ(m_gif.GetBlock(0)->GetHeight(), c.height);
        EXPECT_EQ(m_gif.GetBlock(0)->GetColourIndices(), indices);
    }
}

TEST_F(GifFileTest, NotReadAtAll)
{
    Read(SimpleGif(2, 2, 1, {0, 1, 1, 0}));
    ASSERT_EQ(m_gif.GetBlockCount(), 1u);
    // Every failure to start leaves the document empty, even after a good read.
    m_gif.ReadFile((m_dir / "missing.gif").string());
    EXPECT_EQ(m_gif.GetBlockCount(), 0u);

    Bytes png = SimpleGif(2, 2, 1, {0, 1, 1, 0});
    // Everything after the first byte is still a valid GIF, so the refusal can only come from the
    // signature check.
    png[0] = 0x89;
    Read(png);
    EXPECT_EQ(m_gif.GetBlockCount(), 0u);

    // Three bytes pass the check of the letters but end before the header is complete, so the
    // length has to be checked as well.
    Read(Bytes{'G', 'I', 'F'});
    EXPECT_EQ(m_gif.GetBlockCount(), 0u);
    Read(Bytes{});
    EXPECT_EQ(m_gif.GetBlockCount(), 0u);

    m_gif.ReadFile(m_dir.Path().string()); // a folder
    EXPECT_EQ(m_gif.GetBlockCount(), 0u);

    // Only the letters G and I are checked.
    Bytes other = SimpleGif(2, 2, 1, {0, 1, 1, 0});
    // Replaces the F of the signature and the last character of the version, neither of which may
    // stop the reading.
    other[2] = 'X';
    other[5] = 'z';
    Read(other);
    EXPECT_EQ(m_gif.GetBlockCount(), 1u);
}

TEST_F(GifFileTest, BlocksExtensionsAndStrayBytes)
{
    const Bytes a = giftest::RandomIndices(12, 4, 1);
    const Bytes b = giftest::RandomIndices(6, 4, 2);
    GifWriter gif;
    gif.Header().Screen(4, 3, 2, giftest::MakeTable(2));
    // An application extension: 0x0B announces the 11 bytes of the name, and the next line holds a
    // sub-block of 3 bytes and the closing empty one. The reader has to follow these lengths to
    // find the next block.
    gif.Raw({0x21, 0xFF, 0x0B}).Raw(Bytes{'N', 'E', 'T', 'S', 'C', 'A', 'P', 'E', '2', '.', '0'});
    gif.Raw({0x03, 0x01, 0x00, 0x00, 0x00});           // loop count
    // A sub-block holds at most 255 bytes, so 600 bytes need at least three; skipping only the
    // first would leave the reader in the middle of the text.
    gif.Comment(std::string(600, 'c'));                 // several sub-blocks
    // None of these three bytes introduces an extension (0x21), an image (0x2C) or the trailer
    // (0x3B).
    gif.Raw({0x00, 0x42, 0x99});                        // stray bytes are skipped
    gif.GraphicControl().Image(4, 3, {}, 2, false, 2, giftest::EncodeLzw(a, 2));
    gif.Raw({0x21, 0x01}).SubBlocks(Bytes(20, 'p'));    // plain text
    gif.GraphicControl().Image(3, 2, {}, 2, false, 2, giftest::EncodeLzw(b, 2));
    gif.Trailer();
    gif.Image(4, 3, {}, 2, false, 2, giftest::EncodeLzw(a, 2)); // after the trailer: not read
    Read(gif.Data());
    ASSERT_EQ(m_gif.GetBlockCount(), 2u);
    EXPECT_EQ(m_gif.GetBlock(0)->GetColourIndices(), a);
    EXPECT_EQ(m_gif.GetBlock(1)->GetColourIndices(), b);
    EXPECT_EQ(m_gif.GetBlock(1)->GetWidth(), 3);
}

TEST_F(GifFileTest, ErrorsEndTheReadingAndKeepEarlierBlocks)
{
    const Bytes a = giftest::RandomIndices(4, 2, 5);
    const Bytes good = giftest::EncodeLzw(a, 2);
    struct Case {
        const char* name;
        std::size_t blocks;
        Bytes second; // the indices of the second block
    };
    // Each variant starts with the same good image, which has to survive whatever follows it.
    // Variants 1 to 3 also end with a good image, so the block count tells whether reading went on
    // after the second one.
    auto build = [&](int variant) {
        GifWriter gif;
        gif.Header().Screen(2, 2, 1, giftest::MakeTable(1));
        gif.Image(2, 2, {}, 1, false, 2, good);
        switch (variant) {
        case 0: // graphic control terminator not 0
            gif.GraphicControl(7).Image(2, 2, {}, 1, false, 2, good);
            break;
        case 1: // minimum code size 1: the block stays, all 0
            // The expected count is 2 and not 3: the block with the bad code size is kept with
            // zeroed indices, and the good image behind it is not reached.
            gif.Image(2, 2, {}, 1, false, 1, good).Image(2, 2, {}, 1, false, 2, good);
            break;
        case 2: // minimum code size 13
            gif.Image(2, 2, {}, 1, false, 13, good).Image(2, 2, {}, 1, false, 2, good);
            break;
        case 3: // minimum code size 12 is accepted
            gif.Image(2, 2, {}, 1, false, 12, giftest::EncodeLzw(a, 12, false)).Image(2, 2, {}, 1, false, 2, good);
            break;
        }
        gif.Trailer();
        return gif.Data();
    };
    // The order must match the switch in build, because the position in this list is passed as the
    // variant.
    const std::vector<Case> cases = {
        {"graphic control terminator", 1, {}},
        {"code size 1", 2, Bytes(4, 0)},
        {"code size 13", 2, Bytes(4, 0)},
        {"code size 12", 3, a},
    };
    for (int i = 0; i < int(cases.size()); ++i) {
        SCOPED_TRACE(cases[i].name);
        Read(build(i));
        ASSERT_EQ(m_gif.GetBlockCount(), cases[i].blocks);
        EXPECT_EQ(m_gif.GetBlock(0)->GetColourIndices(), a);
        // The first case has one block only, where GetBlock(1) would be null; the count decides
        // which blocks may be looked at.
        if (cases[i].blocks > 1) {
            EXPECT_EQ(m_gif.GetBlock(1)->GetColourIndices(), cases[i].second);
        }
        if (cases[i].blocks > 2) {
            EXPECT_EQ(m_gif.GetBlock(2)->GetColourIndices(), a);
        }
    }
}

// A file cut anywhere is read as far as it goes: never a crash, never a
// block with more decoded than the data held.
TEST_F(GifFileTest, TruncatedFiles)
{
    const int width = 40, height = 30;
    const Bytes indices = giftest::RandomIndices(width * height, 16, 11);
    GifWriter gif;
    gif.Header().Screen(width, height, 4, giftest::MakeTable(4)).Comment("made for a test");
    gif.Image(width, height, {}, 4, false, 4, giftest::EncodeLzw(indices, 4)).Trailer();
    const Bytes whole = gif.Data();
    // 13 is the 6-byte header plus the 7-byte screen descriptor, and 48 is 16 table entries of 3
    // bytes. The comment takes 2 bytes of introducer and label, 1 length byte, 15 characters and 1
    // closing byte. That makes 80, and the assertion below guards the sum against changes to the
    // layout above.
    const std::size_t imageStart = 13 + 48 + 2 + 1 + 15 + 1; // header, table, comment
    ASSERT_EQ(whole[imageStart], 0x2C);
    for (std::size_t length = 0; length <= whole.size(); ++length) {
        SCOPED_TRACE(length);
        Read(Bytes(whole.begin(), whole.begin() + std::ptrdiff_t(length)));
        // A length of 80 covers bytes 0 to 79, so the image separator at position 80 is still cut
        // off.
        if (length <= imageStart) {
            EXPECT_EQ(m_gif.GetBlockCount(), 0u); // ends in the comment or before
            continue;
        }
        ASSERT_EQ(m_gif.GetBlockCount(), 1u);
        const Bytes& got = m_gif.GetBlock(0)->GetColourIndices();
        ASSERT_EQ(got.size(), indices.size());
        // Counts the leading pixels that agree with the full picture; all after them must be 0. A
        // missing pixel whose true index is 0 also counts as agreeing, which does no harm, as the
        // remainder is still checked.
        std::size_t same = 0;
        while (same < got.size() && got[same] == indices[same])
            ++same;
        for (std::size_t i = same; i < got.size(); ++i)
            ASSERT_EQ(got[i], 0) << "pixel " << i << " decoded past the data";
        if (length >= whole.size() - 2) { // only the closing empty sub-block or the trailer missing
            EXPECT_EQ(got, indices);
        }
    }
}

TEST_F(GifFileTest, ReadingAgainReplacesEverything)
{
    Read(SimpleGif(3, 1, 2, {1, 2, 3}));
    GifWriter gif;
    gif.Header().Screen(2, 1, 1, giftest::MakeTable(1));
    gif.Image(2, 1, {}, 1, false, 2, giftest::EncodeLzw({1, 0}, 2));
    gif.Image(1, 1, {}, 1, false, 2, giftest::EncodeLzw({1}, 2)).Trailer();
    Read(gif.Data());
    ASSERT_EQ(m_gif.GetBlockCount(), 2u);
    EXPECT_EQ(m_gif.GetColourBits(), 1);
    EXPECT_EQ(m_gif.GetBlock(0)->GetColourIndices(), (Bytes{1, 0}));
    // The first file had four global colours and the second has two, so entry 2 would still show a
    // colour if the old table had been kept.
    EXPECT_EQ(m_gif.GetGlobalColour(2), CColourRgba());
}

// A crafted file of thousands of empty full-size images must not make the
// reader keep gigabytes of indices.
TEST_F(GifFileTest, KeptImageDataIsBounded)
{
    // Each image takes 12 bytes: separator, position 0, 0, size 150 x 150, flags, code size 2 and
    // an empty sub-block. So 48,000 bytes of images ask for 4000 * 22,500 = 90,000,000 indices.
    GifWriter gif;
    gif.Header().Screen(150, 150, 1, giftest::MakeTable(1));
    for (int i = 0; i < 4000; ++i)
        gif.Raw({0x2C, 0, 0, 0, 0, 150, 0, 150, 0, 0, 2, 0});
    gif.Trailer();
    std::vector<std::string> logged;
    // The lambda captures nothing and reaches the list through this static pointer.
    static std::vector<std::string>* sink = nullptr;
    sink = &logged;
    SetLogSink([](const std::string&, const std::string& text, int) { sink->push_back(text); });
    Read(gif.Data());
    // The sink has to be removed before the test returns: logged is a local, while the static
    // pointer would go on holding its address.
    SetLogSink(nullptr);
    EXPECT_GT(m_gif.GetBlockCount(), 1000u);
    EXPECT_LT(m_gif.GetBlockCount(), 4000u);
    // The bound is 64 MiB plus one image, which allows for a block that crosses the limit before
    // reading stops. At 22,500 indices each, that is at most 2983 blocks.
    EXPECT_LE(m_gif.GetBlockCount() * 150 * 150, (64u << 20) + 150 * 150);
    // Exactly one message is expected, so the reader must not log once for each image it leaves
    // out.
    EXPECT_EQ(logged.size(), 1u);
}

// Image data far beyond what any valid image needs is skipped, and the file
// goes on after it.
TEST_F(GifFileTest, OverlongImageDataIsSkipped)
{
    const Bytes a = giftest::RandomIndices(6, 4, 8);
    Bytes data = giftest::EncodeLzw(a, 2);
    // The valid codes stay in front and 0x44 bytes pad the data to 3 MiB, so the first block can
    // still decode fully. The second image then shows that the reader skipped the rest of the
    // padding and found the next block.
    data.resize(3u << 20, 0x44);
    GifWriter gif;
    gif.Header().Screen(3, 2, 2, giftest::MakeTable(2));
    gif.Image(3, 2, {}, 2, false, 2, data);
    gif.Image(3, 2, {}, 2, false, 2, giftest::EncodeLzw(a, 2)).Trailer();
    Read(gif.Data());
    ASSERT_EQ(m_gif.GetBlockCount(), 2u);
    EXPECT_EQ(m_gif.GetBlock(0)->GetColourIndices(), a);
    EXPECT_EQ(m_gif.GetBlock(1)->GetColourIndices(), a);
}

// ---------------------------------------------------------------------------
// Files written by ImageMagick, decoded against ImageMagick's own decoding.

class GifImageMagickTest : public GifFileTest {
protected:
    void SetUp() override
    {
        // A skip in SetUp keeps the test body from running, so the bodies can use m_convert
        // without testing it for empty.
        m_convert = giftest::ConvertTool();
        if (m_convert.empty())
            GTEST_SKIP() << "ImageMagick's convert is not installed";
    }

    // The source picture: random indices into a random palette of the given
    // size, handed to convert as a plain GIF (a picture that already has a
    // palette spares convert a slow colour reduction). With transparent set,
    // index 3 is marked transparent.
    std::filesystem::path Picture(const std::string& name, int width, int height, int colours, unsigned seed,
                                  bool transparent = false)
    {
        // Finds the smallest table size that holds the colours: 5 colours need 3 bits, 200 need 8,
        // and 2 stay at 1.
        int bits = 1;
        while ((1 << bits) < colours)
            ++bits;
        Bytes palette = giftest::RandomPalette(colours, seed);
        // A GIF table has a power of two entries, so the palette is padded with black: 5 colours
        // take 15 bytes and are extended to 24.
        palette.resize(std::size_t(3) << bits, 0);
        const Bytes indices = giftest::RandomIndices(std::size_t(width * height), colours, seed);
        const int codeSize = std::max(bits, 2);
        GifWriter gif;
        gif.Header().Screen(width, height, bits, palette);
        if (transparent)
            gif.GraphicControl();
        gif.Image(width, height, {}, bits, false, codeSize, giftest::EncodeLzw(indices, codeSize)).Trailer();
        // The suffix keeps the source apart from the name.gif that CheckAgainstConvert writes into
        // the same folder.
        const auto path = m_dir / (name + "-source.gif");
        giftest::WriteFile(path, gif.Data());
        return path;
    }

    // convert's own pixels of frame `frame`, red, green and blue.
    Bytes Reference(const std::filesystem::path& gif, int frame)
    {
        Bytes rgb;
        // The [frame] suffix picks one frame, and rgb:- sends its raw bytes to standard output,
        // where they are collected. Alpha is switched off so that transparent pixels keep their
        // table colour, as Rgb expects of RenderInto. EXPECT is used because a fatal assertion
        // can't stand in a function that returns a value.
        EXPECT_TRUE(RunCommand(m_convert + " " + giftest::Quote(gif.string() + "[" + std::to_string(frame) + "]") +
                                     " -alpha off rgb:-",
                                 &rgb));
        return rgb;
    }

    // Writes a GIF with convert and checks every frame against its decoding.
    void CheckAgainstConvert(const std::string& name, const std::string& arguments, std::size_t frames,
                             const std::string& format = "")
    {
        SCOPED_TRACE(name);
        const auto gif = m_dir / (name + ".gif");
        // The format prefix, such as gif87:, must stand directly before the output path, as
        // convert reads it as part of the file name.
        ASSERT_TRUE(RunCommand(m_convert + " " + arguments + " " + format + giftest::Quote(gif)));
        // The file stays loaded in m_gif after the helper returns, and callers go on to query its
        // blocks and screen size.
        m_gif.ReadFile(gif.string());
        ASSERT_EQ(m_gif.GetBlockCount(), frames);
        for (std::size_t i = 0; i < frames; ++i) {
            SCOPED_TRACE("frame " + std::to_string(i));
            const Bytes reference = Reference(gif, int(i));
            const CGifImageBlock& block = *m_gif.GetBlock(i);
            // Three bytes per pixel; a wrong block size is reported here, before the contents are
            // compared.
            ASSERT_EQ(reference.size(), std::size_t(block.GetWidth() * block.GetHeight() * 3));
            EXPECT_TRUE(Rgb(block) == reference);
        }
    }

    std::string m_convert;
};

TEST_F(GifImageMagickTest, SingleImages)
{
    struct Case {
        const char* name;
        int width, height, colours;
        const char* options;
    };
    const std::vector<Case> cases = {
        {"two-colours", 16, 16, 2, ""},
        {"four-colours", 16, 16, 4, ""},
        {"five-colours", 33, 17, 5, ""},
        {"sixteen-colours", 64, 48, 16, ""},
        {"noise-256", 150, 150, 256, ""},
        {"noise-128", 150, 150, 128, ""},
        {"interlaced", 37, 29, 64, "-interlace GIF"},
        {"interlaced-10-rows", 10, 10, 8, "-interlace GIF"},
        {"extensions", 20, 15, 7, "-set comment 'made for a test' -set delay 25 -set dispose Background"},
        {"transparent", 20, 15, 7, ""},
    };
    unsigned seed = 100;
    for (const auto& c : cases) {
        const std::string name = c.name;
        // Only the transparent case gets a marked index, and its 7 colours ensure that index 3
        // exists. The block must still render opaque, since Rgb checks every alpha value.
        const auto source = Picture(name, c.width, c.height, c.colours, seed++, name == "transparent");
        CheckAgainstConvert(name, giftest::Quote(source) + " " + c.options, 1);
        const Bytes written = giftest::ReadFileBytes(m_dir / (name + ".gif"));
        // Matches both cases whose names begin with this word.
        if (name.find("interlaced") == 0) {
            EXPECT_TRUE(m_gif.GetBlock(0)->IsInterlaced());
        }
        if (name == "transparent") {
            // convert kept a graphic control block marking a transparent index.
            const Bytes marker = {0x21, 0xF9, 0x04};
            const auto at = std::search(written.begin(), written.end(), marker.begin(), marker.end());
            ASSERT_NE(at, written.end());
            // After the two introducer bytes and the length byte comes the flags byte, whose
            // lowest bit says that a transparent index is given.
            EXPECT_TRUE(at[3] & 1);
        }
        if (name == "extensions") {
            const Bytes comment = {0x21, 0xFE};
            EXPECT_NE(std::search(written.begin(), written.end(), comment.begin(), comment.end()), written.end());
        }
        if (name == "two-colours") {
            EXPECT_EQ(m_gif.GetColourBits(), 1);
        }
    }
}

TEST_F(GifImageMagickTest, Gif87a)
{
    const auto source = Picture("old", 50, 40, 32, 7);
    // The prefix makes convert write the older GIF version; the signature is checked below because
    // the decoded pixels alone would not show which version was written.
    CheckAgainstConvert("old", giftest::Quote(source), 1, "gif87:");
    const Bytes bytes = giftest::ReadFileBytes(m_dir / "old.gif");
    ASSERT_GE(bytes.size(), 6u);
    EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 6), "GIF87a");
}

TEST_F(GifImageMagickTest, SeveralFramesWithLocalTables)
{
    // The first two pictures have the same size and number of colours but different palettes, so
    // they can't share one table. The third and fourth vary the frame size and table size within
    // the same file.
    const auto a = Picture("a", 30, 20, 8, 21);
    const auto b = Picture("b", 30, 20, 8, 22);
    const auto c = Picture("c", 12, 9, 2, 23);
    const auto d = Picture("d", 150, 150, 200, 24);
    CheckAgainstConvert("frames",
                        "-delay 10 " + giftest::Quote(a) + " " + giftest::Quote(b) + " " + giftest::Quote(c) + " " +
                            giftest::Quote(d) + " -loop 0",
                        4);
    EXPECT_FALSE(m_gif.GetBlock(0)->HasLocalColourTable());
    EXPECT_TRUE(m_gif.GetBlock(1)->HasLocalColourTable());
    const Bytes written = giftest::ReadFileBytes(m_dir / "frames.gif");
    const std::string loop = "NETSCAPE2.0";
    EXPECT_NE(std::search(written.begin(), written.end(), loop.begin(), loop.end()), written.end());

    // This replaces the blocks in m_gif, so the checks on the local tables of the first file have
    // to stand before it.
    CheckAgainstConvert("interlaced-frames", "-interlace GIF " + giftest::Quote(c) + " " + giftest::Quote(a), 2);
}

TEST_F(GifImageMagickTest, FrameSmallerThanTheScreen)
{
    const auto source = Picture("small", 30, 20, 16, 31);
    // Gives the frame a 40 x 40 canvas at offset 5, 5. The block must keep its own 30 x 20,
    // without being enlarged to the screen or moved by the offset.
    CheckAgainstConvert("offset", giftest::Quote(source) + " -repage 40x40+5+5", 1);
    EXPECT_EQ(m_gif.GetScreenWidth(), 40);
    EXPECT_EQ(m_gif.GetBlock(0)->GetWidth(), 30);
    EXPECT_EQ(m_gif.GetBlock(0)->GetHeight(), 20);
}

TEST_F(GifImageMagickTest, ScreensOverTheLimitAreNotRead)
{
    const auto wide = Picture("wide", 151, 10, 4, 41);
    const auto gif = m_dir / "wide.gif";
    // Converted by hand because CheckAgainstConvert would demand decoded frames, and here the
    // 151-pixel screen must yield none.
    ASSERT_TRUE(RunCommand(m_convert + " " + giftest::Quote(wide) + " " + giftest::Quote(gif)));
    m_gif.ReadFile(gif.string());
    EXPECT_EQ(m_gif.GetBlockCount(), 0u);
    EXPECT_EQ(m_gif.GetScreenWidth(), 151);

    const auto square = Picture("square", 150, 150, 4, 42);
    CheckAgainstConvert("square", giftest::Quote(square), 1);
}

// Files cut short: what was decoded is ImageMagick's picture up to some pixel,
// index 0 after it.
TEST_F(GifImageMagickTest, TruncatedFiles)
{
    const auto source = Picture("cut", 150, 150, 256, 51);
    const auto gif = m_dir / "cut.gif";
    ASSERT_TRUE(RunCommand(m_convert + " " + giftest::Quote(source) + " " + giftest::Quote(gif)));
    m_gif.ReadFile(gif.string());
    ASSERT_EQ(m_gif.GetBlockCount(), 1u);
    // A copy and not a reference, because the reads in the loop below replace the document it
    // comes from.
    const Bytes whole = m_gif.GetBlock(0)->GetColourIndices();
    EXPECT_TRUE(Rgb(*m_gif.GetBlock(0)) == Reference(gif, 0));
    const Bytes bytes = giftest::ReadFileBytes(gif);
    std::size_t previousSame = 0;
    // Starts at 30 percent of the file and adds a seventh each time, giving cuts near 30, 44, 59,
    // 73 and 87 percent. The first one must already lie past the headers and the colour table,
    // since one block is expected every time.
    for (std::size_t length = bytes.size() * 3 / 10; length < bytes.size(); length += bytes.size() / 7) {
        SCOPED_TRACE(length);
        Read(Bytes(bytes.begin(), bytes.begin() + std::ptrdiff_t(length)), "cut-short.gif");
        ASSERT_EQ(m_gif.GetBlockCount(), 1u);
        const Bytes& got = m_gif.GetBlock(0)->GetColourIndices();
        std::size_t same = 0;
        while (same < got.size() && got[same] == whole[same])
            ++same;
        // Each longer cut has to decode strictly further than the one before, so a reader that
        // gave up on truncated data and returned only zeros would fail.
        EXPECT_GT(same, previousSame);
        previousSame = same;
        for (std::size_t i = same; i < got.size(); ++i)
            ASSERT_EQ(got[i], 0);
    }
}
