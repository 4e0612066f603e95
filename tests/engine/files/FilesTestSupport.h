#pragma once
#include "engine/files/FileManagerHost.h"
#include "utils/time/DateAndTime.h"
#include "utils/log/LogMessage.h"

#include "support/TestFiles.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <string>
#include <vector>

namespace filestest {

namespace fs = std::filesystem;

// The test shows' edition: the only name a show file's "application" may give.
inline bool IsProEdition(const std::string& name)
{
    return name == "Stagorin Pro";
}

// A file manager host of that edition, version 1.4.39, with its data folder.
inline void SetProHost(CFileManagerHost& host, const fs::path& data)
{
    host.dataDirectory = data.string();
    host.editionName = "Stagorin Pro";
    host.version = CVersionNumber(1, 4, 39);
    host.isEditionName = &IsProEdition;
}

// A local date and time, to the second.
inline CDateAndTime At(int year, unsigned month, unsigned day, int h, int m, int s)
{
    CTime time;
    time.SetHours(h);
    time.SetMinutes(m);
    time.SetSeconds(s);
    return CDateAndTime(CDate(year, month, day), time);
}

inline void WriteText(const fs::path& path, const std::string& text)
{
    fs::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
}

inline std::vector<std::string> FileNames(const fs::path& folder)
{
    std::vector<std::string> names;
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec); !ec && it != fs::directory_iterator(); it.increment(ec))
        names.push_back(it->path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// Collects the log while it lives.
class LogCapture
{
public:
    LogCapture()
    {
        Lines().clear();
        Everything().clear();
        SetLogSink(&Record);
    }
    ~LogCapture() { SetLogSink(nullptr); }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    std::vector<std::string> Take() const
    {
        std::lock_guard<std::mutex> lock(Mutex());
        return Lines();
    }
    // The number of lines of any source that read "source|text".
    std::size_t CountOfAnySource(const std::string& line) const
    {
        std::lock_guard<std::mutex> lock(Mutex());
        return static_cast<std::size_t>(std::count(Everything().begin(), Everything().end(), line));
    }
    // Every line of any source, as "source|text".
    std::vector<std::string> TakeOfAnySource() const
    {
        std::lock_guard<std::mutex> lock(Mutex());
        return Everything();
    }
    // The number of lines that begin with the text.
    std::size_t CountStarting(const std::string& text) const
    {
        const auto lines = Take();
        return static_cast<std::size_t>(std::count_if(
            lines.begin(), lines.end(), [&](const std::string& line) { return line.rfind(text, 0) == 0; }));
    }

private:
    static std::vector<std::string>& Lines()
    {
        static std::vector<std::string> lines;
        return lines;
    }
    static std::vector<std::string>& Everything()
    {
        static std::vector<std::string> lines;
        return lines;
    }
    static std::mutex& Mutex()
    {
        static std::mutex mutex;
        return mutex;
    }
    static void Record(const std::string& source, const std::string& text, int)
    {
        std::lock_guard<std::mutex> lock(Mutex());
        Everything().push_back(source + "|" + text);
        if (source == "FileManager" || source == "FileBrowser")
            Lines().push_back(text);
    }
};

} // namespace filestest
