#include "utils/system/VersionFile.h"

#include "utils/log/LogMessage.h"
#include "utils/system/FileSaving.h"
#include "utils/text/FileReading.h"
#include "utils/text/FolderListing.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <exception>
#include <string>
#include <system_error>
#include <thread>

namespace {

const char* const kLogSource = "VersionFile";
// Beside "version.txt": the lock of a refresh, and the folder a refresh fills.
const char* const kRefreshLockName = ".refresh.lock";
const char* const kFreshPrefix = ".Factory.new-";
// How long a refresh waits for another desk's to end.
constexpr auto kLockWait = std::chrono::seconds(60);

// The lock one refresh of a library folder holds; taken on a regular file
// only, never through a link.
class CRefreshLock
{
public:
    explicit CRefreshLock(const std::filesystem::path& path)
    {
        m_fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY, 0644);
        struct stat info {};
        if (m_fd < 0 || ::fstat(m_fd, &info) != 0 || !S_ISREG(info.st_mode)) {
            LogMessage(kLogSource, "Could not lock " + path.string() + ": " +
                                       (m_fd < 0 ? std::string(std::strerror(errno)) : "not a regular file"),
                       1);
            Release();
            return;
        }
        const auto until = std::chrono::steady_clock::now() + kLockWait;
        while (::flock(m_fd, LOCK_EX | LOCK_NB) != 0) {
            if ((errno != EWOULDBLOCK && errno != EINTR) || std::chrono::steady_clock::now() > until) {
                LogMessage(kLogSource, "Could not lock " + path.string() + ": " + std::strerror(errno), 1);
                Release();
                return;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
    }
    ~CRefreshLock() { Release(); }
    CRefreshLock(const CRefreshLock&) = delete;
    CRefreshLock& operator=(const CRefreshLock&) = delete;
    bool IsHeld() const { return m_fd >= 0; }

private:
    void Release()
    {
        if (m_fd >= 0)
            ::close(m_fd);
        m_fd = -1;
    }
    int m_fd = -1;
};

// Puts the filled folder in the factory folder's place: exchanged with the
// old one in one step when there is one, which then goes.
bool PutInPlace(const std::filesystem::path& fresh, const std::filesystem::path& factory)
{
    std::error_code ec;
    const bool exists = std::filesystem::exists(std::filesystem::symlink_status(factory, ec));
    const int result = exists ? ::renameat2(AT_FDCWD, fresh.c_str(), AT_FDCWD, factory.c_str(), RENAME_EXCHANGE)
                              : ::rename(fresh.c_str(), factory.c_str());
    if (result != 0) {
        LogMessage(kLogSource, "Failed to put " + fresh.string() + " in place of " + factory.string() + ": " +
                                   std::strerror(errno),
                   1);
        return false;
    }
    return true;
}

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

    // Desks started together on one common folder refresh it one after the
    // other; the one that comes second finds it current.
    const CRefreshLock lock(library / kRefreshLockName);
    if (!lock.IsHeld())
        return false;
    if (!IsOlderThanProgram())
        return true;

    // The new files go into a folder of their own, which takes the factory
    // folder's place only once complete: the folder is never seen half full.
    const fs::path fresh = library / (std::string(kFreshPrefix) + std::to_string(::getpid()));
    fs::remove_all(fresh, ec);
    ec.clear();
    fs::create_directory(fresh, ec);
    if (ec) {
        LogMessage(kLogSource, "Failed to create directory: " + fresh.string() + ": " + ec.message(), 1);
        return false;
    }
    bool complete = false;
    try {
        complete = fill && fill(fresh);
    } catch (const std::exception& e) {
        LogMessage(kLogSource, std::string("Refilling ") + factory.string() + " failed: " + e.what(), 1);
        complete = false;
    }
    if (complete && !PutInPlace(fresh, factory))
        complete = false;
    fs::remove_all(fresh, ec);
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
