/*
 * Checks that saving a file never costs the user the old one: damaged files are copied aside
 * before being written over, and replacements either land whole or leave the old content. The
 * tests share a fixture that gives them a temporary folder and routes the log into g_lines, so
 * that refusals can be checked by their text. Full disks are produced in two ways, by a real small
 * tmpfs in a child process and by a write function that runs out of room. The remaining tests
 * cover free names, links, UTF-8 repair and entries that are not regular files.
 */
#include "utils/system/FileSaving.h"

#include "utils/log/LogMessage.h"

#include "support/FullDisk.h"
#include "support/TestFiles.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>
#include <sys/sysmacros.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Log lines caught during the running test. It sits at namespace level because Record is handed
// over as a plain function and has no fixture to reach.
std::vector<std::string> g_lines;
void Record(const std::string& source, const std::string& text, int level)
{
    // Joined as source|level|text, so a level 2 line from "Options" starts with "Options|2|" and
    // one string comparison covers the three parts.
    g_lines.push_back(source + "|" + std::to_string(level) + "|" + text);
}

class FileSaving : public ::testing::Test
{
protected:
    void SetUp() override
    {
        g_lines.clear();
        SetLogSink(&Record);
    }
    // The sink is taken out again so that nothing logged after the test still ends up in g_lines.
    void TearDown() override { SetLogSink(nullptr); }
    // The stream is a temporary, destroyed at the end of the statement, so the text is flushed and
    // the file closed before the caller's next line reads it. Binary mode keeps the bytes as
    // given.
    static void Write(const fs::path& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

    TemporaryFolder dir{"stagorin-saving-"};
};

TEST_F(FileSaving, DamagedNamesCarryTheLocalDateAndTime)
{
    const char* old = std::getenv("TZ");
    // The value is copied before setenv, which may invalidate the pointer getenv returned.
    // Afterwards old only tells whether TZ was set at all.
    const std::string saved = old ? old : "";
    setenv("TZ", "UTC", 1);
    tzset();
    // 1709647629 is 5 March 2024, 14:07:09 in UTC. The name uses local time, so the zone has to be
    // pinned for the expected text to hold on any machine.
    EXPECT_EQ(MakeDamagedFileName("/d/options.xml", 1709647629), "/d/options.xml.damaged-20240305-140709");
    if (old)
        setenv("TZ", saved.c_str(), 1);
    else
        unsetenv("TZ");
    // Makes the C library take up the restored zone, or later tests would go on in UTC.
    tzset();
}

TEST_F(FileSaving, ADamagedFileIsCopiedBesideItselfUnderAFreeNameAndLogged)
{
    const fs::path file = dir / "options.xml";
    Write(file, "first damage");
    std::string kept;
    ASSERT_TRUE(KeepDamagedFile(file.string(), "Error reading end tag. in row 3", "Options", &kept));
    EXPECT_EQ(ReadWholeFile(kept), "first damage");
    EXPECT_EQ(ReadWholeFile(file), "first damage") << "the file itself is left for its writer";
    ASSERT_EQ(g_lines.size(), 1u);
    EXPECT_EQ(g_lines[0], "Options|2|Could not read " + file.string() +
                              ": Error reading end tag. in row 3; kept it as " + kept);

    // A second copy within the same second takes the next free name.
    Write(file, "second damage");
    // The name only resolves to seconds, so two quick copies would collide. Only inequality is
    // checked, which also holds when the clock moves on to the next second between them.
    std::string second;
    ASSERT_TRUE(KeepDamagedFile(file.string(), "empty file", "Options", &second));
    EXPECT_NE(second, kept);
    EXPECT_EQ(ReadWholeFile(kept), "first damage");
    EXPECT_EQ(ReadWholeFile(second), "second damage");
}

// On a full disk the copy of a damaged file cannot be made: it is refused,
// logged, and no empty or partial copy is left behind. The disk is a small
// tmpfs mounted in a mount namespace of a child process of its own.
TEST_F(FileSaving, ACopyThatDoesNotFitOnTheDiskLeavesNothingBehind)
{
    const fs::path stick = dir / "stick";
    fs::create_directories(stick);
    // The outcome is folded into the returned status, because a failed expectation inside the
    // child process would not reach this one's test result.
    const int status = RunOnSmallDisk(stick, "64k", [&] {
        const fs::path file = stick / "options.xml";
        Write(file, std::string(24 * 1024, 'x'));
        // Whatever room is left is taken.
        {
            std::ofstream filler(stick / "filler", std::ios::binary);
            const std::string block(1024, 'f');
            // Up to 256 KiB is offered to a 64 KiB disk, so the loop ends by the stream failing.
            // Flushing after each block makes a failed write show in the loop condition at once.
            for (int i = 0; i < 256 && filler; ++i)
                filler << block << std::flush;
        }
        int failures = 0;
        for (int attempt = 0; attempt < 3; ++attempt)
            failures += KeepDamagedFile(file.string(), "Error reading end tag.", "Options") ? 0 : 1;
        int leftovers = 0;
        for (const auto& entry : fs::directory_iterator(stick))
            leftovers += entry.path().filename().string().find(".damaged-") != std::string::npos ? 1 : 0;
        const bool logged = g_lines.size() == 3 &&
                            g_lines[0].find("could not keep a copy") != std::string::npos &&
                            g_lines[0].find("so it is not written over") != std::string::npos;
        // A write that does not fit leaves no temporary file either.
        const bool replaced = ReplaceFileSafely(file.string(), std::string(48 * 1024, 'y'), SFileReplace{}, nullptr);
        // Two entries are expected, options.xml and filler. A third would be something a failed
        // attempt left behind.
        const int files = CountEntries(stick);
        // The offset of 10 keeps failure apart from success: 10 means no copy was left but another
        // check failed, 12 means two copies were left.
        return failures == 3 && leftovers == 0 && logged && !replaced && files == 2 ? 0 : 10 + leftovers;
    });
    if (status == kNoFullDisk)
        GTEST_SKIP() << "no mount namespace with a tmpfs";
    EXPECT_EQ(status, 0) << "10 + the copies left behind";
}

// The same on any machine, the disk filling up as the copy is written: after
// nothing, after part of the file, or at its very end. Each failed copy is
// refused and logged, and no copy (nor a temporary file) is left behind.
TEST_F(FileSaving, ACopyWhoseWriteFailsLeavesNothingBehind)
{
    const fs::path file = dir / "options.xml";
    // The 17 extra bytes keep the size, 3145745, off a block boundary, so a copy made in blocks
    // has to deal with a partial last one.
    const std::string damaged(3 * 1024 * 1024 + 17, 'x');
    Write(file, damaged);
    // Room 0 fails the first write, 4096 lets a part through before failing, and one byte less
    // than the size fails only when the last byte is due.
    for (const std::size_t room : {std::size_t{0}, std::size_t{4096}, damaged.size() - 1})
    {
        SCOPED_TRACE(room);
        g_lines.clear();
        std::size_t left = room;
        // Stands in for the system write. It takes at most what is left and may return a short
        // count, so the caller has to come back with the rest, and only that next call gets
        // ENOSPC. The room is captured by reference, so it shrinks across calls.
        const FileWriteFunction fillingUp = [&left](int fd, const void* data, std::size_t size) -> ssize_t {
            if (left == 0)
            {
                errno = ENOSPC;
                return -1;
            }
            const ssize_t written = ::write(fd, data, std::min(size, left));
            // A result of -1 converted to size_t would be a huge number, so only real progress is
            // subtracted.
            if (written > 0)
                left -= static_cast<std::size_t>(written);
            return written;
        };
        std::string kept;
        EXPECT_FALSE(KeepDamagedFile(file.string(), "Error reading end tag.", "Options", &kept, fillingUp));
        EXPECT_TRUE(kept.empty());
        ASSERT_EQ(g_lines.size(), 1u);
        EXPECT_NE(g_lines[0].find("; could not keep a copy ("), std::string::npos) << g_lines[0];
        EXPECT_NE(g_lines[0].find("No space left on device), so it is not written over"), std::string::npos)
            << g_lines[0];
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(dir.Path()))
            names.push_back(entry.path().filename().string());
        // The whole folder is compared instead of searching for ".damaged-", so a stray file under
        // any other name shows as well.
        EXPECT_EQ(names, std::vector<std::string>{"options.xml"});
        EXPECT_EQ(ReadWholeFile(file), damaged);
    }
    // With room the copy is whole.
    std::string kept;
    ASSERT_TRUE(KeepDamagedFile(file.string(), "Error reading end tag.", "Options", &kept));
    EXPECT_EQ(ReadWholeFile(kept), damaged);
}

