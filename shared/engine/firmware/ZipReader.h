#pragma once
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

// Reads a zip archive (stored and deflated members) through minizip: the
// names of its entries in archive order, and one entry at a time copied to
// a file in bounded pieces, whatever size the entry's header announces.
class CZipReader
{
public:
    CZipReader() = default;
    ~CZipReader();
    CZipReader(const CZipReader&) = delete;
    CZipReader& operator=(const CZipReader&) = delete;

    // Closes what was open, opens the archive and lists its entries; false
    // when it cannot be opened.
    bool Open(const std::string& path);
    void Close();
    bool IsOpen() const { return m_handle != nullptr; }

    // The file entries' names; folder entries (ending in "/" or a
    // backslash) apart.
    const std::vector<std::string>& GetFileNames() const { return m_fileNames; }
    const std::vector<std::string>& GetFolderNames() const { return m_folderNames; }

    // Opens the entry of exactly that name; whether one is open now.
    bool OpenEntry(const std::string& name);
    // The open entry's size as its header announces it; 0 without one.
    std::uint32_t GetEntrySize();
    // Copies the open entry into the file (created or truncated) and closes
    // the entry. False, with the file removed, when the entry could not be
    // read whole, its CRC does not match or the file could not be written.
    bool ExtractTo(const std::filesystem::path& file);

    // Whether an entry name stays inside the folder it is unpacked into: no
    // "..", no leading "/", no backslash, no drive letter.
    static bool IsSafeName(const std::string& name);

private:
    void* m_handle = nullptr;
    bool m_entryOpen = false;
    std::vector<std::string> m_fileNames;
    std::vector<std::string> m_folderNames;
};
