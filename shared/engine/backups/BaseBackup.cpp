/*
 * Cuts a path to its file name: "a/b.xml" gives "b.xml".
 */
#include "engine/backups/BaseBackup.h"

std::string GetPathFileName(const std::string& path)
{
    const std::size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}
