#pragma once
#include "utils/time/Date.h"
#include "utils/time/Time.h"

#include <cstdint>
#include <string>

// The data of one entry of a folder listing, shared by the file browser's
// entries and their proxies, which fill it.
class CBaseFile
{
public:
    CBaseFile() = default;

    std::string GetPath() const { return m_path; }
    // The last component of the path: the file or folder name with its extension.
    std::string GetFileName() const;
    CDate GetDate() const { return m_date; }
    CTime GetTime() const { return m_time; }
    // The size as bytes below 1024, then whole kB below 1 MB, then whole MB ("512", "1kB", "4MB").
    std::string GetSizeText() const;
    bool IsDirectory() const { return m_directory; }
    bool MatchesFilter() const { return m_matchesFilter; }
    bool IsReadOnly() const { return m_readOnly; }

protected:
    // The full path; ".." for the entry that leads to the parent folder.
    std::string m_path;
    CDate m_date;
    CTime m_time;
    // 0 for folders.
    std::uint32_t m_size = 0;
    bool m_directory = false;
    bool m_matchesFilter = false;
    bool m_readOnly = false;
};
