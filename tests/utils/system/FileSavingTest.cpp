#include "utils/system/FileSaving.h"

#include "utils/log/LogMessage.h"

#include "support/TestFiles.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/sysmacros.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

std::vector<std::string> g_lines;
void Record(const std::string& source, const std::string& text, int level)
{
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
    void TearDown() override { SetLogSink(nullptr); }
    static void Write(const fs::path& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

    TemporaryFolder dir{"stagorin-saving-"};
};

TEST_F(FileSaving, DamagedNamesCarryTheLocalDateAndTime)
{
    const char* old = std::getenv("TZ");
    const std::string saved = old ? old : "";
    setenv("TZ", "UTC", 1);
    tzset();
    EXPECT_EQ(MakeDamagedFileName("/d/options.xml", 1709647629), "/d/options.xml.damaged-20240305-140709");
    if (old)
        setenv("TZ", saved.c_str(), 1);
    else
        unsetenv("TZ");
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
    std::string second;
    ASSERT_TRUE(KeepDamagedFile(file.string(), "empty file", "Options", &second));
    EXPECT_NE(second, kept);
    EXPECT_EQ(ReadWholeFile(kept), "first damage");
    EXPECT_EQ(ReadWholeFile(second), "second damage");
}

TEST_F(FileSaving, NothingToKeepWhenThereIsNoRegularFile)
{
    fs::create_directories(dir / "folder.xml");
    EXPECT_TRUE(KeepDamagedFile((dir / "folder.xml").string(), "is a folder", "Options"));
    EXPECT_TRUE(KeepDamagedFile((dir / "missing.xml").string(), "gone", "Options"));
    EXPECT_TRUE(g_lines.empty());
}

TEST_F(FileSaving, LinksAreFollowedToTheirEndAndAFailedWriteLeavesTheFile)
{
    fs::create_directories(dir / "a");
    Write(dir / "a" / "real.txt", "old");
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
    EXPECT_EQ(std::distance(fs::directory_iterator(dir / "a"), fs::directory_iterator()), 2);

    EXPECT_TRUE(ReplaceFileSafely((dir / "second").string(), "new", SFileReplace(), &reason));
    EXPECT_EQ(ReadWholeFile(dir / "a" / "real.txt"), "new");
    EXPECT_TRUE(fs::is_symlink(dir / "second"));
}

TEST_F(FileSaving, OnlyARegularFileIsReplacedAndANodeOrFifoIsLeftAlone)
{
    ASSERT_EQ(::mkfifo((dir / "fifo").c_str(), 0644), 0);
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
        EXPECT_EQ(reason, "cannot replace " + (dir / c.target).string() + ": not a regular file");
    }
    struct stat info {};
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
