#pragma once
#include "utils/time/DateAndTime.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <sys/types.h>

// The file work behind saving a show: the temporary file a save goes
// through, the history folder kept per show (the previous version and dated
// copies) and its pruning. Engine thread only, except the pruning, which runs
// before the engine thread starts. Every message goes to the log under the
// source "FileManager".

// The part of the show's file name before its extension: "show01" for
// ".../Shows.v2/show01.xml"; the whole file name when it has no extension
// or the stem would be "." or "..".
// A dot in a folder name never counts.
std::string GetShowStem(const std::string& showPath);

// The candidate temporary name number n (0..999) of a save of the show:
// beside the show file, its stem, "_temp", n as three digits, ".xml"; the
// stem is cut so that the name fits in 255 bytes.
std::string MakeShowTempName(const std::string& showPath, unsigned n);

// Removes the leftover temporary files of saves of the show (the regular
// files named as MakeShowTempName names them), each with a line.
void RemoveShowTempFiles(const std::string& showPath);

// The dated name of a history copy: the stem of the file name, a blank, the
// date and time as "2024-03-05 14-07-09", ".xml". Every "/", ":" and "\" of
// the name becomes "-".
std::string MakeDatedHistoryName(const std::string& showPath, const CDateAndTime& when);

// The history sub-folder of one show: the history folder joined with the stem.
std::string GetShowHistoryFolder(const std::string& historyFolder, const std::string& showPath);

// True when the folder exists or could be made, with every missing folder
// above it; a failure is logged. A link in the folder's place is refused.
bool EnsureFolder(const std::string& path);

// How the writer puts bytes into a file descriptor; the ordinary ::write
// unless a test wants to see a write fail.
using ShowWriteFunction = std::function<ssize_t(int fd, const void* data, std::size_t size)>;

// Writes the text as the show file without ever leaving it half-written: the
// text goes into a temporary file created exclusively beside the show, every
// write is checked, the file is flushed to disk, and only then is it renamed
// over the show file; a show that is a link is written through to the file it
// leads to, and the file keeps its permission bits. On any failure the
// temporary file is removed, the show file stays as it was, "Could not save
// showfile. " with the reason is logged and the result is false. The result
// goes to the save report (SaveReport.h) either way.
bool WriteShowFileSafely(const std::string& showPath, const std::string& text,
                         const ShowWriteFunction& writeFunction = {});

// Copies the show file into its history sub-folder under its own name,
// replacing the copy there. True when there was nothing to copy or the copy
// was made; failures are logged.
bool MoveShowToHistory(const std::string& showPath, const std::string& historyFolder);

// Adds a dated copy of the show file to its history sub-folder, never
// replacing a file; false, logged, when it cannot.
bool WriteDatedHistoryCopy(const std::string& showPath, const std::string& historyFolder,
                           const CDateAndTime& now);

// Seconds since 1970 of a local wall-clock reading taken as if it were
// universal time: how the pruning compares file times with "now".
std::int64_t WallClockSeconds(const CDateAndTime& when);

// Deletes from one history sub-folder the ".xml" files older than seven days
// before now, keeping the newest; nothing is deleted unless the folder holds
// three such files or more.
void PruneShowHistory(const std::string& folder, const CDateAndTime& now);

// PruneShowHistory for every sub-folder of the history folder.
void PruneAllShowHistory(const std::string& historyFolder, const CDateAndTime& now);
