/*
 * Finds the file that belongs to a label inside a folder, and replaces files in one step.
 * ResolveInFolder checks the label, looks for an exact name and then for one differing in letter
 * case, and last tests where the path really leads. WriteFileSafely works on a finished path: it
 * fills a temporary file and renames it only after all earlier steps have succeeded.
 */
#include "engine/personality/PersFileName.h"

#include "utils/text/CompareNoCase.h"
#include "utils/text/FolderListing.h"

#include <cstdio>
#include <filesystem>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace PersFileName
{

bool IsSafeLabel(const std::string& label)
{
    if (label.empty() || label.size() > kMaxLabelBytes || label == "." || label == ".." || label[0] == '.')
        return false;
    for (const char c : label)
    {
        // Bytes of UTF-8 letters are negative where char is signed and would count as control
        // characters without this conversion.
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7F || c == '/' || c == '\\')
            return false;
    }
    return true;
}

namespace
{
bool LiesInside(const fs::path& folder, const fs::path& path)
{
    std::error_code ec;
    const fs::path base = fs::weakly_canonical(folder, ec);
    if (ec)
        return false;
    // Symbolic links are resolved as far as the path exists, so a new file passes, while a link
    // leading out of the folder fails the comparison below.
    const fs::path resolved = fs::weakly_canonical(path, ec);
    if (ec)
        return false;
    return resolved.parent_path() == base;
}
} // namespace

std::string ResolveInFolder(const std::string& folder, const std::string& label, const std::string& extension)
{
    if (folder.empty() || !IsSafeLabel(label))
        return {};
    const std::string name = label + "." + extension;
    fs::path path = fs::path(folder) / name;
    std::error_code ec;
    if (!fs::exists(path, ec))
    {
        std::vector<std::string> entries;
        ListFolderEntries(folder, "*." + extension, entries, true);
        // Sorted, so that among several names differing only in case the choice does not depend on
        // the order of the directory. Without a match the path keeps the exact name, for a file
        // yet to be made.
        SortFolderEntries(entries);
        for (const std::string& entry : entries)
        {
            if (CompareNoCase(fs::path(entry).filename().string(), name) == 0)
            {
                path = entry;
                break;
            }
        }
    }
    if (!LiesInside(folder, path))
        return {};
    return path.string();
}

bool WriteFileSafely(const std::string& path, const std::string& text)
{
    const fs::path target(path);
    std::string hidden(1, '.');
    hidden.append(target.filename().string()).append(".XXXXXX");
    // The same folder keeps the rename within one file system, where it replaces the target in a
    // single step.
    const std::string temporary = (target.parent_path() / hidden).string();
    std::vector<char> name(temporary.begin(), temporary.end());
    name.push_back('\0');
    const int fd = mkstemp(name.data());
    if (fd < 0)
        return false;
    bool ok = true;
    size_t written = 0;
    while (ok && written < text.size())
    {
        // One call may take only part of the text; the next goes on behind the bytes already
        // written.
        const ssize_t n = ::write(fd, text.data() + written, text.size() - written);
        if (n <= 0)
            ok = false;
        else
            written += static_cast<size_t>(n);
    }
    // The file takes the usual permissions of a new file, not mkstemp's.
    if (ok)
    {
        // The mask can be read only by setting it, so it is put back at once. A mask of 022 gives
        // the file 0644.
        const mode_t mask = ::umask(0);
        ::umask(mask);
        ok = ::fchmod(fd, 0666 & ~mask) == 0;
    }
    // Flushed before the rename, so that after a crash the name does not stand for data that never
    // reached the disk.
    if (ok)
        ok = ::fsync(fd) == 0;
    // Closed after a failure too, so the descriptor is not lost.
    if (::close(fd) != 0)
        ok = false;
    if (ok)
        ok = std::rename(name.data(), path.c_str()) == 0;
    if (!ok)
        std::remove(name.data());
    return ok;
}

} // namespace PersFileName
