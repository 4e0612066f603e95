/*
 * Collects entries in memory under one lock and appends the unwritten tail to the current file.
 * LogMessage reaches Write through RouteToLogger; WriteFile is then run by Write itself, by the
 * flusher thread through Flush, by Tick or by the destructor. m_written marks how many entries the
 * file has been given, and m_changed tells whether a write is due. Methods that hold m_lock call
 * others that take it too, so CMutex must let its owner enter again.
 */
#include "utils/log/Logger.h"

#include "utils/time/Clock.h"
#include "utils/text/CompareNoCase.h"
#include "utils/text/FolderListing.h"
#include "utils/text/Utf8Text.h"
#include "utils/log/LogMessage.h"
#include "utils/system/Mutex.h"
#include "utils/system/MutexLock.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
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
        // The pointer is set before the sink, so the first message to arrive already finds the
        // log.
        g_routedLogger.store(logger);
        SetLogSink(&RouteToLogger);
        return;
    }
    // A thread may have fetched the sink just before it is removed and still enter RouteToLogger.
    // It then either reads the null stored next or has been counted, and the loop waits for it.
    SetLogSink(nullptr);
    g_routedLogger.store(nullptr);
    while (g_callsInside.load() != 0)
        std::this_thread::yield();
}

CLogger::CLogger(const std::string& dataDirectory, std::int32_t level, const CClock* clock,
                 std::chrono::milliseconds flushPeriod)
    : CLogger(dataDirectory, level, clock, nullptr, flushPeriod)
{
}

CLogger::CLogger(const std::string& dataDirectory, std::int32_t level, std::chrono::milliseconds flushPeriod)
    : CLogger(dataDirectory, level, nullptr, std::make_unique<CClock>(), flushPeriod)
{
}

// The other constructors end here. m_clock is initialised from m_ownClock, so m_ownClock must stay
// declared before it in the class.
CLogger::CLogger(const std::string& dataDirectory, std::int32_t level, const CClock* clock,
                 std::unique_ptr<CClock> own, std::chrono::milliseconds flushPeriod)
    : m_folder((fs::path(dataDirectory) / "Logs").string())
    , m_lock(std::make_unique<CMutex>())
    , m_level(level)
    , m_ownClock(std::move(own))
    , m_clock(m_ownClock ? m_ownClock.get() : clock)
{
    std::error_code ec;
    if (!fs::is_directory(m_folder, ec))
    {
        // The log goes on without its folder; its file writes then fail unreported.
        if (!fs::create_directory(m_folder, ec) || ec)
            std::printf("Could not create \"Logs\" directory\n");
    }
    // Old files go before the name is chosen, because the choice depends on which names the folder
    // still holds.
    RemoveOldFiles();
    ChooseFileName();
    CreateFile();
    Write(kSource, "Open", 1);
    // Started last, so the thread finds the file, the name and the first entry in place.
    if (flushPeriod.count() > 0)
        m_flusher = std::thread(&CLogger::RunFlusher, this, flushPeriod);
}

CLogger::~CLogger()
{
    // The flusher is joined before the closing entry is written and the file and lock are given
    // up, since it uses both. The flag is set under the mutex so that the thread cannot miss it
    // between its test and its wait.
    if (m_flusher.joinable())
    {
        {
            std::lock_guard<std::mutex> guard(m_flusherMutex);
            m_stopFlusher = true;
        }
        m_flusherWake.notify_all();
        m_flusher.join();
    }
    Write(kSource, "Close", 1);
    WriteAndClear();
    CloseFile();
    m_lock->Destroy();
}

void CLogger::RunFlusher(std::chrono::milliseconds period)
{
    std::unique_lock<std::mutex> guard(m_flusherMutex);
    while (!m_flusherWake.wait_for(guard, period, [this] { return m_stopFlusher; }))
    {
        // Released during the file write, so that the destructor can set the stop flag without
        // waiting for the disk.
        guard.unlock();
        Flush();
        guard.lock();
    }
}

void CLogger::Write(const std::string& source, const std::string& text, std::int32_t level)
{
    if (level > m_level)
        return;
    CMutexLock lock(m_lock.get());
    m_entries.emplace_back(text, source, CurrentTime(), level);
    m_changed = true;
    // The 4097th entry triggers the change of file and still goes into the old one. The nested
    // Write finds the list just emptied, so it cannot come back into this branch, and its entry
    // waits in memory for the new file.
    if (m_entries.size() > kMaxEntries)
    {
        WriteAndClear();
        CloseFile();
        Write(kSource, "Logging continued in new file", 1);
        RemoveOldFiles();
        ChooseFileName();
        CreateFile();
    }
    else if (level >= kWriteAtOnceLevel)
        WriteFile();
}

