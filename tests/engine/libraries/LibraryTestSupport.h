/*
 * Writes small library folders for the tests and keeps the program's log entries in memory.
 * LogCapture sets a static function as the log sink; it adds to one list behind a mutex, and the
 * queries work on a copy of that list. Sink and list are shared by all instances, so only one
 * capture should live at a time: a second would empty the first one's list, and the end of either
 * removes the sink for both.
 */
#pragma once
// Folders of gobo and colour libraries made by the tests, and a capture of
// the program log.
#include "utils/log/LogMessage.h"

#include <filesystem>
#include <fstream>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace librarytest {

struct LogLine
{
    std::string source;
    std::string text;
    int level;
};

// Takes every log entry while it lives.
class LogCapture
{
public:
    LogCapture()
    {
        Lines().clear();
        SetLogSink(&Record);
    }
    ~LogCapture() { SetLogSink(nullptr); }

    // Returns a copy, so callers loop over it without the lock. They must not hold the mutex
    // themselves, because std::mutex cannot be locked twice by one thread.
    std::vector<LogLine> Take() const
    {
        std::lock_guard<std::mutex> lock(Mutex());
        return Lines();
    }
    std::vector<std::string> Texts(const std::string& source) const
    {
        std::vector<std::string> texts;
        for (const LogLine& line : Take())
            if (line.source == source)
                texts.push_back(line.text);
        return texts;
    }
    void Clear()
    {
        std::lock_guard<std::mutex> lock(Mutex());
        Lines().clear();
    }
    // Only entries of level 1 count; the same text at another level is not found.
    bool Has(const std::string& source, const std::string& text) const
    {
        for (const LogLine& line : Take())
            if (line.source == source && line.text == text && line.level == 1)
                return true;
        return false;
    }

private:
    static std::mutex& Mutex()
    {
        static std::mutex mutex;
        return mutex;
    }
    static std::vector<LogLine>& Lines()
    {
        static std::vector<LogLine> lines;
        return lines;
    }
    static void Record(const std::string& source, const std::string& text, int level)
    {
        std::lock_guard<std::mutex> lock(Mutex());
        Lines().push_back({source, text, level});
    }
};

inline void WriteFile(const std::filesystem::path& path, const std::string& bytes)
{
    std::filesystem::create_directories(path.parent_path());
    // The stream is a temporary that closes at the end of this statement, so the file is complete
    // on return. An existing file is overwritten.
    std::ofstream(path, std::ios::binary) << bytes;
}

// A library folder with its "library.txt" and empty image files.
inline void MakeGoboLibrary(const std::filesystem::path& folder, const std::string& prefix,
                            const std::string& label, const std::vector<std::string>& files)
{
    std::filesystem::create_directories(folder);
    WriteFile(folder / "library.txt", "Prefix = \"" + prefix + "\"\nLabel = \"" + label + "\"\n");
    for (const std::string& file : files)
        WriteFile(folder / file, "");
}

} // namespace librarytest
