#include "linux/Platform.h"

#include <cstdio>
#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

CPlatform::~CPlatform() = default;

void CPlatform::ShowFolder(const std::string& folderName)
{
}

void CPlatform::CreateFolderIfNeeded(const std::string& path)
{
    std::error_code ec;
    if (fs::is_directory(path, ec))
        return;
    if (!fs::create_directory(path, ec) || ec)
        std::printf("Could not create directory: %s\n", path.c_str());
}

std::string CPlatform::JoinPath(const std::string& base, const std::string& name)
{
    return (fs::path(base) / name).string();
}
