/*
 * Cuts names at their last dot by text alone, without looking at the disk.
 */
#include "utils/text/FileExtension.h"

std::string GetFileExtension(const std::string& fileName)
{
    size_t dot = fileName.rfind('.');
    if (dot == std::string::npos)
        return fileName;
    if (dot == 0)
        return std::string();
    return fileName.substr(dot + 1);
}

std::string GetFileNameWithoutExtension(const std::string& path)
{
    // Folders are dropped first, so a dot in one is not mistaken for the name's: "a.b/show" gives
    // "show".
    const std::size_t slash = path.rfind('/');
    std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    const std::size_t dot = name.rfind('.');
    if (dot != std::string::npos)
        name.erase(dot);
    return name;
}
