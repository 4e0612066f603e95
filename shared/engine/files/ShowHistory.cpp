/*
 * Keeps a show's file and its history on disk using free functions that share no state beyond
 * constants. The stem of the show's file name ties them together: temporary names, the history
 * sub-folder and dated copies are all built from it. A save goes through a temporary file, while
 * history copies are made straight from the show file, so MoveShowToHistory has to run before
 * WriteShowFileSafely if the copy is to hold the previous version. Pruning works from file times
 * alone and never looks at the dates in the names. File system errors are collected in error
 * codes, and failed saves, copies and deletions are logged.
 */
#include "engine/files/ShowHistory.h"

#include "utils/text/CompareNoCase.h"
#include "utils/log/LogMessage.h"
#include "utils/system/FileSaving.h"
#include "utils/system/SaveReport.h"

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <filesystem>
#include <system_error>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace
{
const char* const kSource = "FileManager";
constexpr unsigned kTempNameCount = 1000;
// The longest file name the file systems the desk runs on take.
constexpr std::size_t kMaxFileNameBytes = 255;
constexpr std::int64_t kHistoryKeepSeconds = 7 * 24 * 60 * 60;
// Julian day number of 1970-01-01.
constexpr std::int64_t kEpochDayNumber = 2440588;

void LogSaveFailure(const std::string& reason)
{
    LogMessage(kSource, "Could not save showfile. " + reason, 2);
}

// The epoch of the file clock differs between standard libraries, so the time is converted to the
// system clock before seconds are counted; only then can it be compared with WallClockSeconds.
std::int64_t FileSeconds(const fs::file_time_type& time)
{
    const auto system = std::chrono::file_clock::to_sys(time);
    return std::chrono::duration_cast<std::chrono::seconds>(system.time_since_epoch()).count();
}
} // namespace

std::string GetShowStem(const std::string& showPath)
{
    const std::string name = fs::path(showPath).filename().string();
    const std::size_t dot = name.rfind('.');
    // A dot in first place starts a hidden name rather than an extension, so ".xml" stays whole.
    // Only the last dot counts: "a.b.xml" gives "a.b".
    if (dot == std::string::npos || dot == 0)
        return name;
    std::string stem = name.substr(0, dot);
    // "...xml" would give "..": a history folder named so is the data folder.
    if (stem == "." || stem == "..")
        return name;
    return stem;
}

std::string MakeShowTempName(const std::string& showPath, unsigned n)
{
    char number[16];
    std::snprintf(number, sizeof(number), "%03u", n);
    const fs::path path(showPath);
    const std::string suffix = std::string("_temp") + number + ".xml";
    // The name fits within the file system's limit however long the show's is.
    std::string stem = GetShowStem(showPath);
    // The suffix takes 12 bytes, as in "_temp007.xml", so a stem longer than 243 bytes is cut to
    // 243.
    if (stem.size() + suffix.size() > kMaxFileNameBytes)
        stem.resize(kMaxFileNameBytes - suffix.size());
    return (path.parent_path() / (stem + suffix)).string();
}

void RemoveShowTempFiles(const std::string& showPath)
{
    if (showPath.empty())
        return;
    for (unsigned n = 0; n < kTempNameCount; ++n)
    {
        // The candidate can be the show itself: a 255-byte name ending in "_temp000.xml" has a
        // 251-byte stem, which is cut to 243 bytes and given the same ending again. The comparison
        // with showPath keeps such a show from being deleted.
        const std::string name = MakeShowTempName(showPath, n);
        struct stat info {};
        // Only the desk's own leftovers: regular files, never through a link.
        if (name != showPath && ::lstat(name.c_str(), &info) == 0 && S_ISREG(info.st_mode) &&
            ::unlink(name.c_str()) == 0)
            LogMessage(kSource, "Removed a leftover temporary file: " + name, 1);
    }
}

std::string MakeDatedHistoryName(const std::string& showPath, const CDateAndTime& when)
{
    std::string name = GetShowStem(showPath) + " " + when.ToText();
    for (char& c : name)
    {
        // The stem is covered too: it cannot hold a "/", but it may hold a ":" or a backslash.
        if (c == '/' || c == ':' || c == '\\')
            c = '-';
    }
    // The ending is fixed whatever extension the show has, and PruneShowHistory considers only
    // files with it.
    return name + ".xml";
}

std::string GetShowHistoryFolder(const std::string& historyFolder, const std::string& showPath)
{
    // The show's own folder plays no part, so shows with the same stem in different places share
    // one history folder.
    return (fs::path(historyFolder) / GetShowStem(showPath)).string();
}

bool EnsureFolder(const std::string& path)
{
    std::error_code error;
    // A link in its place would take the copies outside the data folder.
    if (fs::is_symlink(fs::symlink_status(path, error)))
    {
        LogMessage(kSource, "Failed to create directory: " + path + ": is a link", 1);
        return false;
    }
    if (fs::is_directory(path, error))
        return true;
    fs::create_directories(path, error);
    // A failure of create_directories skips the second test, which would overwrite the error code
    // that the message needs.
    if (error || !fs::is_directory(path, error))
    {
        const std::string reason = error ? error.message() : std::strerror(ENOTDIR);
        LogMessage(kSource, "Failed to create directory: " + path + ": " + reason, 1);
        return false;
    }
    return true;
}

bool WriteShowFileSafely(const std::string& showPath, const std::string& text,
                         const ShowWriteFunction& writeFunction)
{
    SFileReplace how;
    // The name is built from the target passed in, not from showPath, because the two differ when
    // the show is a link.
    how.temporaryName = [](const std::string& target, unsigned n) { return MakeShowTempName(target, n); };
    // RemoveShowTempFiles walks the same count, so it covers each number a save can use.
    how.nameCount = kTempNameCount;
    how.write = writeFunction;
    std::string reason;
    const bool saved = ReplaceFileSafely(showPath, text, how, &reason);
    if (!saved)
        LogSaveFailure(reason);
    ReportSave(showPath, saved, reason);
    return saved;
}

