#pragma once
#include "utils/colour/ColourRgba.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <vector>

class CGifFile;
class CQuorvixImage;

// One image of a GIF file: its size, its colour indices (decoded and in row
// order) and its own colour table when it has one.
class CGifImageBlock
{
public:
    static constexpr int kMaxSide = 150;
    // Image data kept for one block. Valid data of a kMaxSide square image
    // needs a small fraction of this; the rest of a larger block is skipped.
    static constexpr std::size_t kMaxDataBytes = 1u << 20;

    // A new block has the document's screen size and all indices 0.
    explicit CGifImageBlock(const CGifFile& document);

    // Reads the image descriptor, the local colour table and the image data
    // that follow the 0x2C byte, and decodes them. False on an error that must
    // end the reading of the file: a descriptor or table cut short, a minimum
    // code size outside 2 to 12, or no memory. Never throws.
    bool Read(std::FILE* file);

    int GetWidth() const { return m_width; }
    int GetHeight() const { return m_height; }
    int GetColourBits() const { return m_colourBits; }
    bool HasLocalColourTable() const { return !m_localTable.empty(); }
    bool IsInterlaced() const { return m_interlaced; }
    // width x height indices, row after row from the top.
    const std::vector<std::uint8_t>& GetColourIndices() const { return m_indices; }
    std::uint8_t GetColourIndex(int x, int y) const;

    // The colour of an index: from the local table when there is one (opaque
    // black beyond its end), otherwise from the document's global table.
    CColourRgba GetTableColour(int index) const;

    // Makes the image this block's size and paints every pixel the opaque
    // colour of its index. Transparency is not applied.
    void RenderInto(CQuorvixImage& image) const;

    // Decodes GIF LZW data (codes least significant bit first) into the output,
    // which keeps its size: what would pass its end is dropped and bytes never
    // written keep their values. Decoding ends at the end code, when the data
    // is used up, or at a code the dictionary cannot explain (a code above the
    // next free one, or a first code that would need a previous string); the
    // output then holds what was decoded before it.
    static void DecodeLzw(const std::uint8_t* data, std::size_t size, int minimumCodeSize, std::uint8_t* output,
                          std::size_t outputSize);

    // Puts the rows of an interlaced image, stored as rows 0, 8, 16 ..., then
    // 4, 12 ..., then 2, 6 ..., then 1, 3 ..., into top-to-bottom order.
    static void Deinterlace(std::vector<std::uint8_t>& indices, int width, int height);

private:
    static void ReadSubBlocks(std::FILE* file, std::vector<std::uint8_t>& data);

    const CGifFile& m_document;
    int m_width;
    int m_height;
    int m_colourBits = 1;
    bool m_interlaced = false;
    std::vector<std::uint8_t> m_localTable; // red, green, blue per entry; empty when absent
    std::vector<std::uint8_t> m_indices;
};
