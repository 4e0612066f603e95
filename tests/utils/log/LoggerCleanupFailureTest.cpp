#include "utils/log/Logger.h"

#include "utils/time/Clock.h"
#include "utils/log/LoggerTestSupport.h"

#include "support/TestFiles.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <filesystem>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// Makes one file impossible to delete for as long as the object lives: by a
// folder without write permission for an ordinary user, by the immutable
// attribute for the superuser, whom permissions do not stop.
class CUndeletableFile
{
public:
    explicit CUndeletableFile(const fs::path& path)
        : m_path(path)
    {
        if (geteuid() != 0)
        {
            m_works = chmod(path.parent_path().c_str(), 0555) == 0;
            return;
        }
        m_works = SetImmutable(true);
    }
    ~CUndeletableFile() { Release(); }

    bool Works() const { return m_works; }
    void Release()
    {
        if (!m_works)
            return;
        if (geteuid() != 0)
            chmod(m_path.parent_path().c_str(), 0755);
        else
            SetImmutable(false);
        m_works = false;
    }

private:
    bool SetImmutable(bool on)
    {
        const int fd = open(m_path.c_str(), O_RDONLY);
        if (fd < 0)
            return false;
        int flags = 0;
        bool done = ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
        if (done)
        {
            flags = on ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
            done = ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
        }
        close(fd);
        return done;
    }

    fs::path m_path;
    bool m_works = false;
};

TEST(LoggerCleanup, AnOldFileThatCannotBeRemovedIsReported)
{
    const fs::path dir = MakeTemporaryFolder("stagorin_logger_cleanup_");
    const fs::path logs = dir / "Logs";
    fs::create_directories(logs);

    // Modified on 1 March 2024 at noon UTC, 15 day indexes before the clock's date.
    const fs::path old = logs / "old.txt";
    ASSERT_NO_FATAL_FAILURE(MakeFile(old, 2024, 3, 1));

    CClock clock;
    clock.SetDate(CDate(2024, 3, 16));
    clock.SetTime(CTime(12, 0, 0));
    {
        CUndeletableFile guard(old);
        if (!guard.Works())
        {
            guard.Release();
            fs::remove_all(dir);
            GTEST_SKIP() << "no way to make a file undeletable here";
        }
        CLogger logger(dir.string(), 2, &clock);
        EXPECT_TRUE(fs::exists(old));
        EXPECT_EQ(logger.GetEntryCount(), 2u);
        // The log file can be written again from here on.
        guard.Release();
    }

    // The line names the file and the reason.
    std::vector<std::string> lines = ReadFileLines(logs / "20240316001.txt");
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0].rfind("[12:00:00] [Logger] Failed to remove file: " + old.string() + ": ", 0), 0u) << lines[0];
    EXPECT_GT(lines[0].size(), ("[12:00:00] [Logger] Failed to remove file: " + old.string() + ": ").size());
    EXPECT_EQ(std::vector<std::string>(lines.begin() + 1, lines.end()),
              (std::vector<std::string>{"[12:00:00] [Logger] Open", "[12:00:00] [Logger] Close"}));
    fs::remove_all(dir);
}

}
