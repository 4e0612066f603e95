/*
 * Runs CLogger against a real temporary folder: the tests set a CClock by hand, write entries and
 * read the text files back. Most pass a flusher period of zero, so entries reach the file only
 * through a level 2 entry, the hourly total that Tick adds up, the 4097th entry or the destructor.
 * That is why many loggers live in an inner block and their file is read after it, when the Close
 * line is there too. File names join the clock's date and a running index, and many tests depend
 * on what already lies in the folder when the logger is constructed.
 */
#include "utils/log/Logger.h"

#include "utils/time/Clock.h"
#include "utils/log/LogMessage.h"
#include "utils/log/LoggerTestSupport.h"

#include "support/TestFiles.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <set>
#include <thread>

namespace fs = std::filesystem;

namespace {

// No thread of the log's own: the tests decide when the file is written.
constexpr std::chrono::milliseconds kNoFlusher{0};

// Loggers are local to the test bodies and keep using the clock's address up to their Close line,
// so the clock has to be a fixture member that outlives them.
class LoggerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        dir = MakeTemporaryFolder("stagorin_logger_");
        fs::create_directories(dir / "Logs");
        logs = dir / "Logs";
        // The source of the [14:03:59] stamps and the 20240305 names expected below.
        SetClock(2024, 3, 5, CTime(14, 3, 59));
    }
    // Runs after the test body has returned, so its loggers have written their last line before
    // the folder goes.
    void TearDown() override { fs::remove_all(dir); }

    void SetClock(int year, unsigned month, unsigned day, const CTime& time)
    {
        clock.SetDate(CDate(year, month, day));
        clock.SetTime(time);
    }
    // The set sorts the names whatever order the iterator gives. With indexes padded to three
    // digits, that is also the order in which the files of one day were begun, as long as the
    // index stays below 1000.
    std::set<std::string> LogFiles() const
    {
        std::set<std::string> names;
        for (const auto& entry : fs::directory_iterator(logs))
            names.insert(entry.path().filename().string());
        return names;
    }

    fs::path dir;
    fs::path logs;
    CClock clock;
};

}

TEST_F(LoggerTest, WritesTimedLinesToTheFileOfTheDayAtTheEnd)
{
    {
        CLogger logger(dir.string(), 2, &clock, kNoFlusher);
        EXPECT_EQ(logger.GetFolder(), logs.string());
        EXPECT_EQ(logger.GetFileName(), "20240305001.txt");
        // The file is made at once, to hold the name; entries follow when due.
        EXPECT_EQ(ReadWholeFile(logs / "20240305001.txt"), "");
        // The clock goes back here, from 14:03:59 to 09:05:07. Entries are stamped when written
        // and keep the order of writing, so the file is not sorted by time.
        clock.SetTime(CTime(9, 5, 7));
        logger.Write("FileManager", "Saved show01.xml", 1);
        EXPECT_EQ(ReadWholeFile(logs / "20240305001.txt"), "");
        // An entry of level 2 goes into the file at once, with what came before.
        logger.Write("EngineThread", "Failure: 100% %s", 2);
        // Open, the FileManager entry that was waiting, and the failure itself.
        EXPECT_EQ(ReadFileLines(logs / "20240305001.txt").size(), 3u);
        EXPECT_FALSE(logger.IsChanged());
        // Only the Close entry made by the destructor gets this time.
        clock.SetTime(CTime(23, 59, 0));
    }
    // The percent signs come out as they went in, so the text must not be used as a format string
    // on its way to the file.
    EXPECT_EQ(ReadWholeFile(logs / "20240305001.txt"), "[14:03:59] [Logger] Open\n"
                                                  "[09:05:07] [FileManager] Saved show01.xml\n"
                                                  "[09:05:07] [EngineThread] Failure: 100% %s\n"
                                                  "[23:59:00] [Logger] Close\n");
}

