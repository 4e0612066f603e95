/*
 * Checks the functions that name, write, archive and prune show files, working on real files in
 * temporary folders. A write goes to a numbered temporary name and then takes the show's place, so
 * the tests look at the final content and also for leftovers. History copies go into a subfolder
 * named after the show, one with the show's own name that is replaced and dated ones that are not.
 * Pruning goes by file times, which the tests set themselves against a fixed date. Failures are
 * judged by the return value, the log and what remains on disk.
 */
#include "engine/files/ShowHistory.h"

#include "FilesTestSupport.h"
#include "support/FullDisk.h"

#include <gtest/gtest.h>

#include <fstream>
#include <set>

#include <cerrno>
#include <chrono>
#include <unistd.h>

using namespace filestest;

namespace {

void SetFileSeconds(const fs::path& path, std::int64_t seconds)
{
    const std::chrono::system_clock::time_point when{std::chrono::seconds(seconds)};
    // Files carry times of the file clock, whose epoch may differ from the system clock's, so the
    // seconds are converted and not copied over.
    fs::last_write_time(path, std::chrono::file_clock::from_sys(when));
}

TEST(ShowHistoryNames, CutOnlyTheFileNameAtItsExtension)
{
    struct Case
    {
        const char* show;
        const char* temp0;
        const char* dated;
    };
    // The second row has a dot in a folder name and none in the file name, so a search for the
    // last dot in the whole path would cut the wrong part. The third loses only its last
    // extension, and the fourth ends in a lower-case .xml whatever the show used.
    const Case cases[] = {
        {"/data/show01.xml", "/data/show01_temp000.xml", "show01 2024-03-05 14-07-09.xml"},
        {"/data/Shows.v2/club", "/data/Shows.v2/club_temp000.xml", "club 2024-03-05 14-07-09.xml"},
        {"/a.b/c.d/gig.final.xml", "/a.b/c.d/gig.final_temp000.xml", "gig.final 2024-03-05 14-07-09.xml"},
        {"rel.dir/x.XML", "rel.dir/x_temp000.xml", "x 2024-03-05 14-07-09.xml"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.show);
        EXPECT_EQ(MakeShowTempName(c.show, 0), c.temp0);
        EXPECT_EQ(MakeDatedHistoryName(c.show, At(2024, 3, 5, 14, 7, 9)), c.dated);
    }
    EXPECT_EQ(MakeShowTempName("/d/s.xml", 42), "/d/s_temp042.xml");
    EXPECT_EQ(MakeShowTempName("/d/s.xml", 999), "/d/s_temp999.xml");
    EXPECT_EQ(GetShowHistoryFolder("/h/History", "/x.y/show03.xml"), "/h/History/show03");
    // A stem of dots would name the history folder's parent.
    EXPECT_EQ(GetShowHistoryFolder("/h/History", "/d/...xml"), "/h/History/...xml");
    // Here the stem is a single dot, which would name the history folder itself. In both cases the
    // whole file name is used in place of the stem.
    EXPECT_EQ(GetShowHistoryFolder("/h/History", "/d/..xml"), "/h/History/..xml");
    // The temporary name fits in 255 bytes however long the show's name is.
    const std::string longStem(246, 'n');
    const std::string temp = MakeShowTempName("/d/" + longStem + ".xml", 7);
    EXPECT_EQ(fs::path(temp).filename().string().size(), 255u);
    EXPECT_EQ(temp, "/d/" + longStem.substr(0, 243) + "_temp007.xml");
}

TEST(ShowHistoryNames, LeftoverTemporaryFilesOfTheShowAreRemoved)
{
    TemporaryFolder dir("stagorin-files-");
    const fs::path show = dir / "gig.xml";
    std::ofstream(show) << "<show/>";
    // Takes up every number from 000 to 999, so without the clean-up a save would find no free
    // name.
    for (unsigned n = 0; n < 1000; ++n)
        std::ofstream(MakeShowTempName(show.string(), n)) << "cut short";
    std::ofstream(dir / "other_temp001.xml") << "another show's";
    std::ofstream(dir / "victim.txt") << "precious";
    // The plain file has to go first, because a link can't be created over an existing name.
    fs::remove(MakeShowTempName(show.string(), 5));
    fs::create_symlink(dir / "victim.txt", MakeShowTempName(show.string(), 5));
    RemoveShowTempFiles(show.string());
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir.Path()))
        names.insert(entry.path().filename().string());
    // The link under number 005 stays, as does the file it points to: the clean-up takes regular
    // files and leaves links alone. The set makes the comparison independent of the folder's
    // order.
    EXPECT_EQ(names, (std::set<std::string>{"gig.xml", "gig_temp005.xml", "other_temp001.xml", "victim.txt"}));
    EXPECT_EQ(ReadWholeFile(dir / "victim.txt"), "precious");
    // A save finds its names free again.
    EXPECT_TRUE(WriteShowFileSafely(show.string(), "<show />\n"));
}

