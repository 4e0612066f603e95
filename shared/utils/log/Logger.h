#pragma once
#include "utils/time/Date.h"
#include "utils/log/LogEntry.h"
#include "utils/time/Time.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

class CClock;
class CMutex;

// The program log. Entries are held in memory and appended to a text file in
// the "Logs" folder of the data folder as they come: an entry of level 2 at
// once, the others within about a second (a thread of the log's own appends
// what came since), and in any case once an hour of frame time, whenever more
// than 4096 entries have piled up (a new file is then begun) and when the log
// goes; so a crash or a kill loses at most the last second. Each run begins a
// new file named after the date with the first free index of the day, created
// exclusively, so that no other run's file is ever written over; ".txt" files
// more than 14 days old are removed from the folder. Write may be called from
// any thread.
class CLogger
{
public:
    static constexpr std::size_t kMaxEntries = 4096;
    static constexpr double kWritePeriod = 3600.0;
    static constexpr unsigned kMaxAgeInDays = 14;
    // Entries of this level and below are more important: written at once.
    static constexpr std::int32_t kWriteAtOnceLevel = 2;

    // The clock is the process-wide one, or null when there is none; it must
    // outlive the log. Entries above the given level are never recorded.
    // What came is appended every flushPeriod; zero leaves that to Tick, to
    // the entries of level 2 and to the end (for tests that watch the file).
    CLogger(const std::string& dataDirectory, std::int32_t level, const CClock* clock,
            std::chrono::milliseconds flushPeriod = std::chrono::seconds(1));
    // The same with a clock of the log's own, read from the system for every
    // entry: its time stamps run on while nothing else updates a clock (the
    // user-interface loop held up, say).
    CLogger(const std::string& dataDirectory, std::int32_t level,
            std::chrono::milliseconds flushPeriod = std::chrono::seconds(1));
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

    // Appends what came since the last write (what the flushing thread does).
    void Flush();

private:
    CLogger(const std::string& dataDirectory, std::int32_t level, const CClock* clock, std::unique_ptr<CClock> own,
            std::chrono::milliseconds flushPeriod);
    // The clock to read, brought up to date first when it is the log's own.
    const CClock* Clock() const;
    void WriteFile();
    void WriteAndClear();
    void RemoveOldFiles();
    void ChooseFileName(int firstIndex = 1);
    void CreateFile();
    void CloseFile();
    void RunFlusher(std::chrono::milliseconds period);
    CTime CurrentTime() const;

    std::atomic<bool> m_changed{true};
    // The current file, open for appending; -1 when it could not be made.
    int m_descriptor = -1;
    int m_fileIndex = 1;
    // Entries of the current file already in it.
    std::size_t m_written = 0;
    std::thread m_flusher;
    std::mutex m_flusherMutex;
    std::condition_variable m_flusherWake;
    bool m_stopFlusher = false;
    std::string m_fileName;
    std::string m_folder;
    std::unique_ptr<CMutex> m_lock;
    std::vector<CLogEntry> m_entries;
    const std::int32_t m_level;
    const std::unique_ptr<CClock> m_ownClock;
    const CClock* const m_clock;
    double m_secondsSinceWrite = 0.0;
};

// Sends every LogMessage to the given log from now on; null stops that and
// returns only once no call is still inside the log, so that the log can then
// be destroyed safely.
void RouteLogMessagesTo(CLogger* logger);
