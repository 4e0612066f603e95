#pragma once
// Helpers for the GIF and image-file tests: a writer of GIF files assembled
// byte by byte, an LZW encoder that knows nothing of the reader under test,
// and access to ImageMagick as the reference decoder.

#include "support/RunCommand.h"
#include "support/TestFiles.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include <unistd.h>

namespace giftest {

using Bytes = std::vector<std::uint8_t>;

inline void WriteFile(const std::filesystem::path& path, const Bytes& bytes)
{
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

inline Bytes ReadFileBytes(const std::filesystem::path& path)
{
    const std::string bytes = ReadWholeFile(path);
    return Bytes(bytes.begin(), bytes.end());
}

// Codes packed least significant bit first, each with its own width.
class BitWriter {
public:
    void Put(int code, int width)
    {
        for (int i = 0; i < width; ++i) {
            if (m_bit == 0)
                m_bytes.push_back(0);
            if (code & (1 << i))
                m_bytes.back() |= std::uint8_t(1u << m_bit);
            m_bit = (m_bit + 1) & 7;
        }
    }
    const Bytes& Data() const { return m_bytes; }

private:
    Bytes m_bytes;
    int m_bit = 0;
};

// A plain GIF LZW encoder over a map of (prefix code, byte) pairs. The code
// width follows the decoder: it grows once the decoder's next free code
// reaches the current power of two, the decoder lagging one entry behind the
// encoder. With clearWhenFull false it goes on with a full dictionary of
// 12-bit codes and never sends another clear code.
inline Bytes EncodeLzw(const Bytes& pixels, int minimumCodeSize, bool clearWhenFull = true)
{
    const int clear = 1 << minimumCodeSize;
    const int end = clear + 1;
    BitWriter out;
    std::map<std::pair<int, int>, int> table;
    int nextCode = clear + 2;
    // The decoder's view, for the widths.
    int decoderNext = clear + 2;
    int width = minimumCodeSize + 1;
    bool decoderFirst = true;

    auto emit = [&](int code) {
        out.Put(code, width);
        if (code == clear) {
            decoderNext = clear + 2;
            width = minimumCodeSize + 1;
            decoderFirst = true;
            return;
        }
        if (!decoderFirst && decoderNext < 4096)
            ++decoderNext;
        decoderFirst = false;
        if (decoderNext == (1 << width) && width < 12)
            ++width;
    };

    emit(clear);
    if (!pixels.empty()) {
        int current = pixels[0];
        for (std::size_t i = 1; i < pixels.size(); ++i) {
            const int byte = pixels[i];
            auto found = table.find({current, byte});
            if (found != table.end()) {
                current = found->second;
                continue;
            }
            emit(current);
            if (nextCode < 4096) {
                table[{current, byte}] = nextCode++;
            } else if (clearWhenFull) {
                emit(clear);
                table.clear();
                nextCode = clear + 2;
            }
            current = byte;
        }
        emit(current);
    }
    emit(end);
    return out.Data();
}

// A GIF file assembled part by part.
class GifWriter {
public:
    GifWriter& Header(const std::string& signature = "GIF89a")
    {
        m_bytes.insert(m_bytes.end(), signature.begin(), signature.end());
        return *this;
    }
    // Screen descriptor with an optional global table of 2^colourBits entries.
    GifWriter& Screen(int width, int height, int colourBits, const Bytes& globalTable)
    {
        Word(width);
        Word(height);
        std::uint8_t packed = std::uint8_t(0x70 | ((colourBits - 1) & 7));
        if (!globalTable.empty())
            packed |= 0x80;
        m_bytes.push_back(packed);
        m_bytes.push_back(0);
        m_bytes.push_back(0);
        Append(globalTable);
        return *this;
    }
    GifWriter& GraphicControl(std::uint8_t terminator = 0)
    {
        Append({0x21, 0xF9, 0x04, 0x01, 0x0A, 0x00, 0x03, terminator});
        return *this;
    }
    GifWriter& Comment(const std::string& text)
    {
        m_bytes.push_back(0x21);
        m_bytes.push_back(0xFE);
        SubBlocks(Bytes(text.begin(), text.end()));
        return *this;
    }
    GifWriter& Image(int width, int height, const Bytes& localTable, int colourBits, bool interlaced, int codeSize,
                     const Bytes& lzwData)
    {
        m_bytes.push_back(0x2C);
        Word(0);
        Word(0);
        Word(width);
        Word(height);
        std::uint8_t packed = std::uint8_t((colourBits - 1) & 7);
        if (!localTable.empty())
            packed |= 0x80;
        if (interlaced)
            packed |= 0x40;
        m_bytes.push_back(packed);
        Append(localTable);
        m_bytes.push_back(std::uint8_t(codeSize));
        SubBlocks(lzwData);
        return *this;
    }
    GifWriter& Trailer()
    {
        m_bytes.push_back(0x3B);
        return *this;
    }
    GifWriter& Raw(const Bytes& bytes)
    {
        Append(bytes);
        return *this;
    }
    // Data in sub-blocks of at most 255 bytes and the closing empty one.
    GifWriter& SubBlocks(const Bytes& data, std::size_t chunk = 255)
    {
        for (std::size_t i = 0; i < data.size(); i += chunk) {
            const std::size_t n = std::min(chunk, data.size() - i);
            m_bytes.push_back(std::uint8_t(n));
            m_bytes.insert(m_bytes.end(), data.begin() + std::ptrdiff_t(i), data.begin() + std::ptrdiff_t(i + n));
        }
        m_bytes.push_back(0);
        return *this;
    }
    const Bytes& Data() const { return m_bytes; }

private:
    void Word(int value)
    {
        m_bytes.push_back(std::uint8_t(value & 0xFF));
        m_bytes.push_back(std::uint8_t((value >> 8) & 0xFF));
    }
    void Append(const Bytes& bytes) { m_bytes.insert(m_bytes.end(), bytes.begin(), bytes.end()); }

    Bytes m_bytes;
};

// A colour table of 2^bits distinct entries: entry i is (i, 255 - i, i * 7).
inline Bytes MakeTable(int bits)
{
    Bytes table;
    for (int i = 0; i < (1 << bits); ++i) {
        table.push_back(std::uint8_t(i));
        table.push_back(std::uint8_t(255 - i));
        table.push_back(std::uint8_t(i * 7));
    }
    return table;
}

inline Bytes RandomIndices(std::size_t count, int colours, unsigned seed)
{
    std::mt19937 random(seed);
    Bytes indices(count);
    for (auto& i : indices)
        i = std::uint8_t(random() % unsigned(colours));
    return indices;
}

inline std::string Quote(const std::filesystem::path& path)
{
    return std::string(1, '\'').append(path.string()).append(1, '\'');
}

// ImageMagick's convert. Debian installs it as /usr/bin/convert; an empty
// text when it is not there.
inline std::string ConvertTool()
{
    const char* candidates[] = {"/usr/bin/convert", "/usr/bin/convert-im6.q16"};
    for (const char* c : candidates)
        if (access(c, X_OK) == 0)
            return c;
    return {};
}

// Writes a binary PPM whose pixel i is palette entry indices[i].
inline void WritePpm(const std::filesystem::path& path, int width, int height, const Bytes& palette,
                     const Bytes& indices)
{
    const std::string head = "P6\n" + std::to_string(width) + " " + std::to_string(height) + "\n255\n";
    Bytes bytes(head.begin(), head.end());
    for (std::uint8_t i : indices) {
        bytes.push_back(palette[i * 3u]);
        bytes.push_back(palette[i * 3u + 1]);
        bytes.push_back(palette[i * 3u + 2]);
    }
    WriteFile(path, bytes);
}

// A palette of distinct random colours.
inline Bytes RandomPalette(int colours, unsigned seed)
{
    std::mt19937 random(seed);
    Bytes palette;
    std::map<std::uint32_t, bool> seen;
    while (int(palette.size()) < colours * 3) {
        const std::uint32_t c = random() & 0xFFFFFF;
        if (seen[c])
            continue;
        seen[c] = true;
        palette.push_back(std::uint8_t(c >> 16));
        palette.push_back(std::uint8_t(c >> 8));
        palette.push_back(std::uint8_t(c));
    }
    return palette;
}

}