TEST(ShowHistoryNames, WallClockSecondsCountFromNineteenSeventy)
{
    EXPECT_EQ(WallClockSeconds(At(1970, 1, 1, 0, 0, 0)), 0);
    // 19787 days of 86400 seconds plus 50829 seconds for 14:07:09. The local time is counted as it
    // stands, with no time zone offset.
    EXPECT_EQ(WallClockSeconds(At(2024, 3, 5, 14, 7, 9)), 1709647629);
}

class SafeWrite : public ::testing::Test
{
protected:
    TemporaryFolder dir{"stagorin-files-"};
    LogCapture log;
    fs::path show = dir / "show01.xml";
};

TEST_F(SafeWrite, ReplacesTheShowAndLeavesNoTemporaryFile)
{
    WriteText(show, "old");
    ASSERT_TRUE(WriteShowFileSafely(show.string(), "<show />\n"));
    EXPECT_EQ(ReadWholeFile(show), "<show />\n");
    EXPECT_EQ(FileNames(dir.Path()), std::vector<std::string>{"show01.xml"});
    EXPECT_EQ(log.CountStarting("Could not save showfile. "), 0u);
}

TEST_F(SafeWrite, AWriteThatFailsHalfWayLeavesTheOldShowByteIdentical)
{
    const std::string old = "<?xml version=\"1.0\" ?>\n<show application=\"x\">\n</show>\n";
    WriteText(show, old);
    const std::string text(100000, 'n');
    // The first call stores half of the 100000 bytes and the second reports a full disk. Exactly
    // two calls show that the rest was attempted once and not retried after the error.
    int calls = 0;
    const ShowWriteFunction failing = [&](int fd, const void* data, std::size_t size) -> ssize_t {
        if (++calls == 1)
            return ::write(fd, data, size / 2);
        errno = ENOSPC;
        return -1;
    };
    EXPECT_FALSE(WriteShowFileSafely(show.string(), text, failing));
    EXPECT_EQ(calls, 2);
    // The old show survives because the partial data only ever reached the temporary file.
    EXPECT_EQ(ReadWholeFile(show), old);
    EXPECT_EQ(FileNames(dir.Path()), std::vector<std::string>{"show01.xml"});
    ASSERT_EQ(log.CountStarting("Could not save showfile. "), 1u);
    EXPECT_NE(log.Take().back().find("No space left"), std::string::npos);
}

TEST_F(SafeWrite, ShortWritesAreContinued)
{
    // Takes at most 7 bytes a call, so the 33 bytes of text need five calls: four of 7 and one of
    // 5. The writer must advance by the returned count, not by what it asked for.
    const ShowWriteFunction dribble = [](int fd, const void* data, std::size_t size) -> ssize_t {
        return ::write(fd, data, size < 7 ? size : 7);
    };
    const std::string text = "<show>0123456789abcdefghij</show>";
    ASSERT_TRUE(WriteShowFileSafely(show.string(), text, dribble));
    EXPECT_EQ(ReadWholeFile(show), text);
}

TEST_F(SafeWrite, NeverOverwritesAFileThatHoldsATemporaryName)
{
    WriteText(dir / "show01_temp000.xml", "someone else's");
    WriteText(dir / "show01_temp001.xml", "another");
    ASSERT_TRUE(WriteShowFileSafely(show.string(), "new"));
    EXPECT_EQ(ReadWholeFile(dir / "show01_temp000.xml"), "someone else's");
    EXPECT_EQ(ReadWholeFile(dir / "show01_temp001.xml"), "another");
    EXPECT_EQ(ReadWholeFile(show), "new");
    // The next free number after the two taken ones. Its absence shows that the writer left no
    // file of its own behind.
    EXPECT_FALSE(fs::exists(dir / "show01_temp002.xml"));
}