bool MoveShowToHistory(const std::string& showPath, const std::string& historyFolder)
{
    std::error_code error;
    if (!fs::exists(showPath, error))
        return true;
    const std::string folder = GetShowHistoryFolder(historyFolder, showPath);
    if (!EnsureFolder(folder))
        return false;
    const fs::path destination = fs::path(folder) / fs::path(showPath).filename();
    // A show opened from its own history folder is its own destination: "H/show01/show01.xml" with
    // history folder "H" leads back to itself. Without this test the removal below would delete
    // the show.
    if (fs::equivalent(destination, showPath, error))
    {
        LogMessage(kSource, "Failed to move file to history: " + destination.string() + " is the show itself", 1);
        return false;
    }
    // The comparison can report an error merely because no earlier copy exists, which is normal
    // for the first save, so that error is dropped.
    error.clear();
    if (fs::exists(destination, error))
    {
        fs::remove(destination, error);
        if (error)
        {
            LogMessage(kSource, "Failed to delete file: " + destination.string() + ": " + error.message(), 1);
            return false;
        }
    }
    // A copy that does not fit on the disk leaves nothing behind.
    if (!CopyFileWhole(showPath, destination.string(), error))
    {
        LogMessage(kSource,
                   "Failed to move file to history: " + historyFolder + ": " + destination.string() + ": " +
                       error.message(),
                   1);
        return false;
    }
    return true;
}

bool WriteDatedHistoryCopy(const std::string& showPath, const std::string& historyFolder,
                           const CDateAndTime& now)
{
    std::error_code error;
    // A missing show gives false here without a log line, whereas MoveShowToHistory counts it as
    // success.
    if (!fs::exists(showPath, error))
        return false;
    const std::string folder = GetShowHistoryFolder(historyFolder, showPath);
    if (!EnsureFolder(folder))
        return false;
    // Names are exact to the second, so a second copy within the same second gets the same name
    // and is refused instead of replacing the first.
    const fs::path destination = fs::path(folder) / MakeDatedHistoryName(showPath, now);
    if (!CopyFileWhole(showPath, destination.string(), error))
    {
        LogMessage(kSource, "Failed to write backup: " + destination.string() + ": " + error.message(), 1);
        return false;
    }
    return true;
}

std::int64_t WallClockSeconds(const CDateAndTime& when)
{
    const std::int64_t day = when.GetDate().GetDayNumber();
    // For 1970-01-02 01:00:00 the day number is 2440589, giving 1 * 86400 + 3600 = 90000. No time
    // zone is applied, so on a desk two hours ahead of universal time files count as two hours
    // older than they are.
    return (day - kEpochDayNumber) * 86400 + when.GetTime().GetSecondOfDay();
}

void PruneShowHistory(const std::string& folder, const CDateAndTime& now)
{
    // Only copies directly inside the show's own history folder are pruned:
    // a folder that is a link, or a link inside it, is never followed.
    std::error_code error;
    if (!fs::is_directory(fs::symlink_status(folder, error)) || error)
        return;
    const std::int64_t threshold = WallClockSeconds(now) - kHistoryKeepSeconds;

    struct Copy
    {
        fs::path path;
        std::int64_t seconds;
    };
    // Candidates are gathered before anything is deleted, since the newest and the total are known
    // only after the whole folder has been read.
    std::vector<Copy> copies;
    std::size_t newest = 0;
    fs::directory_iterator it(folder, error);
    for (; !error && it != fs::directory_iterator(); it.increment(error))
    {
        // Each entry has its own error code: an unreadable file is skipped, while an error in the
        // loop's code would end the listing.
        std::error_code entryError;
        if (!fs::is_regular_file(it->symlink_status(entryError)) || entryError)
            continue;
        const std::string extension = it->path().extension().string();
        if (CompareNoCase(extension, ".xml") != 0)
            continue;
        const auto time = it->last_write_time(entryError);
        if (entryError)
            continue;
        copies.push_back({it->path(), FileSeconds(time)});
        // The first copy is compared with itself and stays at index 0; on equal times the one
        // found earlier is kept as newest.
        if (copies.back().seconds > copies[newest].seconds)
            newest = copies.size() - 1;
    }
    // The limit decides whether pruning starts, not how many copies remain: with copies 8, 9 and
    // 10 days old, the last two go and one is left.
    if (copies.size() <= 2)
        return;
    for (std::size_t i = 0; i < copies.size(); ++i)
    {
        // A copy exactly seven days old stays, as does the newest whatever its age.
        if (i == newest || copies[i].seconds >= threshold)
            continue;
        std::error_code removeError;
        if (fs::remove(copies[i].path, removeError))
            LogMessage(kSource, "Deleted old history file: " + copies[i].path.string(), 1);
        else
            LogMessage(kSource, "Failed to delete file: " + copies[i].path.string() + ": " + removeError.message(), 1);
    }
}

void PruneAllShowHistory(const std::string& historyFolder, const CDateAndTime& now)
{
    std::error_code error;
    if (!fs::is_directory(fs::symlink_status(historyFolder, error)) || error)
        return;
    fs::directory_iterator it(historyFolder, error);
    for (; !error && it != fs::directory_iterator(); it.increment(error))
    {
        std::error_code entryError;
        // Only real folders directly inside are visited; loose files and links in the history
        // folder are left alone. A sub-folder that cannot be pruned does not stop the rest.
        if (fs::is_directory(it->symlink_status(entryError)) && !entryError)
            PruneShowHistory(it->path().string(), now);
    }
}