TEST_F(LoggerTest, EntriesAboveTheLevelAreNotRecorded)
{
    CLogger logger(dir.string(), 2, &clock, kNoFlusher);
    EXPECT_EQ(logger.GetLevel(), 2);
    // 3601 ticks, one more than the hour, because the write comes on the tick after the total has
    // reached 3600.
    for (int i = 0; i <= 3600; ++i)
        logger.Tick(1.0); // the hourly write clears the changed flag
    ASSERT_FALSE(logger.IsChanged());
    // An hourly write leaves the entries in memory, so the count is not zero here and the checks
    // below are relative to it.
    const std::size_t held = logger.GetEntryCount();

    // Level 3 is above the logger's 2, so the entry must leave both the count and the changed flag
    // alone.
    logger.Write("Test", "trace", 3);
    EXPECT_EQ(logger.GetEntryCount(), held);
    EXPECT_FALSE(logger.IsChanged());

    logger.Write("Test", "event", 1);
    EXPECT_EQ(logger.GetEntryCount(), held + 1);
    EXPECT_TRUE(logger.IsChanged());
}

TEST_F(LoggerTest, EachRunTakesTheFirstFreeIndexOfTheDay)
{
    {
        // Opened and closed at once, which leaves 20240305001.txt behind as a taken name.
        CLogger first(dir.string(), 2, &clock, kNoFlusher);
    }
    {
        CLogger second(dir.string(), 2, &clock, kNoFlusher);
        EXPECT_EQ(second.GetFileName(), "20240305002.txt");
    }
    EXPECT_EQ(ReadFileLines(logs / "20240305002.txt"),
              (std::vector<std::string>{"[14:03:59] [Logger] Open", "[14:03:59] [Logger] Close"}));

    // Names compare without case, and a gap is filled before later indexes.
    fs::remove(logs / "20240305001.txt");
    fs::remove(logs / "20240305002.txt");
    // Index 1 is taken through its upper-case extension and index 3 by an ordinary file.
    std::ofstream(logs / "20240305001.TXT") << "";
    std::ofstream(logs / "20240305003.txt") << "";
    // Another extension does not take the index, so 2 is the first free one.
    std::ofstream(logs / "20240305002.log") << "";
    CLogger third(dir.string(), 2, &clock, kNoFlusher);
    EXPECT_EQ(third.GetFileName(), "20240305002.txt");
}

TEST_F(LoggerTest, IndexGrowsBeyondThreeDigits)
{
    // Takes every index from 20240305001.txt to 20240305999.txt, padded to three digits like the
    // logger's own names.
    for (int i = 1; i <= 999; ++i)
    {
        char name[32];
        std::snprintf(name, sizeof name, "20240305%03i.txt", i);
        std::ofstream(logs / name) << "";
    }
    CLogger logger(dir.string(), 2, &clock, kNoFlusher);
    // Three digits are a minimum width: index 1000 makes the name one character longer.
    EXPECT_EQ(logger.GetFileName(), "202403051000.txt");
}

TEST_F(LoggerTest, The4097thEntryWritesTheFileAndBeginsANewOne)
{
    {
        CLogger logger(dir.string(), 2, &clock, kNoFlusher);
        // "Open" is the first of the 4096 entries a file holds without a write.
        for (int i = 1; i < 4096; ++i)
            logger.Write("Test", "entry " + std::to_string(i), 1);
        // Open and entries 1 to 4095 fill the limit exactly, and nothing is on disk yet.
        EXPECT_EQ(logger.GetEntryCount(), 4096u);
        EXPECT_EQ(ReadWholeFile(logs / "20240305001.txt"), "");

        // The entry that goes over the limit still belongs to the old file, which gives 4097 lines
        // there. Memory then starts again with a single entry, the continuation line of the new
        // file.
        logger.Write("Test", "entry 4096", 1);
        const std::vector<std::string> first = ReadFileLines(logs / "20240305001.txt");
        ASSERT_EQ(first.size(), 4097u);
        EXPECT_EQ(first.front(), "[14:03:59] [Logger] Open");
        EXPECT_EQ(first[1], "[14:03:59] [Test] entry 1");
        EXPECT_EQ(first.back(), "[14:03:59] [Test] entry 4096");
        EXPECT_EQ(logger.GetEntryCount(), 1u);
        EXPECT_EQ(logger.GetFileName(), "20240305002.txt");
        logger.Write("Test", "after", 1);
    }
    EXPECT_EQ(ReadFileLines(logs / "20240305002.txt"),
              (std::vector<std::string>{"[14:03:59] [Logger] Logging continued in new file",
                                        "[14:03:59] [Test] after", "[14:03:59] [Logger] Close"}));
    // Read once the logger is gone: the later entry and Close went to the second file alone.
    EXPECT_EQ(ReadFileLines(logs / "20240305001.txt").size(), 4097u);
}

