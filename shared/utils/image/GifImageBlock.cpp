/*
 * Turns the bytes after an image separator into a rectangle of colour indices, and turns those
 * indices into pixels on request. Read drives the work: it sets the size, takes an optional local
 * table, joins the data sub-blocks, and passes them through DecodeLzw and, for interlaced images,
 * Deinterlace. The finished indices replace the old ones in one swap. Colours are looked up late,
 * in RenderInto, and may come from the document's global table, so the CGifFile must outlive its
 * blocks.
 */
#include "utils/image/GifImageBlock.h"

#include "utils/image/GifFile.h"
#include "utils/image/QuorvixImage.h"

#include <algorithm>
#include <array>
#include <new>

namespace {

constexpr int kMaxCodes = 4096;
constexpr int kMaxCodeWidth = 12;

// Sizes of 0 count as 1; sizes above the limit become one less than the limit.
int LimitSide(int side)
{
    // A side of 150 stays 150, while 151 becomes 149.
    if (side == 0)
        return 1;
    if (side > CGifImageBlock::kMaxSide)
        return CGifImageBlock::kMaxSide - 1;
    return side;
}

}

CGifImageBlock::CGifImageBlock(const CGifFile& document)
    : m_document(document)
    , m_width(document.GetScreenWidth())
    , m_height(document.GetScreenHeight())
    , m_indices(std::size_t(std::max(m_width, 0)) * std::size_t(std::max(m_height, 0)), 0)
{
}

bool CGifImageBlock::Read(std::FILE* file)
{
    try {
        std::uint8_t descriptor[9];
        if (!CGifFile::ReadExact(file, descriptor, sizeof descriptor))
            return false;
        // Bytes 0 to 3 hold the position on the screen and are not used: a block is kept as a
        // picture of its own, without an offset.
        const int width = LimitSide(descriptor[4] | (descriptor[5] << 8));
        const int height = LimitSide(descriptor[6] | (descriptor[7] << 8));
        // The constructor has already filled a screen-sized block with zeros, so a block of that
        // size needs no new buffer.
        if (width != m_width || height != m_height) {
            m_width = width;
            m_height = height;
            m_indices.assign(std::size_t(width) * std::size_t(height), 0);
        }
        const std::uint8_t packed = descriptor[8];
        m_colourBits = (packed & 7) + 1;
        m_interlaced = (packed & 0x40) != 0;
        if (packed & 0x80) {
            // Three bytes per entry: 2 colour bits give 3 << 2 = 12 bytes, which is 4 entries.
            m_localTable.assign(std::size_t(3) << m_colourBits, 0);
            if (!CGifFile::ReadExact(file, m_localTable.data(), m_localTable.size()))
                return false;
        }

        const int minimumCodeSize = std::fgetc(file);
        // EOF is negative, so a file that ends here fails the same test.
        if (minimumCodeSize < 2 || minimumCodeSize > 12)
            return false;

        std::vector<std::uint8_t> data;
        ReadSubBlocks(file, data);

        // Starts at 0, so pixels that short or damaged data never reaches get index 0. Such data
        // does not make Read fail.
        std::vector<std::uint8_t> output(m_indices.size(), 0);
        DecodeLzw(data.data(), data.size(), minimumCodeSize, output.data(), output.size());
        if (m_interlaced)
            Deinterlace(output, m_width, m_height);
        m_indices.swap(output);
        return true;
    } catch (const std::bad_alloc&) {
        return false;
    }
}

// Joins the sub-blocks, each a size byte and up to 255 data bytes, until the empty one. Past
// kMaxDataBytes the bytes are still read but dropped, which leaves the file position behind the
// image data, where the next block starts.
void CGifImageBlock::ReadSubBlocks(std::FILE* file, std::vector<std::uint8_t>& data)
{
    std::uint8_t chunk[255];
    for (;;) {
        const int size = std::fgetc(file);
        if (size == EOF || size == 0)
            return;
        const std::size_t got = std::fread(chunk, 1, static_cast<std::size_t>(size), file);
        const std::size_t room = kMaxDataBytes - std::min(kMaxDataBytes, data.size());
        data.insert(data.end(), chunk, chunk + std::min(got, room));
        if (got < static_cast<std::size_t>(size))
            return;
    }
}

