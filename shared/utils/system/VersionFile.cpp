#include "utils/system/VersionFile.h"

#include "utils/log/LogMessage.h"
#include "utils/system/FileSaving.h"
#include "utils/text/FileReading.h"
#include "utils/text/FolderListing.h"

#include <exception>
#include <string>
#include <system_error>

namespace {

const char* const kLogSource = "VersionFile";

} // namespace

CVersionFile::CVersionFile(const std::filesystem::path& libraryFolder, const CVersionNumber& programVersion)
    : m_path(libraryFolder / "version.txt"), m_programVersion(programVersion)
{
}

std::filesystem::path CVersionFile::GetFactoryFolder() const
{
    return m_path.parent_path() / "Factory";
}

void CVersionFile::Read()
{
    std::string text;
    std::string reason;
    bool missing = false;
    if (!ReadFileSafely(m_path.string(), kSmallTextMaxBytes, text, &reason, &missing)) {
        if (!missing)
            LogMessage(kLogSource, "Could not read " + m_path.string() + ": " + reason, 1);
        return;
    }
    m_version.Parse(text);
}

bool CVersionFile::Write() const
{
    SFileReplace how;
    how.temporaryName = [](const std::string& target, unsigned) { return target + ".tmp"; };
    how.nameCount = 1;
    how.replaceLeftovers = true;
    std::string reason;
    if (ReplaceFileSafely(m_path.string(), FormatVersionText(m_programVersion), how, &reason))
        return true;
    LogMessage(kLogSource, "Could not write " + m_path.string() + ": " + reason, 2);
    return false;
}

bool CVersionFile::IsOlderThanProgram()
{
    // Start from 0.0.0 so that a file removed since an earlier read counts as missing.
    m_version = CVersionNumber();
    Read();
    return CVersionNumber::IsGreaterThan(m_programVersion, m_version);
}

bool CVersionFile::RefreshFactory(const std::function<bool(const std::filesystem::path&)>& fill)
{
    namespace fs = std::filesystem;
    const fs::path library = m_path.parent_path();
    const fs::path factory = GetFactoryFolder();
    std::error_code ec;

    if (!fs::is_directory(library, ec)) {
        fs::create_directories(library, ec);
        if (ec) {
            LogMessage(kLogSource, "Failed to create directory: " + library.string() + ": " + ec.message(), 1);
            return false;
        }
    }
    fs::remove_all(factory, ec);
    if (ec) {
        LogMessage(kLogSource, "Failed to remove directory: " + factory.string() + ": " + ec.message(), 1);
        return false;
    }
    fs::create_directory(factory, ec);
    if (ec) {
        LogMessage(kLogSource, "Failed to create directory: " + factory.string() + ": " + ec.message(), 1);
        return false;
    }

    bool complete = false;
    try {
        complete = fill && fill(factory);
    } catch (const std::exception& e) {
        LogMessage(kLogSource, std::string("Refilling ") + factory.string() + " failed: " + e.what(), 1);
        complete = false;
    }
    if (!complete)
        return false;
    return Write();
}

bool CVersionFile::RefreshFactory(const std::filesystem::path& source, const std::string& pattern,
                                  const std::function<bool(const std::filesystem::path&)>& fill)
{
    std::vector<std::string> files;
    ListFolderEntries(source.string(), pattern, files, true);
    if (files.empty()) {
        LogMessage(kLogSource,
                   "No factory files (" + pattern + ") in " + source.string() + "; " +
                       GetFactoryFolder().string() + " is left as it is",
                   1);
        return false;
    }
    return RefreshFactory(fill);
}