TEST_F(LoggerTest, HourlyWriteFollowsFrameTimeAndSkipsUnchangedLogs)
{
    CLogger logger(dir.string(), 2, &clock, kNoFlusher);
    logger.Write("Test", "one", 1);
    const fs::path file = logs / "20240305001.txt";
    // The total is compared before the period is added: 3600 ticks of one
    // second reach the hour, the next one writes.
    for (int i = 0; i < 3600; ++i)
        logger.Tick(1.0);
    EXPECT_EQ(ReadWholeFile(file), "");
    logger.Tick(1.0);
    EXPECT_EQ(ReadFileLines(file), (std::vector<std::string>{"[14:03:59] [Logger] Open", "[14:03:59] [Test] one"}));
    EXPECT_FALSE(logger.IsChanged());
    EXPECT_EQ(logger.GetEntryCount(), 2u); // the hourly write keeps the entries

    // Nothing new for an hour: no write, but the clean-up still runs.
    MakeFile(logs / "old.txt", 2024, 2, 1);
    // A second full hour with no entry in between.
    for (int i = 0; i <= 3600; ++i)
        logger.Tick(1.0);
    // The two entries are still in memory but are not written a second time.
    EXPECT_EQ(ReadFileLines(file).size(), 2u);
    // The file was made after the logger started, so only the hourly pass can have removed it.
    EXPECT_FALSE(fs::exists(logs / "old.txt"));

    // Entries since: the next hour appends them after what the file holds.
    logger.Write("Test", "two", 1);
    // Three ticks of 1200 bring the total to 3600, and the fourth finds it there and writes.
    for (int i = 0; i < 4; ++i)
        logger.Tick(1200.0);
    // Memory still holds Open and "one" from before, so the write has to append just the entry
    // that is not yet in the file.
    EXPECT_EQ(ReadFileLines(file), (std::vector<std::string>{"[14:03:59] [Logger] Open", "[14:03:59] [Test] one",
                                                             "[14:03:59] [Test] two"}));
}

TEST_F(LoggerTest, EntriesReachTheFileWithinAboutASecondWithoutAnyTick)
{
    // Here the log has a flusher with a period of 50 ms, and no Tick is called.
    CLogger logger(dir.string(), 2, &clock, std::chrono::milliseconds(50));
    logger.Write("Test", "one", 1);
    const fs::path file = logs / "20240305001.txt";
    std::vector<std::string> lines;
    // Looks every 10 ms, up to 400 times, and stops as soon as both lines are there, so a slow
    // machine only makes the test longer.
    for (int i = 0; i < 400 && lines.size() < 2; ++i)
    {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        lines = ReadFileLines(file);
    }
    EXPECT_EQ(lines, (std::vector<std::string>{"[14:03:59] [Logger] Open", "[14:03:59] [Test] one"}));
}

