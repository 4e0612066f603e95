#pragma once
#include "utils/time/Date.h"
#include "utils/log/LogEntry.h"
#include "utils/time/Time.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CClock;
class CMutex;

// The program log. Entries are held in memory and written to a text file in the
// "Logs" folder of the data folder: once an hour of frame time when something
// was added, whenever more than 4096 entries have piled up (a new file is then
// begun) and when the log goes. Each run begins a new file named after the
// date with the first free index of the day; ".txt" files more than 14 days old
// are removed from the folder. Write may be called from any thread.
class CLogger
{
public:
    static constexpr std::size_t kMaxEntries = 4096;
    static constexpr double kWritePeriod = 3600.0;
    static constexpr unsigned kMaxAgeInDays = 14;

    // The clock is the process-wide one, or null when there is none; it must
    // outlive the log. Entries above the given level are never recorded.
    CLogger(const std::string& dataDirectory, std::int32_t level, const CClock* clock);
    ~CLogger();

    CLogger(const CLogger&) = delete;
    CLogger& operator=(const CLogger&) = delete;

    void Write(const std::string& source, const std::string& text, std::int32_t level);
    // Called once per user-interface frame with the frame period in seconds;
    // only ever from that thread.
    void Tick(double period);

    std::int32_t GetLevel() const { return m_level; }
    const std::string& GetFolder() const { return m_folder; }
    std::string GetFileName() const;
    std::size_t GetEntryCount() const;
    // Entries were added since the file was last written.
    bool IsChanged() const { return m_changed.load(); }

private:
    void WriteFile();
    void WriteAndClear();
    void RemoveOldFiles();
    void ChooseFileName();
    CTime CurrentTime() const;

    std::atomic<bool> m_changed{true};
    std::string m_fileName;
    std::string m_folder;
    std::unique_ptr<CMutex> m_lock;
    std::vector<CLogEntry> m_entries;
    const std::int32_t m_level;
    const CClock* const m_clock;
    double m_secondsSinceWrite = 0.0;
};

// Sends every LogMessage to the given log from now on; null stops that and
// returns only once no call is still inside the log, so that the log can then
// be destroyed safely.
void RouteLogMessagesTo(CLogger* logger);
