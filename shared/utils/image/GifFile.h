#pragma once
#include "utils/colour/ColourRgba.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

class CGifImageBlock;

// A GIF file as read for pictures of the user interface: the logical screen,
// the global colour table and every image block, decoded. Extensions are
// skipped. Files whose logical screen is larger than kMaxScreenSide on either
// side are not read at all.
class CGifFile
{
public:
    static constexpr int kMaxScreenSide = 150;

    CGifFile();
    ~CGifFile();
    CGifFile(const CGifFile&) = delete;
    CGifFile& operator=(const CGifFile&) = delete;

    // Reads the whole file, dropping whatever an earlier read left. The caller
    // learns the outcome from the blocks present: a file that cannot be opened,
    // is no GIF file or has too large a screen leaves none. Never throws.
    void ReadFile(const std::string& path);

    // The image block at the index, in file order, or nullptr past the last.
    const CGifImageBlock* GetBlock(std::size_t index) const;
    std::size_t GetBlockCount() const { return m_blocks.size(); }

    int GetScreenWidth() const { return m_screenWidth; }
    int GetScreenHeight() const { return m_screenHeight; }
    // 1 to 8: the global colour table has 2 to this power entries.
    int GetColourBits() const { return m_colourBits; }
    bool HasGlobalColourTable() const { return !m_globalTable.empty(); }
    // Opaque colour of a global table entry; opaque black for an index outside
    // the table or when there is no global table.
    CColourRgba GetGlobalColour(int index) const;

    // What the file and its image blocks share. The opaque colour of an entry
    // of a table of red, green, blue triples; opaque black for an index
    // outside it.
    static CColourRgba TableColour(const std::vector<std::uint8_t>& table, int index);
    // Reads exactly count bytes; false when the file ends first.
    static bool ReadExact(std::FILE* file, std::uint8_t* bytes, std::size_t count);

private:
    void Clear();
    void ReadBlocks(std::FILE* file, const std::string& path);
    bool ReadExtension(std::FILE* file);

    int m_screenWidth = 0;
    int m_screenHeight = 0;
    int m_colourBits = 1;
    std::vector<std::uint8_t> m_globalTable; // red, green, blue per entry; empty when absent
    std::vector<std::unique_ptr<CGifImageBlock>> m_blocks;
};