TEST_F(LoggerTest, TwoLogsOnOneFolderNeverShareAFile)
{
    {
        CLogger first(dir.string(), 2, &clock, kNoFlusher);
        // Both logs are alive at once. The second one sees index 1 as taken because the first made
        // its file on construction.
        CLogger second(dir.string(), 2, &clock, kNoFlusher);
        EXPECT_EQ(first.GetFileName(), "20240305001.txt");
        EXPECT_EQ(second.GetFileName(), "20240305002.txt");
        first.Write("First", "mine", 2);
        second.Write("Second", "mine", 2);
    }
    EXPECT_EQ(ReadFileLines(logs / "20240305001.txt"),
              (std::vector<std::string>{"[14:03:59] [Logger] Open", "[14:03:59] [First] mine",
                                        "[14:03:59] [Logger] Close"}));
    EXPECT_EQ(ReadFileLines(logs / "20240305002.txt"),
              (std::vector<std::string>{"[14:03:59] [Logger] Open", "[14:03:59] [Second] mine",
                                        "[14:03:59] [Logger] Close"}));
}

TEST_F(LoggerTest, ANameTakenByAFolderOrALinkIsPassedOver)
{
    // Not a ".txt" file to the listing, but the name is taken all the same.
    fs::create_directories(logs / "20240305001.txt");
    // A link that leads nowhere yet: following it would make its target.
    fs::create_symlink(dir / "planted", logs / "20240305002.txt");
    {
        CLogger logger(dir.string(), 2, &clock, kNoFlusher);
        // The folder holds index 1 and the link index 2, which leaves 3.
        EXPECT_EQ(logger.GetFileName(), "20240305003.txt");
    }
    // Looks at the link's target itself, which would exist if the logger had opened the link to
    // create a file.
    EXPECT_FALSE(fs::exists(dir / "planted"));
    // Open and Close.
    EXPECT_EQ(ReadFileLines(logs / "20240305003.txt").size(), 2u);
}

TEST_F(LoggerTest, OldTextFilesAreRemovedByTheApproximateDayIndex)
{
    struct Case
    {
        const char* name;
        int year, month, day;
        bool removed;
    };
    // One date for the clock and the files lying in the folder on that day.
    struct Today
    {
        int year, month, day;
        std::vector<Case> files;
    };
    // A file goes when its day index is 15 or more below today's. With months of 30 days, 1 March
    // against 16 February gives 30 + 1 - 16 = 15, so g.txt goes, while 17 February gives 14 and
    // h.txt stays. The last row fits a year of 365 days: 10 January is 365 + 10 = 375, 26 December
    // is 330 + 26 = 356, which is 19 below, and 31 December is 361, only 14 below.
    const std::vector<Today> days = {
        {2024, 3, 16,
         {
             {"a.txt", 2024, 3, 1, true},     // index 15 below today
             {"b.txt", 2024, 3, 2, false},    // 14 below
             {"c.txt", 2024, 3, 20, false},   // after today
             {"d.TXT", 2024, 1, 1, true},     // the extension compares without case
             {"e.log", 2020, 1, 1, false},    // not a text file
             {"f.txt", 2005, 6, 1, true},     // years before 2007 count as the earliest
             {"notes.txt", 2023, 3, 16, true} // any text file, not only the log's
         }},
        // Around the turn of a month the 30-day months make the age vary: a
        // file only 14 calendar days old goes, while one from the 31st of the
        // previous month has the same index as the 1st of this one.
        {2024, 3, 1, {{"g.txt", 2024, 2, 16, true}, {"h.txt", 2024, 2, 17, false}}},
        {2023, 11, 16, {{"i.txt", 2023, 10, 31, true}, {"j.txt", 2023, 11, 1, true}, {"k.txt", 2023, 11, 2, false}}},
        {2024, 1, 10, {{"l.txt", 2023, 12, 26, true}, {"m.txt", 2023, 12, 31, false}}},
    };
    for (const Today& today : days)
    {
        // Files and logs of the previous date must not influence this one.
        fs::remove_all(logs);
        fs::create_directories(logs);
        // A folder with a matching extension, which the clean-up has to leave alone.
        fs::create_directories(logs / "folder.txt");
        for (const Case& c : today.files)
            MakeFile(logs / c.name, c.year, c.month, c.day);
        SetClock(today.year, today.month, today.day, CTime(12, 0, 0));
        // The files must be in place before this line: no Tick follows, so it is the constructor's
        // clean-up that is checked.
        CLogger logger(dir.string(), 2, &clock, kNoFlusher);
        for (const Case& c : today.files)
            EXPECT_EQ(fs::exists(logs / c.name), !c.removed)
                << c.name << " on " << today.year << "-" << today.month << "-" << today.day;
        EXPECT_TRUE(fs::is_directory(logs / "folder.txt"));
    }
}

