#include "utils/log/Logger.h"

#include "utils/time/Clock.h"
#include "utils/text/CompareNoCase.h"
#include "utils/text/FolderListing.h"
#include "utils/log/LogMessage.h"
#include "utils/system/Mutex.h"
#include "utils/system/MutexLock.h"
#include "utils/text/TextFiles.h"

#include <cstdio>
#include <filesystem>
#include <system_error>
#include <thread>

namespace fs = std::filesystem;

namespace {
const char* const kSource = "Logger";
// The date part of the file names while no clock exists.
const char* const kDateWithoutClock = "20071227";

std::atomic<CLogger*> g_routedLogger{nullptr};
std::atomic<int> g_callsInside{0};

void RouteToLogger(const std::string& source, const std::string& text, int level)
{
    // Counted before the pointer is read, so that a caller removing the log
    // either sees this call or makes it read null.
    g_callsInside.fetch_add(1);
    if (CLogger* logger = g_routedLogger.load())
        logger->Write(source, text, level);
    g_callsInside.fetch_sub(1);
}
}

void RouteLogMessagesTo(CLogger* logger)
{
    if (logger)
    {
        g_routedLogger.store(logger);
        SetLogSink(&RouteToLogger);
        return;
    }
    SetLogSink(nullptr);
    g_routedLogger.store(nullptr);
    while (g_callsInside.load() != 0)
        std::this_thread::yield();
}

CLogger::CLogger(const std::string& dataDirectory, std::int32_t level, const CClock* clock)
    : m_folder((fs::path(dataDirectory) / "Logs").string())
    , m_lock(std::make_unique<CMutex>())
    , m_level(level)
    , m_clock(clock)
{
    std::error_code ec;
    if (!fs::is_directory(m_folder, ec))
    {
        // The log goes on without its folder; its file writes then fail unreported.
        if (!fs::create_directory(m_folder, ec) || ec)
            std::printf("Could not create \"Logs\" directory\n");
    }
    RemoveOldFiles();
    ChooseFileName();
    Write(kSource, "Open", 1);
}

CLogger::~CLogger()
{
    Write(kSource, "Close", 1);
    WriteAndClear();
    m_lock->Destroy();
}

void CLogger::Write(const std::string& source, const std::string& text, std::int32_t level)
{
    if (level > m_level)
        return;
    CMutexLock lock(m_lock.get());
    m_entries.emplace_back(text, source, CurrentTime(), level);
    m_changed = true;
    if (m_entries.size() > kMaxEntries)
    {
        WriteAndClear();
        Write(kSource, "Logging continued in new file", 1);
        RemoveOldFiles();
        ChooseFileName();
    }
}

void CLogger::Tick(double period)
{
    if (m_secondsSinceWrite >= kWritePeriod)
    {
        if (m_changed)
            WriteFile();
        RemoveOldFiles();
        m_secondsSinceWrite = 0.0;
    }
    else
        m_secondsSinceWrite += period;
}

std::string CLogger::GetFileName() const
{
    CMutexLock lock(m_lock.get());
    return m_fileName;
}

std::size_t CLogger::GetEntryCount() const
{
    CMutexLock lock(m_lock.get());
    return m_entries.size();
}

void CLogger::WriteFile()
{
    CMutexLock lock(m_lock.get());
    std::vector<std::string> lines;
    lines.reserve(m_entries.size());
    for (const CLogEntry& entry : m_entries)
        lines.push_back(entry.ToLine());
    WriteTextLines((fs::path(m_folder) / m_fileName).string(), lines);
    m_changed = false;
}

void CLogger::WriteAndClear()
{
    CMutexLock lock(m_lock.get());
    WriteFile();
    m_entries.clear();
}

void CLogger::RemoveOldFiles()
{
    if (!m_clock)
        return;
    CMutexLock lock(m_lock.get());
    const unsigned today = m_clock->GetDate().GetDayIndex();
    std::vector<std::string> files;
    ListFolderEntries(m_folder, "*.txt", files, true);
    for (const std::string& path : files)
    {
        CDate modified;
        if (!modified.SetFromFileTime(path))
            continue;
        const unsigned index = modified.GetDayIndex();
        if (index >= today || today - index <= kMaxAgeInDays)
            continue;
        // A file that vanished since the listing is gone as wanted; only a real
        // failure is worth an entry.
        std::error_code ec;
        fs::remove(path, ec);
        if (ec)
            Write(kSource, "Failed to remove file: " + path, 1);
    }
}

void CLogger::ChooseFileName()
{
    CMutexLock lock(m_lock.get());
    const std::string date = m_clock ? m_clock->GetDate().ToCompactText() : kDateWithoutClock;
    std::vector<std::string> names;
    std::vector<std::string> files;
    ListFolderEntries(m_folder, "*.txt", files, true);
    for (const std::string& path : files)
        names.push_back(fs::path(path).filename().string());

    for (int index = 1;; ++index)
    {
        char candidate[64];
        std::snprintf(candidate, sizeof candidate, "%s%03i.txt", date.c_str(), index);
        bool taken = false;
        for (const std::string& name : names)
            if (CompareNoCase(name, candidate) == 0)
            {
                taken = true;
                break;
            }
        if (!taken)
        {
            m_fileName = candidate;
            return;
        }
    }
}

CTime CLogger::CurrentTime() const
{
    return m_clock ? m_clock->GetTime() : CTime();
}
