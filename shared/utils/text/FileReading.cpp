#include "utils/text/FileReading.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <exception>
#include <new>

namespace {

bool Fail(std::string& text, std::string* reason, const std::string& why)
{
    text.clear();
    if (reason)
        *reason = why;
    return false;
}

// Closes the descriptor on every way out.
class CDescriptor
{
public:
    explicit CDescriptor(int fd) : m_fd(fd) {}
    ~CDescriptor()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    CDescriptor(const CDescriptor&) = delete;
    CDescriptor& operator=(const CDescriptor&) = delete;
    int Get() const { return m_fd; }

private:
    int m_fd;
};

// A text of megabytes is asked to come in huge pages where the system has
// them to give: every first touch of a page costs, and one huge page is
// touched once for 512 small ones. Only whole huge pages inside the buffer.
void AdviseHugePages(const char* data, std::size_t size)
{
    constexpr std::uintptr_t kHugePage = 2u << 20;
    if (size < 2 * kHugePage)
        return;
    const auto start = reinterpret_cast<std::uintptr_t>(data);
    const std::uintptr_t begin = (start + kHugePage - 1) & ~(kHugePage - 1);
    const std::uintptr_t end = (start + size) & ~(kHugePage - 1);
    if (end > begin)
        ::madvise(reinterpret_cast<void*>(begin), end - begin, MADV_HUGEPAGE);
}

// Reads a regular file up to maxBytes; `whole` refuses a file that is larger,
// else the first maxBytes are the text.
bool ReadRegularFile(const std::string& path, std::size_t maxBytes, std::string& text, std::string* reason,
                     bool* missing, bool whole)
{
    if (missing)
        *missing = false;
    try
    {
        // O_NONBLOCK: opening a FIFO without a writer (or a terminal) returns at once.
        const CDescriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY));
        if (file.Get() < 0)
        {
            const int error = errno;
            if (missing)
                *missing = error == ENOENT;
            return Fail(text, reason, std::strerror(error));
        }
        struct stat info {};
        if (::fstat(file.Get(), &info) != 0)
            return Fail(text, reason, std::strerror(errno));
        if (!S_ISREG(info.st_mode))
            return Fail(text, reason, S_ISDIR(info.st_mode) ? "is a folder" : "not a regular file");
        const std::string tooLarge = "larger than " + std::to_string(maxBytes) + " bytes";
        if (whole && static_cast<unsigned long long>(info.st_size) > maxBytes)
            return Fail(text, reason, tooLarge);
        text.clear();
        const std::size_t expected = std::min<std::size_t>(static_cast<std::size_t>(info.st_size), maxBytes);
        // Room is made before it is first touched (by the resize's zeros).
        text.reserve(expected);
        AdviseHugePages(text.data(), expected);
        text.resize(expected);
        std::size_t done = 0;
        while (true)
        {
            if (done == text.size())
            {
                // The file may have grown since fstat: read on, one byte past the limit at most
                // (to the limit when only the head is wanted). The text grows only when there
                // is more, so that a file read whole is not copied once more to learn its end.
                if (text.size() > maxBytes || (!whole && text.size() == maxBytes))
                    break;
                char more[4096];
                const std::size_t room =
                    std::min<std::size_t>(sizeof more, (whole ? maxBytes + 1 : maxBytes) - text.size());
                const ssize_t got = ::read(file.Get(), more, room);
                if (got < 0)
                {
                    if (errno == EINTR)
                        continue;
                    return Fail(text, reason, std::strerror(errno));
                }
                if (got == 0)
                    break;
                text.append(more, static_cast<std::size_t>(got));
                done += static_cast<std::size_t>(got);
                continue;
            }
            const ssize_t got = ::read(file.Get(), text.data() + done, text.size() - done);
            if (got < 0)
            {
                if (errno == EINTR)
                    continue;
                return Fail(text, reason, std::strerror(errno));
            }
            if (got == 0)
                break;
            done += static_cast<std::size_t>(got);
        }
        text.resize(done);
        if (done > maxBytes)
            return Fail(text, reason, tooLarge);
        return true;
    }
    catch (const std::bad_alloc&)
    {
        text = std::string();
        return Fail(text, reason, kNotEnoughMemory);
    }
    catch (const std::exception& error)
    {
        return Fail(text, reason, error.what());
    }
}

} // namespace

bool ReadFileSafely(const std::string& path, std::size_t maxBytes, std::string& text, std::string* reason,
                    bool* missing)
{
    return ReadRegularFile(path, maxBytes, text, reason, missing, true);
}

bool ReadFileHeadSafely(const std::string& path, std::size_t maxBytes, std::string& text, std::string* reason)
{
    return ReadRegularFile(path, maxBytes, text, reason, nullptr, false);
}
