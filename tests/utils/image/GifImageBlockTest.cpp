#include "utils/image/GifImageBlock.h"

#include "GifTestSupport.h"

#include <gtest/gtest.h>

#include <vector>

using giftest::Bytes;

namespace {

// Codes of one width each, packed as a GIF stream.
Bytes Codes(const std::vector<int>& codes, int width)
{
    giftest::BitWriter writer;
    for (int c : codes)
        writer.Put(c, width);
    return writer.Data();
}

// Decodes into an output of the given size pre-filled with a marker byte, so
// that bytes the decoder never wrote stand out.
Bytes Decode(const Bytes& data, int codeSize, std::size_t outputSize, std::uint8_t fill = 0xEE)
{
    Bytes out(outputSize, fill);
    CGifImageBlock::DecodeLzw(data.data(), data.size(), codeSize, out.data(), out.size());
    return out;
}

}

// Hand-made code sequences with a minimum code size of 2: clear 4, end 5,
// first free code 6; codes are 3 bits wide until the next free code reaches 8.
TEST(GifLzw, HandMadeStreams)
{
    struct Code {
        int code;
        int width;
    };
    struct Case {
        const char* name;
        std::vector<Code> codes;
        Bytes expected; // the first bytes of an 8-byte output; the rest stay 0xEE
    };
    const std::vector<Case> cases = {
        {"plain codes", {{4, 3}, {1, 3}, {2, 3}, {3, 3}, {5, 4}}, {1, 2, 3}},
        {"entry made from the previous code", {{4, 3}, {1, 3}, {2, 3}, {6, 3}, {5, 4}}, {1, 2, 1, 2}},
        {"code equal to the next free one", {{4, 3}, {1, 3}, {6, 3}, {5, 3}}, {1, 1, 1}},
        {"no leading clear code", {{0, 3}, {1, 3}, {6, 3}, {5, 4}}, {0, 1, 0, 1}},
        // After a clear, the first code adds no entry: 6 is then the next free
        // code and stands for 3 3, not for the old 1 2 followed by 3.
        {"clear in the middle", {{4, 3}, {1, 3}, {2, 3}, {6, 3}, {4, 4}, {3, 3}, {6, 3}, {5, 3}},
         {1, 2, 1, 2, 3, 3, 3}},
        {"end code stops", {{4, 3}, {1, 3}, {5, 3}, {2, 3}, {3, 3}}, {1}},
        {"data used up without end code", {{4, 3}, {3, 3}, {2, 3}, {1, 3}, {0, 4}}, {3, 2, 1, 0}},
        // Damaged streams: decoding ends, what came before stays.
        {"code above the next free one", {{4, 3}, {1, 3}, {2, 3}, {6, 3}, {9, 4}, {3, 4}, {5, 4}}, {1, 2, 1, 2}},
        {"first code with no previous string", {{4, 3}, {6, 3}, {1, 3}, {5, 3}}, {}},
        {"first code after a clear with no previous string", {{4, 3}, {1, 3}, {2, 3}, {4, 3}, {6, 3}, {1, 3}},
         {1, 2}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        giftest::BitWriter writer;
        for (const Code& code : c.codes)
            writer.Put(code.code, code.width);
        const Bytes out = Decode(writer.Data(), 2, 8);
        Bytes expected = c.expected;
        expected.resize(8, 0xEE);
        EXPECT_EQ(out, expected);
    }
}

TEST(GifLzw, CodeWidthGrowsAtPowersOfTwo)
{
    // 3-bit codes until the next free code reaches 8, then 4 bits.
    giftest::BitWriter writer;
    writer.Put(4, 3);
    writer.Put(1, 3); // no entry
    writer.Put(2, 3); // entry 6 = 1 2
    writer.Put(3, 3); // entry 7 = 2 3; next free 8: the width becomes 4
    writer.Put(6, 4); // entry 8 = 3 1; writes 1 2
    writer.Put(8, 4); // entry 9 = 1 2 3; writes 3 1
    writer.Put(5, 4);
    EXPECT_EQ(Decode(writer.Data(), 2, 9), (Bytes{1, 2, 3, 1, 2, 3, 1, 0xEE, 0xEE}));
}

TEST(GifLzw, WideRootCodesWrapToBytes)
{
    // With a minimum code size of 9 the roots go up to 511; each stands for
    // its value modulo 256.
    EXPECT_EQ(Decode(Codes({512, 300, 44, 511, 513}, 10), 9, 4), (Bytes{44, 44, 255, 0xEE}));
    // A minimum code size of 12 leaves no room in the dictionary: roots and
    // control codes only, 13 bits wide.
    EXPECT_EQ(Decode(Codes({4096, 65, 4000, 4097}, 13), 12, 3), (Bytes{65, 4000 % 256, 0xEE}));
    EXPECT_EQ(Decode(Codes({4096, 65, 4098, 66}, 13), 12, 3), (Bytes{65, 0xEE, 0xEE}));
}

TEST(GifLzw, OutputNeverPassesItsSize)
{
    const Bytes pixels = giftest::RandomIndices(500, 4, 7);
    const Bytes data = giftest::EncodeLzw(pixels, 2);
    for (std::size_t size : {std::size_t(0), std::size_t(1), std::size_t(17), std::size_t(499), std::size_t(500)}) {
        SCOPED_TRACE(size);
        // Guard bytes behind the output must survive.
        Bytes out(size + 8, 0xEE);
        CGifImageBlock::DecodeLzw(data.data(), data.size(), 2, out.data(), size);
        EXPECT_EQ(Bytes(out.begin(), out.begin() + std::ptrdiff_t(size)),
                  Bytes(pixels.begin(), pixels.begin() + std::ptrdiff_t(size)));
        EXPECT_EQ(Bytes(out.begin() + std::ptrdiff_t(size), out.end()), Bytes(8, 0xEE));
    }
    // A larger output than the stream fills keeps its tail.
    Bytes out = Decode(data, 2, 510);
    EXPECT_EQ(Bytes(out.begin(), out.begin() + 500), pixels);
    EXPECT_EQ(Bytes(out.begin() + 500, out.end()), Bytes(10, 0xEE));
}

// Streams made by an independent encoder: long runs give strings far longer
// than any 150 x 150 image needs, noisy data fills the dictionary, with and
// without a clear code once it is full.
TEST(GifLzw, EncodedStreamsRoundTrip)
{
    struct Case {
        const char* name;
        Bytes pixels;
        int codeSize;
        bool clearWhenFull;
    };
    Bytes runs(60000, 3);
    for (std::size_t i = 30000; i < runs.size(); ++i)
        runs[i] = std::uint8_t((i / 7000) % 4);
    const std::vector<Case> cases = {
        {"long runs", runs, 2, true},
        {"noise of 256 colours, clear when full", giftest::RandomIndices(40000, 256, 1), 8, true},
        {"noise of 256 colours, full dictionary kept", giftest::RandomIndices(40000, 256, 2), 8, false},
        {"noise of 4 colours, full dictionary kept", giftest::RandomIndices(60000, 4, 3), 2, false},
        {"noise of 2 colours", giftest::RandomIndices(22500, 2, 4), 2, true},
        {"noise of 32 colours", giftest::RandomIndices(22500, 32, 5), 5, true},
        {"single pixel", Bytes{1}, 2, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Bytes data = giftest::EncodeLzw(c.pixels, c.codeSize, c.clearWhenFull);
        EXPECT_EQ(Decode(data, c.codeSize, c.pixels.size()), c.pixels);
    }
}

TEST(GifLzw, RejectsMinimumCodeSizesOutsideTwoToTwelve)
{
    const Bytes data = Codes({2, 1, 3}, 2);
    EXPECT_EQ(Decode(data, 1, 3), Bytes(3, 0xEE));
    EXPECT_EQ(Decode(data, 13, 3), Bytes(3, 0xEE));
}

TEST(GifDeinterlace, RowsComeFromTheFourPasses)
{
    struct Case {
        int height;
        std::vector<int> storedOrder; // destination row of each stored row
    };
    const std::vector<Case> cases = {
        {10, {0, 8, 4, 2, 6, 1, 3, 5, 7, 9}},
        {1, {0}},
        {2, {0, 1}},
        {5, {0, 4, 2, 1, 3}},
        {16, {0, 8, 4, 12, 2, 6, 10, 14, 1, 3, 5, 7, 9, 11, 13, 15}},
    };
    const int width = 3;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.height);
        Bytes rows;
        for (int r = 0; r < c.height; ++r)
            rows.insert(rows.end(), width, std::uint8_t(r));
        CGifImageBlock::Deinterlace(rows, width, c.height);
        for (int i = 0; i < c.height; ++i)
            for (int x = 0; x < width; ++x)
                EXPECT_EQ(rows[std::size_t(c.storedOrder[std::size_t(i)] * width + x)], i);
    }
}
