/*
 * Decodes a PNG held in memory in two stages. The first walks the chunks, checks their CRCs and
 * gathers the header, the transparent grey and the compressed data; the second inflates that data,
 * undoes the row filters pass by pass and spreads the samples over a pixel array. An interlaced
 * image runs through the same loops as a plain one, with seven passes instead of one. The target
 * image is touched after the last check, so a failure at any point leaves it as it was.
 */
#include "utils/image/GreyPngFile.h"

#include "utils/colour/ColourRgba.h"
#include "utils/image/QuorvixImage.h"

#include <zlib.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

const unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};

std::uint32_t BigEndian32(const unsigned char* p)
{
    return (std::uint32_t(p[0]) << 24) | (std::uint32_t(p[1]) << 16) | (std::uint32_t(p[2]) << 8) | p[3];
}

struct SHeader
{
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    unsigned depth = 0;
    bool interlaced = false;
};

// The passes of Adam7: first column and row, column and row steps.
struct SPass
{
    std::uint32_t x0, y0, dx, dy;
};
const SPass kAdam7[7] = {{0, 0, 8, 8}, {4, 0, 8, 8}, {0, 4, 4, 8}, {2, 0, 4, 4},
                         {0, 2, 2, 4}, {1, 0, 2, 2}, {0, 1, 1, 2}};
// Lets an image without interlacing be handled as a single pass that covers every pixel.
const SPass kWhole = {0, 0, 1, 1};

// Columns or rows of a pass, rounded up: side 10, start 4, step 8 gives (10 - 4 + 7) / 8 = 1. The
// comparison keeps the unsigned subtraction from wrapping when the pass starts beyond a small
// image.
std::uint32_t PassSide(std::uint32_t side, std::uint32_t start, std::uint32_t step)
{
    return side > start ? (side - start + step - 1) / step : 0;
}

// Rows are padded to whole bytes: 10 columns at depth 1 take 2 bytes.
std::size_t RowBytes(std::uint32_t columns, unsigned depth)
{
    return (std::size_t(columns) * depth + 7) / 8;
}

// Picks whichever of left (a), above (b) and above left (c) lies nearest to a + b - c. For 10, 20
// and 15 the estimate is 15, so c is chosen. Ties go to a, then b; another order would decode
// wrong values.
unsigned Paeth(int a, int b, int c)
{
    const int p = a + b - c;
    const int pa = std::abs(p - a);
    const int pb = std::abs(p - b);
    const int pc = std::abs(p - c);
    if (pa <= pb && pa <= pc)
        return unsigned(a);
    return unsigned(pb <= pc ? b : c);
}

// Undoes the filters of one pass in place; false for an unknown filter.
bool Unfilter(unsigned char* data, std::uint32_t rows, std::size_t rowBytes, std::size_t pixelBytes)
{
    const unsigned char* previous = nullptr;
    for (std::uint32_t y = 0; y < rows; ++y)
    {
        // Each stored row begins with its filter number, which is why a row takes rowBytes + 1
        // bytes.
        const unsigned filter = data[0];
        unsigned char* row = data + 1;
        for (std::size_t i = 0; i < rowBytes; ++i)
        {
            // Neighbours are read after their own filter was undone, so bytes must be handled left
            // to right and rows top to bottom. Those outside the pass count as 0.
            const unsigned a = i >= pixelBytes ? row[i - pixelBytes] : 0;
            const unsigned b = previous ? previous[i] : 0;
            const unsigned c = previous && i >= pixelBytes ? previous[i - pixelBytes] : 0;
            switch (filter)
            {
            case 0: break;
            // Sums wrap at 256, as the filters require: 200 + 100 becomes 44.
            case 1: row[i] = static_cast<unsigned char>(row[i] + a); break;
            case 2: row[i] = static_cast<unsigned char>(row[i] + b); break;
            // The sum of a and b is halved at full width; cutting it to 8 bits first would lose
            // the carry.
            case 3: row[i] = static_cast<unsigned char>(row[i] + (a + b) / 2); break;
            case 4: row[i] = static_cast<unsigned char>(row[i] + Paeth(int(a), int(b), int(c))); break;
            default: return false;
            }
        }
        previous = row;
        data += rowBytes + 1;
    }
    return true;
}

unsigned Sample(const unsigned char* row, std::uint32_t x, unsigned depth)
{
    switch (depth)
    {
    case 16: return (unsigned(row[2 * x]) << 8) | row[2 * x + 1];
    case 8: return row[x];
    default: {
        // Small samples are packed from the high bits down: at depth 2, x = 1 starts at bit 2 and
        // is shifted right by 4.
        const std::size_t bit = std::size_t(x) * depth;
        const unsigned shift = 8 - depth - unsigned(bit % 8);
        return (row[bit / 8] >> shift) & ((1u << depth) - 1);
    }
    }
}

std::uint8_t ToEightBits(unsigned sample, unsigned depth)
{
    // Adding 32895 before the shift rounds to the nearest level: 128 gives 0 and 129 gives 1,
    // while 65535 gives 255.
    if (depth == 16)
        return static_cast<std::uint8_t>((sample * 255u + 32895u) >> 16);
    // Exact for these depths, since 255 is a multiple of 1, 3, 15 and 255: sample 2 at depth 2
    // becomes 170.
    return static_cast<std::uint8_t>(sample * 255u / ((1u << depth) - 1));
}

} // namespace