TEST_F(LoggerTest, WithoutAClockTheDateIsFixedAndNothingIsRemoved)
{
    MakeFile(logs / "ancient.txt", 2008, 1, 1);
    {
        // With no clock, the name uses 27 December 2007 and the stamps stay at 00:00:00.
        CLogger logger(dir.string(), 2, nullptr, kNoFlusher);
        EXPECT_EQ(logger.GetFileName(), "20071227001.txt");
        logger.Write("Test", "x", 1);
        // Tick adds up frame time and needs no clock, so the hour can still pass, and the old file
        // has to survive that too.
        for (int i = 0; i <= 3600; ++i)
            logger.Tick(1.0);
    }
    EXPECT_TRUE(fs::exists(logs / "ancient.txt"));
    EXPECT_EQ(ReadFileLines(logs / "20071227001.txt"),
              (std::vector<std::string>{"[00:00:00] [Logger] Open", "[00:00:00] [Test] x", "[00:00:00] [Logger] Close"}));
}

TEST_F(LoggerTest, MissingLogsFolderIsCreatedOrReported)
{
    fs::remove_all(logs);
    // The logger reports a missing folder on standard output, so the capture has to begin before
    // it is constructed.
    testing::internal::CaptureStdout();
    {
        CLogger logger(dir.string(), 2, &clock, kNoFlusher);
    }
    // Creating the folder successfully is not reported.
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_TRUE(fs::exists(logs / "20240305001.txt"));

    // A file where the folder belongs: reported, and the log still works.
    const fs::path blocked = dir / "blocked";
    fs::create_directories(blocked);
    // A plain file of that name keeps the folder from being created.
    std::ofstream(blocked / "Logs") << "not a folder";
    testing::internal::CaptureStdout();
    {
        CLogger logger(blocked.string(), 2, &clock, kNoFlusher);
        // 5000 entries go beyond the 4096 held in memory, so a write is due while there is no
        // folder to write to.
        for (int i = 0; i < 5000; ++i)
            logger.Write("Test", "lost", 1);
        EXPECT_LT(logger.GetEntryCount(), 5000u); // dropped after the failed write all the same
    }
    // The message appears exactly once: neither the 5000 entries nor Close print anything more.
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Could not create \"Logs\" directory\n");
    EXPECT_EQ(ReadWholeFile(blocked / "Logs"), "not a folder");
}

