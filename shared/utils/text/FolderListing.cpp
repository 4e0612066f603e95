#include "utils/text/FolderListing.h"

#include <algorithm>

#include "utils/text/CompareNoCase.h"
#include "utils/text/FileExtension.h"

#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

namespace {

// A file name has an extension only after a "." that is not its first
// character: a file called "png" or ".png" is no PNG file and is listed only
// by the patterns that take every file.
bool FileExtension(const std::string& name, std::string& extension)
{
    const std::size_t dot = name.rfind('.');
    if (dot == std::string::npos || dot == 0)
        return false;
    extension = name.substr(dot + 1);
    return true;
}

} // namespace

std::size_t ListFolderEntries(const std::string& folder, const std::string& pattern,
                              std::vector<std::string>& paths, bool filesOnly)
{
    std::error_code ec;
    if (folder.empty() || !fs::is_directory(fs::path(folder), ec))
        return paths.size();

    // A pattern without a "." names the extension itself: "ttf" asks for the
    // same files as "*.ttf".
    const std::string wanted = GetFileExtension(pattern);
    const bool anyFile = wanted == "*";

    fs::directory_iterator it(fs::path(folder), ec);
    if (ec)
        return paths.size();

    for (; it != fs::directory_iterator(); it.increment(ec)) {
        if (ec)
            break;
        try {
            const fs::directory_entry& entry = *it;
            std::error_code statusError;
            const fs::file_status status = entry.status(statusError);
            if (statusError)
                continue;
            const std::string name = entry.path().filename().string();
            if (fs::is_directory(status)) {
                if (!filesOnly && name != ".svn")
                    paths.push_back(entry.path().string());
            } else if (fs::is_regular_file(status)) {
                std::string extension;
                if (anyFile || (FileExtension(name, extension) && CompareNoCase(extension, wanted) == 0))
                    paths.push_back(entry.path().string());
            }
        } catch (const std::exception&) {
            // One entry that cannot be examined does not end the listing.
        }
    }
    return paths.size();
}

std::vector<std::string> ListFilesToCleanUp(const std::string& folder, const std::string& pattern)
{
    std::vector<std::string> paths;
    std::error_code ec;
    if (folder.empty() || !fs::is_directory(fs::symlink_status(fs::path(folder), ec)) || ec)
        return paths;
    const std::string wanted = GetFileExtension(pattern);
    const bool anyFile = wanted == "*";
    fs::directory_iterator it(fs::path(folder), ec);
    for (; !ec && it != fs::directory_iterator(); it.increment(ec)) {
        std::error_code statusError;
        if (!fs::is_regular_file(it->symlink_status(statusError)) || statusError)
            continue;
        const std::string name = it->path().filename().string();
        std::string extension;
        if (anyFile || (FileExtension(name, extension) && CompareNoCase(extension, wanted) == 0))
            paths.push_back(it->path().string());
    }
    return paths;
}

void SortFolderEntries(std::vector<std::string>& paths)
{
    std::sort(paths.begin(), paths.end(), [](const std::string& a, const std::string& b) {
        const int order = CompareNoCase(a, b);
        return order != 0 ? order < 0 : a < b;
    });
}
