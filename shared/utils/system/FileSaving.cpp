/*
 * Replaces and copies files so that a failure part-way leaves the earlier file as it was.
 * ReplaceFileSafely resolves links, writes a temporary file beside the target, flushes it and
 * renames it over the target; the rename is the one moment at which the new contents take the
 * name. CopyFileWhole creates its target under a free name and removes it again on failure, and
 * KeepDamagedFile uses it to set a file aside under a dated name. Both writers send their bytes
 * through WriteAll, which leaves the cause of a failure in errno.
 */
#include "utils/system/FileSaving.h"

#include "utils/log/LogMessage.h"
#include "utils/text/Utf8Text.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

namespace {

// More links than this in a row is a loop.
constexpr int kMaxLinkHops = 40;

std::string ErrnoText(const std::string& what, const std::string& path, int error)
{
    return what + " " + path + ": " + std::strerror(error);
}

bool WriteAll(int fd, const std::string& text, const FileWriteFunction& writeFunction)
{
    std::size_t done = 0;
    while (done < text.size())
    {
        // A write may take fewer bytes than offered: of 10 bytes with 4 taken, the next round
        // offers the 6 from offset 4. A replacement function must set errno when it returns a
        // negative number.
        const ssize_t written = writeFunction ? writeFunction(fd, text.data() + done, text.size() - done)
                                              : ::write(fd, text.data() + done, text.size() - done);
        if (written < 0)
        {
            if (errno == EINTR)
                continue;
            return false;
        }
        // No progress without an error would loop forever; errno is set by hand because the
        // callers build their message from it.
        if (written == 0)
        {
            errno = EIO;
            return false;
        }
        done += static_cast<std::size_t>(written);
    }
    return true;
}

// Makes a rename inside the folder survive a power cut.
void SyncFolder(const fs::path& folder)
{
    const int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    ::fsync(fd);
    ::close(fd);
}

} // namespace

std::string ResolveWriteTarget(const std::string& path)
{
    fs::path current(path);
    for (int hop = 0; hop < kMaxLinkHops; ++hop)
    {
        std::error_code error;
        // A name that does not exist is no link either, so the path of a file still to be made is
        // returned here.
        if (!fs::is_symlink(fs::symlink_status(current, error)) || error)
            return current.string();
        const fs::path next = fs::read_symlink(current, error);
        if (error)
            return current.string();
        // A relative link counts from the folder of the link: /shows/a leading to "b" becomes
        // /shows/b.
        current = next.is_absolute() ? next : current.parent_path() / next;
    }
    return current.string();
}

bool ReplaceFileSafely(const std::string& path, const std::string& text, const SFileReplace& how,
                       std::string* reason)
{
    std::string failure;
    const auto fail = [&](const std::string& why) {
        if (reason)
            *reason = why;
        return false;
    };
    if (path.empty())
        return fail("no file name");
    const std::string target = ResolveWriteTarget(path);

    // A file that exists keeps its permission bits.
    struct stat old {};
    const bool existed = ::stat(target.c_str(), &old) == 0;
    // ENOENT means the name is free; after any other error it is unknown what stands there, so
    // nothing is written.
    if (!existed && errno != ENOENT)
        return fail(ErrnoText("cannot replace", target, errno));
    // Only a regular file is replaced: a device node, a FIFO or a socket at
    // the path (or at the end of its links) stays as it is.
    if (existed && S_ISDIR(old.st_mode))
        return fail(ErrnoText("cannot replace", target, EISDIR));
    if (existed && !S_ISREG(old.st_mode))
        return fail("cannot replace " + target + ": not a regular file");

    std::string temporary;
    int fd = -1;
    for (unsigned n = 0; n < how.nameCount && fd < 0; ++n)
    {
        temporary = how.temporaryName ? how.temporaryName(target, n) : target + ".tmp" + std::to_string(n);
        const int flags = O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC;
        // When a file is replaced, its new text stays readable by the owner alone until fchmod
        // below gives it the old bits.
        const mode_t mode = existed ? 0600 : how.newFileMode;
        fd = ::open(temporary.c_str(), flags, mode);
        struct stat taken {};
        // lstat looks at the name itself, so a link is removed and not its target. If the name is
        // taken again before the second open, errno is EEXIST and the next candidate is tried.
        if (fd < 0 && errno == EEXIST && how.replaceLeftovers && ::lstat(temporary.c_str(), &taken) == 0 &&
            !S_ISDIR(taken.st_mode) && ::unlink(temporary.c_str()) == 0)
            fd = ::open(temporary.c_str(), flags, mode);
        if (fd < 0 && errno != EEXIST)
            return fail(ErrnoText("cannot create", temporary, errno));
    }
    if (fd < 0)
        return fail("every temporary name beside " + target + " is taken");

    // From here on a failure is only noted and the later steps are skipped, so that the descriptor
    // is still closed and the temporary file removed below.
    if (existed && ::fchmod(fd, old.st_mode & 07777) != 0)
        failure = ErrnoText("cannot set the permissions of", temporary, errno);
    // Text that is valid UTF-8 already (every printed XML document) is
    // written as it is, without a copy of what may be a big show.
    std::string converted;
    const bool valid = IsValidUtf8(text);
    if (!valid)
        converted = WithStrayBytesAsLatin1(text);
    if (failure.empty() && !WriteAll(fd, valid ? text : converted, how.write))
        failure = ErrnoText("cannot write", temporary, errno);
    // Flushed before the rename, or a power cut could leave the name on a file whose contents
    // never reached the disk.
    if (failure.empty() && ::fsync(fd) != 0)
        failure = ErrnoText("cannot flush", temporary, errno);
    // Closes in any case, but keeps the first failure as the reason.
    if (::close(fd) != 0 && failure.empty())
        failure = ErrnoText("cannot close", temporary, errno);
    if (failure.empty() && ::rename(temporary.c_str(), target.c_str()) != 0)
        failure = ErrnoText("cannot replace", target, errno);
    if (!failure.empty())
    {
        ::unlink(temporary.c_str());
        return fail(failure);
    }
    // The file is already replaced, so a folder that cannot be flushed does not change the result.
    SyncFolder(fs::path(target).parent_path());
    return true;
}