// A copy is made only under a free name, never through a link, and takes the
// permission bits of what it copies.
TEST_F(FileSaving, ACopyIsMadeOnlyUnderAFreeName)
{
    const fs::path source = dir / "show.xml";
    Write(source, "show");
    // Mode 0640 differs from the 0644 a new file commonly gets, so equal permissions below point
    // to a copied mode and not to the default one.
    fs::permissions(source, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    std::error_code error;
    ASSERT_TRUE(CopyFileWhole(source.string(), (dir / "copy.xml").string(), error)) << error.message();
    EXPECT_EQ(ReadWholeFile(dir / "copy.xml"), "show");
    EXPECT_EQ(fs::status(dir / "copy.xml").permissions(), fs::status(source).permissions());

    Write(dir / "taken.xml", "taken");
    // The link's target does not exist. Creating a file through the link would make elsewhere.xml
    // appear, which is checked after the loop.
    fs::create_symlink(dir / "elsewhere.xml", dir / "link.xml");
    for (const char* name : {"taken.xml", "link.xml", "copy.xml"})
    {
        SCOPED_TRACE(name);
        EXPECT_FALSE(CopyFileWhole(source.string(), (dir / name).string(), error));
        EXPECT_EQ(error, std::errc::file_exists);
    }
    EXPECT_EQ(ReadWholeFile(dir / "taken.xml"), "taken");
    EXPECT_FALSE(fs::exists(dir / "elsewhere.xml"));
    EXPECT_FALSE(CopyFileWhole((dir / "missing.xml").string(), (dir / "new.xml").string(), error));
    EXPECT_EQ(error, std::errc::no_such_file_or_directory);
    // A folder as source is refused too, and the destination must not have been created by then.
    EXPECT_FALSE(CopyFileWhole(dir.Path().string(), (dir / "new.xml").string(), error));
    EXPECT_FALSE(fs::exists(dir / "new.xml"));
}

// Every file written is UTF-8: a byte that is not part of a character becomes
// the Latin-1 character of its number, as the desk's reader takes it.
TEST_F(FileSaving, WrittenFilesAreValidUtf8)
{
    const fs::path file = dir / "options.xml";
    // Traced byte by byte: the lone e9 becomes c3 a9, ff becomes c3 bf, and c3 followed by a space
    // becomes c3 83. The complete sequences c3 a9 and e2 82 ac pass unchanged.
    ASSERT_TRUE(ReplaceFileSafely(file.string(), "<a>Caf\xe9 \xc3\xa9 \xff\xc3 \xe2\x82\xac</a>", SFileReplace{}, nullptr));
    EXPECT_EQ(ReadWholeFile(file), "<a>Caf\xc3\xa9 \xc3\xa9 \xc3\xbf\xc3\x83 \xe2\x82\xac</a>");
    // An independent reader confirms the result where xmllint is installed; elsewhere the byte
    // comparison stands alone.
    if (std::system("command -v xmllint >/dev/null 2>&1") == 0) {
        EXPECT_EQ(std::system(("xmllint --noout '" + file.string() + "'").c_str()), 0);
    }
}

TEST_F(FileSaving, NothingToKeepWhenThereIsNoRegularFile)
{
    // True here means that nothing stands in the way of writing, not that a copy exists: a folder
    // or a missing path has no content to lose, and no line is logged.
    fs::create_directories(dir / "folder.xml");
    EXPECT_TRUE(KeepDamagedFile((dir / "folder.xml").string(), "is a folder", "Options"));
    EXPECT_TRUE(KeepDamagedFile((dir / "missing.xml").string(), "gone", "Options"));
    EXPECT_TRUE(g_lines.empty());
}

TEST_F(FileSaving, LinksAreFollowedToTheirEndAndAFailedWriteLeavesTheFile)
{
    fs::create_directories(dir / "a");
    Write(dir / "a" / "real.txt", "old");
    // This link is relative and must be resolved from its own folder, not from the working
    // directory. The next one is absolute, so the chain second, a/first, real.txt covers both
    // kinds.
    fs::create_symlink("real.txt", dir / "a" / "first");
    fs::create_symlink(dir / "a" / "first", dir / "second");
    EXPECT_EQ(fs::path(ResolveWriteTarget((dir / "second").string())), dir / "a" / "real.txt");

    SFileReplace failing;
    failing.write = [](int, const void*, std::size_t) -> ssize_t {
        errno = ENOSPC;
        return -1;
    };
    std::string reason;
    EXPECT_FALSE(ReplaceFileSafely((dir / "second").string(), "new", failing, &reason));
    EXPECT_NE(reason.find("No space left on device"), std::string::npos) << reason;
    EXPECT_EQ(ReadWholeFile(dir / "a" / "real.txt"), "old");
    // The two entries are real.txt and first; a temporary file left beside the target would make
    // three.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir / "a"), fs::directory_iterator()), 2);

    EXPECT_TRUE(ReplaceFileSafely((dir / "second").string(), "new", SFileReplace(), &reason));
    EXPECT_EQ(ReadWholeFile(dir / "a" / "real.txt"), "new");
    EXPECT_TRUE(fs::is_symlink(dir / "second"));
}

TEST_F(FileSaving, OnlyARegularFileIsReplacedAndANodeOrFifoIsLeftAlone)
{
    ASSERT_EQ(::mkfifo((dir / "fifo").c_str(), 0644), 0);
    // Without the privilege to make device nodes mknod fails, and the node cases are left out
    // while the fifo ones still run.
    const bool node = ::mknod((dir / "node").c_str(), S_IFCHR | 0666, makedev(1, 3)) == 0;
    struct Case
    {
        const char* path;   // inside the folder
        const char* target; // the special file the refusal names
    };
    std::vector<Case> cases = {{"fifo", "fifo"}};
    fs::create_symlink("fifo", dir / "to-fifo");
    cases.push_back({"to-fifo", "fifo"});
    if (node)   // device nodes can only be made as root
    {
        fs::create_symlink(dir / "node", dir / "to-node");
        cases.push_back({"node", "node"});
        cases.push_back({"to-node", "node"});
    }
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.path);
        std::string reason;
        SFileReplace how;
        how.replaceLeftovers = true;
        EXPECT_FALSE(ReplaceFileSafely((dir / c.path).string(), "new", how, &reason));
        // The reason names the special file at the end of the link, not the link the caller
        // passed: "to-fifo" is reported as "fifo".
        EXPECT_EQ(reason, "cannot replace " + (dir / c.target).string() + ": not a regular file");
    }
    struct stat info {};
    // lstat looks at the entry itself without following links, so this proves that the fifo was
    // not swapped for a regular file.
    EXPECT_TRUE(::lstat((dir / "fifo").c_str(), &info) == 0 && S_ISFIFO(info.st_mode));
    if (node)
    {
        EXPECT_TRUE(::lstat((dir / "node").c_str(), &info) == 0 && S_ISCHR(info.st_mode));
    }
    // Nothing was left beside them.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.Path()), fs::directory_iterator()), node ? 4 : 2);
    EXPECT_TRUE(fs::is_symlink(dir / "to-fifo"));
}

} // namespace