void CGifImageBlock::DecodeLzw(const std::uint8_t* data, std::size_t size, int minimumCodeSize,
                               std::uint8_t* output, std::size_t outputSize)
{
    if (minimumCodeSize < 2 || minimumCodeSize > 12 || output == nullptr || outputSize == 0)
        return;

    // The dictionary as linked strings: each entry is an earlier entry followed
    // by one byte. An entry's prefix is always a smaller code, so every chain
    // ends at a single-byte root within its length, which is at most kMaxCodes.
    struct Entry {
        std::uint16_t prefix;
        std::uint16_t length;
        std::uint8_t last;
        std::uint8_t first;
    };
    std::vector<Entry> dictionary(kMaxCodes);

    // For a minimum code size of 2 the roots are 0 to 3, clear is 4, end is 5, the first new entry
    // is 6 and codes start 3 bits wide.
    const int clearCode = 1 << minimumCodeSize;
    const int endCode = clearCode + 1;
    for (int c = 0; c < std::min(clearCode, kMaxCodes); ++c)
        dictionary[c] = Entry{0, 1, std::uint8_t(c), std::uint8_t(c)};

    int nextFree = clearCode + 2;
    int width = minimumCodeSize + 1;
    int previous = -1;
    std::size_t written = 0;
    std::size_t bitPosition = 0;
    const std::size_t totalBits = size * 8;

    auto addEntry = [&](int prefix, std::uint8_t byte) {
        if (nextFree >= kMaxCodes)
            return;
        const Entry& p = dictionary[prefix];
        dictionary[nextFree] = Entry{std::uint16_t(prefix), std::uint16_t(p.length + 1), byte, p.first};
        ++nextFree;
    };
    auto writeString = [&](int code) {
        // Written from its last byte backwards along the chain; bytes that
        // fall past the end of the output are dropped.
        const std::size_t length = dictionary[code].length;
        std::size_t at = written + length;
        int c = code;
        for (std::size_t i = 0; i < length; ++i) {
            --at;
            if (at < outputSize)
                output[at] = dictionary[c].last;
            c = dictionary[c].prefix;
        }
        // Counts dropped bytes too, so a string that passes the end of the output also ends the
        // main loop.
        written += length;
    };

    // Once the output is full no later code can change it.
    while (written < outputSize && bitPosition + std::size_t(width) <= totalBits) {
        const std::size_t byte = bitPosition >> 3;
        // Up to 7 bits of offset and 13 bits of code fit in the four bytes gathered here; bytes
        // past the end of the data count as 0.
        std::uint32_t word = 0;
        for (std::size_t k = 0; k < 4 && byte + k < size; ++k)
            word |= std::uint32_t(data[byte + k]) << (8 * k);
        const int code = int((word >> (bitPosition & 7)) & ((1u << width) - 1));
        bitPosition += std::size_t(width);

        if (code == endCode)
            return;
        // Old entries are not erased: lowering nextFree puts them out of reach. With previous at
        // -1, the next code is written without making an entry.
        if (code == clearCode) {
            nextFree = clearCode + 2;
            width = minimumCodeSize + 1;
            previous = -1;
            continue;
        }
        if (code < nextFree && code < kMaxCodes) {
            // The entry begun by the previous code can be completed only now, since its last byte
            // is the first byte of the current string.
            if (previous >= 0)
                addEntry(previous, dictionary[code].first);
            writeString(code);
        } else {
            // Only the code about to be made can stand here, and only when
            // there is a previous string to make it from; anything else is
            // damaged data that no dictionary state explains.
            if (previous < 0 || code != nextFree || nextFree >= kMaxCodes)
                return;
            // The new string is the previous one followed by its own first byte. With a minimum
            // code size of 2, the codes 4, 1, 6 clear the dictionary, write 1, then make entry 6
            // as 1 1 and write it, giving 1 1 1.
            addEntry(previous, dictionary[previous].first);
            writeString(code);
        }
        previous = code;
        // The next code may be nextFree itself, so the width grows as soon as that number needs
        // another bit: at 8, codes go from 3 to 4 bits. At 4096 the width stays 12 and the full
        // dictionary is used unchanged until a clear code.
        if (nextFree == (1 << width) && width < kMaxCodeWidth)
            ++width;
    }
}

void CGifImageBlock::Deinterlace(std::vector<std::uint8_t>& indices, int width, int height)
{
    if (width <= 0 || height <= 0 || indices.size() < std::size_t(width) * std::size_t(height))
        return;
    // Start row and step of each pass. Together they meet every row once: for 10 rows the order is
    // 0, 8, 4, 2, 6, 1, 3, 5, 7, 9, so source never runs past the stored rows.
    static constexpr std::array<std::array<int, 2>, 4> passes = {{{0, 8}, {4, 8}, {2, 4}, {1, 2}}};
    std::vector<std::uint8_t> ordered(indices.size(), 0);
    const std::size_t rowBytes = std::size_t(width);
    std::size_t source = 0;
    for (const auto& [start, step] : passes) {
        for (int row = start; row < height; row += step) {
            std::copy_n(indices.begin() + std::ptrdiff_t(source * rowBytes), rowBytes,
                        ordered.begin() + std::ptrdiff_t(std::size_t(row) * rowBytes));
            ++source;
        }
    }
    indices.swap(ordered);
}

std::uint8_t CGifImageBlock::GetColourIndex(int x, int y) const
{
    // A position outside the image gives 0, which a caller cannot tell from a real index 0.
    if (x < 0 || y < 0 || x >= m_width || y >= m_height)
        return 0;
    return m_indices[std::size_t(y) * std::size_t(m_width) + std::size_t(x)];
}

CColourRgba CGifImageBlock::GetTableColour(int index) const
{
    if (m_localTable.empty())
        return m_document.GetGlobalColour(index);
    return CGifFile::TableColour(m_localTable, index);
}

void CGifImageBlock::RenderInto(CQuorvixImage& image) const
{
    image.Resize(std::uint16_t(m_width), std::uint16_t(m_height), true);
    // One entry for every value a byte can hold, so any decoded index is a valid position here,
    // even one beyond the colour table.
    std::array<CColourRgba, 256> colours;
    for (int i = 0; i < 256; ++i)
        colours[i] = GetTableColour(i);
    for (int y = 0; y < m_height; ++y) {
        CColourRgba* row = image.GetRow(std::uint16_t(y));
        if (!row)
            return;
        const std::uint8_t* indices = &m_indices[std::size_t(y) * std::size_t(m_width)];
        for (int x = 0; x < m_width; ++x)
            row[x] = colours[indices[x]];
    }
}