bool ReadGreyPngWithTransparentGrey(const std::string& bytes, CQuorvixImage& image)
{
    const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
    if (bytes.size() < 8 || std::memcmp(data, kSignature, 8) != 0)
        return false;
    SHeader header;
    bool haveHeader = false;
    bool haveTransparent = false;
    bool ended = false;
    unsigned transparent = 0;
    std::string compressed;
    // Length, type and CRC take 12 bytes around the body. With that many known to be left, the
    // subtraction in the length check cannot wrap.
    for (std::size_t at = 8; at + 12 <= bytes.size() && !ended;)
    {
        const std::uint32_t length = BigEndian32(data + at);
        if (length > bytes.size() - at - 12)
            return false;
        const unsigned char* type = data + at + 4;
        const unsigned char* body = data + at + 8;
        const std::uint32_t crc = BigEndian32(body + length);
        // The CRC covers type and body but not the length field. Chunks of unknown type are
        // checked too, then passed over.
        if (crc32(crc32(0L, Z_NULL, 0), type, length + 4) != crc)
            return false;
        if (std::memcmp(type, "IHDR", 4) == 0)
        {
            if (length != 13)
                return false;
            header.width = BigEndian32(body);
            header.height = BigEndian32(body + 4);
            header.depth = body[8];
            // Only grey files are this reader's; the others go to SDL_image.
            if (body[9] != 0 || body[10] != 0 || body[11] != 0 || body[12] > 1)
                return false;
            header.interlaced = body[12] == 1;
            const unsigned depth = header.depth;
            if (depth != 1 && depth != 2 && depth != 4 && depth != 8 && depth != 16)
                return false;
            if (header.width == 0 || header.height == 0 || header.width > CQuorvixImage::kMaxSide ||
                header.height > CQuorvixImage::kMaxSide)
                return false;
            haveHeader = true;
        }
        else if (std::memcmp(type, "tRNS", 4) == 0)
        {
            if (length != 2)
                return false;
            // Kept at the file's own depth, to be compared with raw samples.
            transparent = (unsigned(body[0]) << 8) | body[1];
            haveTransparent = true;
        }
        else if (std::memcmp(type, "IDAT", 4) == 0)
            compressed.append(reinterpret_cast<const char*>(body), length);
        else if (std::memcmp(type, "IEND", 4) == 0)
            ended = true;
        at += std::size_t(length) + 12;
    }
    if (!haveHeader || !haveTransparent || !ended)
        return false;

    const SPass* passes = header.interlaced ? kAdam7 : &kWhole;
    const int passCount = header.interlaced ? 7 : 1;
    std::size_t expected = 0;
    for (int p = 0; p < passCount; ++p)
    {
        const std::uint32_t columns = PassSide(header.width, passes[p].x0, passes[p].dx);
        const std::uint32_t rows = PassSide(header.height, passes[p].y0, passes[p].dy);
        // An empty pass stores nothing, not even filter bytes. A 1 x 1 interlaced image has data
        // in its first pass alone.
        if (columns && rows)
            expected += std::size_t(rows) * (RowBytes(columns, header.depth) + 1);
    }
    std::vector<unsigned char> raw(expected);
    uLongf produced = static_cast<uLongf>(expected);
    // The buffer has exactly the size the header implies: longer data fails in zlib, and shorter
    // data shows up in produced.
    if (uncompress(raw.data(), &produced, reinterpret_cast<const Bytef*>(compressed.data()),
                   static_cast<uLong>(compressed.size())) != Z_OK ||
        produced != expected)
        return false;

    // The filters look back by whole bytes, so depths below 8 use a distance of 1.
    const std::size_t pixelBytes = header.depth == 16 ? 2 : 1;
    std::vector<CColourRgba> pixels(std::size_t(header.width) * header.height);
    unsigned char* pass = raw.data();
    for (int p = 0; p < passCount; ++p)
    {
        const SPass& shape = passes[p];
        const std::uint32_t columns = PassSide(header.width, shape.x0, shape.dx);
        const std::uint32_t rows = PassSide(header.height, shape.y0, shape.dy);
        if (!columns || !rows)
            continue;
        const std::size_t rowBytes = RowBytes(columns, header.depth);
        if (!Unfilter(pass, rows, rowBytes, pixelBytes))
            return false;
        for (std::uint32_t y = 0; y < rows; ++y)
        {
            const unsigned char* row = pass + std::size_t(y) * (rowBytes + 1) + 1;
            for (std::uint32_t x = 0; x < columns; ++x)
            {
                const unsigned sample = Sample(row, x, header.depth);
                const std::uint8_t grey = ToEightBits(sample, header.depth);
                // Maps a place in the pass to the image: in the second Adam7 pass, x = 1 and y = 1
                // land on column 12, row 8.
                const std::size_t index =
                    std::size_t(shape.y0 + y * shape.dy) * header.width + shape.x0 + x * shape.dx;
                // Compared before scaling, because 16-bit greys such as 256 and 257 both become 1
                // and only one of them may be the transparent one.
                pixels[index] = CColourRgba(grey, grey, grey, sample == transparent ? 0 : 255);
            }
        }
        pass += std::size_t(rows) * (rowBytes + 1);
    }
    image.Resize(header.width, header.height, true);
    for (std::uint32_t y = 0; y < header.height; ++y)
        for (std::uint32_t x = 0; x < header.width; ++x)
            image.SetPixelXY(x, y, pixels[std::size_t(y) * header.width + x]);
    return true;
}