void CLogger::Flush()
{
    CMutexLock lock(m_lock.get());
    if (m_changed)
        WriteFile();
}

void CLogger::Tick(double period)
{
    // The sum is tested before this frame's period is added, so the work falls in the frame after
    // the sum reaches 3600 seconds.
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
    // A file that could not be made earlier is tried again at each write.
    if (m_descriptor < 0)
        CreateFile();
    std::string text;
    // With 10 entries and m_written at 7, entries 7 to 9 are appended.
    for (std::size_t i = m_written; i < m_entries.size(); ++i)
    {
        // The log is UTF-8 whatever bytes a message carried (a file name, say).
        text += WithStrayBytesAsLatin1(m_entries[i].ToLine());
        text += '\n';
    }
    // What cannot be written is dropped: the log must never hold up its callers.
    std::size_t done = 0;
    while (m_descriptor >= 0 && done < text.size())
    {
        const ssize_t count = ::write(m_descriptor, text.data() + done, text.size() - done);
        if (count < 0 && errno == EINTR)
            continue;
        if (count <= 0)
            break;
        // write may take only part of the text; the next round goes on from there.
        done += static_cast<std::size_t>(count);
    }
    // Set even after a failed write, so lost entries are not tried again.
    m_written = m_entries.size();
    m_changed = false;
}

void CLogger::WriteAndClear()
{
    CMutexLock lock(m_lock.get());
    WriteFile();
    m_entries.clear();
    m_written = 0;
}

void CLogger::CreateFile()
{
    CMutexLock lock(m_lock.get());
    CloseFile();
    // Made exclusively: a name another run took in the meantime is passed
    // over for the next free one, so no run ever writes into another's file.
    for (int attempt = 0; attempt < 10000; ++attempt)
    {
        const std::string path = (fs::path(m_folder) / m_fileName).string();
        m_descriptor =
            ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_APPEND | O_NOFOLLOW | O_CLOEXEC, 0644);
        // Only a name already in use is worth another attempt; any other error leaves the
        // descriptor at -1.
        if (m_descriptor >= 0 || errno != EEXIST)
            return;
        ChooseFileName(m_fileIndex + 1);
    }
}

void CLogger::CloseFile()
{
    CMutexLock lock(m_lock.get());
    if (m_descriptor >= 0)
        ::close(m_descriptor);
    m_descriptor = -1;
}

void CLogger::RemoveOldFiles()
{
    if (!m_clock)
        return;
    CMutexLock lock(m_lock.get());
    const unsigned today = Clock()->GetDate().GetDayIndex();
    // Only the log's own files: never through a link, never outside the folder.
    const std::vector<std::string> files = ListFilesToCleanUp(m_folder, "*.txt");
    for (const std::string& path : files)
    {
        CDate modified;
        // A file whose date cannot be read is kept.
        if (!modified.SetFromFileTime(path))
            continue;
        const unsigned index = modified.GetDayIndex();
        // The first test also guards the unsigned subtraction from wrapping for files dated in the
        // future. With today at 100, index 86 is 14 days old and stays, while 85 is 15 days old
        // and goes.
        if (index >= today || today - index <= kMaxAgeInDays)
            continue;
        // A file that vanished since the listing is gone as wanted; only a real
        // failure is worth an entry.
        std::error_code ec;
        fs::remove(path, ec);
        if (ec)
            Write(kSource, "Failed to remove file: " + path + ": " + ec.message(), 1);
    }
}

void CLogger::ChooseFileName(int firstIndex)
{
    CMutexLock lock(m_lock.get());
    const std::string date = m_clock ? Clock()->GetDate().ToCompactText() : kDateWithoutClock;
    std::vector<std::string> names;
    std::vector<std::string> files;
    ListFolderEntries(m_folder, "*.txt", files, true);
    for (const std::string& path : files)
        names.push_back(fs::path(path).filename().string());

    // Ends because the listed names are finite. Without a clock, index 1 gives "20071227001.txt";
    // names differing only in case count as taken.
    for (int index = firstIndex;; ++index)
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
            m_fileIndex = index;
            return;
        }
    }
}

const CClock* CLogger::Clock() const
{
    // Update changes the log's own clock, so callers must hold m_lock.
    if (m_ownClock)
        m_ownClock->Update();
    return m_clock;
}

CTime CLogger::CurrentTime() const
{
    return m_clock ? Clock()->GetTime() : CTime();
}
