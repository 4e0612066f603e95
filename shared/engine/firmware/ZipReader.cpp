/*
 * Lists and unpacks zip archives through minizip. Open closes the previous archive and collects
 * the names, OpenEntry selects one entry by name, and ExtractTo streams that entry to disk and
 * closes it. The calls share one minizip handle and the flag m_entryOpen, so a single entry is
 * open at a time and a second extraction needs a new OpenEntry.
 */
#include "engine/firmware/ZipReader.h"

#include <minizip/unzip.h>

#include <array>
#include <cstdio>
#include <fstream>
#include <system_error>

namespace {

// The most read from an entry at a time.
constexpr unsigned kChunk = 64 * 1024;

unzFile Handle(void* handle)
{
    return static_cast<unzFile>(handle);
}

} // namespace

CZipReader::~CZipReader()
{
    Close();
}

bool CZipReader::Open(const std::string& path)
{
    Close();
    m_handle = unzOpen64(path.c_str());
    if (!m_handle)
        return false;
    unz_global_info64 info{};
    // An archive whose global info cannot be read, or that has no entries, still counts as open,
    // with both lists empty.
    if (unzGetGlobalInfo64(Handle(m_handle), &info) != UNZ_OK || info.number_entry == 0)
        return true;
    int result = unzGoToFirstFile(Handle(m_handle));
    for (ZPOS64_T entry = 0; entry < info.number_entry && result == UNZ_OK; ++entry) {
        std::array<char, 1024> name{};
        // One byte is held back so that the zero-filled buffer stays terminated even when a name
        // fills all 1023 others.
        if (unzGetCurrentFileInfo64(Handle(m_handle), nullptr, name.data(), name.size() - 1, nullptr, 0, nullptr, 0) !=
            UNZ_OK)
            break;
        const std::string text(name.data());
        if (!text.empty() && (text.back() == '/' || text.back() == '\\'))
            m_folderNames.push_back(text);
        else
            m_fileNames.push_back(text);
        result = unzGoToNextFile(Handle(m_handle));
    }
    return true;
}

void CZipReader::Close()
{
    m_fileNames.clear();
    m_folderNames.clear();
    if (m_handle && m_entryOpen)
        unzCloseCurrentFile(Handle(m_handle));
    m_entryOpen = false;
    if (m_handle)
        unzClose(Handle(m_handle));
    m_handle = nullptr;
}

bool CZipReader::OpenEntry(const std::string& name)
{
    if (!m_handle)
        return m_entryOpen;
    if (m_entryOpen)
        unzCloseCurrentFile(Handle(m_handle));
    m_entryOpen = unzLocateFile(Handle(m_handle), name.c_str(), 0) == UNZ_OK &&
                  unzOpenCurrentFile(Handle(m_handle)) == UNZ_OK;
    return m_entryOpen;
}

std::uint32_t CZipReader::GetEntrySize()
{
    if (!m_handle || !m_entryOpen)
        return 0;
    unz_file_info64 info{};
    if (unzGetCurrentFileInfo64(Handle(m_handle), &info, nullptr, 0, nullptr, 0, nullptr, 0) != UNZ_OK)
        return 0;
    return static_cast<std::uint32_t>(info.uncompressed_size);
}

bool CZipReader::ExtractTo(const std::filesystem::path& file)
{
    if (!m_handle || !m_entryOpen)
        return false;
    bool whole = true;
    {
        // The inner scope closes the stream before the file may be removed below; some platforms
        // refuse to remove an open file.
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        whole = static_cast<bool>(out);
        std::array<char, kChunk> buffer;
        while (whole) {
            const int read = unzReadCurrentFile(Handle(m_handle), buffer.data(), kChunk);
            // Below zero is a read error and zero is the end of the entry; both end the loop, but
            // only the error marks the copy as incomplete.
            if (read < 0)
                whole = false;
            if (read <= 0)
                break;
            out.write(buffer.data(), read);
            whole = static_cast<bool>(out);
        }
        if (whole) {
            // Writes are buffered, so a full disk may show only at the flush.
            out.flush();
            whole = static_cast<bool>(out);
        }
    }
    // The CRC is checked when the whole entry has been read.
    if (unzCloseCurrentFile(Handle(m_handle)) != UNZ_OK)
        whole = false;
    m_entryOpen = false;
    if (!whole) {
        std::error_code ignored;
        std::filesystem::remove(file, ignored);
    }
    return whole;
}

bool CZipReader::IsSafeName(const std::string& name)
{
    if (name.empty() || name.front() == '/' || name.find('\\') != std::string::npos)
        return false;
    if (name.size() >= 2 && name[1] == ':')
        return false;
    std::size_t start = 0;
    while (start <= name.size()) {
        const std::size_t end = name.find('/', start);
        const std::string part = name.substr(start, end == std::string::npos ? std::string::npos : end - start);
        // Only a whole part counts: "a/../b" splits into "a", ".." and "b" and is refused, while
        // "a..b" is one part and passes.
        if (part == "..")
            return false;
        if (end == std::string::npos)
            break;
        start = end + 1;
    }
    return true;
}
