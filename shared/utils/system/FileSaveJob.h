#pragma once
// Writing a file on a thread of its own, so that the thread that made the
// text goes on (the engine keeps ticking) while the text is written and
// flushed to disk.
#include <memory>
#include <string>

class CFileSaveJob
{
public:
    // Starts writing the text as the file at the path as ReplaceFileSafely
    // does. When no thread can be started the file is written before the
    // constructor returns.
    CFileSaveJob(const std::string& path, std::string text);
    // A write still running is left to end by itself (the file is then
    // whole, old or new); its result is dropped.
    ~CFileSaveJob();
    CFileSaveJob(const CFileSaveJob&) = delete;
    CFileSaveJob& operator=(const CFileSaveJob&) = delete;

    bool IsDone() const;
    // After IsDone: whether the file was written, and the reason when it
    // was not (when given).
    bool Succeeded(std::string* reason) const;

private:
    struct SState;
    std::shared_ptr<SState> m_state;
};
