#pragma once
// The one way the desk reads a file: whatever lies at a path (a folder, a
// FIFO, a device, a link to either, a file that grows while it is read) can
// neither block the reader nor make it read without end.
#include <cstddef>
#include <string>

// Size limits by kind of file that is not XML (the XML kinds are in XmlLoading.h).
inline constexpr std::size_t kSmallTextMaxBytes = 64u * 1024u;      // "version.txt", "library.txt"
inline constexpr std::size_t kImageFileMaxBytes = 64u * 1024u * 1024u;

// The reason a reader gives when the memory ran out while it read or parsed:
// the file itself may be sound, so its owner must not take it for damaged.
inline constexpr const char* kNotEnoughMemory = "not enough memory";

// Reads the whole file into `text`. The file is opened without blocking
// (a FIFO with no writer, a terminal), must be a regular file (links are
// followed to their end) and is read only up to `maxBytes`: a larger one is
// refused, also when it grew past the limit while being read. On failure
// `text` is empty and `reason` (when given) says why: the system's error
// text ("No such file or directory" for a missing file), "is a folder",
// "not a regular file" or "larger than N bytes". `missing` (when given) is set
// when nothing lies at the path. Nothing the allocator throws escapes.
bool ReadFileSafely(const std::string& path, std::size_t maxBytes, std::string& text,
                    std::string* reason = nullptr, bool* missing = nullptr);

// The same checks, but only the first `maxBytes` of the file are read, however
// large it is (its head, for a look at what kind of file it is).
bool ReadFileHeadSafely(const std::string& path, std::size_t maxBytes, std::string& text,
                        std::string* reason = nullptr);
