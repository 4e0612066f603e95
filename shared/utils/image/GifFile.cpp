#include "utils/image/GifFile.h"

#include "utils/image/GifImageBlock.h"
#include "utils/log/LogMessage.h"
#include "utils/text/FileReading.h"

#include <new>

namespace {

// Colour indices kept for all blocks of one file together. Every block is kept
// decoded, so a small crafted file of many empty full-size blocks could
// otherwise ask for gigabytes; this allows thousands of full-size frames.
constexpr std::size_t kMaxKeptIndexBytes = 64u << 20;

const std::uint8_t kExtensionIntroducer = 0x21;
const std::uint8_t kImageSeparator = 0x2C;
const std::uint8_t kTrailer = 0x3B;
const std::uint8_t kGraphicControlLabel = 0xF9;

struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};

}

CGifFile::CGifFile() = default;

CGifFile::~CGifFile() = default;

void CGifFile::Clear()
{
    m_globalTable.clear();
    m_globalTable.shrink_to_fit();
    m_blocks.clear();
    m_screenWidth = 0;
    m_screenHeight = 0;
    m_colourBits = 1;
}

void CGifFile::ReadFile(const std::string& path)
{
    Clear();
    try {
        // Read whole first, as every file is (never blocking, never past the
        // limit), then decoded from memory.
        std::string bytes;
        if (!ReadFileSafely(path, kImageFileMaxBytes, bytes) || bytes.empty())
            return;
        std::unique_ptr<std::FILE, FileCloser> file(fmemopen(bytes.data(), bytes.size(), "rb"));
        if (!file)
            return;

        std::uint8_t header[6];
        if (!ReadExact(file.get(), header, sizeof header) || header[0] != 'G' || header[1] != 'I')
            return;

        std::uint8_t screen[7];
        if (!ReadExact(file.get(), screen, sizeof screen))
            return;
        m_screenWidth = screen[0] | (screen[1] << 8);
        m_screenHeight = screen[2] | (screen[3] << 8);
        m_colourBits = (screen[4] & 7) + 1;
        const bool hasGlobalTable = (screen[4] & 0x80) != 0;
        if (hasGlobalTable)
            m_globalTable.assign(std::size_t(3) << m_colourBits, 0);

        if (m_screenWidth > kMaxScreenSide || m_screenHeight > kMaxScreenSide)
            return;

        // A table cut short keeps black entries; the block loop then meets the
        // end of the file at once.
        if (hasGlobalTable)
            (void)std::fread(m_globalTable.data(), 1, m_globalTable.size(), file.get());

        ReadBlocks(file.get(), path);
    } catch (const std::exception& e) {
        // Only memory can run out here; the blocks read so far stay.
        LogMessage("GIF", "Reading " + path + " stopped: " + e.what(), 1);
    }
}

void CGifFile::ReadBlocks(std::FILE* file, const std::string& path)
{
    // Called on a cleared file: no block is kept yet.
    std::size_t keptBytes = 0;
    for (;;) {
        const int c = std::fgetc(file);
        if (c == EOF || c == kTrailer)
            return;
        if (c == kExtensionIntroducer) {
            if (!ReadExtension(file))
                return;
        } else if (c == kImageSeparator) {
            auto block = std::make_unique<CGifImageBlock>(*this);
            const bool ok = block->Read(file);
            keptBytes += block->GetColourIndices().size();
            m_blocks.push_back(std::move(block));
            if (!ok)
                return;
            if (keptBytes >= kMaxKeptIndexBytes) {
                LogMessage("GIF", "Too many images in " + path + "; the rest of the file is skipped", 1);
                return;
            }
        }
        // Any other byte is skipped.
    }
}

bool CGifFile::ReadExtension(std::FILE* file)
{
    const int label = std::fgetc(file);
    if (label == EOF)
        return false;
    if (label == kGraphicControlLabel) {
        // Its size byte, four data bytes and a terminator that must be 0.
        std::uint8_t body[6];
        if (!ReadExact(file, body, sizeof body))
            return false;
        return body[5] == 0;
    }
    // Data sub-blocks up to and including the empty one.
    for (;;) {
        const int size = std::fgetc(file);
        if (size == EOF)
            return false;
        if (size == 0)
            return true;
        std::uint8_t skipped[255];
        if (!ReadExact(file, skipped, static_cast<std::size_t>(size)))
            return false;
    }
}

const CGifImageBlock* CGifFile::GetBlock(std::size_t index) const
{
    return index < m_blocks.size() ? m_blocks[index].get() : nullptr;
}

CColourRgba CGifFile::GetGlobalColour(int index) const
{
    return TableColour(m_globalTable, index);
}

CColourRgba CGifFile::TableColour(const std::vector<std::uint8_t>& table, int index)
{
    if (index < 0 || std::size_t(index) * 3 + 3 > table.size())
        return CColourRgba();
    const std::uint8_t* entry = &table[std::size_t(index) * 3];
    return CColourRgba(entry[0], entry[1], entry[2]);
}

bool CGifFile::ReadExact(std::FILE* file, std::uint8_t* bytes, std::size_t count)
{
    return std::fread(bytes, 1, count, file) == count;
}