TEST_F(SafeWrite, APlantedTemporaryLinkIsPassedOverAndNeverFollowed)
{
    WriteText(dir / "victim.txt", "precious");
    fs::create_symlink(dir / "victim.txt", dir / "show01_temp000.xml");
    // A link to a missing file looks absent to a check that follows links. Opening it for creation
    // would make nowhere.txt, so the name itself must be found taken.
    fs::create_symlink(dir / "nowhere.txt", dir / "show01_temp001.xml");
    ASSERT_TRUE(WriteShowFileSafely(show.string(), "new"));
    EXPECT_EQ(ReadWholeFile(dir / "victim.txt"), "precious");
    EXPECT_FALSE(fs::exists(dir / "nowhere.txt"));
    EXPECT_EQ(ReadWholeFile(show), "new");
    EXPECT_FALSE(fs::is_symlink(show));
}

TEST_F(SafeWrite, AShowThatIsALinkIsWrittenThroughAndKeepsItsPermissionBits)
{
    fs::create_directories(dir / "real");
    const fs::path target = dir / "real" / "gig.xml";
    WriteText(target, "old");
    // Set explicitly to 0640 so that the result can't match merely through the process's default
    // for new files.
    fs::permissions(target, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    // The target is relative and counts from the link's own folder, so the writer can't resolve it
    // against the working directory.
    fs::create_symlink("real/gig.xml", show);
    ASSERT_TRUE(WriteShowFileSafely(show.string(), "new"));
    EXPECT_TRUE(fs::is_symlink(show)) << "the link stays a link";
    EXPECT_EQ(ReadWholeFile(target), "new");
    EXPECT_EQ(fs::status(target).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    EXPECT_TRUE(fs::is_empty(dir / "real") == false);
    std::size_t files = 0;
    for (const auto& entry : fs::directory_iterator(dir / "real"))
        files += entry.is_regular_file() ? 1 : 0;
    EXPECT_EQ(files, 1u) << "no temporary file is left beside the target";
}

TEST_F(SafeWrite, AMissingFolderFailsWithoutCreatingAnything)
{
    const fs::path missing = dir / "nowhere" / "show.xml";
    EXPECT_FALSE(WriteShowFileSafely(missing.string(), "x"));
    EXPECT_FALSE(fs::exists(dir / "nowhere"));
    EXPECT_EQ(log.CountStarting("Could not save showfile. "), 1u);
}

class History : public ::testing::Test
{
protected:
    TemporaryFolder dir{"stagorin-files-"};
    LogCapture log;
    fs::path history = dir / "data" / "History";
    // The show lies outside the data folder, in a folder with a dot in its name. The history
    // subfolder must still come from the file name alone.
    fs::path show = dir / "shows.d" / "show01.xml";
    fs::path sub = history / "show01";
};

TEST_F(History, ThePreviousVersionLandsInTheShowsSubFolderAndIsReplaced)
{
    // A show that doesn't exist yet counts as success, so a first save isn't stopped for want of
    // an older version.
    EXPECT_TRUE(MoveShowToHistory(show.string(), history.string()));
    EXPECT_FALSE(fs::exists(history)) << "nothing to copy yet";

    WriteText(show, "v1");
    ASSERT_TRUE(MoveShowToHistory(show.string(), history.string()));
    EXPECT_EQ(ReadWholeFile(sub / "show01.xml"), "v1");
    WriteText(show, "v2");
    ASSERT_TRUE(MoveShowToHistory(show.string(), history.string()));
    EXPECT_EQ(ReadWholeFile(sub / "show01.xml"), "v2");
    // The show is still in place afterwards: it is copied into the history, not moved away.
    EXPECT_EQ(ReadWholeFile(show), "v2");
}

TEST_F(History, AHistoryFolderThatCannotBeMadeIsLogged)
{
    WriteText(show, "v1");
    // A plain file occupies the folder's name, so the subfolder below it can't be created.
    WriteText(history, "a file where the folder should be");
    EXPECT_FALSE(MoveShowToHistory(show.string(), history.string()));
    EXPECT_EQ(log.CountStarting("Failed to create directory: " + sub.string()), 1u);
}

TEST_F(History, DatedCopiesNeverReplaceOneAnother)
{
    const CDateAndTime when = At(2024, 3, 5, 14, 7, 9);
    // Unlike the step before a save, a dated copy without a show to copy is reported as false.
    EXPECT_FALSE(WriteDatedHistoryCopy(show.string(), history.string(), when));

    WriteText(show, "v1");
    ASSERT_TRUE(WriteDatedHistoryCopy(show.string(), history.string(), when));
    const fs::path dated = sub / "show01 2024-03-05 14-07-09.xml";
    EXPECT_EQ(ReadWholeFile(dated), "v1");

    WriteText(show, "v2");
    // The same second gives the same name, so the second copy is refused and the first keeps its
    // content.
    EXPECT_FALSE(WriteDatedHistoryCopy(show.string(), history.string(), when));
    EXPECT_EQ(ReadWholeFile(dated), "v1");
    EXPECT_EQ(log.CountStarting("Failed to write backup: " + dated.string()), 1u);
}

// On a full disk neither copy of the show fits in the history: each is
// refused and logged, and no empty or partial copy is left there. The disk is
// a small tmpfs mounted in a mount namespace of a child process of its own.
TEST_F(History, CopiesThatDoNotFitOnTheDiskLeaveNothingBehind)
{
    // 256 KiB against a disk of 64 KiB, so each copy runs out of space part of the way.
    WriteText(show, std::string(256 * 1024, 's'));
    // The folder has to exist before the small disk can be mounted on it.
    fs::create_directories(sub);
    const int status = RunOnSmallDisk(sub, "64k", [&] {
        const bool moved = MoveShowToHistory(show.string(), history.string());
        const bool dated = WriteDatedHistoryCopy(show.string(), history.string(), At(2024, 3, 5, 14, 7, 9));
        const bool logged = log.CountStarting("Failed to move file to history: ") == 1 &&
                            log.CountStarting("Failed to write backup: ") == 1;
        const int left = CountEntries(sub);
        // The checks run in the child process, so their outcome comes back as its status. 0 means
        // all held, 12 would mean two copies left, and 10 means that none was left but another
        // check failed.
        return !moved && !dated && logged && left == 0 ? 0 : 10 + left;
    });
    if (status == kNoFullDisk)
        GTEST_SKIP() << "no mount namespace with a tmpfs";
    EXPECT_EQ(status, 0) << "10 + the copies left behind";
}

class Prune : public History
{
protected:
    // Now is 2024-03-20 12:00:00; seven days earlier is the threshold.
    const CDateAndTime now = At(2024, 3, 20, 12, 0, 0);
    // 2024-03-13 12:00:00 as seconds. The tests place their files just before or exactly on it.
    const std::int64_t threshold = WallClockSeconds(now) - 7 * 86400;

    fs::path Copy(const std::string& name, std::int64_t seconds, const fs::path& folder)
    {
        const fs::path path = folder / name;
        WriteText(path, name);
        // The time is set after the writing, which would otherwise stamp the file with the
        // present.
        SetFileSeconds(path, seconds);
        return path;
    }
};

// Age doesn't count until a folder holds three copies, so these two stay although both are past
// the threshold.
TEST_F(Prune, TwoOldCopiesAreKept)
{
    Copy("a.xml", threshold - 100, sub);
    Copy("b.xml", threshold - 50, sub);
    PruneAllShowHistory(history.string(), now);
    EXPECT_EQ(FileNames(sub), (std::vector<std::string>{"a.xml", "b.xml"}));
}

TEST_F(Prune, OfThreeOrMoreTheNewestAndTheRecentStay)
{
    Copy("old1.xml", threshold - 1000, sub);
    Copy("old2.XML", threshold - 1, sub);
    Copy("edge.xml", threshold, sub);
    // The path climbs out of show01 into its neighbour, which works because the copies above have
    // already created show01.
    Copy("newest.xml", threshold - 10, sub / ".." / "show02");
    Copy("keep.txt", threshold - 5000, sub);
    Copy("oldest-newest.xml", threshold - 20, sub);
    // In show01 every xml file is old except "edge", which sits exactly on the
    // threshold; "edge" is also the newest.
    PruneAllShowHistory(history.string(), now);
    EXPECT_EQ(FileNames(sub), (std::vector<std::string>{"edge.xml", "keep.txt"}));
    // old1.xml, old2.XML and oldest-newest.xml. The extension is matched in either case, and
    // keep.txt is spared in spite of being the oldest file.
    EXPECT_EQ(log.CountStarting("Deleted old history file: "), 3u);
    // A folder with a single file is left alone.
    EXPECT_EQ(FileNames(history / "show02"), std::vector<std::string>{"newest.xml"});
}

TEST_F(Prune, TheNewestSurvivesEvenWhenEveryCopyIsOld)
{
    Copy("x1.xml", threshold - 300, sub);
    // The newest is neither first nor last by name or by creation, so only a comparison of file
    // times can pick it.
    Copy("x2.xml", threshold - 100, sub);
    Copy("x3.xml", threshold - 200, sub);
    PruneShowHistory(sub.string(), now);
    EXPECT_EQ(FileNames(sub), std::vector<std::string>{"x2.xml"});
}

} // namespace