bool CopyFileWhole(const std::string& source, const std::string& target, std::error_code& error,
                   const FileWriteFunction& write)
{
    error.clear();
    const auto failed = [&error](int number) {
        error = std::error_code(number, std::generic_category());
        return false;
    };
    // O_NONBLOCK keeps the open from waiting for a writer when the path is a FIFO, which is then
    // refused as not regular.
    const int in = ::open(source.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (in < 0)
        return failed(errno);
    struct stat info {};
    // Asks the open descriptor, not the path, so the file checked is the one that is read.
    const int number = ::fstat(in, &info) != 0 ? errno : S_ISREG(info.st_mode) ? 0 : EINVAL;
    if (number != 0) {
        ::close(in);
        return failed(number);
    }
    const int out = ::open(target.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, info.st_mode & 0777);
    if (out < 0) {
        // Kept aside because close may change errno.
        const int opening = errno;
        ::close(in);
        return failed(opening);
    }
    // Created by this call from here on: whatever goes wrong removes it.
    int failure = 0;
    std::string block(std::size_t{1} << 20, '\0');
    for (;;) {
        const ssize_t got = ::read(in, block.data(), block.size());
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0) {
            failure = errno;
            break;
        }
        if (got == 0)
            break;
        // WriteAll writes the whole string, so it is cut to the bytes read and grown back to 1 MiB
        // for the next read.
        block.resize(static_cast<std::size_t>(got));
        if (!WriteAll(out, block, write)) {
            failure = errno;
            break;
        }
        block.resize(std::size_t{1} << 20);
    }
    ::close(in);
    // Some file systems report a failed write only at close, so this too decides whether the copy
    // is whole.
    if (::close(out) != 0 && failure == 0)
        failure = errno;
    if (failure == 0)
        return true;
    ::unlink(target.c_str());
    return failed(failure);
}

std::string MakeDamagedFileName(const std::string& path, long long when)
{
    const std::time_t seconds = static_cast<std::time_t>(when);
    std::tm local{};
    localtime_r(&seconds, &local);
    char stamp[32];
    // tm_year counts from 1900 and tm_mon from 0.
    std::snprintf(stamp, sizeof stamp, "%04d%02d%02d-%02d%02d%02d", local.tm_year + 1900, local.tm_mon + 1,
                  local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec);
    return path + ".damaged-" + stamp;
}

bool KeepDamagedFile(const std::string& path, const std::string& reason, const std::string& source,
                     std::string* keptPath, const FileWriteFunction& write)
{
    const std::string target = ResolveWriteTarget(path);
    std::error_code error;
    // With no regular file there is nothing to lose, and the caller may write.
    if (!fs::is_regular_file(target, error))
        return true;
    const std::string base = MakeDamagedFileName(target, static_cast<long long>(std::time(nullptr)));
    std::string kept = base;
    for (unsigned n = 2; n < 1000; ++n)
    {
        // Never replaces: a name that is taken is passed over. A copy that
        // cannot be written whole (on a full disk) leaves nothing behind.
        if (CopyFileWhole(target, kept, error, write))
        {
            if (keptPath)
                *keptPath = kept;
            LogMessage(source, "Could not read " + path + ": " + reason + "; kept it as " + kept, 2);
            return true;
        }
        // Only a taken name is worth another try; on a full disk another name would not help. The
        // first try is the plain dated name, the second adds "-2".
        if (error != std::errc::file_exists)
            break;
        kept = base + "-" + std::to_string(n);
    }
    LogMessage(source,
               "Could not read " + path + ": " + reason + "; could not keep a copy (" + kept + ": " +
                   error.message() + "), so it is not written over",
               2);
    return false;
}
