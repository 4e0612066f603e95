#pragma once
// What the fuzz targets share: a check that stops the run (libFuzzer keeps the
// input that made it fail), input written to a file the reader opens as the
// program does, and a private folder for the files a target writes.

#include "utils/log/LogMessage.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include <fcntl.h>
#include <unistd.h>

namespace fuzz {

[[noreturn]] inline void Fail(const std::string& what)
{
    std::fprintf(stderr, "\nfuzz check failed: %s\n", what.c_str());
    std::abort();
}

inline void Check(bool holds, const std::string& what)
{
    if (!holds)
        Fail(what);
}

// Whether the text may hold a character XML does not allow, raw or as a
// character reference: the desk writes such a character as U+FFFD, so what
// it saved reads back with that in its place.
inline bool MayHoldCharactersXmlRefuses(const std::string& text)
{
    for (const char c : text)
        if (static_cast<unsigned char>(c) < 0x20 && c != '\t' && c != '\n' && c != '\r')
            return true;
    return text.find("&#") != std::string::npos || text.find("\xEF\xBF\xBE") != std::string::npos ||
           text.find("\xEF\xBF\xBF") != std::string::npos;
}

// The log goes nowhere: the readers log every line they skip, and printing
// them would cost more than the reading.
inline void SilenceLog()
{
    SetLogSink(+[](const std::string&, const std::string&, int) {});
}

// A folder of this process's own in memory (/dev/shm), else under the
// temporary folder. libFuzzer ends its processes without running exit
// handlers, so each target removes the folders of earlier processes that no
// longer run when it makes its own; STAGORIN_FUZZ_KEEP keeps them (to pick
// seeds from what a target wrote).
inline const std::filesystem::path& PrivateFolder()
{
    static const std::filesystem::path folder = [] {
        namespace fs = std::filesystem;
        std::error_code error;
        fs::path base = "/dev/shm";
        if (!fs::is_directory(base, error))
            base = fs::temp_directory_path();
        const std::string prefix = "stagorin-fuzz-";
        if (!std::getenv("STAGORIN_FUZZ_KEEP")) {
            for (fs::directory_iterator it(base, error), end; !error && it != end; it.increment(error)) {
                const std::string name = it->path().filename().string();
                if (name.rfind(prefix, 0) != 0)
                    continue;
                const std::string pid = name.substr(prefix.size());
                if (pid.empty() || pid.find_first_not_of("0123456789") != std::string::npos)
                    continue;
                std::error_code ignored;
                if (!fs::exists("/proc/" + pid, ignored))
                    fs::remove_all(it->path(), ignored);
            }
        }
        fs::path made = base / (prefix + std::to_string(::getpid()));
        fs::remove_all(made, error);
        fs::create_directories(made, error);
        if (error)
            Fail("cannot make " + made.string());
        return made;
    }();
    return folder;
}

// Replaces the file with exactly these bytes.
inline void WriteWholeFile(const std::string& path, const void* data, std::size_t size)
{
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0)
        Fail("cannot write " + path);
    const auto* bytes = static_cast<const std::uint8_t*>(data);
    std::size_t done = 0;
    while (done < size) {
        const ssize_t n = ::write(fd, bytes + done, size - done);
        if (n <= 0)
            Fail("cannot write " + path);
        done += static_cast<std::size_t>(n);
    }
    ::close(fd);
}

inline std::string ReadWholeFile(const std::string& path)
{
    std::string text;
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return text;
    char buffer[65536];
    ssize_t n = 0;
    while ((n = ::read(fd, buffer, sizeof buffer)) > 0)
        text.append(buffer, static_cast<std::size_t>(n));
    ::close(fd);
    return text;
}

} // namespace fuzz
