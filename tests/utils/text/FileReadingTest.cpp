/*
 * Checks bounded file reading against real files, links, a FIFO and a device, all reached through
 * one temporary folder. One table drives both the whole-file reader and the head reader, which
 * differ only in what they do with a file over the limit. A second test uses a kernel file whose
 * stated size is 0, so a limit resting on that size alone would not hold.
 */
#include "utils/text/FileReading.h"

#include "support/TestFiles.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

TEST(FileReading, ReadsOnlyRegularFilesUpToTheLimitWithoutBlocking)
{
    TemporaryFolder dir("stagorin-reading-");
    std::ofstream(dir / "small.txt", std::ios::binary) << "1.4.39";
    // Eight and nine bytes sit on either side of the limit of 8 used below: the first is still
    // read whole, the second is refused.
    std::ofstream(dir / "eight.txt", std::ios::binary) << "12345678";
    std::ofstream(dir / "nine.txt", std::ios::binary) << "123456789";
    std::ofstream(dir / "empty.txt", std::ios::binary);
    fs::create_directories(dir / "folder");
    // Opening a FIFO for reading normally waits for a writer, and none ever comes here; the
    // two-second bound below catches such a wait.
    ASSERT_EQ(::mkfifo((dir / "fifo").c_str(), 0644), 0);
    fs::create_symlink(dir / "fifo", dir / "to-fifo");
    fs::create_symlink(dir / "small.txt", dir / "to-small");
    fs::create_symlink("/dev/zero", dir / "to-zero");   // only ever opened for reading

    struct Case
    {
        const char* name;
        bool read;
        std::string text;     // when read
        std::string reason;   // when not
        bool missing;
        const char* head = nullptr;   // what the head of 8 bytes reads, where it differs
    };
    const std::vector<Case> cases = {
        {"small.txt", true, "1.4.39", "", false},
        {"to-small", true, "1.4.39", "", false},
        {"empty.txt", true, "", "", false},
        {"eight.txt", true, "12345678", "", false},
        {"nine.txt", false, "", "larger than 8 bytes", false, "12345678"},
        {"folder", false, "", "is a folder", false},
        {"fifo", false, "", "not a regular file", false},
        {"to-fifo", false, "", "not a regular file", false},
        {"to-zero", false, "", "not a regular file", false},
        {"missing", false, "", "No such file or directory", true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        std::string text = "left over";
        std::string reason;
        // Starts as the opposite of the expected value, so the check passes only if the call
        // really sets it. The "left over" text serves the same end.
        bool missing = !c.missing;
        const auto started = std::chrono::steady_clock::now();
        EXPECT_EQ(ReadFileSafely((dir / c.name).string(), 8, text, &reason, &missing), c.read);
        EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(2));
        EXPECT_EQ(text, c.read ? c.text : "");
        if (!c.read)
        {
            EXPECT_EQ(reason, c.reason);
        }
        EXPECT_EQ(missing, c.missing);

        // The head: the same checks, any size.
        text = "left over";
        reason.clear();
        // Only nine.txt differs: the whole read refuses it, while the head read succeeds with its
        // first eight bytes.
        const bool headRead = c.read || c.head != nullptr;
        EXPECT_EQ(ReadFileHeadSafely((dir / c.name).string(), 8, text, &reason), headRead);
        EXPECT_EQ(text, c.head ? c.head : (c.read ? c.text : ""));
        if (!headRead)
        {
            EXPECT_EQ(reason, c.reason);
        }
    }
}

// A file that holds more than its size says (the kernel's files in /proc
// say 0) is read on to its end, and held to the limit like any other.
TEST(FileReading, ReadsOnPastTheSizeTheFileSaid)
{
    const std::string path = "/proc/self/cmdline";
    struct stat info {};
    ASSERT_EQ(::stat(path.c_str(), &info), 0);
    // The premise of the test: should the file report a real size, the checks below would prove
    // nothing.
    ASSERT_EQ(info.st_size, 0);
    std::ifstream in(path, std::ios::binary);
    const std::string expected((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // More than eight bytes are needed for the limit of 8 to be exceeded.
    ASSERT_GT(expected.size(), 8u);

    std::string text;
    std::string reason;
    EXPECT_TRUE(ReadFileSafely(path, 1 << 20, text, &reason));
    EXPECT_EQ(text, expected);
    EXPECT_FALSE(ReadFileSafely(path, 8, text, &reason));
    EXPECT_EQ(reason, "larger than 8 bytes");
    // The text still held the full content from the first read, so this shows that a refused read
    // empties it.
    EXPECT_EQ(text, "");
    EXPECT_TRUE(ReadFileHeadSafely(path, 8, text, &reason));
    EXPECT_EQ(text, expected.substr(0, 8));
}

} // namespace