TEST_F(LoggerTest, LogMessageReachesTheRoutedLogFromEveryThread)
{
    const int threads = 8;
    const int perThread = 1000;
    {
        CLogger logger(dir.string(), 2, &clock, kNoFlusher);
        // LogMessage is not given a logger, so the route has to be set before the threads start.
        RouteLogMessagesTo(&logger);
        std::vector<std::thread> workers;
        for (int t = 0; t < threads; ++t)
            workers.emplace_back([t] {
                for (int i = 0; i < perThread; ++i)
                    LogMessage("Thread" + std::to_string(t), std::to_string(i), 1);
            });
        // All threads must be finished before the route is taken away and the logger destroyed.
        for (auto& worker : workers)
            worker.join();
        LogMessage("Test", "trace", 3);
        // Has to come before the end of the block, where the logger dies. Messages sent without a
        // route are dropped.
        RouteLogMessagesTo(nullptr);
        LogMessage("Test", "after the log is gone", 1);
    }
    // 8000 entries, "Open" and "Close" and one continuation entry per file after the first.
    std::vector<std::string> lines;
    const std::set<std::string> files = LogFiles();
    // The first file takes Open and 4096 messages. The second takes the continuation line, the
    // other 3904 messages and Close, which stays below the limit.
    ASSERT_EQ(files.size(), 2u);
    // The set gives the older file first, and the order check below depends on that.
    for (const std::string& name : files)
    {
        const std::vector<std::string> part = ReadFileLines(logs / name);
        lines.insert(lines.end(), part.begin(), part.end());
    }
    EXPECT_EQ(lines.size(), static_cast<std::size_t>(threads * perThread + 3));
    // For each thread, the number its next line must carry.
    std::vector<int> next(threads, 0);
    for (const std::string& line : lines)
    {
        // Passes over the logger's own lines, which do not begin with a thread's name.
        if (line.rfind("[14:03:59] [Thread", 0) != 0)
            continue;
        // The prefix is 18 characters long, so the thread's digit is at index 18. One digit is
        // enough for 8 threads.
        const int t = line[18] - '0';
        // Each thread's entries stay in the order it made them.
        EXPECT_EQ(line, "[14:03:59] [Thread" + std::to_string(t) + "] " + std::to_string(next[t]));
        ++next[t];
    }
    EXPECT_EQ(next, std::vector<int>(threads, perThread));
    for (const std::string& line : lines)
    {
        EXPECT_EQ(line.find("trace"), std::string::npos);
        EXPECT_EQ(line.find("after the log is gone"), std::string::npos);
    }
}

TEST_F(LoggerTest, WithAClockOfItsOwnTheStampsRunOnWithoutAnyoneUpdatingAClock)
{
    // Reads a moment through a separate CClock, so the expected date and time come from the same
    // conversion the class itself offers.
    const auto stampOf = [](std::chrono::system_clock::time_point when) {
        CClock reading;
        reading.UpdateAt(when);
        return reading;
    };
    const CClock before = stampOf(std::chrono::system_clock::now());
    std::string fileName;
    {
        // This constructor is given no clock, and nothing in the test updates one.
        CLogger logger(dir.string(), 2, kNoFlusher);
        fileName = logger.GetFileName();
        logger.Write("Test", "first", 1);
        std::this_thread::sleep_for(std::chrono::milliseconds(2100));
        logger.Write("Test", "second", 1);
    }
    EXPECT_EQ(fileName, before.GetDate().ToCompactText() + "001.txt");
    const std::vector<std::string> lines = ReadFileLines(logs / fileName);
    // Open, first, second and Close, so the two test entries are at 1 and 2.
    ASSERT_EQ(lines.size(), 4u);
    // In "[HH:MM:SS]" the hours start at index 1, the minutes at 4 and the seconds at 7.
    const auto seconds = [](const std::string& line) {
        return std::stoi(line.substr(1, 2)) * 3600 + std::stoi(line.substr(4, 2)) * 60 + std::stoi(line.substr(7, 2));
    };
    const int first = seconds(lines[1]);
    const int second = seconds(lines[2]);
    // A second may turn between taking the reference time and writing the entry.
    EXPECT_NEAR(first, static_cast<int>(before.GetTime().GetSecondOfDay()), 1);
    // Across midnight the second stamp is the smaller one.
    const int apart = (second - first + 86400) % 86400;
    // Whole-second stamps taken at least 2.1 seconds apart differ by 2 or more, and the upper
    // bound leaves room for a late wake-up. Over midnight, 23:59:59 and 00:00:01 give (1 - 86399 +
    // 86400) % 86400 = 2.
    EXPECT_GE(apart, 2);
    EXPECT_LE(apart, 4);
}
