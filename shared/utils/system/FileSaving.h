#pragma once
// Writing a file the operator keeps without ever leaving it half-written, and
// keeping a file that could not be read before anything is written over it.
#include <sys/types.h>

#include <cstddef>
#include <functional>
#include <string>
#include <system_error>

// The file a write to the path lands in: the path itself, or, when it is a
// symbolic link, the file the link leads to (links followed to their end,
// relative ones from their own folder). A link that leads nowhere still
// names the file it would make.
std::string ResolveWriteTarget(const std::string& path);

// Candidate number n (from 0) of the temporary file beside the target.
using TemporaryNameFunction = std::function<std::string(const std::string& target, unsigned n)>;
// How the writer puts bytes into a file descriptor; the ordinary ::write
// unless a test wants to see a write fail.
using FileWriteFunction = std::function<ssize_t(int fd, const void* data, std::size_t size)>;

struct SFileReplace
{
    TemporaryNameFunction temporaryName;
    // Candidates tried before giving up.
    unsigned nameCount = 1000;
    // The permission bits of a file that did not exist yet (the umask applies);
    // a file that exists keeps its own.
    mode_t newFileMode = 0666;
    // A temporary name that is taken by a file or a link (never a folder) is
    // a leftover: it is removed (a link, not what it leads to) and the name
    // is created anew, still exclusively.
    bool replaceLeftovers = false;
    FileWriteFunction write;
};

// Writes the text as the file at the path: when the path is a link, as the
// file it leads to. The file is valid UTF-8: a byte of the text that is not
// part of a well-formed sequence is written as the Latin-1 character of its
// number (WithStrayBytesAsLatin1). Only a regular file (or a name that is free) is written:
// a folder, a device node, a FIFO or a socket there is refused and left alone. The text goes into a temporary file beside that file,
// created exclusively and never through a link (a name that is taken is
// passed over), every write is checked, the file takes the old file's
// permission bits, is flushed to disk and only then renamed over the file.
// On any failure the temporary file is removed, the file stays as it was and
// the reason (what failed, the path and strerror) goes to `reason`.
bool ReplaceFileSafely(const std::string& path, const std::string& text, const SFileReplace& how,
                       std::string* reason);

// Copies the regular file at the source (links followed) to the target, a
// name that must be free: it is created exclusively, never through a link,
// with the source's permission bits. What cannot be copied whole (a write
// that fails, a full disk) leaves no part of a copy behind. On failure the
// error (file_exists when the target was taken) goes to `error` and false is
// returned. `write` puts the bytes into the copy (the ordinary ::write when
// empty).
bool CopyFileWhole(const std::string& source, const std::string& target, std::error_code& error,
                   const FileWriteFunction& write = {});

// The name a damaged file is kept under: the path, ".damaged-", the local
// date and time as "YYYYMMDD-HHMMSS" of `when` (seconds since 1970).
std::string MakeDamagedFileName(const std::string& path, long long when);

// Keeps a copy of a file that could not be read beside it under its dated
// name (a name already taken gets "-2", "-3" ... added), and logs at level 2
// under the source the path, the reason it could not be read and the name
// kept. True when the copy was made, or when there is no regular file to
// keep; false (logged) when a copy could not be made, and then no part of
// one is left behind: the file must then not be written over.
// `write` puts the bytes into the copy (the ordinary ::write when empty).
bool KeepDamagedFile(const std::string& path, const std::string& reason, const std::string& source,
                     std::string* keptPath = nullptr, const FileWriteFunction& write = {});
